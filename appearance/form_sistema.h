#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;
class QScrollBar;

namespace appearance {

// The personalise panel: a small shaped card, always on top and slightly see-through, on which
// the learner sets the main window's transparency in percent with a slider. Every change of the
// slider writes the main window's opacity level and asks the main window to apply and save it
// (opacityChosen). Dragging the face or its title moves the card; its "X" button, Enter and
// Escape close it.
class FormSistema : public QWidget {
    Q_OBJECT
public:
    // `opacityLevel` is the main window's opacity (0..255), shared with the main window: the panel
    // reads it whenever it gets the keyboard focus and writes it on every change of the slider.
    explicit FormSistema(std::int16_t& opacityLevel, QWidget* parent = nullptr);

    QLabel* Picture1;     // the face, the mask of the window's shape; holds the keyboard focus
    QLabel* Label1;       // "Transparencia:"
    QScrollBar* HScroll1; // the transparency in percent, 0..99
    QLabel* Text1;        // the readout, "35%"
    QPushButton* Command1;

signals:
    // The level was written: the main window applies and saves it.
    void opacityChosen();
    // The panel was closed by the learner and is being destroyed.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Picture1_GotFocus();
    void Picture1_KeyDown(const QKeyEvent& key);
    void HScroll1_Change(int percent);

    std::int16_t& m_opacityLevel;
};

} // namespace appearance
