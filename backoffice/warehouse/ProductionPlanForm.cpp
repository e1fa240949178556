/*
 * Lets the user enter, look up and save a production plan whose whole content sits in one master
 * record, dtsMain. A changed product name reaches LookupPlanProduct through a field hook, or
 * through the button beside the name, and the goods found are written back into the same record.
 * m_quiet is raised during that write, so the hook does not answer its own changes. The engine's
 * toolbar state decides whether a product change is taken and, after a save, whether the focus
 * moves to the refused field.
 */
#include "backoffice/warehouse/ProductionPlanForm.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/warehouse/ProductionKinds.h"
#include "backoffice/warehouse/WarehouseSelect.h"
#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QToolButton>

TfrmSCMPlan::TfrmSCMPlan(QWidget* owner) : TfrmRootOrderBill(SCMPlanKind(), owner) {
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
    addHeaderField(QStringLiteral("lblGoodsName"), QStringLiteral("商品名称"), product, 2, 0);
    suidbModel = dataEdit("suidbModel", QStringLiteral("Model"));
    suidbModel->setDataReadOnly(true);
    addHeaderField(QStringLiteral("lblModel"), QStringLiteral("规格"), suidbModel, 2, 1);
    suidbUnit = dataEdit("suidbUnit", QStringLiteral("BaseUnit"));
    suidbUnit->setDataReadOnly(true);
    addHeaderField(QStringLiteral("lblUnit"), QStringLiteral("单位"), suidbUnit, 2, 2);
    suidbQuantity = dataEdit("suidbQuantity", QStringLiteral("Quantity"));
    addHeaderField(QStringLiteral("lblQuantity"), QStringLiteral("计划生产数"), suidbQuantity, 2, 3);
    dbFinishDate = dataEdit("dbFinishDate", QStringLiteral("FinishDate"));
    addHeaderField(QStringLiteral("lblFinishDate"), QStringLiteral("计划完工日期"), dbFinishDate, 3, 0);
    suidbSaleOrder = dataEdit("suidbSaleOrder", QStringLiteral("SaleORder"));
    // The sales order is shown but not typed: ConvertOrderLinesToPlans fills SaleORder when a plan
    // is made from an order line.
    suidbSaleOrder->setEnabled(false);
    addHeaderField(QStringLiteral("lblSaleOrder"), QStringLiteral("销售订单"), suidbSaleOrder, 3, 1);
    suidbStopFlag = new TsuiDBCheckBox(QStringLiteral("终止计划"), pnlMain);
    suidbStopFlag->setObjectName(QStringLiteral("suidbStopFlag"));
    suidbStopFlag->setDataField(dtsMain, QStringLiteral("StopFlag"));
    addHeaderField(QStringLiteral("lblStopFlag"), QString(), suidbStopFlag, 3, 2);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备  注"), suidbMemo, 4, 0, 4);
    for (QWidget* e : std::initializer_list<QWidget*>{suidbGoodsName, suidbModel, suidbUnit, suidbQuantity,
                                                      dbFinishDate, suidbSaleOrder})
        e->setMinimumWidth(110);
    dbOrderDate->setMinimumWidth(150);
    dbCheckDate->setMinimumWidth(150);

    // One table: no lines, no footer; approval panel; no red reversal.
    pnlDetail->hide();
    pnlSum->hide();
    pnlBottom->show();
    // Without the lines the header stays under the toolbar and the approval
    // panel at the foot: the room the lines took is left empty between them.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertStretch(column->indexOf(pnlBottom), 1);
    bRed->setVisible(false);
    bRed->setEnabled(false);

    connect(suitbGoodsName, &QToolButton::clicked, this,
            [this] { RunAction([this] { suitbGoodsNameClick(); }); });
    dtsMain->addFieldHook([this](DataSet& m, int field) {
        // Two cases are passed over: writes made under m_quiet, such as the GoodsName that
        // LookupPlanProduct sets itself, and changes in Browse, where no plan is being entered.
        if (m_quiet || engine().state() == ToolbarState::Browse) return;
        if (m.field(field).name.compare(QLatin1String("GoodsName"), Qt::CaseInsensitive) == 0)
            RunAction([this] { LookupPlanProduct(dtsMain->text(QStringLiteral("GoodsName"))); });
    });
    // After the base's save (connected first): a refused save moves the focus.
    connect(bSave, &QAction::triggered, this, [this] { RunAction([this] { afterSave(); }); });
    // exec() blocks until the picker closes, so strOrderNo is read after the choice; bQueryExecute
    // takes an empty number as nothing chosen.
    runPicker = [](TfrmRootSelectOrder& picker) {
        picker.exec();
        return picker.strOrderNo;
    };
    resize(900, 360);
}

TsuiDBEdit* TfrmSCMPlan::dataEdit(const char* name, const QString& field) {
    auto* e = new TsuiDBEdit(pnlMain);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(dtsMain, field);
    return e;
}

void TfrmSCMPlan::AfterEngineStep() {
    TfrmRootOrderBill::AfterEngineStep();
    const bool entering = engine().state() != ToolbarState::Browse;
    suitbGoodsName->setEnabled(entering);
    // Set again after the base has handled the step, so whatever it did to the edits and actions,
    // model and unit stay read-only and the red action stays hidden.
    suidbModel->setDataReadOnly(true);
    suidbUnit->setDataReadOnly(true);
    bRed->setVisible(false);
    bRed->setEnabled(false);
}

void TfrmSCMPlan::suitbGoodsNameClick() {
    // The button needs the same conditions as typing: an open entry state and a name edit that is
    // not read-only, otherwise a click would change a plan that is only being shown.
    if (engine().state() == ToolbarState::Browse || suidbGoodsName->isDataReadOnly()) return;
    LookupPlanProduct(suidbGoodsName->text());
}

// The search takes goods with CombineFlag 1 that are not stopped; COALESCE makes a null flag count
// as 0, so goods without a CombineFlag are left out and goods without a StopFlag stay in. Both a
// successful lookup and a non-empty result are needed for a choice.
void TfrmSCMPlan::LookupPlanProduct(const QString& text) {
    DataSet found;
    const bool chosen =
        LookupGoods(QStringLiteral("GoodsName"), text,
                    Condition(QStringLiteral("COALESCE(a.CombineFlag,0)=1 AND COALESCE(a.StopFlag,0)=0")),
                    found) &&
        found.isActive() && !found.isEmpty();
    // From here to the matching decrement the field hook stays silent; without it, writing
    // GoodsName below would start another lookup from inside this one.
    ++m_quiet;
    if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
    for (const char* f : {"GoodsCode", "GoodsName", "BaseUnit", "Model"}) {
        const QString name = QString::fromLatin1(f);
        // A field the plan table lacks is skipped, and one the lookup did not return is emptied,
        // so no value of the former product stays beside the new one.
        if (!dtsMain->hasField(name)) continue;
        dtsMain->setValue(name, chosen && found.hasField(name) ? found.value(name) : QVariant(QString()));
    }
    dtsMain->setValue(QStringLiteral("GoodsNo"),
                      chosen ? found.value(QStringLiteral("GoodsNo")) : QVariant());
    dtsMain->setValue(QStringLiteral("CKPrice"),
                      chosen ? found.value(QStringLiteral("CostPrice")) : QVariant());
    dtsMain->setValue(QStringLiteral("Quantity"), 1);
    --m_quiet;
}

void TfrmSCMPlan::afterSave() {
    // Browse after the save action means the record was stored. Any other state means the save was
    // refused, and validateFocus gives the object name of the edit to go to, which is why the
    // edits carry their member names.
    if (engine().state() == ToolbarState::Browse) return; // saved
    const QString focus = SCMPlanKind().validateFocus(*dtsMain);
    if (focus.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(focus)) w->setFocus();
}

void TfrmSCMPlan::bQueryExecute() {
    std::unique_ptr<TfrmRootSelectOrder> picker(
        CreateWarehousePicker(QStringLiteral("TfrmSelectSCMPlan"), this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    picker->strWhere = Condition();
    const QString number = runPicker(*picker);
    picker.reset();
    if (number.isEmpty()) return;
    // ReopenBill loads by strMTableIDValue, so the number is set first; a cancelled picker has
    // returned above and leaves the shown plan alone.
    strMTableIDValue = number;
    ReopenBill();
}
