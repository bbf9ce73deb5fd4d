#pragma once

#include "pad/form_escribir.h"
#include "pad/pad_canvas.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>

namespace test {

// The pixels of `image` that differ from `background`, as a bounding box (empty when none do).
inline QRect inkBounds(const QImage& image, QRgb background)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Every pad window still alive, the default one and those made with "&Nuevo ...".
inline QList<pad::FormEScribir*> openPads()
{
    QList<pad::FormEScribir*> pads;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* pad = qobject_cast<pad::FormEScribir*>(window))
            pads.append(pad);
    return pads;
}

// A pad window shown as the learner sees it, and pointer and key input to it.
class PadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pad = new pad::FormEScribir;
        pad->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pad));
    }

    void TearDown() override
    {
        closePopups();
        for (pad::FormEScribir* window : openPads())
            delete window;
    }

    pad::PadCanvas& canvas() const { return *pad->mask; }
    const QImage& image() const { return pad->mask->image(); }
    QRect ink() const { return inkBounds(image(), canvas().background()); }

    // A pointer movement over the canvas with these buttons held, as the window system reports it.
    void moveOver(QPoint point, Qt::MouseButtons buttons = Qt::NoButton) const
    {
        QMouseEvent move(QEvent::MouseMove, point, canvas().mapToGlobal(QPointF(point)), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &move);
    }

    // A stroke with the left button: pressed at the first point, moved through all of them.
    void stroke(std::initializer_list<QPoint> points) const
    {
        QTest::mousePress(&canvas(), Qt::LeftButton, {}, *points.begin());
        for (QPoint point : points)
            moveOver(point, Qt::LeftButton);
        QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, *(points.end() - 1));
    }

    static QWidget* popup() { return QApplication::activePopupWidget(); }
    static void closePopups()
    {
        while (QWidget* open = QApplication::activePopupWidget())
            open->close();
    }

    QPointer<pad::FormEScribir> pad;
};

} // namespace test
