// The help window: its movie, its size, and one window at a time.
#include "desktop/form_ayuda2.h"
#include "platform/movie_player.h"
#include "swf/view/movie_view.h"
#include "swf/writer/movie_builder.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// A help movie of `frames` frames that loops.
QByteArray helpMovie(int frames)
{
    swf::MovieBuilder movie(swf::MovieOptions {.width = 700, .height = 500});
    movie.background({20, 40, 80});
    for (int i = 0; i < frames; ++i)
        movie.show_frame();
    const auto bytes = movie.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

int openHelpWindows()
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        count += qobject_cast<desktop::FormAyuda2*>(window) && window->isVisible();
    return count;
}

class HelpWindow : public ::testing::Test {
protected:
    void SetUp() override { folder.write("swf/Ayuda.swf", helpMovie(10)); }
    void TearDown() override
    {
        delete desktop::FormAyuda2::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void play(desktop::FormAyuda2* window, int frames)
    {
        for (int i = 0; i < frames; ++i)
            window->Flash1->view()->tick();
    }

    test::ProgramFolder folder;
};

TEST_F(HelpWindow, PlaysTheHelpMovieInAFixedWindowWithoutTheMovieMenu)
{
    desktop::FormAyuda2* window = desktop::FormAyuda2::open();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ayuda - Lumavo"));
    EXPECT_EQ(window->Flash1->geometry(), QRect(0, 0, 700, 500));
    EXPECT_EQ(window->minimumSize(), QSize(700, 500));
    EXPECT_EQ(window->maximumSize(), QSize(700, 500));
    EXPECT_EQ(window->Flash1->movie(), folder.filePath("swf/Ayuda.swf"));
    EXPECT_TRUE(window->Flash1->view()->hasMovie());
    EXPECT_FALSE(window->Flash1->menu());
    // Centred on the screen with its frame of 700 × 530.
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_EQ(window->pos(), screen.center() - QPoint(349, 264));
}

TEST_F(HelpWindow, OpeningAgainBringsTheSameWindowForwardWithItsMovieUndisturbed)
{
    desktop::FormAyuda2* window = desktop::FormAyuda2::open();
    play(window, 4);
    const int frame = window->Flash1->frameNum();
    ASSERT_GT(frame, 0);

    EXPECT_EQ(desktop::FormAyuda2::open(), window);
    EXPECT_EQ(desktop::FormAyuda2::open(), window);
    EXPECT_EQ(window->Flash1->frameNum(), frame);
    EXPECT_EQ(openHelpWindows(), 1);
}

// The closed window is deleted only when control is back in the event loop; an opening
// before that already gets a new window, which starts the movie from its beginning.
TEST_F(HelpWindow, OpeningAfterClosingMakesANewWindowThatStartsTheMovieAgain)
{
    QPointer<desktop::FormAyuda2> first = desktop::FormAyuda2::open();
    play(first, 4);
    first->close();
    EXPECT_EQ(desktop::FormAyuda2::instance(), nullptr);

    desktop::FormAyuda2* second = desktop::FormAyuda2::open();
    EXPECT_NE(second, first.data());
    EXPECT_EQ(second->Flash1->frameNum(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(desktop::FormAyuda2::instance(), second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(openHelpWindows(), 1);
}

TEST_F(HelpWindow, WithoutTheHelpMovieTheWindowOpensEmpty)
{
    QFile::remove(folder.filePath("swf/Ayuda.swf"));
    desktop::FormAyuda2* window = desktop::FormAyuda2::open();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Flash1->view()->hasMovie());
    play(window, 3);
}

} // namespace
