#pragma once
// The window of the manufacturing order ("加工单"): the workshop, the worker,
// the product with its quantity and dates in the header, its materials on the
// lines, filled from the product's bill of material and scaled with the
// quantity. "主生产计划" takes an approved, open plan; "完工" closes an
// approved order for further issues. No red reversal: that action is hidden.

#include "backoffice/documents/RootOrderBill.h"

#include "core/db/Decimal.h"

#include <QHash>
#include <functional>

class TfrmRootSelectOrder;
class TsuiDBCheckBox;
class QToolButton;

class TfrmSCManuOrder : public TfrmRootOrderBill {
    Q_OBJECT
  public:
    explicit TfrmSCManuOrder(QWidget* owner = nullptr);

    TsuiDBEdit *suidbDepartment, *suidbEmployee, *suidbGoodsName, *suidbModel, *suidbUnit, *suidbQuantity,
        *suiDBMplanOrder, *suiDBInStoreQty, *dbBeginDate, *dbEndDate, *suidbMemo;
    QToolButton* suitbGoodsName;
    TsuiDBCheckBox* suiDBInAll;

    // Runs a picker modally and returns the chosen number; tests replace it.
    std::function<QString(TfrmRootSelectOrder& picker)> runPicker;

    void bQueryExecute() override;
    // The product by the text of its name: its fields, quantity 1, its
    // materials as the lines (nothing found: the product cleared, the lines kept).
    void LookupManuProduct(const QString& text);
    void suitbGoodsNameClick();
    // The quantity changed: the materials follow from the last quantity that
    // was not 0; a 0 is refused with a notice and zeroes them, and the next
    // quantity scales from the last one that was not.
    void ScaleMaterialLines();
    void btBBClick(); // "主生产计划"
    void btAAClick(); // "完工"

  protected:
    void AfterEngineStep() override;

  private:
    TsuiDBEdit* dataEdit(const char* name, const QString& field, int tag = 0);
    void afterSave();
    void fillMaterials(const QString& productNo);
    Decimal m_oldQty;             // dblMasterOldQty: the last quantity that was not 0
    QHash<int, Decimal> m_zeroed; // the lines' quantities before a quantity of 0, by row
};
