#include "backoffice/basedata/GoodsBarcodes.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "core/db/Decimal.h"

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

void SaveCustomBarcodes(Connection& c, QVector<CustomBarcodeRow>& rows) {
    QVector<qint64> numbers;
    {
        TransactionGuard guard(c);
        const qint64 largest = TakeUnderLock(c, QStringLiteral("JBClothBarcode"), [&]() -> qint64 {
            const QVariant v = c.scalar(QStringLiteral("SELECT MAX(BarNo) FROM JBClothBarcode"));
            return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
        });
        qint64 next = largest + 1;
        for (const CustomBarcodeRow& r : rows) {
            if (hasNumber(r.barNo)) {
                // Only the stored row of this number; a row without a number
                // is generated, and never this save's to delete.
                const qint64 n = numberOf(r.barNo);
                c.execReused(QStringLiteral("DELETE FROM JBClothBarcode WHERE BarNo=?"), {n}).finish();
                numbers << n;
            } else {
                numbers << next++;
            }
        }
        for (int i = 0; i < rows.size(); ++i) {
            const CustomBarcodeRow& r = rows[i];
            c.execReused(
                 QStringLiteral("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) "
                                "VALUES(?, ?, ?, ?, ?)"),
                 {r.goodsNo.trimmed(), r.barCode.trimmed(), r.colorNo.trimmed(), r.sizeNo.trimmed(),
                  numbers[i]})
                .finish();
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
