#include "tests/shell/AccountTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AutoBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlQuery>

namespace {
BackupSchedule schedule(int type, int days, const QTime& at, const QDateTime& changed = {}) {
    BackupSchedule s;
    s.exists = true;
    s.backType = type;
    s.backNum = days;
    s.backTime = at;
    s.changedAt = changed;
    return s;
}
} // namespace

TEST(AutoBackupSlots, TheLatestSlotAtOrBeforeNow) {
    // 2026-03-04 is a Wednesday.
    const QDateTime wed10(QDate(2026, 3, 4), QTime(10, 0));
    EXPECT_EQ(WeekdayBit(QDate(2026, 3, 1)), 1);  // Sunday
    EXPECT_EQ(WeekdayBit(QDate(2026, 3, 2)), 2);  // Monday
    EXPECT_EQ(WeekdayBit(QDate(2026, 3, 7)), 64); // Saturday
    struct Case {
        const char* what;
        BackupSchedule s;
        QDateTime expected;
    };
    BackupSchedule stopped = schedule(kBackupDaily, 1, QTime(8, 0));
    stopped.used = 0;
    const QList<Case> cases = {
        {"daily, today's time passed", schedule(kBackupDaily, 1, QTime(8, 0)), QDateTime(QDate(2026, 3, 4), QTime(8, 0))},
        {"daily, today's time to come", schedule(kBackupDaily, 1, QTime(23, 0)),
         QDateTime(QDate(2026, 3, 3), QTime(23, 0))},
        {"weekly on Monday", schedule(kBackupWeekly, 2, QTime(8, 0)), QDateTime(QDate(2026, 3, 2), QTime(8, 0))},
        {"weekly on Wednesday", schedule(kBackupWeekly, 8, QTime(8, 0)), QDateTime(QDate(2026, 3, 4), QTime(8, 0))},
        {"weekly on Wednesday, later today", schedule(kBackupWeekly, 8, QTime(11, 0)),
         QDateTime(QDate(2026, 2, 25), QTime(11, 0))},
        {"set after today's slot", schedule(kBackupDaily, 1, QTime(8, 0), QDateTime(QDate(2026, 3, 4), QTime(9, 0))),
         QDateTime()},
        {"set before today's slot", schedule(kBackupDaily, 1, QTime(8, 0), QDateTime(QDate(2026, 3, 4), QTime(7, 0))),
         QDateTime(QDate(2026, 3, 4), QTime(8, 0))},
        {"stopped", stopped, QDateTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LatestBackupSlot(c.s, wed10), c.expected) << c.what;
}

class AutoBackupTest : public DbTest {
  protected:
    void saveSchedule(const QString& folder, const QTime& at) {
        P_BackUp(conn(), accountDb(), folder, at.toString("HHmmss"), kBackupDaily, 0, 1);
        // Saved yesterday, so today's slot is due.
        conn().exec("UPDATE XTBackUp SET ChangedAt=?",
                    {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toString("yyyy-MM-dd HH:mm:ss")});
    }
};
TESSALY_BOTH_ENGINES(AutoBackupTest);

TEST_P(AutoBackupTest, TheScheduleIsStoredAsOneRow) {
    P_BackUp(conn(), accountDb(), "/backups/", "080500", kBackupDaily, 0, 1);
    P_BackUp(conn(), accountDb(), "/backups/", "080500", kBackupWeekly, 16, 0);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTBackUp").toInt(), 1);
    const BackupSchedule s = ReadBackupSchedule(conn());
    EXPECT_EQ(s.backTime, QTime(8, 5, 0));
    EXPECT_EQ(s.backType, kBackupWeekly);
    EXPECT_EQ(s.backNum, 16);
    EXPECT_EQ(s.used, 0);
    EXPECT_TRUE(s.changedAt.isValid());
    P_BackUp(conn(), accountDb(), "/b/", "230000", kBackupDaily, 0, 1);
    EXPECT_EQ(ReadBackupSchedule(conn()).backNum, 1); // no weekday becomes Sunday
    EXPECT_THROW(P_BackUp(conn(), accountDb(), "/b/", "99", kBackupDaily, 1, 1), DbError);

    // An account made before the tables existed gets them.
    conn().exec("DROP TABLE XTBackUpRun");
    conn().clearColumnCache();
    EnsureBackupTables(conn());
    EXPECT_TRUE(conn().hasTable("XTBackUpRun"));
}

TEST_P(AutoBackupTest, ADueSlotRunsOnceWhicheverBackOfficeChecks) {
    const QString folder = dataFolder() + "/auto/";
    QDir().mkpath(folder);
    const QDateTime now = QDateTime::currentDateTime();
    saveSchedule(folder, QTime(0, 0, 1));
    auto other = openAccount(); // a second back office
    const AutoBackupOutcome first = RunDueAutoBackup(conn(), now, "PC1", "Administrator");
    const AutoBackupOutcome second = RunDueAutoBackup(*other, now, "PC2", "Administrator");
    EXPECT_TRUE(first.ran);
    EXPECT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_FALSE(second.ran);
    EXPECT_TRUE(QFileInfo::exists(first.file)) << first.file.toStdString();
    EXPECT_EQ(conn().scalar("SELECT Result FROM XTBackUpRun").toInt(), 1);
    EXPECT_TRUE(conn().exists("SELECT 1 FROM XTUserLog WHERE ActionContent LIKE ?", {"%自动备份%"}));
    // Run late (no back office at its time): said so in the log.
    EXPECT_EQ(first.missed, first.slot.secsTo(now) > 180);
    EXPECT_FALSE(RunDueAutoBackup(conn(), now.addSecs(30), "PC1", "Administrator").ran);
}

TEST_P(AutoBackupTest, AMissingFolderIsRecordedAsAFailure) {
    saveSchedule(dataFolder() + "/nowhere/", QTime(0, 0, 1));
    const AutoBackupOutcome r = RunDueAutoBackup(conn(), QDateTime::currentDateTime(), "PC1", "Administrator");
    EXPECT_TRUE(r.ran);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("nowhere"));
    EXPECT_EQ(conn().scalar("SELECT Result FROM XTBackUpRun").toInt(), 2);
}

TEST_P(AutoBackupTest, TheSchedulerBacksUpInAWorkerThread) {
    const QString folder = dataFolder() + "/worker/";
    QDir().mkpath(folder);
    saveSchedule(folder, QTime(0, 0, 1));
    TAutoBackupScheduler& scheduler = TAutoBackupScheduler::instance();
    QSignalSpy spy(&scheduler, &TAutoBackupScheduler::checked);
    scheduler.watch(server(), "postgres", QString(), accountDb(), "Administrator");
    ASSERT_TRUE(scheduler.checkNow());
    EXPECT_FALSE(scheduler.checkNow()); // one check at a time
    ASSERT_TRUE(scheduler.waitIdle(60000));
    ASSERT_TRUE(spy.wait(5000) || spy.count() == 1);
    const AutoBackupOutcome outcome = spy.at(0).at(0).value<AutoBackupOutcome>();
    scheduler.stop();
    EXPECT_TRUE(outcome.ran);
    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(QDir(folder).entryList({"*.dat"}, QDir::Files).size(), 1);
}
