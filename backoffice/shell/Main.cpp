#include "backoffice/shell/Main.h"

#include "backoffice/retail/OAMessages.h"
#include "backoffice/retail/uMsg.h"
#include "backoffice/retail/uOARec.h"
#include "backoffice/shell/StartupRoutines.h"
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
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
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
    m_mdi->setBackground(QColor(0x3a, 0x5f, 0x8a));
    layout->addWidget(m_mdi, 1);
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
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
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
    if (!QFile::exists(page))
        QFile::copy(QStringLiteral(":/shell/korvanreadme.html"), page);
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
        if (!admin.isEmpty())
            wizard.suiSaName->setText(admin);
    }
    wizard.execModal();
    if (wizard.Loginflag != 1)
        return false;

    const int upgrade = UpdateOldAccount();
    if (upgrade == 0) {
        ShowInfo(TranslateText(QStringLiteral("系统升级")) + " " + TranslateText(QStringLiteral("失败")) + "！" +
                 TranslateText(QStringLiteral("请重新登陆。")));
        return false;
    }
    if (upgrade == 2) {
        ShowInfo(TranslateText(QStringLiteral("系统升级")) + " " + TranslateText(QStringLiteral("完毕")) + "！" +
                 TranslateText(QStringLiteral("系统将退出。")) + TranslateText(QStringLiteral("请重新登陆。")));
        return false;
    }
    blnAccountUpToDate = true;
    return true;
}

void CreateDemoAccountWithMessages() {
    try {
        CreateDefaultAccountIfMissing(MsdbConnection());
    } catch (const DbError& e) {
        ShowError(TranslateText(QStringLiteral("创建默认帐套")) + " " + TranslateText(QStringLiteral("失败")) + "! " +
                  TranslateText(QStringLiteral("出错原因")) + "：" + e.message());
    }
}

void TfrmMain::CreateDemoAccount() {
    TfrmMsg* busy = nullptr;
    try {
        Connection& msdb = MsdbConnection();
        EnsureAccountTable(msdb);
        if (!msdb.exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE VersionFlag=?"), {kEditionCode})) {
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

bool TfrmMain::UpdateAccountInp(const QString& accountName, const QString& dbName, const QString& dataFolder) {
    return ::UpdateAccountInp(MsdbConnection(), accountName, dbName, dataFolder);
}

int TfrmMain::UpdateOldAccount() {
    QString message;
    try {
        const int r = CheckAccountDataVersion(MainConnection(), &message);
        if (r == 0)
            ShowError(message);
        return r;
    } catch (const DbError& e) {
        ShowError(TranslateText(QStringLiteral("系统升级")) + " " + TranslateText(QStringLiteral("失败")) + "！",
                  e.message());
        return 0;
    }
}

void TfrmMain::VersionPrc() {
    // The menus it switches come with the main menu; the flag is set here.
    blnPosAccount = true;
}

void TfrmMain::IniForm() {
    VersionPrc();
    strServerName = iniValue("ServerName");
    if (strServerName.trimmed().isEmpty())
        strServerName = QStringLiteral("."); // the local, embedded engine
    strSqlFieldTable = QStringLiteral("XTSqlField");
    strFConditionTable = QStringLiteral("XTFCondition");
    strModuleGroupTable = QStringLiteral("XTModuleGroup");
    strModuleTable = QStringLiteral("XTModule");
    strSqlDataTable = QStringLiteral("XTSqlData");
    strSysRightTable = QStringLiteral("XTSysRight");
    strClientLevelTable = QStringLiteral("JBClientLevel");
    const QString tabbed = ReadIniString(strIniFileName, QStringLiteral("MainForm"), QStringLiteral("MainShowFlag"));
    m_mdi->setViewMode(tabbed.isEmpty() || tabbed == QLatin1String("True") ? QMdiArea::TabbedView
                                                                            : QMdiArea::SubWindowView);
    m_mdi->setTabsClosable(true);
    m_mdi->setTabPosition(QTabWidget::South);
    updateStatusBar();
}

void TfrmMain::updateStatusBar() {
    QString version;
    try {
        version = GetDataVersion(MainConnection());
    } catch (const DbError&) {
    }
    m_panels[0]->setText(TranslateText(QStringLiteral("服务器名")) + "：" + strServerName);
    m_panels[1]->setText(TranslateText(QStringLiteral("帐套名")) + "：" + strAccountName);
    m_panels[2]->setText(TranslateText(QStringLiteral("当前用户")) + "：" + strCurUserName);
    m_panels[3]->setText(TranslateText(QStringLiteral("版本")) + "：" + EditionName(12) + " V" + version);
}

QStringList TfrmMain::statusTexts() const {
    QStringList out;
    for (QLabel* l : m_panels)
        out << l->text();
    return out;
}

void TfrmMain::FormShow() {
    TfrmRoot::FormShow();
    setWindowTitle(strAppTitleText.isEmpty() ? strAppTitle : strAppTitleText);
    if (blnUseOA)
        Timer1->start();
}

void TfrmMain::Timer1Timer() {
    try {
        const QList<OAMessage> messages = TakeUnreadOAMessages(MainConnection(), strCurUserNo);
        for (const OAMessage& m : messages) {
            auto* popup = new TfrmOARec(this);
            popup->showMessage(m);
        }
    } catch (const DbError&) {
        // A failed poll stops the polling for the rest of the run.
        Timer1->stop();
    }
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    if (m_closing) {
        e->accept();
        return;
    }
    if (!AskYesNo(QStringLiteral("你真的要退出系统吗？"))) {
        Timer1->stop();
        e->ignore();
        return;
    }
    WriteUserLog(MainConnection(), strCurUserName, TranslateText(QStringLiteral("退出系统")));
    m_closing = true;
    TfrmRoot::closeEvent(e);
    QApplication::quit();
}
