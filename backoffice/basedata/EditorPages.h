#pragma once
// Record editors whose fields fill several pages (the employee, client and
// supplier editors): each field is one row of the editor's description table,
// which says what kind of data-aware control edits it and where it stands, and
// one routine places captions and controls bound to the record's dataset.
// What the editor does with a field (checks, pickers, hooks) stays in the
// editor; the table only says how it looks.
//
// TfrmPagedEdit is what these editors share beyond the record editor: the
// placed fields, values preset for a new record that do not count as typed,
// picker buttons that view mode switches off, and the code an empty code
// field gets: shown before any other check, and taken again under the
// table's lock in the saving transaction, so two workstations never store
// the same one.

#include "core/ui/RootSet.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class DataSet;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

// How a field is edited.
enum class FieldControl {
    Edit,   // TsuiDBEdit
    Combo,  // TsuiDBComboBox (items added by the editor)
    Lookup, // TsuiDBLookupCombo (list set by the editor)
    Date,   // TsuiDBDateEdit
    Check,  // TsuiDBCheckBox: the caption is its text, no label
    Memo,   // TsuiDBMemo, across the page
    Picker, // a read-only TsuiDBEdit showing a name field, with a button beside it
};

// One field of an editor page.
struct PageField {
    PageField() = default;
    PageField(const QString& field, const QString& caption, const QString& labelName,
              const QString& controlName, FieldControl control, int page, int row, int column,
              const QString& buttonName = QString())
        : field(field), caption(caption), labelName(labelName), controlName(controlName), control(control),
          page(page), row(row), column(column), buttonName(buttonName) {}

    QString field;       // the record's column (Picker: the name column shown)
    QString caption;     // the label (translated when shown)
    QString labelName;   // objectName of the label
    QString controlName; // objectName of the control
    FieldControl control = FieldControl::Edit;
    int page = 0; // which of the editor's pages
    int row = 0;
    int column = 0;     // 0: the left pair of caption and control; 1: the right pair
    QString buttonName; // Picker: objectName of the button
};

// A placed field: its caption (null for a check box), its control, and a
// picker's button.
struct PlacedField {
    QLabel* label = nullptr;
    QWidget* control = nullptr;
    QPushButton* button = nullptr;
};

// Places every field on its page (a grid is made on a page the first time),
// bound to the dataset. Returns the placed fields by column name (lower case).
QHash<QString, PlacedField> PlacePageFields(DataSet* record, const QVector<QWidget*>& pages,
                                            const QVector<PageField>& fields);

class TfrmPagedEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    explicit TfrmPagedEdit(QWidget* owner = nullptr, const QString& formName = QString());

    // The placed control, caption and button of a field (null when not placed).
    QWidget* Control(const QString& field) const;
    QLabel* Caption(const QString& field) const;
    QPushButton* PickButton(const QString& field) const;
    // The caption of a placed field (untranslated), else the base's.
    QString FieldCaption(const QString& field) const override;

    void SetEditControlsEnabled() override;
    // A new record counts as changed once a value differs from what was preset.
    bool HasUnsavedChanges() const override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  protected:
    // Places the description table's fields on the pages.
    void PlacePageControls(const QVector<QWidget*>& pages, const QVector<PageField>& fields);
    // Opens the record afresh; no code is filled yet.
    void IniForm() override;
    // Remembers the new record's values as they stand (presets, not typing).
    void RememberPresets();
    // The code an empty code field gets: NextFixedWidthCode of the width.
    void SetCodeNumbering(const QString& codeField, int width);
    // Fills an empty code with the next free code and shows it; false after
    // saying why when no code could be given.
    bool FillEmptyCode();
    // Inside the saving transaction: a code filled by FillEmptyCode (or left
    // empty) is taken again under the table's lock.
    void TakeCodeUnderLock(Connection& c);
    // A new record's key; when its code is to be taken too, both are read at once.
    QString NewRecordKey(Connection& c) override;
    // The record was saved or a new one begins: the next code is filled afresh.
    void ForgetFilledCode() { m_filledCode.clear(); }
    // Says "【caption】不能为空。" and focuses the control when the field is empty.
    bool RequireFilled(const QString& field, const QString& caption, QWidget* focus);
    // A failed save: "保存失败！" and the reason, the code focused, the row back in edit.
    void ReportSaveFailure(const std::exception& e);
    // Sets a field of the record (the record's current row).
    void SetRecordValue(const QString& field, const QVariant& value);

  private:
    // The code field is empty, or holds the code filled in for the operator.
    bool codeToTake() const;
    QHash<QString, PlacedField> m_placed;
    QHash<QString, QString> m_captions; // lower-case field -> caption
    QVariantList m_presets;
    QString m_codeField;
    int m_codeWidth = 0;
    QString m_filledCode;
    bool m_codeTaken = false; // taken with the key in this save
};
