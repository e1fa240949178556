/*
 * Reads a product's components from the database, turns them into document lines and rescales
 * those lines when the product quantity changes. ProductComponents supplies what
 * FillComponentLines writes, which leaves the lines holding the quantities for exactly one
 * product. ScaleComponentLines starts from whatever Quantity the lines hold at that moment, so its
 * base must be the product quantity they currently stand for: 1 straight after a fill, then the
 * quantity of the last scaling.
 */
#include "backoffice/warehouse/ComponentLines.h"

#include "core/SqlHelpers.h"

#include <QSqlQuery>

QVector<ProductComponent> ProductComponents(Connection& c, const QString& productNo) {
    QVector<ProductComponent> out;
    // The left join keeps a component that has no goods row: its texts come back empty while
    // CGoodsNo still names it. CGoodsNo also settles the order between equal goods codes.
    QSqlQuery q =
        c.query(QStringLiteral("SELECT a.CGoodsNo, b.GoodsCode, b.GoodsName, b.BarCode, b.Model, b.BaseUnit, "
                               "a.Quantity, b.CostPrice FROM JBGoodsCombine a "
                               "LEFT JOIN JBGoods b ON a.CGoodsNo = b.GoodsNo WHERE a.GoodsNo = ? "
                               "ORDER BY b.GoodsCode, a.CGoodsNo"),
                {productNo});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                    Decimal::fromVariant(q.value(6)), Decimal::fromVariant(q.value(7))});
    return out;
}

namespace {
// Line datasets may differ in their columns; a field the dataset lacks is skipped.
void setIf(DataSet& ds, const char* field, const QVariant& v) {
    if (ds.hasField(QString::fromLatin1(field))) ds.setValue(QString::fromLatin1(field), v);
}
} // namespace

void ScaleComponentLines(DataSet& lines, const Decimal& newQty, const Decimal& baseQty) {
    if (baseQty.isZero() || !lines.isActive()) return;
    const int current = lines.currentRow();
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (lines.valueAt(r, QStringLiteral("GoodsNo")).toString().trimmed().isEmpty()) continue;
        // The reads and writes below work on the current row, so it moves along with r and is put
        // back after the loop.
        lines.setCurrentRow(r);
        // Multiplying before dividing keeps a ratio such as 10 / 3 from being rounded first: a
        // line of 6 at base 3 becomes 10 × 6 / 3 = 20.
        const Decimal qty = newQty * lines.asDecimal(QStringLiteral("Quantity")) / baseQty;
        lines.setValue(QStringLiteral("Quantity"), qty.toVariant());
        if (lines.hasField(QStringLiteral("UnitQuantity")) && lines.hasField(QStringLiteral("UnitRate")) &&
            !lines.asDecimal(QStringLiteral("UnitRate")).isZero())
            lines.setValue(QStringLiteral("UnitQuantity"),
                           (qty * lines.asDecimal(QStringLiteral("UnitRate"))).toVariant());
        if (lines.hasField(QStringLiteral("CKAmount")) && lines.hasField(QStringLiteral("CKPrice")))
            lines.setValue(QStringLiteral("CKAmount"),
                           (qty * lines.asDecimal(QStringLiteral("CKPrice"))).toVariant());
        lines.post();
    }
    if (current >= 0 && current < lines.rowCount()) lines.setCurrentRow(current);
}

void FillComponentLines(DataSet& lines, const QVector<ProductComponent>& components) {
    DeleteAllRows(lines);
    int serial = 0;
    for (const ProductComponent& p : components) {
        lines.append();
        setIf(lines, "SerialNo", ++serial);
        setIf(lines, "GoodsNo", p.goodsNo);
        setIf(lines, "GoodsCode", p.goodsCode);
        setIf(lines, "GoodsName", p.goodsName);
        setIf(lines, "BarCode", p.barCode);
        setIf(lines, "Model", p.model);
        setIf(lines, "BaseUnit", p.baseUnit);
        setIf(lines, "Unit", p.baseUnit);
        setIf(lines, "UnitRate", Decimal(1).toVariant());
        setIf(lines, "UnitQuantity", p.quantity.toVariant());
        setIf(lines, "CKPrice", p.costPrice.toVariant());
        setIf(lines, "Quantity", p.quantity.toVariant());
        setIf(lines, "CKAmount", (p.quantity * p.costPrice).toVariant());
        lines.post();
    }
}
