#pragma once
// The function keys dialog: the sale screen's functions (local table
// FuncKeySet) with their default key and the key the cashier records by
// pressing it in the grid. "确定" stores the keys, "恢复默认" empties every
// recorded key (stored only by "确定"), "取消" drops what was not stored.

#include "pos/Root.h"

class DataGrid;
class DataSet;
class QPushButton;

namespace pos {

class TfrmFunKeySet : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmFunKeySet(QWidget* owner = nullptr);
    ~TfrmFunKeySet() override;
    DataGrid* DBGridEh1;
    DataSet* dtsFuncKey;
    QPushButton *btnOK, *btnCancel, *btnDefault;
    // Records the key press for the current row; false when there is no row.
    bool RecordKey(const QKeyEvent& e);
    // Stores every pending change; false after "保存失败！".
    bool Save();
    void RestoreDefaults();

  protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace pos
