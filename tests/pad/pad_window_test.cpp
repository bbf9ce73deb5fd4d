// The pad window, its canvas and its brush, driven by pointer and key events as the learner
// makes them.
#include "appearance/always_on_top.h"
#include "tests/pad/pad_fixture.h"

#include <QAction>
#include <QBitmap>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace {

using test::PadTest;

constexpr QPoint kMiddle(70, 70);

// The window's shape (the pad's canvas control is also named mask).
QRegion shapeOf(const QWidget& window)
{
    return window.mask();
}

TEST_F(PadTest, AFreshPadIsEmptyOnTopOpaqueAndShapedAtItsPlace)
{
    EXPECT_TRUE(ink().isEmpty());
    EXPECT_EQ(canvas().background(), pad->palette().color(QPalette::Base).rgb());
    EXPECT_EQ(canvas().ink(), pad->palette().color(QPalette::Text).rgb());
    EXPECT_TRUE(canvas().guideLinesVisible());
    EXPECT_TRUE(canvas().pressToDraw());
    EXPECT_FALSE(canvas().cursorVisible());
    EXPECT_EQ(pad->brushWidth(), 8);
    EXPECT_EQ(canvas().penWidth(), 8);
    EXPECT_EQ(pad->undoCount(), 0);
    EXPECT_FALSE(pad->Command2->isEnabled());
    EXPECT_TRUE(pad->Command1->isEnabled());
    EXPECT_EQ(pad->pos(), QPoint(500, 167));
    EXPECT_TRUE(appearance::AlwaysOnTop::get(pad));
    EXPECT_EQ(pad->windowOpacity(), 1.0);
    EXPECT_EQ(pad->opacityLevel(), 0);

    // The window is its face: the face's size, its white surround cut away.
    ASSERT_EQ(pad::FormEScribir::face().size(), QSize(174, 214));
    EXPECT_EQ(pad->size(), QSize(174, 214));
    const QRegion outline(QBitmap::fromImage(
        pad::FormEScribir::face().createMaskFromColor(pad::FormEScribir::face().pixel(0, 0), Qt::MaskInColor)));
    EXPECT_EQ(shapeOf(*pad), outline);
    for (const QPoint spot : {QPoint(0, 0), QPoint(173, 213), QPoint(1, 1)})
        EXPECT_FALSE(shapeOf(*pad).contains(spot)) << spot.x() << "," << spot.y();
    // The canvas, the width bar and both buttons lie on the face.
    for (QWidget* control : std::initializer_list<QWidget*>{pad->mask, pad->bsize, pad->Command1, pad->Command2})
        EXPECT_TRUE(shapeOf(*pad).boundingRect().contains(control->geometry())) << control->objectName().toStdString();
    EXPECT_EQ(pad->mask->geometry(), QRect(16, 8, 140, 140));
}

TEST_F(PadTest, MovementsDrawOnlyInTheRightButtonStates)
{
    struct Case {
        const char* name;
        bool pressToDraw;
        Qt::MouseButtons held;
        bool draws;
    };
    const Case cases[] = {
        {"no button, pressing mode", true, Qt::NoButton, false},
        {"left button, pressing mode", true, Qt::LeftButton, true},
        {"left and right buttons, pressing mode", true, Qt::LeftButton | Qt::RightButton, false},
        {"right button, pressing mode", true, Qt::RightButton, false},
        {"middle button, pressing mode", true, Qt::MiddleButton, false},
        {"no button, free mode", false, Qt::NoButton, true},
        {"left and right buttons, free mode", false, Qt::LeftButton | Qt::RightButton, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas().erase();
        canvas().setPressToDraw(c.pressToDraw);
        moveOver({40, 50}, c.held);
        EXPECT_EQ(!ink().isEmpty(), c.draws);
        // The cursor follows the pointer whatever is drawn.
        EXPECT_TRUE(canvas().cursorVisible());
        EXPECT_EQ(canvas().cursorRect(), QRect(36, 46, 8, 8));
    }
}

TEST_F(PadTest, ADotLandsWhereThePointerIsWithTheChosenWidth)
{
    for (const int width : {1, 8, 13, 30}) {
        SCOPED_TRACE(width);
        canvas().erase();
        pad->setBrushWidth(width);
        const QPoint pointer(50, 90);
        QTest::mousePress(&canvas(), Qt::LeftButton, {}, pointer);
        EXPECT_TRUE(ink().isEmpty()) << "a press alone draws nothing";
        QTest::mouseMove(&canvas(), pointer);
        QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, pointer);
        EXPECT_EQ(ink(), QRect(pointer.x() - width / 2, pointer.y() - width / 2, width, width));
        EXPECT_EQ(image().pixel(pointer), canvas().ink());
    }
}

TEST_F(PadTest, AFastStrokeLeavesSeparateDots)
{
    stroke({{20, 70}, {50, 70}, {80, 70}, {110, 70}});
    for (const int x : {20, 50, 80, 110})
        EXPECT_EQ(image().pixel(x, 70), canvas().ink()) << x;
    // Nothing joins them.
    for (const int x : {30, 35, 40, 65, 95})
        EXPECT_EQ(image().pixel(x, 70), canvas().background()) << x;
}

TEST_F(PadTest, TheCursorOverlaysTheCanvasAndHidesOnTheFace)
{
    stroke({kMiddle});
    const QImage before = image();
    moveOver({30, 30});
    EXPECT_TRUE(canvas().cursorVisible());
    EXPECT_EQ(image(), before) << "the cursor is not part of the image";

    // Off the canvas onto the face.
    QTest::mouseMove(pad, QPoint(5, 150));
    EXPECT_FALSE(canvas().cursorVisible());
}

TEST_F(PadTest, WidthOperationsAndTheirBounds)
{
    struct Case {
        const char* name;
        int start;
        std::function<void(pad::FormEScribir&)> operation;
        int width;
    };
    const auto key = [](int key, Qt::KeyboardModifiers modifiers = Qt::KeypadModifier) {
        return [=](pad::FormEScribir& window) { QTest::keyClick(window.mask, Qt::Key(key), modifiers); };
    };
    const auto item = [](QAction* pad::PadMenus::*action) {
        return [=](pad::FormEScribir& window) { (window.menus.*action)->trigger(); };
    };
    const Case cases[] = {
        {"Muy Fino", 8, item(&pad::PadMenus::MuyFino), 1},
        {"Fino", 8, item(&pad::PadMenus::FinoAAA), 4},
        {"Normal", 30, item(&pad::PadMenus::Normal), 8},
        {"Medio", 8, item(&pad::PadMenus::MedioAAA), 14},
        {"Grueso", 8, item(&pad::PadMenus::GruesoAAA), 20},
        {"Muy Grueso", 8, item(&pad::PadMenus::MuyGrueso), 30},
        {"keypad plus", 8, key(Qt::Key_Plus), 9},
        {"keypad plus at 30", 30, key(Qt::Key_Plus), 30},
        {"keypad plus from 1", 1, key(Qt::Key_Plus), 2},
        {"keypad minus", 8, key(Qt::Key_Minus), 7},
        {"keypad minus stops at 2", 2, key(Qt::Key_Minus), 2},
        {"keypad minus at 1", 1, key(Qt::Key_Minus), 1},
        {"plus of the main keyboard", 8, key(Qt::Key_Plus, Qt::NoModifier), 8},
        {"another key", 8, key(Qt::Key_A, Qt::NoModifier), 8},
        {"bar arrow step", 8, [](pad::FormEScribir& window) { window.bsize->triggerAction(QScrollBar::SliderSingleStepAdd); }, 9},
        {"bar track click", 30, [](pad::FormEScribir& window) { window.bsize->triggerAction(QScrollBar::SliderPageStepSub); }, 29},
        {"bar dragged past its end", 8, [](pad::FormEScribir& window) { window.bsize->setSliderPosition(45); }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pad->setBrushWidth(c.start);
        c.operation(*pad);
        EXPECT_EQ(pad->brushWidth(), c.width);
        EXPECT_EQ(canvas().penWidth(), c.width);
    }
}

TEST_F(PadTest, ChangingTheWidthKeepsTheInkAndResizesTheCursorAtOnce)
{
    stroke({{40, 40}});
    const QImage before = image();
    moveOver({100, 100});
    pad->menus.MuyGrueso->trigger();
    EXPECT_EQ(image(), before);
    EXPECT_EQ(canvas().cursorRect(), QRect(85, 85, 30, 30));

    stroke({{100, 100}});
    EXPECT_EQ(test::inkBounds(image(), canvas().background()), QRect(36, 36, 79, 79));
}

TEST_F(PadTest, FocusOnTheWidthBarShowsTheWidthAsAPercentage)
{
    for (const auto& [width, text] : {std::pair{8, "26"}, {1, "3"}, {14, "46"}, {30, "100"}}) {
        SCOPED_TRACE(width);
        pad->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pad));
        pad->setBrushWidth(width);
        canvas().setFocus(Qt::OtherFocusReason);
        pad->bsize->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(popup(), pad->menus.textjian);
        EXPECT_EQ(pad->menus.textjian->actions(), QList<QAction*>{pad->menus.textjian30});
        EXPECT_EQ(pad->menus.textjian30->text(), QString::fromLatin1(text));
        closePopups();
        // The focus coming back from the closed menu does not bring it up again.
        ASSERT_TRUE(QTest::qWaitForWindowActive(pad));
        EXPECT_EQ(popup(), nullptr);
    }
}

TEST_F(PadTest, ClickingTheWidthBarStepsItAndThenShowsTheReadout)
{
    pad->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pad));
    const QPoint rightEnd(pad->bsize->width() - 3, pad->bsize->height() / 2);
    QTest::mousePress(pad->bsize, Qt::LeftButton, {}, rightEnd);
    EXPECT_EQ(pad->brushWidth(), 9);
    EXPECT_EQ(popup(), nullptr) << "the bar has the click to itself until the release";
    QTest::mouseRelease(pad->bsize, Qt::LeftButton, {}, rightEnd);
    ASSERT_EQ(popup(), pad->menus.textjian);
    EXPECT_EQ(pad->menus.textjian30->text(), "30");
    closePopups();
    QTest::qWait(50);
    EXPECT_EQ(pad->brushWidth(), 9) << "the bar does not run on";
}

TEST_F(PadTest, KeysThatOpenThePadMenu)
{
    pad->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pad));
    for (const Qt::Key key : {Qt::Key_Alt, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        QTest::keyClick(&canvas(), key);
        EXPECT_EQ(popup(), pad->menus.JianAAA);
        closePopups();
    }
    // Enter on a button presses that button instead.
    stroke({kMiddle});
    pad->Command1->setFocus();
    QTest::keyClick(pad->Command1, Qt::Key_Return);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(ink().isEmpty());
}

} // namespace
