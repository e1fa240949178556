#include "backoffice/warehouse/OpeningStockImport.h"

#include "backoffice/documents/BarcodeEntry.h"
#include "core/AddRights.h"
#include "core/InputText.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/db/DecimalRange.h"

#include <QRegularExpression>
#include <QSet>
#include <QVector>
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

// The refusal of a number field of a line, naming its caption: a text that
// is no number ("abc", "12x", "1,5"), or one past what a number holds; empty
// when it converts. The quantity also wants the form OpeningStockQuantity takes.
QString numberRefusal(const QString& text, const QString& caption, bool quantity) {
    try {
        bool ok = false;
        DecimalFromInput(text, caption, &ok);
        if (ok && quantity) {
            OpeningStockLine l;
            l.quantity = text;
            Decimal unused;
            ok = OpeningStockQuantity(l, unused);
        }
        if (!ok || text.isEmpty()) return Bracketed(caption) + TranslateText(QStringLiteral("必须是数字。"));
    } catch (const DecimalRangeError& e) {
        return e.message();
    }
    return QString();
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
    if (barcode.trimmed().isEmpty()) throw DbError(EmptyFieldText(QStringLiteral("条形码")));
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
    // The goods table's lock from the start, the one the key below is taken
    // under: the second look-up and the insert are one step for every
    // workstation (on SQLite the write transaction already is).
    TransactionGuard guard(c, QStringLiteral("JBGoods"));
    // Asked again under the lock: another workstation may have made it since.
    if (const QString goods = registered(); !goods.isEmpty()) return {goods, false};
    // Making a goods item is the goods list's add, whoever's road reaches it.
    RequireAddRight(c, QStringLiteral("frmGoodsInfo"), QStringLiteral("条形码"), barcode);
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

namespace {
// The key after one the counter gave (the organisation's code, then the
// serial of the width, one more); empty when the serial's width is used up,
// so the counter itself refuses it.
QString followingKey(const QString& key, int width) {
    if (key.size() < width) return QString();
    bool ok = false;
    const qlonglong serial = key.right(width).toLongLong(&ok) + 1;
    if (!ok || QString::number(serial).size() > width) return QString();
    return key.left(key.size() - width) + QStringLiteral("%1").arg(serial, width, 10, QChar('0'));
}
} // namespace

QHash<QString, QString> AddImportedGoodsOfFile(Connection& c, const QVector<OpeningStockLine>& lines,
                                               const QHash<QString, QString>& known) {
    QHash<QString, QString> made;
    // The barcodes the file's check did not find, each once, in file order.
    QStringList open;
    QHash<QString, const OpeningStockLine*> first;
    for (const OpeningStockLine& l : lines) {
        if (l.barcode.trimmed().isEmpty()) throw DbError(EmptyFieldText(QStringLiteral("条形码")));
        if (known.contains(l.barcode) || first.contains(l.barcode)) continue;
        first.insert(l.barcode, &l);
        open << l.barcode;
    }
    if (open.isEmpty()) return made;
    // The goods table's lock from the start, the one the keys are taken
    // under: the second look-up and the inserts are one step for every
    // workstation, so two importing one new barcode at once make one goods.
    TransactionGuard guard(c, QStringLiteral("JBGoods"));
    const QHash<QString, QString> madeMeanwhile = KnownImportBarcodes(c, open);
    // Making goods is the goods list's add: without its right the file stops
    // here, naming the first barcode it would make, before anything is written.
    for (const QString& barcode : open)
        if (!madeMeanwhile.contains(barcode)) {
            RequireAddRight(c, QStringLiteral("frmGoodsInfo"), QStringLiteral("条形码"), barcode);
            break;
        }
    QString goodsNo;
    qint64 changeNo = 0;
    for (const QString& barcode : open) {
        if (madeMeanwhile.contains(barcode)) continue;
        const OpeningStockLine& l = *first.value(barcode);
        bool ok = false;
        const Decimal sRefPrice = Decimal::fromString(l.price.isEmpty() ? QStringLiteral("0") : l.price, &ok);
        if (!ok) throw DbError(QStringLiteral("%1: %2").arg(barcode, l.price));
        // The counter's next key and change number, then the ones after them:
        // the table stays locked to the commit, so each is what the counter
        // would have given.
        goodsNo = followingKey(goodsNo, 6);
        if (goodsNo.isEmpty()) goodsNo = NextSerialNo(c, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 6);
        changeNo = changeNo ? changeNo + 1 : NextChangeNo(c, QStringLiteral("JBGoods"), QStringLiteral("DownLogNo"));
        c.execReused(QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, SRefPrice, "
                                    "DownLogNo, CSOptions, BarcodeType, CGroupNo, SGroupNo) "
                                    "VALUES(?,?,?,?,?,?,0,1,'001','001')"),
                     {goodsNo, barcode, barcode, l.name.isEmpty() ? barcode : l.name, sRefPrice.toVariant(),
                      changeNo})
            .finish();
        c.execReused(QStringLiteral(
                         "INSERT INTO JBClothBarcode(GoodsNo, BarCode, SizeNo, ColorNo) VALUES(?,?,'001','001')"),
                     {goodsNo, barcode})
            .finish();
        made.insert(barcode, goodsNo);
    }
    guard.commit();
    return made;
}

QString CheckOpeningStockLines(Connection& c, const QStringList& text, QHash<QString, QString>& known) {
    const QHash<QString, int> goods = TextColumnLengths(c, QStringLiteral("JBGoods"));
    const QHash<QString, int> barcodes = TextColumnLengths(c, QStringLiteral("JBClothBarcode"));
    // The barcode is the new goods' code and barcode, and its barcode row's.
    const int barcodeLength = [&] {
        int n = 0;
        for (const int l : {goods.value(QStringLiteral("goodscode")), goods.value(QStringLiteral("barcode")),
                            barcodes.value(QStringLiteral("barcode"))})
            if (l > 0 && (n == 0 || l < n)) n = l;
        return n;
    }();
    // The lines' own texts and numbers first: no barcode holding a NUL is ever asked for.
    QVector<OpeningStockLine> lines;
    QList<int> lineNumbers;
    QString refusal;
    for (int i = 0; i < text.size() && refusal.isEmpty(); ++i) {
        OpeningStockLine l;
        if (!ParseOpeningStockLine(text[i], l)) continue;
        if (l.barcode.isEmpty()) refusal = EmptyFieldText(QStringLiteral("条形码"));
        for (const auto& [value, caption] : {std::pair{l.barcode, QStringLiteral("条形码")},
                                             {l.quantity, QStringLiteral("数量")},
                                             {l.price, QStringLiteral("参考销价")},
                                             {l.name, QStringLiteral("商品名称")}})
            if (refusal.isEmpty()) refusal = NulCharacterRefusal(value, caption);
        if (refusal.isEmpty())
            refusal = TextLengthRefusal(l.barcode, barcodeLength, QStringLiteral("条形码"));
        // The numbers too: a line met later that does not convert would
        // otherwise stop the import after the goods of the lines before it
        // were made.
        if (refusal.isEmpty()) refusal = numberRefusal(l.quantity, QStringLiteral("数量"), true);
        if (refusal.isEmpty()) refusal = numberRefusal(l.price, QStringLiteral("参考销价"), false);
        if (!refusal.isEmpty()) refusal = RowRefusal(i + 1, refusal);
        lines << l;
        lineNumbers << i + 1;
    }
    if (!refusal.isEmpty()) {
        lines.removeLast();
        lineNumbers.removeLast();
    }
    QStringList asked;
    for (const OpeningStockLine& l : lines)
        asked << l.barcode;
    known = KnownImportBarcodes(c, asked);
    // The name is written only where the import makes the goods.
    for (int k = 0; k < lines.size(); ++k)
        if (!known.contains(lines[k].barcode))
            if (const QString tooLong = TextLengthRefusal(
                    lines[k].name, goods.value(QStringLiteral("goodsname")), QStringLiteral("商品名称"));
                !tooLong.isEmpty())
                return RowRefusal(lineNumbers[k], tooLong);
    return refusal;
}

QStringList ReadOpeningStockFile(const QString& path) {
    return ReadCountFile(path);
}
