// The pad's undo history, erase, its menu and switches, closing it and further pads.
#include "tests/pad/pad_fixture.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using test::PadTest;

QStringList namesOf(const QMenu* menu)
{
    QStringList names;
    for (const QAction* action : menu->actions())
        names << (action->menu() ? action->menu()->objectName() : action->objectName());
    return names;
}

TEST_F(PadTest, TheMenuHoldsEveryCommandInOrder)
{
    const pad::PadMenus& menus = pad->menus;
    EXPECT_EQ(menus.JianAAA->title(), "jiandong");
    EXPECT_EQ(namesOf(menus.JianAAA), (QStringList{"NuevoZZZ", "BorderAAA", "LineaDivicion", "AlphaJian", "PreseAAA",
                                                   "BorrarAAA", "DeshacerAAA", "CerrarMe"}));
    EXPECT_EQ(namesOf(menus.BorderAAA),
              (QStringList{"Normal", "MuyFino", "FinoAAA", "MedioAAA", "GruesoAAA", "MuyGrueso"}));
    EXPECT_EQ(menus.AlphaJian->actions().front()->text(), "&10%");
    EXPECT_EQ(menus.AlphaJian->actions().back()->text(), "1&00%");
    EXPECT_TRUE(menus.LineaDivicion->isChecked());
    EXPECT_TRUE(menus.PreseAAA->isChecked());
    EXPECT_EQ(menus.textjian->title(), "10");
}

TEST_F(PadTest, FourStrokesThenThreeUndosGoBackStrokeByStroke)
{
    std::vector<QImage> states{image()}; // S0, then the canvas after each stroke
    for (const QPoint point : {QPoint(20, 20), QPoint(50, 50), QPoint(80, 80), QPoint(110, 110)}) {
        stroke({point, point + QPoint(3, 0)});
        states.push_back(image());
    }
    EXPECT_EQ(pad->undoCount(), 3);
    EXPECT_EQ(pad->history().slot(0), states[3]);
    EXPECT_EQ(pad->history().slot(1), states[2]);
    EXPECT_EQ(pad->history().slot(2), states[1]);
    EXPECT_TRUE(pad->Command2->isEnabled());

    for (const int expected : {3, 2, 1}) {
        QTest::mouseClick(pad->Command2, Qt::LeftButton);
        EXPECT_EQ(image(), states[expected]) << "after undoing to S" << expected;
    }
    EXPECT_EQ(pad->undoCount(), 0);
    EXPECT_FALSE(pad->Command2->isEnabled());
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(pad->history().slot(slot), states[1]) << slot;

    // Drawing again after the undos changes the canvas alone, not the kept images.
    stroke({{130, 10}});
    EXPECT_EQ(pad->history().slot(0), states[1]);
    EXPECT_EQ(pad->history().slot(1), states[1]);
}

TEST_F(PadTest, EraseIsOneHistoryStepAndUndoBringsTheInkBack)
{
    stroke({{30, 30}, {31, 31}});
    const QImage drawn = image();
    const int before = pad->undoCount();
    QTest::mouseClick(pad->Command1, Qt::LeftButton);
    EXPECT_TRUE(ink().isEmpty());
    EXPECT_EQ(pad->undoCount(), before + 1);
    EXPECT_TRUE(canvas().guideLinesVisible());

    pad->menus.DeshacerAAA->trigger();
    EXPECT_EQ(image(), drawn);

    // The menu's erase is the button's.
    pad->menus.BorrarAAA->trigger();
    EXPECT_TRUE(ink().isEmpty());
    EXPECT_EQ(pad->undoCount(), before + 1);
}

TEST_F(PadTest, AClickWithoutMovementUsesAStepAndARightClickNone)
{
    stroke({{60, 60}});
    const QImage drawn = image();
    ASSERT_EQ(pad->undoCount(), 1);

    QTest::mouseClick(&canvas(), Qt::RightButton, {}, {90, 90});
    EXPECT_EQ(popup(), pad->menus.JianAAA);
    closePopups();
    QTest::mouseClick(&canvas(), Qt::MiddleButton, {}, {90, 90});
    EXPECT_EQ(pad->undoCount(), 1);

    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, {90, 90});
    EXPECT_EQ(image(), drawn) << "a click draws nothing";
    EXPECT_EQ(pad->undoCount(), 2);

    // The step taken back is the click's: nothing visible changes, and the stroke stays.
    QTest::mouseClick(pad->Command2, Qt::LeftButton);
    EXPECT_EQ(image(), drawn);
    EXPECT_EQ(pad->undoCount(), 1);
}

TEST_F(PadTest, UndoFromTheMenuWithNothingLeftChangesNothing)
{
    stroke({{60, 60}});
    const QImage drawn = image();
    pad->menus.DeshacerAAA->trigger();
    const QImage undone = image();
    ASSERT_EQ(pad->undoCount(), 0);

    for (int i = 0; i < 3; ++i)
        pad->menus.DeshacerAAA->trigger();
    EXPECT_EQ(pad->undoCount(), 0);
    EXPECT_EQ(image(), undone);
    EXPECT_FALSE(pad->Command2->isEnabled());

    // The button still follows the count afterwards.
    stroke({{60, 60}});
    EXPECT_TRUE(pad->Command2->isEnabled());
    pad->menus.DeshacerAAA->trigger();
    EXPECT_FALSE(pad->Command2->isEnabled());
    EXPECT_EQ(image(), undone);
    EXPECT_NE(image(), drawn);
}

TEST_F(PadTest, SwitchesForGuideLinesAndPressingMode)
{
    stroke({{30, 100}});
    const QImage drawn = image();
    const auto lineShown = [this] {
        // The vertical guide line, wherever it is drawn on the canvas as shown.
        const QImage shown = canvas().grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); ++y)
            if (shown.pixel(70, y) != canvas().background())
                return true;
        return false;
    };
    ASSERT_TRUE(lineShown());

    pad->menus.LineaDivicion->trigger();
    EXPECT_FALSE(pad->menus.LineaDivicion->isChecked());
    EXPECT_FALSE(canvas().guideLinesVisible());
    EXPECT_FALSE(lineShown());
    EXPECT_EQ(image(), drawn);
    pad->menus.LineaDivicion->trigger();
    EXPECT_TRUE(canvas().guideLinesVisible());
    EXPECT_TRUE(lineShown());
    EXPECT_EQ(image(), drawn);

    // Free mode: plain movement draws, and records no history step.
    const int steps = pad->undoCount();
    pad->menus.PreseAAA->trigger();
    EXPECT_FALSE(canvas().pressToDraw());
    moveOver({100, 30});
    EXPECT_EQ(image().pixel(100, 30), canvas().ink());
    EXPECT_EQ(pad->undoCount(), steps);
    pad->menus.PreseAAA->trigger();
    EXPECT_TRUE(canvas().pressToDraw());
}

TEST_F(PadTest, OpacityItemsSetThePadsOwnLevel)
{
    const std::pair<int, int> cases[] = {{0, 26}, {1, 51}, {2, 76}, {4, 128}, {6, 178}, {8, 230}, {9, 255}, {3, 102}};
    for (const auto& [index, level] : cases) {
        SCOPED_TRACE(index);
        pad->menus.AlphaJianItems[index]->trigger();
        EXPECT_EQ(pad->opacityLevel(), level);
        EXPECT_NEAR(pad->windowOpacity(), level / 255.0, 1e-3);
    }
}

TEST_F(PadTest, CerrarKeepsTheDrawingAndEscapeDiscardsIt)
{
    QSignalSpy closed(pad.data(), &pad::FormEScribir::closed);
    stroke({{40, 40}});
    pad->menus.MedioAAA->trigger();
    pad->menus.LineaDivicion->trigger();
    const QImage drawn = image();

    pad->menus.CerrarMe->trigger();
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(closed.count(), 1);
    QApplication::processEvents();
    ASSERT_FALSE(pad.isNull());
    pad->show();
    EXPECT_EQ(image(), drawn);
    EXPECT_EQ(pad->brushWidth(), 14);
    EXPECT_FALSE(canvas().guideLinesVisible());
    EXPECT_EQ(pad->undoCount(), 1);

    pad->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pad));
    QTest::keyClick(&canvas(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 2);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pad.isNull()) << "Escape unloads the pad";
}

TEST_F(PadTest, FurtherPadsOpenOverThisOneWithTheirOwnCanvas)
{
    QSignalSpy created(pad.data(), &pad::FormEScribir::padCreated);
    stroke({{40, 40}});
    pad->menus.GruesoAAA->trigger();
    const QImage drawn = image();

    pad->menus.NuevoZZZ->trigger();
    ASSERT_EQ(created.count(), 1);
    auto* second = created.front().front().value<pad::FormEScribir*>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, pad);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->pos(), pad->pos());
    EXPECT_EQ(second->brushWidth(), 8);
    EXPECT_EQ(second->undoCount(), 0);
    EXPECT_TRUE(test::inkBounds(second->mask->image(), second->mask->background()).isEmpty());

    QTest::mousePress(second->mask, Qt::LeftButton, {}, {100, 100});
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), second->mask->mapToGlobal(QPointF(100, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(second->mask, &move);
    QTest::mouseRelease(second->mask, Qt::LeftButton, {}, {100, 100});
    EXPECT_FALSE(test::inkBounds(second->mask->image(), second->mask->background()).isEmpty());
    EXPECT_EQ(image(), drawn);
    EXPECT_EQ(pad->undoCount(), 1);

    // Erasing one leaves the other.
    pad->menus.BorrarAAA->trigger();
    EXPECT_FALSE(test::inkBounds(second->mask->image(), second->mask->background()).isEmpty());
}

} // namespace
