#pragma once
// "双屏显示": the customer's full-screen window on the last monitor: a title
// and a scrolling sub-title on the upper picture panel, and below the sale's
// totals or a video, or both in turn (the video while no sale is in progress,
// the totals as soon as one is). Its settings panel keeps texts, fonts,
// colours, pictures, video and mode in section doublescreen of the settings
// file. Colours are kept as the integers the settings have always held (red
// in the low byte, then green, then blue).

#include "pos/uFullSreen.h"

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QWidget;

namespace pos {

// The video player the window drives: open a file, draw on a surface, play, close.
class ScreenPlayer {
  public:
    virtual ~ScreenPlayer() = default;
    // The widget the video is drawn on (a child of the lower panel).
    virtual QWidget* surface() = 0;
    virtual void open(const QString& fileName) = 0;
    virtual void play() = 0;
    virtual void close() = 0;
    virtual bool isPlaying() const = 0;
    virtual QString fileName() const = 0;
};
// Makes the window's player (Qt Multimedia unless a test set another; nullptr restores it).
using ScreenPlayerFactory = std::function<std::unique_ptr<ScreenPlayer>(QWidget* parent)>;
void SetScreenPlayerFactory(ScreenPlayerFactory factory);

// The settings' colour integer and back.
QColor ColorFromIni(int value);
int ColorToIni(const QColor& color);

// The monitors the window may use (the system's unless a test set a count; 0 restores it).
void SetScreenCountOverride(int count);

class TfrmDoubelScreen : public TfrmRootFullSreen {
    Q_OBJECT
  public:
    explicit TfrmDoubelScreen(QWidget* owner = nullptr);
    ~TfrmDoubelScreen() override;

    QWidget *pnlTop, *pnlMain, *pnlSet;
    QLabel *lblTopMain, *lblTopAss;
    QLabel *lblQtyCaption, *lblAmountCaption, *lblReceivedCaption, *lblChangeCaption;
    QLabel *lblQty, *lblAmount, *lblReceived, *lblChange;
    QLineEdit *EdtTopMain, *EditTopAss;
    QFontComboBox *suiFontTopMain, *EditTopAssFont, *EdtMainFont;
    QSpinBox *suiFontTopMainSize, *EditTopAssFontsize, *EdtMainFontSize;
    QPushButton *suiFontTopMainColor, *EditTopAssColor, *EdtMainFontColor;
    QRadioButton *rbPayment, *rbVideo, *rbBoth;
    QCheckBox *suichkShowTop, *suichkShowMain, *suichNoScroll;
    QPushButton *btnRun, *btnVideo, *btnMainPic, *btnTopPic, *btnSave;
    QTimer *Timer1, *Timer2;

    int showType() const;
    ScreenPlayer& player() { return *m_player; }
    bool videoShown() const;
    bool totalsShown() const;

    void LoadScreenSettings();
    void SaveScreenSettings();
    // "Run": onto the last monitor, or the message when there is only one.
    void Run();
    void StartVideo();
    // The file dialogs' choices, also used directly.
    void PlayVideoFile(const QString& fileName);
    void SetTopPicture(const QString& fileName);
    void SetMainPicture(const QString& fileName);

  protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void timer1Tick();
    void timer2Tick();
    void showValues();
    void setCaptionsVisible(bool visible);
    void applyColor(QPushButton* box, const QColor& c);
    QColor colorOf(QPushButton* box) const;
    void applyTitleFont();
    void applySubTitleFont();
    void applyMainFont();
    void layoutPanels();

    std::unique_ptr<ScreenPlayer> m_player;
    QString m_topPicture, m_mainPicture;
};

} // namespace pos
