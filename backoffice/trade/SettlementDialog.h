#pragma once
// The settlement dialog of the supplier payment ("付款选择进货单",
// TfrmSelectPayDetail) and of the customer receipt ("收款选择销售单",
// TfrmSelectReciveDetail): one dialog given its side, listing the partner's
// approved, unreversed, still open receipts (deliveries) and expenses of a
// span of days through the side's dictionary statement, to be chosen several
// at once. Every condition is bound: the days an indexable range, the typed
// number a LIKE pattern, the advanced query the filter dialog's.
//
// The opener's protocol: set the partner (SupplierNo) and, when it wishes,
// a further standing condition (strWhere), exec(), read `chosen`: the chosen
// rows in the list's order, each as its columns (empty: nothing chosen).

#include "backoffice/trade/MoneyKinds.h"
#include "core/db/Condition.h"
#include "core/ui/Root.h"

#include <QList>
#include <QVariantMap>

class DataGrid;
class DataSet;
class QLineEdit;
class QPushButton;

class TfrmSelectPayDetail : public TfrmRootDialog {
    Q_OBJECT
  public:
    // The settings must outlive the dialog.
    explicit TfrmSelectPayDetail(const PaySettings& settings, QWidget* owner = nullptr);
    ~TfrmSelectPayDetail() override;

    // ---- set by the opener ----------------------------------------------------------------
    QString SupplierNo; // the partner (a client on the receipt's dialog)
    Condition strWhere; // a further standing condition; empty: none
    // ---- result ------------------------------------------------------------------------------
    QList<QVariantMap> chosen;
    // ---- own fields --------------------------------------------------------------------------
    QString MainSQL, strBeginDate, strEndDate;

    // ---- components (objectName = member name) ------------------------------------------
    QLineEdit *dbtBeginDate, *dbtEndDate, *edtOrderNo;
    QPushButton* btQuery;
    DataGrid* dbgMain;
    DataSet *dtsMain, *dtsQuery;
    QPushButton *btSelect, *suiButton3, *suiButton4, *suiButton5, *suiButton6;
    QMenu* suiMainMenu;
    QAction *N1, *N2;

    const PaySettings& settings() const { return m_s; }
    // The condition the list was last opened under.
    const Condition& listCondition() const { return m_listCondition; }

    void IniForm() override;
    bool CheckModuleRights() override; // never refused
    void btQueryClick();
    void suiButton3Click(); // "高级查询"
    void btSelectClick();   // "选择"; also a double click on the list
    void suiButton5Click(); // "导出": under the opening window's export right
    void suiButton6Click(); // "退出"

  protected:
    void FormShow() override;
    void FormClose() override {}

  private:
    Condition partnerCondition() const;
    bool openMain(const Condition& where);
    const PaySettings& m_s;
    Condition m_listCondition;
};

// The customer receipt's dialog: the same over the receipt's settings.
class TfrmSelectReciveDetail : public TfrmSelectPayDetail {
    Q_OBJECT
  public:
    explicit TfrmSelectReciveDetail(QWidget* owner = nullptr);
};

// A new settlement dialog of the side (the supplier payment's or the
// customer receipt's), owned by `owner`.
TfrmSelectPayDetail* CreateSettlementDialog(const PayKind& kind, QWidget* owner);
