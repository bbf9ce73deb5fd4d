#pragma once

#include <QWidget>

namespace platform {
class MoviePlayer;
}

namespace desktop {

// The help window: a captioned window of fixed size whose only content is the player of the help
// movie "\swf\Ayuda.swf", with the movie's context menu off. There is one at a time: opening it
// while it is open only brings it forward and leaves its movie where it is; its close button
// destroys it, and the next opening loads the movie from its beginning. A missing movie leaves
// the player area empty.
class FormAyuda2 : public QWidget {
    Q_OBJECT
public:
    // Shows the help window, creating it first when none is open, and brings it to the front.
    static FormAyuda2* open();
    // The open help window, or none.
    static FormAyuda2* instance();

    platform::MoviePlayer* Flash1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FormAyuda2();
    void Form_Load();
};

} // namespace desktop
