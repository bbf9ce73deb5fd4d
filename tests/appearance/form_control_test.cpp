// The control bar on its own (offscreen), driven by a scripted pointer and by ticks of its two
// timers that the test gives itself.
#include "appearance/always_on_top.h"
#include "appearance/control_bar_flags.h"
#include "appearance/form_control.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using appearance::BarHeldOpen;
using appearance::BarSlidingDown;
using appearance::FormControl;

class ControlBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bar's load sets both flags.
        BarSlidingDown = false;
        BarHeldOpen = true;
        bar = std::make_unique<FormControl>(section);
        bar->setPointerSource([this] { return pointer; });
        // The timers keep their state but tick only when the test says so.
        bar->Timer1->setInterval(kNever);
        bar->Timer2->setInterval(kNever);
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    }

    void giveFocusElsewhere()
    {
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }

    static constexpr int kNever = 3600 * 1000;
    std::int16_t section = 1;
    QPoint pointer{500, 300};
    std::unique_ptr<FormControl> bar;
    QWidget other;
};

TEST_F(ControlBarTest, LoadsAtTheTopCentreOnlyItsCaptionHigh)
{
    EXPECT_EQ(bar->top(), 0);
    EXPECT_EQ(bar->pos(), QPoint(200, 0)); // the offscreen screen is 800 wide
    EXPECT_EQ(bar->size(), QSize(400, 1));
    EXPECT_TRUE(BarSlidingDown);
    EXPECT_FALSE(BarHeldOpen);
    EXPECT_TRUE(bar->Timer2->isActive());
    EXPECT_FALSE(bar->Timer1->isActive());
    EXPECT_TRUE(appearance::AlwaysOnTop::get(bar.get()));
    EXPECT_FALSE(bar->windowIcon().pixmap(48, 48).isNull());
}

enum class Tick { Watch, Slide };

struct Step {
    Tick tick;
    int pointerY;
    int top; // after the tick, twips
    bool sliding; // Timer1
    bool watching; // Timer2
    bool down; // BarSlidingDown
};

TEST_F(ControlBarTest, ThePointerAtTheTopEdgeSlidesTheBarInAndAwayFromItOut)
{
    using enum Tick;
    const Step script[] = {
        // In view after load; the pointer is far below the edge: up in three ticks.
        {Watch, 300, 0, true, false, false},
        {Slide, 300, -200, true, false, false},
        {Slide, 300, -400, true, false, false},
        {Slide, 300, -600, false, true, false},
        // Hidden, the pointer still away: a slide that only confirms the hidden place.
        {Watch, 300, -600, true, false, false},
        {Slide, 300, -600, false, true, false},
        // Near the edge but not at it: nothing.
        {Watch, 6, -600, false, true, false},
        // At the edge: down in three ticks, then watching again.
        {Watch, 5, -600, true, false, true},
        {Slide, 5, -400, true, false, true},
        {Slide, 5, -200, true, false, true},
        {Slide, 5, 0, false, true, true},
        // Up to 30 pixels below the edge keeps it in view; further away it leaves.
        {Watch, 30, 0, false, true, true},
        {Watch, 31, 0, true, false, false},
        {Slide, 31, -200, true, false, false},
    };
    giveFocusElsewhere();
    bar->Timer1->stop(); // the focus loss started a slide; the script starts from the watch
    int line = 0;
    for (const Step& step : script) {
        ++line;
        pointer.setY(step.pointerY);
        if (step.tick == Watch)
            bar->Timer2_Timer();
        else
            bar->Timer1_Timer();
        EXPECT_EQ(bar->top(), step.top) << "step " << line;
        EXPECT_EQ(bar->pos().y(), std::lround(step.top / 15.0)) << "step " << line;
        EXPECT_EQ(bar->Timer1->isActive(), step.sliding) << "step " << line;
        EXPECT_EQ(bar->Timer2->isActive(), step.watching) << "step " << line;
        EXPECT_EQ(BarSlidingDown, step.down) << "step " << line;
        if (step.top == 0 && step.tick == Slide) {
            // Arriving in view, the bar takes the focus.
            EXPECT_TRUE(QTest::qWaitForWindowActive(bar.get())) << "step " << line;
            EXPECT_EQ(bar->windowTitle(), "Lumavo Control Activado");
        }
    }
}

TEST_F(ControlBarTest, LosingTheFocusSlidesItUpAndTheWatchCanTurnTheSlideAround)
{
    const std::pair<std::int16_t, const char*> captions[] = {{0, "Iniciando Lumavo Control Desactivado"},
                                                             {1, "Lumavo Control Desactivado"},
                                                             {7, "Lumavo Control Desactivado"}};
    for (const auto& [currentSection, caption] : captions) {
        section = currentSection;
        bar->giveFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(bar.get()));
        EXPECT_EQ(bar->windowTitle(), "Lumavo Control Activado");
        BarHeldOpen = true;
        giveFocusElsewhere();
        EXPECT_EQ(bar->windowTitle(), caption);
        EXPECT_FALSE(BarSlidingDown);
        EXPECT_FALSE(BarHeldOpen);
        // Both timers run now.
        EXPECT_TRUE(bar->Timer1->isActive());
        EXPECT_TRUE(bar->Timer2->isActive());
    }

    bar->Timer1_Timer();
    EXPECT_EQ(bar->top(), -200);
    pointer.setY(0); // back at the edge while the bar leaves
    bar->Timer2_Timer();
    EXPECT_TRUE(BarSlidingDown);
    EXPECT_FALSE(bar->Timer2->isActive());
    bar->Timer1_Timer();
    EXPECT_EQ(bar->top(), 0);
    EXPECT_TRUE(QTest::qWaitForWindowActive(bar.get()));
    EXPECT_FALSE(bar->Timer1->isActive());
    EXPECT_TRUE(bar->Timer2->isActive());
}

// The focus can arrive while the bar slides away with the watch off (a window manager focuses
// a new window late): the slide stops, the watch goes on and starts it again, so the bar never
// stays stuck with neither timer running.
TEST_F(ControlBarTest, AFocusArrivingMidSlideLeavesTheWatchRunning)
{
    giveFocusElsewhere();
    bar->Timer1->stop();
    bar->Timer2_Timer(); // the pointer is far below the edge: the slide up begins
    ASSERT_TRUE(bar->Timer1->isActive());
    ASSERT_FALSE(bar->Timer2->isActive());
    bar->giveFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar.get()));
    EXPECT_FALSE(bar->Timer1->isActive());
    EXPECT_TRUE(bar->Timer2->isActive());
    bar->Timer2_Timer();
    EXPECT_TRUE(bar->Timer1->isActive());
    EXPECT_FALSE(BarSlidingDown);
}

TEST_F(ControlBarTest, AReleasedKeyHandsTheKeyboardToTheMovieOnlyInACourseSection)
{
    struct Case {
        std::int16_t section;
        bool autoRepeat;
        int handed;
    };
    const Case cases[] = {{0, false, 0}, {1, false, 1}, {6, false, 1}, {7, false, 1}, {1, true, 0}};
    for (const Case& c : cases) {
        section = c.section;
        QSignalSpy handed(bar.get(), &FormControl::keyboardToMovie);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), c.autoRepeat);
        QCoreApplication::sendEvent(bar.get(), &release);
        EXPECT_EQ(handed.count(), c.handed) << "section " << c.section << " repeat " << c.autoRepeat;
    }
}

TEST_F(ControlBarTest, ARequestToCloseStartsTheQuitInsteadAndTheBarStays)
{
    QSignalSpy quit(bar.get(), &FormControl::quitRequested);
    EXPECT_FALSE(bar->close());
    EXPECT_FALSE(bar->close());
    EXPECT_EQ(quit.count(), 2);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(ControlBarTest, MinimisedItStopsBothTimersAndRestoredItWatchesAgain)
{
    QSignalSpy minimised(bar.get(), &FormControl::minimised);
    QSignalSpy restored(bar.get(), &FormControl::restored);
    pointer.setY(0);
    bar->Timer1->start();
    bar->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(minimised.count(), 1);
    EXPECT_FALSE(bar->Timer1->isActive());
    EXPECT_FALSE(bar->Timer2->isActive());
    EXPECT_EQ(bar->windowTitle(), "Lumavo");
    // A tick that was already due changes nothing.
    bar->Timer2_Timer();
    bar->Timer1_Timer();
    EXPECT_FALSE(bar->Timer1->isActive());
    EXPECT_FALSE(bar->Timer2->isActive());

    bar->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(restored.count(), 1);
    EXPECT_EQ(minimised.count(), 1);
    EXPECT_TRUE(bar->Timer2->isActive());
    EXPECT_EQ(bar->size(), QSize(400, 1));
}

} // namespace
