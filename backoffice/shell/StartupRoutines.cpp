#include "backoffice/shell/StartupRoutines.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/AccountUpgrade.h"

#include "core/DbAdmin.h"
#include "core/db/Decimal.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "core/Rights.h"
#include "db/AccountDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

void EnsureAccountTable(Connection& msdb) {
    if (!ObjectExists(msdb, QString(), QStringLiteral("ACCountInfo")))
        CreateMsdbTables(msdb);
}

QString DefaultAccountDatabase() { return QStringLiteral("Zuta") + QString::number(kEditionCode); }

QString DefaultAccountName() {
    return EditionName(kEditionCode) + "(" + TranslateText(QStringLiteral("默认帐套")) + ")";
}

bool CreateDefaultAccountIfMissing(Connection& msdb) {
    EnsureAccountTable(msdb);
    if (msdb.exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE VersionFlag=?"), {kEditionCode}))
        return false;
    const QString dbName = DefaultAccountDatabase();
    const QString accountName = DefaultAccountName();
    // Database names are folded to lower case, so the directory compares them so too.
    if (msdb.exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE lower(DBName)=lower(?)"), {dbName}))
        return false;
    if (msdb.exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE AccountName=?"), {accountName}))
        return false;

    // A database of that name that no account row names. Only what this
    // program left unfinished, or an empty database, is built anew; an account
    // (its directory row lost) is registered again with its data; anything
    // else is never touched.
    if (DatabaseExists(msdb, dbName)) {
        const LeftoverDatabase kind = ClassifyLeftoverDatabase(msdb, dbName);
        if (kind == LeftoverDatabase::Account) {
            RegisterAccount(msdb, accountName, dbName, GetSQLDataFolder(msdb));
            return true;
        }
        if (!MayDropLeftover(kind))
            throw DbError(LeftoverDatabaseText(dbName, kind));
        DropDatabaseNamed(msdb, dbName);
    }
    // Created at the program's newest data version and registered only once
    // complete; a failure removes the database again (see AccountManager.h).
    NewAccountRequest request;
    request.accountName = accountName;
    request.dbName = dbName;
    // The first account carries the shop a newcomer's first till starts from,
    // and otherwise starts empty.
    request.newcomerShop = true;
    CreateAccount(msdb, request, UpgradePackagePath());
    return true;
}

bool UpdateAccountInp(Connection& msdb, const QString& accountName, const QString& dbName,
                      const QString& dataFolder) {
    if (accountName.trimmed().isEmpty() || dbName.trimmed().isEmpty())
        return false;
    RegisterAccount(msdb, accountName, dbName, dataFolder);
    return true;
}

QString AccountListStatement(const QString& hostedDbName, QVariantList* values) {
    QString sql = QStringLiteral("SELECT * FROM AccountInfo WHERE VersionFlag=? AND COALESCE(HideFlag,0)=0");
    values->clear();
    *values << kEditionCode;
    if (!hostedDbName.isEmpty()) {
        sql += QStringLiteral(" AND DBName=?");
        *values << hostedDbName;
    }
    return sql + QStringLiteral(" ORDER BY AccountNo");
}

namespace {
int intOf(const QSqlRecord& r, const char* name) {
    const int i = r.indexOf(QLatin1String(name));
    return i < 0 ? 0 : r.value(i).toInt();
}
QString textOf(const QSqlRecord& r, const char* name) {
    const int i = r.indexOf(QLatin1String(name));
    return i < 0 ? QString() : r.value(i).toString();
}
// QSqlRecord::indexOf compares without case only on some drivers; look the
// name up ourselves so both engines' spellings work.
QSqlRecord folded(const QSqlRecord& in) {
    QSqlRecord out;
    for (int i = 0; i < in.count(); ++i) {
        QSqlField f = in.field(i);
        f.setName(f.name().toLower());
        out.append(f);
    }
    return out;
}
} // namespace

void GetAccountSet(const QSqlRecord& input, const QString& hostedDbName) {
    const QSqlRecord row = folded(input);
    intAccountNo = intOf(row, "accountno");
    strAccountName = textOf(row, "accountname");
    strAccountDB = textOf(row, "dbname");
    // The files of an embedded account live in the data folder; a server keeps its own.
    strSqlDataPath = textOf(row, "sqlpath");
    if (strSqlDataPath.isEmpty())
        strSqlDataPath = DataFolder();
    intStorageCountType = intOf(row, "storagecounttype");
    intBillNoType = intOf(row, "getbilltype");
    intOrderNoLength = intOf(row, "ordernolength");
    blnMinusStorage = intOf(row, "minusstorage") != 0;
    blnUnderCostSale = intOf(row, "undercostsale") != 0;
    blnDayAlarm = intOf(row, "dayalarm") != 0;
    blnBirthAlarm = intOf(row, "birthalarm") != 0;
    intAlarmBeforeDay = intOf(row, "alarmbeforeday");
    intSalePriceType = intOf(row, "sgetpricetype");
    intBuyPriceType = intOf(row, "buypricetype");
    strOrgDptNo = textOf(row, "orgdptno");
    blnPrintPreview = intOf(row, "printprivew") != 0;
    blnUseOA = intOf(row, "useoa") != 0;
    blnPosAccount = intOf(row, "posflag") != 0 || !hostedDbName.isEmpty();
}

LoginCheck CheckOperatorLogin(Connection& account, const QString& userName, const QString& password,
                              OperatorRow* who) {
    QSqlQuery q = account.query(QStringLiteral("SELECT UserNo, UserCode, UserName, Password FROM JBUser "
                                               "WHERE COALESCE(StopFlag,0)=0 AND UserName=? ORDER BY UserNo"),
                                {userName});
    bool found = false;
    while (q.next()) {
        found = true;
        const QString stored = q.value(3).toString();
        if (VerifyPassword(password, stored)) {
            const QString userNo = q.value(0).toString();
            if (who) {
                who->userNo = userNo;
                who->userCode = q.value(1).toString();
                who->userName = q.value(2).toString();
            }
            q.finish();
            // A hash of fewer rounds than new ones take is replaced now that the
            // password is known; only while the row still holds that very hash.
            if (PasswordNeedsRehash(stored))
                account.exec(QStringLiteral("UPDATE JBUser SET Password=? WHERE UserNo=? AND Password=?"),
                             {HashPassword(password), userNo, stored});
            return LoginCheck::Ok;
        }
    }
    return found ? LoginCheck::WrongPassword : LoginCheck::UnknownUser;
}

void ApplyLogin(Connection& account, const OperatorRow& who, int language) {
    strCurUserNo = who.userNo;
    strCurUserCode = who.userCode;
    strCurUserName = who.userName;
    const ClientRight right = ClientRightFilter(account, who.userNo, who.userCode);
    SetClientRightCondition(right.condition);
    strClientRightWhere = right.text;
    intLanguage = language == 1 ? 1 : 0;
    UseQtTranslations(intLanguage); // Qt's own dialogs speak the operator's language too
    strAppTitleText = TranslateText(strAppTitle);
}

void RenameLanguageFiles(const QString& folder, int language) {
    QDir dir(folder);
    const QString from = language == 0 ? QStringLiteral("*.txt") : QStringLiteral("*.txt1");
    const QString toExt = language == 0 ? QStringLiteral("txt1") : QStringLiteral("txt");
    for (const QString& name : dir.entryList({from}, QDir::Files)) {
        // "*.txt" also matches nothing but .txt here; guard against "x.txt1" anyway.
        if (language == 0 && !name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            continue;
        const int dot = name.indexOf('.');
        const QString target = name.left(dot + 1) + toExt;
        dir.rename(name, target);
    }
}

int CheckAccountDataVersion(Connection& account, QString* message) {
    // The account's version as the status bar and the upgrade read it, and
    // the version a newer program stamped; an account without a shipped
    // version row counts as version 0.
    const AccountVersionCheck check = CheckAccountVersion(account, InstalledShippedVersions());
    if (check.match == AccountVersionMatch::Same)
        return 1;
    if (message)
        *message = TranslateText(QStringLiteral("系统升级")) + " " + TranslateText(QStringLiteral("失败")) + "！" +
                   "\n" +
                   (check.match == AccountVersionMatch::AccountNewer ? AccountNewerText(check)
                                                                     : AccountOlderText(check));
    return 0;
}

bool ConnectToDirectory(Connection& c, const QString& server, const QString& user, const QString& password,
                        QString* error) {
    if (!IsEmbeddedServer(server)) {
        Connection probe;
        if (!probe.open(server, user, password, QString(), error, 15))
            return false;
        try {
            EnsureMsdbDatabase(probe);
        } catch (const DbError& e) {
            if (error)
                *error = e.message();
            return false;
        }
    }
    if (!ConnectDatabase(c, server, user, MsdbName(), password)) {
        if (error && error->isEmpty())
            *error = QStringLiteral("%1 / %2").arg(server, MsdbName());
        return false;
    }
    return true;
}
