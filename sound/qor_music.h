#pragma once

#include <QWidget>

namespace platform {
class MoviePlayer;
}

namespace sound {

struct Song;

// The song window: one of the annexes' songs playing in a movie player of its own, floating
// above the course. It asks the main window for what it needs through its signals: the
// background music stops while a song plays and comes back when the learner closes the window.
// The window is destroyed when it closes; the next song opens a fresh one. Made with the main
// window as its parent, it stays above it also in full-screen mode, and ends with it.
class QorMusic : public QWidget {
    Q_OBJECT
public:
    explicit QorMusic(QWidget* parent = nullptr);

    // Shows the window (bringing it up when it is open already) with the song's caption and movie,
    // moved to frame 24 and playing when the song's row says so; then asks for the background
    // music to stop. A missing movie leaves the window empty; the music stops all the same.
    void playSong(const Song& song);

    platform::MoviePlayer* Flash1;

signals:
    // A song has started: the background music has to be silent under it.
    void musicStopRequested();
    // The learner has closed the window: the section's music may come back.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
};

} // namespace sound
