#pragma once
// The module dictionary (XTSqlData, XTSqlField), the operators' rights
// (XTOPRight over XTModule and XTSysRight), client visibility (the markers
// "P" + UserNo + "P" in JBClient.OperatorRight), the organisation settings read
// after log-in, and the action log XTUserLog.
//
// Every value reaches SQL as a bound parameter; passwords are compared in C++.
// The dictionary and rights tables are addressed through the table-name
// globals (strSqlDataTable, ...) when they hold a plain name, else by their
// standard names.

#include "core/db/Condition.h"
#include "core/db/Connection.h"

#include <QString>

class DataSet;

// ---- module dictionary ---------------------------------------------------------
// Dictionary keys (DataNo) and module numbers (ModuleNo) are identifiers and
// so ignore case: a key spelled otherwise than its stored row still finds it.
// Every reader below tries the key as given first, through the table's index;
// only when that finds nothing does it look again ignoring case.
//
// The stored spelling of `key` in `table`.`column` found ignoring case (the
// first by code points when several differ only in case); empty when there
// is none. Table and column come from the code, never from what was typed;
// anything else is refused with DbError.
QString FindKeyIgnoringCase(Connection& c, const QString& table, const QString& column, const QString& key);
// The spelling under which the entry's column rows (XTSqlField) are stored:
// the key itself when rows have it, else the stored spelling that equals it
// ignoring case, else the key as given.
QString ModuleFieldsKey(Connection& c, const QString& dataNo);
// DataSql of the entry; empty after showing "该模块没有SQL语句！" (no entry) or
// "存取数据库错误！" (the query failed).
QString OpenModuleSQL(Connection& c, const QString& dataNo);
// The quiet form, for windows that open empty and silent without an entry:
// DataSql of the entry, empty when there is none. Shows nothing; a failed
// query reaches the caller as DbError.
QString ReadModuleSQL(Connection& c, const QString& dataNo);
// Opens the dataset on the entry's column rows in SerialNo order; false after
// showing the same two messages (no column rows, or the query failed).
bool OpenModuleFields(Connection& c, const QString& dataNo, DataSet& fields);
// SqFieldName of the entry's key column; empty after showing
// "该模块的SQL语句没有设置主键！" (or one of the two messages above).
QString GetModuleKeyField(Connection& c, const QString& dataNo);
// The module's caption (its XTModule row with IsMain = 1); empty when missing.
QString GetModuleName(Connection& c, const QString& moduleNo);

// ---- operators and rights -----------------------------------------------------------
bool IsSystemAdmin(Connection& c, const QString& userCode);
bool IsSystemAdminName(Connection& c, const QString& userName);
// The same test by operator number.
bool IsSystemAdminNo(Connection& c, const QString& userNo);
// True when the operator's stored password (hash, or old plain text) matches.
bool CheckUserPassword(Connection& c, const QString& userCode, const QString& password);
// True when the operator asked about holds the right on the module. An
// administrator (that operator's own SystemFlag) holds every right.
bool HasRight(Connection& c, const QString& userNo, const QString& moduleNo, const QString& rightName);
// True when the current operator (strCurUserNo) holds any right on the module.
bool HasModuleRight(Connection& c, const QString& moduleNo);
// The same for a named operator.
bool HasModuleRight(Connection& c, const QString& moduleNo, const QString& userNo);

// ---- client visibility ----------------------------------------------------------------
// The operator's marker in JBClient.OperatorRight.
QString ClientMarker(const QString& userNo);
struct ClientRight {
    Condition condition; // with bound values, for statements
    QString text;        // the readable form, for strClientRightWhere
};
// " 1=1 " for an administrator; otherwise the clients whose OperatorRight holds
// the operator's marker, or is Null (open to everyone). An empty OperatorRight
// (not Null) hides the client from every operator but the administrators.
ClientRight ClientRightFilter(Connection& c, const QString& userNo, const QString& userCode);
// Adds (or with remove, takes away) the operator's exact marker on the client;
// one statement. Adding a present marker or removing an absent one changes
// nothing. Returns true when the row changed.
bool SetClientOperatorRight(Connection& c, const QString& clientNo, const QString& userNo, bool remove);
// The same markers over a set of clients at once: the clients whose ClientNo
// is in the given table of the connection (a temporary table of client keys;
// its name comes from the code). Remove takes the operator's marker away,
// every occurrence of it; Add appends it where it is absent; Share appends it
// where it is absent but leaves a Null OperatorRight alone, because Null
// means open to everyone and a share must not narrow it to one operator.
// One statement each. Returns the number of clients changed.
enum class ClientMarkerChange { Remove, Add, Share };
int SetClientOperatorRights(Connection& c, const QString& clientKeyTable, const QString& userNo,
                            ClientMarkerChange change);

// ---- organisation and log ------------------------------------------------------------------
// After log-in: intBarFirstLen/intBarLastLen from JBOrgan's first row (when the
// table has those columns) and, when strOrgDptNo is empty, the organisation
// code: the first row's OrganCode, or "1111" with the row created. The code is
// then stored in the account's AccountInfo row (AccountNo = intAccountNo)
// through the directory connection. Order: the JBOrgan change is committed on
// the account first, then AccountInfo is updated; when that second step fails
// the error reaches the caller and the next log-in, finding "1111" in JBOrgan,
// repeats the update harmlessly.
void InitOrganSettings(Connection& account, Connection& msdb);
// Writes the opening of a module to the action log (P_InsertUserLog with this
// computer's name). Errors reach the caller.
void WriteOpenLog(Connection& c, const QString& caption, const QString& moduleNo, const QString& userNo);
// One action-log line with the server's clock and this computer's name. A
// failure shows "日志写入错误，连接服务器失败或日志已满！" and returns false; it
// never reaches the caller and never dooms the caller's transaction.
// The log line without a message: inside a transaction it runs under a
// savepoint, so a failure dooms nothing; the caller shows the failure
// (ShowUserLogFailure) once no lock is held any more.
// `connectionLost`, when given, tells a line lost with the connection (which
// the reconnection takes up) from a refused one.
bool TryWriteUserLog(Connection& c, const QString& userName, const QString& content, QString* error,
                     bool* connectionLost = nullptr);
void ShowUserLogFailure(const QString& error);
bool WriteUserLog(Connection& c, const QString& userName, const QString& content);
