// The sound finder window on the real widgets: its layout, the play operation's lookups and
// messages, the status line's description, tones, ü, opacity, pictures and several windows.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "finder/fdatos.h"
#include "finder/form_buscar.h"
#include "platform/movie_player.h"
#include "swf/view/movie_view.h"
#include "tests/finder/finder_fixture.h"
#include "tests/support/test_folder.h"

using finder::FormBuscar;

namespace {

class Finder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A real clip under the names the cases seek, and bait outside the clip folder.
        const QByteArray clip = readClip();
        ASSERT_FALSE(clip.isEmpty()) << "the build writes rmvb/ma1.rmvb";
        for (const char* name : {"rmvb/ma1.rmvb", "rmvb/nu3u.rmvb", "rmvb/sheno1.rmvb", "x1.rmvb", "rmvb/a/b1.rmvb",
                                 "rmvb/*1.rmvb", "rmvb/.hid1.rmvb"})
            folder.write(name, clip);
        QDir().mkpath(folder.filePath("rmvb/dir1.rmvb"));
        window = new FormBuscar;
        window->show();
    }
    void TearDown() override { delete window.data(); }

    static QByteArray readClip()
    {
        QFile f(test::builtProgramFolder() + "/rmvb/ma1.rmvb");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    template <typename T> T* child(const char* name) { return window->findChild<T*>(QString::fromLatin1(name)); }
    QString status() { return child<QLabel>("Label2")->text(); }
    QImage shown(const char* control) { return child<QLabel>(control)->pixmap().toImage(); }
    static QImage stored(const QString& name) { return finder::Fdatos::picture(name).toImage(); }
    void hover(const char* control) { QTest::mouseMove(child<QWidget>(control), QPoint(5, 5)); }
    void hoverBackground() { QTest::mouseMove(child<QWidget>("Picture1"), QPoint(40, 20)); }

    test::ProgramFolder folder;
    QPointer<FormBuscar> window;
};

TEST_F(Finder, LaysOutItsControlsOnTheFace)
{
    struct Place {
        const char* control;
        QRect geometry;
    };
    const Place places[] = {
        {"Picture1", {0, 0, 220, 130}}, {"Tono0", {16, 10, 20, 20}},  {"Tono1", {44, 10, 20, 20}},
        {"Tono2", {72, 10, 20, 20}},    {"Tono3", {100, 10, 20, 20}}, {"Tono4", {128, 10, 20, 20}},
        {"UuQor", {170, 10, 20, 20}},   {"Text1", {16, 56, 105, 32}}, {"Image1", {132, 57, 29, 29}},
        {"Check1", {177, 63, 18, 18}},  {"Label3", {169, 80, 35, 14}}, {"Label2", {16, 104, 176, 15}},
        {"CerrarEnd", {189, 100, 20, 20}},
    };
    for (const Place& p : places)
        EXPECT_EQ(child<QWidget>(p.control)->geometry(), p.geometry) << p.control;
    EXPECT_EQ(child<QLabel>("Label1")->pos(), QPoint(4, 32));
    EXPECT_EQ(child<QLabel>("Label1")->text(), "Por favor selecionar el tono");
    EXPECT_EQ(window->size(), QSize(220, 130));
    EXPECT_EQ(child<QLineEdit>("Text1")->maxLength(), 7);
    EXPECT_EQ(child<QLabel>("Label3")->text(), "Repetir");
    // Cut to the face: the white corner is gone, the middle stays.
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window->mask().contains(QPoint(110, 65)));
    EXPECT_TRUE(appearance::AlwaysOnTop::get(window));
    // The hidden commands and the player lie outside the outline.
    for (const char* hidden : {"Play1", "Cerrar", "FlashSound"})
        EXPECT_FALSE(window->mask().intersects(child<QWidget>(hidden)->geometry())) << hidden;
    EXPECT_LT(window->FlashSound()->x(), -100);
    // The controls start with the store's resting pictures.
    for (const char* name : {"Tono0", "Tono3", "UuQor", "Image1", "CerrarEnd"})
        EXPECT_EQ(shown(name), stored(name)) << name;
    EXPECT_EQ(window->SelectedTone(), FormBuscar::kNoTone);
    EXPECT_FALSE(window->UmlautOn());
    EXPECT_FALSE(window->RepeatOn());
}

// Every play command runs the same operation; each case types a text, picks a tone and ü and
// plays, then reads the status line, the message boxes and what the player was given.
TEST_F(Finder, PlayLooksTheClipUpAndSaysWhy)
{
    const QString boxTitle = "Tono no existe";
    const std::vector<std::pair<QString, QString>> umlautBoxes = {
        {boxTitle, "Este Tono No Existe o el PinYin No Existe en el Chino Madarin"},
        {boxTitle, "Atencion de dos punto de U esta activado"}};
    struct Case {
        const char* what;
        QString text;
        int tone; // -1: none chosen
        bool umlaut;
        QString status;
        QString clip; // expected in the player, relative to the program folder; empty: none started
        bool boxes;
    };
    const Case cases[] = {
        {"empty text, no tone", "", -1, false, "Por favor Introducir el PinYin", "", false},
        {"empty text, a tone", "", 1, false, "Por favor Introducir el PinYin", "", false},
        {"no tone", "ma", -1, false, "Por favor Seleccionar el tono", "", false},
        {"found", "ma", 1, false, "Esta Reproduciendo ...", "rmvb/ma1.rmvb", false},
        {"upper case finds the lower-case clip", "MA", 1, false, "Esta Reproduciendo ...", "rmvb/ma1.rmvb", false},
        {"ü variant found", "nu", 3, true, "Esta Reproduciendo ...", "rmvb/nu3u.rmvb", false},
        {"not found, ü off", "ma", 2, false, "No se encontro", "", false},
        {"not found, ü on", "ma", 1, true, "No se encuentro", "", true},
        {"sheno without a clip", "sheno", 2, false, "No se encontro", "", false},
        {"trailing space", "ma ", 1, false, "No se encontro", "", false},
        {"parent folder", "../x", 1, false, "No se encontro", "", false},
        {"path separator", "a/b", 1, false, "No se encontro", "", false},
        {"backslash", "a\\b", 1, false, "No se encontro", "", false},
        {"wildcard", "*", 1, false, "No se encontro", "", false},
        {"question mark", "m?", 1, false, "No se encontro", "", false},
        {"hidden file", ".hid", 1, false, "No se encontro", "", false},
        {"a folder of that name", "dir", 1, false, "No se encontro", "", false},
        {"NUL", QString("ma") + QChar(0), 1, false, "No se encontro", "", false},
        {"wildcard, ü on", "*", 1, true, "No se encuentro", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete window.data();
        window = new FormBuscar;
        window->show();
        test::MessageBoxes boxes(window);
        child<QLineEdit>("Text1")->setText(c.text);
        if (c.tone >= 0)
            window->chooseTone(c.tone);
        if (c.umlaut) {
            window->switchUmlaut();
            boxes.boxes.clear();
        }
        window->play();
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(window->FlashSound()->movie(), c.clip.isEmpty() ? QString() : folder.filePath(c.clip));
        EXPECT_EQ(window->clipTimerActive(), !c.clip.isEmpty());
        EXPECT_EQ(boxes.texts(), c.boxes ? umlautBoxes : decltype(umlautBoxes){});
        for (const auto& box : boxes.boxes)
            EXPECT_FALSE(box.finderOnTop);
        EXPECT_TRUE(appearance::AlwaysOnTop::get(window));
        EXPECT_TRUE(child<QLineEdit>("Text1")->hasFocus() || !window->isActiveWindow());
    }
}

TEST_F(Finder, ShenoWithAClipDoesNothingAtAll)
{
    child<QLineEdit>("Text1")->setText("sheno");
    window->chooseTone(1);
    child<QLabel>("Label2")->setText("before");
    child<QCheckBox>("Check1")->setFocus();
    window->play();
    EXPECT_EQ(status(), "before");
    EXPECT_TRUE(window->FlashSound()->movie().isEmpty());
    EXPECT_FALSE(window->clipTimerActive());
    EXPECT_FALSE(child<QLineEdit>("Text1")->hasFocus() && window->focusWidget() != child<QLineEdit>("Text1"));
    // The description still says the tone exists.
    window->describe();
    EXPECT_EQ(window->label2caption()->actions().front()->text(), "(sheno Tono Alto) Este Tono Existe en el Chino Madarin");
}

TEST_F(Finder, EnterPlaysAndEscapeCloses)
{
    child<QLineEdit>("Text1")->setText("ma");
    window->chooseTone(1);
    QTest::keyClick(child<QLineEdit>("Text1"), Qt::Key_Return);
    EXPECT_EQ(status(), "Esta Reproduciendo ...");
    QTest::keyClick(child<QLineEdit>("Text1"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(Finder, TheTextBoxTakesSevenCharacters)
{
    QTest::keyClicks(child<QLineEdit>("Text1"), "zhuangzhuang");
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "zhuangz");
}

TEST_F(Finder, TheStatusLineDescribesTheChoice)
{
    struct Case {
        QString text;
        int tone;
        bool umlaut;
        QString description;
        QString status; // after the description
    };
    const Case cases[] = {
        {"", -1, false, "Por favor Introducir el PinYin", "Por favor Introducir el PinYin"},
        {"ma", -1, false, "Por favor Seleccionar el tono", "Por favor Seleccionar el tono"},
        {"MA", 1, false, "(MA Tono Alto) Este Tono Existe en el Chino Madarin", ""},
        {"ma", 4, false, "(ma Tono Alto Caido) Este Tono No Existe o el PinYin No Existe en el Chino Madarin", ""},
        {"ma", 0, true, "Atencion los dos punto de la U esta activado, y este Tono No se Encuentra", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        delete window.data();
        window = new FormBuscar;
        window->show();
        test::MessageBoxes boxes(window);
        child<QLineEdit>("Text1")->setText(c.text);
        if (c.tone >= 0)
            window->chooseTone(c.tone);
        if (c.umlaut)
            window->switchUmlaut();
        hoverBackground();
        QTest::mouseMove(child<QLabel>("Label2"), QPoint(10, 5));
        EXPECT_EQ(window->label2caption()->actions().front()->text(), c.description);
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(window->FlashSound()->movie().isEmpty());
        window->label2caption()->hide();
    }
}

TEST_F(Finder, ToneButtonsAndMenuItemsChooseTheTone)
{
    const char* names[] = {"tono 0", "Tono Alto", "Tono Elevado", "Tono Medio", "Tono Alto Caido"};
    const char* items[] = {"Tono00", "TonoAlto", "TonoElevado", "TonoMedio", "TonoAltoCaido"};
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        QTest::mouseClick(child<QWidget>(QString("Tono%1").arg(n).toLatin1()), Qt::LeftButton);
        EXPECT_EQ(window->SelectedTone(), n);
        EXPECT_EQ(child<QLabel>("Label1")->text(), names[n]);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(shown(QString("Tono%1").arg(k).toLatin1()), stored(QString(k == n ? "Picture%1" : "Tono%1").arg(k)));
    }
    for (int n = 4; n >= 0; --n) {
        window->findChild<QAction*>(items[n])->trigger();
        EXPECT_EQ(window->SelectedTone(), n);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(shown(QString("Tono%1").arg(k).toLatin1()), stored(QString(k == n ? "Picture%1" : "Tono%1").arg(k)));
    }
    EXPECT_EQ(window->focusWidget(), child<QLineEdit>("Text1"));
}

TEST_F(Finder, PicturesFollowThePointer)
{
    window->chooseTone(2);
    hover("Tono2");
    EXPECT_EQ(shown("Tono2"), stored("TonoMove2"));
    hover("Tono3");
    EXPECT_EQ(shown("Tono3"), stored("TonoMove3"));
    hover("UuQor");
    EXPECT_EQ(shown("UuQor"), stored("UUmove"));
    hover("Image1");
    EXPECT_EQ(shown("Image1"), stored("Image2"));
    QTest::mousePress(child<QWidget>("Image1"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown("Image1"), stored("Image3"));
    QTest::mouseRelease(child<QWidget>("Image1"), Qt::RightButton, {}, QPoint(5, 5));
    hover("CerrarEnd");
    EXPECT_EQ(shown("CerrarEnd"), stored("CerrarEndmove"));
    QTest::mousePress(child<QWidget>("CerrarEnd"), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown("CerrarEnd"), stored("CerrarEnddown"));
    QTest::mouseRelease(child<QWidget>("CerrarEnd"), Qt::RightButton, {}, QPoint(5, 5));

    hoverBackground();
    EXPECT_EQ(shown("Tono2"), stored("Picture2"));
    EXPECT_EQ(shown("Tono3"), stored("Tono3"));
    EXPECT_EQ(shown("UuQor"), stored("UuQor"));
    EXPECT_EQ(shown("Image1"), stored("Image1"));
    EXPECT_EQ(shown("CerrarEnd"), stored("CerrarEnd"));
}

TEST_F(Finder, UmlautSwitchesFromKeyAndMenuAlike)
{
    test::MessageBoxes boxes(window);
    QAction* item = window->findChild<QAction*>("QorU");
    QTest::mouseClick(child<QWidget>("UuQor"), Qt::LeftButton);
    EXPECT_TRUE(window->UmlautOn());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(shown("UuQor"), stored("UUQor1"));
    item->trigger();
    EXPECT_FALSE(window->UmlautOn());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(shown("UuQor"), stored("UuQor"));
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    const std::vector<std::pair<QString, QString>> expected = {
        {"Atencion", "Selecciono ud el signo pocos usados en el Chino madarin,los dos putos encima de la U esta activado"},
        {"Atencion", "dos puntos de la U ya esta desactivado"},
        {"Atencion", "Selecciono ud el signo pocos usados en el Chino madarin,los dos putos encima de la U esta activado"}};
    EXPECT_EQ(boxes.texts(), expected);
    for (const auto& box : boxes.boxes)
        EXPECT_FALSE(box.finderOnTop);
    EXPECT_TRUE(appearance::AlwaysOnTop::get(window));
    EXPECT_EQ(window->focusWidget(), child<QLineEdit>("Text1"));
}

TEST_F(Finder, OpacityStepsRoundHalvesToEven)
{
    const int levels[] = {26, 51, 76, 102, 128, 153, 178, 204, 230, 255};
    for (int step = 1; step <= 10; ++step) {
        window->findChild<QAction*>(QString("AlphaJian%1").arg(step * 10))->trigger();
        EXPECT_EQ(window->OpacityLevel(), levels[step - 1]);
        EXPECT_NEAR(window->windowOpacity(), levels[step - 1] / 255.0, 0.01);
    }
    EXPECT_EQ(window->focusWidget(), child<QLineEdit>("Text1"));
}

TEST_F(Finder, TheContextMenuHoldsItsItemsInOrder)
{
    QStringList captions;
    for (QAction* a : window->JianQQ()->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"&Nuevo ...", "&Transparencias", "&Tono ...", "ü (&u)", "&Play", "&Cerrar"}));
    QTest::mousePress(child<QWidget>("Label1"), Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_TRUE(window->JianQQ()->isVisible());
    window->JianQQ()->hide();
    QTest::mousePress(child<QWidget>("Picture1"), Qt::RightButton, {}, QPoint(40, 20));
    EXPECT_TRUE(window->JianQQ()->isVisible());
    window->JianQQ()->hide();
    QTest::mousePress(child<QWidget>("Tono1"), Qt::RightButton, {}, QPoint(3, 3));
    QTest::mouseRelease(child<QWidget>("Tono1"), Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_FALSE(window->JianQQ()->isVisible());
}

TEST_F(Finder, WindowsKeepTheirOwnStateAndShareOneStore)
{
    test::MessageBoxes boxes(window);
    QPointer<FormBuscar> other = window->openAnother();
    ASSERT_TRUE(other);
    test::MessageBoxes otherBoxes(other);
    window->chooseTone(3);
    window->switchUmlaut();
    window->findChild<QAction*>("AlphaJian50")->trigger();
    child<QCheckBox>("Check1")->click();
    other->findChild<QLineEdit*>("Text1")->setText("ni");
    EXPECT_EQ(other->SelectedTone(), FormBuscar::kNoTone);
    EXPECT_FALSE(other->UmlautOn());
    EXPECT_FALSE(other->RepeatOn());
    EXPECT_EQ(other->OpacityLevel(), 0);
    EXPECT_TRUE(window->RepeatOn());
    EXPECT_TRUE(child<QLineEdit>("Text1")->text().isEmpty());

    other->chooseTone(1);
    ASSERT_TRUE(finder::Fdatos::isLoaded());
    window->closeFinder();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(finder::Fdatos::isLoaded());

    // The other window still finds its pictures: the store loads again.
    auto* tone1 = other->findChild<QWidget*>("Tono1");
    QTest::mouseMove(tone1, QPoint(5, 5));
    EXPECT_EQ(qobject_cast<QLabel*>(tone1)->pixmap().toImage(), stored("TonoMove1"));
    QTest::mouseMove(other->findChild<QWidget*>("Picture1"), QPoint(40, 20));
    EXPECT_EQ(qobject_cast<QLabel*>(tone1)->pixmap().toImage(), stored("Picture1"));
    EXPECT_EQ(other->findChild<QLabel*>("UuQor")->pixmap().toImage(), stored("UuQor"));
    delete other.data();
}

TEST_F(Finder, AFreshWindowStartsOpaqueWithUmlautOff)
{
    test::MessageBoxes boxes(window);
    window->switchUmlaut();
    window->findChild<QAction*>("AlphaJian50")->trigger();
    window->closeFinder();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = new FormBuscar;
    window->show();
    EXPECT_FALSE(window->UmlautOn());
    EXPECT_FALSE(window->findChild<QAction*>("QorU")->isChecked());
    EXPECT_EQ(shown("UuQor"), stored("UuQor"));
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    EXPECT_EQ(window->SelectedTone(), FormBuscar::kNoTone);
}

// The clip timer's cycle, on a short interval: each tick silences the player and, with the
// repeat box ticked, plays again; unticking, a text change and closing end it.
class Playback : public Finder {
protected:
    void SetUp() override
    {
        Finder::SetUp();
        timer = window->findChild<QTimer*>("Timer1");
        ASSERT_TRUE(timer);
        EXPECT_EQ(timer->interval(), 1500);
        timer->setInterval(30);
        child<QLineEdit>("Text1")->setText("ma");
        window->chooseTone(1);
    }
    // Waits for the next tick of the clip timer.
    void nextTick()
    {
        QSignalSpy ticks(timer, &QTimer::timeout);
        ASSERT_TRUE(ticks.wait(2000));
    }
    QString clip() { return folder.filePath("rmvb/ma1.rmvb"); }

    QTimer* timer = nullptr;
};

TEST_F(Playback, OnePlaySoundsUntilTheTick)
{
    window->play();
    EXPECT_EQ(window->FlashSound()->movie(), clip());
    EXPECT_EQ(window->FlashSound()->frameNum(), 3);
    nextTick();
    EXPECT_EQ(status(), "");
    EXPECT_EQ(window->FlashSound()->movie(), folder.path()); // a folder: no movie, silence
    EXPECT_FALSE(window->FlashSound()->view()->hasMovie());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(Playback, RepeatPlaysAgainAtEveryTickUntilUnticked)
{
    child<QCheckBox>("Check1")->click();
    window->play();
    for (int i = 0; i < 3; ++i) {
        nextTick();
        EXPECT_EQ(window->FlashSound()->movie(), clip());
        EXPECT_EQ(status(), "Esta Reproduciendo ...");
        EXPECT_TRUE(timer->isActive());
    }
    // A tone changed meanwhile is the one the next tick plays; a missing one is retried.
    window->chooseTone(2);
    nextTick();
    EXPECT_EQ(status(), "No se encontro");
    EXPECT_TRUE(timer->isActive());
    window->chooseTone(1);
    nextTick();
    EXPECT_EQ(window->FlashSound()->movie(), clip());

    child<QCheckBox>("Check1")->click();
    EXPECT_FALSE(window->RepeatOn());
    nextTick();
    EXPECT_EQ(window->FlashSound()->movie(), folder.path());
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(timer->isActive());
}

TEST_F(Playback, TypingStopsTheTimerAndLeavesTheClipLoaded)
{
    child<QCheckBox>("Check1")->click();
    window->play();
    QTest::keyClick(child<QLineEdit>("Text1"), Qt::Key_A);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(status(), "Esta Reproduciendo ...");
    EXPECT_EQ(window->FlashSound()->movie(), clip());
    EXPECT_TRUE(window->FlashSound()->view()->hasMovie());
}

TEST_F(Playback, TicksWaitWhileTheMessageBoxesAreOpen)
{
    test::MessageBoxes boxes(window);
    child<QCheckBox>("Check1")->click();
    window->play();
    window->switchUmlaut(); // ma1u does not exist: every tick now fails with the two boxes
    for (int i = 0; i < 3; ++i)
        nextTick();
    ASSERT_GE(boxes.boxes.size(), 7u);
    for (const auto& box : boxes.boxes) {
        EXPECT_EQ(box.boxesOpen, 1) << box.text.toStdString();
        EXPECT_FALSE(box.clipTimerActive) << box.text.toStdString();
        EXPECT_FALSE(box.finderOnTop);
    }
    EXPECT_EQ(boxes.boxes.size() % 2, 1u); // the switch's box, then the failed lookups' pairs
    EXPECT_EQ(status(), "No se encuentro");
    EXPECT_TRUE(timer->isActive()); // retrying
}

TEST_F(Playback, ClosingEndsTheClip)
{
    window->play();
    QPointer<platform::MoviePlayer> player = window->FlashSound();
    window->closeFinder();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(player.isNull());
}

} // namespace
