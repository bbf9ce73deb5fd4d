#pragma once

#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace platform {
class MoviePlayer;
}

namespace finder {

class PictureButton;

// The pinyin sound finder: a small floating window cut to the outline of its face, in which
// the learner types a syllable, picks one of the five tones (and the ü mark) and hears the
// recorded clip, once or again every 1.5 seconds. Each window keeps its own state; "&Nuevo ..."
// in its context menu opens another, independent one. The window deletes itself when closed.
class FormBuscar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoTone = 6;
    static constexpr int kClipMilliseconds = 1500;

    explicit FormBuscar(QWidget* parent = nullptr);
    ~FormBuscar() override;

    std::int16_t SelectedTone() const { return m_selectedTone; }
    bool UmlautOn() const { return m_umlautOn; }
    bool RepeatOn() const { return m_repeatOn; }
    std::int16_t OpacityLevel() const { return m_opacityLevel; }
    bool clipTimerActive() const { return m_clipTimer->isActive(); }
    platform::MoviePlayer* FlashSound() const { return m_flashSound; }
    QMenu* JianQQ() const { return m_jianQQ; }
    QMenu* label2caption() const { return m_label2caption; }

    // The user's commands, as the buttons, keys and menu items run them.
    void chooseTone(int tone);
    void switchUmlaut();
    void setOpacity(int percent); // 10, 20, ... 100
    void play();                  // the play operation
    void describe();              // the status line's description
    void closeFinder();
    FormBuscar* openAnother();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void buildMenus();
    void startClip(const QString& path);
    void clipTick();
    void setStatus(const QString& text);
    // RestoreButtonPictures: the resting looks of the tone buttons and the ü key.
    void showTonePictures();
    void showUmlautPicture();
    void focusText();
    // One or more OK message boxes in a row, with the window off the top while they are open
    // and the clip timer held, so that no tick stacks another lookup on them.
    void showMessages(std::initializer_list<std::pair<QString, QString>> boxes);
    QString clipPathFor(const QString& text) const;

    std::int16_t m_selectedTone = kNoTone;
    bool m_umlautOn = false;
    bool m_repeatOn = false;
    std::int16_t m_opacityLevel = 0;

    QLabel* m_picture1;
    std::array<PictureButton*, 5> m_tono{};
    PictureButton* m_uuQor;
    QLabel* m_label1;
    QLineEdit* m_text1;
    PictureButton* m_image1;
    QCheckBox* m_check1;
    QLabel* m_label3;
    QLabel* m_label2;
    PictureButton* m_cerrarEnd;
    QPushButton* m_play1;
    QPushButton* m_cerrar;
    platform::MoviePlayer* m_flashSound;
    QTimer* m_clipTimer; // Timer1
    QMenu* m_jianQQ;
    QAction* m_qorU;
    QMenu* m_label2caption;
    QAction* m_label2caption12;
};

} // namespace finder
