#include "backoffice/basedata/GoodsBarcodes.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "core/db/Decimal.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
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
        QVector<qint64> replaced;
        for (const CustomBarcodeRow& r : rows) {
            if (hasNumber(r.barNo)) {
                // Only the stored row of this number; a row without a number
                // is generated, and never this save's to delete.
                const qint64 n = numberOf(r.barNo);
                replaced << n;
                numbers << n;
            } else {
                numbers << next++;
            }
        }
        // The replaced rows go first, all of them before any row is added, so
        // a number given twice fails the save instead of one row overwriting
        // the other. Their goods are remembered: a row moved to other goods
        // changes the barcodes of the goods it left.
        QHash<qint64, QString> formerGoods;
        for (int first = 0; first < replaced.size(); first += kRowsPerBatch) {
            const int count = qMin(kRowsPerBatch, int(replaced.size()) - first);
            QVariantList values;
            values.reserve(count);
            for (int i = first; i < first + count; ++i)
                values << replaced[i];
            const QString in = placeholders(count, QStringLiteral("?"));
            QSqlQuery& old = c.queryReused(
                QStringLiteral("SELECT BarNo, GoodsNo FROM JBClothBarcode WHERE BarNo IN (%1)").arg(in),
                values);
            while (old.next())
                formerGoods.insert(old.value(0).toLongLong(), old.value(1).toString());
            old.finish();
            c.execReused(QStringLiteral("DELETE FROM JBClothBarcode WHERE BarNo IN (%1)").arg(in), values)
                .finish();
        }
        for (int first = 0; first < rows.size(); first += kRowsPerBatch) {
            const int count = qMin(kRowsPerBatch, int(rows.size()) - first);
            QVariantList values;
            values.reserve(count * 5);
            QSet<QString> changedGoods;
            for (int i = first; i < first + count; ++i) {
                const CustomBarcodeRow& r = rows[i];
                const QString goodsNo = r.goodsNo.trimmed();
                values << goodsNo << r.barCode.trimmed() << r.colorNo.trimmed() << r.sizeNo.trimmed()
                       << numbers[i];
                changedGoods.insert(goodsNo);
                const auto former = formerGoods.constFind(numbers[i]);
                if (former != formerGoods.cend()) changedGoods.insert(*former);
            }
            c.execReused(
                 QStringLiteral("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) "
                                "VALUES %1")
                     .arg(placeholders(count, QStringLiteral("(?, ?, ?, ?, ?)"))),
                 values)
                .finish();
            // changedGoods: every goods whose stored barcodes this batch has
            // changed (added, replaced, or moved away from it), the place for
            // whatever must follow such a change in the same transaction.
            if (progress) progress(first + count, int(rows.size()));
        }
        guard.commit();
    }
    for (int i = 0; i < rows.size(); ++i)
        rows[i].barNo = numbers[i];
}

int DeleteCustomBarcode(Connection& c, const QVariant& barNo) {
    if (!hasNumber(barNo)) return 0;
    QSqlQuery q = c.exec(QStringLiteral("DELETE FROM JBClothBarcode WHERE BarNo=?"), {numberOf(barNo)});
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}
