/*
 * Describes colours, sizes and their groups as constant records of table, column, form and caption
 * names, and runs the SQL that is built from them. A group record points to the record of its
 * members, so one routine can join the group's detail table to JBColor or JBSize. Names are put
 * into the statement text with arg(), while keys and codes are bound as parameters. Replacing a
 * group's members and deleting a group each run under a TransactionGuard whose commit is the last
 * step.
 */
#include "backoffice/basedata/ColorSizeData.h"

#include "core/Language.h"
#include "core/Numbering.h"

#include <QSqlQuery>

// The values are positional and nearly all strings, so they must keep the order of the struct's
// fields; two swapped entries would still compile. The static object is built on the first call
// and lives until the program ends, which lets windows hold a reference to it.
const ColorSizeKind& ColourKind() {
    static const ColorSizeKind k{QStringLiteral("JBColor"),      QStringLiteral("ColorNo"),
                                 QStringLiteral("ColorCode"),    QStringLiteral("ColorName"),
                                 QStringLiteral("颜色编号"),     QStringLiteral("颜色名称"),
                                 QStringLiteral("SQLColor"),     QStringLiteral("frmColorInfo"),
                                 QStringLiteral("颜色资料"),     QStringLiteral("frmColorEdit"),
                                 QStringLiteral("颜色编辑"),     QStringLiteral("颜色"),
                                 QStringLiteral("选择颜色")};
    return k;
}

const ColorSizeKind& SizeKind() {
    static const ColorSizeKind k{QStringLiteral("JBSize"),       QStringLiteral("SizeNo"),
                                 QStringLiteral("SizeCode"),     QStringLiteral("SizeName"),
                                 QStringLiteral("尺码编号"),     QStringLiteral("尺码名称"),
                                 QStringLiteral("SQLSize"),      QStringLiteral("frmSizeInfo"),
                                 QStringLiteral("尺码资料"),     QStringLiteral("frmSizeEdit"),
                                 QStringLiteral("尺码资料编辑"), QStringLiteral("尺码"),
                                 QStringLiteral("选择尺码")};
    return k;
}

// Calling ColourKind() here builds the member record first, so the stored pointer refers to a
// finished object.
const ColorSizeGroupKind& ColourGroupKind() {
    static const ColorSizeGroupKind k{&ColourKind(),
                                      QStringLiteral("JBCGroup"),
                                      QStringLiteral("CGroupNo"),
                                      QStringLiteral("CGroupName"),
                                      QStringLiteral("JBCGroupDetail"),
                                      QStringLiteral("颜色组名称"),
                                      QStringLiteral("颜色组名称不能为空"),
                                      QStringLiteral("SQLCGroup"),
                                      QStringLiteral("frmCGroupInfo"),
                                      QStringLiteral("颜色组资料"),
                                      QStringLiteral("frmCGroupEdit"),
                                      QStringLiteral("颜色组资料")};
    return k;
}

// The list form is frmSGroup, without the "Info" ending of frmCGroupInfo.
const ColorSizeGroupKind& SizeGroupKind() {
    static const ColorSizeGroupKind k{&SizeKind(),
                                      QStringLiteral("JBSGroup"),
                                      QStringLiteral("SGroupNo"),
                                      QStringLiteral("SGroupName"),
                                      QStringLiteral("JBSGroupDetail"),
                                      QStringLiteral("尺码组名称"),
                                      QStringLiteral("尺码组名称不能为空"),
                                      QStringLiteral("SQLSGroup"),
                                      QStringLiteral("frmSGroup"),
                                      QStringLiteral("尺码组资料"),
                                      QStringLiteral("frmSGroupEdit"),
                                      QStringLiteral("尺码组编辑")};
    return k;
}

QString NextColorSizeCode(Connection& c, const ColorSizeKind& kind) {
    return NextFixedWidthCode(c, kind.table, kind.codeField, kColorSizeCodeWidth);
}

bool ColorSizeCodeTaken(Connection& c, const ColorSizeKind& kind, const QString& code,
                        const QString& exceptKey) {
    // Both sides are trimmed and upper-cased, so " ab" clashes with "AB". The last condition
    // leaves out the row being edited, which may keep its own code.
    return c.exists(QStringLiteral("SELECT 1 FROM %1 WHERE UPPER(TRIM(%2))=UPPER(TRIM(?)) AND %3<>?")
                        .arg(kind.table, kind.codeField, kind.keyField),
                    {code, exceptKey});
}

void WriteGroupMembers(Connection& c, const ColorSizeGroupKind& kind, const QString& groupKey,
                       const QStringList& memberKeys) {
    TransactionGuard guard(c);
    // The old rows go first, so the list given is the complete new membership; an empty list
    // leaves the group without members.
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(kind.detailTable, kind.keyField), {groupKey}).finish();
    QSqlQuery insert = c.prepare(QStringLiteral("INSERT INTO %1(%2, %3) VALUES(?, ?)")
                                     .arg(kind.detailTable, kind.keyField, kind.member->keyField));
    for (const QString& member : memberKeys) {
        insert.bindValue(0, groupKey);
        insert.bindValue(1, member);
        c.execPrepared(insert);
    }
    // Releases the prepared statement before the transaction ends.
    insert.finish();
    guard.commit();
}

QStringList ReadGroupMembers(Connection& c, const ColorSizeGroupKind& kind, const QString& groupKey) {
    QStringList out;
    // The inner join drops a detail row whose member no longer exists, and the code to sort by is
    // found only in the member table.
    QSqlQuery q = c.query(QStringLiteral("SELECT a.%1 FROM %2 a JOIN %3 b ON a.%1=b.%1 WHERE a.%4=? ORDER BY b.%5")
                              .arg(kind.member->keyField, kind.detailTable, kind.member->table, kind.keyField,
                                   kind.member->codeField),
                          {groupKey});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool GroupInUse(Connection& c, const ColorSizeGroupKind& kind, const QString& groupKey) {
    bool hasColumn = false;
    // Without this look at the columns, the query below would fail on a goods table that lacks the
    // group column; such a table counts as not using the group.
    for (const QString& col : c.columns(QStringLiteral("JBGoods")))
        hasColumn = hasColumn || col.compare(kind.keyField, Qt::CaseInsensitive) == 0;
    if (!hasColumn) return false;
    return c.exists(QStringLiteral("SELECT 1 FROM JBGoods WHERE %1=?").arg(kind.keyField), {groupKey});
}

void DeleteGroup(Connection& c, const ColorSizeGroupKind& kind, const QString& groupKey) {
    TransactionGuard guard(c);
    // Checked again inside the deleting transaction, so a goods item that took
    // the group meanwhile still keeps it.
    if (GroupInUse(c, kind, groupKey)) throw DbError(TranslateText(QStringLiteral("已发生业务，不能删除！")));
    // Detail rows go before the group row they refer to.
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(kind.detailTable, kind.keyField), {groupKey}).finish();
    QSqlQuery q = c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(kind.table, kind.keyField), {groupKey});
    // The count is read before finish(), because Qt reports -1 for a query that is no longer
    // active. Zero means the group was already gone, and the exception leaves before the commit.
    if (q.numRowsAffected() == 0)
        throw DbError(TranslateText(QStringLiteral("记录不存在或已被删除。")));
    q.finish();
    guard.commit();
}
