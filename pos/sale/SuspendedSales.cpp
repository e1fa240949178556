/*
 * Parks an unfinished sale in the QTHalSaleOrder and QTHalSaleOrderDetail tables and later moves
 * it back into the datasets of the sale in hand. Suspending inserts the header and its lines in
 * one transaction; resuming reads them, deletes them, and only then fills the caller's datasets.
 * The employee, card and gift figures travel through the strPos and fltPos globals, which are
 * loaded from the suspended rows and so must be read before the delete. The two open functions
 * only list what is parked.
 */
#include "pos/sale/SuspendedSales.h"

#include "core/Language.h"
#include "core/SqlHelpers.h"
#include "pos/sale/Cards.h"
#include "pos/sale/SaleModel.h"

#include <QSqlQuery>

namespace pos {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
QString tr(const char* text) { return TranslateText(QString::fromUtf8(text)); }

void insertRows(Connection& c, const QString& table, DataSet& ds) {
    // Posts a row still being edited, so its last values are among those inserted below.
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

// The left joins keep a line whose goods, colour or size is not found. The order by SerialNo lets
// ResumeSale renumber the lines without changing their sequence.
const char* kLinesSql =
    "SELECT a.*, b.GoodsCode, b.BarCode, b.ProduceArea, b.GoodsName, b.Model, b.BaseUnit, "
    "c.ColorCode, c.ColorName, d.SizeCode, d.SizeName FROM QTHalSaleOrderDetail a "
    "LEFT JOIN JBGoods b ON a.GoodsNo=b.GoodsNo LEFT JOIN JBColor c ON a.ColorNo=c.ColorNo "
    "LEFT JOIN JBSize d ON a.SizeNo=d.SizeNo WHERE a.OrderNo=? ORDER BY a.SerialNo";
} // namespace

// Returns an empty string on success, else the text to show. Exceptions end here as a message; the
// datasets are not emptied, so that is left to the caller.
QString SuspendSale(Connection& client, DataSet& header, DataSet& lines) {
    if (header.rowCount() >= 2) return tr("主表记录有多条。无法保存。");
    try {
        TransactionGuard tx(client);
        insertRows(client, QStringLiteral("QTHalSaleOrder"), header);
        insertRows(client, QStringLiteral("QTHalSaleOrderDetail"), lines);
        tx.commit();
    } catch (const std::exception& e) {
        return QStringLiteral("【") + tr("挂单") + QStringLiteral("】") + tr("无法完成此项操作。") + kCrLf +
               ExceptionText(e);
    }
    return {};
}

bool ResumeSale(Connection& client, const QString& orderNo, const QDateTime& now, DataSet& header,
                DataSet& lines, int& nextSerialNo, SaleAssistant& assistant, QString& message) {
    message.clear();
    if (orderNo.isEmpty()) {
        nextSerialNo = 1;
        return false;
    }
    DataSet copy;
    try {
        if (!client.exists(QStringLiteral("SELECT 1 FROM QTHalSaleOrder WHERE OrderNo=?"), {orderNo})) return false;
        // Must come before the deletes: it reads the parked header, and its gift amount is summed
        // from the parked lines.
        assistant = LoadSuspendedSaleCard(client, orderNo);
        copy.open(client, QString::fromLatin1(kLinesSql), {orderNo});
        // The copy goes first: once the sale is back on the screen it exists
        // nowhere else, so it can never be brought back twice.
        TransactionGuard tx(client);
        client.exec(QStringLiteral("DELETE FROM QTHalSaleOrderDetail WHERE OrderNo=?"), {orderNo});
        client.exec(QStringLiteral("DELETE FROM QTHalSaleOrder WHERE OrderNo=?"), {orderNo});
        tx.commit();
    } catch (const std::exception& e) {
        message = QStringLiteral("【") + tr("取单") + QStringLiteral("】") + tr("无法完成此项操作。") + kCrLf +
                  ExceptionText(e);
        return false;
    }
    // An existing header row is reused, so the dataset does not gain a second one, which
    // SuspendSale would refuse.
    if (header.rowCount() == 0) header.append();
    header.first();
    header.edit();
    header.setValue(QStringLiteral("OrderNo"), orderNo);
    header.setValue(QStringLiteral("OrderDate"), now);
    if (header.hasField(QStringLiteral("EmployeeNo")))
        header.setValue(QStringLiteral("EmployeeNo"),
                        assistant.employeeNo.isEmpty() ? QVariant() : QVariant(assistant.employeeNo));
    if (header.hasField(QStringLiteral("CardCode"))) header.setValue(QStringLiteral("CardCode"), strPosCardCode);
    header.post();
    for (int row = 0; row < copy.rowCount(); ++row) {
        lines.append();
        for (int f = 0; f < copy.fieldCount(); ++f) {
            // Columns are matched by name, and those the target lacks are dropped.
            const int t = lines.fieldIndex(copy.field(f).name);
            if (t >= 0) lines.setValue(t, copy.valueAt(row, f));
        }
        // Set after the copy loop, which may just have written the parked number into this field.
        lines.setValue(QStringLiteral("SerialNo"), nextSerialNo);
        lines.post();
        ++nextSerialNo;
    }
    lines.first();
    return true;
}

SaleAssistant LoadSuspendedSaleCard(Connection& client, const QString& orderNo) {
    SaleAssistant a;
    QString cardCode;
    {
        QSqlQuery q = client.query(QStringLiteral("SELECT a.EmployeeNo, b.EmployeeCode, b.EmployeeName, a.CardCode "
                                                  "FROM QTHalSaleOrder a LEFT JOIN JBEmployee b ON "
                                                  "a.EmployeeNo=b.EmployeeNo WHERE a.OrderNo=?"),
                                   {orderNo});
        if (q.next()) {
            a.employeeNo = q.value(0).toString();
            a.employeeCode = q.value(1).toString();
            a.employeeName = q.value(2).toString();
            cardCode = q.value(3).toString().trimmed();
        }
    }
    // These are overwritten even when no row was found, so a previous employee does not remain.
    strPosEmployeeNo = a.employeeNo;
    strPosEmployeeCode = a.employeeCode;
    strPosEmployeeName = a.employeeName;
    if (cardCode.isEmpty()) return a;
    DataSet card;
    if (!FindCard(client, cardCode, card)) return a;
    ApplyCardToSale(client, card);
    fltPosGiftAmount = GetGiftAmount(client, true, orderNo);
    return a;
}

void OpenSuspendedSales(Connection& client, DataSet& sales) {
    sales.open(client, QStringLiteral("SELECT a.*, b.CashierName, c.EmployeeName FROM QTHalSaleOrder a "
                                      "LEFT JOIN QTCashier b ON a.CashierNo=b.CashierNo "
                                      "LEFT JOIN JBEmployee c ON a.EmployeeNo=c.EmployeeNo ORDER BY a.OrderNo"));
}

void OpenSuspendedLines(Connection& client, const QString& orderNo, DataSet& lines) {
    lines.open(client, QString::fromLatin1(kLinesSql), {orderNo});
}

// Sums quantity times OrigPrice over lines having both the gift memo and PriceFlag 11: 2 at 15 and
// 1 at 8 give 38. A sale without a card gives 0 before its lines are looked at.
double GetGiftAmount(Connection& c, bool suspended, const QString& orderNo) {
    const QString head = suspended ? QStringLiteral("QTHalSaleOrder") : QStringLiteral("QTSaleOrder");
    const QString detail = suspended ? QStringLiteral("QTHalSaleOrderDetail") : QStringLiteral("QTSaleOrderDetail");
    const QVariant card = c.scalar(QStringLiteral("SELECT CardCode FROM %1 WHERE OrderNo=?").arg(head), {orderNo});
    if (card.toString().trimmed().isEmpty()) return 0;
    return Decimal::fromVariant(
               c.scalar(QStringLiteral("SELECT SUM(Quantity*OrigPrice) FROM %1 WHERE Memo=? AND PriceFlag=11 "
                                       "AND OrderNo=?")
                            .arg(detail),
                        {QStringLiteral("【礼品】"), orderNo}))
        .toDouble();
}

} // namespace pos
