/*
 * Writes a module's opening to the action log with one INSERT; the texts are bound, and the
 * dialect's clock expression is placed in the SQL.
 */
#include "core/ModuleLog.h"

namespace {
// XTUserLog's column sizes.
constexpr int kUserNoSize = 50;
constexpr int kComputerSize = 100;
constexpr int kContentSize = 400;
// The caption parameter's size.
constexpr int kCaptionSize = 200;
} // namespace

// The fixed words add 3 characters on each side, so the longest text is 206, within kContentSize.
QString OpenLogText(const QString& caption) {
    return QStringLiteral(" 进入") + caption.left(kCaptionSize) + QStringLiteral(" 模块");
}

void P_InsertUserLog(Connection& c, const QString& caption, const QString& moduleNo, const QString& userNo,
                     const QString& computer) {
    Q_UNUSED(moduleNo);
    c.exec(QStringLiteral(
               "INSERT INTO XTUserLog(UserNo, ActionDate, Computer, ActionContent) VALUES(?, %1, ?, ?)")
               .arg(c.dialect().now()),
           {userNo.left(kUserNoSize), computer.left(kComputerSize), OpenLogText(caption).left(kContentSize)})
        .finish();
}
