#include "desktop/frm_about.h"

#include "appearance/always_on_top.h"
#include "appearance/shape_from_mask.h"
#include "appearance/window_drag.h"
#include "appearance/window_opacity.h"
#include "desktop/default_window.h"
#include "desktop/form_ayuda2.h"
#include "desktop/web_page.h"
#include "platform/screen_units.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace desktop {
namespace {

constexpr std::int16_t kOpacity = 180;

// Places on the face are given in twips of the face itself, whose 300 pixels are 4500 twips.
const platform::ScreenUnits kFaceUnits(96.0);

QRect faceRect(double left, double top, double width, double height)
{
    return kFaceUnits.toPixels(QRectF(left, top, width, height)).toRect();
}

// A label's font: the first of `families` that the system has.
QFont labelFont(const QStringList& families, double points, bool bold, bool underline = false)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

// The face's Chinese fonts where the system has them, a Chinese font of Debian's otherwise.
const QStringList kChineseFamilies {QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                    QStringLiteral("WenQuanYi Micro Hei")};

QLabel* label(QWidget* face, const char* name, const QString& text, QRect place, QColor colour)
{
    auto* label = new QLabel(text, face);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // Labels are not part of the face's handle: a press on them does not move the box.
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

QPushButton* button(QWidget* face, const char* name, const QString& caption, QRect place)
{
    auto* button = new QPushButton(caption, face);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    return button;
}

QPointer<FrmAbout>& openBox()
{
    static QPointer<FrmAbout> box;
    return box;
}

} // namespace

FrmAbout::FrmAbout(const QString& makerAddress, const QString& makerPage, QWidget* parent)
    : QWidget(parent, appearance::kFloatingWindow | Qt::FramelessWindowHint)
    , m_makerPage(makerPage)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Acerca de Lumavo"));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(QPixmap::fromImage(face()));
    Picture1->setGeometry(QRect(QPoint(), face().size()));
    Picture1->installEventFilter(this);

    Label1 = label(Picture1, "Label1", QStringLiteral("Lumavo "), faceRect(840, 240, 2775, 255), QColor(255, 0, 0));
    Label1->setFont(labelFont(kChineseFamilies, 12, true));
    Label2 = label(Picture1, "Label2", QStringLiteral("Version: 1.2 Beta2"), faceRect(960, 480, 2295, 255),
                   QColor(0, 255, 0));
    Label2->setFont(labelFont(kChineseFamilies, 10.5, true));
    Label5 = label(Picture1, "Label5", makerAddress, faceRect(825, 720, 2520, 240), QColor(128, 255, 128));
    Label5->setFont(labelFont({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
                              10.5, true, true));
    Label5->installEventFilter(this);
    Label3 = label(Picture1, "Label3", QStringLiteral("Copyright © 2026 Lumavo"), faceRect(1080, 1080, 2175, 615),
                   QColor(192, 192, 192));
    Label3->setFont(labelFont(kChineseFamilies, 10.5, false));
    Label3->setWordWrap(true);
    Label4 = label(Picture1, "Label4", QStringLiteral("Todos los derechos reservados."), faceRect(840, 1680, 2775, 255),
                   QColor(224, 224, 224));

    Command1 = button(Picture1, "Command1", QStringLiteral("&Aceptar"), faceRect(840, 2040, 1095, 375));
    Command1->setDefault(true);
    Command2 = button(Picture1, "Command2", QStringLiteral("Ayuda(&H)"), faceRect(2280, 2040, 1095, 375));
    // Enter on the focused help button presses it, as on any focused button of a dialog box.
    Command2->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    connect(Command2, &QPushButton::clicked, this, [] { FormAyuda2::open(); });

    Form_Load();
}

void FrmAbout::Form_Load()
{
    // The pointer becomes a hand over the link.
    Label5->setCursor(Qt::PointingHandCursor);
    appearance::AlwaysOnTop::set(this, true);
    appearance::ApplyOpacity(this, kOpacity);
    appearance::ShapeFromMask(this, face());
}

QImage FrmAbout::face()
{
    return QImage(QStringLiteral(":/about/face.png"));
}

FrmAbout* FrmAbout::open(const QString& makerAddress, const QString& makerPage, QWidget* parent)
{
    return showDefaultWindow(openBox(), [&] { return new FrmAbout(makerAddress, makerPage, parent); });
}

FrmAbout* FrmAbout::instance()
{
    return openBox();
}

bool FrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture1 && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        appearance::StartWindowDrag(this);
    } else if (watched == Label5 && event->type() == QEvent::MouseButtonRelease) {
        // A click: the left button pressed and released on the link.
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton && Label5->rect().contains(release->position().toPoint()))
            OpenWebPage(m_makerPage);
    }
    return QWidget::eventFilter(watched, event);
}

void FrmAbout::keyPressEvent(QKeyEvent* event)
{
    // "&Aceptar" is the default and the cancel button: Enter and Escape press it wherever the
    // focus is, unless a focused button takes Enter itself.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        Command1->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void FrmAbout::closeEvent(QCloseEvent* event)
{
    if (openBox() == this)
        openBox().clear();
    QWidget::closeEvent(event);
}

} // namespace desktop
