// Account work cut short by a crash (the process killed with SIGKILL half-way)
// leaves nothing that blocks the user's next attempt, and the helper programs
// of the server engine end with the program.
//
// The test runs itself again as a child process (the same test, selected by
// --gtest_filter, told by TESSALY_KILLED_* variables what to do); the child
// stops at a named step and the test kills it there.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/uBackUp.h"
#include "backoffice/shell/uCreateAccount.h"
#include "core/DMFM.h"
#include "core/DbAdmin.h"
#include "core/Globals.h"
#include "core/ProAndFunc.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QThread>
#include <csignal>

namespace {
// startChild() sets this variable for the child alone, so one test binary can play both roles.
bool isChild() { return !qEnvironmentVariableIsEmpty("TESSALY_KILLED_STEP"); }

[[noreturn]] void waitToBeKilled() {
    // The mere existence of this file is the signal the parent polls for; it stays empty. The
    // endless loop then keeps the work frozen at the step, with its transactions and files as they
    // are, until the kill.
    QFile ready(qEnvironmentVariable("TESSALY_KILLED_READY"));
    ready.open(QIODevice::WriteOnly);
    ready.close();
    for (;;)
        QThread::sleep(1);
}

// The parent of a process, from /proc; 0 when it is gone.
qint64 parentOf(qint64 pid, QString* command = nullptr, QChar* state = nullptr) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QString stat = QString::fromLatin1(f.readAll());
    // The command stands in parentheses and may itself contain spaces or a closing parenthesis,
    // hence the first "(" and the last ")". From "42 (pg_dump) S 17 ..." the command is pg_dump;
    // skipping ") " leaves "S 17 ...", so the state is S and the parent 17.
    const int open = stat.indexOf('('), close = stat.lastIndexOf(')');
    if (command) *command = stat.mid(open + 1, close - open - 1);
    const QStringList rest = stat.mid(close + 2).split(' ');
    if (state) *state = rest.value(0).isEmpty() ? QChar() : rest.value(0).at(0);
    return rest.value(1).toLongLong();
}

qint64 childNamed(qint64 parent, const QString& name) {
    // Entries that are not numbers are no processes and are skipped through `ok`. A process that
    // disappears during the scan yields parent 0 and does not match. Only direct children are
    // found; 0 means none.
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        QString command;
        if (ok && parentOf(pid, &command) == parent && command == name) return pid;
    }
    return 0;
}

bool ended(qint64 pid) {
    // A process that has exited but has not been collected by its parent still has its /proc
    // entry, so the states Z and X count as ended too.
    QChar state;
    return parentOf(pid, nullptr, &state) == 0 || state == 'Z' || state == 'X';
}
} // namespace

// Parent and child both run through this fixture. The parent builds the databases, starts the
// child and kills it; the child skips SetUp and enters runChild() from the test body, which never
// returns.
class KilledAccountWorkTest : public testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        if (isChild()) return; // the child works on the parent's databases
        if (engine() == Engine::PostgreSQL && server().isEmpty()) FAIL() << "TESSALY_TEST_PG is not set";
        ASSERT_TRUE(m_dir.isValid());
        SetDataFolder(m_dir.path());
        ResetGlobals();
        // Process number and counter, such as 4711_2, keep the names apart when several runs share
        // one server.
        const QString tag = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_counter);
        m_account = "acct_killed_" + tag;
        // SQLite databases are files in this test's own folder, so a fixed directory name cannot
        // clash there; on a shared server it needs the tag.
        m_msdb = engine() == Engine::SQLite ? QStringLiteral("MSDB") : "msdb_killed_" + tag;
        SetMsdbName(m_msdb);
        const QString tpl = EnsureTemplateAccount(engine());
        if (engine() == Engine::SQLite) {
            ASSERT_TRUE(QFile::copy(tpl, SQLiteFileFor(m_account)));
            // QFile::copy carries the permissions over, so a read-only template would give an
            // account that cannot be written.
            QFile(SQLiteFileFor(m_account)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        } else {
            CloneDatabase(*admin(), tpl, m_account);
            CreateEmptyDatabase(*admin(), m_msdb);
        }
        {
            // Kept in a block so that this connection is closed once the directory is filled. The
            // tables must exist before the account can be registered in them.
            Connection msdb;
            ASSERT_TRUE(msdb.open(server(), "postgres", QString(), m_msdb));
            CreateMsdbTables(msdb);
            m_accountNo = RegisterAccount(msdb, "测试帐套", m_account, QString());
        }
        strIniFileName = dataFolder() + "/ConfigServer.ini";
        WriteTestServerIni(strIniFileName, engine());
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", m_account, QString()));
        strAccountDB = m_account;
        strAccountName = "测试帐套";
        intAccountNo = m_accountNo;
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
    }
    void TearDown() override {
        if (isChild()) return;
        // PostgreSQL refuses to drop a database that still has sessions, so the program's own
        // connections go first.
        TDMFM::instance().closeAll();
        if (engine() == Engine::PostgreSQL && !server().isEmpty()) {
            auto s = admin();
            for (const QString& db : m_dropAtEnd + QStringList{m_account, m_msdb})
                DropTestDatabase(*s, db);
        }
        SetMsdbName(QString());
        SetDataFolder(QString());
        ResetGlobals();
    }

    Engine engine() const { return GetParam(); }
    QString server() const { return TestServerFor(engine()); }
    QString dataFolder() const { return m_dir.path(); }
    std::unique_ptr<Connection> admin() {
        auto c = std::make_unique<Connection>();
        QString error;
        // A failure is recorded but does not stop the test here; the caller then receives a
        // connection that is not open.
        if (!c->open(server(), "postgres", QString(), QString(), &error)) ADD_FAILURE() << error.toStdString();
        return c;
    }

    // Starts this test again as a child that does `step` and stops there;
    // returns once it has stopped (or the time ran out).
    void startChild(const QString& step, const QString& db, const QString& file = QString()) {
        // For a parameterized test these names include the instance and the parameter index, so
        // the child runs exactly this test on the same engine.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        m_ready = dataFolder() + "/child.ready";
        env.insert("TESSALY_KILLED_STEP", step);
        env.insert("TESSALY_KILLED_READY", m_ready);
        // The child skips SetUp, so the server, the folder and the database names have to reach it
        // through its environment.
        env.insert("TESSALY_KILLED_SERVER", server());
        env.insert("TESSALY_KILLED_FOLDER", dataFolder());
        env.insert("TESSALY_KILLED_MSDB", m_msdb);
        env.insert("TESSALY_KILLED_DB", db);
        env.insert("TESSALY_KILLED_FILE", file);
        m_child.setProcessEnvironment(env);
        // The child's output appears in the test's own output, which shows why it failed to reach
        // its step.
        m_child.setProcessChannelMode(QProcess::ForwardedChannels);
        m_child.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
        ASSERT_TRUE(m_child.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        // Waiting ends when the ready file appears, after 120 seconds, or as soon as the child
        // exits, so an early failure of the child does not cost the full time.
        while (!QFile::exists(m_ready) && clock.elapsed() < 120000 && m_child.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(m_ready)) << "the child never reached " << step.toStdString();
    }
    // SIGKILL cannot be caught, so the child runs no destructor, rollback or cleanup. Waiting for
    // the end makes sure it is really gone before the test looks at what it left.
    void killChild() {
        ::kill(pid_t(m_child.processId()), SIGKILL);
        m_child.waitForFinished();
    }

    // What the child does: the account work up to the named step, where it
    // waits to be killed. Never returns.
    [[noreturn]] static void runChild() {
        // Exit code 3 means that a connection could not be opened, 4 that the work ended or threw
        // before the step. _Exit leaves at once, so the child never gets back into the test body
        // or TearDown.
        const QString step = qEnvironmentVariable("TESSALY_KILLED_STEP");
        const QString srv = qEnvironmentVariable("TESSALY_KILLED_SERVER");
        const QString db = qEnvironmentVariable("TESSALY_KILLED_DB");
        const QString file = qEnvironmentVariable("TESSALY_KILLED_FILE");
        // Folder and directory name are settings of the process and must be in place before the
        // first connection is opened.
        SetDataFolder(qEnvironmentVariable("TESSALY_KILLED_FOLDER"));
        SetMsdbName(qEnvironmentVariable("TESSALY_KILLED_MSDB"));
        try {
            if (step == "create:filled") {
                Connection msdb;
                if (!msdb.open(srv, "postgres", QString(), MsdbName())) std::_Exit(3);
                // The hook is called with the name of the step reached; other steps pass through,
                // and only the wanted one freezes the creation.
                SetAccountFaultHook([step](const QString& at) {
                    if (at == step) waitToBeKilled();
                });
                NewAccountRequest request;
                request.accountName = "半途";
                request.dbName = db;
                CreateAccount(msdb, request, QString());
            } else if (step == "restore:copied") {
                // The restore runs on a connection to the account itself, as opposed to the backup
                // below, which starts from a connection that names no database.
                Connection account;
                if (!account.open(srv, "postgres", QString(), db)) std::_Exit(3);
                SetAdminStepHook([step](const QString& at) {
                    if (at == step) waitToBeKilled();
                });
                RestoreAccount(account, db, file);
            } else if (step == "tool:started") {
                Connection server;
                if (!server.open(srv, "postgres", QString(), QString())) std::_Exit(3);
                if (server.isSQLite()) waitToBeKilled(); // no helper program on the embedded engine
                // Unlike the other two hooks this one reports and returns. The backup has to go
                // on, so that pg_dump really runs as a child of this process when the kill comes.
                SetAdminStepHook([step](const QString& at) {
                    if (at != step) return;
                    QFile ready(qEnvironmentVariable("TESSALY_KILLED_READY"));
                    ready.open(QIODevice::WriteOnly);
                });
                BackupAccount(server, db, file); // pg_dump waits for the test's lock
            }
        } catch (...) {
        }
        std::_Exit(4); // the step was never reached
    }

    QTemporaryDir m_dir;
    QString m_account, m_msdb, m_ready;
    QStringList m_dropAtEnd;
    int m_accountNo = 0;
    QProcess m_child;
    // Counts the tests run in this process, so that each gets its own database names.
    static inline int s_counter = 0;
};
TESSALY_BOTH_ENGINES(KilledAccountWorkTest);

TEST_P(KilledAccountWorkTest, ACreationKilledHalfWayDoesNotBlockTheNameForTheNextAttempt) {
    // The child works out a different name here from its own process number, but runChild() uses
    // the one the parent passed in the environment.
    const QString name = QStringLiteral("newacct_%1").arg(QCoreApplication::applicationPid());
    if (isChild()) runChild();
    // Noted before the child starts, so that TearDown drops the database even if a later assertion
    // ends the test.
    m_dropAtEnd << name;
    startChild("create:filled", name);
    killChild();
    ASSERT_TRUE(DatabaseExists(*admin(), name)); // the half-made database is there

    // The user tries again in the creation window with the same names.
    AccountMessages messages;
    messages.answer = 7; // "set its options?" No
    TfrmCreateAccount dialog(nullptr, TfrmCreateAccount::TabSheet1);
    dialog.show();
    dialog.suiedtAccountName->setText("半途");
    dialog.suiedtDBName->setText(name);
    dialog.suibtNext->click();
    EXPECT_TRUE(messages.of(mdtError).isEmpty()) << messages.all().toStdString();
    // No information box either: the window must not turn the name down as already taken because
    // of the half-made database.
    EXPECT_TRUE(messages.of(mdtInformation).isEmpty()) << messages.all().toStdString();
    EXPECT_FALSE(dialog.isVisible());
    const AccountRow row = FindAccount(MsdbConnection(), dialog.CreatedAccountNo);
    EXPECT_EQ(row.accountName, "半途");
    // The finished account must no longer carry the mark of unfinished work, and the user query
    // below shows that it was filled and not just created.
    EXPECT_FALSE(IsMarkedUnfinished(*admin(), name));
    Connection made;
    ASSERT_TRUE(made.open(server(), "postgres", QString(), name));
    EXPECT_EQ(made.scalar("SELECT UserCode FROM JBUser WHERE SystemFlag=1").toString(), "system");
}

TEST_P(KilledAccountWorkTest, ARestoreKilledHalfWayLeavesNoCopyBehindAfterTheNextRestore) {
    if (isChild()) runChild();
    const QString file = dataFolder() + "/before.dat";
    MainConnection().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G1', 'C1', '原来')");
    ASSERT_TRUE(BackupAccount(*admin(), m_account, file).ok());
    MainConnection().exec("UPDATE JBGoods SET GoodsName='改过'");
    TDMFM::instance().closeAll(); // the child must find the account free

    startChild("restore:copied", m_account, file);
    // Built before the kill, because QProcess gives 0 as the process number once the child has
    // ended. The backslashes make the underscores literal in LIKE: for process 4711 it matches
    // names that begin with tess_restore_4711_.
    const QString childTag = QStringLiteral("tess\\_restore\\_%1\\_%").arg(m_child.processId());
    // What a cut-off restore leaves depends on the engine: a file ending in .restoring next to the
    // SQLite account, or a database on the server named after the child's process.
    auto leftovers = [&]() {
        QStringList out;
        if (engine() == Engine::SQLite) {
            if (QFileInfo::exists(SQLiteFileFor(m_account) + ".restoring")) out << "restoring file";
            return out;
        }
        auto s = admin();
        QSqlQuery q = s->query("SELECT datname FROM pg_database WHERE datname LIKE ?", {childTag});
        while (q.next())
            out << q.value(0).toString();
        q.finish();
        return out;
    };
    killChild();
    // Without this check the test could pass although the kill left nothing to clean up.
    ASSERT_FALSE(leftovers().isEmpty()); // the killed restore's copy is there
    if (engine() == Engine::PostgreSQL) {
        // The server notices that the killed program's session is gone: the
        // lock that session held on its copy comes free.
        auto s = admin();
        for (const QString& copy : leftovers()) {
            QElapsedTimer clock;
            clock.start();
            // Getting the lock proves that the server has ended the killed session. It is released
            // again at once, on the same session that took it, so that the coming restore finds it
            // free.
            while (!s->scalar("SELECT pg_try_advisory_lock(hashtext(?))", {copy}).toBool() && clock.elapsed() < 10000)
                QThread::msleep(50);
            s->scalar("SELECT pg_advisory_unlock(hashtext(?))", {copy});
        }
    }

    // The connection was closed for the child's sake and is opened again, as in a restarted
    // program.
    ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", m_account, QString()));
    AccountMessages messages;
    int restored = 0;
    const auto previous = TfrmDataBaseRestore::restoredHook;
    TfrmDataBaseRestore::restoredHook = [&restored]() { ++restored; };
    TfrmDataBaseRestore restore;
    restore.show();
    restore.dbeRestoreDir->setText(file);
    restore.suibtackUp->click();
    // Put back before the checks, since the hook refers to a local variable and must not outlive
    // it.
    TfrmDataBaseRestore::restoredHook = previous;
    EXPECT_EQ(restored, 1) << messages.all().toStdString();
    EXPECT_EQ(MainConnection().scalar("SELECT GoodsName FROM JBGoods").toString(), "原来");
    // The next restore has to remove the dead one's copy as well as its own.
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(',').toStdString();
}

TEST_P(KilledAccountWorkTest, TheBackupProgramEndsWithTheKilledProgramAndTheNextBackupWorks) {
    if (isChild()) runChild();
    const QString file = dataFolder() + "/nightly.dat";
    // A long transaction holds a table, so the backup program waits for it.
    Connection holder;
    ASSERT_TRUE(holder.open(server(), "postgres", QString(), m_account));
    // A table lock lasts until its transaction ends, so the transaction is opened first and kept
    // open until the rollback below.
    holder.begin();
    // This mode conflicts even with the light lock pg_dump takes on each table it reads, so the
    // dump cannot get past this point.
    if (engine() == Engine::PostgreSQL) holder.exec("LOCK TABLE JBGoods IN ACCESS EXCLUSIVE MODE");

    startChild("tool:started", m_account, file);
    qint64 dump = 0;
    if (engine() == Engine::PostgreSQL) {
        QElapsedTimer clock;
        clock.start();
        // The ready file may appear before the new process carries its final name, hence the
        // polling. The search must come before the kill, because an orphan gets another parent and
        // childNamed() would miss it.
        while (!(dump = childNamed(m_child.processId(), "pg_dump")) && clock.elapsed() < 10000)
            QThread::msleep(20);
        ASSERT_NE(dump, 0) << "pg_dump did not start";
    }
    killChild();
    if (engine() == Engine::PostgreSQL) {
        QElapsedTimer clock;
        clock.start();
        // The table is still locked, so pg_dump cannot simply have finished its work; if it ends
        // now, it is because its starter died. The rollback must therefore stay after this check.
        while (!ended(dump) && clock.elapsed() < 10000)
            QThread::msleep(20);
        EXPECT_TRUE(ended(dump)) << "pg_dump outlived the program that started it";
        // Removes a surviving dump after the failure is recorded, so that its session does not
        // keep TearDown from dropping the account.
        if (!ended(dump)) ::kill(pid_t(dump), SIGKILL);
    }
    // Frees the table; otherwise the backup pressed below would wait for it as well.
    holder.rollback();
    holder.close();

    AccountMessages messages;
    messages.answer = 6;
    TfrmBackUp backup;
    backup.show();
    backup.dbeBackUpDir->setText(file);
    backup.suibtackUp->click();
    EXPECT_TRUE(messages.of(mdtError).isEmpty()) << messages.all().toStdString();
    // The file must be a complete backup in the engine's own format, with no .part file left
    // beside it.
    EXPECT_EQ(DetectBackupFormat(file),
              engine() == Engine::SQLite ? BackupFormat::SQLite : BackupFormat::PostgreSQL);
    EXPECT_FALSE(QFileInfo::exists(file + ".part"));
}
