#include "backoffice/warehouse/OpeningStockImport.h"

#include "backoffice/documents/BarcodeEntry.h"
#include "core/Numbering.h"

#include <QRegularExpression>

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

ImportedGoods AddImportedGoods(Connection& c, const QString& barcode, const QString& name,
                               const QString& price) {
    bool ok = false;
    const Decimal sRefPrice = Decimal::fromString(price.isEmpty() ? QStringLiteral("0") : price, &ok);
    if (!ok) throw DbError(QStringLiteral("%1: %2").arg(barcode, price));
    // A goods item already registered under the barcode is that one.
    const auto registered = [&]() -> QString {
        const QVariant known =
            c.scalar(QStringLiteral("SELECT GoodsNo FROM JBClothBarcode WHERE BarCode=?"), {barcode});
        if (known.isValid() && !known.isNull()) return known.toString();
        const QVariant byGoods =
            c.scalar(QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE BarCode=?"), {barcode});
        if (byGoods.isValid() && !byGoods.isNull()) return byGoods.toString();
        return QString();
    };
    // Most barcodes of a file are known: those need no write transaction.
    if (const QString goods = registered(); !goods.isEmpty()) return {goods, false};
    TransactionGuard guard(c);
    // Asked again under the lock: another workstation may have made it since.
    if (const QString goods = registered(); !goods.isEmpty()) return {goods, false};
    const QString goodsNo = NextSerialNo(c, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 6);
    const qint64 changeNo = NextChangeNo(c, QStringLiteral("JBGoods"), QStringLiteral("DownLogNo"));
    c.exec(QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, SRefPrice, DownLogNo, "
                          "CSOptions, BarcodeType, CGroupNo, SGroupNo) VALUES(?,?,?,?,?,?,0,1,'001','001')"),
           {goodsNo, barcode, barcode, name.isEmpty() ? barcode : name, sRefPrice.toVariant(), changeNo});
    c.exec(QStringLiteral(
               "INSERT INTO JBClothBarcode(GoodsNo, BarCode, SizeNo, ColorNo) VALUES(?,?,'001','001')"),
           {goodsNo, barcode});
    guard.commit();
    return {goodsNo, true};
}

QStringList ReadOpeningStockFile(const QString& path) {
    return ReadCountFile(path);
}
