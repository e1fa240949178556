#pragma once
// A data-aware picker field: the key of a base-data row (a colour, a client, a
// goods category) shown as its code and name, with a button that opens a
// selector or a category tree. A code typed into the field is resolved when
// the field is left: the row whose code it is (case and surrounding blanks
// ignored) is taken at once; otherwise the selector opens with the typed text
// as its preset, and when nothing is chosen the field returns to its value.
//
// Bound to a dataset, the field writes the key (and, when given, the code and
// name fields) of the current row; unbound it only holds and announces what
// was picked (picked()).

#include "core/ui/DataControls.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class Connection;
class QLineEdit;
class QToolButton;
class TfrmSelect;

// The row a picker chose.
struct PickedRow {
    QString key;
    QString code;
    QString name;
};

// Where a typed code is looked up: table and columns from the code.
struct PickerLookup {
    QString table;
    QString keyField;
    QString codeField;
    QString nameField;
};

// Opens a selector or category tree over the owner; `typed` is what the
// operator typed (a preset, may be empty). Nothing when nothing was chosen.
using PickerOpener = std::function<std::optional<PickedRow>(QWidget* owner, const QString& typed)>;

// An opener over a selector made by `make` (owner given): the typed text is its
// code preset; the chosen row's key, code and name come back.
PickerOpener SelectorOpener(std::function<TfrmSelect*(QWidget* owner)> make);

// The row of the lookup whose code is `code` (case and blanks ignored); nothing
// when there is none. Throws DbError.
std::optional<PickedRow> LookupPickedRow(Connection& c, const PickerLookup& lookup, const QString& code);

class TDBPickerField : public QWidget, public DataAwareControl {
    Q_OBJECT
  public:
    explicit TDBPickerField(QWidget* parent = nullptr);

    void setLookup(const PickerLookup& lookup) { m_lookup = lookup; }
    void setOpener(PickerOpener opener) { m_opener = std::move(opener); }
    // The connection codes are looked up on (default: the main connection).
    void setConnection(Connection* c) { m_connection = c; }

    // Binds the key field; the code and name fields, when given, are written too.
    void setDataFields(DataSet* dataSet, const QString& keyField, const QString& codeField = QString(),
                       const QString& nameField = QString());

    // DataAwareControl: the key field.
    void setDataField(DataSet* dataSet, const QString& fieldName) override;
    DataSet* dataSet() const override { return m_key.dataSet(); }
    QString dataField() const override { return m_key.fieldName(); }
    // The code and name fields written with the key (empty when none).
    const QString& codeField() const { return m_codeField; }
    const QString& nameField() const { return m_nameField; }
    void refreshFromData() override;
    void setDataReadOnly(bool readOnly) override;
    bool isDataReadOnly() const override;
    // Resolves a code typed but not resolved yet (a save calls it first).
    void commitEdit() override;

    const PickedRow& value() const { return m_value; }
    // Sets the value as if it was picked (writes it when bound).
    void setValue(const PickedRow& row);
    void clearValue();
    // Empties the field without announcing it (an unbound field after its pick was used).
    void resetValue();

    // Opens the selector (the button); the typed text is its preset.
    void openPicker();

    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* nameEdit() const { return m_name; }
    QToolButton* pickButton() const { return m_button; }

  signals:
    // A row was taken (typed, picked, or cleared: an empty row).
    void picked(const PickedRow& row);
    // A typed code matched no row and nothing was chosen instead.
    void unresolved(const QString& typed);

  protected:
    void changeEvent(QEvent* e) override;

  private:
    void resolveTyped();
    void take(const PickedRow& row);
    void show(const PickedRow& row);
    void applyReadOnly();
    Connection& connection() const;

    QLineEdit* m_code;
    QLineEdit* m_name;
    QToolButton* m_button;
    DataFieldLink m_key;
    QString m_codeField, m_nameField;
    PickerLookup m_lookup;
    PickerOpener m_opener;
    Connection* m_connection = nullptr;
    PickedRow m_value;
    bool m_ownReadOnly = false;
    bool m_resolving = false;
};
