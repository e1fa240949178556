/*
 * Adapts the common stock-bill window to three production documents: it renames the department and
 * person labels and, for issue and return, opens the button that takes lines from a manufacturing
 * order. That button's path runs from a picker limited to the document's workshop, through
 * ManuOrderLinesFor, into new detail lines that remember their order and line number. The small
 * window classes at the end differ in the kind, the person's caption and whether orders are taken.
 */
#include "backoffice/warehouse/ProductionStockForms.h"

#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/warehouse/ProductionStockKinds.h"
#include "backoffice/warehouse/WarehouseSelect.h"
#include "core/ActionErrors.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

// The issue is recognised by the address of its kind, so the caller must pass the object
// TakeMaterialKind() returns; a copy would be treated as a return and bring the issued quantities
// instead of the open ones.
TfrmProductionStockBill::TfrmProductionStockBill(const StockBillKind& kind, const QString& personCaption,
                                                 bool takesOrders, QWidget* owner)
    : TfrmStockBill(kind, owner), m_issue(&kind == &TakeMaterialKind()) {
    // The workshop and the person of production (employee lookup, Tag 60).
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblDepartment"))) l->setText(QStringLiteral("部门车间"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblCounterMan"))) l->setText(personCaption);
    suidbCounterMan->setProperty("Tag", 60);
    if (takesOrders) {
        bOtherB->setText(QStringLiteral("选生产单"));
        btBB->setText(QStringLiteral("选生产单"));
        bOtherB->setVisible(true);
        // The long caption ("Select Production Bill") is never cut: a narrow
        // window moves the button behind the toolbar's arrow instead.
        const auto whole = [this] { btBB->setMinimumWidth(btBB->sizeHint().width()); };
        whole();
        // The action's changed signal also fires when its text changes, so the minimum width is
        // measured again for a new caption.
        connect(bOtherB, &QAction::changed, btBB, whole);
        connect(bOtherB, &QAction::triggered, this, [this] { RunAction([this] { btBBClick(); }); });
    }
}

void TfrmProductionStockBill::btBBClick() {
    // An enabled save action serves as the sign that the document is being edited.
    if (!bSave->isEnabled()) {
        ShowInfo(QStringLiteral("单据不在编辑状态，不能选生产单！"));
        return;
    }
    // The workshop is bound into the picker's filter below, so without one there would be no
    // orders to offer.
    const QString workshop = dtsMain->text(QStringLiteral("DepartmentNo")).trimmed();
    if (workshop.isEmpty()) {
        ShowInfo(QStringLiteral("请选择部门车间！"));
        return;
    }
    std::unique_ptr<TfrmRootSelectOrder> picker(
        CreateWarehousePicker(QStringLiteral("TfrmSelectSCManu"), this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    picker->strWhere = Condition(
        QStringLiteral("COALESCE(a.InAllFlag,0)=0 AND a.CheckFlag=1 AND a.DepartmentNo=?"), {workshop});
    const QString number = runPicker(*picker);
    picker.reset();
    if (number.isEmpty()) return;
    // An order may be taken once per document; a second take would bring the same order lines in
    // twice. Blank padding rows cannot match, since number is not empty here.
    for (int r = 0; r < dtsDetail->rowCount(); ++r)
        if (dtsDetail->valueAt(r, QStringLiteral("RelatedOrderNo")).toString() == number) {
            ShowInfo(QStringLiteral("该单已选过！"));
            return;
        }
    const QVector<ManuOrderLine> rows = ManuOrderLinesFor(FormConnection(), number, m_issue);
    if (rows.isEmpty()) return;
    // The lines are written with m_quiet raised and the hooks suspended, so the line rules do not
    // run. Every dependent value is therefore set by hand below: the unit is the base unit at rate
    // 1, both quantities are equal, and 6 pieces at a cost of 2.5 give a CKAmount of 15.
    ++m_quiet;
    dtsDetail->disableControls();
    dtsDetail->suspendHooks();
    // Blank rows go first, so the new lines follow directly after the filled ones; PadRows puts
    // blank rows back once they are in.
    DeleteEmptyRows(*dtsDetail, QStringLiteral("GoodsNo"));
    for (const ManuOrderLine& l : rows) {
        engine().appendLine();
        const auto set = [&](const char* f, const QVariant& v) {
            if (dtsDetail->hasField(QString::fromLatin1(f))) dtsDetail->setValue(QString::fromLatin1(f), v);
        };
        set("GoodsNo", l.goodsNo);
        set("GoodsCode", l.goodsCode);
        set("GoodsName", l.goodsName);
        set("BarCode", l.barCode);
        set("Model", l.model);
        set("BaseUnit", l.baseUnit);
        set("Unit", l.baseUnit);
        set("UnitRate", 1);
        set("CSOptions", l.csOptions);
        set("CKPrice", l.costPrice.toVariant());
        set("Quantity", l.quantity.toVariant());
        set("UnitQuantity", l.quantity.toVariant());
        set("CKAmount", (l.quantity * l.costPrice).toVariant());
        set("RelatedOrderNo", number);
        set("OrderSerialNo", l.serialNo);
        dtsDetail->post();
    }
    dtsDetail->resumeHooks();
    PadRows(*dtsDetail, 30);
    dtsDetail->first();
    dtsDetail->enableControls();
    --m_quiet;
    // The totals are worked out once, after all lines are in.
    SetFooterSums();
}

TfrmSCTakeMaterial::TfrmSCTakeMaterial(QWidget* owner)
    : TfrmProductionStockBill(TakeMaterialKind(), QStringLiteral("领料人"), true, owner) {}
TfrmReturnMaterial::TfrmReturnMaterial(QWidget* owner)
    : TfrmProductionStockBill(ReturnMaterialKind(), QStringLiteral("退料人"), true, owner) {}
TfrmSCInStoreOrder::TfrmSCInStoreOrder(QWidget* owner)
    : TfrmProductionStockBill(InStoreOrderKind(), QStringLiteral("经手人"), false, owner) {}
