/*
 * Edits the texts and positions stored in JBCompent and supplies the module groups, module lists
 * and conditions used to choose among them. The condition functions only build SQL with bound
 * values; the Open functions put such a condition in place of %s and fill the caller's dataset.
 * SaveCompentRows then writes the edited rows back in one transaction.
 */
#include "core/CompentEditing.h"

#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <memory>

namespace {
struct GroupRow {
    QString groupNo, name, autoCode;
};

// Starting from parent 0, each level is looked up by the group number of the node above. A group
// already on the path is skipped, so a chain of parents that leads back to itself ends instead of
// recursing forever.
void buildGroups(const QHash<QString, QVector<GroupRow>>& byParent, const QString& parent, QSet<QString>& path,
                 QVector<ModuleGroupNode>& out) {
    const auto it = byParent.constFind(parent);
    if (it == byParent.constEnd()) return;
    for (const GroupRow& g : *it) {
        if (path.contains(g.groupNo)) continue;
        ModuleGroupNode node;
        node.parentId = g.groupNo;
        node.sonId = g.groupNo;
        node.caption = g.name;
        node.autoValue = g.autoCode;
        path.insert(g.groupNo);
        buildGroups(byParent, g.groupNo, path, node.children);
        path.remove(g.groupNo);
        out << node;
    }
}
} // namespace

// A blank module number sets no limit and selects the rows of every module.
Condition CompentModuleCondition(const QString& moduleNo) {
    const QString m = moduleNo.trimmed();
    return m.isEmpty() ? Condition::all() : Condition::equals(QStringLiteral("ModuleNo"), m);
}

void OpenCompentRows(Connection& c, DataSet& rows, const Condition& where) {
    rows.open(c,
              QStringLiteral("SELECT CompentId, ModuleNo, OtherOBJ, strChina, strEnglish, intTop, intWidth, "
                             "intHeight, intLeft FROM JBCompent WHERE %s ORDER BY ModuleNo, CompentId"),
              where);
    // These columns identify the row and CompentId is the key used for saving, so only texts and
    // positions can be edited. The three names must stay in the SELECT, as their index is used
    // directly.
    for (const char* f : {"CompentId", "ModuleNo", "OtherOBJ"})
        rows.field(rows.fieldIndex(QLatin1String(f))).readOnly = true;
}

bool SaveCompentRows(Connection& c, DataSet& rows) {
    if (!rows.isActive()) return false;
    rows.post();
    if (!rows.isModified()) return false;
    // The copy is what gets written, so a failed transaction leaves the edits pending in rows for
    // another try.
    std::unique_ptr<DataSet> work = rows.clone();
    TransactionGuard tx(c);
    work->applyToTable(c, QStringLiteral("JBCompent"), {QStringLiteral("CompentId")});
    tx.commit();
    rows.acceptChanges();
    return true;
}

QVector<ModuleGroupNode> LoadGroupTree(Connection& c) {
    QHash<QString, QVector<GroupRow>> byParent;
    // A NULL flag counts as 0 and keeps the group. Leaving a group out also leaves out everything
    // below it, since children are reached only through their parent.
    QSqlQuery q = c.query(QStringLiteral("SELECT GroupNo, GropName, AutoCode, ParentNo FROM XTModuleGroup "
                                         "WHERE COALESCE(VisableFlag,0)=0 ORDER BY AutoCode, GroupNo"));
    while (q.next())
        byParent[q.value(3).toString()].append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    QVector<ModuleGroupNode> tree;
    QSet<QString> path;
    buildGroups(byParent, QStringLiteral("0"), path, tree);
    return tree;
}

Condition GroupModulesCondition(const QString& groupNo) {
    return Condition::equals(QStringLiteral("GroupNo"), groupNo);
}

Condition ModuleSearchCondition(const Dialect& dialect, const QString& text) {
    const QString t = text.trimmed();
    // A blank search finds nothing, unlike a blank module number above.
    if (t.isEmpty()) return Condition(QStringLiteral("1=2"));
    // The values follow the order of the marks: the number must match exactly, while the name need
    // only contain the text in either case.
    return Condition(QStringLiteral("ModuleNo=? OR %1").arg(dialect.likeCI(QStringLiteral("ModuleName"))),
                     {t, Dialect::containsPattern(t)});
}

Condition CompentModulesCondition(const QStringList& moduleNos) {
    // An empty list would give IN (), which many databases reject, so a condition that is never
    // true stands in. Three modules give ModuleNo IN (?,?,?) with three values in the same order.
    if (moduleNos.isEmpty()) return Condition(QStringLiteral("1=2"));
    QStringList marks;
    QVariantList values;
    for (const QString& m : moduleNos) {
        marks << QStringLiteral("?");
        values << m;
    }
    return Condition(QStringLiteral("ModuleNo IN (%1)").arg(marks.join(',')), values);
}

void OpenGroupModules(Connection& c, DataSet& modules, const Condition& where) {
    modules.open(c, QStringLiteral("SELECT ModuleNo, ModuleName FROM XTModule WHERE %s ORDER BY ModuleId"), where);
}
