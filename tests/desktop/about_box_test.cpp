// The about box: its face, its controls and their places, its keys, its link and its help
// button. Its shape, opacity and place above other windows on a real X server are in the X11
// tests.
#include "appearance/always_on_top.h"
#include "desktop/form_ayuda2.h"
#include "desktop/frm_about.h"
#include "tests/desktop/desktop_environment.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kAddress = QStringLiteral("www.lumavo.example");
const QString kPage = QStringLiteral("https://www.lumavo.example/");

class AboutBox : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete desktop::FrmAbout::instance();
        delete desktop::FormAyuda2::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::ProgramFolder folder;
};

// The region a face picture leaves: every pixel but those of the colour at (0, 0).
QRegion outline(const QImage& face)
{
    QRegion region;
    const QRgb background = face.pixel(0, 0) & 0xFFFFFF;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if ((face.pixel(x, y) & 0xFFFFFF) != background)
                region += QRect(x, y, 1, 1);
    return region;
}

TEST_F(AboutBox, IsAFramelessSeeThroughBoxOnTopInTheOutlineOfItsFace)
{
    const QImage face = desktop::FrmAbout::face();
    ASSERT_EQ(face.size(), QSize(300, 180));
    ASSERT_EQ(face.pixelColor(0, 0), QColor(Qt::white));

    desktop::FrmAbout* box = desktop::FrmAbout::open(kAddress, kPage);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(appearance::AlwaysOnTop::get(box));
    EXPECT_DOUBLE_EQ(box->windowOpacity(), 180 / 255.0);
    EXPECT_EQ(box->size(), QSize(300, 180));
    EXPECT_EQ(box->Picture1->geometry(), QRect(0, 0, 300, 180));
    // White corners are cut away, the artwork is all kept.
    EXPECT_FALSE(box->mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(box->mask().contains(QPoint(299, 179)));
    EXPECT_TRUE(box->mask().xored(outline(face)).isEmpty());
}

TEST_F(AboutBox, ControlsSitInTheirPlacesWithTheirTextsColoursAndFonts)
{
    const struct {
        const char* name;
        QString text;
        QRect place;
        QColor colour; // invalid: the style's
        double points;  // 0: the default font
        bool bold;
        bool underline;
    } cases[] = {
        {"Label1", QStringLiteral("Lumavo "), {56, 16, 185, 17}, QColor(255, 0, 0), 12, true, false},
        {"Label2", QStringLiteral("Version: 1.2 Beta2"), {64, 32, 153, 17}, QColor(0, 255, 0), 10.5, true, false},
        {"Label5", kAddress, {55, 48, 168, 16}, QColor(128, 255, 128), 10.5, true, true},
        {"Label3", QStringLiteral("Copyright © 2026 Lumavo"), {72, 72, 145, 41}, QColor(192, 192, 192), 10.5, false, false},
        {"Label4", QStringLiteral("Todos los derechos reservados."), {56, 112, 185, 17}, QColor(224, 224, 224), 0, false, false},
        {"Command1", QStringLiteral("&Aceptar"), {56, 136, 73, 25}, QColor(), 0, false, false},
        {"Command2", QStringLiteral("Ayuda(&H)"), {152, 136, 73, 25}, QColor(), 0, false, false},
    };
    desktop::FrmAbout* box = desktop::FrmAbout::open(kAddress, kPage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* control = box->Picture1->findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.place);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text(), c.text);
            EXPECT_EQ(label->palette().color(QPalette::WindowText), c.colour);
            EXPECT_FALSE(label->autoFillBackground());
        } else {
            EXPECT_EQ(qobject_cast<QPushButton*>(control)->text(), c.text);
        }
        if (c.points > 0) {
            EXPECT_DOUBLE_EQ(control->font().pointSizeF(), c.points);
        }
        EXPECT_EQ(control->font().bold(), c.bold);
        EXPECT_EQ(control->font().underline(), c.underline);
    }
    EXPECT_TRUE(box->Command1->isDefault());
    EXPECT_EQ(box->Label5->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(AboutBox, OpeningAgainActivatesTheOpenBox)
{
    desktop::FrmAbout* box = desktop::FrmAbout::open(kAddress, kPage);
    EXPECT_EQ(desktop::FrmAbout::open(kAddress, kPage), box);
    int boxes = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        boxes += qobject_cast<desktop::FrmAbout*>(window) && window->isVisible();
    EXPECT_EQ(boxes, 1);
}

// "&Aceptar" is the default and the cancel button; Enter on the focused help button presses
// that one instead.
TEST_F(AboutBox, EnterAndEscapeClose)
{
    const struct {
        const char* name;
        Qt::Key key;
        bool focusOnHelp;
        bool closes;
        bool opensHelp;
    } cases[] = {
        {"Enter", Qt::Key_Return, false, true, false},
        {"keypad Enter", Qt::Key_Enter, false, true, false},
        {"Escape", Qt::Key_Escape, false, true, false},
        {"Escape on the help button", Qt::Key_Escape, true, true, false},
        {"Enter on the help button", Qt::Key_Return, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<desktop::FrmAbout> box = desktop::FrmAbout::open(kAddress, kPage);
        QApplication::setActiveWindow(box);
        (c.focusOnHelp ? box->Command2 : box->Command1)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), c.key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(box.isNull(), c.closes);
        EXPECT_EQ(desktop::FormAyuda2::instance() != nullptr, c.opensHelp);
        TearDown();
    }
}

TEST_F(AboutBox, TheLinkOpensTheMakersPageAtEachClick)
{
    test::StandInOpener opener;
    desktop::FrmAbout* box = desktop::FrmAbout::open(kAddress, kPage);
    QTest::mouseClick(box->Label5, Qt::LeftButton);
    QTest::mouseClick(box->Label5, Qt::RightButton);
    QTest::mouseClick(box->Label5, Qt::LeftButton);
    EXPECT_EQ(opener.arguments(2), QStringList(2, kPage));
    EXPECT_TRUE(box->isVisible());
}

TEST_F(AboutBox, TheHelpButtonOpensTheHelpWindowAndTheBoxStays)
{
    folder.write("swf/Ayuda.swf", QByteArray());
    desktop::FrmAbout* box = desktop::FrmAbout::open(kAddress, kPage);
    QTest::mouseClick(box->Command2, Qt::LeftButton);
    ASSERT_NE(desktop::FormAyuda2::instance(), nullptr);
    EXPECT_TRUE(desktop::FormAyuda2::instance()->isVisible());
    EXPECT_TRUE(box->isVisible());
    QTest::mouseClick(box->Command2, Qt::LeftButton);
    int helpWindows = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        helpWindows += qobject_cast<desktop::FormAyuda2*>(window) && window->isVisible();
    EXPECT_EQ(helpWindows, 1);
}

} // namespace
