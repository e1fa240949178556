#pragma once
// The unit choice of a document line: a small modal list of the goods'
// unit names. The opener appends one row per offered unit to dtsSelectUnit
// (column UnitName, posted), shows the dialog modally and reads blnSelect and
// strSelectValue. A double click on a unit, or Enter on it, chooses it and
// closes; Esc closes without a choice.

#include "core/ui/Root.h"

#include <QStringList>

class DataGrid;
class DataSet;

class TfrmSelectUnit : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSelectUnit(QWidget* owner = nullptr);

    bool blnSelect = false;  // a unit was chosen
    QString strSelectValue;  // the chosen unit name
    DataSet* dtsSelectUnit;  // the offered units (UnitName)
    DataGrid* dbgSelectUnit; // read-only, one column "单位名称"

    // Appends one offered unit name.
    void AddUnit(const QString& unitName);
    // Chooses the current row, when there is one, and closes.
    void ChooseCurrent();
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
};

// Offers the units in the dialog (owner: the active window) and returns the
// chosen one; empty when nothing was chosen.
QString ChooseUnitByDialog(const QStringList& units);
