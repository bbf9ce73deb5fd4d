#include "finder/picture_button.h"

#include <QMouseEvent>

namespace finder {

PictureButton::PictureButton(const QString& name, QWidget* parent, bool sinks) : QLabel(parent), m_sinks(sinks)
{
    setObjectName(name);
    setMouseTracking(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground); // the play picture's disc shows the face around it
}

void PictureButton::mouseMoveEvent(QMouseEvent* event)
{
    emit hovered();
    event->accept();
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    if (m_sinks) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    }
    emit pressed(event->button());
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_sinks)
        setFrameStyle(QFrame::NoFrame);
    emit released();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

} // namespace finder
