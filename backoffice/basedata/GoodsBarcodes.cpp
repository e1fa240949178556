#include "backoffice/basedata/GoodsBarcodes.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "core/db/Decimal.h"
#include "db/PostingStock.h"

#include <QHash>
#include <QSet>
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

namespace {
// Rows per statement: few statements for a large import, few values per statement for either engine.
constexpr int kRowsPerBatch = 200;

QString placeholders(int count, const QString& one) {
    QStringList all;
    all.reserve(count);
    for (int i = 0; i < count; ++i)
        all << one;
    return all.join(QLatin1Char(','));
}
} // namespace

void RaiseGoodsChangeNo(Connection& c, const QStringList& goodsNos) {
    QStringList goods;
    QSet<QString> seen; // an import names each goods many times
    for (const QString& g : goodsNos) {
        const QString t = g.trimmed();
        if (!t.isEmpty() && !seen.contains(t)) {
            seen.insert(t);
            goods << t;
        }
    }
    if (goods.isEmpty()) return;
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("a change number needs an open transaction"));
    // Chunk by chunk in key order, each chunk's rows taken sorted before it
    // is written: the one order every posting takes goods rows in.
    goods.sort();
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
        LockGoodsKeys(c, part);
        c.exec(QStringLiteral("UPDATE JBGoods SET DownLogNo=? WHERE GoodsNo IN (%1)")
                   .arg(marks.join(QLatin1Char(','))),
               values)
            .finish();
    }
}

void SaveCustomBarcodes(Connection& c, QVector<CustomBarcodeRow>& rows,
                        const CustomBarcodeProgress& progress) {
    QVector<qint64> numbers;
    numbers.reserve(rows.size());
    {
        TransactionGuard guard(c);
        const qint64 largest = TakeUnderLock(c, QStringLiteral("JBClothBarcode"), [&]() -> qint64 {
            const QVariant v = c.scalar(QStringLiteral("SELECT MAX(BarNo) FROM JBClothBarcode"));
            return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
        });
        qint64 next = largest + 1;
        QVector<qint64> given;
        QHash<qint64, int> timesGiven;
        for (const CustomBarcodeRow& r : rows) {
            if (hasNumber(r.barNo)) {
                // Only the stored row of this number; a row without a number
                // is generated, and never this save's to delete.
                const qint64 n = numberOf(r.barNo);
                given << n;
                numbers << n;
                ++timesGiven[n];
            } else {
                numbers << next++;
            }
        }
        // What the numbered rows hold now, read in batches: a row stored as
        // shown is left alone (nothing for the tills to take again), and a row
        // moved to other goods changes the barcodes of the goods it left.
        QHash<qint64, QStringList> stored;
        for (int first = 0; first < given.size(); first += kRowsPerBatch) {
            const int count = qMin(kRowsPerBatch, int(given.size()) - first);
            QVariantList values;
            values.reserve(count);
            for (int i = first; i < first + count; ++i)
                values << given[i];
            QSqlQuery& old = c.queryReused(
                QStringLiteral("SELECT BarNo, GoodsNo, BarCode, ColorNo, SizeNo FROM JBClothBarcode "
                               "WHERE BarNo IN (%1)")
                    .arg(placeholders(count, QStringLiteral("?"))),
                values);
            while (old.next())
                stored.insert(old.value(0).toLongLong(),
                              {old.value(1).toString().trimmed(), old.value(2).toString().trimmed(),
                               old.value(3).toString().trimmed(), old.value(4).toString().trimmed()});
            old.finish();
        }
        QVector<int> toWrite;
        toWrite.reserve(rows.size());
        QVector<qint64> replaced;
        QStringList changedGoods; // whose rows the tills must take again
        for (int i = 0; i < rows.size(); ++i) {
            const CustomBarcodeRow& r = rows[i];
            if (hasNumber(r.barNo)) {
                const auto before = stored.constFind(numbers[i]);
                const QStringList now{r.goodsNo.trimmed(), r.barCode.trimmed(), r.colorNo.trimmed(),
                                      r.sizeNo.trimmed()};
                // A number given twice is written twice, so the save fails
                // instead of one row silently standing for the other.
                if (before != stored.cend() && *before == now && timesGiven.value(numbers[i]) == 1)
                    continue;
                if (before != stored.cend()) {
                    replaced << numbers[i];
                    changedGoods << before->first();
                }
            }
            toWrite << i;
            changedGoods << r.goodsNo.trimmed();
        }
        // The replaced rows go first, all of them before any row is added.
        for (int first = 0; first < replaced.size(); first += kRowsPerBatch) {
            const int count = qMin(kRowsPerBatch, int(replaced.size()) - first);
            QVariantList values;
            values.reserve(count);
            for (int i = first; i < first + count; ++i)
                values << replaced[i];
            c.execReused(QStringLiteral("DELETE FROM JBClothBarcode WHERE BarNo IN (%1)")
                             .arg(placeholders(count, QStringLiteral("?"))),
                         values)
                .finish();
        }
        for (int first = 0; first < toWrite.size(); first += kRowsPerBatch) {
            const int count = qMin(kRowsPerBatch, int(toWrite.size()) - first);
            QVariantList values;
            values.reserve(count * 5);
            for (int k = first; k < first + count; ++k) {
                const int i = toWrite[k];
                const CustomBarcodeRow& r = rows[i];
                values << r.goodsNo.trimmed() << r.barCode.trimmed() << r.colorNo.trimmed()
                       << r.sizeNo.trimmed() << numbers[i];
            }
            c.execReused(
                 QStringLiteral("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) "
                                "VALUES %1")
                     .arg(placeholders(count, QStringLiteral("(?, ?, ?, ?, ?)"))),
                 values)
                .finish();
            if (progress) progress(first + count, int(toWrite.size()));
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
