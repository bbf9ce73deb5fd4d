#pragma once

#include "pad/pad_menus.h"
#include "pad/undo_history.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

class QPushButton;
class QScrollBar;

namespace pad {

class PadCanvas;

// The writing practice pad: a frameless window in the outline of its blue face that floats above
// all others, with a canvas on which the learner practises characters with a round brush, a
// width bar, erase and a three-step undo, and a pop-up menu for the rest. It is moved by
// dragging its face. Each pad keeps all of its state to itself; further pads made from its
// menu are independent windows that nobody else reaches.
//
// Escape unloads the pad (the window deletes itself); the menu's "&Cerrar" only hides it, with
// its drawing, width, switches and history kept for the next showing.
class FormEScribir : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinWidth = 1;
    static constexpr int kMaxWidth = 30;
    static constexpr int kInitialWidth = 8;

    explicit FormEScribir(QWidget* parent = nullptr);

    // The controls, named as the pad's code refers to them.
    PadCanvas* mask;
    QScrollBar* bsize;
    QPushButton* Command1; // "&Borrar"
    QPushButton* Command2; // "&Deshacer"
    PadMenus menus;

    // Sets the brush width (1..30) through the width bar.
    void setBrushWidth(int width);
    int brushWidth() const;
    std::int16_t undoCount() const { return m_history.count(); }
    const UndoHistory& history() const { return m_history; }
    std::int16_t opacityLevel() const { return m_opacityLevel; }

    // Records the canvas as it is now as the newest undo step.
    void PushUndoImage();
    // Puts the newest undo step back on the canvas. With no step left it does nothing.
    void PopUndoImage();

    static const QImage& face();

signals:
    // The pad became visible.
    void opened();
    // The learner closed the pad: hidden by the menu's "&Cerrar", or unloaded by Escape.
    void closed();
    // A further pad was made with "&Nuevo ..."; it is shown already.
    void padCreated(FormEScribir* pad);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyWidth();
    void connectMenus();
    void openMenuAtPointer();
    void showWidthReadout();
    void Command1_Click();
    void Command2_Click();
    void LineaDivicion_Click();
    void PreseAAA_Click();
    void CerrarMe_Click();
    void NuevoZZZ_Click();
    void setOpacityLevel(std::int16_t level);

    UndoHistory m_history;
    std::int16_t m_opacityLevel = 0; // no level chosen yet: the pad is opaque
    bool m_readoutPending = false;
};

} // namespace pad
