#pragma once

#include <QString>

namespace appearance {
class FormControl;
class FormSistema;
}
namespace finder {
class FormBuscar;
}
namespace sound {
struct Song;
}

namespace app {

class Form3;

// The course's other windows as the main window reaches them: the control bar `FormControl`,
// the personalise panel `FormSistema`, the writing pad `FormEScribir`, the sound finder
// `FormBuscar`, help `FormAyuda2`, the about box `FrmAbout` and the song window `QorMusic`, plus
// the first-run step. Each window is created on first use; the floating ones (all but help) as
// windows of the main window, which keeps them above it and ends them with it.
void FirstRunSetup();
void CreateDesktopShortcut();

// Shows the bar, made on the first call with the main window it serves; it lives as long as
// that window.
void FormControl_Show(Form3& form);
void FormControl_SetCaption(const QString& caption);
// Follows the main window into and out of the minimised state (its pointer watch and slide).
void FormControl_FollowMinimised(bool minimised);
// The main window the bar stays above while it is in view: `form` while it fills the screen,
// null in window mode. Also null just before `form` is minimised: the window manager would
// minimise the bar with the window it belongs to.
void FormControl_FloatOver(Form3* form);
// Brings the bar in (menu item "&Control"): focus when it is on screen, otherwise slide it in
// and hold it there until it loses the focus.
void FormControl_Call();
// The bar, or null while there is none.
appearance::FormControl* FormControl_Instance();

// Sets the panel's window state, loading it hidden when it is not loaded.
void FormSistema_SetMinimised(Form3& form, bool minimised);
// Shows the panel in the normal state and brings it up (loading it first), or hides it.
void FormSistema_SetShown(Form3& form, bool shown);
// The panel, or null while it is not loaded.
appearance::FormSistema* FormSistema_Instance();
// The writing pad's default instance, created on first use as a floating window of `form`,
// reports whether it is open to the main menu's mark `PracticaEscribir`.
void FormEScribir_SetMinimised(Form3& form, bool minimised);
void FormEScribir_Show(Form3& form);
// Shows the default sound finder, made on first use and afresh after it closed.
finder::FormBuscar* FormBuscar_Show(Form3& form);
void FormAyuda2_Show();
void FrmAbout_Show(Form3& form);
// Plays a song in the song window, which silences `form`'s music while it is open.
void QorMusic_PlaySong(Form3& form, const sound::Song& song);

} // namespace app
