#pragma once
// "通讯记录": the picker of a bulk message's recipients over V_Msg (members,
// employees, clients and suppliers with their mobile numbers). Several rows
// are chosen at once; each chosen row reaches the owner as a
// MemberChosenEvent (key and kind), in the grid's order, before the picker
// closes. The search goes by code or name, by the kinds ticked, and by a
// birthday window of month and day, which may run across the year's end.

#include "core/db/Condition.h"
#include "core/ui/uSelect.h"

#include <QDate>
#include <QVector>

class Dialect;
class QCheckBox;
class QDateEdit;

// The kinds ticked (1 member, 2 employee, 3 client, 4 supplier); none ticked
// is every kind.
Condition RecipientKindCondition(const QVector<int>& kinds);
// The birthdays whose month and day lie from `begin` to `end`, both counted,
// over the year's end when end comes first (12-20 to 01-10: both sides).
// 29 February stands for 28 February. Only month and day of the dates count.
Condition BirthdayWindowCondition(const Dialect& d, const QDate& begin, const QDate& end);

class TfrmSelectMsg : public TfrmSelect {
    Q_OBJECT
  public:
    explicit TfrmSelectMsg(QWidget* owner = nullptr);

    QCheckBox* chkBirthday; // "按生日"
    QDateEdit *dtpBirthBegin, *dtpBirthEnd;
    QCheckBox *chkMember, *chkEmployee, *chkClient, *chkSupplier;

    // "查询": the keyword by its kind, the birthday window and the kinds.
    void QueryRecipients();
    // "选择": every marked row (the current one when none is marked) to the
    // owner, then the picker closes. Returns how many went.
    int ChooseRecipients();

  protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// Opens the picker modally for the owner, with the preset code.
void OpenRecipientPicker(QWidget* owner, const QString& presetCode);
