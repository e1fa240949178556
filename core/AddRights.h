#pragma once
// Adding a row to a base-data list is that list's action, whichever road
// reaches it: its own toolbar, a "新增" beside a field of another editor, or
// an import that makes the rows it does not find. Each of them asks here
// whether the operator logged in holds 新增 (bAdd) on the list's module.

#include "core/db/Connection.h"

#include <QString>
#include <stdexcept>

// True when the operator logged in may take the guarded toolbar action
// ("bAdd", "bEdit", ...) of the module's list, as the list's own window
// enables it (core/FormRights.h): an administrator, or an operator holding the
// module's viewing right and that right. A routine run without a log-in
// (nobody logged in, as in the account's own set-up) is not asked, as a
// window's rights check is not; nor is a module that is no main module.
// Errors reach the caller.
bool OperatorMayTakeAction(Connection& c, const QString& moduleNo, const QString& action);
// The same for 新增 (bAdd): may the operator add rows to the module's list.
bool OperatorMayAdd(Connection& c, const QString& moduleNo);

// The refusal of an addition the operator may not make: the row it would
// have made ("【条形码】B1 不存在。") and the usual missing-right text, on two lines.
QString AddRefusalText(const QString& caption, const QString& value);

// Thrown by a routine that would make a row the operator may not add.
class AddRightRefused : public std::runtime_error {
  public:
    explicit AddRightRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

  private:
    QString m_message;
};

// Throws AddRightRefused (AddRefusalText of caption and value) unless
// OperatorMayAdd on the module; the caller asks before it writes anything.
void RequireAddRight(Connection& c, const QString& moduleNo, const QString& caption, const QString& value);
