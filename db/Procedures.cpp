#include "db/Procedures.h"

const QVector<DocumentColorSizeTables>& GoodsDocumentColorSizeTables() {
    static const QVector<DocumentColorSizeTables> tables = {
        {QStringLiteral("JHOrderDetail"), QStringLiteral("JHOrderDetailCS")},
        {QStringLiteral("JHReOrderDetail"), QStringLiteral("JHReOrderDetailCS")},
        {QStringLiteral("XSOrderDetail"), QStringLiteral("XSOrderDetailCS")},
        {QStringLiteral("XSReOrderDetail"), QStringLiteral("XSReOrderDetailCS")},
        {QStringLiteral("CKJHCheckDetail"), QStringLiteral("CKJHCheckDetailCS")},
        {QStringLiteral("CKXSCheckDetail"), QStringLiteral("CKXSCheckDetailCS")},
    };
    return tables;
}

int P_CheckGoodsInUsing(Connection& c, const QString& goodsNo, const QString& colorNo,
                        const QString& sizeNo) {
    return P_CheckGoodsInUsing(c, goodsNo, colorNo, sizeNo, GoodsDocumentColorSizeTables());
}

int P_CheckGoodsInUsing(Connection& c, const QString& goodsNo, const QString& colorNo, const QString& sizeNo,
                        const QVector<DocumentColorSizeTables>& documents) {
    const QString goods = goodsNo.trimmed();
    const QString color = colorNo.trimmed();
    const QString size = sizeNo.trimmed();
    if (goods.isEmpty() || (color.isEmpty() && size.isEmpty())) return 0;

    // "x.ColorNo=? OR x.SizeNo=?" for what was asked, with its values.
    auto variant = [&](const QString& alias, QVariantList& values) {
        QStringList parts;
        if (!color.isEmpty()) {
            parts << alias + QStringLiteral(".ColorNo=?");
            values << color;
        }
        if (!size.isEmpty()) {
            parts << alias + QStringLiteral(".SizeNo=?");
            values << size;
        }
        return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    };

    QStringList probes;
    QVariantList values;
    values << goods;
    probes << QStringLiteral("SELECT 1 FROM CKCurrStoreCS s WHERE s.GoodsNo=? AND ") + variant("s", values);
    values << goods;
    probes << QStringLiteral(
                  "SELECT 1 FROM JBClothBarcode b WHERE b.GoodsNo=? AND b.BarNo IS NOT NULL AND ") +
                  variant("b", values);
    for (const DocumentColorSizeTables& t : documents) {
        if (!IsSafeIdentifier(t.detail) || !IsSafeIdentifier(t.detailCS))
            throw DbError(QStringLiteral("invalid document tables: %1, %2").arg(t.detail, t.detailCS));
        values << goods;
        probes << QStringLiteral(
                      "SELECT 1 FROM %1 d JOIN %2 x ON x.OrderNo=d.OrderNo AND x.SerialNo=d.SerialNo "
                      "WHERE d.GoodsNo=? AND ")
                          .arg(t.detail, t.detailCS) +
                      variant("x", values);
    }
    QStringList exists;
    for (const QString& p : probes)
        exists << QStringLiteral("EXISTS(") + p + QStringLiteral(")");
    const QVariant used = c.scalar(QStringLiteral("SELECT CASE WHEN ") + exists.join(QStringLiteral(" OR ")) +
                                       QStringLiteral(" THEN 1 ELSE 0 END"),
                                   values);
    return used.toInt() == 1 ? 1 : 0;
}
