#include "backoffice/warehouse/OpeningStockImport.h"

#include "backoffice/documents/BarcodeEntry.h"
#include "core/Numbering.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace {

// The text up to the next comma (all of it without one); `rest` is what follows.
QString takeField(QString& rest) {
    const int comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0) return QString();
    const QString field = rest.left(comma);
    rest = rest.mid(comma + 1);
    return field;
}

} // namespace

bool ParseOpeningStockLine(const QString& line, OpeningStockLine& out) {
    QString rest = line;
    out.barcode = takeField(rest).trimmed();
    out.quantity = takeField(rest).trimmed();
    out.price = takeField(rest).trimmed();
    out.name = rest.trimmed();
    if (out.price.isEmpty()) out.price = QStringLiteral("0");
    return !out.name.isEmpty();
}

bool OpeningStockQuantity(const OpeningStockLine& line, Decimal& quantity) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(line.quantity).hasMatch()) return false;
    bool ok = false;
    quantity = Decimal::fromString(line.quantity, &ok);
    return ok;
}

QHash<QString, QString> KnownImportBarcodes(Connection& c, const QStringList& barcodes) {
    QHash<QString, QString> known;
    QStringList open;
    {
        QSet<QString> seen;
        for (const QString& b : barcodes)
            if (!seen.contains(b)) {
                seen.insert(b);
                open << b;
            }
    }
    // The barcode table first, the goods' own barcode for what it lacks: the
    // order of the single lookup. Short lists of bound values, each full one
    // prepared once.
    constexpr int kChunk = 64;
    for (const char* table : {"JBClothBarcode", "JBGoods"}) {
        QStringList missing;
        for (int from = 0; from < open.size(); from += kChunk) {
            const QStringList chunk = open.mid(from, kChunk);
            QVariantList values;
            QStringList marks;
            for (const QString& b : chunk) {
                values << b;
                marks << QStringLiteral("?");
            }
            const QString sql = QStringLiteral("SELECT BarCode, GoodsNo FROM %1 WHERE BarCode IN (%2)")
                                    .arg(QLatin1String(table), marks.join(QLatin1Char(',')));
            QSqlQuery partial;
            QSqlQuery& q = values.size() == kChunk ? c.queryReused(sql, values) : (partial = c.query(sql, values));
            while (q.next()) {
                const QVariant goods = q.value(1);
                if (!goods.isNull() && !known.contains(q.value(0).toString()))
                    known.insert(q.value(0).toString(), goods.toString());
            }
            q.finish();
            for (const QString& b : chunk)
                if (!known.contains(b)) missing << b;
        }
        open = missing;
    }
    return known;
}

ImportedGoods AddImportedGoods(Connection& c, const QString& barcode, const QString& name,
                               const QString& price, const QHash<QString, QString>* known) {
    bool ok = false;
    const Decimal sRefPrice = Decimal::fromString(price.isEmpty() ? QStringLiteral("0") : price, &ok);
    if (!ok) throw DbError(QStringLiteral("%1: %2").arg(barcode, price));
    // A goods item already registered under the barcode is that one.
    const auto registered = [&]() -> QString {
        // The barcode table first, then the goods' own barcode; one prepared
        // statement, as a file asks this for every new goods item.
        QSqlQuery& q = c.queryReused(
            QStringLiteral("SELECT GoodsNo FROM (SELECT 0 AS Source, GoodsNo FROM JBClothBarcode WHERE BarCode=? "
                           "AND GoodsNo IS NOT NULL UNION ALL SELECT 1 AS Source, GoodsNo FROM JBGoods "
                           "WHERE BarCode=? AND GoodsNo IS NOT NULL) Found ORDER BY Source") +
                c.dialect().limit(1),
            {barcode, barcode});
        const QString goods = q.next() ? q.value(0).toString() : QString();
        q.finish();
        return goods;
    };
    // Most barcodes of a file are known: those need no write transaction.
    if (known) {
        if (const auto it = known->constFind(barcode); it != known->cend()) return {it.value(), false};
    } else if (const QString goods = registered(); !goods.isEmpty()) {
        return {goods, false};
    }
    TransactionGuard guard(c);
    // Asked again under the lock: another workstation may have made it since.
    if (const QString goods = registered(); !goods.isEmpty()) return {goods, false};
    const QString goodsNo = NextSerialNo(c, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 6);
    const qint64 changeNo = NextChangeNo(c, QStringLiteral("JBGoods"), QStringLiteral("DownLogNo"));
    c.execReused(QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, SRefPrice, DownLogNo, "
                                "CSOptions, BarcodeType, CGroupNo, SGroupNo) VALUES(?,?,?,?,?,?,0,1,'001','001')"),
                 {goodsNo, barcode, barcode, name.isEmpty() ? barcode : name, sRefPrice.toVariant(), changeNo})
        .finish();
    c.execReused(QStringLiteral(
                     "INSERT INTO JBClothBarcode(GoodsNo, BarCode, SizeNo, ColorNo) VALUES(?,?,'001','001')"),
                 {goodsNo, barcode})
        .finish();
    guard.commit();
    return {goodsNo, true};
}

QStringList ReadOpeningStockFile(const QString& path) {
    return ReadCountFile(path);
}
