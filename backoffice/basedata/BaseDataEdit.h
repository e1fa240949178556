#pragma once
// What the smaller base-data lists and editors share: a radio group over one
// field, the report shortcuts of a list, the save steps of their editors, and
// small layout and data helpers for the editors' description tables.

#include "backoffice/basedata/ReportShortcuts.h"
#include "core/ui/DataControls.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QButtonGroup;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// ---- radio group, report shortcuts, save steps ---------------------------------------------------

// A group of radio buttons over one field: button i writes value i; a Null
// field (or a value no button has) checks none.
class TsuiDBRadioGroup : public QGroupBox, public DataAwareControl {
    Q_OBJECT
  public:
    explicit TsuiDBRadioGroup(QWidget* parent = nullptr);
    // The buttons' captions and the values they stand for, in order.
    void setItems(const QStringList& captions, const QVariantList& values);
    QRadioButton* button(int i) const;
    // The index of the checked button, -1 for none.
    int itemIndex() const;

    void setDataField(DataSet* dataSet, const QString& fieldName) override;
    DataSet* dataSet() const override { return m_link.dataSet(); }
    QString dataField() const override { return m_link.fieldName(); }
    void refreshFromData() override;
    void setDataReadOnly(bool readOnly) override;
    bool isDataReadOnly() const override { return m_effectiveReadOnly; }
  signals:
    void editFailed(const QString& message);

  private:
    void applyReadOnly();
    DataFieldLink m_link;
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
    QVariantList m_values;
    bool m_ownReadOnly = false;
    bool m_effectiveReadOnly = false;
};

// (A list's report shortcuts: AddReportShortcuts in ReportShortcuts.h.)

// The save steps these editors share: the editor's checks, the record saved
// in one transaction (the base save), "保存成功！" closing by itself, then a
// new record ("保留当前数据继续录入") or the editor closed. A failure shows
// "保存失败！" with the reason, puts the focus on the code and leaves the
// record in edit with what was typed.
class TfrmBaseDataEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    using TfrmRootSet::TfrmRootSet;
    void suibtSaveClick() override;

  protected:
    // False (after saying why) when the record may not be saved yet.
    virtual bool CheckFields() { return CheckRequiredFields(); }
    // After continuing: a new record with the values of the saved one.
    virtual void PrepareNextRecord() {}
    // Where the focus goes after a failure (the code edit).
    virtual QWidget* CodeEdit() const { return nullptr; }
};

// ---- layout and data helpers ------------------------------------------------------------------------

// A value that holds nothing (invalid or Null).
bool IsNullValue(const QVariant& v);
// Puts a picking button ("...") beside an edit a description table placed
// (a read-only name is shown, the key is picked); returns the button.
QPushButton* AddPickButton(QGridLayout* grid, QLineEdit* edit, const char* objectName);
// A row of check boxes under the description table.
void AddCheckRow(QGridLayout* grid, const QList<QWidget*>& boxes);
// A check box over a flag field.
TsuiDBCheckBox* FlagBox(QWidget* parent, DataSet* ds, const QString& field, const QString& caption,
                        const char* objectName);
// A Null flag or amount is stored as 0.
void ZeroWhenNull(DataSet& ds, const QString& field);
// Translates system texts among a list's rows each time they are opened
// (display only: nothing translated is written back); in English only.
void TranslateOnEachOpening(DataSet* rows, std::function<void(DataSet&)> translate);
