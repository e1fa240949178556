/*
 * Stores the backup schedule, works out which slot is due and runs it at most once per slot. The
 * scheduler's timer calls checkNow, which starts a worker thread with its own connection; there
 * RunDueAutoBackup reads the schedule, finds the latest slot, claims it and only then writes the
 * backup. The claim is a committed row in XTBackUpRun, which is what keeps several programs on one
 * account apart. The outcome goes into that row and the user log, and back to the scheduler's
 * thread as the checked signal.
 */
#include "backoffice/shell/AutoBackup.h"

#include "backoffice/shell/AccountManager.h"
#include "core/Language.h"
#include "core/ProAndFunc.h"
#include "db/AccountDatabase.h"
#include "platform/db/SqlScript.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>

namespace {
const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Accepts a real date-time or its text, since the column's type may arrive as either. Cutting to
// 19 characters drops a fraction: "2024-05-01 23:00:00.000" is read as 23:00:00. Null or
// unreadable input gives an invalid value, not an exception.
QDateTime dateTimeOf(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    QDateTime d = QDateTime::fromString(v.toString().left(19), kStamp);
    if (!d.isValid()) d = QDateTime::fromString(v.toString(), Qt::ISODate);
    return d;
}

// The cuts to 50, 100 and 400 characters bound each text before the insert. It opens no
// transaction, so the entry stands or falls with the caller's.
void writeLog(Connection& c, const QString& userName, const QString& computer, const QString& text) {
    c.exec(QStringLiteral("INSERT INTO XTUserLog(UserNo, ActionDate, Computer, ActionContent) VALUES(?, %1, ?, ?)")
               .arg(c.dialect().now()),
           {userName.left(50), computer.left(100), text.left(400)});
}
} // namespace

void EnsureBackupTables(Connection& account) {
    const QString script = ReadScriptResource(QStringLiteral(":/db/schema/XTBackUp.sql"));
    static const QRegularExpression create(QStringLiteral("CREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only CREATE TABLE statements whose table is absent are collected, so an account holding one
    // of the two tables gets just the other, and a second call changes nothing.
    QStringList missing;
    for (const QString& statement : SplitSqlStatements(script, account.dialect())) {
        const QRegularExpressionMatch m = create.match(statement);
        if (m.hasMatch() && !account.hasTable(m.captured(1))) missing << statement;
    }
    if (missing.isEmpty()) return;
    TransactionGuard tx(account);
    for (const QString& statement : missing)
        account.exec(statement).finish();
    account.clearColumnCache();
    tx.commit();
}

// The row with the lowest Id counts, the same one P_BackUp updates. Without the table or a row,
// exists stays false and LatestBackupSlot finds nothing due. Null columns fall back to daily,
// weekday 1 and in use.
BackupSchedule ReadBackupSchedule(Connection& account) {
    BackupSchedule s;
    if (!account.hasTable(QStringLiteral("XTBackUp"))) return s;
    QSqlQuery q = account.query(QStringLiteral("SELECT PathFile, BackTime, BackType, BackNum, used, ChangedAt "
                                               "FROM XTBackUp ORDER BY Id") +
                                account.dialect().limit(1));
    if (!q.next()) return s;
    s.exists = true;
    s.pathFile = q.value(0).toString();
    s.backTime = dateTimeOf(q.value(1)).time();
    s.backType = q.value(2).isNull() ? kBackupDaily : q.value(2).toInt();
    s.backNum = q.value(3).toInt() == 0 ? 1 : q.value(3).toInt();
    s.used = q.value(4).isNull() ? 1 : q.value(4).toInt();
    s.changedAt = dateTimeOf(q.value(5));
    return s;
}

void P_BackUp(Connection& account, const QString& databaseName, const QString& pathFile, const QString& backTime,
              int backType, int backNum, int used) {
    Q_UNUSED(databaseName); // the schedule lives in the account it backs up
    // Time and type are checked before the tables are created, so a refused call leaves the
    // account as it was.
    const QTime time = QTime::fromString(backTime, QStringLiteral("HHmmss"));
    if (!time.isValid()) throw DbError(QStringLiteral("not a time of day: %1").arg(backTime));
    if (backType != kBackupDaily && backType != kBackupWeekly)
        throw DbError(QStringLiteral("not a backup type: %1").arg(backType));
    if (backNum <= 0) backNum = 1;
    EnsureBackupTables(account);
    // The column holds a full date-time, but only its time of day is read back, so the date is a
    // fixed filler: "233000" is stored as 2000-01-01 23:30:00.
    const QString stored = QDateTime(QDate(2000, 1, 1), time).toString(kStamp);
    const QString now = account.serverTime().toString(kStamp);
    TransactionGuard tx(account);
    const QVariant id = account.scalar(QStringLiteral("SELECT MIN(Id) FROM XTBackUp"));
    if (id.isNull() || !id.isValid())
        account.exec(QStringLiteral("INSERT INTO XTBackUp(PathFile, BackTime, BackType, BackNum, used, ChangedAt) "
                                    "VALUES(?,?,?,?,?,?)"),
                     {pathFile, stored, backType, backNum, used == 0 ? 0 : 1, now});
    else
        account.exec(QStringLiteral("UPDATE XTBackUp SET PathFile=?, BackTime=?, BackType=?, BackNum=?, used=?, "
                                    "ChangedAt=? WHERE Id=?"),
                     {pathFile, stored, backType, backNum, used == 0 ? 0 : 1, now, id});
    tx.commit();
}

// Qt counts Monday as 1 and Sunday as 7, while the mask starts with Sunday. So Sunday gives 1,
// Monday 1 << 1 = 2 and Saturday 1 << 6 = 64.
int WeekdayBit(const QDate& date) {
    const int day = date.dayOfWeek(); // Monday 1 ... Sunday 7
    return day == 7 ? 1 : (1 << day);
}

QDateTime LatestBackupSlot(const BackupSchedule& s, const QDateTime& now) {
    if (!s.exists || s.used == 0 || !s.backTime.isValid()) return {};
    const QTime at(s.backTime.hour(), s.backTime.minute(), s.backTime.second());
    // Eight days are tried, not seven. With a weekly backup on Mondays at 23:00 and now a Monday
    // at 08:00, today's slot is still ahead and the latest one lies exactly 7 days back.
    for (int back = 0; back <= 7; ++back) {
        const QDate day = now.date().addDays(-back);
        const QDateTime slot(day, at);
        if (slot > now) continue;
        if (s.backType == kBackupWeekly && (s.backNum & WeekdayBit(day)) == 0) continue;
        // Days are walked backwards, so once a slot lies before the schedule's change every older
        // one does too, and the search can end.
        if (s.changedAt.isValid() && slot < s.changedAt) return {};
        return slot;
    }
    return {};
}

// Backslashes are turned into slashes first, so the test for a folder sees both spellings. Closing
// slashes go because AutoBackupFileName adds its own: "D:/Backup/" becomes "D:/Backup".
QString BackupFolderOf(const BackupSchedule& s) {
    QString folder = QDir::fromNativeSeparators(s.pathFile.trimmed());
    if (folder.isEmpty() || !folder.contains(QLatin1Char('/'))) return DefaultBackupFolder();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString AutoBackupFileName(const QString& folder, const QString& dbName, const QDateTime& slot) {
    return folder + QLatin1Char('/') + dbName + QLatin1Char('_') + slot.toString(QStringLiteral("yyyyMMdd_HHmm")) +
           QStringLiteral(".dat");
}

bool ClaimBackupSlot(Connection& account, const QDateTime& slot, const QString& computer) {
    TransactionGuard tx(account);
    QSqlQuery q = account.exec(QStringLiteral("INSERT INTO XTBackUpRun(Slot, StartedAt, Computer, Result) "
                                              "VALUES(?, %1, ?, 0) ON CONFLICT (Slot) DO NOTHING")
                                   .arg(account.dialect().now()),
                               {slot.toString(kStamp), computer.left(100)});
    // On a conflict the insert does nothing and affects 0 rows, so exactly 1 means that this call
    // wrote the claim.
    const bool claimed = q.numRowsAffected() == 1;
    q.finish();
    tx.commit();
    return claimed;
}

AutoBackupOutcome RunDueAutoBackup(Connection& account, const QDateTime& now, const QString& computer,
                                   const QString& userName) {
    AutoBackupOutcome out;
    if (!account.hasTable(QStringLiteral("XTBackUp")) || !account.hasTable(QStringLiteral("XTBackUpRun")))
        return out;
    const BackupSchedule schedule = ReadBackupSchedule(account);
    const QDateTime slot = LatestBackupSlot(schedule, now);
    // The claim is committed before the backup starts. A run that fails therefore keeps its slot,
    // and the next check does not try it again.
    if (!slot.isValid() || !ClaimBackupSlot(account, slot, computer)) return out;
    out.ran = true;
    out.slot = slot;
    // The timer looks every 60 seconds, so up to three minutes of delay still counts as on time.
    out.missed = slot.secsTo(now) > 180;
    // The folder as this machine sees it: the backup is written here, not by a server.
    const QString folder = BackupFolderOf(schedule);
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable()) {
        out.message = TranslateText(QStringLiteral("您输入的文件路径不存在！")) + QStringLiteral(" ") + folder;
    } else {
        out.file = AutoBackupFileName(folder, account.database(), slot);
        const AdminResult r = BackupAccount(account, account.database(), out.file);
        out.ok = r.ok();
        if (!r.ok()) out.message = r.message;
    }
    QString text = TranslateText(QStringLiteral("自动备份")) + QStringLiteral(" ") + slot.toString(kStamp) +
                   QStringLiteral(": ") +
                   (out.ok ? TranslateText(QStringLiteral("完成操作。")) + QStringLiteral(" ") + out.file
                           : TranslateText(QStringLiteral("无法完成此项操作。")) + QStringLiteral(" ") + out.message);
    if (out.missed) text += QStringLiteral(" (missed at its time, run at the next start)");
    // The result (1 done, 2 failed; 0 was set by the claim) and the log entry are committed
    // together, so neither appears without the other.
    TransactionGuard tx(account);
    account.exec(QStringLiteral("UPDATE XTBackUpRun SET FileName=?, Result=?, Message=? WHERE Slot=?"),
                 {out.file.left(400), out.ok ? 1 : 2, out.message.left(400), slot.toString(kStamp)});
    writeLog(account, userName, computer, text);
    tx.commit();
    return out;
}

// ---- scheduler ---------------------------------------------------------------------------------------

TAutoBackupScheduler& TAutoBackupScheduler::instance() {
    // Created on first use and never deleted. Its timer belongs to the thread that makes that
    // first call, which must run an event loop for the checks to happen.
    static TAutoBackupScheduler* scheduler = new TAutoBackupScheduler;
    return *scheduler;
}

TAutoBackupScheduler::TAutoBackupScheduler() {
    qRegisterMetaType<AutoBackupOutcome>();
    m_timer.setInterval(60 * 1000);
    connect(&m_timer, &QTimer::timeout, this, [this]() { checkNow(); });
}

void TAutoBackupScheduler::watch(const QString& server, const QString& user, const QString& password,
                                 const QString& database, const QString& userName) {
    m_server = server;
    m_user = user;
    m_password = password;
    m_database = database;
    m_userName = userName;
    m_timer.start();
    // A slot missed while no back office ran is taken up soon after the start.
    QTimer::singleShot(30 * 1000, this, [this]() { checkNow(); });
}

void TAutoBackupScheduler::stop() {
    m_timer.stop();
    // An empty database name makes checkNow return at once, which also disarms a first check still
    // pending from watch. A worker already running is not interrupted.
    m_database.clear();
}

bool TAutoBackupScheduler::checkNow() {
    if (m_database.isEmpty()) return false;
    bool expected = false;
    // Timer, first check and direct callers may overlap; the atomic exchange lets just one of them
    // start a worker.
    if (!m_busy.compare_exchange_strong(expected, true)) return false;
    // The worker gets copies, so a watch or stop during the check cannot change strings it is
    // reading.
    const QString server = m_server, user = m_user, password = m_password, database = m_database,
                  userName = m_userName, computer = GetComputerNameText();
    QThread* worker = QThread::create([=, this]() {
        AutoBackupOutcome outcome;
        try {
            Connection c;
            if (c.open(server, user, password, database)) outcome = RunDueAutoBackup(c, QDateTime::currentDateTime(),
                                                                                     computer, userName);
        } catch (const DbError& e) {
            outcome.message = e.message();
        }
        // The signal is emitted in the scheduler's own thread. It is queued before the busy flag
        // falls, so after waitIdle it may be still undelivered.
        QMetaObject::invokeMethod(this, [this, outcome]() { emit checked(outcome); }, Qt::QueuedConnection);
        m_busy.store(false);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return true;
}

// Sleeps in the calling thread without running its event loop, so queued signals for that thread
// wait until it returns.
bool TAutoBackupScheduler::waitIdle(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (m_busy.load()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}
