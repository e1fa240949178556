#pragma once
// The account's log procedure for a module's opening, as a C++ routine on the
// caller's connection (inside the caller's transaction when one is open); it
// throws DbError on failure. The rights check writes through it, so it lives
// in the core; db/Procedures.h names it among the other procedures.

#include "core/db/Connection.h"

#include <QString>

// The action-log text of a module's opening: " 进入" + caption + " 模块" (the
// leaving line of the base form reads " 退出" + caption + " 模块").
QString OpenLogText(const QString& caption);

// Adds one line to the action log XTUserLog for the opening of a module: the
// operator (UserNo receives what the caller passes, the operator's display name
// at every window), the server's clock, the computer name and OpenLogText of the
// caption. The module key is accepted for the callers' sake; the log has no
// column for it. Texts longer than their columns are cut to fit.
void P_InsertUserLog(Connection& c, const QString& caption, const QString& moduleNo, const QString& userNo,
                     const QString& computer);
