/*
 * Runs the till from start to end. RunQTKorvan installs the lost-connection handler, and IniMain
 * opens the local file, chooses the mode, settles shop and cashier and, online, fetches data; only
 * then is the window shown. From there buttons and keys lead to the same methods, which consult
 * shared globals: blnPosOnLine for the mode and intPosOverFlag for the shift, 0 while one is open.
 * Leaving passes through closeEvent, which asks first unless endProgram has set blnEnding.
 */
#include "pos/Main.h"

#include "core/ActionErrors.h"
#include "core/FormTranslation.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/Decimal.h"
#include "core/ui/ProgramLook.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/PosSettings.h"
#include "pos/data/Download.h"
#include "pos/data/LocalData.h"
#include "pos/data/LocalFile.h"
#include "pos/data/TillNumbering.h"
#include "pos/data/Upload.h"
#include "pos/devices/Devices.h"
#include "pos/uQTSystemSet.h"
#include "pos/shift/Shift.h"
#include "pos/shift/uGetBoxMoney.h"
#include "pos/shift/uShowOverMsg.h"
#include "pos/uChangePasswor.h"
#include "pos/uConnectToServer.h"
#include "pos/uFunKeySet.h"
#include "pos/query/TillQueryWindows.h"
#include "pos/uLoginOptions.h"
#include "pos/uQTSale.h"
#include "pos/uRootInput.h"
#include "pos/uSelectShop.h"
#include "pos/uShowMessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pos {

namespace {
const QString CRLF = QStringLiteral("\r\n");

QPushButton* functionButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(180, 48);
    // Together with the refused focus this keeps Enter and Space from pressing a button by
    // accident; the keyboard reaches the functions through FormKeyDown.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

TfrmMain::TfrmMain(QWidget* owner) : TfrmRootFullSreen(owner, QStringLiteral("frmMain")) {
    setWindowTitle(QStringLiteral("柯凡服装鞋业POS收银"));
    auto* outer = new QVBoxLayout(Panel1);
    MainForm1 = new QStackedWidget(Panel1);
    MainForm1->setObjectName(QStringLiteral("MainForm1"));
    MainForm1->setFixedSize(820, 560);
    lblMode = new QLabel(Panel1);
    lblMode->setObjectName(QStringLiteral("lblMode"));
    // showModeText translates the mode itself and joins shop and cashier names to it, so the
    // finished text is marked as not to be translated.
    lblMode->setProperty("tessNoTranslate", true);
    outer->addStretch();
    outer->addWidget(MainForm1, 0, Qt::AlignCenter);
    outer->addWidget(lblMode, 0, Qt::AlignCenter);
    outer->addStretch();

    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    auto* mainPage = new QHBoxLayout(cxTabSheet2);
    auto* notices = new QVBoxLayout;
    auto* heading = new QLabel(QStringLiteral("公告栏"), cxTabSheet2);
    heading->setObjectName(QStringLiteral("lblNotice"));
    ListView2 = new QTreeWidget(cxTabSheet2);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setColumnCount(2);
    ListView2->setHeaderHidden(true);
    ListView2->setRootIsDecorated(false);
    // The hidden column carries the notice's number, which a click hands to ShowNotice; the
    // subject in column 0 is all the cashier sees.
    ListView2->setColumnHidden(1, true);
    ListView2->setFocusPolicy(Qt::NoFocus);
    notices->addWidget(heading);
    notices->addWidget(ListView2);
    mainPage->addLayout(notices, 1);
    auto* mainButtons = new QVBoxLayout;
    spbtOnClass = functionButton(cxTabSheet2, "spbtOnClass", "前台当班(F2)");
    spbtOverClass = functionButton(cxTabSheet2, "spbtOverClass", "前台交班(F3)");
    spbtChangePSS = functionButton(cxTabSheet2, "spbtChangePSS", "修改密码(F4)");
    spbtOtherButton = functionButton(cxTabSheet2, "spbtOtherButton", "其他功能(F5)");
    spbtQTSale = functionButton(cxTabSheet2, "spbtQTSale", "前台销售(F6)");
    spbtSysSet = functionButton(cxTabSheet2, "spbtSysSet", "参数设置(F7)");
    // This button switches between online and offline selling; it is wired to SwitchMode below.
    spbtAddCardAmount = functionButton(cxTabSheet2, "spbtAddCardAmount", "切换模式(F8)");
    spbtExit = functionButton(cxTabSheet2, "spbtExit", "退出系统(Esc)");
    for (QPushButton* b : {spbtOnClass, spbtOverClass, spbtChangePSS, spbtOtherButton, spbtQTSale, spbtSysSet,
                           spbtAddCardAmount, spbtExit})
        mainButtons->addWidget(b);
    mainPage->addLayout(mainButtons);
    MainForm1->addWidget(cxTabSheet2);

    cxTabSheet1 = new QWidget;
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    auto* otherPage = new QGridLayout(cxTabSheet1);
    spbtQrySale = functionButton(cxTabSheet1, "spbtQrySale", "销售明细(F9)");
    sptGoods = functionButton(cxTabSheet1, "sptGoods", "商品资料(F10)");
    sptCards = functionButton(cxTabSheet1, "sptCards", "会员资料(F11)");
    sptSPGoods = functionButton(cxTabSheet1, "sptSPGoods", "促销商品(F12)");
    sptCKList = functionButton(cxTabSheet1, "sptCKList", "库存明细(Ctrl+K)");
    spbtMainButton = functionButton(cxTabSheet1, "spbtMainButton", "主要功能(Ctrl+F1)");
    spbtClose = functionButton(cxTabSheet1, "spbtClose", "退出系统(Esc)");
    int i = 0;
    for (QPushButton* b : {spbtQrySale, sptGoods, sptCards, sptSPGoods, sptCKList, spbtMainButton, spbtClose}) {
        // Two to a row: the seventh button (i = 6) lands in row 3, column 0. The count is 7 after
        // the loop, which puts the button for recording keys beside it at row 3, column 1.
        otherPage->addWidget(b, i / 2, i % 2);
        ++i;
    }
    spbtFunKeySet = functionButton(cxTabSheet1, "spbtFunKeySet", "自定义按键");
    otherPage->addWidget(spbtFunKeySet, i / 2, i % 2);
    MainForm1->addWidget(cxTabSheet1);


    connect(spbtOnClass, &QPushButton::clicked, this, [this] { OnDuty(); });
    connect(spbtOverClass, &QPushButton::clicked, this, [this] { HandOver(); });
    connect(spbtChangePSS, &QPushButton::clicked, this, [this] { ChangePassword(); });
    connect(spbtSysSet, &QPushButton::clicked, this, [this] { TfrmQTSystemSet(this).exec(); });
    connect(spbtQTSale, &QPushButton::clicked, this, [this] { OpenSale(); });
    connect(spbtOtherButton, &QPushButton::clicked, this, [this] { MainForm1->setCurrentWidget(cxTabSheet1); });
    connect(spbtMainButton, &QPushButton::clicked, this, [this] { MainForm1->setCurrentWidget(cxTabSheet2); });
    connect(spbtAddCardAmount, &QPushButton::clicked, this, [this] { SwitchMode(); });
    // Both exit buttons go through close, and so through the question in closeEvent.
    connect(spbtExit, &QPushButton::clicked, this, &QWidget::close);
    connect(spbtClose, &QPushButton::clicked, this, &QWidget::close);
    connect(spbtQrySale, &QPushButton::clicked, this, [this] { OpenTillQuery(TillQueryKind::Sales, this); });
    connect(sptGoods, &QPushButton::clicked, this, [this] { OpenTillQuery(TillQueryKind::Goods, this); });
    connect(sptCards, &QPushButton::clicked, this, [this] { OpenTillQuery(TillQueryKind::Cards, this); });
    connect(sptSPGoods, &QPushButton::clicked, this, [this] { OpenTillQuery(TillQueryKind::PromotionGoods, this); });
    connect(sptCKList, &QPushButton::clicked, this, [this] { OpenTillQuery(TillQueryKind::Stock, this); });
    connect(spbtFunKeySet, &QPushButton::clicked, this, [this] { TfrmFunKeySet(this).exec(); });
    connect(ListView2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ShowNotice(item->text(1), this); });
}

// ---- start-up --------------------------------------------------------------------------------------------

bool TfrmMain::IniMain() {
    // The order of the steps matters: the settings path comes before anything that reads settings,
    // and the local file before the translated dialogs. False means the program must end without
    // showing the window; the failing step has shown its message or the cashier has declined.
    strPosIniFile = PosSettingsPath();
    // The folder must exist before a settings file can be written into it.
    QDir().mkpath(QFileInfo(strPosIniFile).absolutePath());
    if (!OpenLocalDatabase(LocalFilePath())) return false;
    // The till's translation texts live in its local file.
    SetTranslationConnection(&TDMFM::instance().conClient);
    // Both start at 0, offline and not a demonstration, until ConnectPosAccount finds otherwise.
    blnPosOnLine = 0;
    blnPosDemoData = 0;
    // The saved language is set first so that the options dialog already appears in it; that
    // dialog may change it again.
    SetPosLanguage(IniInt(strPosIniFile, QStringLiteral("Language"), QStringLiteral("LanguageFlag"), 0));
    QApplication::setApplicationDisplayName(TranslateText(QStringLiteral("柯凡服装鞋业POS收银")));

    {
        TfrmLoginOptions options(this);
        options.exec();
        // The program's name in the language the cashier chose.
        QApplication::setApplicationDisplayName(TranslateText(QStringLiteral("柯凡服装鞋业POS收银")));
        // 0 ends the start, 1 asks for the server, and any other choice goes on offline.
        if (options.intOptions == 0) return false;
        if (options.intOptions == 1 && !InitConnectToServer()) return false;
    }
    Connection& server = TDMFM::instance().conServer;
    // Read after the connection attempt and not from the cashier's choice, because
    // InitConnectToServer also returns true when he agrees to go on offline.
    const bool online = blnPosOnLine == 1;
    bool configured = false;
    try {
        // The exception is caught here so that a failed check isn't taken for a till without a
        // shop, which would open the shop chooser.
        configured = CheckShopConfigured(strPosIniFile, online, &server);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        return false;
    }
    if (!configured) {
        // A shop is chosen from the server, so a till that has none can't make its first start
        // offline.
        if (!online) {
            ShowError(TranslateText(QStringLiteral("连接服务器失败，无法选择零售店。")) + CRLF +
                      TranslateText(QStringLiteral("请以连网模式登陆选择零售店。")));
            return false;
        }
        TfrmSelectShop chooser(this);
        chooser.exec();
        if (!chooser.blnSelect) return false;
    }
    try {
        if (online) {
            // A till bound to its shop before it had a till code draws one now.
            EnsureTillCode(server, TDMFM::instance().conClient);
            const QString serverDay = GetServerOrLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
            // Only the day is compared, not the time: 23:59 against 00:01 warns, while two hours
            // apart on one day does not. The warning doesn't stop the start.
            if (serverDay != QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
                ShowError(QStringLiteral("该收银机的日期与服务器的日期不一致！请校对时间。"));
        }
        // Needs the shop settled above, and reads from whichever connection the mode uses.
        InitShopInfo(ModeConnection(), strPosIniFile, GetServerOrLocalTime());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        return false;
    }
    if (blnPosDemoData == 1) {
        ShowInfo(TranslateText(QStringLiteral("您现在使用的是演示数据，当正式使用时可以进入前台主界面。")) + CRLF +
                 TranslateText(QStringLiteral("按下")) + QStringLiteral("【Ctrl + Alt + Shift + C】") +
                 TranslateText(QStringLiteral("清空数据以重新配置您的正式数据！")));
        // The demonstration account has no login; its cashier is set directly.
        SetDemoCashier();
    } else {
        TfrmConnectToServer login(this);
        // Page 1 is the cashier's login; page 0, used in InitConnectToServer, asks for the server.
        login.setPage(1);
        login.exec();
        if (!login.blnIsLogin) return false;
    }
    // Guards both ways above: without a cashier number the till doesn't open.
    if (strPosCashierNo.isEmpty()) return false;
    if (online) {
        try {
            // A failure here is shown but doesn't end the start, unlike those above; the settings
            // already in place are used.
            InitShopSysSet(server, strPosIniFile);
        } catch (const std::exception& e) {
            ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        }
        try {
            DownloadWithProgress(this, DownloadMode::Incremental, !blnPosManuDownCX);
        } catch (const std::exception& e) {
            // A table copied whole stops the download where it failed; the till starts on what it has.
            ShowError(QStringLiteral("下载失败！"), ExceptionText(e));
        }
    }
    return true;
}

bool TfrmMain::InitConnectToServer() {
    // True means the start may go on, not that the server was reached: it is also the answer when
    // the cashier accepts selling offline.
    const QString section = QStringLiteral("ConnectSet");
    QString server = ReadIniString(strPosIniFile, section, QStringLiteral("ServerName"));
    QString login = ReadIniString(strPosIniFile, section, QStringLiteral("DBAName"));
    // With no server or login name recorded, the connection page is shown before any attempt is
    // made.
    if (server.isEmpty() || login.isEmpty()) {
        TfrmConnectToServer page(this);
        page.setPage(0);
        page.exec();
        if (!page.blnIsConnected) return false;
        // Read again because the values in hand are those from before the page; the password below
        // is likewise read after it.
        server = ReadIniString(strPosIniFile, section, QStringLiteral("ServerName"));
        login = ReadIniString(strPosIniFile, section, QStringLiteral("DBAName"));
    }
    const QString password = UnscrambleText(ReadIniString(strPosIniFile, section, QStringLiteral("DBAPSW")));
    bool refused = false;
    if (ConnectPosAccount(server, login, password, &refused)) return true;
    // An account of another data version is no failed connection: the till
    // does not start on it, online or off.
    if (refused) return false;
    // A yes leaves blnPosOnLine as it is, and IniMain then takes the offline way. A no ends the
    // start.
    return AskYesNo(TranslateText(QStringLiteral("连接服务器失败，不能进行【连网销售】！系统进入【断网销售】模式。")) +
                    CRLF + TranslateText(QStringLiteral("是否进入【断网销售】吗？")));
}

// ---- the window --------------------------------------------------------------------------------------------

void TfrmMain::FormShow() {
    // Also called directly by HandOver after a new login, so whatever depends on the cashier or
    // the mode is refreshed here.
    TfrmRootFullSreen::FormShow();
    InitCustomerDisplay();
    InitFZAffiMsg();
    MainForm1->setCurrentWidget(cxTabSheet2);
    showModeText();
}

void TfrmMain::showModeText() {
    // Built from the globals at the moment of the call, so it has to be called again after the
    // mode or the cashier changes.
    const QString mode = TranslateText(blnPosOnLine == 1 ? QStringLiteral("连网模式") : QStringLiteral("断网模式"));
    lblMode->setText(mode + QStringLiteral("    ") + strPosShopName + QStringLiteral("    ") + strPosCashierName);
}

void TfrmMain::InitFZAffiMsg() {
    // Emptied before the mode is looked at, so that going offline leaves no old notices behind.
    ListView2->clear();
    if (blnPosOnLine != 1) return;
    try {
        Connection& server = TDMFM::instance().conServer;
        // Counted from the server's date, not the till's: on 20 March notices from 5 March onward
        // are listed. A failure leaves the list short or empty and the window usable.
        const QDate since = server.serverTime().date().addDays(-15);
        QSqlQuery q = server.query(QStringLiteral("SELECT AfficheNo, AfficheMan, AfficheSubject FROM FZAffiche "
                                                  "WHERE AfficheDate >= ? ORDER BY AfficheDate DESC, AfficheNo"),
                                   {since});
        while (q.next()) {
            auto* item = new QTreeWidgetItem(ListView2);
            item->setText(0, q.value(2).toString().trimmed());
            item->setText(1, q.value(0).toString());
        }
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
    }
}

bool TfrmMain::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const int key = e->key();
    // The keypad flag is removed so that the exact comparisons below don't fail because of it.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    // Exact equality means that a further modifier held makes it another key. True tells the
    // caller that the key is used up.
    if (key == Qt::Key_C && mods == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
        ClearTill();
        return true;
    }
    if (key == Qt::Key_K && mods == Qt::ControlModifier) {
        // The key counts as handled even while the button is disabled.
        if (sptCKList->isEnabled()) sptCKList->click();
        return true;
    }
    if (key == Qt::Key_F1 && mods == Qt::ShiftModifier) {
        // The cashier reaches the desktop; the till waits minimised.
        showMinimized();
        return true;
    }
    if (key == Qt::Key_F1 && mods == Qt::ControlModifier) {
        spbtMainButton->click();
        return true;
    }
    // The position is the distance from F2: F2 is 0, F6 is 4 (the sale) and F12 is 10. An entry
    // put in or taken out shifts every key after it.
    QPushButton* byKey[] = {spbtOnClass, spbtOverClass, spbtChangePSS, spbtOtherButton, spbtQTSale, spbtSysSet,
                            spbtAddCardAmount, spbtQrySale, sptGoods, sptCards, sptSPGoods};
    if (key >= Qt::Key_F2 && key <= Qt::Key_F12) {
        QPushButton* b = byKey[key - Qt::Key_F2];
        // Works for both pages whichever is showing, so F9 opens the sales query from the main
        // page too. Modifiers aren't looked at here: Ctrl+F2 acts as F2.
        if (b->isEnabled()) b->click();
        return true;
    }
    return TfrmRootFullSreen::FormKeyDown(focused, e);
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    // With the flag set the closing has been decided already and no question is asked.
    if (!blnEnding) {
        const bool yes =
            intPosOverFlag == 0
                ? AskYesNo(TranslateText(QStringLiteral("您还没有【交班】，退出系统可能给您的财务结算带来问题。")) + CRLF +
                           TranslateText(QStringLiteral("你真的要退出系统吗？")))
                : AskYesNo(QStringLiteral("你真的要退出系统吗？"));
        if (!yes) {
            e->ignore();
            return;
        }
    }
    TfrmRootFullSreen::closeEvent(e);
    // Ends the event loop that RunQTKorvan waits in.
    QApplication::quit();
}

void TfrmMain::endProgram() {
    // Must be set before close, since closeEvent reads it during that call.
    blnEnding = true;
    close();
}

// ---- functions -----------------------------------------------------------------------------------------------

void TfrmMain::OnDuty() {
    try {
        // Right 1 is needed to open a shift; HandOver asks for right 2.
        if (!HasPosRight(1)) return;
        if (intPosOverFlag == 0) {
            // Looked up in the local file, so the name of the cashier on duty is found offline as
            // well.
            const QString name = LookupValue(QStringLiteral("QTCashier"), QStringLiteral("CashierNo"),
                                             strPosOnOperatorNo, false, QStringLiteral("CashierName"));
            ShowInfo(TranslateText(QStringLiteral("还没有交班，不能当班。")) + CRLF +
                     TranslateText(QStringLiteral("当班收银员")) + QStringLiteral(": ") + name);
            return;
        }
        TfrmGetBoxMoney dialog(this);
        dialog.exec();
        // Cancelled: no shift is opened, and the closing message is not reached.
        if (!dialog.blnSave) return;
        // The shift opens with the number the dialog read, never its text again.
        OpenShift(TDMFM::instance().conClient, strPosIniFile, dialog.decResult, QDateTime::currentDateTime());
    } catch (const DbError& e) {
        // The engine's message is shown only when ReportedAsLostConnection does not account for
        // the failure, so the cashier isn't told twice.
        if (!ReportedAsLostConnection(e)) ShowInfo(e.message());
        return;
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("保存失败！"), ExceptionText(e));
        return;
    }
    ShowInfo(QStringLiteral("当班操作完成，您可以开始销售了！"));
}

void TfrmMain::HandOver() {
    try {
        if (!HasPosRight(2)) return;
        if (intPosOverFlag == 1) {
            ShowInfo(QStringLiteral("还没有当班，不能交班。"));
            return;
        }
        if (!AskYesNo(QStringLiteral("是否要进行交班操作？"))) return;
        Connection& client = TDMFM::instance().conClient;
        // The second question comes only when suspended sales exist. A no keeps them, and a failed
        // clearing is shown; the hand-over goes on in both cases.
        if (HasSuspendedSales(client) && AskYesNo(QStringLiteral("有挂单存在，是否要清除？"))) {
            const QString failure = ClearSuspendedSales(client);
            if (!failure.isEmpty()) ShowError(failure);
        }
        {
            // The block destroys the summary window before the upload shows its progress.
            TfrmShowOverMsg summary(this);
            summary.exec();
        }
        // Offline nothing is sent here. An exception in any step so far leaves through the catch,
        // with the window still up and the same cashier logged in.
        if (blnPosOnLine == 1) UploadWithProgress(this);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        return;
    }
    // The window is hidden while the next cashier logs in, and the login dialog is therefore made
    // without an owner.
    hide();
    TfrmConnectToServer login;
    login.setPage(1);
    login.exec();
    if (!login.blnIsLogin) {
        // Nobody took over, so the program ends without the question about leaving.
        endProgram();
        return;
    }
    showFullScreen();
    FormShow();
}

void TfrmMain::OpenSale() {
    // Selling needs an open shift, the reverse of ClearTill, which refuses while one is open.
    if (intPosOverFlag != 0) {
        ShowInfo(QStringLiteral("当前还没有当班，不能销售！"));
        return;
    }
    TfrmQTSale sale(this);
    sale.exec();
}

void TfrmMain::ChangePassword() {
    // Refused before the dialog opens, as the change is made only online.
    if (blnPosOnLine != 1) {
        ShowInfo(QStringLiteral("该功能只在连网模式下有效！"));
        return;
    }
    TfrmChangePasswor dialog(this);
    dialog.exec();
}

void TfrmMain::SwitchMode() {
    const bool yes = AskYesNo(blnPosOnLine == 1 ? QStringLiteral("当前为连网模式，是否要切换到断网模式？")
                                                : QStringLiteral("当前为断网模式，是否要切换到连网模式？"));
    if (!yes) return;
    // The result isn't needed: the two refreshes below read blnPosOnLine and so show the mode
    // really reached, also when the switch failed.
    ToggleSaleMode();
    InitFZAffiMsg();
    showModeText();
}

void TfrmMain::ClearTill() {
    // An open shift's cash and sales belong to a hand-over still to come.
    if (intPosOverFlag == 0) {
        ShowInfo(QStringLiteral("当班期间不能清空数据，请先交班。"));
        return;
    }
    if (!AskYesNo(QStringLiteral("您确实要清空数据吗？"))) return;
    const ClearLocalResult result = ClearLocalData(TDMFM::instance().conClient, strPosIniFile);
    // On failure the reason is shown first. The program ends either way, since the shop and
    // cashier held in memory were read before the clearing.
    if (!result.cleared) ShowError(result.message);
    endProgram();
}

// ---- the program ----------------------------------------------------------------------------------------------

int RunQTKorvan() {
    QApplication::setApplicationName(QStringLiteral("QTKorvan"));
    QApplication::setOrganizationName(QStringLiteral("Tessaly"));
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    InstallProgramLook();
    int rc = 0;
    // A lost server, met by any action, is taken up again from there.
    const ConnectionLostHandler before = CurrentConnectionLostHandler();
    SetConnectionLostHandler(TakeUpLostServer);
    {
        // The data module is made before the window and outlives it: the inner block destroys the
        // window before closeAll closes the connections its methods use.
        TDMFM::instance();
        TfrmMain mainWindow;
        // A first title in the language at hand; IniMain sets it again once the language is known.
        QApplication::setApplicationDisplayName(TranslateText(QStringLiteral("柯凡服装鞋业POS收银")));
        // When the start is refused the event loop is not entered, and rc stays 0.
        if (mainWindow.IniMain()) {
            mainWindow.showFullScreen();
            rc = QApplication::exec();
        }
        // The translations read through conClient, so they must let go of it before closeAll
        // closes that connection.
        SetTranslationConnection(nullptr);
    }
    TDMFM::instance().closeAll();
    SetConnectionLostHandler(before);
    return rc;
}

} // namespace pos
