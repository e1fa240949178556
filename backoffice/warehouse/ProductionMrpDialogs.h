#pragma once
// The dialogs of requirement planning:
// - "销售订单需求整合" (TfrmSCSOmrpBala), a three-page wizard: tick open
//   sales-order lines, see the production suggestions of the run, confirm
//   them into master production plans;
// - "需求整合查询" (TfrmQrySCRequery): one goods' projected stock by day,
//   week or month from its integration, with the events behind it;
// - "MRP运算" (TfrmMRPCalculate): records a numbered run of the ticked plans.

#include "core/ui/Root.h"

#include <functional>

class DataGrid;
class DataSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class TfrmQrySCRequery;

class TfrmSCSOmrpBala : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSCSOmrpBala(QWidget* owner = nullptr);

    QStackedWidget* pcMain;
    QWidget *tbSelectOrder, *tbMrpPlanOrder, *tbOK;
    DataGrid *dbgOrders, *dbgSuggestions;
    DataSet *dtsOrders, *dtsSuggestions;
    QCheckBox* suiChkIsSave;                                            // "考虑安全库存"
    QPushButton *spbtSelectAll, *spbtClear, *suiBtNext, *suiBtCancel;   // the order page
    QPushButton *suibtPre, *suiButton4, *suiBtMrpNext, *suibtMrpCancel; // the suggestion page
    QPushButton *suiButton3, *suiButton1, *suibtOKCancel;               // the confirmation page

    // Runs the requirement query modally; tests replace it.
    std::function<void(TfrmQrySCRequery& query)> runRequery;

    void spbtSelectAllClick() { tickAll(true); }
    void spbtClearClick() { tickAll(false); }
    // "下一步" on the order page: the integration run; the suggestion page
    // follows only when it succeeded.
    void suiBtNextClick();
    void suiButton4Click(); // "整合查询" on the current suggestion
    // "确  认": the suggestions become plans; the dialog closes when it succeeded.
    void suiButton1Click();

  protected:
    void FormShow() override;

  private:
    void tickAll(bool on);
};

class TfrmQrySCRequery : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmQrySCRequery(QWidget* owner = nullptr);

    int intIsZhenghe = 1;  // 1: the confirmed integration; 0: the connection's pending run
    bool blnClick = false; // query as soon as shown

    QLineEdit *suiEdtGoodsCode, *suiGoodsName;
    QPushButton *suiBtQuery, *suiButton2; // "查 询", "......."
    QLabel *lblModel, *lblUnit, *lblPlanDate, *lblOpening, *lblSafety;
    QCheckBox* chkIsSafe;    // display only
    QComboBox* suiComboBox1; // "日", "周", "月"
    QTabWidget* pcResult;
    DataGrid *dbgProjection, *dbgDetail;
    DataSet *dtsProjection, *dtsDetail;

    void suiBtQueryClick();
    void suiButton2Click();

  protected:
    void FormShow() override;
};

class TfrmMRPCalculate : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmMRPCalculate(QWidget* owner = nullptr);

    QLineEdit* edtMrpOrder;
    QCheckBox *chkSafety, *chkLoseRate; // shown, not consulted by the run
    DataGrid* dbgPlans;
    DataSet* dtsPlans;
    QPushButton *spbtSelectAll, *spbtClear, *suiButton1, *suiButton2; // "全  选", "全 清", "运  算", "取  消"

    void spbtSelectAllClick() { tickAll(true); }
    void spbtClearClick() { tickAll(false); }
    void suiButton1Click(); // records the run of the ticked plans

  protected:
    void FormShow() override;

  private:
    void tickAll(bool on);
};
