#pragma once
// Data-aware controls: each shows one field of a dataset's current row and
// writes what the operator changes back into the dataset (DataSet::setValue,
// which puts the row into edit). They follow the dataset: a new current row,
// a changed value, a reopening or a state change refreshes them. A control is
// read-only when it has no dataset or field, when the dataset is closed or
// when the field is read-only (FieldDef::readOnly), besides its own setting.
//
// A value the dataset refuses (not a date, too long) puts the shown value
// back and is announced through the control's editFailed signal.
//
// Record editors find every data-aware control of a window through the
// DataAwareControl interface (to switch them off in view mode, for example).

#include "core/db/DataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

// The link of one control to one field: follows the dataset and writes to it.
class DataFieldLink {
  public:
    using Refresh = std::function<void()>;
    using Error = std::function<void(const QString&)>;
    DataFieldLink(QObject* owner, Refresh refresh, Error error);
    ~DataFieldLink();
    DataFieldLink(const DataFieldLink&) = delete;
    DataFieldLink& operator=(const DataFieldLink&) = delete;

    void bind(DataSet* dataSet, const QString& fieldName);
    DataSet* dataSet() const { return m_dataSet; }
    const QString& fieldName() const { return m_fieldName; }
    // The field's index, -1 without a dataset, an open dataset or the field.
    int fieldIndex() const;
    // There is a current row to show (or an open dataset to start one in).
    bool active() const;
    // The field's value in the current row (Null without one).
    QVariant value() const;
    // The field's definition (a default one without the field).
    FieldDef field() const;
    // Writes the value into the current row (an open, empty dataset gets a new
    // row first). False, with the error announced and the control refreshed,
    // when the dataset refuses it. Writing the value already held does nothing.
    bool write(const QVariant& v);
    // The field's own read-only flag, or no field to write.
    bool fieldReadOnly() const;
    // True while the control is being refreshed from the dataset (its own
    // change signals must not write back then).
    bool refreshing() const { return m_refreshing; }
    void refresh();

  private:
    void disconnectAll();
    QObject* m_owner;
    Refresh m_refresh;
    Error m_error;
    QPointer<DataSet> m_dataSet;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
    bool m_refreshing = false;
};

// What every data-aware control offers.
class DataAwareControl {
  public:
    virtual ~DataAwareControl() = default;
    // Shows the field of the dataset (nullptr unbinds).
    virtual void setDataField(DataSet* dataSet, const QString& fieldName) = 0;
    virtual DataSet* dataSet() const = 0;
    virtual QString dataField() const = 0;
    // Re-reads the value (also called on every dataset change).
    virtual void refreshFromData() = 0;
    // The control's own read-only setting; the field may add to it.
    virtual void setDataReadOnly(bool readOnly) = 0;
    virtual bool isDataReadOnly() const = 0; // the effective state
    // Writes what the operator typed but the control has not written yet (an
    // edit of a number or date writes when it is left); a save calls it first.
    virtual void commitEdit() {}
};

// An edit of a text, number or date field. The text is written as typed (a
// number field gets the text converted by the dataset); an empty text writes Null.
class TsuiDBEdit : public QLineEdit, public DataAwareControl {
    Q_OBJECT
  public:
    explicit TsuiDBEdit(QWidget* parent = nullptr);
    void setDataField(DataSet* dataSet, const QString& fieldName) override;
    DataSet* dataSet() const override { return m_link.dataSet(); }
    QString dataField() const override { return m_link.fieldName(); }
    void refreshFromData() override;
    void setDataReadOnly(bool readOnly) override;
    bool isDataReadOnly() const override { return isReadOnly(); }
    void commitEdit() override;
    // Masked: the field's value is hidden (a price the operator may not
    // see). The edit shows "******", stays read-only whatever the editor's
    // mode, and never writes its field.
    void setMasked(bool masked);
    bool isMasked() const { return m_masked; }
  signals:
    void editFailed(const QString& message);

  private:
    void applyReadOnly();
    bool writesWhileTyping() const;
    QString shownText() const;
    DataFieldLink m_link;
    bool m_ownReadOnly = false;
    bool m_masked = false;
};

// A combo box over a field. Items added with a key (addKeyItem) write their
// key and show the item whose key the field holds; without keys the item's
// text is written (an editable combo also writes what is typed).
class TsuiDBComboBox : public QComboBox, public DataAwareControl {
    Q_OBJECT
  public:
    explicit TsuiDBComboBox(QWidget* parent = nullptr);
    void setDataField(DataSet* dataSet, const QString& fieldName) override;
    DataSet* dataSet() const override { return m_link.dataSet(); }
    QString dataField() const override { return m_link.fieldName(); }
    void refreshFromData() override;
    void setDataReadOnly(bool readOnly) override;
    bool isDataReadOnly() const override { return m_effectiveReadOnly; }
    // An item showing text that stands for key in the field.
    void addKeyItem(const QString& text, const QVariant& key);
    // Keys and texts in pairs.
    void setKeyItems(const QStringList& texts, const QVariantList& keys);
    bool hasKeys() const { return m_keyed; }
    void showPopup() override;
    void commitEdit() override;
  signals:
    void editFailed(const QString& message);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    void applyReadOnly();
    void writeCurrent();
    DataFieldLink m_link;
    bool m_keyed = false;
    bool m_ownReadOnly = false;
    bool m_effectiveReadOnly = false;
};

// A combo box whose items come from a second dataset (the list): the field
// holds the list's key field, the items show its list field.
class TsuiDBLookupCombo : public QComboBox, public DataAwareControl {
    Q_OBJECT
  public:
    explicit TsuiDBLookupCombo(QWidget* parent = nullptr);
    void setDataField(DataSet* dataSet, const QString& fieldName) override;
    DataSet* dataSet() const override { return m_link.dataSet(); }
    QString dataField() const override { return m_link.fieldName(); }
    void refreshFromData() override;
    void setDataReadOnly(bool readOnly) override;
    bool isDataReadOnly() const override { return m_effectiveReadOnly; }
    // The list: its rows become the items (read again when it changes).
    void setListSource(DataSet* list, const QString& keyField, const QString& listField);
    // An empty first item that writes Null.
    void setAllowEmpty(bool allow);
    // The list's key of the shown item (Null for none).
    QVariant currentKey() const;
    void showPopup() override;
  signals:
    void editFailed(const QString& message);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    void loadItems();
    void applyReadOnly();
    void writeCurrent();
    DataFieldLink m_link;
    QPointer<DataSet> m_list;
    QString m_keyField, m_listField;
    QList<QMetaObject::Connection> m_listConnections;
    bool m_allowEmpty = false;
    bool m_ownReadOnly = false;
    bool m_effectiveReadOnly = false;
    bool m_loading = false;
};

// A memo over a text field; writes on every change.
class TsuiDBMemo : public QPlainTextEdit, public DataAwareControl {
    Q_OBJECT
  public:
    explicit TsuiDBMemo(QWidget* parent = nullptr);
    void setDataField(DataSet* dataSet, const QString& fieldName) override;
    DataSet* dataSet() const override { return m_link.dataSet(); }
    QString dataField() const override { return m_link.fieldName(); }
    void refreshFromData() override;
    void setDataReadOnly(bool readOnly) override;
    bool isDataReadOnly() const override { return isReadOnly(); }
  signals:
    void editFailed(const QString& message);

  private:
    void applyReadOnly();
    DataFieldLink m_link;
    bool m_ownReadOnly = false;
};

// A date over a date-time field (the time part is midnight). A Null field
// shows an empty text; Delete or Backspace on the whole date writes Null.
class TsuiDBDateEdit : public QDateEdit, public DataAwareControl {
    Q_OBJECT
  public:
    explicit TsuiDBDateEdit(QWidget* parent = nullptr);
    void setDataField(DataSet* dataSet, const QString& fieldName) override;
    DataSet* dataSet() const override { return m_link.dataSet(); }
    QString dataField() const override { return m_link.fieldName(); }
    void refreshFromData() override;
    void setDataReadOnly(bool readOnly) override;
    bool isDataReadOnly() const override { return isReadOnly(); }
    bool isNullDate() const { return date() == minimumDate(); }
    // Writes the date (an invalid date writes Null).
    void setDataDate(const QDate& d);
  signals:
    void editFailed(const QString& message);

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void applyReadOnly();
    DataFieldLink m_link;
    bool m_ownReadOnly = false;
};

// A check box over a flag field: checked writes valueChecked (1), unchecked
// valueUnchecked (0); a Null field shows unchecked.
class TsuiDBCheckBox : public QCheckBox, public DataAwareControl {
    Q_OBJECT
  public:
    explicit TsuiDBCheckBox(QWidget* parent = nullptr);
    explicit TsuiDBCheckBox(const QString& text, QWidget* parent = nullptr);
    void setDataField(DataSet* dataSet, const QString& fieldName) override;
    DataSet* dataSet() const override { return m_link.dataSet(); }
    QString dataField() const override { return m_link.fieldName(); }
    void refreshFromData() override;
    void setDataReadOnly(bool readOnly) override;
    bool isDataReadOnly() const override { return m_effectiveReadOnly; }
    QVariant valueChecked = 1;
    QVariant valueUnchecked = 0;
  signals:
    void editFailed(const QString& message);

  protected:
    void nextCheckState() override;

  private:
    void applyReadOnly();
    DataFieldLink m_link;
    bool m_ownReadOnly = false;
    bool m_effectiveReadOnly = false;
};
