/*
 * Reads and writes an operator's module rights, and checks and changes passwords, on the
 * connection the caller passes in. The rights grid is built in steps: P_GroupRight gives the
 * unticked rows, OperatorModuleRights the set held on one module, MarkModuleRights merges the two,
 * ToggleRight edits the ticks in memory, and SaveOperatorRights stores the chosen types. Nothing
 * is kept between calls. Saving, copying and changing a password open their own transaction, while
 * DeleteOperatorRecord relies on the caller's.
 */
#include "backoffice/shell/OperatorRights.h"

#include "core/Language.h"
#include "core/Password.h"
#include "core/Rights.h"

#include <QSqlQuery>

namespace {
QString shown(const QString& text, int language) { return language == 1 ? TranslateText(text) : text; }
} // namespace

// ---- the module-group tree -------------------------------------------------------------

QList<ModuleGroupRow> ModuleGroupChildren(Connection& c, const QString& parentNo, int language) {
    QList<ModuleGroupRow> out;
    // COALESCE counts a Null flag as visible; a bare VisableFlag=0 would drop those groups,
    // because Null=0 is not true.
    QSqlQuery q = c.query(QStringLiteral("SELECT GroupNo, GropName, AutoCode FROM XTModuleGroup "
                                         "WHERE COALESCE(VisableFlag,0)=0 AND ParentNo=?"),
                          {parentNo});
    while (q.next())
        out << ModuleGroupRow{q.value(0).toString(), shown(q.value(1).toString(), language), q.value(2).toString()};
    return out;
}

// ---- right types and modules ------------------------------------------------------------

QList<GroupRightRow> P_GroupRight(Connection& c, const QString& groupCode, int language) {
    QList<GroupRightRow> out;
    // The code is cut to four characters, so "00010003" is looked up as "0001"; an unknown code
    // gives an empty list. A Null SysFlag is read as 0, which makes the row an ordinary right for
    // ToggleRight.
    QSqlQuery q = c.query(QStringLiteral("SELECT g.GroupNo, r.RightTypeNo, r.RightTypeName, r.AsRightName, "
                                         "COALESCE(r.SysFlag,0) FROM XTGroupRight gr "
                                         "JOIN XTModuleGroup g ON g.GroupNo=gr.GroupNo "
                                         "JOIN XTSysRight r ON r.RightTypeNo=gr.RightTypeNo "
                                         "WHERE g.AutoCode=? ORDER BY r.RightTypeNo"),
                          {groupCode.left(4)});
    while (q.next()) {
        GroupRightRow r;
        r.groupNo = q.value(0).toString();
        r.rightTypeNo = q.value(1).toInt();
        r.rightTypeName = shown(q.value(2).toString(), language);
        r.asRightName = q.value(3).toString();
        r.sysFlag = q.value(4).toInt();
        out << r;
    }
    return out;
}

// Hiding works by prefix: a hidden group "0002" takes out itself and "00020001", even when
// autoCode names the subgroup directly. arg() replaces %1 alone; the '%' of the LIKE pattern has
// no digit after it and stays.
QList<ModuleRow> P_IniModuleName(Connection& c, const QString& autoCode, const QString& /*userNo*/, int language) {
    QList<ModuleRow> out;
    const Dialect& d = c.dialect();
    // The group and its subgroups, leaving out every group under a hidden one.
    const QString sql =
        QStringLiteral("SELECT m.ModuleId, m.ModuleName FROM XTModule m "
                       "JOIN XTModuleGroup g ON g.GroupNo=m.GroupNo "
                       "WHERE %1 AND NOT EXISTS (SELECT 1 FROM XTModuleGroup h "
                       "WHERE COALESCE(h.VisableFlag,0)<>0 AND g.AutoCode LIKE (h.AutoCode || '%')) "
                       "ORDER BY m.ModuleId")
            .arg(d.likeCI(QStringLiteral("g.AutoCode")));
    QSqlQuery q = c.query(sql, {Dialect::startsPattern(autoCode)});
    while (q.next())
        out << ModuleRow{q.value(0).toInt(), shown(q.value(1).toString(), language), false};
    return out;
}

QSet<int> OperatorModuleRights(Connection& c, const QString& userNo, int moduleId) {
    QSet<int> out;
    QSqlQuery q = c.query(QStringLiteral("SELECT RightTypeNo FROM XTOPRight WHERE UserNo=? AND ModuleId=?"),
                          {userNo, moduleId});
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

// The || binds tighter than ?:, so the test is "administrator or granted". Both values are
// written, so the same rows can be marked again for another module without a reset.
void MarkModuleRights(QList<GroupRightRow>& rights, const QSet<int>& granted, bool administrator) {
    for (GroupRightRow& r : rights)
        r.selectStr = administrator || granted.contains(r.rightTypeNo) ? QStringLiteral("Y") : QStringLiteral("N");
}

// Example with a basic row (SysFlag 1) and two ordinary ones, all "N": ticking an ordinary row
// sets it and the basic row to "Y"; unticking it again leaves the basic row "Y"; unticking the
// basic row sets all three to "N". A row number outside the list, such as -1, changes nothing.
void ToggleRight(QList<GroupRightRow>& rights, int row) {
    if (row < 0 || row >= rights.size()) return;
    GroupRightRow& r = rights[row];
    if (r.selected()) {
        r.selectStr = QStringLiteral("N");
        if (r.sysFlag == 1)
            for (GroupRightRow& other : rights)
                other.selectStr = QStringLiteral("N");
    } else {
        r.selectStr = QStringLiteral("Y");
        if (r.sysFlag == 0)
            for (GroupRightRow& other : rights)
                if (other.sysFlag == 1) other.selectStr = QStringLiteral("Y");
    }
}

// Each listed module is cleared before its inserts, so an empty rightTypeNos takes away all the
// operator's rights there, and a module listed twice is simply rewritten. Modules not listed keep
// their rights.
void SaveOperatorRights(Connection& c, const QString& userNo, const QList<int>& moduleIds,
                        const QList<int>& rightTypeNos) {
    if (userNo.isEmpty()) throw DbError(QStringLiteral("no operator"));
    TransactionGuard tx(c);
    for (int moduleId : moduleIds) {
        c.exec(QStringLiteral("DELETE FROM XTOPRight WHERE UserNo=? AND ModuleId=?"), {userNo, moduleId});
        for (int right : rightTypeNos)
            c.exec(QStringLiteral("INSERT INTO XTOPRight(UserNo, RightTypeNo, ModuleId) VALUES(?,?,?)"),
                   {userNo, right, moduleId});
    }
    tx.commit();
}

void CopyOperatorRights(Connection& c, const QString& fromUserNo, const QString& toUserNo) {
    if (fromUserNo.isEmpty() || toUserNo.isEmpty()) throw DbError(QStringLiteral("no operator"));
    // Must come before the DELETE: with equal numbers it would erase the very rows the INSERT
    // reads.
    if (fromUserNo == toUserNo) return;
    TransactionGuard tx(c);
    c.exec(QStringLiteral("DELETE FROM XTOPRight WHERE UserNo=?"), {toUserNo});
    c.exec(QStringLiteral("INSERT INTO XTOPRight(UserNo, RightTypeNo, ModuleId) "
                          "SELECT ?, RightTypeNo, ModuleId FROM XTOPRight WHERE UserNo=?"),
           {toUserNo, fromUserNo});
    tx.commit();
}

void DeleteOperatorRecord(Connection& c, const QString& userNo) {
    c.exec(QStringLiteral("DELETE FROM XTOPRight WHERE UserNo=?"), {userNo});
    QSqlQuery q = c.exec(QStringLiteral("DELETE FROM JBUser WHERE UserNo=?"), {userNo});
    // The rights are already deleted here, so the caller must roll back on this throw, or they
    // stay deleted although no operator was removed.
    if (q.numRowsAffected() == 0) throw DbError(TranslateText(QStringLiteral("记录不存在或已被删除。")));
}

// ---- passwords ---------------------------------------------------------------------------

QString CheckOperatorPasswordInput(const QString& password, const QString& confirmation) {
    if (password != confirmation) return TranslateText(QStringLiteral("密码不一致。"));
    return QString();
}

// The old password is checked first, so when both inputs are wrong the answer is WrongOldPassword.
// Either refusal returns before anything is written. The row is found by UserCode, not by the
// UserNo of the rights functions.
PasswordChangeResult ChangeOwnPassword(Connection& c, const QString& userCode, const QString& oldPassword,
                                       const QString& newPassword, const QString& confirmation) {
    if (!CheckUserPassword(c, userCode, oldPassword)) return PasswordChangeResult::WrongOldPassword;
    if (newPassword != confirmation) return PasswordChangeResult::ConfirmationDiffers;
    TransactionGuard tx(c);
    QSqlQuery q = c.exec(QStringLiteral("UPDATE JBUser SET Password=? WHERE UserCode=?"),
                         {HashPassword(newPassword), userCode});
    // The password check ran before the transaction, so the row may have gone since; this throws
    // instead of reporting Changed.
    if (q.numRowsAffected() == 0) throw DbError(TranslateText(QStringLiteral("记录不存在或已被删除。")));
    tx.commit();
    return PasswordChangeResult::Changed;
}
