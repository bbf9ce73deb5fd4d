#include "pad/form_escribir.h"

#include "appearance/always_on_top.h"
#include "appearance/shape_from_mask.h"
#include "appearance/window_drag.h"
#include "appearance/window_opacity.h"
#include "pad/pad_canvas.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>

#include <cmath>

#include "assets/pad/face.xpm"

namespace pad {
namespace {

// Every pad opens at this place on the screen, in twips.
constexpr double kLeftTwips = 7500;
constexpr double kTopTwips = 2500;

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* result = new QPushButton(caption, parent);
    result->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(7.5);
    result->setFont(font);
    result->setGeometry(place);
    // Enter presses the button that has the focus; elsewhere on the pad Enter opens the menu.
    result->setAutoDefault(true);
    return result;
}

} // namespace

const QImage& FormEScribir::face()
{
    static const QImage picture(pad_face_xpm);
    return picture;
}

FormEScribir::FormEScribir(QWidget* parent)
    : QWidget(parent, appearance::kFloatingWindow | Qt::FramelessWindowHint)
    , mask(new PadCanvas(this))
    , bsize(new QScrollBar(Qt::Horizontal, this))
    , Command1(button(this, "Command1", QStringLiteral("&Borrar"), {24, 176, 57, 25}))
    , Command2(button(this, "Command2", QStringLiteral("&Deshacer"), {96, 176, 57, 25}))
    , menus(this)
    , m_history(mask->image()) // the slots start as the fresh, empty canvas
{
    setObjectName(QStringLiteral("FormEScribir"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);

    mask->move(16, 8);
    bsize->setObjectName(QStringLiteral("bsize"));
    bsize->setGeometry(16, 160, 140, 9);
    bsize->setRange(kMinWidth, kMaxWidth);
    bsize->setSingleStep(1);
    bsize->setPageStep(1);
    bsize->setValue(kInitialWidth);
    bsize->setFocusPolicy(Qt::StrongFocus);
    bsize->installEventFilter(this);
    Command2->setEnabled(false);
    setTabOrder(mask, bsize);
    setTabOrder(bsize, Command1);
    setTabOrder(Command1, Command2);
    mask->setFocus();

    connect(bsize, &QScrollBar::valueChanged, this, &FormEScribir::ApplyWidth);
    connect(mask, &PadCanvas::pressed, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            PushUndoImage();
        else if (button == Qt::RightButton)
            openMenuAtPointer();
    });
    connect(Command1, &QPushButton::clicked, this, &FormEScribir::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormEScribir::Command2_Click);
    // Escape presses the hidden cancel button "&Cerrar", whatever has the focus: it unloads.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connectMenus();

    // The load steps, in their order.
    appearance::AlwaysOnTop::set(this, true);
    ApplyWidth();
    appearance::ShapeFromMask(this, face());
    // Twips to device-independent pixels by the screen's logical resolution (15 a pixel at 96 dpi),
    // from the screen's top-left corner.
    const QScreen* screen = this->screen();
    const double pixelsPerTwip = (screen ? screen->logicalDotsPerInch() : 96.0) / 1440.0;
    const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
    move(corner + QPoint(static_cast<int>(std::lround(kLeftTwips * pixelsPerTwip)),
                         static_cast<int>(std::lround(kTopTwips * pixelsPerTwip))));
    mask->setPressToDraw(true);
}

void FormEScribir::connectMenus()
{
    connect(menus.NuevoZZZ, &QAction::triggered, this, &FormEScribir::NuevoZZZ_Click);
    for (const WidthPreset& preset : kWidthPresets)
        connect(menus.*preset.item, &QAction::triggered, this, [this, width = preset.width] { setBrushWidth(width); });
    connect(menus.LineaDivicion, &QAction::triggered, this, &FormEScribir::LineaDivicion_Click);
    for (int i = 0; i < int(menus.AlphaJianItems.size()); ++i)
        connect(menus.AlphaJianItems[i], &QAction::triggered, this, [this, i] { setOpacityLevel(opacityOfItem(i)); });
    connect(menus.PreseAAA, &QAction::triggered, this, &FormEScribir::PreseAAA_Click);
    connect(menus.BorrarAAA, &QAction::triggered, this, &FormEScribir::Command1_Click);
    connect(menus.DeshacerAAA, &QAction::triggered, this, &FormEScribir::Command2_Click);
    connect(menus.CerrarMe, &QAction::triggered, this, &FormEScribir::CerrarMe_Click);
}

void FormEScribir::ApplyWidth()
{
    // The pen and the cursor take the width in pixels.
    mask->setPenWidth(bsize->value());
}

void FormEScribir::setBrushWidth(int width)
{
    bsize->setValue(width);
    ApplyWidth();
}

int FormEScribir::brushWidth() const
{
    return bsize->value();
}

void FormEScribir::PushUndoImage()
{
    m_history.push(mask->image());
    Command2->setEnabled(true);
}

void FormEScribir::PopUndoImage()
{
    // The menu's "&Deshacer" reaches here even with the button disabled: with no step left there
    // is nothing to take back, and the count must not go below zero.
    std::optional<QImage> restored = m_history.pop();
    if (!restored)
        return;
    mask->setImage(std::move(*restored));
    if (m_history.count() == 0)
        Command2->setEnabled(false);
}

void FormEScribir::Command1_Click()
{
    PushUndoImage();
    mask->erase();
}

void FormEScribir::Command2_Click()
{
    PopUndoImage();
}

void FormEScribir::LineaDivicion_Click()
{
    // The checkable item has already inverted its mark.
    mask->setGuideLinesVisible(menus.LineaDivicion->isChecked());
}

void FormEScribir::PreseAAA_Click()
{
    mask->setPressToDraw(menus.PreseAAA->isChecked());
}

void FormEScribir::setOpacityLevel(std::int16_t level)
{
    m_opacityLevel = level;
    appearance::ApplyOpacity(this, m_opacityLevel);
}

void FormEScribir::CerrarMe_Click()
{
    hide();
    emit closed();
}

void FormEScribir::NuevoZZZ_Click()
{
    // A separate pad with its own state; it lies exactly over this one until dragged away.
    auto* pad = new FormEScribir(parentWidget());
    pad->show();
    emit padCreated(pad);
}

void FormEScribir::openMenuAtPointer()
{
    menus.JianAAA->popup(QCursor::pos());
}

void FormEScribir::showWidthReadout()
{
    // The width as a whole percentage of the largest, rounded down.
    menus.textjian30->setText(QString::number(brushWidth() * 100 / kMaxWidth));
    menus.textjian->popup(QCursor::pos());
}

bool FormEScribir::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bsize) {
        if (event->type() == QEvent::FocusIn) {
            // Only focus the learner moves there: not the focus coming back when a menu closes
            // or the window is activated again, which would bring the readout back at once.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // During a click the readout waits for the release, so that the bar gets the
                // whole click before the menu takes the pointer.
                if (QGuiApplication::mouseButtons() == Qt::NoButton)
                    showWidthReadout();
                else
                    m_readoutPending = true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease && m_readoutPending) {
            m_readoutPending = false;
            showWidthReadout();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormEScribir::keyPressEvent(QKeyEvent* event)
{
    // The window, the canvas and the face share this: keys the canvas and the face do not take
    // come here.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Plus:
        if (keypad && brushWidth() < kMaxWidth)
            setBrushWidth(brushWidth() + 1);
        break;
    case Qt::Key_Minus:
        // The keys stop at 2; width 1 is reached through the menu or the bar only.
        if (keypad && brushWidth() > 2)
            setBrushWidth(brushWidth() - 1);
        break;
    case Qt::Key_Alt:
        openMenuAtPointer();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The hidden default button "Popup&Menu".
        openMenuAtPointer();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void FormEScribir::mousePressEvent(QMouseEvent* event)
{
    // The face: any button starts a move; the right one then opens the menu.
    appearance::StartWindowDrag(this);
    if (event->button() == Qt::RightButton)
        openMenuAtPointer();
}

void FormEScribir::mouseMoveEvent(QMouseEvent*)
{
    // The pointer is on the face, off the canvas.
    mask->hideCursor();
}

void FormEScribir::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, face());
}

void FormEScribir::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        emit opened();
}

void FormEScribir::closeEvent(QCloseEvent* event)
{
    // Escape, or the window manager closing the window: the pad unloads.
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace pad
