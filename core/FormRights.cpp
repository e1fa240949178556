/*
 * Turns the operator's right rows into one decision per window, with a list of toolbar actions.
 * Checks run from the cheapest to the most specific: exempt windows and a missing user name end
 * before any query, then come administrators and non-main modules, then the viewing right, and
 * last the action rights. Right names from the database pass through one mapping, so the result
 * holds only names the toolbar knows.
 */
#include "core/FormRights.h"

#include "core/ActionErrors.h"

#include "core/Globals.h"
#include "core/Rights.h"

#include <QSqlQuery>

namespace {
// The match is exact and case-sensitive, unlike that of right names below.
bool inList(const QString& moduleNo, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (moduleNo == QLatin1String(n)) return true;
    return false;
}

// Table names cannot be bound as values, so a configured name enters the SQL text only after
// passing IsSafeIdentifier; otherwise the standard name is used.
QString tableName(const QString& global, const char* standard) {
    return IsSafeIdentifier(global) ? global : QString::fromLatin1(standard);
}
} // namespace

const QStringList& GuardedActionNames() {
    static const QStringList names = {QStringLiteral("bAdd"),         QStringLiteral("bEdit"),
                                      QStringLiteral("bDeleteOrder"), QStringLiteral("bPrint"),
                                      QStringLiteral("bExcel"),       QStringLiteral("bCheck"),
                                      QStringLiteral("bRed"),         QStringLiteral("bUnCheck")};
    return names;
}

QString GuardedActionForRight(const QString& asRightName) {
    const QString name = asRightName.trimmed();
    if (name.compare(QLatin1String("bDelete"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("bDeleteOrder");
    // Must stay ahead of the loop, which would otherwise match this name in the list: the right
    // "bDelete" gives bDeleteOrder, while a right called "bDeleteOrder" gives nothing.
    if (name.compare(QLatin1String("bDeleteOrder"), Qt::CaseInsensitive) == 0) return QString();
    // Returns the list's own spelling, so a stored "BADD" still yields "bAdd".
    for (const QString& action : GuardedActionNames())
        if (action.compare(name, Qt::CaseInsensitive) == 0) return action;
    return QString();
}

bool SkipsRightsCheck(const QString& moduleNo) {
    return inList(moduleNo, {"frmCreateAccount", "frmSplash", "frmUseAccount", "frmMain", "frmGuidForm",
                             "frmOpertorLogin"});
}

// frmSetLanguageEng appears in this list alone, so it still takes the rights check.
bool SkipsOpenLog(const QString& moduleNo) {
    return inList(moduleNo, {"frmCreateAccount", "frmSplash", "frmUseAccount", "frmMain", "frmGuidForm",
                             "frmSetLanguageEng"});
}

bool SkipsLeaveLog(const QString& moduleNo) {
    return inList(moduleNo, {"frmCreateAccount", "frmSplash", "frmUseAccount", "frmMain", "frmGuidForm"});
}

namespace {
ModuleRights readModuleRights(Connection& c, const QString& moduleNo, const QString& userNo,
                              const QString& userCode, const QString& userName) {
    ModuleRights r;
    if (SkipsRightsCheck(moduleNo) || userName.isEmpty()) return r;

    if (IsSystemAdmin(c, userCode) || GetModuleName(c, moduleNo).isEmpty()) {
        r.decision = ModuleRights::Decision::AllGranted;
        return r;
    }

    const QString moduleTable = tableName(strModuleTable, "XTModule");
    const QString rightTable = tableName(strSysRightTable, "XTSysRight");
    // Both queries share this join and must bind the user number first, then the module number.
    const QString from = QStringLiteral("FROM XTOPRight a JOIN %1 b ON a.ModuleId=b.ModuleId "
                                        "JOIN %2 c ON a.RightTypeNo=c.RightTypeNo "
                                        "WHERE a.UserNo=? AND b.ModuleNo=? ")
                             .arg(moduleTable, rightTable);
    // A row with SysFlag 1 is the viewing right; a NULL flag counts as 0 and so falls to the
    // action query below.
    if (!c.exists(QStringLiteral("SELECT 1 ") + from + QStringLiteral("AND COALESCE(c.SysFlag,0)=1"),
                  {userNo, moduleNo})) {
        r.decision = ModuleRights::Decision::Refused;
        return r;
    }
    r.decision = ModuleRights::Decision::Granted;
    QSqlQuery q = c.query(QStringLiteral("SELECT c.AsRightName ") + from +
                              QStringLiteral("AND COALESCE(c.SysFlag,0)<>1"),
                          {userNo, moduleNo});
    while (q.next()) {
        const QString action = GuardedActionForRight(q.value(0).toString());
        // Several right rows may name the same action; it is listed once.
        if (!action.isEmpty() && !r.actions.contains(action)) r.actions << action;
    }
    return r;
}
} // namespace

ModuleRights ReadModuleRights(Connection& c, const QString& moduleNo, const QString& userNo,
                              const QString& userCode, const QString& userName) {
    // The rights check is the first read of every window the user opens: a
    // connection the server dropped meanwhile is opened again here, once, and
    // the window opens on it.
    return ReadAfterReconnect(c, [&] { return readModuleRights(c, moduleNo, userNo, userCode, userName); });
}

QString LeaveLogText(const QString& caption) {
    return QStringLiteral(" 退出") + caption + QStringLiteral(" 模块");
}
