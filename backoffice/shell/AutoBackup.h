#pragma once
// The automatic backup of the account. The schedule is one row of XTBackUp in
// the account database; no server agent runs it: every running back office
// checks the schedule on its own timer, and the back office that first claims
// a due slot (by writing the slot's row into XTBackUpRun, whose key admits one
// row per slot) runs the backup, once. A slot missed while no back office ran
// is run at the next start and the action log says so. The backup runs in a
// worker thread with its own connection, so the window never freezes, and the
// target folder is checked on the machine that runs it.

#include "core/db/Connection.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QTimer>
#include <atomic>

constexpr int kBackupDaily = 4;
constexpr int kBackupWeekly = 8;

struct BackupSchedule {
    bool exists = false;
    QString pathFile; // target folder (ends in "/"); a bare name means the default backup folder
    QTime backTime;
    int backType = kBackupDaily;
    int backNum = 1;  // weekdays of a weekly backup: 1 Sunday, 2 Monday, 4 Tuesday ... 64 Saturday
    int used = 1;     // 0: stopped
    QDateTime changedAt;
};

// Creates XTBackUp and XTBackUpRun in an account made before they existed.
void EnsureBackupTables(Connection& account);
BackupSchedule ReadBackupSchedule(Connection& account);

// Stores the schedule: the row the back offices' scheduler reads (inserted
// when the table is empty, else the first row), in one transaction. backTime
// is "hhmmss" (24-hour). A weekday of 0 becomes 1 (Sunday); the schedule's
// change time is now, so slots before it are never due.
void P_BackUp(Connection& account, const QString& databaseName, const QString& pathFile, const QString& backTime,
              int backType, int backNum, int used);

// The weekday bit of a date (Sunday 1 ... Saturday 64).
int WeekdayBit(const QDate& date);
// The latest slot of the schedule at or before `now` and not before the
// schedule's change; invalid when there is none or the schedule is stopped.
QDateTime LatestBackupSlot(const BackupSchedule& schedule, const QDateTime& now);
// The folder the backups go to, as this machine sees it.
QString BackupFolderOf(const BackupSchedule& schedule);
// "<folder>/<database>_<yyyyMMdd_HHmm>.dat"
QString AutoBackupFileName(const QString& folder, const QString& dbName, const QDateTime& slot);

// Claims the slot for this back office: true when its run record was written
// now, false when another back office (or an earlier check) has it.
bool ClaimBackupSlot(Connection& account, const QDateTime& slot, const QString& computer);

struct AutoBackupOutcome {
    bool ran = false;    // this back office ran a slot
    bool ok = false;
    bool missed = false; // the slot was run late (no back office ran at its time)
    QDateTime slot;
    QString file;
    QString message;
};
// One check of the schedule at `now`: when a slot is due and this back office
// claims it, the backup runs here (on the calling thread) and its result is
// kept in the run record and the action log. Throws DbError only when the
// schedule cannot be read.
AutoBackupOutcome RunDueAutoBackup(Connection& account, const QDateTime& now, const QString& computer,
                                   const QString& userName);

// The back office's scheduler: checks the current account's schedule every
// minute (the first check half a minute after it starts), each check in a
// worker thread with its own connection.
class TAutoBackupScheduler : public QObject {
    Q_OBJECT
  public:
    static TAutoBackupScheduler& instance();
    // Watches the account (a new log-in calls it again for the new account).
    void watch(const QString& server, const QString& user, const QString& password, const QString& database,
               const QString& userName);
    void stop();
    // Runs one check now in the worker (does nothing while one runs); true when started.
    bool checkNow();
    bool busy() const { return m_busy.load(); }
    // Waits until a running check ended (tests, program end); false on time-out.
    bool waitIdle(int milliseconds);

  signals:
    void checked(const AutoBackupOutcome& outcome);

  private:
    TAutoBackupScheduler();
    QTimer m_timer;
    QString m_server, m_user, m_password, m_database, m_userName;
    std::atomic<bool> m_busy{false};
};

Q_DECLARE_METATYPE(AutoBackupOutcome)
