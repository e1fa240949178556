// The maintainer's upgrade package maker: version numbers, the package made
// from an emptied account beside (never over) the installed one, and the
// dialog's refusals, cached version rows and run.
#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/UpgradeMaker.h"
#include "backoffice/shell/uCreateUpgrade.h"
#include "backoffice/shell/uSystemLog.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <barrier>
#include <thread>

namespace {
// Digests the file's whole content, so two equal results mean equal bytes. A file that cannot be
// opened gives an empty array, which never equals a real 32-byte digest.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Versions as numbers, so both engines' spellings compare.
QStringList versionsOf(Connection& c) {
    QStringList out;
    // The order comes from the query, so two lists from different databases can be compared
    // position by position. Values leave with two places: a stored 88.5 reads "88.50", the
    // spelling the callers look for.
    QSqlQuery q = c.query("SELECT CurrVersion FROM XTUpgrade ORDER BY CurrVersion");
    while (q.next())
        out << Decimal::fromVariant(q.value(0)).toString(2);
    return out;
}
} // namespace

// Runs each typed text through CheckNewVersion against a last version of 3.2. The returned text is
// the refusal, and an empty one means the number was accepted and stands in the out parameter.
TEST(UpgradeMakerVersions, TypedVersionsAreCheckedAsTwoPlaceDecimals) {
    // The cases lie close around this value: 3.19 and 3.20 are refused as not greater, while 3.21
    // is the next two-place number and passes.
    const Decimal last = Decimal::fromString("3.2");
    const struct {
        const char* typed;
        const char* refusal; // empty: accepted
        const char* accepted;
    } cases[] = {
        {"", "版本号不能为空！", ""},
        {"   ", "版本号不能为空！", ""},
        {"abc", "版本号请输入数字！", ""},
        {"3.2.1", "版本号请输入数字！", ""},
        {"3.215", "版本号请输入数字！", ""}, // three places
        {"-4", "版本号请输入数字！", ""},
        {"3.2", "本次版本号必须大于上一次版本号！", ""},
        {"3.20", "本次版本号必须大于上一次版本号！", ""}, // 3.2 equals 3.20
        {"3.19", "本次版本号必须大于上一次版本号！", ""},
        {"3.21", "", "3.21"},
        {" 4 ", "", "4.00"},
        {"10.5", "", "10.50"},
    };
    for (const auto& c : cases) {
        Decimal v;
        EXPECT_EQ(CheckNewVersion(QString::fromUtf8(c.typed), last, &v), QString::fromUtf8(c.refusal)) << c.typed;
        // The parsed value is compared only for accepted input; for refused input nothing is
        // expected of it. " 4 " becomes 4.00, so blanks around the number do not matter.
        if (!*c.refusal) {
            EXPECT_EQ(v.toString(2), QString::fromLatin1(c.accepted)) << c.typed;
        }
    }
    EXPECT_EQ(ProposedVersion(last).toString(2), "3.21");
    EXPECT_EQ(ProposedVersion(Decimal()).toString(2), "0.01"); // no version row counts as 0
    // After a version of three places the proposal is one the input accepts.
    const Decimal threePlaces = Decimal::fromString("1.991");
    // 1.991 plus 0.01 would be 2.001, and three places are refused as input. The expected 2 fits
    // in two places and is still greater than 1.991.
    EXPECT_EQ(ProposedVersion(threePlaces).toString(), "2");
    // A null out parameter is allowed when the caller wants only the verdict.
    EXPECT_EQ(CheckNewVersion(ProposedVersion(threePlaces).toString(2), threePlaces, nullptr), QString());
    Decimal none;
    EXPECT_EQ(CheckNewVersion("0.01", Decimal(), &none), QString());
}

// Runs the maker on a test account that has two connections: tests prepare and check rows through
// conn(), and the program works through MainConnection(). The data folder, the program to pack,
// the installed package path and the hook are process-wide settings, so SetUp replaces them and
// TearDown puts them back or clears them.
class UpgradeMakerTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        // Set after ResetGlobals. The maker opens for this administrator; the clerk test
        // overwrites these three values to be refused.
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        installed = BaseUpgradePackage();
        ASSERT_TRUE(folder.isValid());
        // Kept for TearDown, and also for the two-workstation test, which needs the earlier folder
        // to find an embedded account's file.
        previousData = DataFolder();
        SetDataFolder(folder.path());
        program = folder.filePath("Tessaly");
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Fixed bytes are enough here: the run test only compares the hash of this file with that
        // of its copy in the pack folder.
        f.write("the program");
        f.close();
        SetPackedProgramFile(program);
        SetUpgradePackagePath(installed);
        // The hook is static and shared by every dialog instance, so the earlier one is saved. The
        // new one captures this fixture and must not outlive it.
        previousHook = TfrmCreateUpgrade::madeHook;
        TfrmCreateUpgrade::madeHook = [this] { ++ended; };
    }
    void TearDown() override {
        TfrmCreateUpgrade::madeHook = previousHook;
        SetPackedProgramFile(QString());
        SetUpgradePackagePath(QString());
        TDMFM::instance().closeAll();
        SetDataFolder(previousData);
        ResetGlobals();
        DbTest::TearDown();
    }
    QString target() const { return QDir(PackFolder()).filePath("Upgrade.dat"); }
    // A single goods row is enough to make the account count as not emptied, which the maker
    // refuses.
    void addGoods() {
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('000001','G1','Goods')");
    }
    // Opens the dialog as the menu does and runs `step` once it shows; the dialog is closed afterwards.
    void withDialog(const std::function<void(TfrmCreateUpgrade&)>& step) {
        // The dialog deletes itself after its run. QPointer turns null when that happens, so
        // neither the timer nor the closing line touches a dialog that is gone.
        QPointer<TfrmCreateUpgrade> d = new TfrmCreateUpgrade();
        d->setAttribute(Qt::WA_DeleteOnClose);
        // Queued before exec(), which blocks: the timer fires inside the dialog's own event loop.
        // Capturing the step by reference works because this method waits in exec() meanwhile.
        QTimer::singleShot(0, [d, &step] {
            if (!d) return;
            step(*d);
            if (d) d->close();
        });
        d->exec();
    }

    QTemporaryDir folder;
    QString previousData, installed, program;
    std::function<void()> previousHook;
    // Counts the calls of madeHook: a refused run must leave it at 0, a finished one brings it to
    // 1.
    int ended = 0;
};
TESSALY_BOTH_ENGINES(UpgradeMakerTest);

TEST_P(UpgradeMakerTest, PackageHoldsTheAccountsSystemTablesAndLeavesTheInstalledOneAlone) {
    conn().exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion, UpgradeDate, TableSQL, Description) "
                "VALUES(900, 7.25, '2027-01-02 00:00:00', 'ALTER TABLE JBGoods ADD COLUMN Season VARCHAR(20);', "
                "'seasons')");
    // This level is set in the account alone. Finding 7 in the package further down shows that the
    // rows come from the account and not from the installed package.
    conn().exec("UPDATE XTTables SET TLevel = 7 WHERE TableName = 'JBUser'");
    const QByteArray before = fileHash(installed);
    ExportUpgradePackage(conn(), installed, target());
    EXPECT_EQ(fileHash(installed), before);
    // The work file beside the target must be gone after a success; the failure test below asks
    // the same after an exception.
    EXPECT_FALSE(QFile::exists(target() + ".building"));

    Connection package;
    QString error;
    ASSERT_TRUE(package.openFile(target(), false, &error)) << error.toStdString();
    for (const QString& table : UpgradeMakerTables()) {
        // The list may name a table this account does not have. Such a table is skipped, but one
        // the account has must be in the package too.
        if (!conn().hasTable(table)) continue;
        ASSERT_TRUE(package.hasTable(table)) << table.toStdString();
        EXPECT_EQ(package.scalar("SELECT COUNT(*) FROM " + table).toLongLong(),
                  conn().scalar("SELECT COUNT(*) FROM " + table).toLongLong())
            << table.toStdString();
        // Row counts are compared on both engines, full dumps only when the account is SQLite like
        // the package file, since the engines may spell the same value differently.
        if (engine() == Engine::SQLite) {
            EXPECT_EQ(DumpTable(package, table), DumpTable(conn(), table)) << table.toStdString();
        }
    }
    EXPECT_EQ(versionsOf(package), versionsOf(conn()));
    EXPECT_EQ(package.scalar("SELECT TLevel FROM XTTables WHERE TableName='JBUser'").toInt(), 7);
    EXPECT_EQ(package.scalar("SELECT TType FROM XTTables WHERE TableName='JBGoods'").toInt(), 1);
    EXPECT_EQ(package.scalar("SELECT Description FROM XTUpgrade WHERE UpgradeID=900").toString(), "seasons");
}

TEST_P(UpgradeMakerTest, AFailureMidwayLeavesTheEarlierPackageAsItWas) {
    ExportUpgradePackage(conn(), installed, target());
    const QByteArray first = fileHash(target());
    // Changes the account between the two exports, so a second package that replaced the first
    // would differ from it and the hash comparison would notice.
    conn().exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion, UpgradeDate) VALUES(900, 7.25, '2027-01-02 00:00:00')");
    InjectFault fault("maker:XTSqlData");
    EXPECT_THROW(ExportUpgradePackage(conn(), installed, target()), DbError);
    // Exactly one hit shows that the export really reached the fault point at XTSqlData, and did
    // not throw earlier for some other reason.
    EXPECT_EQ(fault.hits, 1);
    EXPECT_EQ(fileHash(target()), first);
    EXPECT_FALSE(QFile::exists(target() + ".building"));
    // Never over the installed package, whatever the caller names.
    EXPECT_THROW(ExportUpgradePackage(conn(), installed, installed), DbError);
}

TEST_P(UpgradeMakerTest, AnAccountWithGoodsIsRefusedAndTheDialogCloses) {
    addGoods();
    AccountMessages messages;
    bool closed = false;
    withDialog([&](TfrmCreateUpgrade& d) {
        d.suibtCreate->click();
        // Gives queued events 20 ms, so that a posted close is seen as well as an immediate one.
        // The visibility has to be read inside the step, because withDialog closes the dialog
        // afterwards in any case.
        QTest::qWait(20);
        closed = !d.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages.of(mdtInformation), QStringList{"检测到未清除数据，请先做系统重建以清除数据。"});
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_EQ(ended, 0);
}

TEST_P(UpgradeMakerTest, UnsavedVersionRowsAreDroppedOnExit) {
    const QStringList before = versionsOf(conn());
    AccountMessages messages;
    withDialog([&](TfrmCreateUpgrade& d) {
        // A new version through the input dialog, then the current row deleted: neither saved.
        QTimer::singleShot(0, [] {
            // The active modal widget is tried first. Where it is not the version input, the
            // visible top-level windows are searched for one.
            auto* input = qobject_cast<TfrmVesionInput*>(QApplication::activeModalWidget());
            if (!input)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* i = qobject_cast<TfrmVesionInput*>(w); i && i->isVisible()) input = i;
            ASSERT_NE(input, nullptr);
            input->edtNewVersion->setText("88.5");
            input->suibtOK->click();
        });
        // The click does not return until the modal version input closes, so the timer that fills
        // the input in had to be queued before it.
        d.suibtNew->click();
        EXPECT_EQ(d.dtsUpgrade->rowCount(), before.size() + 1);
        // Moves off the new row so that one the account already holds is deleted. The row count is
        // then back at its start though the content differs, which is why the final check compares
        // the versions themselves.
        d.dtsUpgrade->first();
        d.suibtDelete->click();
        EXPECT_EQ(d.dtsUpgrade->rowCount(), before.size());
        d.suibtExit->click();
    });
    EXPECT_EQ(versionsOf(conn()), before);
}

TEST_P(UpgradeMakerTest, TheRunSavesNewVersionsAndWritesThePackageAndTheProgramIntoPack) {
    AccountMessages messages;
    withDialog([&](TfrmCreateUpgrade& d) {
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* i = qobject_cast<TfrmVesionInput*>(w); i && i->isVisible()) {
                    // Compared as decimals, so a different number of written places in the two
                    // fields does not matter.
                    EXPECT_EQ(Decimal::fromString(i->edtNewVersion->text()),
                              ProposedVersion(Decimal::fromString(i->edtLastVersion->text())));
                    i->edtNewVersion->setText("88.5");
                    i->suibtOK->click();
                }
        });
        d.suibtNew->click();
        SaveShot(&d, intLanguage == 1 ? "upgrade_maker_en" : "upgrade_maker_zh");
        // The save button is not pressed in this test. Finding 88.50 in the account afterwards
        // shows that the run itself stores the pending row before the package is written from it.
        d.suibtCreate->click();
    });
    EXPECT_EQ(ended, 1) << messages.all().toStdString();
    EXPECT_TRUE(versionsOf(conn()).contains("88.50"));
    Connection package;
    ASSERT_TRUE(package.openFile(target(), false));
    EXPECT_TRUE(versionsOf(package).contains("88.50"));
    EXPECT_EQ(fileHash(QDir(PackFolder()).filePath("Tessaly")), fileHash(program));
    EXPECT_TRUE(messages.of(mdtInformation).contains("制作升级程序完成！")) << messages.all().toStdString();
}

// Two workstations each add a new version and save it at the same moment:
// the maker's "新升级" and "保存" here, and another workstation's maker (its
// rows on its own connection) released together with it, round after round.
// Every save lands, nobody reads "保存失败！", and every row has a number of
// its own above those the account held.
TEST_P(UpgradeMakerTest, TwoWorkstationsSavingNewVersionsAtOnceBothLand) {
    constexpr int kRounds = 6;
    // COALESCE turns the NULL of an empty table into 0. The IDs given during the test must all lie
    // above this mark.
    const qint64 before = conn().scalar("SELECT COALESCE(MAX(UpgradeID), 0) FROM XTUpgrade").toLongLong();
    const int rowsBefore = conn().scalar("SELECT COUNT(*) FROM XTUpgrade").toInt();
    // The maker's data folder is the fixture's own: the other workstation
    // finds an embedded account by its file.
    SetDataFolder(previousData);
    const QString file = SQLiteFileFor(accountDb());
    // Put back at once: only the lookup of the account's file needs the earlier folder, while the
    // dialog must work in the temporary one.
    SetDataFolder(folder.path());
    // Opens a new connection on each call, to the server account or to the same SQLite file. It
    // throws instead of asserting, because it runs on the second thread, which collects the
    // messages of exceptions.
    const auto otherWorkstation = [&] {
        if (engine() != Engine::SQLite) return openAccount();
        auto c = std::make_unique<Connection>();
        QString error;
        if (!c->openFile(file, false, &error)) throw DbError(error);
        return c;
    };
    AccountMessages messages;
    // Written only by the second thread and read after the last join, so it needs no lock.
    QStringList otherFailures;
    withDialog([&](TfrmCreateUpgrade& d) {
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE(round);
            // Each side arrives exactly once in a round. Both have their new row pending by then,
            // so neither has seen the other's row when the saves begin.
            std::barrier together(2);
            std::thread other([&, round] {
                std::unique_ptr<Connection> c;
                try {
                    c = otherWorkstation();
                } catch (const std::exception& e) {
                    otherFailures << QString::fromUtf8(e.what());
                    // The thread must arrive even when it could not connect, or the dialog's side
                    // would wait at the barrier forever.
                    together.arrive_and_wait();
                    return;
                }
                DataSet rows;
                rows.open(*c, QStringLiteral("Select * From XTUpgrade Where %s Order By CurrVersion"),
                          Condition::all());
                // Rounds 1 to 6 give versions 501 to 506, dated 1 to 6 January 2027, so this side
                // never repeats a number of its own.
                AppendVersionRow(rows, Decimal(500 + round), QDate(2027, 1, round));
                together.arrive_and_wait();
                try {
                    SaveVersionRows(*c, rows);
                } catch (const std::exception& e) {
                    otherFailures << QString::fromUtf8(e.what());
                }
                // Closed on the thread that opened it, as Qt ties a database connection to its
                // creating thread.
                c->close();
            });
            // The version input proposes the next number; taken as it stands.
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* i = qobject_cast<TfrmVesionInput*>(w); i && i->isVisible()) i->suibtOK->click();
            });
            d.suibtNew->click();
            together.arrive_and_wait();
            d.suibtSave->click();
            // Joined before the next round starts: a std::thread destroyed while still joinable
            // ends the process.
            other.join();
        }
    });
    EXPECT_TRUE(otherFailures.isEmpty()) << otherFailures.join(" / ").toStdString();
    EXPECT_FALSE(messages.of(mdtInformation).contains("保存失败！")) << messages.all().toStdString();
    EXPECT_EQ(messages.of(mdtInformation).count("保存成功！"), kRounds) << messages.all().toStdString();
    // Two rows a round over 6 rounds make 12 new ones. The next two checks show that these 12 have
    // IDs above the old maximum and that no ID occurs twice.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTUpgrade").toInt(), rowsBefore + 2 * kRounds);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTUpgrade WHERE UpgradeID > ?", {before}).toInt(),
              2 * kRounds);
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT UpgradeID) FROM XTUpgrade").toInt(),
              rowsBefore + 2 * kRounds);
}

TEST_P(UpgradeMakerTest, AClerkCannotOpenTheMakerByMenuOrKey) {
    conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag) VALUES('002','clerk','Clerk',0)");
    strCurUserNo = "002";
    strCurUserCode = "clerk";
    strCurUserName = "Clerk";
    AccountMessages messages;
    // As the menu opens it: refused, nothing shown.
    {
        TfrmCreateUpgrade d;
        // If the dialog should open after all, this closes it after 200 ms, so the test fails on
        // the flag below instead of hanging in exec().
        QTimer::singleShot(200, &d, [&d] { d.close(); });
        d.exec();
        EXPECT_TRUE(d.OpNoViewRight);
    }
    // The maintainer's key on any window makes nothing.
    QStringList asked;
    // Records each form the program asks for. The list must stay empty, which means the key is
    // refused before any form is created.
    SetFormFactory([&](const QString& formName, QWidget* owner) -> QWidget* {
        asked << formName;
        return new TfrmCreateUpgrade(owner);
    });
    TfrmSystemLog log;
    log.blnSkipRightsCheck = true; // any window the clerk has open
    log.show();
    QApplication::setActiveWindow(&log);
    QTest::keyClick(log.suiEdtComputer, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // The factory refers to local variables of this test, so it is removed before they go out of
    // scope.
    SetFormFactory(nullptr);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(messages.of(mdtInformation),
              QStringList(2, QStringLiteral("对不起，只有系统管理员有该权限！")));
    log.close();
}

// In English the maker and its version input show no Chinese caption.
TEST_P(UpgradeMakerTest, TheMakerAndItsVersionInputSpeakEnglish) {
    intLanguage = 1;
    // Collects the texts that hold a Chinese character: the window title, labels, buttons, group
    // boxes and table headers. isVisibleTo leaves out widgets and tables that are hidden within
    // the window, and hidden columns are skipped, so only what a user could read counts.
    const auto chineseIn = [](QWidget* w) {
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        QStringList out;
        const auto take = [&](const QString& text) {
            if (text.contains(han)) out << text;
        };
        take(w->windowTitle());
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisibleTo(w)) take(l->text());
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(w)) take(b->text());
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            if (g->isVisibleTo(w)) take(g->title());
        for (QTableView* t : w->findChildren<QTableView*>())
            if (t->isVisibleTo(w) && t->model())
                for (int c = 0; c < t->model()->columnCount(); ++c)
                    if (!t->isColumnHidden(c)) take(t->model()->headerData(c, Qt::Horizontal).toString());
        return out;
    };
    QStringList input;
    withDialog([&](TfrmCreateUpgrade& d) {
        QTimer::singleShot(0, [&input, &chineseIn] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* i = qobject_cast<TfrmVesionInput*>(w); i && i->isVisible()) {
                    SaveShot(i, "upgrade_version_input_en");
                    // Read while the input is still open; the outer check on this list comes after
                    // both dialogs have closed.
                    input = chineseIn(i);
                    i->edtNewVersion->setText("88.5");
                    i->suibtOK->click();
                }
        });
        d.suibtNew->click();
        SaveShot(&d, "upgrade_maker_en");
        EXPECT_EQ(chineseIn(&d), QStringList());
    });
    EXPECT_EQ(input, QStringList());
}

namespace {

class UpgradeMakerRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        // Set before the program starts, so that its start-up compares the account with this
        // package.
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(UpgradeMakerRoadTest);

} // namespace

// The maintainer adds the next version and saves it, as the maker's
// buttons do, then quits; the program starts again on that account and
// logs in: the saved row, which the installed package does not ship yet,
// does not turn the account away as newer than the program.
TEST_P(UpgradeMakerRoadTest, AfterSavingANewVersionTheProgramStartsAgain) {
    // RunLoggedIn calls the function below repeatedly until it returns true. Each call takes at
    // most one step and returns, and clicks go through Later, so a modal window opens after the
    // call has returned and does not block it.
    enum { Open, New, Input, Save, Saved, Done } step = Open;
    QString proposed;
    QStringList makerGrid;
    const int first = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        auto* maker = VisibleTopLevel<TfrmCreateUpgrade>();
        switch (step) {
        case Open:
            Later(&main, [&main] { main.runMenuItem(QStringLiteral("N298")); }); // modal
            step = New;
            return false;
        case New:
            if (!maker) return false;
            Later(maker, [maker] { maker->suibtNew->click(); }); // modal version input
            step = Input;
            return false;
        case Input: {
            auto* input = VisibleTopLevel<TfrmVesionInput>();
            if (!input) return false;
            // Read before OK is pressed, since the input closes then. The rest of the test follows
            // this number through the account, the grid and the later package.
            proposed = input->edtNewVersion->text();
            Later(input, [input] { input->suibtOK->click(); });
            step = Save;
            return false;
        }
        case Save:
            // Waits until the version input has gone, because a modal window still open would keep
            // the maker from being used.
            if (!maker || VisibleTopLevel<TfrmVesionInput>()) return false;
            Later(maker, [maker] { maker->suibtSave->click(); });
            step = Saved;
            return false;
        case Saved:
            // Polls the account itself rather than the dialog: the step goes on only when the row
            // can be read from the database.
            if (!versionsOf(MainConnection()).contains(Decimal::fromString(proposed).toString(2)))
                return false;
            // The grid shows each version with its own places.
            if (QAbstractItemModel* m = maker->suiDBGrid1->model())
                for (int r = 0; r < m->rowCount(); ++r)
                    for (int c = 0; c < m->columnCount(); ++c)
                        makerGrid << m->index(r, c).data(Qt::DisplayRole).toString();
            Later(maker, [maker] { maker->suibtExit->click(); });
            step = Done;
            return false;
        case Done:
            return !maker;
        }
        return true;
    });
    EXPECT_EQ(first, 0);
    // The exit code alone would not tell that the steps stopped halfway, so the last state reached
    // is checked too.
    ASSERT_EQ(step, Done) << boxes.join(" / ").toStdString();
    EXPECT_GT(Decimal::fromString(proposed), Decimal::fromString(ProgramDataVersionText()));

    const QString program = ProgramDataVersionText();
    EXPECT_TRUE(makerGrid.contains(program)) << makerGrid.join(" ").toStdString();
    EXPECT_TRUE(makerGrid.contains(Decimal::fromString(proposed).toString(2)))
        << makerGrid.join(" ").toStdString();

    // A later package really ships the saved number, with its own scripts.
    const QString next = m_dir.filePath("Upgrade-next.dat");
    ASSERT_TRUE(QFile::copy(BaseUpgradePackage(), next));
    // QFile::copy takes over the source's permissions. Without write permission on the copy, the
    // INSERT below would fail if the source is read-only.
    QFile::setPermissions(next, QFile::ReadOwner | QFile::WriteOwner);
    {
        Connection p;
        ASSERT_TRUE(p.openFile(next, false));
        p.exec("INSERT INTO XTUpgrade(UpgradeID, CurrVersion, TableSQL) VALUES(9001, ?, ?)",
               {proposed, QStringLiteral("ALTER TABLE JBGoods ADD COLUMN NextStep INTEGER;")});
        p.close();
    }
    bool loggedIn = false;
    QString status;
    UpgradePlan plan;
    // This second run only looks: it reads the status bar and computes the plan against the later
    // package, without carrying the upgrade out.
    const int second = RunLoggedIn(0, boxes, [&](TfrmMain& main) {
        status = main.statusTexts().value(3);
        UpgradePackage later;
        EXPECT_TRUE(later.open(next));
        plan = PlanAccountUpgrade(MainConnection(), later.connection());
        // Assigns and returns true in one go, which ends the run at the first call after log-in.
        return loggedIn = true;
    });
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(loggedIn) << boxes.join(" / ").toStdString();
    // Nothing but the exit question: no upgrade refused, none offered.
    EXPECT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
    // The status bar reads the version the account is at, not the saved row's.
    EXPECT_TRUE(status.endsWith(" V" + program)) << status.toStdString();
    // The package that ships the saved number finds the account short of it.
    EXPECT_EQ(plan.current, Decimal::fromString(program));
    // An assertion, as the next line indexes the list. The single step is the saved number: the
    // account holds a row for it but has not run the scripts the later package ships.
    ASSERT_EQ(plan.steps.size(), 1);
    EXPECT_EQ(plan.steps[0].version, Decimal::fromString(proposed));
}
