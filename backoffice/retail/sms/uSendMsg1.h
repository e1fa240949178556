#pragma once
// "短信群发单": one message text for a list of recipients, sent now, at a
// time, or a number of days before each recipient's birthday. The document
// stands on the bill window; its recipients come from the picker
// (TfrmSelectMsg) or a workbook, and its approval queues one message per
// recipient at the provider (ApproveSms).

#include "backoffice/documents/RootOrderBill.h"

#include <QEvent>

class QCheckBox;
class QDateEdit;
class QRadioButton;
class QTimeEdit;
class TsuiDBComboBox;
class TsuiDBMemo;

// The picker's word to its owner that a row was chosen: the recipient's key
// in V_Msg (CardNo, a text) and its kind (TypeCode), as values.
class MemberChosenEvent : public QEvent {
  public:
    static QEvent::Type type();
    MemberChosenEvent(QString cardNo, int typeCode)
        : QEvent(type()), cardNo(std::move(cardNo)), typeCode(typeCode) {}
    const QString cardNo;
    const int typeCode;
};
// The event type, as the message number the picker has always sent.
inline const int WM_MEMBERCHOSEN = QEvent::User + 1114;

class TfrmSendMsg1 : public TfrmRootOrderBill {
    Q_OBJECT
  public:
    explicit TfrmSendMsg1(QWidget* owner = nullptr);

    QString strUSer; // the provider account (SMSet.CmpName)
    QString strSign; // its signature

    TsuiDBComboBox* suidbTypeNo; // "发送方式"
    QRadioButton *RadioButton1, *RadioButton2;
    QDateEdit* dtSPBeginDate;
    QTimeEdit* dtSPBeginTime;
    TsuiDBEdit* suiDBHeadDay;
    TsuiDBMemo* suiDBMemo;
    QCheckBox* chkSkipBadNumber; // "号码不规范不发送"

    void IniForm() override;
    void initDbGrid(DataGrid* grid, const QString& dataNo) override;
    void bAddExecute() override;
    void bCheckExecute() override;
    void bUnCheckExecute() override;

    // The save: the lines tidied, then the document engine's save; the
    // refusal's input gets the focus and the lines are padded again.
    void SaveBill();
    // The approval and un-approval; the refusal's or failure's text, empty on success.
    QString AuditBill();
    QString UnAuditBill();
    // The recipients' picker for the current line ("…" of CardsCode).
    void PickRecipients();
    // One chosen recipient into the current line.
    void MemberChosen(const QString& cardNo, int typeCode);
    // "导入": the recipients of a workbook.
    void btAAClick();
    void ImportRecipients(const QString& fileName);

  protected:
    void AfterEngineStep() override;
    void customEvent(QEvent* e) override;

  private:
    void updateTimedControls();
    void writeTimingDate();
    bool m_syncing = false;
};
