#pragma once
// The bulk-message document (SMOrder with its recipient lines SMOrderMember)
// as a document kind, and the line chores of its window, without widgets:
// tidying the lines before a save, the checks of a save, the send times of
// lines that have none, and filling a line from the recipients' view V_Msg.

#include "backoffice/documents/DocumentKind.h"
#include "backoffice/retail/sms/SmsRules.h"

#include <QDateTime>
#include <QString>

class Connection;
class DataSet;

// The form name, module key and JBBill row of the document.
inline const QString kSendMsgForm = QStringLiteral("frmSendMsg1");
inline const QString kSendMsgBill = QStringLiteral("SMOrder");

// The kinds of recipient in V_Msg (TypeCode).
enum class RecipientKind { Member = 1, Employee = 2, Client = 3, Supplier = 4 };

class SmsBillKind : public DocumentKind {
  public:
    SmsBillKind();
    QString masterSelect() const override;
    QString detailSelect() const override;
    // Approval and un-approval are the window's own (ApproveSms and
    // UnapproveSms reach the provider); there is no red reversal.
    bool supports(Operation op) const override;
    // The checks in their order, from SmsBillError.
    QString validate(const DataSet& master, const DataSet& lines) const override;
    // Numbers the lines 1..n, fills the send times they lack, then inserts.
    void save(DocumentContext& ctx) const override;
    // Whether the window's second choice ("生日前") is taken; the window sets it.
    bool byBirthday = false;
};
// The kind every window of the document uses.
SmsBillKind& SendMsgKind();

// Removes the lines without a recipient's name and, when dropBadNumbers is
// set ("号码不规范不发送"), every line whose number is not a valid mobile number.
// Returns how many lines were removed.
int TidySmsLines(DataSet& lines, bool dropBadNumbers);

// The first refusal of a save, and which input it concerns.
struct SmsBillError {
    enum class Focus { None, Date, Memo, Lines };
    QString text; // empty: none
    Focus focus = Focus::None;
};
// Empty date, empty message text, no line, a line with a name whose number
// is empty or not valid ("收信人[" name suffix "] 的手机号码不正确或为空！").
SmsBillError CheckSmsBill(const DataSet& master, const DataSet& lines);

// How the document in the master row sends (the birthday choice is the window's).
SmsSendPlan SendPlanOf(const DataSet& master, bool byBirthday);

// Gives every line that has a recipient but no send time its time: "即时发送"
// now; "定时发送" the document's time (now to the second without one), or
// with the birthday choice the recipient's birthday send date at midnight.
void FillMissingSendTimes(DataSet& lines, const SmsSendPlan& plan, const QDateTime& serverNow);

// Fills the current line (a new line at the end when there is none) with the
// recipient of V_Msg of the key and kind, and its send time, then moves to
// the next line, appending an empty one at the end. False when the view has
// no such recipient (the cursor still moves on). Throws DbError.
bool FillRecipientLine(Connection& c, DataSet& lines, const QString& cardNo, int typeCode,
                       const SmsSendPlan& plan, const QDateTime& serverNow);

// Replaces the lines with the recipients of the workbook's first sheet
// (.xlsx or .xls): its first row names the columns 编号 (CardsCode), 收信人
// (HolderName), 发送日期 (TimingDate), 手机号码 (Telephone) and 生日
// (BirhtDate), in any order; rows without a number are left out. Then pads
// the lines to padTo rows. Returns the recipients read. A file that cannot be
// read, or a sheet without the column 手机号码, throws DbError with a message
// the operator can act on; the lines are then left as they were.
int ImportSmsRecipients(DataSet& lines, const QString& fileName, int padTo = 30);
