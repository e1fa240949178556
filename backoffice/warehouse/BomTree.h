#pragma once
// The bill-of-material tree: every product (a goods with components in
// JBGoodsCombine) with its components below it, depth first, every level
// expanded, a component that is itself a product showing its own components.
// The whole tree comes from one read of JBGoodsCombine and the goods; keys
// stay text. A component that already lies on the path above it would make
// the expansion endless: it is shown once more and not expanded again.
//
// The work rows of the tree (AA: GoodsNo, L) live in a temporary table of the
// connection, so two operators never mix their rows.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QString>
#include <QVector>

struct BomNode {
    QString goodsNo;  // SelfID: the product or the component
    QString parentNo; // ParentID: the product above (the product itself at a root)
    QString goodsCode, goodsName, model, baseUnit;
    Decimal quantity; // CQuantity: per one product above (none at a root)
    bool root = false;
    int depth = 0;
    QString L;             // the work row's L: "0" + node index at a root, else the position from 1
    QString caption;       // the tree's text
    bool cycleCut = false; // lies on its own path: not expanded
};
// Texts, a number and flags only: a growing tree moves its nodes by copying
// their bytes rather than one by one.
Q_DECLARE_TYPEINFO(BomNode, Q_RELOCATABLE_TYPE);

// The tree of the products whose code and name contain the texts (empty: any),
// matched literally and without regard to case, in tree order.
QVector<BomNode> BuildBomTree(Connection& c, const QString& codeText, const QString& nameText);

// Writes the tree's work rows into the connection's temporary table AA
// (made when missing, emptied first), in one transaction.
void WriteBomWorkRows(Connection& c, const QVector<BomNode>& nodes);

// The printable tree (stored procedure Expand): one row per node in tree
// order: Level, GoodsNo, ParentNo, GoodsCode, GoodsName, Model, BaseUnit,
// Quantity.
void Expand(Connection& c, const QString& codeText, const QString& nameText, DataSet& out);
