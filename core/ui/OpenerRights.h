#pragma once
// A window's guarded actions (bAdd, bEdit, bDeleteOrder, bPrint, bExcel,
// bCheck, bRed, bUnCheck) carry the operator's right to them: the rights check
// tags each one when the window is shown. Every other road to the same work
// (a right-click menu of the window, a button of its own, a button of a
// dialog or picker the window opened) asks here, so it is greyed and refused
// exactly when the window's own action is.

#include <QString>

class QWidget;
class TfrmRoot;

// True when the rights check of `form` granted its guarded action `action`
// (its "Tag" 1), or never judged it (a window that is no module, nobody
// logged in); false when refused.
bool FormGrants(const TfrmRoot* form, const QString& action);

// The window whose right a dialog `w` follows for the action: among its
// owners (`w` itself left out), the nearest base form whose rights check
// judged the action, else the nearest base form at all (a dialog opened from
// a dialog follows the window behind both). Null for a dialog opened without
// an owner.
TfrmRoot* OpeningForm(const QWidget* w, const QString& action);

// True when the window that opened `w` grants the action. A dialog without an
// opener has no right to go by and is refused.
bool OpenerGrants(const QWidget* w, const QString& action);

// Where a road runs the work: true when granted; otherwise the rights message
// ("对不起！您没有权限使用该功能，请与系统管理员联系!") and false.
bool GrantedOrRefused(bool granted);
