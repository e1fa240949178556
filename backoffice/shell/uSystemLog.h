#pragma once
// "系统日志": the action log of the account, narrowed by a range of days and
// three "contains" filters, sorted by title clicks over several columns, and
// cleared ("清除日志") of exactly the rows shown, after a question, by a system
// administrator only.

#include "backoffice/shell/SystemLog.h"
#include "core/ui/Root.h"

class DataGrid;
class DataSet;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmSystemLog : public TfrmRootSui {
    Q_OBJECT
  public:
    explicit TfrmSystemLog(QWidget* owner = nullptr);

    QString strSQL; // the base statement (with "%s" for the condition)
    DataSet* dtsSystemLog;
    DataGrid* gdSystemLog;
    QDateEdit *dtBeginDate, *dtEndDate; // blank until a date is chosen
    QLineEdit *suiEdtComputer, *suiEdtDesciton, *suiEdtUserNAme;
    QPushButton *suibtQuery, *suibtClear;

    void IniForm() override;
    void suibtQueryClick();
    void suibtClearClick();
    // A date box's date; invalid while it is blank.
    static QDate DateOf(const QDateEdit* edit);
    static void SetDate(QDateEdit* edit, const QDate& date); // invalid = blank

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    bool openRows(const Condition& where);
    SystemLogView m_view;
};
