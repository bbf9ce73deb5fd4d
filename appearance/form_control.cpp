#include "appearance/form_control.h"

#include "appearance/always_on_top.h"
#include "appearance/control_bar_flags.h"
#include "platform/screen_units.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace appearance {
namespace {

constexpr int kWatchMs = 200;
constexpr int kSlideMs = 80;
constexpr double kWidthTwips = 6000;
// Pointer heights in pixels from the screen's top: at the edge, and far enough below it.
constexpr int kTopEdge = 5;
constexpr int kAwayFromEdge = 30;
// A bar whose top is this high or higher counts as in view for the watch.
constexpr int kInViewTop = 150;

const QString kCaption = QStringLiteral("Lumavo");

// A timer that is already running keeps its rhythm.
void enable(QTimer* timer)
{
    if (!timer->isActive())
        timer->start();
}

const QScreen* barScreen(const QWidget* bar)
{
    if (const QScreen* screen = bar->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

int toPixels(const QWidget* bar, double twips)
{
    return static_cast<int>(std::nearbyint(platform::ScreenUnits::of(barScreen(bar)).toPixels(twips)));
}

} // namespace

FormControl::FormControl(const std::int16_t& currentSection, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , m_currentSection(currentSection)
    , m_pointer([] { return QCursor::pos(); })
{
    setObjectName(QStringLiteral("FormControl"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/control/Lumavo.xpm")));
    QPalette darkBlue = palette();
    darkBlue.setColor(QPalette::Window, QColor(0, 0, 0xC0));
    setPalette(darkBlue);
    setAutoFillBackground(true);
    // No control in it takes the focus: the bar itself gets it, and the keys.
    setFocusPolicy(Qt::StrongFocus);

    Timer1->setInterval(kSlideMs);
    Timer2->setInterval(kWatchMs);
    connect(Timer1, &QTimer::timeout, this, &FormControl::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &FormControl::Timer2_Timer);
    Form_Load();
}

void FormControl::Form_Load()
{
    collapse();
    m_top = kShownTop;
    place();
    BarSlidingDown = true;
    AlwaysOnTop::set(this, true);
    BarHeldOpen = false;
    Timer2->start();
}

void FormControl::collapse()
{
    // A window cannot be less than one pixel high: the caption bar is all there is to see.
    setFixedSize(toPixels(this, kWidthTwips), 1);
}

void FormControl::setTop(int twips)
{
    // Only a change moves the window: a window manager that keeps part of every window in view
    // would otherwise be asked again at every tick that confirms the hidden place.
    if (twips == m_top)
        return;
    m_top = twips;
    // Before the move: the bar is above the window it floats over as soon as it comes in view.
    belongWhileInView();
    place();
}

void FormControl::floatOver(QWidget* window)
{
    m_floatOver = window;
    belongWhileInView();
}

void FormControl::belongWhileInView()
{
    const bool inView = m_top > kHiddenTop && isVisible() && !isMinimized();
    const QWidget* owner =
        inView && m_floatOver && m_floatOver->isVisible() && !m_floatOver->isMinimized() ? m_floatOver.data() : nullptr;
    if (owner == m_owner)
        return;
    m_owner = owner;
    SetOwnerWindow(*this, owner);
}

void FormControl::place()
{
    const QRect screen = barScreen(this)->geometry();
    const double screenWidthTwips = platform::screenSizeInTwips(barScreen(this)).width();
    move(screen.topLeft() + QPoint(toPixels(this, (screenWidthTwips - kWidthTwips) / 2), toPixels(this, m_top)));
}

void FormControl::giveFocus()
{
    // While the pointer rests at the top edge, every slide that confirms the shown place ends here.
    if (isActiveWindow())
        return;
    raise();
    activateWindow();
}

void FormControl::stopSliding()
{
    Timer1->stop();
    enable(Timer2);
}

void FormControl::Timer2_Timer()
{
    if (isMinimized()) {
        Timer2->stop();
        Timer1->stop();
        return;
    }
    // The window the bar floats over may have come on the screen since the bar came in view
    // (the course is shown after the bar, which starts in view).
    belongWhileInView();
    m_pointerY = m_pointer().y() - barScreen(this)->geometry().top();
    if (m_pointerY <= kTopEdge) {
        BarSlidingDown = true;
        enable(Timer1);
        Timer2->stop();
    }
    // Also for a bar that is hidden already: the slide then only confirms its place.
    if (m_top <= kInViewTop && m_pointerY > kAwayFromEdge && !BarHeldOpen) {
        BarSlidingDown = false;
        enable(Timer1);
        Timer2->stop();
    }
}

void FormControl::Timer1_Timer()
{
    // A minimised bar does not move; restoring it starts the watch again.
    if (isMinimized()) {
        Timer2->stop();
        Timer1->stop();
        return;
    }
    if (BarSlidingDown) {
        const int top = m_top < kShownTop ? m_top + kSlideStep : m_top;
        if (top >= kShownTop) {
            setTop(kShownTop);
            giveFocus();
            stopSliding();
        } else {
            setTop(top);
        }
    } else {
        const int top = m_top - kSlideStep;
        if (top <= kHiddenTop) {
            setTop(kHiddenTop);
            stopSliding();
        } else {
            setTop(top);
        }
    }
}

void FormControl::Form_GotFocus()
{
    setWindowTitle(QStringLiteral("Lumavo Control Activado"));
    // The focus ends a slide; the pointer watch goes on, so a focus that arrives while the bar
    // slides away (the watch is off then) cannot leave the bar with neither timer running.
    stopSliding();
    if (isMinimized())
        setWindowTitle(kCaption);
}

void FormControl::Form_LostFocus()
{
    setWindowTitle(m_currentSection > 0 ? QStringLiteral("Lumavo Control Desactivado")
                                        : QStringLiteral("Iniciando Lumavo Control Desactivado"));
    BarSlidingDown = false;
    enable(Timer1);
    BarHeldOpen = false;
    if (isMinimized())
        setWindowTitle(kCaption);
}

void FormControl::Form_Minimised()
{
    Timer1->stop();
    Timer2->stop();
    setWindowTitle(kCaption);
    emit minimised();
    belongWhileInView();
}

void FormControl::Form_Restored()
{
    collapse();
    enable(Timer2);
    emit restored();
    // The course is back on the screen: the window manager has to be told again.
    belongWhileInView();
}

void FormControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Form_GotFocus();
        else
            Form_LostFocus();
    } else if (event->type() == QEvent::WindowStateChange) {
        const bool wasMinimised = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
        if (isMinimized() && !wasMinimised)
            Form_Minimised();
        else if (!isMinimized() && wasMinimised)
            Form_Restored();
    }
}

void FormControl::keyReleaseEvent(QKeyEvent* event)
{
    // A key held down repeats its release; the movie takes the keyboard once.
    if (!event->isAutoRepeat() && m_currentSection >= 1)
        emit keyboardToMovie();
}

void FormControl::closeEvent(QCloseEvent* event)
{
    // The bar lives as long as the program: closing it means quitting the course.
    event->ignore();
    emit quitRequested();
}

} // namespace appearance
