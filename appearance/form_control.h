#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTimer;

namespace appearance {

// The control bar: a thin captioned window at the top centre of the screen that stands for the
// whole program. It hides above the screen's top edge and slides down when the pointer touches
// that edge (or the main menu's "&Control" calls it), takes the focus, and slides up again when
// it loses the focus or the pointer leaves the edge. A key released in it hands the keyboard to
// the lesson movie; minimising it minimises the course, restoring it brings the course back,
// and a request to close it starts the program's quit sequence.
//
// Two timers drive it: `Timer2` watches the pointer (200 ms) and `Timer1` slides the bar (80 ms,
// 200 twips a tick) between its places, top 0 (in view) and -600 twips (hidden). The direction
// of a slide is the program-wide BarSlidingDown; BarHeldOpen keeps the bar in view while the
// pointer is elsewhere (control_bar_flags.h).
class FormControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownTop = 0;     // twips
    static constexpr int kHiddenTop = -600; // twips: 40 pixels above the screen, caption and all
    static constexpr int kSlideStep = 200;  // twips a tick

    // `currentSection` is the main window's section (0 the start movie): it chooses the caption
    // shown when the bar loses the focus, and whether a key hands the keyboard to the movie.
    explicit FormControl(const std::int16_t& currentSection, QWidget* parent = nullptr);

    QTimer* Timer1; // the slide
    QTimer* Timer2; // the pointer watch

    // The bar's top edge in twips from the screen's top: 0 in view, -600 hidden.
    int top() const { return m_top; }
    // Activates the bar and gives it the keyboard focus.
    void giveFocus();
    // Where the watch reads the pointer, in pixels of the virtual desktop; the system's pointer
    // unless a test scripts it.
    void setPointerSource(std::function<QPoint()> source) { m_pointer = std::move(source); }

    // The window the bar has to stay above while it is in view, or none: the course while it
    // fills the screen. A window manager may lift an active window that fills the screen above
    // every window that is only kept above; the bar then belongs to that window while it is in
    // view and both are on the screen, and to no window otherwise, so that it keeps its own task
    // bar entry and its own minimising the rest of the time.
    void floatOver(QWidget* window);

    void Timer1_Timer();
    void Timer2_Timer();

signals:
    // Asked to close: the program's quit sequence starts (the bar itself stays).
    void quitRequested();
    // A key was released in the bar while a course section is open: the movie takes the keyboard.
    void keyboardToMovie();
    // The bar was minimised: the course's windows follow it and the music pauses.
    void minimised();
    // The bar came back from the minimised state: so do the course's windows and the music.
    void restored();

protected:
    void changeEvent(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_GotFocus();
    void Form_LostFocus();
    void Form_Minimised();
    void Form_Restored();
    void stopSliding();
    void setTop(int twips);
    // Moves the window to the bar's top, centred on its screen.
    void place();
    // The bar's size: as wide as 6000 twips and only its caption bar high.
    void collapse();
    // Makes the bar belong to the window it floats over, or to none, as floatOver describes.
    void belongWhileInView();

    const std::int16_t& m_currentSection;
    std::function<QPoint()> m_pointer;
    int m_top = kShownTop;
    int m_pointerY = 0; // the last pointer height read, in pixels from the screen's top
    QPointer<QWidget> m_floatOver;
    QPointer<const QWidget> m_owner; // the window the bar belongs to now
};

} // namespace appearance
