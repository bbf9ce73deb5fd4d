#include "appearance/form_sistema.h"

#include "appearance/always_on_top.h"
#include "appearance/shape_from_mask.h"
#include "appearance/transparency.h"
#include "appearance/window_drag.h"
#include "appearance/window_opacity.h"
#include "platform/screen_units.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace appearance {
namespace {

constexpr std::int16_t kPanelOpacity = 230;
constexpr double kPanelLeftTwips = 6000;
constexpr double kPanelTopTwips = 6000;

QString percentText(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

FormSistema::FormSistema(std::int16_t& opacityLevel, QWidget* parent)
    : QWidget(parent, kFloatingWindow | Qt::FramelessWindowHint)
    , Picture1(new QLabel(this))
    , Label1(new QLabel(QStringLiteral("Transparencia:"), Picture1))
    , HScroll1(new QScrollBar(Qt::Horizontal, Picture1))
    , Text1(new QLabel(percentText(0), Picture1))
    , Command1(new QPushButton(QStringLiteral("X"), Picture1))
    , m_opacityLevel(opacityLevel)
{
    setObjectName(QStringLiteral("FormSistema"));
    setWindowTitle(QStringLiteral("Transparencia"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The face's picture is in pixels, and so are the places of the controls on it.
    const QImage face(QStringLiteral(":/panel/FormSistema.xpm"));
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(QPixmap::fromImage(face));
    Picture1->setGeometry(QRect(QPoint(0, 0), face.size()));
    // The face takes the keys; the controls on it leave the focus where it is.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(Picture1);
    Picture1->installEventFilter(this);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(arialBold(12));
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    Label1->move(34, 16);
    Label1->adjustSize();

    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(0, kMaxTransparency);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setFocusPolicy(Qt::NoFocus);
    HScroll1->setGeometry(16, 48, 150, 6);
    connect(HScroll1, &QScrollBar::valueChanged, this, &FormSistema::HScroll1_Change);

    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(arialBold(14.25));
    Text1->setStyleSheet(QStringLiteral("color: #400040;"));
    // Room for "100%" without reaching the close button.
    Text1->setGeometry(75, 64, 64, 22);

    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFocusPolicy(Qt::NoFocus);
    Command1->setGeometry(144, 72, 17, 17);
    Command1->setStyleSheet(QStringLiteral("QPushButton { background: #E02020; color: white; font-weight: bold;"
                                           " border: 1px solid #801010; padding: 0; }"
                                           "QPushButton:pressed { background: #A01010; }"));
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    Form_Load();
}

void FormSistema::Form_Load()
{
    AlwaysOnTop::set(this, true);
    // Always slightly see-through, whatever the main window's opacity.
    ApplyOpacity(this, kPanelOpacity);
    ShapeFromMask(this, Picture1->pixmap().toImage());

    // The card opens at its design place on the screen; only the learner's drag moves it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const auto units = platform::ScreenUnits::of(screen);
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    move(origin + QPoint(static_cast<int>(std::nearbyint(units.toPixels(kPanelLeftTwips))),
                         static_cast<int>(std::nearbyint(units.toPixels(kPanelTopTwips)))));
}

bool FormSistema::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Picture1)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        Picture1_GotFocus();
        break;
    case QEvent::KeyPress:
        Picture1_KeyDown(*static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::MouseButtonPress:
        // Presses on the title and the readout reach the face too.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            StartWindowDrag(this);
        return true;
    default:
        break;
    }
    return false;
}

void FormSistema::Picture1_GotFocus()
{
    // The level changes elsewhere too (the main menu's transparency items). Levels 0 and 1 (100%)
    // and levels outside 0..255, which only a settings file written by hand holds, are shown at
    // the nearest end of the slider, and that value applies like any other the slider takes.
    const int percent = std::clamp(transparencyFromOpacity(m_opacityLevel), 0, kMaxTransparency);
    HScroll1->setValue(percent);
    Text1->setText(percentText(percent));
}

void FormSistema::Picture1_KeyDown(const QKeyEvent& key)
{
    const int percent = HScroll1->value();
    switch (key.key()) {
    case Qt::Key_Plus: // more transparent
        if (percent < kMaxTransparency)
            HScroll1->setValue(percent + 1);
        break;
    case Qt::Key_Minus: // more opaque
        if (percent > 0)
            HScroll1->setValue(percent - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        Command1->click();
        return;
    default:
        break;
    }
    Picture1->setFocus(Qt::OtherFocusReason);
}

void FormSistema::HScroll1_Change(int percent)
{
    Text1->setText(percentText(percent));
    m_opacityLevel = opacityFromTransparency(percent);
    emit opacityChosen();
}

void FormSistema::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

} // namespace appearance
