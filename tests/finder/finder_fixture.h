#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <utility>
#include <vector>

#include "appearance/always_on_top.h"
#include "finder/form_buscar.h"

namespace test {

// Answers the finder's message boxes with OK as soon as they open, and notes what each one
// said and whether the window was off the top and its clip timer held while it was open.
class MessageBoxes {
public:
    struct Box {
        QString title, text;
        bool finderOnTop;
        bool clipTimerActive;
        int boxesOpen; // message boxes on screen at that moment, this one included
    };

    explicit MessageBoxes(finder::FormBuscar* finder) : m_finder(finder)
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            int open = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                open += qobject_cast<QMessageBox*>(w) && w->isVisible();
            boxes.push_back({box->windowTitle(), box->text(), appearance::AlwaysOnTop::get(m_finder),
                             m_finder->clipTimerActive(), open});
            box->button(QMessageBox::Ok)->click();
        });
        m_poll.start();
    }

    std::vector<std::pair<QString, QString>> texts() const
    {
        std::vector<std::pair<QString, QString>> out;
        for (const Box& b : boxes)
            out.emplace_back(b.title, b.text);
        return out;
    }

    std::vector<Box> boxes;

private:
    finder::FormBuscar* m_finder;
    QTimer m_poll;
};

} // namespace test
