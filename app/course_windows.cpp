// The windows listed in course_windows.h are added one at a time, each in its own folder. Until
// a window exists, the main window's requests to it change nothing, so the course runs without it.
#include "app/course_windows.h"

#include "app/main_menus.h"
#include "desktop/first_run.h"
#include "desktop/form_ayuda2.h"
#include "desktop/frm_about.h"

namespace app {

void FirstRunSetup() { desktop::FirstRunSetup(); }
void CreateDesktopShortcut() { desktop::CreateDesktopShortcut(); }

void FormAyuda2_Show() { desktop::FormAyuda2::open(); }
void FrmAbout_Show() { desktop::FrmAbout::open(kMakerWebAddress, kMakerWebPage); }
void QorMusic_PlaySong(const sound::Song&) {}

} // namespace app
