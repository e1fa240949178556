/*
 * Expands the bills of materials into a flat list in which each product is followed by what it
 * consists of. BuildBomTree reads the combination table once, groups the rows by product in memory
 * and walks down from the products that match the filter. Expand and WriteBomWorkRows are two
 * outlets for such a list: the first fills a dataset for display, the second a temporary work
 * table on the connection.
 */
#include "backoffice/warehouse/BomTree.h"

#include "backoffice/warehouse/MrpBalance.h"

#include "platform/db/Dialect.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <functional>

namespace {

// One component line of a product. It is stored once under its product and copied into a node
// wherever that product is expanded.
struct BomEdge {
    QString component, code, name, model, unit;
    Decimal quantity;
    QString caption; // the same wherever the edge is expanded: made once
    QString L;       // its position among the product's components, from 1: made once too
};
struct BomProduct {
    QString code, name, model, unit;
    // Decides only whether the product starts a tree. Products that do not match are kept too,
    // since they may be components further down.
    bool matches = false;
    QVector<BomEdge> edges;
};

QString bomQuantityText(const Decimal& q) {
    return q.toString();
}

} // namespace

// The list is in depth-first order. If A consists of B and C, and B of D, the result is A, B, D, C
// with depths 1, 2, 1 for the last three and L values "00", "1", "1", "2". L is a position within
// one product, so it repeats across the tree.
QVector<BomNode> BuildBomTree(Connection& c, const QString& codeText, const QString& nameText) {
    const Dialect& d = c.dialect();
    // The filter is worked out by the read itself, on bound patterns: every
    // row says whether its product is one the operator asked for.
    QString match = QStringLiteral("1=1");
    // The values must be added in the order of their placeholders: code first, then name.
    QVariantList values;
    if (!codeText.trimmed().isEmpty()) {
        match += QStringLiteral(" AND ") + d.likeCI(QStringLiteral("p.GoodsCode"));
        values << Dialect::containsPattern(codeText.trimmed());
    }
    if (!nameText.trimmed().isEmpty()) {
        match += QStringLiteral(" AND ") + d.likeCI(QStringLiteral("p.GoodsName"));
        values << Dialect::containsPattern(nameText.trimmed());
    }
    // The filter sits in the CASE and not in a WHERE, which would drop the bills of components
    // below a chosen product. The left joins keep a line whose goods record is missing, with empty
    // texts. The goods numbers in the ORDER BY keep products that share a code from mixing their
    // rows.
    QSqlQuery q = c.query(
        QStringLiteral(
            "SELECT a.GoodsNo, a.CGoodsNo, a.Quantity, p.GoodsCode, p.GoodsName, p.Model, p.BaseUnit, "
            "k.GoodsCode, k.GoodsName, k.Model, k.BaseUnit, CASE WHEN %1 THEN 1 ELSE 0 END "
            "FROM JBGoodsCombine a LEFT JOIN JBGoods p ON p.GoodsNo = a.GoodsNo "
            "LEFT JOIN JBGoods k ON k.GoodsNo = a.CGoodsNo "
            "ORDER BY p.GoodsCode, a.GoodsNo, k.GoodsCode, a.CGoodsNo")
            .arg(match),
        values);
    QHash<QString, BomProduct> products;
    // A QHash has no order of its own, so the order of the query is kept here for the roots.
    QStringList order;
    while (q.next()) {
        const QString goods = q.value(0).toString();
        auto it = products.find(goods);
        if (it == products.end()) {
            it = products.insert(goods, BomProduct{q.value(3).toString(),
                                                   q.value(4).toString(),
                                                   q.value(5).toString(),
                                                   q.value(6).toString(),
                                                   q.value(11).toInt() == 1,
                                                   {}});
            order << goods;
        }
        // The position is taken before the edge is appended: with no edges yet it is "1".
        BomEdge e{q.value(1).toString(),
                  q.value(7).toString(),
                  q.value(8).toString(),
                  q.value(9).toString(),
                  q.value(10).toString(),
                  Decimal::fromVariant(q.value(2)),
                  QString(),
                  QString::number(it->edges.size() + 1)};
        // For example "Bolt M8  4 pcs" from name, model, quantity and unit.
        e.caption = e.name + QStringLiteral(" ") + e.model + QStringLiteral("  ") + bomQuantityText(e.quantity) +
                    QStringLiteral(" ") + e.unit;
        it->edges.append(std::move(e));
    }

    QVector<BomNode> nodes;
    // The goods from the root down to the node being expanded. Both walks below push and pop it
    // around each descent.
    QStringList path;
    std::function<void(const QString&, int)> expand = [&](const QString& product, int depth) {
        const auto it = products.constFind(product);
        if (it == products.constEnd()) return;
        for (const BomEdge& e : it->edges) {
            // Filled where it stands; the reference is not used after the
            // expansion below, which may move the nodes.
            BomNode& n = nodes.emplaceBack();
            n.goodsNo = e.component;
            n.parentNo = product;
            n.goodsCode = e.code;
            n.goodsName = e.name;
            n.model = e.model;
            n.baseUnit = e.unit;
            n.quantity = e.quantity;
            n.depth = depth;
            n.L = e.L;
            n.caption = e.caption;
            // A component that is already on the path is listed but not opened, which ends the
            // recursion: A made of B and B made of A gives A, B, A. The same component in two
            // separate branches is no cycle and is expanded in both.
            n.cycleCut = path.contains(e.component);
            if (n.cycleCut) continue;
            path.append(e.component);
            expand(e.component, depth + 1);
            path.removeLast();
        }
    };
    // The nodes are counted first, so the tree is laid out once and never
    // moved while it grows: a chain's bills give a hundred thousand nodes.
    std::function<qsizetype(const QString&)> count = [&](const QString& product) -> qsizetype {
        const auto it = products.constFind(product);
        if (it == products.constEnd()) return 0;
        qsizetype below = 0;
        for (const BomEdge& e : it->edges) {
            ++below;
            if (path.contains(e.component)) continue;
            path.append(e.component);
            below += count(e.component);
            path.removeLast();
        }
        return below;
    };
    qsizetype total = 0;
    for (const QString& product : order) {
        if (!products[product].matches) continue;
        path = {product};
        total += 1 + count(product);
    }
    // A wrong total would cost speed, not correctness, as the vector still grows when needed.
    nodes.reserve(total);
    for (const QString& product : order) {
        const BomProduct& p = products[product];
        if (!p.matches) continue;
        BomNode n;
        // A root is its own parent here; readers tell it by the root flag.
        n.goodsNo = n.parentNo = product;
        n.goodsCode = p.code;
        n.goodsName = p.name;
        n.model = p.model;
        n.baseUnit = p.unit;
        n.root = true;
        // The size before the append makes this differ from root to root: "00" for the first, "04"
        // for one that follows four nodes.
        n.L = QStringLiteral("0") + QString::number(nodes.size());
        n.caption = p.name + QStringLiteral("  ") + p.model;
        nodes.append(std::move(n));
        path = {product};
        expand(product, 1);
    }
    return nodes;
}

// Replaces the content of the temporary table AA with one row per node, so goods used in several
// places appear several times. The commit comes after the last insert.
void WriteBomWorkRows(Connection& c, const QVector<BomNode>& nodes) {
    TransactionGuard tx(c);
    QString create =
        c.dialect().createTempTable(QStringLiteral("AA"), QStringLiteral("GoodsNo VARCHAR(20), L VARCHAR(20)"));
    // The table outlives the call on its connection, so a second call must accept the existing
    // one; the DELETE then empties it.
    create.replace(QStringLiteral("CREATE TEMPORARY TABLE "), QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS "));
    c.exec(create);
    c.exec(QStringLiteral("DELETE FROM AA"));
    QSqlQuery insert = c.prepare(QStringLiteral("INSERT INTO AA(GoodsNo, L) VALUES(?, ?)"));
    for (const BomNode& n : nodes) {
        insert.bindValue(0, n.goodsNo);
        insert.bindValue(1, n.L);
        c.execPrepared(insert);
    }
    insert.finish(); // PostgreSQL keeps an unfinished statement's result until the next one drops it
    tx.commit();
}

// The tree is built before the dataset is closed, so a failed read leaves the old content in
// place.
void Expand(Connection& c, const QString& codeText, const QString& nameText, DataSet& out) {
    const QVector<BomNode> nodes = BuildBomTree(c, codeText, nameText);
    out.close();
    out.createFields(
        {productionField("Level", FieldType::Integer), productionField("GoodsNo", FieldType::Text),
         productionField("ParentNo", FieldType::Text), productionField("GoodsCode", FieldType::Text),
         productionField("GoodsName", FieldType::Text), productionField("Model", FieldType::Text),
         productionField("BaseUnit", FieldType::Text), productionField("Quantity", FieldType::Decimal)});
    for (const BomNode& n : nodes) {
        out.append();
        out.setValue(QStringLiteral("Level"), n.depth);
        out.setValue(QStringLiteral("GoodsNo"), n.goodsNo);
        // Unlike in the node list, a root has an empty parent here, and below a null quantity, as
        // it is not a part of anything.
        out.setValue(QStringLiteral("ParentNo"), n.root ? QString() : n.parentNo);
        out.setValue(QStringLiteral("GoodsCode"), n.goodsCode);
        out.setValue(QStringLiteral("GoodsName"), n.goodsName);
        out.setValue(QStringLiteral("Model"), n.model);
        out.setValue(QStringLiteral("BaseUnit"), n.baseUnit);
        out.setValue(QStringLiteral("Quantity"), n.root ? QVariant() : n.quantity.toVariant());
        out.post();
    }
    out.first();
}
