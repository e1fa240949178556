#include "core/AddRights.h"

#include "core/FormRights.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Rights.h"

bool OperatorMayTakeAction(Connection& c, const QString& moduleNo, const QString& action) {
    // An administrator, known by number as HasRight knows one.
    if (!strCurUserNo.isEmpty() && IsSystemAdminNo(c, strCurUserNo)) return true;
    // Otherwise exactly as the list's own window grants its toolbar action, so
    // that the list and every other road to the same work agree.
    const ModuleRights rights = ReadModuleRights(c, moduleNo, strCurUserNo, strCurUserCode, strCurUserName);
    switch (rights.decision) {
    case ModuleRights::Decision::Untouched:
    case ModuleRights::Decision::AllGranted:
        return true;
    case ModuleRights::Decision::Refused:
        return false;
    case ModuleRights::Decision::Granted:
        return rights.actions.contains(action);
    }
    return false;
}

bool OperatorMayAdd(Connection& c, const QString& moduleNo) {
    // The list, a nested "新增", an import and the record editor's save ask this one question.
    return OperatorMayTakeAction(c, moduleNo, QStringLiteral("bAdd"));
}

QString AddRefusalText(const QString& caption, const QString& value) {
    return Bracketed(caption) + value + QLatin1Char(' ') + TranslateText(QStringLiteral("不存在。")) +
           QStringLiteral("\r\n") +
           TranslateText(QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!"));
}

void RequireAddRight(Connection& c, const QString& moduleNo, const QString& caption, const QString& value) {
    if (!OperatorMayAdd(c, moduleNo)) throw AddRightRefused(AddRefusalText(caption, value));
}
