// The personalise panel on its own (offscreen): its load, the slider, the focus and the keys.
#include "appearance/always_on_top.h"
#include "appearance/form_sistema.h"
#include "appearance/transparency.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using appearance::FormSistema;

class PersonalisePanelTest : public ::testing::Test {
protected:
    // Shows the panel and lets it take the focus, as it does when it opens.
    void openWithFocus()
    {
        panel->show();
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
        ASSERT_TRUE(panel->Picture1->hasFocus());
    }
    // Moves the slider without the test counting it.
    void startAt(int percent)
    {
        panel->HScroll1->setValue(percent);
        applied.clear();
    }

    std::int16_t level = 255;
    QPointer<FormSistema> panel = new FormSistema(level);
    QSignalSpy applied{panel.data(), &FormSistema::opacityChosen};

    void TearDown() override { delete panel.data(); }
};

TEST_F(PersonalisePanelTest, LoadsShapedOnTopSeeThroughAtItsPlaceWithTheSliderAtZero)
{
    EXPECT_TRUE(appearance::AlwaysOnTop::get(panel));
    EXPECT_EQ(std::lround(panel->windowOpacity() * 255), 230);
    EXPECT_EQ(panel->size(), QSize(180, 110));
    EXPECT_EQ(panel->pos(), QPoint(400, 400)); // 6000 twips at 96 dpi
    const QRegion shape = panel->mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    // Every control sits on the card, none over a cut-away corner.
    const QWidget* controls[] = {panel->Label1, panel->HScroll1, panel->Text1, panel->Command1};
    for (const QWidget* control : controls)
        EXPECT_EQ(shape.intersected(control->geometry()), QRegion(control->geometry()))
            << control->objectName().toStdString();
    // Not set from the level before the panel gets the focus.
    level = 128;
    EXPECT_EQ(panel->HScroll1->value(), 0);
    EXPECT_EQ(panel->Text1->text(), "0%");
    EXPECT_EQ(applied.count(), 0);
}

struct FocusCase {
    std::int16_t level;
    int percent;
    std::int16_t levelAfter;
    bool applied; // the main window is asked to apply and save
};

class PanelFocusTest : public PersonalisePanelTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(PanelFocusTest, TheFocusSetsTheSliderFromTheLevel)
{
    const FocusCase c = GetParam();
    level = c.level;
    openWithFocus();
    EXPECT_EQ(panel->HScroll1->value(), c.percent);
    EXPECT_EQ(panel->Text1->text(), QString::number(c.percent) + "%");
    EXPECT_EQ(level, c.levelAfter);
    EXPECT_EQ(applied.count() > 0, c.applied);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PanelFocusTest,
    ::testing::Values(FocusCase{255, 0, 255, false}, // opaque: nothing moves, nothing is saved
                      FocusCase{204, 20, 204, true}, FocusCase{128, 50, 128, true}, FocusCase{3, 99, 3, true},
                      // A level between the slider's steps takes the nearest step's level.
                      FocusCase{200, 22, 199, true},
                      // Beyond the slider's end (only from a settings file written by hand): its
                      // nearest end, which applies like any other position.
                      FocusCase{0, 99, 3, true}, FocusCase{1, 99, 3, true}, FocusCase{300, 0, 300, false}));

TEST_F(PersonalisePanelTest, ReturningToThePanelReadsTheLevelAgain)
{
    openWithFocus();
    level = 102; // chosen in the main menu meanwhile
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    EXPECT_EQ(panel->HScroll1->value(), 60);
    EXPECT_EQ(panel->Text1->text(), "60%");
}

TEST_F(PersonalisePanelTest, EverySliderMoveWritesTheLevelAndAsksForIt)
{
    const std::pair<int, std::int16_t> moves[] = {{50, 128}, {99, 3}, {1, 252}, {0, 255}};
    for (const auto& [percent, expected] : moves) {
        applied.clear();
        panel->HScroll1->setValue(percent);
        EXPECT_EQ(level, expected) << percent;
        EXPECT_EQ(panel->Text1->text(), QString::number(percent) + "%");
        EXPECT_EQ(applied.count(), 1) << percent;
    }
}

struct KeyCase {
    int from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int to;
};

TEST_F(PersonalisePanelTest, PlusAndMinusStepTheSliderAndStopAtItsEnds)
{
    openWithFocus();
    const KeyCase cases[] = {
        {40, Qt::Key_Plus, Qt::KeypadModifier, 41}, {40, Qt::Key_Minus, Qt::KeypadModifier, 39},
        {98, Qt::Key_Plus, Qt::KeypadModifier, 99}, {99, Qt::Key_Plus, Qt::KeypadModifier, 99},
        {1, Qt::Key_Minus, Qt::KeypadModifier, 0},  {0, Qt::Key_Minus, Qt::KeypadModifier, 0},
        // The same keys of the main block, for keyboards without a keypad.
        {10, Qt::Key_Plus, Qt::NoModifier, 11},     {10, Qt::Key_Minus, Qt::NoModifier, 9},
        {40, Qt::Key_A, Qt::NoModifier, 40},        {40, Qt::Key_Right, Qt::NoModifier, 40},
    };
    for (const KeyCase& c : cases) {
        startAt(c.from);
        QTest::keyClick(panel->Picture1, c.key, c.modifiers);
        EXPECT_EQ(panel->HScroll1->value(), c.to) << c.from << " key " << c.key;
        EXPECT_EQ(applied.count(), c.to == c.from ? 0 : 1) << c.from << " key " << c.key;
        EXPECT_EQ(level, appearance::opacityFromTransparency(c.to));
        EXPECT_TRUE(panel->Picture1->hasFocus());
    }
}

TEST(PersonalisePanelCloseTest, EnterEscapeAndTheButtonCloseAndUnloadIt)
{
    const std::pair<const char*, std::function<void(FormSistema&)>> ways[] = {
        {"Return", [](FormSistema& p) { QTest::keyClick(p.Picture1, Qt::Key_Return); }},
        {"Enter", [](FormSistema& p) { QTest::keyClick(p.Picture1, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Escape", [](FormSistema& p) { QTest::keyClick(p.Picture1, Qt::Key_Escape); }},
        {"X", [](FormSistema& p) { QTest::mouseClick(p.Command1, Qt::LeftButton); }},
    };
    std::int16_t level = 255;
    for (const auto& [name, close] : ways) {
        QPointer<FormSistema> panel = new FormSistema(level);
        int closed = 0;
        QObject::connect(panel, &FormSistema::closed, [&closed] { ++closed; });
        panel->show();
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
        close(*panel);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(closed, 1) << name;
        EXPECT_TRUE(panel.isNull()) << name;
        delete panel.data();
    }
}

} // namespace
