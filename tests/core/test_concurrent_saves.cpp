// Several programs saving into one account at once: eight workers save new
// records through the record editor's save routine while four others read the
// same table. Every save must succeed without the user ever seeing "database
// is locked", every key and change number must be taken once, and the readers
// must never fail or wait out a writer. The workers are separate processes
// (tessaly_save_worker, built beside this test), as workstations and tills are.

#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <memory>
#include <vector>

namespace {
constexpr int kWriters = 8;
constexpr int kSavesEach = 200;
constexpr int kReaders = 4;

struct Worker {
    QString role;
    std::unique_ptr<QProcess> process;
    QString output;
};

class ConcurrentSavesTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // A base-data table as the tills download it: a key from the numbering
        // and a change number.
        conn().exec("CREATE TABLE TstSave (RecNo VARCHAR(20) NOT NULL PRIMARY KEY, RecName VARCHAR(50) NOT NULL, "
                    "Worker INTEGER, DownLogNo INTEGER)");
    }

    std::unique_ptr<QProcess> start(const QString& mode, int worker) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessaly_save_worker")),
                 {mode, "--server=" + server(), "--database", accountDb(), "--data-folder", dataFolder(), "--table",
                  "TstSave", "--count", QString::number(kSavesEach), "--worker", QString::number(worker)});
        return p;
    }

    // Waits for the worker's "READY" line, keeping what it printed.
    static bool waitReady(Worker& w) {
        while (!w.output.contains(QLatin1String("READY\n"))) {
            if (!w.process->waitForReadyRead(60000)) return false;
            w.output += QString::fromUtf8(w.process->readAllStandardOutput());
        }
        return true;
    }

    static void finish(Worker& w) {
        EXPECT_TRUE(w.process->waitForFinished(300000)) << w.role.toStdString() << " did not end";
        w.output += QString::fromUtf8(w.process->readAllStandardOutput());
        const QString errors = QString::fromUtf8(w.process->readAllStandardError());
        EXPECT_EQ(w.process->exitStatus(), QProcess::NormalExit) << w.role.toStdString();
        EXPECT_EQ(w.process->exitCode(), 0) << w.role.toStdString() << ":\n"
                                            << w.output.toStdString() << errors.toStdString();
        EXPECT_FALSE(w.output.contains(QLatin1String("locked"), Qt::CaseInsensitive)) << w.output.toStdString();
        EXPECT_FALSE(w.output.contains(QLatin1String("ERROR")) || w.output.contains(QLatin1String("MESSAGE")))
            << w.role.toStdString() << ":\n"
            << w.output.toStdString();
    }

    // The number after "DONE" in a worker's output.
    static int done(const Worker& w) {
        const int at = w.output.lastIndexOf(QLatin1String("DONE "));
        return at < 0 ? -1 : w.output.mid(at + 5).section(QLatin1Char('\n'), 0, 0).toInt();
    }
};
TESSALY_BOTH_ENGINES(ConcurrentSavesTest);

TEST_P(ConcurrentSavesTest, EightProgramsSaveBesideFourReadersWithoutLockErrorsOrRepeatedNumbers) {
    std::vector<Worker> readers, writers;
    for (int i = 0; i < kReaders; ++i)
        readers.push_back({QStringLiteral("reader %1").arg(i), start("read", i), {}});
    for (int i = 0; i < kWriters; ++i)
        writers.push_back({QStringLiteral("writer %1").arg(i), start("save", i), {}});
    for (auto* group : {&readers, &writers})
        for (Worker& w : *group)
            ASSERT_TRUE(waitReady(w)) << w.role.toStdString() << " did not start:\n"
                                      << w.output.toStdString()
                                      << w.process->readAllStandardError().toStdString();
    // All at once: the readers first, so every save meets them.
    // A write reaches the child only when its own process object flushes it:
    // every "go" is sent before any waiting starts.
    for (auto* group : {&readers, &writers})
        for (Worker& w : *group) {
            w.process->write("go\n");
            w.process->waitForBytesWritten(10000);
        }
    for (Worker& w : writers) {
        finish(w);
        EXPECT_EQ(done(w), kSavesEach) << w.role.toStdString();
    }
    for (Worker& w : readers) {
        w.process->write("stop\n");
        w.process->waitForBytesWritten(10000);
    }
    for (Worker& w : readers) {
        finish(w);
        EXPECT_GT(done(w), 0) << w.role.toStdString() << " never read:\n" << w.output.toStdString();
    }

    QSqlQuery q = conn().query("SELECT RecNo, DownLogNo, Worker, RecName FROM TstSave");
    int rows = 0;
    QSet<QString> keys, names;
    QSet<qint64> changeNos;
    QVector<int> perWriter(kWriters, 0);
    while (q.next()) {
        ++rows;
        keys.insert(q.value(0).toString());
        changeNos.insert(q.value(1).toLongLong());
        const int writer = q.value(2).toInt();
        if (writer >= 0 && writer < kWriters) ++perWriter[writer];
        names.insert(q.value(3).toString());
    }
    constexpr int kAll = kWriters * kSavesEach;
    EXPECT_EQ(rows, kAll);
    EXPECT_EQ(keys.size(), kAll);
    EXPECT_EQ(changeNos.size(), kAll) << "a change number was given twice";
    EXPECT_EQ(names.size(), kAll);
    for (int i = 0; i < kWriters; ++i)
        EXPECT_EQ(perWriter[i], kSavesEach) << "writer " << i;
    // Keys continue one another behind the organisation code, change numbers too.
    EXPECT_EQ(conn().scalar("SELECT MIN(RecNo) FROM TstSave").toString(), "1111000001");
    EXPECT_EQ(conn().scalar("SELECT MAX(RecNo) FROM TstSave").toString(), "1111001600");
    EXPECT_EQ(conn().scalar("SELECT MIN(DownLogNo) FROM TstSave").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT MAX(DownLogNo) FROM TstSave").toInt(), kAll);
}
} // namespace
