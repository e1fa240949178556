/*
 * Shows one till sale as a read-only document and lets the operator pick another or delete the one
 * shown. TillSaleKind describes the document to the base order window; the constructor adds the
 * header fields, hides the editing actions and points the delete action at DeleteSale. Picking and
 * deleting end alike: they set strMTableIDValue and call ReopenBill, where an empty number stands
 * for an empty document. The picker reuses the base selection dialog with its own statements and
 * without the status filter.
 */
#include "backoffice/retail/uQTSaleOrder.h"

#include "backoffice/retail/TillSaleDelete.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/ui/DataControls.h"

#include <QAction>
#include <memory>

namespace {

// Only describes the document: statement names, tables and footer columns for the base window.
class TillSaleDocumentKind : public DocumentKind {
  public:
    TillSaleDocumentKind() {
        moduleNo = QStringLiteral("frmQTSaleOrder");
        moduleCName = QStringLiteral("前台零售单");
        masterDataSQL = QStringLiteral("SQLQTSaleOrder");
        detailDataSQL = QStringLiteral("SQLQTSaleOrderDetail");
        masterTable = QStringLiteral("QTSaleOrder");
        detailTable = QStringLiteral("QTSaleOrderDetail");
        billName = QStringLiteral("XSOrder");
        footerFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("Amount")};
    }
    // The window deletes through DeleteTillSale; nothing here writes a sale.
    void save(DocumentContext&) const override {}
};

} // namespace

// Built at the first call and kept until the program ends, so the reference handed to the base
// constructor stays valid for every window.
const DocumentKind& TillSaleKind() {
    static const TillSaleDocumentKind kind;
    return kind;
}

TfrmQTSaleOrder::TfrmQTSaleOrder(QWidget* owner) : TfrmRootOrder(TillSaleKind(), owner) {
    setObjectName(QStringLiteral("frmQTSaleOrder"));
    setWindowTitle(QStringLiteral("前台零售单"));
    Label11->setText(QStringLiteral("前台零售单"));
    // Binds an edit to a field of dtsMain by name; the name has to match a column of the master
    // statement.
    const auto edit = [this](const char* name, const char* field) {
        auto* e = new TsuiDBEdit(pnlMain);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataField(dtsMain, QString::fromLatin1(field));
        e->setDataReadOnly(true);
        return e;
    };
    suiShopName = edit("suiShopName", "ShopName");
    suidbStoreName = edit("suidbStoreName", "StoreName");
    suiDBCashier = edit("suiDBCashier", "CashierName");
    suiDBEmployee = edit("suiDBEmployee", "EmployeeName");
    suiDBAmount = edit("suiDBAmount", "Amount");
    suiDBRealAmount = edit("suiDBRealAmount", "RealAmount");
    suiDBAdjustAmount = edit("suiDBAdjustAmount", "AdjustAmount");
    suiDBCardCode = edit("suiDBCardCode", "CardCode");
    suidbMemo = edit("suidbMemo", "Memo");
    suiDBTotalFlag = new TsuiDBCheckBox(pnlMain);
    suiDBTotalFlag->setObjectName(QStringLiteral("suiDBTotalFlag"));
    suiDBTotalFlag->setText(QStringLiteral("已日结"));
    suiDBTotalFlag->setDataField(dtsMain, QStringLiteral("TotalFlag"));
    // Disabled altogether, so the box shows the flag but cannot be ticked.
    suiDBTotalFlag->setEnabled(false);
    addHeaderField(QStringLiteral("lblShopName"), QStringLiteral("零售店"), suiShopName, 2, 0);
    addHeaderField(QStringLiteral("lblStoreName"), QStringLiteral("仓  库"), suidbStoreName, 2, 1);
    addHeaderField(QStringLiteral("lblCashier"), QStringLiteral("收银员"), suiDBCashier, 2, 2);
    addHeaderField(QStringLiteral("lblEmployee"), QStringLiteral("导购员"), suiDBEmployee, 3, 0);
    addHeaderField(QStringLiteral("lblCardCode"), QStringLiteral("卡  号"), suiDBCardCode, 3, 1);
    // The label stays empty because the check box carries its own caption.
    addHeaderField(QStringLiteral("lblTotalFlag"), QString(), suiDBTotalFlag, 3, 2);
    addHeaderField(QStringLiteral("lblAmount"), QStringLiteral("总金额"), suiDBAmount, 4, 0);
    addHeaderField(QStringLiteral("lblRealAmount"), QStringLiteral("应收金额"), suiDBRealAmount, 4, 1);
    addHeaderField(QStringLiteral("lblAdjustAmount"), QStringLiteral("抹零金额"), suiDBAdjustAmount, 4, 2);
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备  注"), suidbMemo, 5, 0, 3);

    // Nothing is entered, edited or approved here.
    for (const char* name : {"bAdd", "bEdit", "bDeleteLine", "bCancel", "bSave", "bCheck", "bUnCheck", "bRed", "bCopy"})
        if (auto* a = findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) a->setVisible(false);
    // The delete is the viewer's own: the closing's flag decides, read under the row's lock.
    if (auto* del = findChild<QAction*>(QStringLiteral("bDeleteOrder"), Qt::FindDirectChildrenOnly)) {
        // Connections from this action to the window are cut first; a base handler left in place
        // would run beside DeleteSale on the same click.
        disconnect(del, &QAction::triggered, this, nullptr);
        connect(del, &QAction::triggered, this, [this] { RunAction([this] { DeleteSale(); }); });
    }
    // A till sale is never approved: no approval panel.
    pnlBottom->hide();
    // The result of exec is not looked at: the number alone tells whether a sale was picked, and
    // an empty one means none was.
    runPicker = [](TfrmRootSelectOrder& picker) {
        picker.exec();
        return picker.strOrderNo;
    };
}

// The base step runs first, so whatever it sets for editing is overridden here.
void TfrmQTSaleOrder::AfterEngineStep() {
    TfrmRootOrder::AfterEngineStep();
    // Header values are the till's: shown, never typed.
    for (QWidget* w : pnlMain->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* c = dynamic_cast<DataAwareControl*>(w)) c->setDataReadOnly(true);
    dbgDetail->setReadOnly(true);
}

// The picker opens with an empty condition and no explanation text. When no number comes back, the
// sale on display stays as it is.
void TfrmQTSaleOrder::bQueryExecute() {
    std::unique_ptr<TfrmSelectQTSaleORder> picker(new TfrmSelectQTSaleORder(this));
    picker->strwhereExplain.clear();
    picker->strWhere = Condition();
    const QString number = runPicker(*picker);
    // The number is already copied, so the picker can go before the sale is loaded.
    picker.reset();
    if (number.isEmpty()) return;
    strMTableIDValue = number;
    ReopenBill();
}

// Passes two checks for the day closing, one before the question and one inside DeleteTillSale.
// Each failure after the question, except a lost connection, ends in ReopenBill, so the window
// shows the sale's present state.
void TfrmQTSaleOrder::DeleteSale() {
    const QString number = dtsMain->isEmpty() ? QString() : dtsMain->text(QStringLiteral("OrderNo"));
    if (number.isEmpty()) return;
    Connection& c = FormConnection();
    // Saves the operator a pointless question. A closing may still come between this test and the
    // delete, which is why TillSaleClosedError is caught below.
    if (IsTillSaleClosed(c, number)) {
        ShowError(QStringLiteral("该单已日结，不允许删除！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("删除该单后不能恢复，确认要删除该单吗？"))) return;
    // Translated once, for both the delete and the log entry of a failure.
    const QString caption = TranslateText(kind().moduleCName);
    try {
        // A delete that met another workstation's work at the same moment
        // was undone whole by the server: it runs once more, as every write.
        WriteAfterReconnect(c, [&] { DeleteTillSale(c, number, caption, strCurUserName); });
    } catch (const TillSaleClosedError& e) {
        ShowError(e.message());
        // The sale was closed while the question stood open; loading it again brings up the
        // changed flag.
        ReopenBill();
        return;
    } catch (const DbError& e) {
        // The loss has been reported by then, so no second message, log entry or reload is tried.
        if (ReportedAsLostConnection(e)) return;
        // Met again: the program's sentence; the engine's text goes to the log.
        ShowError(TranslateText(QStringLiteral("删除单据失败！，原因：")) +
                  (IsPostingConflict(e) ? PostingConflictText() : e.message()));
        // The operator has already seen why the delete failed, so an error in writing the log is
        // not shown on top of it.
        QString ignored;
        TryWriteUserLog(c, strCurUserName,
                        TranslateText(QStringLiteral("删除[")) + caption +
                            TranslateText(QStringLiteral("]失败！,单据编号为(")) + number +
                            QStringLiteral(")  原因:") + e.message(),
                        &ignored);
        ReopenBill();
        return;
    }
    // The sale is gone: the window shows an empty document.
    strMTableIDValue.clear();
    ReopenBill();
}

// Replaces the two statements of the base picker, one for the sales and one for the lines of a
// sale.
TfrmSelectQTSaleORder::TfrmSelectQTSaleORder(QWidget* owner)
    : TfrmRootSelectOrder(owner, QStringLiteral("frmSelectQTSaleORder")) {
    setWindowTitle(QStringLiteral("选择前台零售单"));
    strMDataSQL = QStringLiteral("SQLSelectQTSaleOrder");
    strDDataSQL = QStringLiteral("SQLSelectQTSaleOrderDetail");
    // Till sales are never approved: the dates alone filter them.
    suicmbStatus->hide();
    // Looked up by name and tested, so a base dialog without this label does no harm.
    if (auto* l = findChild<QWidget*>(QStringLiteral("Label4"))) l->hide();
}
