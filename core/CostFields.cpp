#include "core/CostFields.h"

#include "core/ActionErrors.h"
#include "core/Rights.h"

#include <QHash>

namespace {

// Names that are a cost, or a figure read from one, wherever they stand: the
// cost price and amount of a document line and of the stock, a cost
// adjustment's old and new price, the sales cost and margin of the reports.
const char* const kCostNames[] = {
    "CKPrice",      "CKAmount",      "CostPrice",        "CostAmount", "CKOPrice",
    "CKNPrice",     "CPrice",        "CAmount",          "CostAdded",  "OutCKAmount",
    "SaleCKAmount", "SaleReCKAmount", "RealSaleCKAmount", "ProfitAmount",
};

// Statements whose other figures are costs too: stock movements summed at
// cost from v_CKInOutDetail, the stock's value from CKCurrStore, a count's
// profit and loss at cost, a cost adjustment's price difference and amount.
const QHash<QString, QStringList>& statementCosts() {
    static const QHash<QString, QStringList> costs = [] {
        const QList<QPair<const char*, QStringList>> rows = {
            {"SQLQryCKTotal",
             {"BeginAmount", "TBuyAmount", "TNotBuyAmount", "TSaleAmount", "TNotSaleAmount", "EndAmount"}},
            {"SQLQryCKDetail", {"InAmount", "OutAmount"}},
            {"SQLQryCKXSMonthTotal", {"BeginAmount", "EndAmount"}},
            {"SQLQryNewGoodsTotal", {"InAmount", "OutAmount", "Amount"}},
            {"SQLQryXSZSTotal", {"Amount"}},
            {"SQLQryCKCurrStore", {"Amount"}},
            {"SQLQryCKCurrStoreZPCS", {"Amount"}},
            {"SQLCKCheck", {"Amount"}},
            {"SQLSelectCKCheck", {"Amount"}},
            {"SQLCKWholeCheck", {"Amount"}},
            {"SQLSelectCKWholeCheck", {"Amount"}},
            {"SQLCKAdjPrice", {"Amount"}},
            {"SQLSelectCKAdjPrice", {"Amount"}},
            {"SQLCKAdjPriceDetail", {"Price", "Amount"}},
            {"SQLSelectCKAdjPriceDetail", {"Price", "Amount"}},
        };
        QHash<QString, QStringList> out;
        for (const auto& [key, fields] : rows)
            out.insert(QString::fromLatin1(key).toLower(), fields);
        return out;
    }();
    return costs;
}

} // namespace

bool IsCostFieldName(const QString& fieldName) {
    const QString name = fieldName.trimmed();
    for (const char* n : kCostNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList StatementCostFields(const QString& dataNo) {
    return statementCosts().value(dataNo.trimmed().toLower());
}

QStringList CostFieldsOf(const QString& dataNo, const QStringList& fields) {
    const QStringList own = StatementCostFields(dataNo);
    QStringList out;
    for (const QString& f : fields) {
        const QString name = f.trimmed();
        if (name.isEmpty() || out.contains(name, Qt::CaseInsensitive)) continue;
        if (IsCostFieldName(name) || own.contains(name, Qt::CaseInsensitive)) out << name;
    }
    return out;
}

bool CanViewCost(Connection& c) {
    try {
        return ReadAfterReconnect(c, [&] { return HasModuleRight(c, kCostPriceViewRight); });
    } catch (const std::exception&) {
        return false;
    }
}
