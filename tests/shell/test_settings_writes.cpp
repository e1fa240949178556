// What the program writes outside the database, on the operator's road
// (RunTessaly, its menus and buttons): the guide page's two preferences and
// the wizard's account choice meet a settings file that cannot be written
// and say so, the program going on; the banner replaced by the banner file
// itself stays; the server password of the connection page is used and kept
// exactly as typed. The settings file and the banner are no SQL, so those
// rows run on the embedded engine only (the file is the same for both); the
// password reaches the server and runs on both.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uGuidForm.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {
// A settings file in a folder nobody can make: every write fails, every read is empty.
const QString kUnwritableIni = QStringLiteral("/proc/tessaly-settings/ConfigServer.ini");

class SettingsWritesTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        TfrmGuidForm::choosePicture = {};
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
INSTANTIATE_TEST_SUITE_P(Engines, SettingsWritesTest, testing::Values(Engine::SQLite), EngineTestName);

class ConnectionPageTest : public SettingsWritesTest {};
TESSALY_BOTH_ENGINES(ConnectionPageTest);

} // namespace

TEST_P(SettingsWritesTest, TheGuidePagesPreferencesSayASettingsFileThatCannotBeWritten) {
    bool asked = false;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain&) {
        auto* guide = VisibleWindow<TfrmGuidForm>();
        if (!guide) return false;
        guide->host.iniFile = kUnwritableIni;
        // Each asks first (answered Yes), then writes.
        guide->pmColor->findChild<QAction*>(QStringLiteral("MenuItem19"))->trigger();
        guide->pmColor->findChild<QAction*>(QStringLiteral("N11"))->trigger();
        asked = true;
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(asked);
    // The two preferences asked; the program's own exit question may follow.
    EXPECT_EQ(boxes.filter(QStringLiteral("%1: 是否确定").arg(int(mdtQuestion))).size(), 2)
        << boxes.join(" / ").toStdString();
    EXPECT_EQ(boxes.filter(kUnwritableIni).size(), 2) << boxes.join(" / ").toStdString();
}

TEST_P(SettingsWritesTest, TheWizardSaysItsSettingsCouldNotBeWrittenAndGoesOn) {
    enum { Switch, Back, Done } state = Switch;
    const QString ini = strIniFileName;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) {
        switch (state) {
        case Switch:
            // The account page writes the account chosen; the log-in page the language.
            strIniFileName = kUnwritableIni;
            QTimer::singleShot(0, &main, [&main] { main.runMenuItem("NXTChangeAccount"); });
            state = Back;
            return false;
        case Back:
            if (VisibleWizard() || strCurUserName.isEmpty()) return false;
            strIniFileName = ini;
            state = Done;
            return true;
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(state, Done);
    const QStringList failed = boxes.filter(QStringLiteral("保存失败！"));
    EXPECT_FALSE(failed.isEmpty()) << boxes.join(" / ").toStdString();
    for (const QString& b : failed)
        EXPECT_TRUE(b.contains(kUnwritableIni)) << b.toStdString();
}

TEST_P(SettingsWritesTest, TheBannerReplacedByItsOwnFileStays) {
    const QString folder = QDir(DataFolder()).filePath(QStringLiteral("Image"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString banner = QDir(folder).filePath(QStringLiteral("MainTop.jpg"));
    QImage picture(120, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(banner, "JPG"));
    QFile f(banner);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    TfrmGuidForm::choosePicture = [banner] { return banner; };
    bool shown = false;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain&) {
        auto* guide = VisibleWindow<TfrmGuidForm>();
        if (!guide) return false;
        guide->pmBanner->findChild<QAction*>(QStringLiteral("N118"))->trigger();
        shown = true;
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.filter(QStringLiteral("%1: ").arg(int(mdtError))).isEmpty())
        << boxes.join(" / ").toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << banner.toStdString();
    EXPECT_EQ(f.readAll(), before);
    EXPECT_FALSE(QFile::exists(banner + QStringLiteral(".new")));
}

// The server cannot be reached at start: the connection page. The password
// typed there with blanks around it is the one the program connects with and keeps.
TEST_P(ConnectionPageTest, TheServerPasswordIsUsedAndKeptAsTyped) {
    const QString ini = DataFolder() + QStringLiteral("/ConfigServer.ini");
    WriteIniString(ini, "SysSet", "ServerName", "127.0.0.1:1");
    const QString typed = QStringLiteral("  s3 cret ");
    bool filled = false;
    QString used, kept;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(30);
    QObject::connect(&driver, &QTimer::timeout, [&]() {
        if (++ticks > 3000) {
            ADD_FAILURE() << "the run did not end; boxes: " << boxes.join(" / ").toStdString();
            AbandonRun(driver);
            return;
        }
        if (AnswerMessageBox(boxes, true)) return;
        if (TfrmUseAccount* w = VisibleWizard()) {
            if (w->page() == TfrmUseAccount::tbsConnect) {
                // The click's connection and the demo account it makes take a
                // while on a server: the page stays until then.
                if (filled) return;
                filled = true;
                w->suiSerName->setText(TestServerFor(GetParam()));
                w->suiSaName->setText(QStringLiteral("postgres"));
                w->suiSAPasssword->setText(typed);
                auto* next = w->findChild<QPushButton*>(QStringLiteral("suiButton5"));
                QTimer::singleShot(0, next, [next] { next->click(); });
                return;
            }
            if (w->page() == TfrmUseAccount::tbsSelectAccount && used.isNull()) {
                used = MainConnection().password();
                kept = UnscrambleText(ReadIniString(ini, "SysSet", "admpsw"));
            }
            DriveLoginWizard();
            return;
        }
        if (auto* main = VisibleWindow<TfrmMain>()) QTimer::singleShot(0, main, &QWidget::close);
    });
    const QString appName = QApplication::applicationName(), orgName = QApplication::organizationName();
    const QFont appFont = QApplication::font();
    driver.start();
    const int rc = RunTessaly();
    driver.stop();
    QApplication::setApplicationName(appName);
    QApplication::setOrganizationName(orgName);
    QApplication::setFont(appFont);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(filled);
    EXPECT_EQ(used, typed);
    EXPECT_EQ(kept, typed);
}
