// The song window as the annexes reach it: through the main window's command channel.
#include "tests/app/main_window_fixture.h"

#include "appearance/always_on_top.h"
#include "sound/qor_music.h"

#include <QApplication>
#include <QPointer>

namespace {

using State = platform::MediaPlayer::State;

class SongWindowTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        folder.copyFromProgram("Music");
    }

    // The main window in the annexes, with their music playing.
    app::Form3& openAnnexes()
    {
        app::Form3& form = open();
        form.C_EnterIndex();
        send("FormAnexos");
        return form;
    }

    void send(const char* command) const { emit form->Flash1->FSCommand(QLatin1String(command), QStringLiteral("s")); }

    static sound::QorMusic* songWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* song = qobject_cast<sound::QorMusic*>(window))
                return song;
        }
        return nullptr;
    }

    QString songMovie() const { return QDir(folder.path()).relativeFilePath(songWindow()->Flash1->movie()); }
};

TEST_F(SongWindowTest, EverySongCommandPlaysItsMovieInOneWindowAtItsFrame)
{
    const struct {
        const char* command;
        const char* caption;
        const char* movie;
        int frame; // where the movie stands once started: frame 24, or its first frame
    } songs[] = {
        {"Sur_del_rio", "Sur del rio", "Music/Sur_del_rio.swf", 24},
        {"Crepusculo", "Crepusculo", "Music/Crepusculo.swf", 24},
        {"Amor_de_Nuestro", "Amor de Nuestro", "Music/Amor_de_Nuestro.swf", 24},
        {"Esfuerzos", "Esfuerzos", "Music/Esfuerzos.swf", 24},
        {"Hombres_&_Mares", "Hombres v.s. Mar", "Music/Hombres_&_Mares.swf", 24},
        {"Coherencia_Absoluta_en_Amor", "Coherencia Absoluta en Amor", "Music/Coherencia_Absoluta_en_Amor.swf", 24},
        {"Love_Love_Love", "Love Love Love", "Music/Love_Love_Love.swf", 24},
        {"Primer_Amante", "Primer Amante", "Music/Primer_Amante.swf", 0},
        {"La_Flor_Lila", "La Flor Lila", "Music/La_Flor_Lila.swf", 0},
        {"Tal_Injusticia", "Tal Injusticia", "Music/Tal_Injusticia.swf", 24},
    };
    openAnnexes();
    QPointer<sound::QorMusic> first;
    for (const auto& song : songs) {
        form->WindowsMediaPlayer1->render(0.2);
        send(song.command);
        sound::QorMusic* window = songWindow();
        ASSERT_NE(window, nullptr) << song.command;
        if (!first)
            first = window;
        EXPECT_EQ(window, first.data()) << song.command << ": a song replaces the last one in the same window";
        EXPECT_TRUE(window->isVisible()) << song.command;
        EXPECT_EQ(window->windowTitle(), QLatin1String(song.caption));
        EXPECT_EQ(songMovie(), QLatin1String(song.movie));
        EXPECT_TRUE(window->Flash1->view()->hasMovie()) << song.command;
        EXPECT_EQ(window->Flash1->frameNum(), song.frame) << song.command;
        EXPECT_TRUE(window->Flash1->isPlaying()) << song.command;
        EXPECT_EQ(form->WindowsMediaPlayer1->state(), State::Stopped) << song.command;
    }
}

TEST_F(SongWindowTest, CommandsDifferingInCaseOrBlanksPlayNoSong)
{
    openAnnexes();
    for (const char* command : {"sur_del_rio", "Sur_del_rio ", "Hombres_&_mares", "Hombres v.s. Mar"})
        send(command);
    EXPECT_EQ(songWindow(), nullptr);
    EXPECT_EQ(form->WindowsMediaPlayer1->state(), State::Playing);
}

TEST_F(SongWindowTest, TheWindowFloatsAtItsPlaceWithThePlayerAtItsTop)
{
    openAnnexes();
    send("Crepusculo");
    sound::QorMusic* window = songWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pos(), QPoint(30, 20)); // (450, 300) twips at 96 dpi
    EXPECT_EQ(window->size(), QSize(600, 465)); // 9000 x 6975 twips
    EXPECT_EQ(window->Flash1->geometry(), QRect(0, 0, 600, 450)); // 9000 x 6750 twips
    EXPECT_FALSE(window->Flash1->menu());
    EXPECT_TRUE(appearance::AlwaysOnTop::get(window));
}

// Closing the window brings the section's piece back from its beginning when the sound is on,
// and leaves the music off (and the sound item unchecked) when it is off.
TEST_F(SongWindowTest, ClosingTheWindowBringsTheMusicBackOnlyWithTheSoundOn)
{
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        app::Form3& form = openAnnexes();
        if (!soundOn)
            form.menus.SonidoP->trigger();
        send("Esfuerzos");
        EXPECT_EQ(form.WindowsMediaPlayer1->state(), State::Stopped);
        const std::vector<std::int16_t> underTheSong = form.WindowsMediaPlayer1->render(0.5);
        EXPECT_TRUE(std::all_of(underTheSong.begin(), underTheSong.end(), [](std::int16_t s) { return s == 0; }));

        QPointer<sound::QorMusic> window = songWindow();
        ASSERT_TRUE(window);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window) << "the window is gone once closed";
        EXPECT_EQ(form.menus.SonidoP->isChecked(), soundOn);
        EXPECT_EQ(form.WindowsMediaPlayer1->state(), soundOn ? State::Playing : State::Stopped);
        if (soundOn) {
            EXPECT_EQ(music(), "Midi/Anexos.mid");
            EXPECT_LT(form.WindowsMediaPlayer1->position(), 0.1);
        }

        // The next song opens a fresh window, at its designed place again.
        send("La_Flor_Lila");
        ASSERT_NE(songWindow(), nullptr);
        EXPECT_EQ(songWindow()->pos(), QPoint(30, 20));
        EXPECT_EQ(form.WindowsMediaPlayer1->state(), State::Stopped);
        this->form.reset(); // the song window ends with the main window
        EXPECT_EQ(songWindow(), nullptr);
    }
}

// The section music does not look at the song window: a module switch starts the new section's
// piece under the song, which plays on.
TEST_F(SongWindowTest, AModuleSwitchWhileASongPlaysStartsTheNewPieceUnderTheSong)
{
    app::Form3& form = openAnnexes();
    send("Love_Love_Love");
    sound::QorMusic* window = songWindow();
    ASSERT_NE(window, nullptr);
    send("Principal");
    EXPECT_EQ(music(), "Midi/Main.mid");
    EXPECT_EQ(form.WindowsMediaPlayer1->state(), State::Playing);
    EXPECT_EQ(songWindow(), window);
    EXPECT_EQ(songMovie(), "Music/Love_Love_Love.swf");
    EXPECT_TRUE(window->Flash1->isPlaying());
    const int frame = window->Flash1->frameNum();
    for (int i = 0; i < 3; ++i)
        window->Flash1->view()->tick();
    EXPECT_GT(window->Flash1->frameNum(), frame);
}

TEST_F(SongWindowTest, AMissingSongMovieLeavesTheWindowEmptyAndStillStopsTheMusic)
{
    QFile::remove(folder.filePath("Music/Tal_Injusticia.swf"));
    app::Form3& form = openAnnexes();
    send("Tal_Injusticia");
    ASSERT_NE(songWindow(), nullptr);
    EXPECT_EQ(songWindow()->windowTitle(), "Tal Injusticia");
    EXPECT_FALSE(songWindow()->Flash1->view()->hasMovie());
    EXPECT_EQ(form.WindowsMediaPlayer1->state(), State::Stopped);
}

} // namespace
