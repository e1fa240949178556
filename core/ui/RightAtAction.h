#pragma once
// The test a guarded action makes where it runs, so that every road to it (a
// button, a key, a pop-up item, a menu) meets the same answer: the current
// operator holds the module's right, or is a system administrator. Without
// it the operator reads the refusal and the action does nothing.

#include <QString>

class Connection;

// True when the current operator (strCurUserNo) holds the right ("bAdd",
// "bExcel", ...) on the module; an administrator holds every right. Otherwise
// shows "对不起！您没有权限使用该功能，请与系统管理员联系!". A failed check
// reports the database error and refuses.
bool CurrentOperatorMay(Connection& c, const QString& moduleNo, const QString& right);

// True when the current operator (strCurUserCode) is a system administrator.
// Otherwise shows "对不起，只有系统管理员有该权限！"; a failed check reports
// the database error and refuses.
bool CurrentOperatorIsAdministrator(Connection& c);
