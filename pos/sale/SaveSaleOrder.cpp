#include "pos/sale/SaveSaleOrder.h"

#include "core/Language.h"
#include "core/SqlHelpers.h"
#include "pos/data/Upload.h"

namespace pos {

namespace {
SaleSaveResult failed(const QString& message) {
    SaleSaveResult r;
    r.message = message;
    return r;
}

// A sale keeps the UploadID it was made with; one without gets it now, so
// the server can tell a resent sale from a new one.
void ensureUploadId(DataSet& header) {
    if (!header.hasField(QStringLiteral("UploadID"))) {
        FieldDef f;
        f.name = QStringLiteral("UploadID");
        f.size = 40;
        header.addField(f);
    }
    if (!header.first()) return;
    if (header.text(QStringLiteral("UploadID")).trimmed().isEmpty()) {
        header.edit();
        header.setValue(QStringLiteral("UploadID"), NewUploadID());
        header.post();
    }
}
// Inserts every row of the dataset by the columns the table shares with it.
// The statement is kept prepared by the connection, so a till sending many
// sales prepares it once.
void insertRows(Connection& c, const QString& table, DataSet& ds) {
    if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert) ds.post();
    const QString sql = BuildInsertSQL(c, table, ds);
    if (sql.isEmpty()) return;
    for (int row = 0; row < ds.rowCount(); ++row) {
        QVariantMap values;
        for (int f = 0; f < ds.fieldCount(); ++f)
            values.insert(ds.field(f).name, BindableValue(c, ds.valueAt(row, f)));
        const PositionalStatement p = BindNamedParameters(sql, values);
        c.execReused(p.sql, p.values).finish();
    }
}
} // namespace

SaleSaveResult SaveSaleOrder(Connection& server, Connection& client, bool online, DataSet& header,
                             DataSet& lines, bool addToShift, const SaleSaveSteps& steps) {
    return online ? SaveSaleOrderTo(server, true, header, lines, addToShift, steps)
                  : SaveSaleOrderTo(client, false, header, lines, addToShift, steps);
}

SaleSaveResult SaveSaleOrderTo(Connection& store, bool onServer, DataSet& header, DataSet& lines,
                               bool addToShift, const SaleSaveSteps& steps) {
    if (header.rowCount() >= 2) return failed(TranslateText(QStringLiteral("主表记录有多条。无法保存。")));
    try {
        if (header.rowCount() < 1) throw DbError(QStringLiteral("the sale has no header row"));
        ensureUploadId(header);
        {
            TransactionGuard tx(store);
            insertRows(store, QStringLiteral("QTSaleOrder"), header);
            insertRows(store, QStringLiteral("QTSaleOrderDetail"), lines);
            if (steps.afterInsert) steps.afterInsert(store, onServer, header, lines);
            if (addToShift && !onServer && steps.addToShift) steps.addToShift(header);
            tx.commit();
        }
    } catch (const std::exception& e) {
        return failed(TranslateText(QStringLiteral("保存失败！")) + QStringLiteral("\r\n") +
                      ExceptionText(e));
    }
    SaleSaveResult r;
    r.ok = true;
    if (addToShift && onServer && steps.addToShift) {
        // The sale stands on the server; only the shift's cash could not be added.
        try {
            steps.addToShift(header);
        } catch (const std::exception& e) {
            r.message = ExceptionText(e);
        }
    }
    return r;
}

} // namespace pos

namespace pos {

SaleCardFigures CurrentSaleCardFigures() { return {}; }
SaleCardFigures StoredSaleCardFigures(Connection&, DataSet&, DataSet&) { return {}; }
double UpdateCardTotals(Connection&, bool, DataSet&, const SaleCardFigures&, bool) { return 0; }
void CheckSaleStock(Connection&, const QString&) {}

} // namespace pos
