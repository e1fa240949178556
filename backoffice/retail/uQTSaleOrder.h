#pragma once
// The till sale viewer: one sale the tills wrote, read-only, with its lines;
// the picker finds sales by date. A sale the day closing has not taken may be
// deleted (TillSaleDelete.h); reports open the viewer on a number through
// strOpenOrderNo.

#include "backoffice/documents/RootOrder.h"
#include "backoffice/documents/RootSelectOrder.h"

#include <functional>

class QCheckBox;
class TsuiDBCheckBox;

// The till sale as a document kind: it is never added, edited nor approved here.
const DocumentKind& TillSaleKind();

class TfrmQTSaleOrder : public TfrmRootOrder {
    Q_OBJECT
  public:
    explicit TfrmQTSaleOrder(QWidget* owner = nullptr);

    TsuiDBEdit *suiShopName, *suidbStoreName, *suiDBCashier, *suiDBEmployee, *suiDBAmount, *suiDBRealAmount,
        *suiDBAdjustAmount, *suiDBCardCode, *suidbMemo;
    TsuiDBCheckBox* suiDBTotalFlag; // "已日结", never changed here

    void bQueryExecute() override;
    // Deletes the shown sale after the question, unless the day closing took it.
    void DeleteSale();

    // How the picker runs (tests answer at once); returns the chosen number.
    std::function<QString(TfrmRootSelectOrder&)> runPicker;

  protected:
    void AfterEngineStep() override;
};

class TfrmSelectQTSaleORder : public TfrmRootSelectOrder {
    Q_OBJECT
  public:
    explicit TfrmSelectQTSaleORder(QWidget* owner = nullptr);
};
