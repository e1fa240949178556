#pragma once
// The cashiers' shift log: every shift the tills handed over, with shop and
// cashier names, filtered by the shift's start day, its hand-over day, part
// of the shop's name and part of the cashier's. Every typed value is bound
// (a name such as "O'Neil" is only a name) and matched case-insensitively.

#include "core/db/Condition.h"
#include "core/db/DataSet.h"
#include "core/ui/Root.h"

#include <QDate>

class DataGrid;
class QDateEdit;
class QLineEdit;
class QPushButton;

// What the filter panel holds; a date range counts only with both days.
struct ShiftLogFilter {
    QDate onBegin, onEnd;
    QDate overBegin, overEnd;
    QString shopName;
    QString cashierName;
};
// The shifts' statement (aliases a shift, b shop, c cashier) and the condition of a filter.
QString ShiftLogStatement();
Condition ShiftLogCondition(const Dialect& dialect, const ShiftLogFilter& filter);

class TfrmQTOnOverLog : public TfrmRootSui {
    Q_OBJECT
  public:
    explicit TfrmQTOnOverLog(QWidget* owner = nullptr);

    QLineEdit *dtOnBeginDate, *dtOnEndDate, *dtOverBeginDate, *dtOverEndDate; // "YYYY-MM-DD", empty at first
    QLineEdit *suiEdtShop, *edtCashier;
    QPushButton* suiButton1; // "查 询"
    DataGrid* gdSystemLog;
    DataSet* dtsSystemLog;
    QString strSQL;

    // The filter as typed (a day that does not parse counts as empty).
    ShiftLogFilter Filter() const;
    void suiButton1Click();

  protected:
    void FormShow() override;

  private:
    void openRows(const Condition& where);
};
