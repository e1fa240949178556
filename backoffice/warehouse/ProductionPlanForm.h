#pragma once
// The window of the master production plan ("主生产计划单"): one table, so the
// header holds the whole plan (product, planned quantity, finish date, the
// source sales order, the stop box) and the line panel is hidden. A plan is
// approved and un-approved, never reversed in red: that action is hidden.

#include "backoffice/documents/RootOrderBill.h"

#include <functional>

class TfrmRootSelectOrder;
class TsuiDBCheckBox;
class QToolButton;

class TfrmSCMPlan : public TfrmRootOrderBill {
    Q_OBJECT
  public:
    explicit TfrmSCMPlan(QWidget* owner = nullptr);

    // ---- components (objectName = member name) ---------------------------------------
    TsuiDBEdit *suidbGoodsName, *suidbModel, *suidbUnit, *suidbQuantity, *dbFinishDate, *suidbSaleOrder,
        *suidbMemo;
    QToolButton* suitbGoodsName;
    TsuiDBCheckBox* suidbStopFlag;

    // Runs a picker modally and returns the chosen number; tests replace it.
    std::function<QString(TfrmRootSelectOrder& picker)> runPicker;

    void bQueryExecute() override;
    // The product by the text of its name (the selector on the goods made of
    // others when no name matches): its code, name, unit, model and cost
    // price, quantity 1; nothing chosen clears it.
    void LookupPlanProduct(const QString& text);
    void suitbGoodsNameClick();

  protected:
    void AfterEngineStep() override;

  private:
    TsuiDBEdit* dataEdit(const char* name, const QString& field);
    void afterSave();
};
