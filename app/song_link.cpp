// The song window as the main window reaches it.
#include "app/course_windows.h"

#include "app/form3.h"
#include "platform/media_player.h"
#include "sound/qor_music.h"

#include <QAction>
#include <QPointer>

namespace app {

void QorMusic_PlaySong(Form3& form, const sound::Song& song)
{
    static QPointer<sound::QorMusic> window;
    if (!window) {
        window = new sound::QorMusic(&form);
        QObject::connect(window, &sound::QorMusic::musicStopRequested, &form,
                         [&form] { form.WindowsMediaPlayer1->controls.stop(); });
        // Closing the song window brings the section's music back, if the sound is on.
        QObject::connect(window, &sound::QorMusic::closed, &form, [&form] {
            form.menus.SonidoP->setChecked(true);
            form.yinyueSUB();
        });
    }
    window->playSong(song);
}

} // namespace app
