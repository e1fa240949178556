#pragma once
// "库存上下限设置": the minimum and maximum stock of every goods variant in
// every store, on the report base. Each query first brings the limit table in
// line with the base data (SyncStockLimits), then lists; the two limit
// columns are typed into the grid and "保存" writes the edited rows, and only
// those, in one transaction.

#include "backoffice/basedata/StockLimits.h"
#include "backoffice/reports/RootReport.h"

class TfrmSetWarn : public TfrmRootReport {
    Q_OBJECT
  public:
    explicit TfrmSetWarn(QWidget* owner = nullptr);
    ~TfrmSetWarn() override;

    QToolButton* suitbSave; // "保存"

    void IniForm() override;
    void suiBtQueryClick() override;
    // A double click does nothing here.
    void OpenDrillDown(int viewType) override;
    // "保存": writes the edited rows; the edits stay in the grid when it fails.
    void bSaveExecute();

  protected:
    void FormShow() override;

  private:
    void followEdits();
    StockLimitEdits m_edits;
};

// The window's description: form name, caption, statement and query panel.
ReportDescription SetWarnDescription();
