#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

namespace desktop {

// The about box: a frameless window in the outline of its face picture, 180 of 255 opaque and
// above all other windows, with the product name, the version, the legal notice, the maker's
// web address as a link, "&Aceptar" (also Enter and Escape) to close it and "Ayuda(&H)" to
// open the help window beneath it. The left button drags it by its face. There is one at a
// time: opening it while it is open only activates it; closing destroys it.
class FrmAbout : public QWidget {
    Q_OBJECT
public:
    // Shows the about box with the maker's web address as its link text and the page the link
    // opens; creates it first when none is open, as a floating window of `parent` (the main
    // window it stays above) when one is given.
    static FrmAbout* open(const QString& makerAddress, const QString& makerPage, QWidget* parent = nullptr);
    // The open about box, or none.
    static FrmAbout* instance();
    // The face picture the box is cut to: 300 × 180 pixels on white.
    static QImage face();

    QLabel* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label5;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    FrmAbout(const QString& makerAddress, const QString& makerPage, QWidget* parent);
    void Form_Load();

    QString m_makerPage;
};

} // namespace desktop
