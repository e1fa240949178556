/*
 * Creates, registers, deletes, backs up and restores accounts, each made of a database of its own
 * and a row in the directory table AccountInfo. The two can sit on different connections, so no
 * single transaction covers both; the methods rely on a fixed order of steps and undo by hand what
 * is already done. Creation fills the database first and writes the row last, while deletion holds
 * the row's removal open until the database is gone. Options, company information and the
 * roll-over marks are written in transactions, and named fault points between the steps let a hook
 * interrupt them there.
 */
#include "backoffice/shell/AccountManager.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "core/DbAdmin.h"
#include "core/Language.h"
#include "core/ProAndFunc.h"
#include "core/Rights.h"
#include "core/db/Decimal.h"
#include "db/AccountDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

namespace {
// The hook lives inside the function, so it is constructed at the first call and does not depend
// on the start-up order of other statics. SetAccountFaultHook and AccountFaultPoint share this one
// instance.
AccountFaultHook& faultHook() {
    static AccountFaultHook hook;
    return hook;
}

// RegisterAccount stores this value in VersionFlag of each row it inserts.
constexpr int kEdition = 12;

// A connection to the server's maintenance database, for statements that may
// not run inside the directory connection's transaction (DROP DATABASE).
std::unique_ptr<Connection> serverConnection(const Connection& like) {
    // The empty database name in the open call selects no account. A failed open throws, so a
    // caller always receives a connection that is open.
    auto c = std::make_unique<Connection>();
    QString error;
    if (!c->open(like.server(), like.user(), like.password(), QString(), &error)) throw DbError(error);
    return c;
}

// Swallows a DbError because CreateAccount calls this while another exception is being handled,
// and that first error is the one the operator must see.
void dropQuietly(Connection& server, const QString& dbName, QString* failure = nullptr) {
    try {
        if (DatabaseExists(server, dbName)) DropDatabaseNamed(server, dbName);
    } catch (const DbError& e) {
        if (failure) *failure = e.message();
    }
}

// NULL and 0 read as false and any other integer as true. Text that is not a number converts to 0
// and so reads as false too.
bool boolOf(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

// Why a database name is refused, in the operator's language (the name check
// itself speaks English for the logs).
QString DatabaseNameProblem(const QString& name) {
    // Meant for names CheckIdentifierName has already refused: each test rules out one cause, and
    // the reserved word is what remains at the end. Called with an acceptable name it would still
    // return that last message.
    if (name.isEmpty()) return TranslateText(QStringLiteral("名称不能为空。"));
    // The limit counts UTF-8 bytes, not characters: 21 Chinese characters of three bytes each make
    // 63 and pass this test, 22 make 66 and are refused here.
    if (name.toUtf8().size() > 63) return TranslateText(QStringLiteral("名称不能超过63个字节。"));
    if (!IsSafeIdentifier(name))
        return TranslateText(QStringLiteral("只能使用字母、数字和下划线，且不能以数字开头。"));
    return TranslateText(QStringLiteral("“%1”是SQL的保留字，请换一个名称。")).arg(name);
}
} // namespace

void SetAccountFaultHook(AccountFaultHook hook) { faultHook() = std::move(hook); }

// Does nothing while no hook is set. A hook that throws makes the step fail at exactly this place,
// so the exception takes the same undo path as a real failure there.
void AccountFaultPoint(const QString& step) {
    if (faultHook()) faultHook()(step);
}

// ---- names -----------------------------------------------------------------------------------

AccountNameCheck CheckAccountNames(Connection& msdb, const QString& accountNameIn, const QString& dbNameIn) {
    // The tests run in order and the first that fails decides both the message and the field it
    // belongs to. Spaces around the names are ignored, so a name made only of spaces counts as
    // empty. The empty test must stay ahead of the look at the first character, which needs one to
    // exist.
    const QString accountName = accountNameIn.trimmed();
    const QString dbName = dbNameIn.trimmed();
    const auto refuse = [](const QString& message, AccountNameField field) {
        return AccountNameCheck{message, field};
    };
    if (accountName.isEmpty())
        return refuse(EmptyFieldText(QStringLiteral("帐套名称")),
                      AccountNameField::AccountName);
    if (dbName.isEmpty())
        return refuse(EmptyFieldText(QStringLiteral("数据库名称")),
                      AccountNameField::DBName);
    if (dbName.left(4) == QLatin1String("Demo"))
        return refuse(TranslateText(QStringLiteral("数据库名前4位不能为 Demo")), AccountNameField::DBName);
    if (dbName.at(0).isDigit())
        return refuse(TranslateText(QStringLiteral("数据库名的第一个字符不能为数字! ")), AccountNameField::DBName);
    // Both sides are lowered by the database, so "Shop" and "SHOP" count as the same account name.
    // The database name below is compared the same way.
    if (msdb.exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE lower(AccountName)=lower(?)"),
                    {accountName}))
        return refuse(TranslateText(QStringLiteral("已存在相同的帐套名")), AccountNameField::AccountName);
    if (msdb.exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE lower(DBName)=lower(?)"), {dbName}))
        return refuse(TranslateText(QStringLiteral("已存在相同的数据名")), AccountNameField::DBName);
    if (accountName.size() > 100)
        return refuse(Bracketed(QStringLiteral("帐套名称")) +
                          TranslateText(QStringLiteral("：最多100个字符")),
                      AccountNameField::AccountName);
    // CheckIdentifierName serves only as a yes or no here, an empty answer meaning that the name
    // is acceptable; the text shown comes from DatabaseNameProblem. The test precedes the
    // existence check, so only a well-formed name reaches it.
    if (!CheckIdentifierName(dbName).isEmpty())
        return refuse(Bracketed(QStringLiteral("数据库名称")) + QStringLiteral("【%1】").arg(dbName) +
                          DatabaseNameProblem(dbName) +
                          TranslateText(QStringLiteral("（可用A-Z、a-z、0-9和_，最多63个字节）")),
                      AccountNameField::DBName);
    // A database of that name that no account names is not overwritten, unless
    // it is this program's own unfinished build (CreateAccount drops it).
    if (DatabaseExists(msdb, dbName) && ClassifyLeftoverDatabase(msdb, dbName) != LeftoverDatabase::Unfinished)
        return refuse(TranslateText(QStringLiteral("已存在相同的数据名")), AccountNameField::DBName);
    return {};
}

// ---- creating, registering, deleting -------------------------------------------------------

int RegisterAccount(Connection& msdb, const QString& accountName, const QString& dbName,
                    const QString& dataFolder) {
    // The trimming is for the test alone and the values are stored as they were passed, so the
    // caller trims them first, as CreateAccount does.
    if (accountName.trimmed().isEmpty() || dbName.trimmed().isEmpty())
        throw DbError(QStringLiteral("an account needs a name and a database"));
    TransactionGuard tx(msdb); // the new number is taken under the directory's write lock
    // A dialect without such a lock returns an empty text and the step is skipped.
    // SaveAccountOptions takes the lock under the same key, so its test for another POS account
    // cannot interleave with the one made here.
    if (!msdb.dialect().advisoryLock().isEmpty())
        msdb.exec(msdb.dialect().advisoryLock(), {QStringLiteral("AccountInfo")});
    // The new account becomes the POS account only when no other one is, which keeps at most one
    // per directory. A NULL flag counts as 0.
    const bool hasPos =
        msdb.exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE COALESCE(PosFlag,0)=1"));
    // An empty table gives 0 + 1 = 1, and the numbers 1, 2 and 5 give 6: gaps are not filled.
    // Numbers therefore start at 1, which leaves 0 free to mean that no account was found.
    const int next =
        msdb.scalar(QStringLiteral("SELECT COALESCE(MAX(AccountNo),0) FROM AccountInfo")).toInt() + 1;
    msdb.exec(QStringLiteral("INSERT INTO AccountInfo(AccountNo,AccountName,DBName,SqlPath,VersionFlag,"
                             "BirthAlarm,PosFlag,UseOA) VALUES(?,?,?,?,?,1,?,0)"),
              {next, accountName, dbName, dataFolder, kEdition, hasPos ? 0 : 1});
    AccountFaultPoint(QStringLiteral("register:inserted"));
    tx.commit();
    return next;
}

AccountRow CreateAccount(Connection& msdb, const NewAccountRequest& request, const QString& packagePath) {
    const QString accountName = request.accountName.trimmed();
    const QString dbName = request.dbName.trimmed();
    // A database name cannot be bound as a parameter in statements such as DROP DATABASE, so it
    // has to be checked before any step below uses it.
    RequireSafeDatabaseName(dbName);
    if (DatabaseExists(msdb, dbName)) {
        // An earlier attempt cut short (a crash) left its unfinished database:
        // it holds nothing of anyone's, so it goes. Anything else, even an empty
        // database someone else made, keeps the name.
        if (ClassifyLeftoverDatabase(msdb, dbName) != LeftoverDatabase::Unfinished)
            throw DbError(TranslateText(QStringLiteral("已存在相同的数据名")) + QStringLiteral(": ") + dbName);
        DropDatabaseNamed(msdb, dbName);
    }

    // 1. The database, complete and committed. From here on every failure
    //    drops it again: it is ours (it did not exist a moment ago).
    if (request.source == AccountSource::Attach) {
        if (!msdb.isSQLite()) throw DbError(AttachNotOnServerText());
        // The file is copied and checked under a side name and gets its final name only by the
        // rename. An attempt cut short leaves at most the side file, which the next attempt
        // removes before copying.
        const QString target = SQLiteFileFor(dbName);
        const QString copy = target + QStringLiteral(".attaching");
        QFile::remove(copy);
        // Through the engine, not a bare file copy: a file in use keeps part of
        // its data in its write-ahead log.
        if (!SQLiteCopyFile(request.dataFile, copy))
            throw DbError(QStringLiteral("cannot copy %1").arg(request.dataFile));
        // Set before the rename, so the database does not appear under its final name with wider
        // permissions.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const AdminResult checked = SQLiteCheckFile(copy);
        // A failed check skips the rename. QFile::rename does not overwrite an existing file, so a
        // target that has appeared meanwhile also ends here. Either way the copy is removed, and a
        // passed check tells that the rename was what failed.
        if (!checked.ok() || !QFile::rename(copy, target)) {
            QFile::remove(copy);
            throw DbError(checked.ok() ? QStringLiteral("cannot create %1").arg(target) : checked.message);
        }
    } else if (request.source == AccountSource::Backup) {
        const AdminResult r =
            msdb.isSQLite()
                ? SQLiteRestore(request.backupFile, SQLiteFileFor(dbName), AccountRestoreCheck())
                : PgRestore(PgServerOf(msdb), request.backupFile, NormalizeDatabaseName(dbName), AccountRestoreCheck());
        // A failed restore has removed its own partial copy; the name was free.
        if (!r.ok()) throw DbError(r.message);
    } else {
        // Template and Demo both come here; the first flag is true for Demo alone.
        CreateAccountDatabase(msdb, dbName, request.source == AccountSource::Demo, true, request.newcomerShop);
    }
    // From here on an exception of any type reaches the catch that drops the database. The
    // branches above run outside this block and clean up after themselves.
    try {
        // Until registered, the database is this attempt's unfinished work.
        if (request.source == AccountSource::Attach || request.source == AccountSource::Backup)
            MarkDatabaseUnfinished(msdb, dbName);
        AccountFaultPoint(QStringLiteral("create:filled"));
        // 2. The newest data version (an account restored from a backup keeps
        //    its own; the upgrade check handles it at its log-in).
        if (request.source == AccountSource::Template || request.source == AccountSource::Demo) {
            UpgradePackage package;
            // An empty path, or a package that does not open, skips the stamping without failing
            // the creation.
            if (!packagePath.isEmpty() && package.open(packagePath)) {
                // The connection is confined to this block, so its scope has ended before the
                // catch drops the database; PostgreSQL refuses to drop one that still has
                // sessions.
                Connection account;
                QString error;
                if (!account.open(msdb.server(), msdb.user(), msdb.password(), dbName, &error))
                    throw DbError(error);
                StampDataVersion(account, package.connection());
            }
        }
        AccountFaultPoint(QStringLiteral("create:stamped"));
        // Complete before the row: a crash between the two leaves an account
        // that the next start registers again, never one it would drop.
        MarkDatabaseComplete(msdb, dbName);
        // 3. The directory row, last: once it is committed the account exists.
        AccountRow row;
        // This call commits the row in its own transaction. Keep steps that can fail out of the
        // lines after it: the catch would drop the database of an account the directory already
        // lists.
        row.accountNo = RegisterAccount(msdb, accountName, dbName, GetSQLDataFolder(msdb));
        row.accountName = accountName;
        row.dbName = dbName;
        return row;
    } catch (...) {
        // Undo: the database goes again (nothing registered it).
        dropQuietly(msdb, dbName);
        throw;
    }
}

QString AttachNotOnServerText() {
    return QStringLiteral("A PostgreSQL server keeps no database files that could be attached; "
                          "restore a backup of the account instead.");
}

// An unknown number is no error here: the row comes back as constructed, and DropAccount
// recognises it by account number 0.
AccountRow FindAccount(Connection& msdb, int accountNo) {
    AccountRow row;
    QSqlQuery q = msdb.query(
        QStringLiteral("SELECT AccountNo, AccountName, DBName FROM AccountInfo WHERE AccountNo=?"), {accountNo});
    if (q.next()) {
        row.accountNo = q.value(0).toInt();
        row.accountName = q.value(1).toString();
        row.dbName = q.value(2).toString();
    }
    return row;
}

void DropAccount(Connection& msdb, int accountNo) {
    // Read before the deletion, because the database name is known only from this row.
    const AccountRow row = FindAccount(msdb, accountNo);
    if (row.accountNo == 0) throw DbError(QStringLiteral("no account number %1").arg(accountNo));
    RequireSafeDatabaseName(row.dbName);
    // Order: the row's deletion waits in an open transaction while the
    // database is dropped; a drop that fails rolls the row back. The drop is
    // the last step that can fail for a reason of its own: the directory's
    // commit follows with its write lock already held, and should it still
    // fail, the row is deleted again on its own.
    msdb.begin();
    try {
        msdb.exec(QStringLiteral("DELETE FROM AccountInfo WHERE AccountNo=?"), {accountNo});
        AccountFaultPoint(QStringLiteral("drop:row-deleted"));
        // A database that is already missing is not an error; the row still goes, so an account
        // that lost its database can be removed.
        if (DatabaseExists(msdb, row.dbName)) {
            if (msdb.isSQLite()) {
                DropDatabase(msdb, row.dbName);
            } else {
                // The directory connection has a transaction open at this point and PostgreSQL
                // does not run DROP DATABASE inside one, hence the second connection.
                auto server = serverConnection(msdb);
                try {
                    DropDatabase(*server, row.dbName);
                } catch (const DbError& e) {
                    const QString text = e.message();
                    // 55006 is PostgreSQL's code for an object in use. It is tested besides the
                    // English phrase because server messages can be translated. The server's own
                    // text follows the operator's message on a new line.
                    if (text.contains(QLatin1String("other users")) || text.contains(QLatin1String("55006")))
                        throw DbError(AccountInUseText() + QStringLiteral("\n") + text);
                    throw;
                }
            }
        }
    } catch (...) {
        // A rollback that fails as well is ignored, so that the caller gets the error that stopped
        // the deletion.
        try {
            msdb.rollback();
        } catch (...) {
        }
        throw;
    }
    // The database can no longer be brought back, so a DbError here is not passed on: the
    // transaction is ended and the row deleted by a single statement. Only if that statement fails
    // too does the caller see an error.
    try {
        AccountFaultPoint(QStringLiteral("drop:dropped"));
        msdb.commit();
    } catch (const DbError&) {
        // The database is gone already: its row must go too.
        try {
            msdb.rollback();
        } catch (...) {
        }
        msdb.exec(QStringLiteral("DELETE FROM AccountInfo WHERE AccountNo=?"), {accountNo});
    }
}

// ---- backup and restore ------------------------------------------------------------------------

QString DefaultBackupFolder() {
    const QString folder = DataFolder() + QStringLiteral("/Backup");
    // mkpath creates missing parent folders and succeeds when the folder is already there, so it
    // can run at every call.
    QDir().mkpath(folder);
    return folder;
}

bool HasFolderPart(const QString& typed) {
    const QString t = QDir::fromNativeSeparators(typed.trimmed());
    return t.contains(QLatin1Char('/'));
}

QString BackupTargetPath(const QString& typedIn) {
    // "shop" becomes "shop.dat" in the default backup folder, while "old/shop.DAT" keeps its
    // ending, whose case is ignored, and is resolved against the current directory. Empty input
    // gives an empty path, so the caller can tell that nothing was typed.
    QString typed = QDir::fromNativeSeparators(typedIn.trimmed());
    if (typed.isEmpty()) return QString();
    if (!typed.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) typed += QStringLiteral(".dat");
    if (!HasFolderPart(typed)) return DefaultBackupFolder() + QLatin1Char('/') + typed;
    return QFileInfo(typed).absoluteFilePath();
}

AdminResult BackupAccount(Connection& server, const QString& dbName, const QString& file) {
    // The name becomes part of a file path or goes to the server's backup, so it is checked first.
    // A bad one is reported as a result, not thrown.
    const QString why = CheckIdentifierName(dbName);
    if (!why.isEmpty()) return AdminResult::fail(AdminFailure::BadName, why);
    if (server.isSQLite()) return SQLiteBackup(SQLiteFileFor(dbName), file);
    return PgBackup(PgServerOf(server), NormalizeDatabaseName(dbName), file);
}

AdminResult RestoreAccount(Connection& c, const QString& dbName, const QString& file) {
    // All refusals come before the connection is closed, so a refused restore leaves the caller's
    // session as it was.
    const QString why = CheckIdentifierName(dbName);
    if (!why.isEmpty()) return AdminResult::fail(AdminFailure::BadName, why);
    if (!QFileInfo::exists(file))
        return AdminResult::fail(AdminFailure::NotABackup,
                                 TranslateText(QStringLiteral("文件")) + QStringLiteral("【") + file +
                                     QStringLiteral("】") + TranslateText(QStringLiteral("不存在。")));
    // Only a backup recognised as the other engine's is refused here. One of unknown format goes
    // on to the restore below, which gives the verdict.
    const BackupFormat format = DetectBackupFormat(file);
    const BackupFormat wanted = c.isSQLite() ? BackupFormat::SQLite : BackupFormat::PostgreSQL;
    if (format != wanted && format != BackupFormat::Unknown)
        return AdminResult::fail(AdminFailure::WrongEngine, WrongEngineMessage(format, c.engine()));
    // Both names are normalized, so spellings that mean the same database match. A connection that
    // is on the account has to be closed for the restore, which an open transaction would not
    // survive.
    const bool onIt = c.isOpen() && NormalizeDatabaseName(c.database()) == NormalizeDatabaseName(dbName);
    if (onIt && c.transactionDepth() > 0)
        return AdminResult::fail(AdminFailure::Failed, QStringLiteral("a transaction is open on the account"));
    // Copied before the close, since they are needed to open the same connection again.
    const QString server = c.server(), user = c.user(), password = c.password(), current = c.database();
    const bool embedded = c.isSQLite();
    const PgServer pg = PgServerOf(c);
    if (onIt) c.close();
    AdminResult r = embedded ? SQLiteRestore(file, SQLiteFileFor(dbName), AccountRestoreCheck())
                             : PgRestore(pg, file, NormalizeDatabaseName(dbName), AccountRestoreCheck());
    // The connection is reopened after a failed restore too. A failure to reopen becomes the
    // result only if the restore succeeded; otherwise the restore's own error is kept.
    if (onIt) {
        QString error;
        if (!c.open(server, user, password, current, &error) && r.ok())
            r = AdminResult::fail(AdminFailure::Failed, error);
    }
    return r;
}

// ---- options ------------------------------------------------------------------------------------

AccountOptions ReadAccountOptions(Connection& msdb, int accountNo) {
    AccountOptions o;
    o.accountNo = accountNo;
    // The values are read by position, so a column added to or moved in this list shifts the
    // indexes below.
    QSqlQuery q = msdb.query(
        QStringLiteral("SELECT StorageCountType, GetBillType, OrderNoLength, MinusStorage, UseOA, UnderCostSale, "
                       "PrintPrivew, BirthAlarm, AlarmBeforeDay, CPriceX, CPriceY, SGetPriceType, BuyPriceType, "
                       "PosFlag FROM AccountInfo WHERE AccountNo=?"),
        {accountNo});
    if (!q.next()) throw DbError(QStringLiteral("no account number %1").arg(accountNo));
    o.storageCountType = q.value(0).toInt();
    o.getBillType = q.value(1).toInt();
    o.orderNoLength = q.value(2).toInt();
    o.minusStorage = boolOf(q.value(3));
    o.useOA = boolOf(q.value(4));
    o.underCostSale = boolOf(q.value(5));
    o.printPreview = boolOf(q.value(6));
    o.birthAlarm = boolOf(q.value(7));
    o.alarmBeforeDay = q.value(8).toInt();
    // A missing factor reads as 1, and SaveAccountOptions likewise stores 1 for a blank one. Going
    // through Decimal avoids the rounding of binary floating point.
    o.cPriceX = q.value(9).isNull() ? QStringLiteral("1") : Decimal::fromVariant(q.value(9)).toString();
    o.cPriceY = q.value(10).isNull() ? QStringLiteral("1") : Decimal::fromVariant(q.value(10)).toString();
    o.sGetPriceType = q.value(11).toInt();
    o.buyPriceType = q.value(12).toInt();
    // Anything but 1, NULL included, reads as 0.
    o.posFlag = q.value(13).toInt() == 1 ? 1 : 0;
    return o;
}

bool OtherPosAccountExists(Connection& msdb, int accountNo) {
    // The account itself is left out, so saving the current POS account again is not refused.
    return msdb.exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE AccountNo<>? AND PosFlag=1"),
                       {accountNo});
}

void SaveAccountOptions(Connection& msdb, const AccountOptions& o) {
    // Both factors are parsed before the transaction starts, so text that is not a number is
    // refused with nothing written.
    bool okX = false, okY = false;
    const Decimal x = Decimal::fromString(o.cPriceX.trimmed().isEmpty() ? QStringLiteral("1") : o.cPriceX, &okX);
    const Decimal y = Decimal::fromString(o.cPriceY.trimmed().isEmpty() ? QStringLiteral("1") : o.cPriceY, &okY);
    if (!okX || !okY) throw DbError(QStringLiteral("X: ") + (okX ? o.cPriceY : o.cPriceX));
    TransactionGuard tx(msdb);
    if (!msdb.dialect().advisoryLock().isEmpty())
        msdb.exec(msdb.dialect().advisoryLock(), {QStringLiteral("AccountInfo")});
    // Tested under the lock and in the same transaction as the update; tested earlier, two
    // sessions could both find no POS account and each set its own.
    if (o.posFlag == 1 && OtherPosAccountExists(msdb, o.accountNo))
        throw DbError(
            TranslateText(QStringLiteral("发现服务器有一个帐套被设置为POS帐套，一台服务器只允许一个帐套为POS帐套！")));
    msdb.exec(QStringLiteral("UPDATE AccountInfo SET StorageCountType=?, GetBillType=?, OrderNoLength=?, "
                             "MinusStorage=?, UseOA=?, UnderCostSale=?, PrintPrivew=?, BirthAlarm=?, "
                             "AlarmBeforeDay=?, CPriceX=?, CPriceY=?, SGetPriceType=?, BuyPriceType=?, PosFlag=? "
                             "WHERE AccountNo=?"),
              {o.storageCountType, o.getBillType, o.orderNoLength, o.minusStorage ? 1 : 0, o.useOA ? 1 : 0,
               o.underCostSale ? 1 : 0, o.printPreview ? 1 : 0, o.birthAlarm ? 1 : 0, o.alarmBeforeDay,
               x.toString(), y.toString(), o.sGetPriceType, o.buyPriceType, o.posFlag, o.accountNo});
    AccountFaultPoint(QStringLiteral("options:written"));
    tx.commit();
}

// ---- company information ---------------------------------------------------------------------------

namespace {
// organValues and the reading in ReadOrganInfo follow this order by position: ten texts, then two
// integers. A change here must be made in both.
const char* const kOrganColumns[] = {"OrganNO", "OrganCode", "OrganName", "Telephone", "Fax", "LegMan",
                                     "Address", "Email",     "Url",       "Memo",      "FirstLen", "LastLen"};

QVariantList organValues(const OrganInfo& i) {
    return {i.organNo, i.organCode, i.organName, i.telephone, i.fax, i.legMan, i.address,
            i.email,   i.url,       i.memo,      i.firstLen,  i.lastLen};
}

// Writes the company row: the first row is replaced (its number may change).
void writeOrganRow(Connection& account, const QString& oldNo, bool hadRow, const OrganInfo& info) {
    QStringList columns, sets, marks;
    for (const char* c : kOrganColumns) {
        columns << QLatin1String(c);
        sets << QLatin1String(c) + QStringLiteral("=?");
        marks << QStringLiteral("?");
    }
    QVariantList values = organValues(info);
    // OrganNO is itself among the columns set, so the WHERE needs the number the row has now:
    // changing "01" to "02" sets OrganNO to "02" where it is "01". The old number is appended last
    // to match the last placeholder.
    if (hadRow) {
        values << oldNo;
        account.exec(QStringLiteral("UPDATE JBOrgan SET %1 WHERE OrganNO=?").arg(sets.join(',')), values);
    } else {
        account.exec(
            QStringLiteral("INSERT INTO JBOrgan(%1) VALUES(%2)").arg(columns.join(','), marks.join(',')), values);
    }
}
} // namespace

OrganInfo ReadOrganInfo(Connection& account) {
    OrganInfo i;
    QStringList columns;
    for (const char* c : kOrganColumns)
        columns << QLatin1String(c);
    QSqlQuery q = account.query(
        QStringLiteral("SELECT %1 FROM JBOrgan ORDER BY OrganNO").arg(columns.join(',')) + account.dialect().limit(1));
    // With no row the result has an empty organNo, which SaveOrganInfo takes as the sign that it
    // must insert.
    if (!q.next()) return i;
    QString* texts[] = {&i.organNo, &i.organCode, &i.organName, &i.telephone, &i.fax,
                        &i.legMan,  &i.address,   &i.email,     &i.url,       &i.memo};
    for (int k = 0; k < 10; ++k)
        *texts[k] = q.value(k).toString();
    i.firstLen = q.value(10).toInt();
    i.lastLen = q.value(11).toInt();
    return i;
}

bool OrganFlagInUse(Connection& account) {
    return account.exists(QStringLiteral("SELECT 1 FROM V_CheckUsedFlag") + account.dialect().limit(1));
}

OrganCheck CheckOrganInfo(const OrganInfo& info) {
    // The order matters: the length is tested before the first character is read, and the digits
    // before the conversion to a number. Together the tests admit 1000 to 1999: "0999" fails on
    // its first digit, "12a4" on its letter and "2000" on the upper limit.
    const QString no = info.organNo.trimmed(), code = info.organCode.trimmed(), name = info.organName.trimmed();
    if (no.isEmpty()) return {TranslateText(QStringLiteral("单位编号不能为空")), OrganField::OrganNo};
    if (code.isEmpty()) return {TranslateText(QStringLiteral("机构标志不能为空")), OrganField::OrganCode};
    if (name.isEmpty()) return {TranslateText(QStringLiteral("单位名称不能为空")), OrganField::OrganName};
    if (code.size() != 4) return {TranslateText(QStringLiteral("机构标志应为4位数！")), OrganField::OrganCode};
    if (code.at(0) == QLatin1Char('0'))
        return {TranslateText(QStringLiteral("机构标志第一位数不能为0 ！")), OrganField::OrganCode};
    // A pasted flag that is not made of digits is refused like a wrong length.
    for (const QChar ch : code)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return {TranslateText(QStringLiteral("机构标志应为4位数！")), OrganField::OrganCode};
    if (code.toInt() > 1999) return {TranslateText(QStringLiteral("机构标志不能大于1999！")), OrganField::OrganCode};
    return {};
}

void SaveOrganInfo(Connection& account, Connection& msdb, int accountNo, const OrganInfo& infoIn) {
    OrganInfo info = infoIn;
    info.organNo = info.organNo.trimmed();
    info.organCode = info.organCode.trimmed();
    info.organName = info.organName.trimmed();
    const OrganCheck check = CheckOrganInfo(info);
    if (!check.ok()) throw DbError(check.message);
    // Kept whole, since it supplies the number to update by now and the values to put back if the
    // directory's commit fails.
    const OrganInfo old = ReadOrganInfo(account);
    const bool hadRow = !old.organNo.isEmpty();

    // 1. The directory row, in a transaction left open (its write lock held).
    TransactionGuard directory(msdb);
    // The flag is stored twice, here as OrgDptNo and on the account as OrganCode, which is why the
    // two writes must succeed or be undone together.
    msdb.exec(QStringLiteral("UPDATE AccountInfo SET OrgDptNo=? WHERE AccountNo=?"), {info.organCode, accountNo});
    AccountFaultPoint(QStringLiteral("organ:directory-written"));
    // 2. The company row, committed on the account.
    {
        TransactionGuard tx(account);
        writeOrganRow(account, old.organNo, hadRow, info);
        AccountFaultPoint(QStringLiteral("organ:account-written"));
        tx.commit();
    }
    // 3. The directory's commit. Should it fail, the company row is put back.
    try {
        AccountFaultPoint(QStringLiteral("organ:account-committed"));
        directory.commit();
    } catch (...) {
        // The account's transaction is already committed, so a second one reverses it. The row now
        // carries the new number and is found by that, not by the old one; if there was none
        // before, it is deleted. An error in the undo is swallowed, so the caller gets the
        // directory's failure.
        try {
            TransactionGuard undo(account);
            if (hadRow) {
                writeOrganRow(account, info.organNo, true, old);
            } else {
                account.exec(QStringLiteral("DELETE FROM JBOrgan WHERE OrganNO=?"), {info.organNo});
            }
            undo.commit();
        } catch (...) {
        }
        throw;
    }
}

// ---- roll-over -----------------------------------------------------------------------------------------

void CreateNewAccount(Connection& account, const QDateTime& begin, const QDateTime& end, double discount,
                      const QString& userName) {
    // Only the dates are logged, without the time of day, and the discount always has four
    // decimals: 0.85 is written as 0.8500.
    const QString text = TranslateText(QStringLiteral("数据处理")) +
                         QStringLiteral(" %1 - %2, %3").arg(begin.date().toString(Qt::ISODate),
                                                            end.date().toString(Qt::ISODate),
                                                            QString::number(discount, 'f', 4));
    TransactionGuard tx(account);
    WriteUserLog(account, userName, text);
    tx.commit();
}

void MarkRolloverAccount(Connection& msdb, const QString& dbName) {
    TransactionGuard tx(msdb);
    // One statement sets the mark on the named account and clears it on the others, so a mark from
    // an earlier roll-over does not remain.
    msdb.exec(QStringLiteral("UPDATE AccountInfo SET Statues=CASE WHEN lower(DBName)=lower(?) THEN 1 ELSE 0 END"),
              {dbName});
    AccountFaultPoint(QStringLiteral("rollover:marked"));
    // Depends on the marks set just above and so must come second. Both updates share one
    // transaction, so other sessions do not see the new marks without the hiding.
    msdb.exec(QStringLiteral("UPDATE AccountInfo SET HideFlag=1 WHERE COALESCE(Statues,0)<>1"));
    tx.commit();
}
