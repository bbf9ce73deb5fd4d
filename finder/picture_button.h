#pragma once

#include <QLabel>

namespace finder {

// A picture used as a button: it shows one picture at a time and reports the pointer moving
// over it, a press, a release and a click (press and release of the left button on it).
// `sinks` gives it the sunken frame with a single-line border while a button is held, as the
// tone buttons and the ü key have.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(const QString& name, QWidget* parent, bool sinks);
    void showPicture(const QPixmap& picture) { setPixmap(picture); }

signals:
    void hovered();
    void pressed(Qt::MouseButton button);
    void released();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_sinks;
};

} // namespace finder
