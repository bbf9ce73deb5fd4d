// The windows listed in course_windows.h are added one at a time, each in its own folder. Until
// a window exists, the main window's requests to it change nothing, so the course runs without it.
#include "app/course_windows.h"

#include "app/form3.h"
#include "platform/media_player.h"
#include "sound/qor_music.h"

#include <QAction>
#include <QPointer>

namespace app {

void FirstRunSetup() {}
void CreateDesktopShortcut() {}

void FormControl_Show() {}
void FormControl_SetCaption(const QString&) {}
void FormControl_FollowMinimised(bool) {}
void FormControl_Call() {}

void FormSistema_SetMinimised(bool) {}
void FormSistema_SetShown(bool) {}
void FormEScribir_SetMinimised(bool) {}
void FormEScribir_Show() {}
void FormBuscar_Show() {}
void FormAyuda2_Show() {}
void FrmAbout_Show() {}

void QorMusic_PlaySong(Form3& form, const sound::Song& song)
{
    static QPointer<sound::QorMusic> window;
    if (!window) {
        window = new sound::QorMusic;
        QObject::connect(window, &sound::QorMusic::musicStopRequested, &form,
                         [&form] { form.WindowsMediaPlayer1->controls.stop(); });
        // Closing the song window brings the section's music back, if the sound is on.
        QObject::connect(window, &sound::QorMusic::closed, &form, [&form] {
            form.menus.SonidoP->setChecked(true);
            form.yinyueSUB();
        });
        // The song window ends with the main window.
        QObject::connect(&form, &QObject::destroyed, window, [song = window.data()] { delete song; });
    }
    window->playSong(song);
}

} // namespace app
