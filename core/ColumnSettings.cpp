/*
 * Builds the tree of modules whose columns operators may set, and edits the client columns of one
 * module at a time. Opening first fills the gaps from the dictionary defaults, then loads the rows
 * into the caller's dataset; saving writes that dataset back and marks it unchanged only after the
 * commit. Restoring works on the table alone, so a dataset already open keeps its old values until
 * it is opened again.
 */
#include "core/ColumnSettings.h"

#include "core/Language.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QHash>
#include <functional>
#include <memory>
#include <QSet>
#include <QSqlQuery>

namespace {
struct EntryRow {
    QString dataNo, name, dataType;
};

// Members hang on their group by name, not by key: an entry named Goods takes as children the rows
// whose DataType is Goods. The path holds the keys of the current ancestors only and each is
// removed on the way back, so an entry may still appear in several branches.
void buildLevel(const QHash<QString, QVector<EntryRow>>& byType, const QString& type, QSet<QString>& path,
                QVector<ModuleNode>& out) {
    const auto it = byType.constFind(type);
    if (it == byType.constEnd()) return;
    for (const EntryRow& e : *it) {
        if (path.contains(e.dataNo)) continue; // the entry is already an ancestor
        ModuleNode node;
        node.dataType = e.dataType;
        node.dataNo = e.dataNo;
        node.name = e.name;
        node.caption = TranslateText(e.name);
        path.insert(e.dataNo);
        buildLevel(byType, e.name, path, node.children);
        path.remove(e.dataNo);
        out << node;
    }
}

// The result points into the given tree and is valid only while that tree lives unchanged.
const ModuleNode* findIn(const QVector<ModuleNode>& nodes, const std::function<bool(const ModuleNode&)>& match) {
    for (const ModuleNode& n : nodes) {
        if (match(n)) return &n;
        if (const ModuleNode* hit = findIn(n.children, match)) return hit;
    }
    return nullptr;
}

const QStringList kClientColumns = {QStringLiteral("CClientName"), QStringLiteral("ClientWidth"),
                                    QStringLiteral("ClientVisibleFlag")};
} // namespace

QVector<ModuleNode> LoadModuleTree(Connection& c) {
    QHash<QString, QVector<EntryRow>> byType;
    QSqlQuery q = c.query(QStringLiteral(
        "SELECT DataNo, Name, DataType FROM XTSqlData WHERE ClientUseFlag=1 ORDER BY DataNo"));
    while (q.next())
        byType[q.value(2).toString()].append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    QVector<ModuleNode> tree;
    QSet<QString> path;
    buildLevel(byType, QStringLiteral("0"), path, tree);
    return tree;
}

// A given name decides alone: when no caption contains it, the key is not tried. The name is
// compared with the translated caption, so the same search can differ between languages.
const ModuleNode* FindModuleNode(const QVector<ModuleNode>& tree, const QString& moduleName,
                                 const QString& dataNo) {
    const QString name = moduleName.trimmed();
    const QString key = dataNo.trimmed();
    if (!name.isEmpty())
        return findIn(tree, [&](const ModuleNode& n) { return n.caption.contains(name, Qt::CaseInsensitive); });
    if (!key.isEmpty())
        return findIn(tree, [&](const ModuleNode& n) { return n.dataNo.contains(key, Qt::CaseInsensitive); });
    return nullptr;
}

void FillMissingClientColumns(Connection& c) {
    TransactionGuard tx(c);
    c.exec(QStringLiteral("UPDATE XTSqlField SET CClientName=SqCFieldName WHERE CClientName IS NULL OR "
                          "CClientName=''"));
    // A width of 0 counts as missing, but a visibility of 0 is a real choice to hide the column,
    // so the next statement fills only NULL.
    c.exec(QStringLiteral("UPDATE XTSqlField SET ClientWidth=FieldWidth WHERE ClientWidth IS NULL OR ClientWidth=0"));
    c.exec(QStringLiteral("UPDATE XTSqlField SET ClientVisibleFlag=VisibleFlag WHERE ClientVisibleFlag IS NULL"));
    tx.commit();
}

void OpenModuleColumns(Connection& c, DataSet& columns, const QString& dataNo) {
    FillMissingClientColumns(c);
    // The condition on b drops column rows without a dictionary entry, despite the LEFT JOIN. All
    // columns are read because saving finds each row by DataNo and SerialNo.
    columns.open(c,
                 QStringLiteral("SELECT a.* FROM XTSqlField a LEFT JOIN XTSqlData b ON a.DataNo=b.DataNo "
                                "WHERE b.ClientUseFlag=1 AND a.FixFlag=0 AND a.DataNo=? ORDER BY a.DataNo, a.SerialNo"),
                 QVariantList{dataNo});
    for (int f = 0; f < columns.fieldCount(); ++f)
        columns.field(f).readOnly = !kClientColumns.contains(columns.field(f).name, Qt::CaseInsensitive);
}

bool SaveModuleColumns(Connection& c, DataSet& columns) {
    if (!columns.isActive()) return false;
    // Posting comes before the test for changes, so that a value still being edited counts.
    columns.post();
    if (!columns.isModified()) return false;
    // Written from a copy, so the edits stay pending when the transaction fails.
    std::unique_ptr<DataSet> work = columns.clone();
    TransactionGuard tx(c);
    work->applyToTable(c, QStringLiteral("XTSqlField"), {QStringLiteral("DataNo"), QStringLiteral("SerialNo")});
    tx.commit();
    columns.acceptChanges();
    return true;
}

// Every row of the module is reset, fixed columns included, and values the operators had set are
// overwritten.
void RestoreDefaultColumns(Connection& c, const QString& dataNo) {
    c.exec(QStringLiteral("UPDATE XTSqlField SET CClientName=SqCFieldName, ClientWidth=FieldWidth, "
                          "ClientVisibleFlag=VisibleFlag WHERE DataNo=?"),
           {dataNo});
}
