#include "backoffice/basedata/GoodsBarcodes.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "core/db/Decimal.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace {
bool hasNumber(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    return v.typeId() != QMetaType::QString || !v.toString().trimmed().isEmpty();
}
// The number, whether the grid holds it as an integer, a decimal or a text.
qint64 numberOf(const QVariant& v) {
    return Decimal::fromVariant(v).rounded(0).units() / Decimal::kOne;
}
} // namespace

void DropRowsWithoutGoods(QVector<CustomBarcodeRow>& rows) {
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const CustomBarcodeRow& r) {
                                  return r.goodsNo.trimmed().isEmpty() || r.goodsCode.trimmed().isEmpty();
                              }),
               rows.end());
}

QString CheckCustomBarcodes(const QVector<CustomBarcodeRow>& rows) {
    const QString open = QStringLiteral("【");
    const QString close = QStringLiteral("】");
    for (const CustomBarcodeRow& r : rows) {
        const QString who = open + r.goodsCode + close + QStringLiteral(":");
        if (r.barCode.trimmed().isEmpty())
            return who + open + TranslateText(QStringLiteral("条码")) + close +
                   TranslateText(QStringLiteral("不能为空。"));
        if (r.colorNo.trimmed().isEmpty() || r.sizeNo.trimmed().isEmpty())
            return who + open + TranslateText(QStringLiteral("颜色")) + QStringLiteral(", ") +
                   TranslateText(QStringLiteral("尺码")) + close +
                   TranslateText(QStringLiteral("不能为空。"));
    }
    return QString();
}

void RaiseGoodsChangeNo(Connection& c, const QStringList& goodsNos) {
    QStringList goods;
    for (const QString& g : goodsNos) {
        const QString t = g.trimmed();
        if (!t.isEmpty() && !goods.contains(t)) goods << t;
    }
    if (goods.isEmpty()) return;
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("a change number needs an open transaction"));
    // One number for the batch: the tills download every row at or past the
    // number they last saw, so rows sharing one are all taken together.
    const qint64 changeNo = NextChangeNo(c, QStringLiteral("JBGoods"), QStringLiteral("DownLogNo"));
    constexpr int kChunk = 500;
    for (int from = 0; from < goods.size(); from += kChunk) {
        const QStringList part = goods.mid(from, kChunk);
        QVariantList values{changeNo};
        for (const QString& g : part)
            values << g;
        QStringList marks(part.size(), QStringLiteral("?"));
        c.exec(QStringLiteral("UPDATE JBGoods SET DownLogNo=? WHERE GoodsNo IN (%1)")
                   .arg(marks.join(QLatin1Char(','))),
               values)
            .finish();
    }
}

void SaveCustomBarcodes(Connection& c, QVector<CustomBarcodeRow>& rows) {
    QVector<qint64> numbers;
    {
        TransactionGuard guard(c);
        const qint64 largest = TakeUnderLock(c, QStringLiteral("JBClothBarcode"), [&]() -> qint64 {
            const QVariant v = c.scalar(QStringLiteral("SELECT MAX(BarNo) FROM JBClothBarcode"));
            return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
        });
        qint64 next = largest + 1;
        QVector<bool> write(rows.size(), true);
        QStringList changedGoods; // whose rows the tills must take again
        for (int i = 0; i < rows.size(); ++i) {
            const CustomBarcodeRow& r = rows[i];
            if (hasNumber(r.barNo)) {
                const qint64 n = numberOf(r.barNo);
                QSqlQuery& stored = c.queryReused(
                    QStringLiteral(
                        "SELECT GoodsNo, BarCode, ColorNo, SizeNo FROM JBClothBarcode WHERE BarNo=?"),
                    {n});
                const bool found = stored.next();
                const QStringList before = found ? QStringList{stored.value(0).toString().trimmed(),
                                                               stored.value(1).toString().trimmed(),
                                                               stored.value(2).toString().trimmed(),
                                                               stored.value(3).toString().trimmed()}
                                                 : QStringList();
                stored.finish();
                numbers << n;
                const QStringList now{r.goodsNo.trimmed(), r.barCode.trimmed(), r.colorNo.trimmed(),
                                      r.sizeNo.trimmed()};
                if (found && before == now) {
                    write[i] = false; // stored as shown: nothing for the tills
                    continue;
                }
                // Only the stored row of this number; a row without a number
                // is generated, and never this save's to delete.
                c.execReused(QStringLiteral("DELETE FROM JBClothBarcode WHERE BarNo=?"), {n}).finish();
                if (found) changedGoods << before.first();
            } else {
                numbers << next++;
            }
            changedGoods << r.goodsNo;
        }
        for (int i = 0; i < rows.size(); ++i) {
            if (!write[i]) continue;
            const CustomBarcodeRow& r = rows[i];
            c.execReused(
                 QStringLiteral("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) "
                                "VALUES(?, ?, ?, ?, ?)"),
                 {r.goodsNo.trimmed(), r.barCode.trimmed(), r.colorNo.trimmed(), r.sizeNo.trimmed(),
                  numbers[i]})
                .finish();
        }
        RaiseGoodsChangeNo(c, changedGoods);
        guard.commit();
    }
    for (int i = 0; i < rows.size(); ++i)
        rows[i].barNo = numbers[i];
}

int DeleteCustomBarcode(Connection& c, const QVariant& barNo) {
    if (!hasNumber(barNo)) return 0;
    TransactionGuard guard(c);
    const qint64 n = numberOf(barNo);
    const QString goodsNo =
        c.scalar(QStringLiteral("SELECT GoodsNo FROM JBClothBarcode WHERE BarNo=?"), {n}).toString();
    QSqlQuery q = c.exec(QStringLiteral("DELETE FROM JBClothBarcode WHERE BarNo=?"), {n});
    const int deleted = q.numRowsAffected();
    q.finish();
    if (deleted > 0) RaiseGoodsChangeNo(c, {goodsNo});
    guard.commit();
    return deleted;
}
