#include "finder/form_buscar.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "appearance/always_on_top.h"
#include "appearance/shape_from_mask.h"
#include "appearance/window_drag.h"
#include "appearance/window_opacity.h"
#include "finder/clip_lookup.h"
#include "finder/fdatos.h"
#include "finder/picture_button.h"
#include "platform/movie_player.h"
#include "platform/program_folder.h"
#include "platform/screen_units.h"

namespace finder {
namespace {

struct Tone {
    const char* item;    // menu item name
    const char* caption; // menu caption
    const char* name;    // shown in Label1
};
constexpr Tone kTones[5] = {{"Tono00", "tono &0", "tono 0"},
                            {"TonoAlto", "Tono &Alto", "Tono Alto"},
                            {"TonoElevado", "Tono &Elevado", "Tono Elevado"},
                            {"TonoMedio", "Tono &Medio", "Tono Medio"},
                            {"TonoAltoCaido", "Tono Alto &Caido", "Tono Alto Caido"}};

// Opacity of the menu's steps: N percent of 255, halves to the even neighbour.
constexpr std::int16_t kOpacity[10] = {26, 51, 76, 102, 128, 153, 178, 204, 230, 255};

const QString kPromptTone = QStringLiteral("Por favor selecionar el tono");
const QString kEnterPinyin = QStringLiteral("Por favor Introducir el PinYin");
const QString kChooseTone = QStringLiteral("Por favor Seleccionar el tono");
const QString kPlaying = QStringLiteral("Esta Reproduciendo ...");
const QString kNotFound = QStringLiteral("No se encontro");
const QString kNotFoundUmlaut = QStringLiteral("No se encuentro");
const QString kToneMissingTitle = QStringLiteral("Tono no existe");
const QString kToneMissing = QStringLiteral("Este Tono No Existe o el PinYin No Existe en el Chino Madarin");

QFont makeFont(const char* family, double points, bool bold = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QFont& f, QColor colour)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

} // namespace

FormBuscar::FormBuscar(QWidget* parent) : QWidget(parent, appearance::kFloatingWindow | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormBuscar"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);

    // The face holds every visible control; its pixels are the window's outline.
    m_picture1 = new QLabel(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setPixmap(QPixmap(QStringLiteral(":/finder/FormBuscar.bmp")));
    m_picture1->setGeometry(0, 0, 220, 130);
    m_picture1->setMouseTracking(true);
    m_picture1->installEventFilter(this);

    for (int n = 0; n < 5; ++n) {
        const QString name = QStringLiteral("Tono%1").arg(n);
        m_tono[n] = new PictureButton(name, m_picture1, true);
        m_tono[n]->showPicture(Fdatos::resting(name));
        connect(m_tono[n], &PictureButton::hovered, this, [this, n] { m_tono[n]->showPicture(Fdatos::picture(QStringLiteral("TonoMove%1").arg(n))); });
        connect(m_tono[n], &PictureButton::clicked, this, [this, n] { chooseTone(n); });
    }
    m_uuQor = new PictureButton(QStringLiteral("UuQor"), m_picture1, true);
    m_uuQor->showPicture(Fdatos::resting(QStringLiteral("UuQor")));
    connect(m_uuQor, &PictureButton::hovered, this, [this] { m_uuQor->showPicture(Fdatos::picture(QStringLiteral("UUmove"))); });
    connect(m_uuQor, &PictureButton::clicked, this, &FormBuscar::switchUmlaut);

    m_label1 = label(m_picture1, "Label1", makeFont("Times New Roman", 12), QColor(0, 0, 192));
    m_label1->installEventFilter(this);

    m_text1 = new QLineEdit(m_picture1);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFont(makeFont("Arial", 15, true));
    m_text1->setMaxLength(7);
    m_text1->setGeometry(16, 56, 105, 32);
    QPalette textPalette = m_text1->palette();
    textPalette.setColor(QPalette::Base, Qt::white);
    textPalette.setColor(QPalette::Text, Qt::black);
    m_text1->setPalette(textPalette);
    connect(m_text1, &QLineEdit::textChanged, this, [this] { m_clipTimer->stop(); });

    m_image1 = new PictureButton(QStringLiteral("Image1"), m_picture1, false);
    m_image1->resize(29, 29);
    m_image1->showPicture(Fdatos::resting(QStringLiteral("Image1")));
    connect(m_image1, &PictureButton::hovered, this, [this] { m_image1->showPicture(Fdatos::picture(QStringLiteral("Image2"))); });
    connect(m_image1, &PictureButton::pressed, this, [this] { m_image1->showPicture(Fdatos::picture(QStringLiteral("Image3"))); });
    connect(m_image1, &PictureButton::clicked, this, &FormBuscar::play);

    m_check1 = new QCheckBox(m_picture1);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setGeometry(177, 63, 18, 18);
    m_check1->setAutoFillBackground(true);
    QPalette checkPalette = m_check1->palette();
    checkPalette.setColor(QPalette::Window, QColor(255, 255, 192));
    checkPalette.setColor(QPalette::Button, QColor(255, 255, 192));
    m_check1->setPalette(checkPalette);
    m_check1->setFocusPolicy(Qt::NoFocus);
    connect(m_check1, &QCheckBox::toggled, this, [this](bool ticked) { m_repeatOn = ticked; });

    m_label3 = label(m_picture1, "Label3", makeFont("Times New Roman", 8.25), Qt::black);
    m_label3->setText(QStringLiteral("Repetir"));
    m_label3->setAlignment(Qt::AlignCenter);
    m_label3->setGeometry(169, 80, 35, 14);

    m_label2 = label(m_picture1, "Label2", makeFont("Times New Roman", 9), Qt::black);
    m_label2->setGeometry(16, 104, 176, 15);
    m_label2->setMouseTracking(true);
    m_label2->installEventFilter(this);

    m_cerrarEnd = new PictureButton(QStringLiteral("CerrarEnd"), m_picture1, false);
    m_cerrarEnd->resize(20, 20);
    m_cerrarEnd->showPicture(Fdatos::resting(QStringLiteral("CerrarEnd")));
    connect(m_cerrarEnd, &PictureButton::hovered, this, [this] { m_cerrarEnd->showPicture(Fdatos::picture(QStringLiteral("CerrarEndmove"))); });
    connect(m_cerrarEnd, &PictureButton::pressed, this, [this] { m_cerrarEnd->showPicture(Fdatos::picture(QStringLiteral("CerrarEnddown"))); });
    connect(m_cerrarEnd, &PictureButton::clicked, this, &FormBuscar::closeFinder);

    // The hidden commands lie outside the outline: they only carry Enter and Escape.
    m_play1 = new QPushButton(QStringLiteral("Play"), this);
    m_play1->setObjectName(QStringLiteral("Play1"));
    m_cerrar = new QPushButton(QStringLiteral("X"), this);
    m_cerrar->setObjectName(QStringLiteral("Cerrar"));
    for (QPushButton* b : {m_play1, m_cerrar}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(240, b == m_play1 ? 0 : 40, 60, 30);
    }
    connect(m_play1, &QPushButton::clicked, this, &FormBuscar::play);
    connect(m_cerrar, &QPushButton::clicked, this, &FormBuscar::closeFinder);

    m_flashSound = new platform::MoviePlayer(this);
    m_flashSound->setObjectName(QStringLiteral("FlashSound"));
    m_flashSound->resize(20, 20);
    m_flashSound->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : m_flashSound->findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);

    m_clipTimer = new QTimer(this);
    m_clipTimer->setObjectName(QStringLiteral("Timer1"));
    m_clipTimer->setInterval(kClipMilliseconds);
    m_clipTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may tick 75 ms off the clip time
    connect(m_clipTimer, &QTimer::timeout, this, &FormBuscar::clipTick);

    buildMenus();
    setFocusProxy(m_text1);
    load();
}

FormBuscar::~FormBuscar() = default;

void FormBuscar::buildMenus()
{
    m_jianQQ = new QMenu(QStringLiteral("JianQQ"), this);
    m_jianQQ->setObjectName(QStringLiteral("JianQQ"));
    auto item = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    connect(item(m_jianQQ, "NuevoQ", QStringLiteral("&Nuevo ...")), &QAction::triggered, this, &FormBuscar::openAnother);
    QMenu* alpha = m_jianQQ->addMenu(QStringLiteral("&Transparencias"));
    alpha->setObjectName(QStringLiteral("AlphaJian"));
    for (int step = 1; step <= 10; ++step) {
        QAction* a = item(alpha, "", QStringLiteral("&%1%").arg(step * 10));
        a->setObjectName(QStringLiteral("AlphaJian%1").arg(step * 10));
        connect(a, &QAction::triggered, this, [this, step] { setOpacity(step * 10); });
    }
    QMenu* tones = m_jianQQ->addMenu(QStringLiteral("&Tono ..."));
    tones->setObjectName(QStringLiteral("TonoQor"));
    for (int n = 0; n < 5; ++n)
        connect(item(tones, kTones[n].item, QString::fromLatin1(kTones[n].caption)), &QAction::triggered, this,
                [this, n] { chooseTone(n); });
    m_qorU = item(m_jianQQ, "QorU", QStringLiteral("ü (&u)"));
    m_qorU->setCheckable(true);
    // The mark follows UmlautOn: the item's own toggle is undone and the switch sets it.
    connect(m_qorU, &QAction::triggered, this, [this] {
        m_qorU->setChecked(m_umlautOn);
        switchUmlaut();
    });
    connect(item(m_jianQQ, "PlayQor", QStringLiteral("&Play")), &QAction::triggered, this, &FormBuscar::play);
    connect(item(m_jianQQ, "CerrarQor", QStringLiteral("&Cerrar")), &QAction::triggered, this, &FormBuscar::closeFinder);

    m_label2caption = new QMenu(QStringLiteral("label2caption"), this);
    m_label2caption->setObjectName(QStringLiteral("label2caption"));
    m_label2caption12 = item(m_label2caption, "label2caption12", QString());
}

// The load sequence: every window starts with no tone, ü and repeat off, opaque and on top.
void FormBuscar::load()
{
    m_flashSound->move(-qRound(platform::ScreenUnits::of(this).toPixels(2000)), 0);
    m_qorU->setChecked(false);
    m_umlautOn = false;
    appearance::AlwaysOnTop::set(this, true);
    appearance::ShapeFromMask(this, m_picture1->pixmap().toImage());
    m_label2->setText(QString());
    m_selectedTone = kNoTone;
    for (int n = 0; n < 5; ++n)
        m_tono[n]->setGeometry(16 + 28 * n, 10, 20, 20);
    m_uuQor->setGeometry(170, 10, 20, 20);
    m_label1->setText(kPromptTone);
    m_label1->adjustSize();
    m_label1->move(4, 32);
    m_image1->move(132, 57);
    m_cerrarEnd->move(189, 100);
    m_repeatOn = false;
}

void FormBuscar::chooseTone(int tone)
{
    m_label1->setText(QString::fromLatin1(kTones[tone].name));
    m_label1->adjustSize();
    m_selectedTone = std::int16_t(tone);
    showTonePictures();
    focusText();
}

void FormBuscar::switchUmlaut()
{
    m_umlautOn = !m_umlautOn;
    m_qorU->setChecked(m_umlautOn);
    showUmlautPicture();
    QPointer<FormBuscar> self(this);
    showMessages({{QStringLiteral("Atencion"),
                   m_umlautOn ? QStringLiteral("Selecciono ud el signo pocos usados en el Chino madarin,los dos putos "
                                               "encima de la U esta activado")
                              : QStringLiteral("dos puntos de la U ya esta desactivado")}});
    if (self)
        focusText();
}

void FormBuscar::setOpacity(int percent)
{
    m_opacityLevel = kOpacity[std::clamp(percent / 10, 1, 10) - 1];
    appearance::ApplyOpacity(this, m_opacityLevel);
    focusText();
}

QString FormBuscar::clipPathFor(const QString& text) const
{
    return findClip(platform::programFolder(), {text, m_selectedTone, m_umlautOn});
}

void FormBuscar::play()
{
    const QString text = m_text1->text();
    if (text.isEmpty()) {
        setStatus(kEnterPinyin);
    } else if (m_selectedTone == kNoTone) {
        setStatus(kChooseTone);
    } else if (const QString clip = clipPathFor(text); !clip.isEmpty()) {
        if (text == QLatin1String("sheno"))
            return; // this one text is never played, and nothing else happens either
        startClip(clip);
    } else if (m_umlautOn) {
        QPointer<FormBuscar> self(this);
        showMessages({{kToneMissingTitle, kToneMissing},
                      {kToneMissingTitle, QStringLiteral("Atencion de dos punto de U esta activado")}});
        if (!self)
            return;
        setStatus(kNotFoundUmlaut);
    } else {
        appearance::AlwaysOnTop::set(this, false);
        setStatus(kNotFound);
        appearance::AlwaysOnTop::set(this, true);
    }
    focusText();
}

void FormBuscar::describe()
{
    const QString text = m_text1->text();
    QString description;
    if (text.isEmpty()) {
        setStatus(kEnterPinyin);
        description = kEnterPinyin;
    } else if (m_selectedTone == kNoTone) {
        setStatus(kChooseTone);
        description = kChooseTone;
    } else if (!clipPathFor(text).isEmpty()) {
        description = QStringLiteral("(%1 %2) Este Tono Existe en el Chino Madarin").arg(text, m_label1->text());
    } else if (m_umlautOn) {
        description = QStringLiteral("Atencion los dos punto de la U esta activado, y este Tono No se Encuentra");
    } else {
        description = QStringLiteral("(%1 %2) ").arg(text, m_label1->text()) + kToneMissing;
    }
    m_label2caption12->setText(description);
    if (!m_label2caption->isVisible())
        m_label2caption->popup(QCursor::pos());
}

void FormBuscar::startClip(const QString& path)
{
    m_flashSound->setMovie(path);
    m_flashSound->setFrameNum(3);
    setStatus(kPlaying);
    m_clipTimer->start();
}

void FormBuscar::clipTick()
{
    setStatus(QString());
    // A folder is no movie: the player drops the clip and falls silent.
    m_flashSound->setMovie(platform::programFolder());
    if (m_repeatOn)
        play();
    else
        m_clipTimer->stop();
}

void FormBuscar::setStatus(const QString& text)
{
    m_label2->setText(text);
}

void FormBuscar::focusText()
{
    m_text1->setFocus(Qt::OtherFocusReason);
}

void FormBuscar::showMessages(std::initializer_list<std::pair<QString, QString>> boxes)
{
    QPointer<FormBuscar> self(this);
    const bool ticking = m_clipTimer->isActive();
    m_clipTimer->stop();
    appearance::AlwaysOnTop::set(this, false);
    for (const auto& [title, text] : boxes) {
        QMessageBox::information(this, title, text, QMessageBox::Ok);
        if (!self)
            return;
    }
    appearance::AlwaysOnTop::set(this, true);
    if (ticking)
        m_clipTimer->start();
}

// The chosen tone's button shows its chosen picture, the others their resting ones.
void FormBuscar::showTonePictures()
{
    for (int k = 0; k < 5; ++k)
        m_tono[k]->showPicture(Fdatos::picture((k == m_selectedTone ? QStringLiteral("Picture%1") : QStringLiteral("Tono%1")).arg(k)));
}

void FormBuscar::showUmlautPicture()
{
    m_uuQor->showPicture(Fdatos::picture(m_umlautOn ? QStringLiteral("UUQor1") : QStringLiteral("UuQor")));
}

void FormBuscar::closeFinder()
{
    Fdatos::unload();
    close();
}

FormBuscar* FormBuscar::openAnother()
{
    auto* another = new FormBuscar(parentWidget());
    another->show();
    return another;
}

bool FormBuscar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture1 && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        appearance::StartWindowDrag(this);
        if (press->button() == Qt::RightButton)
            m_jianQQ->popup(press->globalPosition().toPoint());
        return true;
    }
    if (watched == m_picture1 && event->type() == QEvent::MouseMove) {
        m_image1->showPicture(Fdatos::picture(QStringLiteral("Image1")));
        m_cerrarEnd->showPicture(Fdatos::picture(QStringLiteral("CerrarEnd")));
        showTonePictures();
        showUmlautPicture();
        return false;
    }
    if (watched == m_label1 && event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            m_jianQQ->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    if (watched == m_label2 && event->type() == QEvent::MouseMove) {
        describe();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// Enter and Escape reach the window from the text box, which has no use for them.
void FormBuscar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_play1->click();
    else if (event->key() == Qt::Key_Escape)
        m_cerrar->click();
    else
        QWidget::keyPressEvent(event);
}

void FormBuscar::closeEvent(QCloseEvent* event)
{
    // The clip timer and the player end with the window: a sounding clip stops.
    m_clipTimer->stop();
    m_flashSound->setMovie(platform::programFolder());
    QWidget::closeEvent(event);
}

} // namespace finder
