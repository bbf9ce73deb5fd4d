// The control bar and the personalise panel as the main window reaches them.
#include "app/course_windows.h"

#include "app/course_state.h"
#include "app/form3.h"
#include "appearance/always_on_top.h"
#include "appearance/control_bar_flags.h"
#include "appearance/form_control.h"
#include "appearance/form_sistema.h"
#include "platform/movie_player.h"

#include <QAction>
#include <QPointer>

namespace app {
namespace {

QPointer<appearance::FormControl> controlBar;
QPointer<appearance::FormSistema> personalisePanel;

// The program ends with its main window; so do the windows that serve it.
void closeWithMainWindow(Form3& form, QWidget* window)
{
    QObject::connect(&form, &QObject::destroyed, [window = QPointer<QWidget>(window)] { delete window.data(); });
}

// The bar minimised: the course follows it, its music pauses and the main window leaves the
// screen. The main window is minimised before the music routine runs, so the music pauses
// rather than starting again. It leaves the screen first: asked to iconify a window that is then
// withdrawn at once, the window manager answers the two requests in its own time, and the
// answers read as the window coming back.
void minimiseCourse(Form3& form)
{
    form.hide();
    form.setWindowState(form.windowState() | Qt::WindowMinimized);
    FormSistema_SetMinimised(form, true);
    FormEScribir_SetMinimised(form, true);
    form.menus.SonidoP->setChecked(false);
    form.yinyueSUB();
}

// The bar restored: the course comes back and the section's piece starts again (sound on).
void restoreCourse(Form3& form)
{
    form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
    FormSistema_SetMinimised(form, false);
    FormEScribir_SetMinimised(form, false);
    form.menus.SonidoP->setChecked(true);
    form.yinyueSUB();
    form.show();
    appearance::showFloatingWindowsAgain(form);
}

appearance::FormSistema* loadPersonalisePanel(Form3& form)
{
    if (personalisePanel)
        return personalisePanel;
    personalisePanel = new appearance::FormSistema(OpacityLevel, &form);
    QObject::connect(personalisePanel, &appearance::FormSistema::opacityChosen, &form, &Form3::ZZAlpha);
    QObject::connect(personalisePanel, &appearance::FormSistema::closed, &form,
                     [&form] { form.menus.OpcionesPer->setChecked(false); });
    return personalisePanel;
}

} // namespace

void FormControl_Show(Form3& form)
{
    if (!controlBar) {
        controlBar = new appearance::FormControl(CurrentSection);
        QObject::connect(controlBar, &appearance::FormControl::quitRequested, &form, &Form3::ZZTimerCerrado);
        QObject::connect(controlBar, &appearance::FormControl::keyboardToMovie, &form, [&form] {
            form.activateWindow();
            form.Flash1->setFocus(Qt::OtherFocusReason);
        });
        QObject::connect(controlBar, &appearance::FormControl::minimised, &form, [&form] { minimiseCourse(form); });
        QObject::connect(controlBar, &appearance::FormControl::restored, &form, [&form] { restoreCourse(form); });
        closeWithMainWindow(form, controlBar);
    }
    controlBar->show();
}

void FormControl_SetCaption(const QString& caption)
{
    if (controlBar)
        controlBar->setWindowTitle(caption);
}

void FormControl_FollowMinimised(bool minimised)
{
    if (!controlBar)
        return;
    if (minimised) {
        controlBar->Timer1->stop();
        controlBar->Timer2->stop();
    } else {
        controlBar->setWindowState(controlBar->windowState() & ~Qt::WindowMinimized);
        controlBar->Timer2->start();
    }
}

void FormControl_FloatOver(Form3* form)
{
    if (controlBar)
        controlBar->floatOver(form);
}

void FormControl_Call()
{
    if (!controlBar)
        return;
    if (controlBar->top() >= 0) {
        controlBar->giveFocus();
        return;
    }
    appearance::BarSlidingDown = true;
    appearance::BarHeldOpen = true;
    controlBar->Timer1->start();
}

appearance::FormControl* FormControl_Instance()
{
    return controlBar;
}

void FormSistema_SetMinimised(Form3& form, bool minimised)
{
    appearance::FormSistema* panel = loadPersonalisePanel(form);
    panel->setWindowState(minimised ? panel->windowState() | Qt::WindowMinimized
                                    : panel->windowState() & ~Qt::WindowMinimized);
}

void FormSistema_SetShown(Form3& form, bool shown)
{
    if (!shown) {
        if (personalisePanel)
            personalisePanel->hide();
        return;
    }
    appearance::FormSistema* panel = loadPersonalisePanel(form);
    panel->setWindowState(panel->windowState() & ~Qt::WindowMinimized);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

appearance::FormSistema* FormSistema_Instance()
{
    return personalisePanel;
}

} // namespace app
