#pragma once
// The advanced filter dialog "查找条件设置": the operator composes condition
// rows over the fields that a module declares in XTFCondition (a field, a
// comparison, a value typed, picked, chosen from a list or a date range, and a
// connector "并且"/"或者"). OK turns the rows into one Condition with bound
// values and its explanation 【…】 (core/FilterBuilder.h).
//
// The rows live in the calling window's dataset (the XTFilterTemp shape), so
// they are shown again at the next opening; a cancelled dialog keeps the rows
// it added but yields no condition.
//
// How a value is picked depends on the field's TypeValue, through a registry:
// a kind whose selector or category tree exists registers a picker; the
// others stay registered but disabled, and say so on the picker button.

#include "core/db/Condition.h"
#include "core/ui/Root.h"

#include <QString>
#include <functional>
#include <optional>

class DataGrid;
class DataSet;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// ---- pickers by TypeValue ----------------------------------------------------------------------

// A value chosen by a picker: the key (or tree code) used in the condition and
// the name shown.
struct FilterPick {
    QString key;
    QString text;
};
// Opens the kind's selector or category tree modally over `owner`; nothing when
// the operator chose nothing.
using FilterPickerFactory = std::function<std::optional<FilterPick>(QWidget* owner)>;

struct FilterPickerEntry {
    FilterPickerFactory pick; // empty for a disabled kind
    QString caption;          // what is picked ("商品", "商品类别", ...)
    QString disabledMessage;  // why the kind cannot pick yet (untranslated parts already joined)
    bool enabled() const { return bool(pick); }
};

// Registers (or replaces) the picker of a kind and enables it.
void RegisterFilterPicker(int typeValue, FilterPickerFactory factory);
// Registers a kind as known but disabled: its button is shown greyed, with the message.
void RegisterDisabledFilterPicker(int typeValue, const QString& caption, const QString& message = QString());
// The entry of a picker kind (10-26); nullptr for a kind that is no picker.
const FilterPickerEntry* FindFilterPicker(int typeValue);
// Back to the built-in registrations (every picker kind disabled); for tests.
void ResetFilterPickers();

// The fixed value lists (TypeValue 31-36): shown text (Chinese) and stored key.
struct FilterListItem {
    QString shown;
    QString key;
};
QVector<FilterListItem> FilterValueList(int typeValue);

// ---- the dialog ----------------------------------------------------------------------------------

class TfrmFilterCondition : public TfrmRootDialog {
    Q_OBJECT
  public:
    // fields: the module's XTFCondition rows; query: the caller's condition rows
    // (XTFilterTemp shape, open). Neither is owned.
    TfrmFilterCondition(QWidget* owner, DataSet* fields, DataSet* query);
    ~TfrmFilterCondition() override;

    DataSet* dtsFields;
    DataSet* dtsQuery;
    QString strRealValue;     // key or tree code of the last picked value
    Condition strFilterString; // the result of OK
    QString strFilterExplain;  // its explanation
    bool blnIsOK = false;

    // The controls (objectName = the member's name).
    QComboBox* cmbFieldName;
    QComboBox* cmbOperator;
    QComboBox* suiComboBoxAndOr;
    QLineEdit* edtValue;
    QPushButton* btSelectType;
    QComboBox* cmbValue;
    QWidget* pnlValue;
    QDateEdit* dteStart;
    QDateEdit* dteEnd;
    DataGrid* grdCondition;
    QPushButton* suitbAdd;
    QPushButton* suitbDelete;
    QPushButton* suitbClear;
    QPushButton* suitbSave;
    QPushButton* suitbCancel;

    // The handlers of the controls, callable by tests and callers.
    void cmbFieldNameClick();   // fills the comparisons and the value entry for the chosen field
    void PickConditionValue();  // runs the field's picker
    void suitbAddClick();       // appends a condition row after the checks
    void suitbDeleteClick();    // deletes the current row
    void suitbClearClick();     // deletes every row
    void suitbSaveClick();      // checks required fields, builds the condition, closes
    void suitbCancelClick();

  protected:
    void IniForm() override;

  private:
    int currentFieldRow() const; // row of dtsFields of the chosen field, or -1
    void showValueEntry(int typeValue);
    void refuse(const QString& verb, const QString& word, QWidget* focus);
    const FilterPickerEntry* m_picker = nullptr;
    QLabel* m_valueLabel = nullptr;
};

// Shows the filter dialog of a window's module over the window's condition rows
// (opened empty in the XTFilterTemp shape the first time). `where` gets the
// condition (empty when cancelled, or confirmed with no rows) and `explain` its
// explanation; `confirmed`, when given, tells "确  定" from a cancel, so that a
// query cleared and confirmed lifts the window's query. False only when
// something failed (the message was shown); the caller then keeps its data.
bool ShowFilterDialog(TfrmRoot& form, DataSet& dtsQuery, Condition& where, QString& explain,
                      bool* confirmed = nullptr);
