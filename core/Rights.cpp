/*
 * Looks up the module dictionary, decides what an operator may do and which clients he sees, and
 * writes the action log, all through the Connection the caller passes in. Dictionary look-ups try
 * the key as given, then a spelling that differs only in case. Client visibility rests on markers
 * in JBClient.OperatorRight, which the setters write and ClientRightFilter searches for, so both
 * sides build them with ClientMarker. Some functions report a DbError and return an empty or false
 * result, while others let it reach the caller. Table names and several settings come from
 * globals.
 */
#include "core/Rights.h"
#include "core/ActionErrors.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "core/ModuleLog.h"

#include <QSqlQuery>

namespace {
// XTUserLog's column sizes.
constexpr int kLogUserSize = 50;
constexpr int kLogComputerSize = 100;
// TryWriteUserLog cuts each text to these sizes before binding it, so a content of 450 characters
// is stored as its first 400.
constexpr int kLogContentSize = 400;

// Stored by InitOrganSettings when JBOrgan has no row, or a first row with a blank code.
const QString kDefaultOrganCode = QStringLiteral("1111");

// A dictionary table named by a global: the global when it holds a plain
// name (the stock report points two of them at its own tables), else the
// standard table. Never a text typed by a user.
QString tableName(const QString& global, const char* standard) {
    // A table name cannot be bound as a parameter and goes into the SQL text itself, hence the
    // identifier check. The global is read at every call, so a changed name takes effect with the
    // next statement.
    return IsSafeIdentifier(global) ? global : QString::fromLatin1(standard);
}

QString sqlDataTable() {
    return tableName(strSqlDataTable, "XTSqlData");
}
QString sqlFieldTable() {
    return tableName(strSqlFieldTable, "XTSqlField");
}
QString moduleTable() {
    return tableName(strModuleTable, "XTModule");
}
QString sysRightTable() {
    return tableName(strSysRightTable, "XTSysRight");
}

// A value as an SQL literal, for the readable form of a condition only.
QString literal(const QString& v) {
    // Doubling the quotes keeps the literal closed: a'b becomes 'a''b'.
    return QLatin1Char('\'') + QString(v).replace('\'', "''") + QLatin1Char('\'');
}
} // namespace

// ---- module dictionary ---------------------------------------------------------
QString FindKeyIgnoringCase(Connection& c, const QString& table, const QString& column, const QString& key) {
    // Both names are placed in the statement text, so they must be plain identifiers; the key
    // alone is bound.
    if (!IsSafeIdentifier(table) || !IsSafeIdentifier(column))
        throw DbError(QStringLiteral("invalid dictionary table or column: %1.%2").arg(table, column));
    // No index serves this look-up; it runs only after the plain spelling missed.
    QSqlQuery q = c.query(
        QStringLiteral("SELECT DISTINCT %2 FROM %1 WHERE UPPER(%2)=UPPER(?)").arg(table, column), {key});
    // The first by code points, the same on both engines whatever their collation.
    QString first;
    // With "ab" and "AB" both stored, "AB" is taken, because "A" (65) sorts before "a" (97). With
    // no match the loop never runs and the result is a null text.
    while (q.next()) {
        const QString stored = q.value(0).toString();
        if (first.isNull() || stored < first) first = stored;
    }
    return first;
}

namespace {
// The other stored spelling of a key that the plain look-up missed; empty
// when there is none (or only the key as given).
QString otherSpelling(Connection& c, const QString& table, const QString& column, const QString& key) {
    const QString stored = FindKeyIgnoringCase(c, table, column, key);
    // An empty answer tells the callers that a second query would find nothing new.
    return stored == key ? QString() : stored;
}

// DataSql of the entry (null when there is none). DbError reaches the caller.
QVariant moduleSql(Connection& c, const QString& dataNo) {
    const QString sql = QStringLiteral("SELECT DataSql FROM %1 WHERE DataNo=?").arg(sqlDataTable());
    {
        // The block ends this query before the case-insensitive look-up runs on the same
        // connection.
        QSqlQuery q = c.query(sql, {dataNo});
        if (q.next()) return QVariant(q.value(0).toString());
    }
    const QString other = otherSpelling(c, sqlDataTable(), QStringLiteral("DataNo"), dataNo);
    // The null variant stands for "no such entry"; OpenModuleSQL relies on it to choose its
    // message.
    if (other.isEmpty()) return QVariant();
    QSqlQuery q = c.query(sql, {other});
    return q.next() ? QVariant(q.value(0).toString()) : QVariant();
}

// The module's number as XTModule spells it: as given when a row has it so,
// else the spelling that equals it ignoring case, else as given.
QString storedModuleNo(Connection& c, const QString& moduleNo) {
    // Any row of the module counts here, whatever its IsMain. The exact spelling wins even when
    // another spelling is stored too.
    if (c.exists(QStringLiteral("SELECT 1 FROM %1 WHERE ModuleNo=?").arg(moduleTable()), {moduleNo}))
        return moduleNo;
    const QString other = otherSpelling(c, moduleTable(), QStringLiteral("ModuleNo"), moduleNo);
    return other.isEmpty() ? moduleNo : other;
}
} // namespace

// Gives the DataNo to bind when reading the field rows. When no spelling matches, the key comes
// back as given, so the query that follows simply finds no rows. DbError reaches the caller.
QString ModuleFieldsKey(Connection& c, const QString& dataNo) {
    if (c.exists(QStringLiteral("SELECT 1 FROM %1 WHERE DataNo=?").arg(sqlFieldTable()), {dataNo}))
        return dataNo;
    const QString other = otherSpelling(c, sqlFieldTable(), QStringLiteral("DataNo"), dataNo);
    return other.isEmpty() ? dataNo : other;
}

QString OpenModuleSQL(Connection& c, const QString& dataNo) {
    try {
        const QVariant sql = moduleSql(c, dataNo);
        // A missing entry and a database error both end in an empty text after being reported
        // here, so the caller need not report them again.
        if (sql.isNull()) {
            ShowError(QStringLiteral("该模块没有SQL语句！"));
            return QString();
        }
        return sql.toString();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return QString();
    }
}

// The silent counterpart of OpenModuleSQL: a missing entry gives an empty text without a message,
// and DbError passes through to the caller.
QString ReadModuleSQL(Connection& c, const QString& dataNo) {
    return moduleSql(c, dataNo).toString();
}

bool OpenModuleFields(Connection& c, const QString& dataNo, DataSet& fields) {
    try {
        const QString sql =
            QStringLiteral("SELECT * FROM %1 WHERE DataNo=? ORDER BY SerialNo").arg(sqlFieldTable());
        fields.open(c, sql, QVariantList{dataNo});
        // Only an empty result triggers the second look-up. The data set is then opened again with
        // the stored spelling, so on success its rows may carry a DataNo that differs in case from
        // the one asked for.
        if (fields.isEmpty()) {
            const QString other = otherSpelling(c, sqlFieldTable(), QStringLiteral("DataNo"), dataNo);
            if (!other.isEmpty()) fields.open(c, sql, QVariantList{other});
        }
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return false;
    }
    if (fields.isEmpty()) {
        ShowError(QStringLiteral("该模块没有SQL语句！"));
        return false;
    }
    return true;
}

QString GetModuleKeyField(Connection& c, const QString& dataNo) {
    try {
        QSqlQuery q =
            c.query(QStringLiteral("SELECT SqFieldName, KeyFlag FROM %1 WHERE DataNo=? ORDER BY SerialNo")
                        .arg(sqlFieldTable()),
                    {ModuleFieldsKey(c, dataNo)});
        // Tells the two messages apart: rows without a key flag mean that no key is set, no rows
        // at all mean that the module is not in the field table.
        bool any = false;
        while (q.next()) {
            any = true;
            // The first flagged field in SerialNo order wins. With flags 0, 1, 1 the second field
            // is returned and the third is never read. A Null flag converts to 0 and counts as not
            // set.
            if (q.value(1).toInt() != 0) return q.value(0).toString();
        }
        ShowError(any ? QStringLiteral("该模块的SQL语句没有设置主键！")
                      : QStringLiteral("该模块没有SQL语句！"));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
    return QString();
}

// Reads the name from the module's main row (IsMain=1); without such a row the result is empty.
// DbError is not caught.
QString GetModuleName(Connection& c, const QString& moduleNo) {
    return c
        .scalar(QStringLiteral("SELECT ModuleName FROM %1 WHERE IsMain=1 AND ModuleNo=?").arg(moduleTable()),
                {storedModuleNo(c, moduleNo)})
        .toString();
}

// ---- operators and rights -----------------------------------------------------------
bool IsSystemAdmin(Connection& c, const QString& userCode) {
    // An unknown code finds no row and so is no administrator. The two variants below differ only
    // in the column they match, so the caller must pass the matching kind of identifier.
    return c.exists(QStringLiteral("SELECT 1 FROM JBUser WHERE UserCode=? AND SystemFlag=1"), {userCode});
}

bool IsSystemAdminName(Connection& c, const QString& userName) {
    return c.exists(QStringLiteral("SELECT 1 FROM JBUser WHERE UserName=? AND SystemFlag=1"), {userName});
}

bool IsSystemAdminNo(Connection& c, const QString& userNo) {
    return c.exists(QStringLiteral("SELECT 1 FROM JBUser WHERE UserNo=? AND SystemFlag=1"), {userNo});
}

bool CheckUserPassword(Connection& c, const QString& userCode, const QString& password) {
    QSqlQuery q = c.query(QStringLiteral("SELECT Password FROM JBUser WHERE UserCode=?"), {userCode});
    // Several rows may share a code; the password is accepted when it verifies against one of
    // them. An unknown code gives no rows and false.
    while (q.next())
        if (VerifyPassword(password, q.value(0).toString())) return true;
    return false;
}

bool HasRight(Connection& c, const QString& userNo, const QString& moduleNo, const QString& rightName) {
    // The administrator short-cut asks about this operator, not the one logged in.
    if (IsSystemAdminNo(c, userNo)) return true;
    // The right is granted by a row in XTOPRight, tied to the module through ModuleId and to the
    // right's name through RightTypeNo. The module number is brought to its stored spelling first,
    // while the right name is compared as given.
    return c.exists(QStringLiteral("SELECT 1 FROM XTOPRight a JOIN %1 b ON a.ModuleId=b.ModuleId "
                                   "JOIN %2 r ON a.RightTypeNo=r.RightTypeNo "
                                   "WHERE a.UserNo=? AND b.ModuleNo=? AND r.AsRightName=?")
                        .arg(moduleTable(), sysRightTable()),
                    {userNo, storedModuleNo(c, moduleNo), rightName});
}

bool HasModuleRight(Connection& c, const QString& moduleNo, const QString& userNo) {
    if (IsSystemAdminNo(c, userNo)) return true;
    // The kind of right is not looked at: one XTOPRight row of the operator for this module is
    // enough. HasRight answers for a single named right.
    return c.exists(QStringLiteral("SELECT 1 FROM XTOPRight a JOIN %1 b ON a.ModuleId=b.ModuleId "
                                   "WHERE a.UserNo=? AND b.ModuleNo=?")
                        .arg(moduleTable()),
                    {userNo, storedModuleNo(c, moduleNo)});
}

bool HasModuleRight(Connection& c, const QString& moduleNo) {
    return HasModuleRight(c, moduleNo, strCurUserNo);
}

// ---- client visibility ----------------------------------------------------------------
QString ClientMarker(const QString& userNo) {
    // The closing letter keeps numbers apart: "12" gives "P12P", which is not contained in "P112P"
    // or "P123P". Changing this form would orphan the markers already stored in OperatorRight.
    return QLatin1Char('P') + userNo + QLatin1Char('P');
}

ClientRight ClientRightFilter(Connection& c, const QString& userNo, const QString& userCode) {
    ClientRight r;
    // The administrator is recognised by userCode but the marker is built from userNo, so both
    // must belong to the same operator.
    if (IsSystemAdmin(c, userCode)) {
        r.condition = Condition(QStringLiteral(" 1=1 "));
        r.text = QStringLiteral(" 1=1 ");
        return r;
    }
    // A Null OperatorRight becomes the marker itself and so matches: open to all.
    const QString marker = ClientMarker(userNo);
    const QString pattern = Dialect::containsPattern(marker);
    // The values are bound in placeholder order, marker then pattern. For operator "12", a stored
    // "P7PP12P" matches and "P7P" does not. An empty but not Null OperatorRight matches nobody, so
    // only administrators see that client.
    r.condition =
        Condition(QStringLiteral(" COALESCE(OperatorRight, ?) LIKE ? ESCAPE '\\'"), {marker, pattern});
    r.text = QStringLiteral(" COALESCE(OperatorRight,%1) LIKE %2 ESCAPE '\\'")
                 .arg(literal(marker), literal(pattern));
    return r;
}

bool SetClientOperatorRight(Connection& c, const QString& clientNo, const QString& userNo, bool remove) {
    // The WHERE clause skips clients already in the wanted state, so adding twice stores one
    // marker and the second call returns false. Adding to a Null column turns a client open to all
    // into one restricted to this operator. Removing the last marker leaves an empty text, not
    // Null, and so does not open the client again.
    const QString marker = ClientMarker(userNo);
    const QString pattern = Dialect::containsPattern(marker);
    QSqlQuery& q =
        remove
            ? c.execReused(QStringLiteral("UPDATE JBClient SET OperatorRight=REPLACE(OperatorRight, ?, '') "
                                    "WHERE ClientNo=? AND COALESCE(OperatorRight,'') LIKE ? ESCAPE '\\'"),
                     {marker, clientNo, pattern})
            : c.execReused(QStringLiteral("UPDATE JBClient SET OperatorRight=COALESCE(OperatorRight,'') || ? "
                                    "WHERE ClientNo=? AND COALESCE(OperatorRight,'') NOT LIKE ? ESCAPE '\\'"),
                     {marker, clientNo, pattern});
    // The count must be read before finish(), which makes the query inactive. The query is only
    // held by reference here.
    const bool changed = q.numRowsAffected() > 0;
    q.finish();
    return changed;
}

int SetClientOperatorRights(Connection& c, const QString& clientKeyTable, const QString& userNo,
                            ClientMarkerChange change) {
    if (!IsSafeIdentifier(clientKeyTable)) throw DbError(QStringLiteral("invalid table name: ") + clientKeyTable);
    const QString marker = ClientMarker(userNo);
    const QString pattern = Dialect::containsPattern(marker);
    // The key table needs a ClientNo column; its name is checked above because it goes into the
    // statement text.
    const QString inSet = QStringLiteral("ClientNo IN (SELECT ClientNo FROM %1)").arg(clientKeyTable);
    QString sql;
    QVariantList values;
    switch (change) {
    case ClientMarkerChange::Remove:
        sql = QStringLiteral("UPDATE JBClient SET OperatorRight=REPLACE(OperatorRight, ?, '') "
                             "WHERE %1 AND COALESCE(OperatorRight,'') LIKE ? ESCAPE '\\'")
                  .arg(inSet);
        values = {marker, pattern};
        break;
    // Null counts as an empty text here, so clients that were open to all become restricted to
    // this operator.
    case ClientMarkerChange::Add:
        sql = QStringLiteral("UPDATE JBClient SET OperatorRight=COALESCE(OperatorRight,'') || ? "
                             "WHERE %1 AND COALESCE(OperatorRight,'') NOT LIKE ? ESCAPE '\\'")
                  .arg(inSet);
        values = {marker, pattern};
        break;
    // Unlike Add, this leaves Null rows alone: a client open to all stays so, and only clients
    // already restricted gain the marker.
    case ClientMarkerChange::Share:
        sql = QStringLiteral("UPDATE JBClient SET OperatorRight=OperatorRight || ? "
                             "WHERE %1 AND OperatorRight IS NOT NULL AND OperatorRight NOT LIKE ? ESCAPE '\\'")
                  .arg(inSet);
        values = {marker, pattern};
        break;
    }
    QSqlQuery& q = c.execReused(sql, values);
    const int changed = q.numRowsAffected();
    q.finish();
    // Qt answers -1 when the number of rows is not known; callers get 0 instead.
    return qMax(changed, 0);
}

// ---- organisation and log ------------------------------------------------------------------
void InitOrganSettings(Connection& account, Connection& msdb) {
    const QStringList columns = account.columns(QStringLiteral("JBOrgan"));
    // Accounts whose JBOrgan lacks either length column are read without both, and the two global
    // lengths then keep their values.
    const bool hasLengths = columns.contains(QStringLiteral("FirstLen"), Qt::CaseInsensitive) &&
                            columns.contains(QStringLiteral("LastLen"), Qt::CaseInsensitive);
    bool haveRow = false;
    QString organNo, organCode;
    int firstLen = 0, lastLen = 0;
    {
        QSqlQuery q = account.query(
            hasLengths
                ? QStringLiteral("SELECT OrganNO, OrganCode, FirstLen, LastLen FROM JBOrgan ORDER BY OrganNO")
                : QStringLiteral("SELECT OrganNO, OrganCode FROM JBOrgan ORDER BY OrganNO"));
        // Only the first organisation by OrganNO counts. The code is trimmed, so one made of
        // blanks is treated as missing further down.
        if (q.next()) {
            haveRow = true;
            organNo = q.value(0).toString();
            organCode = q.value(1).toString().trimmed();
            if (hasLengths) {
                firstLen = q.value(2).toInt();
                lastLen = q.value(3).toInt();
            }
        }
    }
    if (hasLengths) {
        intBarFirstLen = firstLen;
        intBarLastLen = lastLen;
    }
    // The lengths above are refreshed at every call, but a code already known ends the work here
    // and neither database is written.
    if (!strOrgDptNo.isEmpty()) return;

    QString code = organCode;
    if (code.isEmpty()) {
        code = kDefaultOrganCode;
        // One statement on the account, committed before AccountInfo is touched.
        if (haveRow)
            account.exec(QStringLiteral("UPDATE JBOrgan SET OrganCode=? WHERE OrganNO=?"), {code, organNo})
                .finish();
        else
            account
                .exec(QStringLiteral("INSERT INTO JBOrgan(OrganNO, OrganCode, OrganName) VALUES(?, ?, ?)"),
                      {QStringLiteral("001"), code, QStringLiteral("Korvan")})
                .finish();
    }
    strOrgDptNo = code;
    // Copies the code to the account's row on the other connection. The row is found by
    // intAccountNo, which must therefore be set before this function is called.
    msdb.exec(QStringLiteral("UPDATE AccountInfo SET OrgDptNo=? WHERE AccountNo=?"), {code, intAccountNo})
        .finish();
}

void WriteOpenLog(Connection& c, const QString& caption, const QString& moduleNo, const QString& userNo) {
    P_InsertUserLog(c, caption, moduleNo, userNo, GetComputerNameText());
}

// Writes one log row without showing a message; the outcome goes to the return value and the
// optional pointers. A failure can arrive as a false from tryExec or as a DbError, and both are
// turned into the same answers.
bool TryWriteUserLog(Connection& c, const QString& userName, const QString& content, QString* error,
                     bool* connectionLost) {
    // Cleared first, so a value left from an earlier call cannot be taken for this one's result.
    if (connectionLost) *connectionLost = false;
    DbFailure kind = DbFailure::Other;
    try {
        // The current time is an SQL expression of the dialect and has to stand in the text; the
        // other values are bound. The user's name is what goes into the UserNo column.
        const bool ok = c.tryExec(QStringLiteral("INSERT INTO XTUserLog(UserNo, ActionDate, Computer, ActionContent) "
                                        "VALUES(?, %1, ?, ?)")
                             .arg(c.dialect().now()),
                         {userName.left(kLogUserSize), GetComputerNameText().left(kLogComputerSize),
                          content.left(kLogContentSize)},
                         error, &kind);
        // The kind counts only together with a failed statement.
        if (connectionLost) *connectionLost = !ok && kind == DbFailure::ConnectionLost;
        return ok;
    } catch (const DbError& e) {
        if (error) *error = e.message();
        if (connectionLost) *connectionLost = e.isConnectionLost();
    }
    return false;
}

void ShowUserLogFailure(const QString& error) {
    ShowError(QStringLiteral("日志写入错误，连接服务器失败或日志已满！"), error);
}

// The variant with a message: by the time false is returned, the failure has already been passed
// to ShowUserLogFailure. Callers that need to know whether the connection was lost use
// TryWriteUserLog.
bool WriteUserLog(Connection& c, const QString& userName, const QString& content) {
    QString error;
    const bool ok = TryWriteUserLog(c, userName, content, &error);
    if (!ok) ShowUserLogFailure(error);
    return ok;
}
