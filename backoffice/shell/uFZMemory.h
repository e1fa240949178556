#pragma once
// Personal memos "个人备忘录": reminders of one operator, with a due time and a
// done mark. The list shows the current operator's memos only (the owner's
// name is a bound value); the desktop opens it filtered to one memo.

#include "backoffice/basedata/BaseDataEdit.h"
#include "core/ui/RootBaseInfo.h"

#include <QDateTime>

class QDateEdit;
class QTimeEdit;
class TsuiDBMemo;

// The condition of one operator's memos.
Condition MemoOwnerCondition(const QString& operatorName);
// A memo's date and time as the editor's two fields hold them: a date at the
// first day its edit offers counts as none (Null).
QVariant MemoDateTime(const QDate& date, const QTime& time, const QDate& noDate);

class TfrmFZMemoryEdit : public TfrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TfrmFZMemoryEdit(QWidget* owner = nullptr);
    QDateEdit *dtMemoryDate, *dtExcutDate;
    QTimeEdit *dtMemoryTime, *dtExcutTime;
    TsuiDBMemo* suidbMemoryContent;
    TsuiDBCheckBox* suidbchkExcut;

    void IniForm() override;
    void SetEditControlsEnabled() override;
    bool HasUnsavedChanges() const override;

  protected:
    bool CheckFields() override;
    QWidget* CodeEdit() const override;

  private:
    void showDateTimes();
    void writeDateTimes();
};

class TfrmFZMemory : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmFZMemory(QWidget* owner = nullptr);
};
