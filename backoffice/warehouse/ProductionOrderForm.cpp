/*
 * Runs the manufacturing order window on top of the shared order bill, keeping product, quantity
 * and material lines in step. A hook on dtsMain sends an edited GoodsName to the product lookup,
 * which refills the lines for quantity 1, and an edited Quantity to the scaling, which takes the
 * lines from m_oldQty to the new figure. m_quiet counts the blocks that write the header from
 * code, and while it is above zero the hook ignores their changes. m_oldQty and m_zeroed hold the
 * basis of the next scaling, and each engine step outside such a block resets them from the
 * current order.
 */
#include "backoffice/warehouse/ProductionOrderForm.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/warehouse/ComponentLines.h"
#include "backoffice/warehouse/ProductionKinds.h"
#include "backoffice/warehouse/WarehouseSelect.h"
#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/OpenerRights.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSqlQuery>
#include <QToolButton>

TfrmSCManuOrder::TfrmSCManuOrder(QWidget* owner) : TfrmRootOrderBill(SCManuOrderKind(), owner) {
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    addHeaderField(QStringLiteral("lblDepartment"), QStringLiteral("部门车间"), suidbDepartment, 2, 0);
    suidbEmployee = dataEdit("suidbEmployee", QStringLiteral("EmployeeName"), 60);
    addHeaderField(QStringLiteral("lblEmployee"), QStringLiteral("生产工人"), suidbEmployee, 2, 1);
    suidbGoodsName = dataEdit("suidbGoodsName", QStringLiteral("GoodsName"));
    suitbGoodsName = new QToolButton(pnlMain);
    suitbGoodsName->setObjectName(QStringLiteral("suitbGoodsName"));
    suitbGoodsName->setText(QStringLiteral("......."));
    auto* product = new QWidget(pnlMain);
    auto* pair = new QHBoxLayout(product);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(2);
    pair->addWidget(suidbGoodsName, 1);
    pair->addWidget(suitbGoodsName);
    addHeaderField(QStringLiteral("lblGoodsName"), QStringLiteral("商品名称"), product, 2, 2);
    suidbModel = dataEdit("suidbModel", QStringLiteral("Model"));
    addHeaderField(QStringLiteral("lblModel"), QStringLiteral("规格"), suidbModel, 2, 3);
    suidbUnit = dataEdit("suidbUnit", QStringLiteral("BaseUnit"));
    addHeaderField(QStringLiteral("lblUnit"), QStringLiteral("单位"), suidbUnit, 3, 0);
    suidbQuantity = dataEdit("suidbQuantity", QStringLiteral("Quantity"));
    addHeaderField(QStringLiteral("lblQuantity"), QStringLiteral("生产数量"), suidbQuantity, 3, 1);
    dbBeginDate = dataEdit("dbBeginDate", QStringLiteral("BeginDate"));
    addHeaderField(QStringLiteral("lblBeginDate"), QStringLiteral("开工日期"), dbBeginDate, 3, 2);
    dbEndDate = dataEdit("dbEndDate", QStringLiteral("EndDate"));
    addHeaderField(QStringLiteral("lblEndDate"), QStringLiteral("完工日期"), dbEndDate, 3, 3);
    suiDBMplanOrder = dataEdit("suiDBMplanOrder", QStringLiteral("MPlanOrderNo"));
    addHeaderField(QStringLiteral("lblMplanOrder"), QStringLiteral("主生产计划"), suiDBMplanOrder, 4, 0);
    suiDBInStoreQty = dataEdit("suiDBInStoreQty", QStringLiteral("InStoreQty"));
    addHeaderField(QStringLiteral("lblInStoreQty"), QStringLiteral("已入库数"), suiDBInStoreQty, 4, 1);
    suiDBInAll = new TsuiDBCheckBox(QStringLiteral("生产完工"), pnlMain);
    suiDBInAll->setObjectName(QStringLiteral("suiDBInAll"));
    suiDBInAll->setDataField(dtsMain, QStringLiteral("InAllFlag"));
    addHeaderField(QStringLiteral("lblInAll"), QString(), suiDBInAll, 4, 2);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备  注"), suidbMemo, 5, 0, 4);
    for (QWidget* e : std::initializer_list<QWidget*>{suidbDepartment, suidbEmployee, suidbGoodsName,
                                                      suidbModel, suidbUnit, suidbQuantity, dbBeginDate,
                                                      dbEndDate, suiDBMplanOrder, suiDBInStoreQty})
        e->setMinimumWidth(110);
    dbOrderDate->setMinimumWidth(150);
    dbCheckDate->setMinimumWidth(150);
    pnlBottom->show();
    // Hidden here for the first display and again in AfterEngineStep, because the engine's steps
    // may set the action anew.
    bRed->setVisible(false);
    bRed->setEnabled(false);

    // The spare buttons: "主生产计划" and "完工" (in place of the import).
    bOtherB->setText(QStringLiteral("主生产计划"));
    btBB->setText(QStringLiteral("主生产计划"));
    bOtherB->setVisible(true);
    // Drops every slot on the action's triggered signal, so it has to run before the connect to
    // btAAClick further down; the other way round, the new handler would be lost too.
    disconnect(bOtherA, &QAction::triggered, nullptr, nullptr);
    bOtherA->setText(QStringLiteral("完工"));
    btAA->setText(QStringLiteral("完工"));
    bOtherA->setVisible(true);
    // Their captions are never cut: a narrow window moves a button behind
    // the toolbar's arrow instead.
    for (QToolButton* b : {btAA, btBB}) {
        // Takes the minimum width from the size hint of the present caption. It runs once now and
        // again on each change of the action, so a caption replaced later still fits. The button
        // must already have its default action here.
        const auto whole = [b] { b->setMinimumWidth(b->sizeHint().width()); };
        whole();
        connect(b->defaultAction(), &QAction::changed, b, whole);
    }
    connect(bOtherB, &QAction::triggered, this, [this] { RunAction([this] { btBBClick(); }); });
    connect(bOtherA, &QAction::triggered, this, [this] { RunAction([this] { btAAClick(); }); });

    connect(suitbGoodsName, &QToolButton::clicked, this,
            [this] { RunAction([this] { suitbGoodsNameClick(); }); });
    // Reacts to input only while an order is being entered. Without the m_quiet test, the Quantity
    // of 1 written by LookupManuProduct would start a scaling in the middle of the lookup.
    dtsMain->addFieldHook([this](DataSet& m, int field) {
        if (m_quiet || engine().state() == ToolbarState::Browse) return;
        const QString name = m.field(field).name;
        if (name.compare(QLatin1String("GoodsName"), Qt::CaseInsensitive) == 0)
            RunAction([this] { LookupManuProduct(dtsMain->text(QStringLiteral("GoodsName"))); });
        else if (name.compare(QLatin1String("Quantity"), Qt::CaseInsensitive) == 0)
            RunAction([this] { ScaleMaterialLines(); });
    });
    // Qt calls slots in the order they were connected, so a save handler attached by the base
    // constructor has already run when afterSave looks at the state.
    connect(bSave, &QAction::triggered, this, [this] { RunAction([this] { afterSave(); }); });
    // The result of exec is not used: callers read an empty number as "nothing chosen" and leave
    // the order as it is.
    runPicker = [](TfrmRootSelectOrder& picker) {
        picker.exec();
        return picker.strOrderNo;
    };
    resize(980, 620);
}

// The object name is more than a label: afterSave finds the field to focus by it. A tag of 0 means
// none, and the property is then not set at all.
TsuiDBEdit* TfrmSCManuOrder::dataEdit(const char* name, const QString& field, int tag) {
    auto* e = new TsuiDBEdit(pnlMain);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(dtsMain, field);
    if (tag) e->setProperty("Tag", tag);
    return e;
}

// The base step comes first, since the lines after it override the states it leaves: the fields
// derived from product, plan and stock stay read-only even during entry.
void TfrmSCManuOrder::AfterEngineStep() {
    TfrmRootOrderBill::AfterEngineStep();
    const bool entering = engine().state() != ToolbarState::Browse;
    suitbGoodsName->setEnabled(entering);
    for (TsuiDBEdit* e : {suidbModel, suidbUnit, suiDBMplanOrder, suiDBInStoreQty})
        e->setDataReadOnly(true);
    suiDBInAll->setDataReadOnly(true);
    bRed->setVisible(false);
    bRed->setEnabled(false);
    // Both buttons stay enabled in every state; btAAClick and btBBClick check for themselves
    // whether they apply and tell the user why not.
    bOtherA->setEnabled(true);
    bOtherB->setEnabled(true);
    // Takes the shown order's quantity as the new scaling basis and forgets zeroed lines of the
    // order before. Skipped under m_quiet, so that a step arriving during a lookup or scaling
    // cannot replace the basis halfway.
    if (!m_quiet) {
        const bool shown = dtsMain->isActive() && !dtsMain->isEmpty();
        m_oldQty = shown ? dtsMain->asDecimal(QStringLiteral("Quantity")) : Decimal();
        m_zeroed.clear();
    }
}

void TfrmSCManuOrder::suitbGoodsNameClick() {
    if (engine().state() == ToolbarState::Browse || suidbGoodsName->isDataReadOnly()) return;
    LookupManuProduct(suidbGoodsName->text());
}

void TfrmSCManuOrder::LookupManuProduct(const QString& text) {
    DataSet found;
    // COALESCE reads a null flag as 0, so goods with a null CombineFlag are left out and those
    // with a null StopFlag stay in. An accepted lookup must also have delivered a row, or it
    // counts as nothing found.
    const bool chosen =
        LookupGoods(QStringLiteral("GoodsName"), text,
                    Condition(QStringLiteral("COALESCE(a.CombineFlag,0)=1 AND COALESCE(a.StopFlag,0)=0")),
                    found) &&
        found.isActive() && !found.isEmpty();
    ++m_quiet;
    if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
    for (const char* f : {"GoodsCode", "GoodsName", "BaseUnit", "Model"}) {
        const QString name = QString::fromLatin1(f);
        if (!dtsMain->hasField(name)) continue;
        dtsMain->setValue(name, chosen && found.hasField(name) ? found.value(name) : QVariant(QString()));
    }
    dtsMain->setValue(QStringLiteral("GoodsNo"),
                      chosen ? found.value(QStringLiteral("GoodsNo")) : QVariant());
    dtsMain->setValue(QStringLiteral("CKPrice"),
                      chosen ? found.value(QStringLiteral("CostPrice")) : QVariant());
    // Quantity and m_oldQty are set to 1 together because the lines are filled for one product.
    // With a component of 2 per product, a later quantity of 50 scales from 1 to 50 and gives 100.
    dtsMain->setValue(QStringLiteral("Quantity"), 1);
    m_oldQty = Decimal(1);
    m_zeroed.clear();
    // Reads the GoodsNo just written to the header, so it must follow that write. When nothing was
    // chosen, the existing lines stay.
    if (chosen) fillMaterials(dtsMain->text(QStringLiteral("GoodsNo")));
    --m_quiet;
    SetFooterSums();
}

// Hooks are suspended while the lines are replaced, so the caller has to bring the footer up to
// date itself, as LookupManuProduct does with SetFooterSums.
void TfrmSCManuOrder::fillMaterials(const QString& productNo) {
    dtsDetail->disableControls();
    dtsDetail->suspendHooks();
    FillComponentLines(*dtsDetail, ProductComponents(FormConnection(), productNo));
    dtsDetail->resumeHooks();
    // The padding leaves blank rows below the materials, which is why ScaleMaterialLines skips
    // rows without a GoodsNo when it saves and zeroes quantities.
    PadRows(*dtsDetail, 30);
    dtsDetail->first();
    dtsDetail->enableControls();
}

void TfrmSCManuOrder::ScaleMaterialLines() {
    const Decimal qty = dtsMain->asDecimal(QStringLiteral("Quantity"));
    ++m_quiet;
    dtsDetail->disableControls();
    dtsDetail->suspendHooks();
    const auto setLine = [&](int r, const Decimal& q) {
        dtsDetail->setCurrentRow(r);
        dtsDetail->edit();
        dtsDetail->setValue(QStringLiteral("Quantity"), q.toVariant());
        // With the detail hooks suspended, the amount is worked out here from the line's own
        // price; otherwise it would still belong to the old quantity.
        if (dtsDetail->hasField(QStringLiteral("CKAmount")))
            dtsDetail->setValue(QStringLiteral("CKAmount"),
                                (q * dtsDetail->asDecimal(QStringLiteral("CKPrice"))).toVariant());
        dtsDetail->post();
    };
    // Example: at quantity 5 a line holds 10. Entering 0 saves the 10 and sets the line to 0,
    // while m_oldQty stays 5. Entering 8 puts the 10 back and scales it from 5 to 8, giving 16. A
    // second 0 in a row must not save again, or the zeros would replace the 10.
    if (qty.isZero()) {
        ShowInfo(QStringLiteral("成品数量不能为0！"));
        suidbQuantity->setFocus();
        // The materials go to 0; what they were at the last quantity that was
        // not 0 is kept, and the next quantity scales from it.
        if (m_zeroed.isEmpty())
            for (int r = 0; r < dtsDetail->rowCount(); ++r)
                if (!dtsDetail->valueAt(r, QStringLiteral("GoodsNo")).toString().isEmpty()) {
                    m_zeroed.insert(r,
                                    Decimal::fromVariant(dtsDetail->valueAt(r, QStringLiteral("Quantity"))));
                    setLine(r, Decimal());
                }
    } else {
        // Restoring has to precede the scaling, because zeroed lines would stay 0 under any
        // factor. The keys are row indices, so those beyond the present row count are skipped.
        for (auto it = m_zeroed.constBegin(); it != m_zeroed.constEnd(); ++it)
            if (it.key() < dtsDetail->rowCount()) setLine(it.key(), it.value());
        m_zeroed.clear();
        ScaleComponentLines(*dtsDetail, qty, m_oldQty);
        m_oldQty = qty;
    }
    dtsDetail->resumeHooks();
    dtsDetail->first();
    dtsDetail->enableControls();
    --m_quiet;
    SetFooterSums();
}

// An enabled save action serves as the sign that the order is being edited. Cancelling the picker,
// or a number that finds no plan, leaves the order untouched.
void TfrmSCManuOrder::btBBClick() {
    if (!bSave->isEnabled()) {
        ShowInfo(QStringLiteral("单据不在编辑状态，不能选主生产计划单!"));
        return;
    }
    std::unique_ptr<TfrmRootSelectOrder> picker(
        CreateWarehousePicker(QStringLiteral("TfrmSelectSCMPlan"), this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    picker->strWhere = Condition(OpenPlanConditionText());
    const QString number = runPicker(*picker);
    picker.reset();
    if (number.isEmpty()) return;
    QSqlQuery q = FormConnection().query(
        QStringLiteral("SELECT a.OrderNo, a.GoodsNo, b.GoodsName, a.FinishDate, "
                       "a.Quantity-COALESCE(a.ManuQuantity,0) FROM SCMPlan a "
                       "LEFT JOIN JBGoods b ON a.GoodsNo = b.GoodsNo WHERE a.OrderNo=?"),
        {number});
    if (!q.next()) return;
    if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
    dtsMain->setValue(QStringLiteral("GoodsNo"), q.value(1));
    // The name runs the product lookup: product fields, quantity 1, materials.
    dtsMain->setValue(QStringLiteral("GoodsName"), q.value(2));
    dtsMain->setValue(QStringLiteral("EndDate"), q.value(3));
    // Must come after GoodsName, whose lookup resets the quantity to 1. For a plan of 100 with 30
    // already in ManuQuantity, 70 is written here, and the hook scales the fresh lines from 1 to
    // 70.
    dtsMain->setValue(QStringLiteral("Quantity"), Decimal::fromVariant(q.value(4)).toVariant());
    dtsMain->setValue(QStringLiteral("MPlanOrderNo"), q.value(0));
}

void TfrmSCManuOrder::btAAClick() {
    if (!dtsMain->isActive() || dtsMain->isEmpty()) return;
    const QString number = dtsMain->text(QStringLiteral("OrderNo"));
    if (number.isEmpty()) return;
    if (dtsMain->asInt(QStringLiteral("CheckFlag")) != 1) {
        ShowInfo(QStringLiteral("该单未审核，不能完工！"));
        return;
    }
    if (dtsMain->asInt(QStringLiteral("InAllFlag")) == 1) {
        ShowInfo(QStringLiteral("该单已完工，不需再完工！"));
        return;
    }
    // The order's edit: refused before the question, as the routine refuses it.
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bEdit")))) return;
    if (!AskYesNo(QStringLiteral("确实要做完工处理吗？"))) return;
    // A refusal is shown as a notice rather than passed on. The order is reopened in either case,
    // so the window shows what is stored.
    try {
        CompleteManuOrder(FormConnection(), number);
    } catch (const DocumentRefused& r) {
        ShowInfo(r.text());
    }
    ReopenBill();
}

// An engine still outside Browse after the save action means the order is still in entry. The
// kind's validation then names the widget to focus; an empty name leaves the focus alone.
void TfrmSCManuOrder::afterSave() {
    if (engine().state() == ToolbarState::Browse) return;
    const QString focus = SCManuOrderKind().validateFocus(*dtsMain);
    if (focus.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(focus)) w->setFocus();
}

void TfrmSCManuOrder::bQueryExecute() {
    std::unique_ptr<TfrmRootSelectOrder> picker(
        CreateWarehousePicker(QStringLiteral("TfrmSelectSCManu"), this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    // An empty condition: this window adds no restriction of its own to the orders offered.
    picker->strWhere = Condition();
    const QString number = runPicker(*picker);
    picker.reset();
    if (number.isEmpty()) return;
    // The number must be in place before ReopenBill, which brings up the order it names.
    strMTableIDValue = number;
    ReopenBill();
}
