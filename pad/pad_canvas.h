#pragma once

#include "pad/round_brush.h"

#include <QImage>
#include <QWidget>

namespace pad {

// The pad's drawing area (`mask`): a persistent image in the window colour that takes the ink,
// with two overlays that are never part of it: the cross of guide lines through the middle and
// the brush cursor, a circle of the brush's size centred on the pointer.
// Each pointer movement over it moves the cursor and stamps at most one dot: while the
// pressing switch is on, only with the left button alone held; while it is off, on every
// movement. Successive dots are not joined.
class PadCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 140;

    explicit PadCanvas(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(QImage image);
    // Removes all ink: the image becomes its plain background colour.
    void erase();
    QRgb background() const { return m_background.rgb(); }
    QRgb ink() const { return m_ink.rgb(); }

    void setPenWidth(int width);
    int penWidth() const { return m_brush.width(); }

    void setPressToDraw(bool pressToDraw) { m_pressToDraw = pressToDraw; }
    bool pressToDraw() const { return m_pressToDraw; }

    void setGuideLinesVisible(bool visible);
    bool guideLinesVisible() const { return m_guideLinesVisible; }

    bool cursorVisible() const { return m_cursorVisible; }
    // Where the brush cursor is drawn, in the canvas's coordinates.
    QRect cursorRect() const;
    void hideCursor();

signals:
    // A button went down on the canvas; nothing has been drawn for it.
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void moveCursorTo(QPoint point);

    QColor m_background;
    QColor m_ink;
    QImage m_image;
    RoundBrush m_brush;
    bool m_pressToDraw = true;
    bool m_guideLinesVisible = true;
    bool m_cursorVisible = false;
    QPoint m_cursorCentre;
};

} // namespace pad
