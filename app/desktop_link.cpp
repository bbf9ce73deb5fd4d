// The help window, the about box and the first-run step as the main window reaches them.
#include "app/course_windows.h"

#include "app/form3.h"
#include "app/main_menus.h"
#include "desktop/first_run.h"
#include "desktop/form_ayuda2.h"
#include "desktop/frm_about.h"

namespace app {

void FirstRunSetup() { desktop::FirstRunSetup(); }
void CreateDesktopShortcut() { desktop::CreateDesktopShortcut(); }

void FormAyuda2_Show() { desktop::FormAyuda2::open(); }
void FrmAbout_Show(Form3& form) { desktop::FrmAbout::open(kMakerWebAddress, kMakerWebPage, &form); }

} // namespace app
