/*
 * Drives the customer's display from the fltPosSale totals, which it polls instead of being told
 * of changes. LoadScreenSettings fills the settings controls from the file, the controls pass
 * texts and fonts on to the labels, and SaveScreenSettings stores the result. Timer1 runs from
 * construction: it scrolls the sub-title and, outside video mode, starts Timer2 once a total is
 * not zero. Timer2 copies the totals to the labels and, in the mode with both, swaps them with the
 * video through StartVideo.
 */
#include "pos/uDoubelScreen.h"

#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/Decimal.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace pos {

namespace {

const QString kSection = QStringLiteral("doublescreen");

QString readKey(const char* key) { return ReadIniString(strPosIniFile, kSection, QString::fromLatin1(key)); }
void writeKey(const char* key, const QString& v) {
    WriteIniString(strPosIniFile, kSection, QString::fromLatin1(key), v);
}
// Falls back when the key is missing, empty or not a whole number: " 36 " gives 36, "36px" gives
// defaultValue.
int readInt(const char* key, int defaultValue) {
    bool ok = false;
    const int v = readKey(key).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

// The platform's player, made when a video is first opened: a till that shows
// only the totals never starts the media back end.
class QtScreenPlayer : public ScreenPlayer {
  public:
    // m_surface belongs to its parent widget, so it is not deleted here. The layout lets the video
    // widget added later fill it.
    explicit QtScreenPlayer(QWidget* parent) : m_surface(new QWidget(parent)) {
        auto* layout = new QVBoxLayout(m_surface);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    QWidget* surface() override { return m_surface; }
    void open(const QString& fileName) override {
        m_file = fileName;
        // Widget and player are built once and reused; later calls change just the source.
        if (!m_player) {
            m_video = new QVideoWidget(m_surface);
            m_surface->layout()->addWidget(m_video);
            m_player = std::make_unique<QMediaPlayer>();
            m_player->setVideoOutput(m_video);
        }
        m_player->setSource(QUrl::fromLocalFile(fileName));
    }
    void play() override {
        if (m_player) m_player->play();
    }
    void close() override {
        if (m_player) {
            m_player->stop();
            // An empty source makes the player let go of the file. Calling close again, or before
            // open, does no harm, and timer2Tick relies on that.
            m_player->setSource(QUrl());
        }
        m_file.clear();
    }
    bool isPlaying() const override { return m_player && m_player->playbackState() == QMediaPlayer::PlayingState; }
    QString fileName() const override { return m_file; }

  private:
    QWidget* m_surface;
    QVideoWidget* m_video = nullptr;
    std::unique_ptr<QMediaPlayer> m_player;
    QString m_file;
};

// A function-local static is built on first use, so a factory can be set even while other files'
// globals are being initialised.
ScreenPlayerFactory& playerFactory() {
    static ScreenPlayerFactory f;
    return f;
}
// Zero or less means no override.
int screenCountOverride = 0;

int screenCount() {
    return screenCountOverride > 0 ? screenCountOverride : int(QGuiApplication::screens().size());
}
QScreen* lastScreen() {
    const auto screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.last();
}
QString valueText(double v) { return Decimal::fromDouble(v).toString(); }
// The test for a sale in progress: one value other than zero is enough, and four zeros count as
// idle.
bool anyValue() {
    return fltPosSaleQty != 0 || fltPosSaleAmount != 0 || fltPosSaleReceived != 0 || fltPosSaleChange != 0;
}

} // namespace

// The constructor asks for the factory once, so a change affects windows built afterwards, not one
// already open.
void SetScreenPlayerFactory(ScreenPlayerFactory factory) { playerFactory() = std::move(factory); }
void SetScreenCountOverride(int count) { screenCountOverride = count; }

// Bits above the third byte are ignored. 33023 gives red 33023 & 255 = 255, green (33023 >> 8) &
// 255 = 128 and blue 0, an orange.
QColor ColorFromIni(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
// The way back for the same orange: 255 + 128 * 256 = 33023. Alpha is lost.
int ColorToIni(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The text, font and size signals are connected after the labels they write to exist. Stored
// settings are not read here but in FormShow.
TfrmDoubelScreen::TfrmDoubelScreen(QWidget* owner) : TfrmRootFullSreen(owner, QStringLiteral("frmDoubelScreen")) {
    setWindowTitle(QStringLiteral("双屏显示"));
    setModal(false);
    auto* root = new QVBoxLayout(Panel1);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // ---- settings panel
    pnlSet = new QFrame(Panel1);
    pnlSet->setObjectName(QStringLiteral("pnlSet"));
    auto* set = new QGridLayout(pnlSet);
    // Hands the widget back as QWidget*, hence the casts around the calls; each must name the type
    // just created.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    EdtTopMain = static_cast<QLineEdit*>(named(new QLineEdit(pnlSet), "EdtTopMain"));
    EditTopAss = static_cast<QLineEdit*>(named(new QLineEdit(pnlSet), "EditTopAss"));
    suiFontTopMain = static_cast<QFontComboBox*>(named(new QFontComboBox(pnlSet), "suiFontTopMain"));
    EditTopAssFont = static_cast<QFontComboBox*>(named(new QFontComboBox(pnlSet), "EditTopAssFont"));
    EdtMainFont = static_cast<QFontComboBox*>(named(new QFontComboBox(pnlSet), "EdtMainFont"));
    auto sizeBox = [&](const char* name) {
        auto* s = static_cast<QSpinBox*>(named(new QSpinBox(pnlSet), name));
        // The limits also hold for stored sizes: 4 in the settings file becomes 6 when
        // LoadScreenSettings sets the box, 300 becomes 200.
        s->setRange(6, 200);
        return s;
    };
    suiFontTopMainSize = sizeBox("suiFontTopMainSize");
    EditTopAssFontsize = sizeBox("EditTopAssFontsize");
    EdtMainFontSize = sizeBox("EdtMainFontSize");
    auto colorBox = [&](const char* name) {
        auto* b = static_cast<QPushButton*>(named(new QPushButton(pnlSet), name));
        b->setFixedWidth(48);
        // b is captured by value because the slot outlives this helper. Cancelling the dialog
        // returns an invalid colour, and the old one stays.
        connect(b, &QPushButton::clicked, this, [this, b] {
            const QColor c = QColorDialog::getColor(colorOf(b), this);
            if (c.isValid()) applyColor(b, c);
        });
        return b;
    };
    suiFontTopMainColor = colorBox("suiFontTopMainColor");
    EditTopAssColor = colorBox("EditTopAssColor");
    EdtMainFontColor = colorBox("EdtMainFontColor");
    rbPayment = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("Display Payment Info"), pnlSet), "rbPayment"));
    rbVideo = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("Display Video"), pnlSet), "rbVideo"));
    rbBoth = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("Display Both"), pnlSet), "rbBoth"));
    // Radio buttons with the same parent exclude one another, so these need no button group while
    // they all sit on pnlSet.
    rbPayment->setChecked(true);
    suichkShowTop = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Show Upper Picture"), pnlSet), "suichkShowTop"));
    suichkShowMain = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Show Lower Picture"), pnlSet), "suichkShowMain"));
    suichNoScroll = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Keep Sub-title Still"), pnlSet), "suichNoScroll"));
    auto button = [&](const char* name, const char* text) {
        return static_cast<QPushButton*>(named(new QPushButton(QString::fromLatin1(text), pnlSet), name));
    };
    btnRun = button("btnRun", "Run");
    btnVideo = button("btnVideo", "Select Video Playing");
    btnMainPic = button("btnMainPic", "Lower BG Picture");
    btnTopPic = button("btnTopPic", "Upper BG Picture");
    btnSave = button("btnSave", "Save");
    set->addWidget(EdtTopMain, 0, 0);
    set->addWidget(suiFontTopMain, 0, 1);
    set->addWidget(suiFontTopMainSize, 0, 2);
    set->addWidget(suiFontTopMainColor, 0, 3);
    set->addWidget(EditTopAss, 1, 0);
    set->addWidget(EditTopAssFont, 1, 1);
    set->addWidget(EditTopAssFontsize, 1, 2);
    set->addWidget(EditTopAssColor, 1, 3);
    set->addWidget(EdtMainFont, 2, 1);
    set->addWidget(EdtMainFontSize, 2, 2);
    set->addWidget(EdtMainFontColor, 2, 3);
    set->addWidget(rbPayment, 0, 4);
    set->addWidget(rbVideo, 1, 4);
    set->addWidget(rbBoth, 2, 4);
    set->addWidget(suichkShowTop, 0, 5);
    set->addWidget(suichkShowMain, 1, 5);
    set->addWidget(suichNoScroll, 2, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnRun, btnVideo, btnMainPic, btnTopPic, btnSave}) buttons->addWidget(b);
    buttons->addStretch();
    set->addLayout(buttons, 3, 0, 1, 6);
    root->addWidget(pnlSet);

    // ---- upper picture panel: title and sub-title, placed by hand (the sub-title scrolls)
    auto* top = new QLabel(Panel1);
    top->setScaledContents(true);
    pnlTop = named(top, "pnlTop");
    pnlTop->setMinimumHeight(140);
    // Neither label is in a layout, which would move the scrolling sub-title back to its place.
    lblTopMain = static_cast<QLabel*>(named(new QLabel(pnlTop), "lblTopMain"));
    lblTopAss = static_cast<QLabel*>(named(new QLabel(pnlTop), "lblTopAss"));
    root->addWidget(pnlTop, 1);

    // ---- lower picture panel: the totals, and the video's surface over it
    auto* main = new QLabel(Panel1);
    main->setScaledContents(true);
    pnlMain = named(main, "pnlMain");
    auto* grid = new QGridLayout(pnlMain);
    auto caption = [&](const char* name, const char* text) {
        return static_cast<QLabel*>(named(new QLabel(QString::fromLatin1(text), pnlMain), name));
    };
    lblQtyCaption = caption("lblQtyCaption", "Total Qty:");
    lblAmountCaption = caption("lblAmountCaption", "Total Amt:");
    lblReceivedCaption = caption("lblReceivedCaption", " Receivable:");
    lblChangeCaption = caption("lblChangeCaption", "Change:");
    lblQty = caption("lblQty", "");
    lblAmount = caption("lblAmount", "");
    lblReceived = caption("lblReceived", "");
    lblChange = caption("lblChange", "");
    int row = 0;
    // row goes up after the value is placed, so a caption and its value share a row.
    for (auto [c, v] : {std::pair{lblQtyCaption, lblQty}, {lblAmountCaption, lblAmount},
                        {lblReceivedCaption, lblReceived}, {lblChangeCaption, lblChange}}) {
        grid->addWidget(c, row, 0, Qt::AlignRight);
        grid->addWidget(v, row++, 1, Qt::AlignLeft);
    }
    // Stretch 3 against 1 for pnlTop: of 1080 free pixels the lower panel takes about 810, the
    // upper 270.
    root->addWidget(pnlMain, 3);
    // The factory must return a player, since the next line uses it at once. The surface stays
    // outside the grid and hidden until StartVideo.
    m_player = playerFactory() ? playerFactory()(pnlMain) : std::make_unique<QtScreenPlayer>(pnlMain);
    m_player->surface()->hide();

    // Timer2 is left stopped here; timer1Tick starts it. A new sale therefore appears after about
    // half a second at most, 300 ms plus 200 ms.
    Timer1 = new QTimer(this);
    Timer1->setInterval(300);
    Timer2 = new QTimer(this);
    Timer2->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { timer1Tick(); });
    connect(Timer2, &QTimer::timeout, this, [this] { timer2Tick(); });

    // Outside a layout a label keeps its old size, so without adjustSize a longer text would be
    // cut off.
    connect(EdtTopMain, &QLineEdit::textChanged, this, [this](const QString& t) {
        lblTopMain->setText(t);
        lblTopMain->adjustSize();
    });
    connect(EditTopAss, &QLineEdit::textChanged, this, [this](const QString& t) {
        lblTopAss->setText(t);
        lblTopAss->adjustSize();
    });
    // Whichever box changes, all three fonts are applied again from the boxes, so the order of
    // changes does not matter.
    for (QFontComboBox* f : {suiFontTopMain, EditTopAssFont, EdtMainFont})
        connect(f, &QFontComboBox::currentFontChanged, this, [this] {
            applyTitleFont();
            applySubTitleFont();
            applyMainFont();
        });
    for (QSpinBox* s : {suiFontTopMainSize, EditTopAssFontsize, EdtMainFontSize})
        connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
            applyTitleFont();
            applySubTitleFont();
            applyMainFont();
        });
    connect(btnRun, &QPushButton::clicked, this, [this] { Run(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveScreenSettings(); });
    connect(btnVideo, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                       QStringLiteral("Video (*.avi *.mp4 *.mpg *.mpeg *.wmv *.mkv);;* (*)"));
        if (!f.isEmpty()) PlayVideoFile(f);
    });
    auto picture = [this](bool upper) {
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                       QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp);;* (*)"));
        if (f.isEmpty()) return;
        upper ? SetTopPicture(f) : SetMainPicture(f);
    };
    // picture is copied into the slot, as the local lambda is gone by the time the button is
    // clicked.
    connect(btnTopPic, &QPushButton::clicked, this, [picture] { picture(true); });
    connect(btnMainPic, &QPushButton::clicked, this, [picture] { picture(false); });
    // Must run even when the sub-title is kept still, since it also wakes Timer2.
    Timer1->start();
}

// m_player is destroyed as a member before the base class deletes the child widgets, so the media
// player goes before the video widget it draws on.
TfrmDoubelScreen::~TfrmDoubelScreen() = default;

// 0 is totals, 1 video, 2 both in turn; the same numbers are stored under ShowType.
int TfrmDoubelScreen::showType() const { return rbVideo->isChecked() ? 1 : rbBoth->isChecked() ? 2 : 0; }
bool TfrmDoubelScreen::videoShown() const { return m_player->surface()->isVisible() && m_player->isPlaying(); }
// Not simply the opposite of videoShown: with the surface up but playback stopped, both are false.
bool TfrmDoubelScreen::totalsShown() const { return lblAmount->isVisible() && !m_player->surface()->isVisible(); }

void TfrmDoubelScreen::FormShow() {
    TfrmRootFullSreen::FormShow();
    LoadScreenSettings();
}

// Fonts and texts come before layoutPanels, which measures the labels, and the video comes last,
// when the mode is known.
void TfrmDoubelScreen::LoadScreenSettings() {
    const QFont base = font();
    // Starts from the window's own font, so a missing family name keeps that one.
    auto fontOf = [&](const char* name, const char* size, int defaultSize) {
        QFont f = base;
        const QString family = readKey(name);
        if (!family.isEmpty()) f.setFamily(family);
        f.setPointSize(readInt(size, defaultSize));
        return f;
    };
    const QFont title = fontOf("TopMainFontName", "TopMainFontSize", 36);
    const QFont sub = fontOf("AccMainFontName", "AccMainFontSize", 20);
    const QFont mainFont = fontOf("MainFontName", "MainFontSize", 28);
    // The controls first, the labels follow them through their signals.
    EdtTopMain->setText(readKey("TopMain"));
    EditTopAss->setText(readKey("AccMain"));
    for (auto [box, f] : {std::pair{suiFontTopMain, title}, {EditTopAssFont, sub}, {EdtMainFont, mainFont}}) {
        // With signals on, the first box set would apply all three fonts while the others still
        // held old values. The apply calls below do it once over the finished set.
        const QSignalBlocker block(box);
        box->setCurrentFont(f);
    }
    for (auto [box, f] : {std::pair{suiFontTopMainSize, title}, {EditTopAssFontsize, sub}, {EdtMainFontSize, mainFont}}) {
        const QSignalBlocker block(box);
        box->setValue(f.pointSize());
    }
    // A missing colour reads as 0, which is black.
    applyColor(suiFontTopMainColor, ColorFromIni(readInt("TopMainFontColor", 0)));
    applyColor(EditTopAssColor, ColorFromIni(readInt("AccMainFontColor", 0)));
    applyColor(EdtMainFontColor, ColorFromIni(readInt("MainFontColor", 0)));
    applyTitleFont();
    applySubTitleFont();
    applyMainFont();

    // A missing type, or a number other than 1 and 2, means payment mode.
    const int type = readInt("ShowType", 0);
    (type == 1 ? rbVideo : type == 2 ? rbBoth : rbPayment)->setChecked(true);
    suichkShowTop->setChecked(readKey("ShowTopPic") == QLatin1String("1"));
    suichkShowMain->setChecked(readKey("ShowMainPic") == QLatin1String("1"));
    suichNoScroll->setChecked(readKey("TopScroll") == QLatin1String("1"));
    // Needs both the stored tick and a stored path. Ticking the box changes nothing at once: it
    // counts at the next load, after saving.
    if (suichkShowTop->isChecked() && !readKey("TopPictruepath").isEmpty())
        static_cast<QLabel*>(pnlTop)->setPixmap(QPixmap(readKey("TopPictruepath")));
    if (suichkShowMain->isChecked() && !readKey("MainPictruepath").isEmpty())
        static_cast<QLabel*>(pnlMain)->setPixmap(QPixmap(readKey("MainPictruepath")));
    // Clears totals left from an earlier show; outside video mode timer2Tick fills them again if a
    // sale is running.
    for (QLabel* v : {lblQty, lblAmount, lblReceived, lblChange}) v->clear();
    layoutPanels();
    if (type == 1 || type == 2) StartVideo();
}

// Texts and fonts are taken from the labels, so what is shown is what is stored; colours come from
// the buttons. Picture and video paths are absent because they are written when chosen.
void TfrmDoubelScreen::SaveScreenSettings() {
    writeKey("TopMain", lblTopMain->text());
    writeKey("TopMainFontName", lblTopMain->font().family());
    writeKey("TopMainFontColor", QString::number(ColorToIni(colorOf(suiFontTopMainColor))));
    writeKey("TopMainFontSize", QString::number(lblTopMain->font().pointSize()));
    writeKey("AccMain", lblTopAss->text());
    writeKey("AccMainFontName", lblTopAss->font().family());
    writeKey("AccMainFontColor", QString::number(ColorToIni(colorOf(EditTopAssColor))));
    writeKey("AccMainFontSize", QString::number(lblTopAss->font().pointSize()));
    writeKey("MainFontName", lblQtyCaption->font().family());
    writeKey("MainFontColor", QString::number(ColorToIni(colorOf(EdtMainFontColor))));
    writeKey("MainFontSize", QString::number(lblQtyCaption->font().pointSize()));
    writeKey("ShowType", QString::number(showType()));
    auto flag = [](const QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    writeKey("ShowTopPic", flag(suichkShowTop));
    writeKey("ShowMainPic", flag(suichkShowMain));
    writeKey("TopScroll", flag(suichNoScroll));
}

void TfrmDoubelScreen::Run() {
    // Tested before anything changes, so with one monitor the settings panel stays in use.
    if (screenCount() < 2) {
        ShowInfo(QStringLiteral("You have only one monitor, you can not dual display！！"));
        return;
    }
    QScreen* screen = lastScreen();
    const QRect g = screen ? screen->geometry() : geometry();
    setGeometry(g);
    // On a monitor 1920 wide a title of 400 goes to 960 - 200 = 760. layoutPanels then places it
    // again from pnlTop's own width.
    lblTopMain->move(qRound(g.width() / 2.0 - lblTopMain->width() / 2.0), lblTopMain->y());
    pnlSet->hide();
    layoutPanels();
}

// Reads the path from the settings file, so timer2Tick can call it without knowing the video.
// Closing and opening anew starts the video from its beginning.
void TfrmDoubelScreen::StartVideo() {
    const QString movie = readKey("Moviepath");
    pnlTop->hide();
    m_player->close();
    m_player->open(movie);
    QWidget* surface = m_player->surface();
    // No layout sizes the surface, so it gets pnlMain's size by hand and is then raised above the
    // labels, its siblings.
    surface->setGeometry(0, 0, pnlMain->width(), pnlMain->height());
    surface->show();
    surface->raise();
    m_player->play();
    setCaptionsVisible(false);
}

void TfrmDoubelScreen::PlayVideoFile(const QString& fileName) {
    // Stored first because StartVideo reads the path back; the other way round would play the
    // previous video.
    writeKey("Moviepath", fileName);
    StartVideo();
}

void TfrmDoubelScreen::SetTopPicture(const QString& fileName) {
    // Shown at once whatever the tick box says; the next load shows it if ShowTopPic is stored as
    // 1.
    static_cast<QLabel*>(pnlTop)->setPixmap(QPixmap(fileName));
    writeKey("TopPictruepath", fileName);
}

void TfrmDoubelScreen::SetMainPicture(const QString& fileName) {
    static_cast<QLabel*>(pnlMain)->setPixmap(QPixmap(fileName));
    writeKey("MainPictruepath", fileName);
}

void TfrmDoubelScreen::timer1Tick() {
    if (!suichNoScroll->isChecked()) {
        // On a monitor 1920 wide the text starts at 1820 and reaches 0 after 182 steps of 300 ms,
        // about 55 seconds; the next tick sends it back.
        if (lblTopAss->x() > 0) {
            lblTopAss->move(lblTopAss->x() - 10, lblTopAss->y());
        } else {
            QScreen* screen = lastScreen();
            lblTopAss->move((screen ? screen->geometry().width() : width()) - 100, lblTopAss->y());
        }
    }
    // Kept outside the scroll test so that a still sub-title does not hold up the totals. Starting
    // a running timer would begin its 200 ms anew, hence the isActive test.
    if (showType() != 1 && anyValue() && !Timer2->isActive()) Timer2->start();
}

void TfrmDoubelScreen::timer2Tick() {
    // The mode can change to video while Timer2 is running; its ticks then do nothing.
    if (showType() == 1) return;
    if (anyValue()) {
        showValues();
        if (showType() == 2) {
            // Undoes StartVideo. It repeats on each tick of the sale, which changes nothing once
            // the totals are up.
            pnlTop->show();
            m_player->close();
            m_player->surface()->hide();
            setCaptionsVisible(true);
        }
    } else {
        for (QLabel* v : {lblQty, lblAmount, lblReceived, lblChange}) v->clear();
        if (showType() == 2) {
            StartVideo();
            // Without this stop StartVideo would reopen the file every 200 ms and the video would
            // never get past its start. timer1Tick starts Timer2 again with the next sale. In
            // payment mode Timer2 runs on and keeps the labels empty.
            Timer2->stop();
        }
    }
}

void TfrmDoubelScreen::showValues() {
    lblQty->setText(valueText(fltPosSaleQty));
    lblAmount->setText(valueText(fltPosSaleAmount));
    lblReceived->setText(valueText(fltPosSaleReceived));
    lblChange->setText(valueText(fltPosSaleChange));
}

void TfrmDoubelScreen::setCaptionsVisible(bool visible) {
    for (QLabel* l : {lblQtyCaption, lblAmountCaption, lblReceivedCaption, lblChangeCaption, lblQty, lblAmount,
                      lblReceived, lblChange})
        l->setVisible(visible);
}

void TfrmDoubelScreen::applyColor(QPushButton* box, const QColor& c) {
    // The button itself stores the colour, as a dynamic property that colorOf reads back.
    box->setProperty("color", c);
    box->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
    QList<QLabel*> labels;
    if (box == suiFontTopMainColor) labels = {lblTopMain};
    else if (box == EditTopAssColor) labels = {lblTopAss};
    else labels = {lblQtyCaption, lblAmountCaption, lblReceivedCaption, lblChangeCaption,
                   lblQty,        lblAmount,        lblReceived,        lblChange};
    // The style sheet outranks the palette when painting; the palette is set too, so both hold the
    // same colour.
    for (QLabel* l : labels) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        l->setPalette(p);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
    }
}

// Invalid until applyColor has run for the button, which LoadScreenSettings does for all three.
QColor TfrmDoubelScreen::colorOf(QPushButton* box) const { return box->property("color").value<QColor>(); }

void TfrmDoubelScreen::applyTitleFont() {
    QFont f = suiFontTopMain->currentFont();
    f.setPointSize(suiFontTopMainSize->value());
    lblTopMain->setFont(f);
    lblTopMain->adjustSize();
}

void TfrmDoubelScreen::applySubTitleFont() {
    QFont f = EditTopAssFont->currentFont();
    f.setPointSize(EditTopAssFontsize->value());
    lblTopAss->setFont(f);
    lblTopAss->adjustSize();
}

// No adjustSize here, unlike for the two titles: these labels sit in pnlMain's grid, which sizes
// them.
void TfrmDoubelScreen::applyMainFont() {
    QFont f = EdtMainFont->currentFont();
    f.setPointSize(EdtMainFontSize->value());
    for (QLabel* l : {lblQtyCaption, lblAmountCaption, lblReceivedCaption, lblChangeCaption, lblQty, lblAmount,
                      lblReceived, lblChange})
        l->setFont(f);
}

void TfrmDoubelScreen::layoutPanels() {
    lblTopMain->adjustSize();
    lblTopAss->adjustSize();
    // qMax keeps the start of a wide title in view: panel 800 and title 1000 would give -100,
    // which becomes 0.
    lblTopMain->move(qMax(0, pnlTop->width() / 2 - lblTopMain->width() / 2), 10);
    // x is kept so that a resize does not restart the scrolling. y follows the title: 10 + 60 + 10
    // = 80 under a title 60 high.
    lblTopAss->move(lblTopAss->x(), lblTopMain->y() + lblTopMain->height() + 10);
    QWidget* surface = m_player->surface();
    // A hidden surface can be skipped, as StartVideo sizes it before showing it.
    if (surface->isVisible()) surface->setGeometry(0, 0, pnlMain->width(), pnlMain->height());
}

void TfrmDoubelScreen::resizeEvent(QResizeEvent* e) {
    TfrmRootFullSreen::resizeEvent(e);
    layoutPanels();
}

} // namespace pos
