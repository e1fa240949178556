/*
 * Wraps each rights query in RunAction and returns one yes or no, so callers need only stop on
 * false.
 */
#include "core/ui/RightAtAction.h"

#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/db/Connection.h"

bool CurrentOperatorMay(Connection& c, const QString& moduleNo, const QString& right) {
    bool may = false;
    // A failed query leaves before the refusal text, so the operator isn't also told that the
    // right is missing.
    if (!RunAction([&] { may = HasRight(c, strCurUserNo, moduleNo, right); },
                   QStringLiteral("存取数据库错误！")))
        return false;
    if (!may) ShowInfo(QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!"));
    return may;
}

bool CurrentOperatorIsAdministrator(Connection& c) {
    bool admin = false;
    if (!RunAction([&] { admin = IsSystemAdmin(c, strCurUserCode); }, QStringLiteral("存取数据库错误！")))
        return false;
    if (!admin) ShowInfo(QStringLiteral("对不起，只有系统管理员有该权限！"));
    return admin;
}
