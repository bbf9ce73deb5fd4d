#include "pad/pad_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace pad {

PadCanvas::PadCanvas(QWidget* parent)
    : QWidget(parent)
    // The platform's colours for a window's contents and their text, usually white and black.
    , m_background(palette().color(QPalette::Base))
    , m_ink(palette().color(QPalette::Text))
    , m_image(kSize, kSize, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("mask"));
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_image.fill(m_background);
}

void PadCanvas::setImage(QImage image)
{
    m_image = std::move(image);
    update();
}

void PadCanvas::erase()
{
    m_image.fill(m_background);
    update();
}

void PadCanvas::setPenWidth(int width)
{
    if (width == m_brush.width())
        return;
    const QRect before = cursorRect();
    m_brush = RoundBrush(width);
    if (m_cursorVisible)
        update(before.united(cursorRect()).adjusted(-1, -1, 1, 1));
}

void PadCanvas::setGuideLinesVisible(bool visible)
{
    m_guideLinesVisible = visible;
    update();
}

QRect PadCanvas::cursorRect() const
{
    return m_brush.dotBounds(m_cursorCentre);
}

void PadCanvas::hideCursor()
{
    if (!m_cursorVisible)
        return;
    m_cursorVisible = false;
    update(cursorRect().adjusted(-1, -1, 1, 1));
}

void PadCanvas::moveCursorTo(QPoint point)
{
    const QRect before = m_cursorVisible ? cursorRect() : QRect();
    m_cursorCentre = point;
    m_cursorVisible = true;
    update(before.united(cursorRect()).adjusted(-1, -1, 1, 1));
}

void PadCanvas::mousePressEvent(QMouseEvent* event)
{
    // A press only records or opens things; the first dot comes with the first movement.
    emit pressed(event->button());
}

void PadCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    const QPoint point(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
    moveCursorTo(point);
    if (!m_pressToDraw || event->buttons() == Qt::LeftButton) {
        m_brush.stamp(m_image, point, m_ink.rgb());
        update(m_brush.dotBounds(point));
    }
}

void PadCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
    if (m_guideLinesVisible) {
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        const int middle = kSize / 2;
        painter.drawLine(0, middle, kSize - 1, middle);
        painter.drawLine(middle, 0, middle, kSize - 1);
    }
    if (m_cursorVisible) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(cursorRect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

} // namespace pad
