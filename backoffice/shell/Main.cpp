#include "backoffice/shell/Main.h"
#include "backoffice/shell/HelpWindow.h"

#include "backoffice/documents/CSShowForm.h"
#include "backoffice/retail/OAMessages.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/retail/closing/DaySaleClosing.h"
#include "backoffice/shell/AutoDayClose.h"
#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/Reconnect.h"
#include "backoffice/shell/uAbout.h"
#include "backoffice/retail/uMsg.h"
#include "backoffice/retail/uOARec.h"
#include "backoffice/shell/StartupRoutines.h"
#include "backoffice/shell/uCreateAccount.h"
#include "backoffice/shell/uLogoImage.h"
#include "backoffice/shell/uSplash.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/DbAdmin.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/Rights.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QTabBar>
#include <QToolButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

int TfrmMain::splashMilliseconds = 2000;

TfrmMain::TfrmMain(QWidget* parent) : TfrmRoot(parent, QStringLiteral("frmMain")) {
    blnSkipRightsCheck = true;
    blnSkipOpenLog = true;
    strAppTitle = QStringLiteral("柯岚中英文版服装管理软件");
    QApplication::setApplicationDisplayName(QString());
    setWindowTitle(strAppTitle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    suiMainMenu1 = new QMenuBar(this);
    suiMainMenu1->setObjectName(QStringLiteral("suiMainMenu1"));
    layout->setMenuBar(suiMainMenu1);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    layout->addWidget(m_mdi, 1);
    // The logo holder keeps the program's pictures; its background fills the
    // area behind the module windows, stretched to the area's size.
    frmLogoImage = new TfrmLogoImage(this);
    Image1 = TfrmLogoImage::pictureOf(frmLogoImage->imgKelan_Background);
    applyBackground();
    suiStatusBar1 = new QStatusBar(this);
    suiStatusBar1->setObjectName(QStringLiteral("suiStatusBar1"));
    const int widths[4] = {180, 280, 160, 160};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(suiStatusBar1);
        m_panels[i]->setMinimumWidth(widths[i]);
        suiStatusBar1->addWidget(m_panels[i]);
    }
    layout->addWidget(suiStatusBar1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    OnReconnected(this, [this]() {
        if (!m_pollPaused) return;
        m_pollPaused = false;
        if (blnUseOA) Timer1->start();
    });
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TfrmMain::Timer2Timer);

    BuildMainMenu(suiMainMenu1, [this](const MenuItemDef& item) { menuItemChosen(item); });
    // Windows that open other windows by form name find them in the menu's registry.
    // Dialogs that are no module of their own (no rights row, no log) are
    // listed by their area and found here too.
    SetFormFactory([](const QString& formName, QWidget* owner) -> QWidget* {
        if (const WindowFactory factory = WindowFactoryFor(formName)) return factory(owner);
        for (const WindowEntry& w : ColorSizeWindows())
            if (w.formName.compare(formName, Qt::CaseInsensitive) == 0) return w.factory(owner);
        return nullptr;
    });
    // Windows a window opens itself (a report's drill-down) go into the MDI area.
    SetMdiFormShower([self = QPointer<TfrmMain>(this)](QWidget* w) {
        if (self)
            ShowInMdiArea(w, self->m_mdi, self);
        else
            w->show();
    });

    // The tab strip's own button, over its right end.
    m_splitButton = new QToolButton(m_mdi);
    m_splitButton->setObjectName(QStringLiteral("dxTabbedMDIManager1Split"));
    m_splitButton->setText(QStringLiteral("拆分窗体"));
    m_splitButton->setToolTip(QStringLiteral("拆分窗体"));
    m_splitButton->setAutoRaise(true);
    m_splitButton->hide();
    connect(m_splitButton, &QToolButton::clicked, this, &TfrmMain::SplitFormsClick);
    m_mdi->installEventFilter(this);
    m_mdi->viewport()->installEventFilter(this);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this]() { updateCaption(); });
}

void TfrmMain::applyBackground() {
    const QSize room = m_mdi->viewport()->size();
    if (Image1.isNull() || room.isEmpty()) {
        m_mdi->setBackground(QColor(0x3a, 0x5f, 0x8a));
        return;
    }
    if (m_mdi->background().texture().size() == room) return;
    m_mdi->setBackground(QBrush(Image1.scaled(room, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool TfrmMain::tabbedMode() const {
    return m_mdi->viewMode() == QMdiArea::TabbedView;
}

void TfrmMain::setTabbedMode(bool on) {
    m_mdi->setViewMode(on ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (on) {
        // Every window fills its tab.
        for (QMdiSubWindow* sub : m_mdi->subWindowList())
            sub->showMaximized();
        m_mdi->setTabsClosable(true);
        m_mdi->setTabPosition(QTabWidget::South);
        m_mdi->setDocumentMode(true);
        if (QTabBar* tabs = m_mdi->findChild<QTabBar*>()) {
            tabs->setExpanding(false);
            tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 100px; }"));
            // Room for the split button at the right end of the strip.
            tabs->setContentsMargins(0, 0, m_splitButton->sizeHint().width(), 0);
            tabs->removeEventFilter(this);
            tabs->installEventFilter(this);
        }
    }
    m_splitButton->setVisible(on);
    placeSplitButton();
    updateCaption();
}

void TfrmMain::placeSplitButton() {
    if (!m_splitButton->isVisible()) return;
    m_splitButton->adjustSize();
    int height = m_splitButton->height();
    if (QTabBar* tabs = m_mdi->findChild<QTabBar*>())
        if (tabs->isVisible()) height = qMax(height, tabs->height());
    m_splitButton->setGeometry(m_mdi->width() - m_splitButton->width(), m_mdi->height() - height,
                               m_splitButton->width(), height);
    m_splitButton->raise();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_mdi && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest))
        placeSplitButton();
    if (watched == m_mdi->viewport() && e->type() == QEvent::Resize) applyBackground();
    if (auto* tabs = qobject_cast<QTabBar*>(watched)) {
        // A middle click closes the tab under the mouse.
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton) {
            const int index = tabs->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
            if (index >= 0 && index < windows.size()) {
                windows.at(index)->close();
                return true;
            }
        }
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            placeSplitButton();
            // The work area lays the strip over its whole width; it ends where
            // the split button begins, so the last tab and its close button
            // (or the strip's scroll buttons) are never under it.
            const int room = (m_splitButton->isVisible() ? m_splitButton->x() : m_mdi->width()) - tabs->x();
            if (room > 0 && tabs->width() > room) tabs->resize(room, tabs->height());
        }
    }
    return TfrmRoot::eventFilter(watched, e);
}

void TfrmMain::updateCaption() {
    const QString title = strAppTitleText.isEmpty() ? strAppTitle : strAppTitleText;
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    if (tabbedMode() && active && active->widget())
        setWindowTitle(QStringLiteral(" ") + title + QStringLiteral("-") + active->widget()->windowTitle());
    else
        setWindowTitle(title);
}

QAction* TfrmMain::menuItem(const QString& name) const {
    return FindMenuAction(suiMainMenu1, name);
}

bool TfrmMain::runMenuItem(const QString& name) {
    const MenuItemDef* item = FindMenuItemDef(name);
    QAction* a = menuItem(name);
    if (!item || !a || !MenuItemEnabled(*item)) return false;
    a->trigger();
    return true;
}

void TfrmMain::refreshMenu() {
    RefreshMenuEnabled(suiMainMenu1);
}

void TfrmMain::menuItemChosen(const MenuItemDef& item) {
    RunAction([&]() {
        if (item.launch == LaunchPattern::OwnCode) {
            static const QHash<QString, void (TfrmMain::*)()> handlers = {
                {QStringLiteral("NXTChangeUeser"), &TfrmMain::NXTChangeUeserClick},
                {QStringLiteral("NXTChangeAccount"), &TfrmMain::NXTChangeAccountClick},
                {QStringLiteral("N45"), &TfrmMain::N45Click},
                {QStringLiteral("N30"), &TfrmMain::N30Click},
                {QStringLiteral("N28"), &TfrmMain::N28Click},
                {QStringLiteral("N55"), &TfrmMain::N55Click},
                {QStringLiteral("NHelpDocunment"), &TfrmMain::NHelpDocunmentClick},
                {QStringLiteral("N57"), &TfrmMain::N57Click},
                {QStringLiteral("N58"), &TfrmMain::N58Click},
                {QStringLiteral("NHelpAbount"), &TfrmMain::NHelpAbountClick},
                {QStringLiteral("l1"), &TfrmMain::WindowClose1Execute},
                {QStringLiteral("C1"), &TfrmMain::WindowCascade1Execute},
                {QStringLiteral("H2"), &TfrmMain::WindowTileHorizontal1Execute},
                {QStringLiteral("T1"), &TfrmMain::WindowTileVertical1Execute},
                {QStringLiteral("C2"), &TfrmMain::WindowMinimizeAll1Execute},
                {QStringLiteral("Arrange1"), &TfrmMain::WindowArrange1Execute},
            };
            if (const auto handler = handlers.value(item.name)) (this->*handler)();
            return;
        }
        std::function<void(QWidget*)> setup;
        if (item.name == QLatin1String("PrintBarCode1")) // the label dialog starts on goods "01"
            setup = [](QWidget* w) { w->setProperty("strGoodsNo", QStringLiteral("01")); };
        LaunchForm(item.form, item.launch, this, m_mdi, setup);
    });
}

namespace {
QString iniValue(const char* key) {
    return ReadIniString(strIniFileName, QStringLiteral("SysSet"), QLatin1String(key));
}

// The read-me page replaces the offer to download a database server.
void openReadMe() {
    const QString folder = DataFolder() + "/korvanread";
    QDir().mkpath(folder);
    const QString page = folder + "/korvanreadme.html";
    if (!QFile::exists(page)) QFile::copy(QStringLiteral(":/shell/korvanreadme.html"), page);
    if (qEnvironmentVariableIsEmpty("TESSALY_NO_BROWSER"))
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}
} // namespace

bool TfrmMain::IniMain() {
    strIniFileName = DataFolder() + "/ConfigServer.ini";
    const QString server = iniValue("ServerName");
    const QString admin = iniValue("AdministratorName");
    const QString password = UnscrambleText(iniValue("admpsw"));
    blnWinXP = WindowsVersionName() == QLatin1String("Windows Xp");

    auto* splash = new TfrmSplash(nullptr);
    splash->startAnimation();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QString error;
    const bool connected = ConnectToDirectory(MainConnection(), server, admin, password, &error);
    TfrmUseAccount wizard(this);
    if (connected) {
        if (splashMilliseconds > 0) {
            QEventLoop wait;
            QTimer::singleShot(splashMilliseconds, &wait, &QEventLoop::quit);
            wait.exec();
        }
        splash->stopAnimation();
        splash->hide();
        splash->deleteLater();
        CreateDemoAccount();
        wizard.setPage(TfrmUseAccount::tbsSelectAccount);
    } else {
        openReadMe();
        splash->stopAnimation();
        splash->hide();
        splash->deleteLater();
        wizard.setPage(TfrmUseAccount::tbsConnect);
        wizard.suiSerName->setText(server.isEmpty() ? QStringLiteral(".") : server);
        if (!admin.isEmpty()) wizard.suiSaName->setText(admin);
    }
    wizard.execModal();
    if (wizard.Loginflag != 1) return false;

    const int upgrade = UpdateOldAccount();
    if (upgrade == 0) {
        ShowInfo(TranslateText(QStringLiteral("系统升级")) + " " + TranslateText(QStringLiteral("失败")) +
                 "！" + TranslateText(QStringLiteral("请重新登陆。")));
        return false;
    }
    if (upgrade == 2) {
        ShowInfo(TranslateText(QStringLiteral("系统升级")) + " " + TranslateText(QStringLiteral("完毕")) +
                 "！" + TranslateText(QStringLiteral("系统将退出。")) +
                 TranslateText(QStringLiteral("请重新登陆。")));
        return false;
    }
    // Refused, with its reason already shown: not opened for work.
    if (upgrade == 3) return false;
    blnAccountUpToDate = true;
    return true;
}

void CreateDemoAccountWithMessages() {
    try {
        CreateDefaultAccountIfMissing(MsdbConnection());
    } catch (const DbError& e) {
        if (!ReportedAsLostConnection(e))
            ShowError(TranslateText(QStringLiteral("创建默认帐套")) + " " +
                      TranslateText(QStringLiteral("失败")) + "! " +
                      TranslateText(QStringLiteral("出错原因")) + "：" + e.message());
    }
}

void TfrmMain::CreateDemoAccount() {
    TfrmMsg* busy = nullptr;
    try {
        Connection& msdb = MsdbConnection();
        EnsureAccountTable(msdb);
        if (!msdb.exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE VersionFlag=?"),
                         {kEditionCode})) {
            busy = new TfrmMsg(this);
            busy->setMessage(TranslateText(QStringLiteral("创建默认帐套")) + "......" +
                             TranslateText(QStringLiteral("请稍候")) + "......");
            busy->show();
            QApplication::processEvents();
        }
    } catch (const DbError&) {
    }
    CreateDemoAccountWithMessages();
    delete busy;
}

bool TfrmMain::UpdateAccountInp(const QString& accountName, const QString& dbName,
                                const QString& dataFolder) {
    return ::UpdateAccountInp(MsdbConnection(), accountName, dbName, dataFolder);
}

int TfrmMain::UpdateOldAccount() {
    const QString title = TranslateText(QStringLiteral("系统升级"));
    const QString failed = title + " " + TranslateText(QStringLiteral("失败")) + "！";
    UpgradePackage package;
    QString missing;
    if (!package.open(UpgradePackagePath(), &missing)) {
        // Without the package nothing can be upgraded: an account at the
        // template's version goes on, with a warning; any other is refused.
        QString message;
        try {
            if (CheckAccountDataVersion(MainConnection(), &message) == 1) {
                ShowWarning(QStringLiteral("Upgrade.dat"), missing);
                return 1;
            }
        } catch (const DbError& e) {
            message = e.message();
        }
        ShowError(failed, message);
        return 0;
    }
    UpgradePlan plan;
    try {
        plan = PlanAccountUpgrade(MainConnection(), package.connection());
    } catch (const DbError& e) {
        if (!ReportedAsLostConnection(e)) ShowError(failed, e.message());
        return 0;
    }
    if (plan.kind == UpgradeKind::None) return 1;
    AccountVersionCheck check;
    check.account = plan.current;
    check.program = plan.newest;
    if (plan.kind == UpgradeKind::AccountNewer) {
        // An account written by a newer program is not worked on by this one.
        check.match = AccountVersionMatch::AccountNewer;
        ShowError(AccountNewerText(check));
        return 3;
    }
    // This program's routines need its data version: an account below it
    // is not opened for work until an administrator has upgraded it.
    check.match = AccountVersionMatch::AccountOlder;
    if (!AskYesNo(TranslateText(QStringLiteral("系统检测到新版本，将升级到新版本。")) + "\r\n " +
                  TranslateText(QStringLiteral("强烈建议您升级前先备份该帐套数据！")) + "\r\n" +
                  TranslateText(QStringLiteral("是否需要升级？")))) {
        ShowInfo(AccountOlderText(check));
        return 3;
    }
    bool admin = false;
    try {
        admin = IsSystemAdmin(MainConnection(), strCurUserCode);
    } catch (const DbError&) {
    }
    if (!admin) {
        ShowInfo(QStringLiteral("【") + title + QStringLiteral("】") +
                     TranslateText(QStringLiteral("对不起，只有系统管理员有该权限！")),
                 AccountOlderText(check));
        return 3;
    }
    TfrmMsg busy(this);
    if (plan.kind == UpgradeKind::Rebuild) {
        ShowInfo(TranslateText(QStringLiteral("系统为了数据的安全性，要求重建一帐套，并把现帐套数据复制到新帐套中。")) +
                 "\r\n" + TranslateText(QStringLiteral("升级后请使用新帐套。")));
        AccountRow created;
        {
            TfrmCreateAccount dialog(this, TfrmCreateAccount::TabSheet1);
            dialog.exec();
            created.accountNo = dialog.CreatedAccountNo;
            created.accountName = dialog.AccountName;
            created.dbName = dialog.DBName;
        }
        if (created.dbName.isEmpty()) {
            ShowError(QStringLiteral("未创建升级帐套。"));
            return 0;
        }
        busy.setMessage(TranslateText(QStringLiteral("正在将数据从旧帐套中导入新帐套，这可能要花几分钟时间")) +
                        "......");
        busy.show();
        bool leftBehind = false;
        try {
            CopyIntoRebuiltAccount(MainConnection(), MsdbConnection(), created, &leftBehind);
        } catch (const DbError& e) {
            busy.hide();
            if (leftBehind)
                ShowInfo(QStringLiteral("删除新建升级帐套时失败！可能有人正在使用该帐套。"), e.message());
            else if (!ReportedAsLostConnection(e))
                ShowError(failed, e.message());
            return 0;
        }
        return 2;
    }
    busy.setMessage(TranslateText(QStringLiteral("升级数据库")) + " 【" + TranslateText(QStringLiteral("系统数据")) +
                    "】......");
    busy.show();
    try {
        UpgradeAccountInPlace(MainConnection(), package.connection(), plan);
    } catch (const DbError& e) {
        busy.hide();
        if (!ReportedAsLostConnection(e)) ShowInfo(failed + "\r\n" + e.message());
        return 0;
    }
    return 2;
}

void TfrmMain::VersionPrc() {
    const auto setVisible = [this](const char* name, bool visible) {
        if (QAction* a = menuItem(QLatin1String(name))) a->setVisible(visible);
    };
    setVisible("NFZOA", blnUseOA);
    // BirthAlarm set means colour and size groups are not managed.
    setVisible("NCGroup", !blnBirthAlarm);
    setVisible("NSGroup", !blnBirthAlarm);
    blnPosAccount = true;
    setVisible("NQT", true);
    setVisible("NReportQT", true);
}

void TfrmMain::IniForm() {
    TfrmRoot::IniForm();
    TranslateMainMenu(suiMainMenu1);
    m_splitButton->setText(TranslateText(QStringLiteral("拆分窗体")));
    m_splitButton->setToolTip(m_splitButton->text());
    VersionPrc();
    m_lastDayCloseTick = QDateTime();
    Timer2->start();
    strServerName = iniValue("ServerName");
    if (strServerName.trimmed().isEmpty()) strServerName = QStringLiteral("."); // the local, embedded engine
    strSqlFieldTable = QStringLiteral("XTSqlField");
    strFConditionTable = QStringLiteral("XTFCondition");
    strModuleGroupTable = QStringLiteral("XTModuleGroup");
    strModuleTable = QStringLiteral("XTModule");
    strSqlDataTable = QStringLiteral("XTSqlData");
    strSysRightTable = QStringLiteral("XTSysRight");
    strClientLevelTable = QStringLiteral("JBClientLevel");
    updateStatusBar();
    // Tabbed unless the setting says otherwise; only the exact "True" (or nothing) means tabs.
    const QString tabbed =
        ReadIniString(strIniFileName, QStringLiteral("MainForm"), QStringLiteral("MainShowFlag"));
    setTabbedMode(tabbed.isEmpty() || tabbed == QLatin1String("True"));
}

void TfrmMain::updateStatusBar() {
    QString version;
    try {
        version =
            ReadAfterReconnect(MainConnection(), [] { return AccountDataVersionText(MainConnection()); });
    } catch (const std::exception&) {
        // The status bar shows without the data version.
    }
    const QString colon = intLanguage == 1 ? QStringLiteral(": ") : QStringLiteral("：");
    m_panels[0]->setText(TranslateText(QStringLiteral("服务器名")) + colon + strServerName);
    m_panels[1]->setText(TranslateText(QStringLiteral("帐套名")) + colon + strAccountName);
    m_panels[2]->setText(TranslateText(QStringLiteral("当前用户")) + colon + strCurUserName);
    m_panels[3]->setText(TranslateText(QStringLiteral("版本")) + colon + EditionName(12) + " V" + version);
}

QStringList TfrmMain::statusTexts() const {
    QStringList out;
    for (QLabel* l : m_panels)
        out << l->text();
    return out;
}

void TfrmMain::FormShow() {
    TfrmRoot::FormShow();
    updateCaption();
    openGuideAndDesktop();
    if (blnUseOA) Timer1->start();
}

void TfrmMain::openGuideAndDesktop() {
    // The guide page and the desktop open with the main window once their
    // windows are registered.
    if (IsWindowRegistered(QStringLiteral("frmGuidForm")))
        RunAction(
            [this]() { LaunchForm(QStringLiteral("frmGuidForm"), LaunchPattern::NewEachTime, this, m_mdi); });
    if (IsWindowRegistered(QStringLiteral("frmMainDock")))
        RunAction([this]() {
            if (QWidget* dock =
                    LaunchForm(QStringLiteral("frmMainDock"), LaunchPattern::SingleInstance, this, m_mdi))
                if (auto* sub = qobject_cast<QMdiSubWindow*>(dock->parentWidget())) {
                    // A tab fills the work area, so the desktop never lies over the guide.
                    if (m_mdi->viewMode() == QMdiArea::TabbedView)
                        sub->showMaximized();
                    else
                        sub->showNormal();
                }
        });
}

void TfrmMain::Timer1Timer() {
    // Never inside another action's transaction (a window waiting on a
    // question in the middle of its save): the marks would join that work and
    // its rollback. The next tick tries again.
    if (MainConnection().transactionDepth() > 0 || DaySaleClosingRunning::active()) return;
    try {
        const QList<OAMessage> messages = TakeUnreadOAMessages(MainConnection(), strCurUserNo);
        for (const OAMessage& m : messages) {
            auto* popup = new TfrmOARec(this);
            popup->showMessage(m);
        }
    } catch (const std::exception& e) {
        // Paused, not given up: a successful reconnection starts it again. A
        // lost connection is left to the next thing the user does, which
        // reconnects once; anything else is said once.
        Timer1->stop();
        m_pollPaused = true;
        const auto* db = dynamic_cast<const DbError*>(&e);
        if (!db || !db->isConnectionLost()) ReportActionError(e);
    }
}

void TfrmMain::Timer2Timer() {
    // A closing is running (its progress bar repaints, but a stray event
    // loop must never start a second one inside its transaction).
    if (DaySaleClosingRunning::active()) return;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime previous = m_lastDayCloseTick;
    m_lastDayCloseTick = now;
    AutoDayClosingTick(ReadAutoCloseTimes(AutoIniPath()), previous, now, []() {
        RunAction([]() {
            if (UnattendedDayClosingHook()) UnattendedDayClosingHook()();
        });
    });
}

// ---- items with code of their own ----------------------------------------------------

namespace {
// Before the operator or the account changes, every window the present
// session opened closes (writing its leaving line to its own account, under
// its own operator): none of them may stay usable without the rights check of
// whoever comes next. The guide page and the desktop go too: they show the
// operator's memos, money and the account's notices, and open again under
// whoever comes next. A top-level window that merely hides on
// closing runs its showing order again when it is next shown. False when a
// window refused to close: then nothing is switched.
bool closeSessionWindows(QWidget* mainWindow, QMdiArea* mdi) {
    for (QMdiSubWindow* sub : mdi->subWindowList()) {
        if (!sub->close()) return false;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == mainWindow || !w->isVisible()) continue;
        bool owned = qobject_cast<TfrmRoot*>(w) != nullptr;
        for (QWidget* p = w->parentWidget(); p && !owned; p = p->parentWidget())
            owned = p == mainWindow;
        if (owned && !w->close()) return false;
    }
    return true;
}
} // namespace

void TfrmMain::NXTChangeUeserClick() {
    if (!closeSessionWindows(this, m_mdi)) return;
    TfrmUseAccount wizard(this);
    wizard.setPage(TfrmUseAccount::tbsLogin);
    wizard.execModal();
    if (wizard.Loginflag == 1) {
        // The operator may have chosen the other language: the menu, the
        // status bar and the tab strip's button follow it.
        TranslateMainMenu(suiMainMenu1);
        updateStatusBar();
        m_splitButton->setText(TranslateText(QStringLiteral("拆分窗体")));
        m_splitButton->setToolTip(m_splitButton->text());
    }
    // Under whoever works now: the new operator, or the one who stayed.
    openGuideAndDesktop();
}

void TfrmMain::NXTChangeAccountClick() {
    if (!closeSessionWindows(this, m_mdi)) return;
    TfrmUseAccount wizard(this);
    wizard.setPage(TfrmUseAccount::tbsSelectAccount);
    wizard.execModal();
    if (wizard.SelectAccountFlag != 1) {
        openGuideAndDesktop(); // the account and operator that stayed
        return;
    }
    TranslateMainMenu(suiMainMenu1);
    updateStatusBar();
    // The account just chosen may be at an older data version than the
    // program: it gets the same check as at start before anyone works on it.
    const int upgrade = UpdateOldAccount();
    if (upgrade == 1) {
        openGuideAndDesktop();
        return;
    }
    if (upgrade == 2)
        ShowInfo(TranslateText(QStringLiteral("系统升级")) + " " + TranslateText(QStringLiteral("完毕")) +
                 "！" + TranslateText(QStringLiteral("系统将退出。")) +
                 TranslateText(QStringLiteral("请重新登陆。")));
    else if (upgrade != 3) // a refusal has said why
        ShowInfo(TranslateText(QStringLiteral("系统升级")) + " " + TranslateText(QStringLiteral("失败")) +
                 "！" + TranslateText(QStringLiteral("请重新登陆。")));
    m_closing = true;
    close();
    QCoreApplication::exit(0);
}

void TfrmMain::EndWithoutAsking() {
    m_closing = true;
    close();
    QCoreApplication::exit(0);
}

void TfrmMain::N45Click() {
    close();
}

void TfrmMain::closeGuideAndDesktop() {
    for (const char* form : {"frmGuidForm", "frmMainDock"})
        if (FormExists(QLatin1String(form)))
            if (QWidget* w = SharedFormInstance(QLatin1String(form))) w->close();
}

void TfrmMain::N30Click() {
    setTabbedMode(true);
    closeGuideAndDesktop();
}

void TfrmMain::SplitFormsClick() {
    setTabbedMode(false);
    closeGuideAndDesktop();
}

void TfrmMain::N28Click() {
    if (intLanguage == 0)
        LaunchForm(QStringLiteral("frmMainDock"), LaunchPattern::SingleInstance, this, m_mdi);
    else if (intLanguage == 1)
        LaunchForm(QStringLiteral("frmMainDockC"), LaunchPattern::SingleInstance, this, m_mdi);
}

namespace {
// Program folder of the back office (help files, the remote-help program).
QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

// Programs named in ConfigServer.ini, section "Programs"; a missing program is said so.
void startProgram(const QString& key, const QString& fallback, const QString& caption = QString()) {
    QString program = ReadIniString(strIniFileName, QStringLiteral("Programs"), key);
    if (program.isEmpty()) program = fallback;
    const QString found = program.contains(QLatin1Char('/')) ? (QFileInfo(program).isExecutable() ? program : QString())
                                                              : QStandardPaths::findExecutable(program);
    if (found.isEmpty() || !QProcess::startDetached(found, {})) {
        const QString prefix = caption.isEmpty() ? QString() : caption + QStringLiteral(": ");
        ShowError(prefix + TranslateText(QStringLiteral("文件")) + QStringLiteral("【") + program +
                  QStringLiteral("】") + TranslateText(QStringLiteral("不存在。")));
    }
}

// Writes the shipped help pages (both languages, they link to each other)
// into the data folder, afresh so a new build's pages replace the old, and
// returns the page of the language.
QString writeHelpPages(int language) {
    const QString folder = DataFolder() + QStringLiteral("/help");
    QDir().mkpath(folder);
    for (const char* name : {"tessaly-help-zh.html", "tessaly-help-en.html"}) {
        const QString page = folder + QLatin1Char('/') + QLatin1String(name);
        QFile::remove(page);
        QFile::copy(QStringLiteral(":/shell/") + QLatin1String(name), page);
        QFile::setPermissions(page, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return folder + (language != 0 ? QStringLiteral("/tessaly-help-en.html") : QStringLiteral("/tessaly-help-zh.html"));
}
} // namespace

// The desktop calculator that scripts/install-deps.sh installs, unless
// ConfigServer.ini names another.
void TfrmMain::N55Click() {
    startProgram(QStringLiteral("Calculator"), QStringLiteral("galculator"), TranslateText(QStringLiteral("计算器")));
}

// Our own help page, in the operator's language, in a window of the program:
// a desktop without a browser (or one that cannot open the page) shows it too.
void TfrmMain::NHelpDocunmentClick() {
    const QString page = writeHelpPages(intLanguage);
    if (!QFile::exists(page) || !ShowHelpWindow(this, page))
        ShowError(TranslateText(QStringLiteral("文件")) + QStringLiteral("【") + page + QStringLiteral("】") +
                  TranslateText(QStringLiteral("不存在。")));
}

void TfrmMain::N57Click() {
    openReadMe();
}

void TfrmMain::N58Click() {
    const QString br = QStringLiteral("\n\r");
    const QString text =
        TranslateText(QStringLiteral("该工具让柯凡技术工程师远程帮您解决您的技术问题。")) + "..........." +
        br + "       " + br + " 1. " +
        TranslateText(QStringLiteral("该工具绝对安全，我们只解决软件的技术问题，不侵犯您的任何隐私。")) + br +
        " 2. " +
        TranslateText(
            QStringLiteral("协助之前将您的ID号和密码致电告诉我们，我们将根据您的ID和密码远程协助。")) +
        br + " 3. " + TranslateText(QStringLiteral("远程协助")) + " " +
        TranslateText(QStringLiteral("售前热线")) + ": " +
        ReadIniString(strIniFileName, QStringLiteral("Programs"), QStringLiteral("PreSalesPhone")) + ", " +
        TranslateText(QStringLiteral("售后热线")) + ": " +
        ReadIniString(strIniFileName, QStringLiteral("Programs"), QStringLiteral("AfterSalesPhone")) + br +
        " 4. " + TranslateText(QStringLiteral("如果您接受远程协助请点【是】，如果您不接受请点【否】。"));
    if (AskYesNo(text))
        startProgram(QStringLiteral("RemoteHelp"),
                     programFolder() + QStringLiteral("/korvanread/TeamViewer/TeamViewer"));
}

void TfrmMain::NHelpAbountClick() {
    TfrmAbout about(this);
    about.exec();
}

// ---- the window menu's actions -----------------------------------------------------------

void TfrmMain::WindowClose1Execute() {
    m_mdi->closeActiveSubWindow();
}

void TfrmMain::WindowCascade1Execute() {
    m_mdi->cascadeSubWindows();
}

namespace {
QList<QMdiSubWindow*> shownWindows(QMdiArea* mdi) {
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized()) out << w;
    return out;
}
} // namespace

// One above the other, each the whole width.
void TfrmMain::WindowTileHorizontal1Execute() {
    const QList<QMdiSubWindow*> windows = shownWindows(m_mdi);
    if (windows.isEmpty() || tabbedMode()) return;
    const QSize room = m_mdi->viewport()->size();
    const int h = room.height() / windows.size();
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(0, i * h, room.width(), h);
    }
}

// Side by side, each the whole height.
void TfrmMain::WindowTileVertical1Execute() {
    const QList<QMdiSubWindow*> windows = shownWindows(m_mdi);
    if (windows.isEmpty() || tabbedMode()) return;
    const QSize room = m_mdi->viewport()->size();
    const int w = room.width() / windows.size();
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(i * w, 0, w, room.height());
    }
}

void TfrmMain::WindowMinimizeAll1Execute() {
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        w->showMinimized();
}

// Lines the minimised windows up along the bottom of the area.
void TfrmMain::WindowArrange1Execute() {
    int x = 0;
    const int bottom = m_mdi->viewport()->height();
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (w->isMinimized()) {
            w->move(x, bottom - w->height());
            x += w->width();
        }
}

bool TfrmMain::FormKeyDown(QWidget*, QKeyEvent*) {
    return false;
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    if (m_closing) {
        e->accept();
        return;
    }
    if (!AskYesNo(QStringLiteral("你真的要退出系统吗？"))) {
        // The window stays and keeps receiving internal messages.
        e->ignore();
        return;
    }
    ::WriteUserLog(MainConnection(), strCurUserName, TranslateText(QStringLiteral("退出系统")));
    m_closing = true;
    TfrmRoot::closeEvent(e);
    QApplication::quit();
}
