#pragma once
// The cashier's log-in, rights and own password, without the windows.
// Passwords are stored hashed and compared in C++ (VerifyPassword); every
// typed value is a bound parameter.

#include <QString>

class Connection;

namespace pos {

struct CashierRow {
    QString cashierNo, cashierCode, cashierName;
    double premiumRate = 100; // a stored 0 counts as 100
};

// The cashier of the shop with this code whose password matches; false when
// there is none (a wrong code, a wrong password, or a cashier of another shop).
// The row the check found is the one returned: nothing is read again by code.
bool CheckCashierPassword(Connection& c, const QString& shopNo, const QString& code, const QString& password,
                          CashierRow* found = nullptr);

// Whether the cashier holds the right (1 to 18).
bool CheckCashierRight(Connection& c, const QString& cashierNo, int rightId);
// The refusal every function without its right shows.
QString RightRefusalText();
// CheckCashierRight on the connection of the mode for the logged-in cashier;
// shows the refusal box and gives false without it.
bool HasPosRight(int rightId);

// Sets the cashier globals from the row (a log-in) or to the demonstration
// cashier "1111000001" / "001" / "张三".
void SetLoggedInCashier(const CashierRow& row);
void SetDemoCashier();

enum class PasswordChange { Changed, WrongOldPassword, Mismatch };
// Changes the cashier's own password: the old one must match the server's
// row, the new one and its confirmation must be equal. The server row gets
// the new hash and a new change number (DownLogNo) in one transaction, so the
// other tills of the shop download it; the local copy changes only after the
// server's commit. Errors (DbError) reach the caller.
PasswordChange ChangeCashierPassword(Connection& server, Connection& client, const QString& cashierNo,
                                     const QString& oldPassword, const QString& newPassword,
                                     const QString& confirmation);

} // namespace pos
