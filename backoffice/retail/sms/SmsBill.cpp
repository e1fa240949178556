/*
 * Prepares the lines of a bulk message document and saves them. Lines arrive one recipient at a
 * time through FillRecipientLine or all at once through ImportSmsRecipients; TidySmsLines,
 * CheckSmsBill and FillMissingSendTimes then work on the same DataSet. A line counts as a
 * recipient when its trimmed HolderName is not empty, so blank padding rows may stay in the grid.
 * Saving through SmsBillKind fills missing send times and renumbers the lines before the base
 * class takes over. Send times come from RecipientSendTime, so the timing rules themselves are
 * kept elsewhere.
 */
#include "backoffice/retail/sms/SmsBill.h"

#include "core/Language.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include "platform/excel/WorkbookReader.h"

#include <QSqlQuery>

namespace {
// A null value reads as empty text here, so the callers need no separate null test.
QString trimmedAt(const DataSet& ds, int row, const char* field) {
    return ds.valueAt(row, QString::fromLatin1(field)).toString().trimmed();
}

// Takes a date, a date-time or text. Of text just the first ten characters count, so "1990-05-06
// 00:00:00" gives 1990-05-06. Null or unreadable input gives an invalid date, which the callers
// pass on as a missing birthday.
QDate dateOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Cuts the fraction instead of rounding: 10:15:30.750 becomes 10:15:30.000.
QDateTime toSecond(const QDateTime& t) {
    return t.addMSecs(-t.time().msec());
}
} // namespace

SmsBillKind::SmsBillKind() {
    moduleNo = kSendMsgForm;
    moduleCName = QStringLiteral("短信群发单");
    masterDataSQL = QStringLiteral("SQLSMOrder");
    detailDataSQL = QStringLiteral("SQLSMOrderDetail");
    masterTable = QStringLiteral("SMOrder");
    detailTable = QStringLiteral("SMOrderMember");
    masterKey = QStringLiteral("OrderNo");
    detailKey = QStringLiteral("OrderNo");
    billName = kSendMsgBill;
    footerFields = {QStringLiteral("CardsCode")};
    // IsSucess tells whether a line of this one document was queued, so it is listed among the
    // fields a copy clears.
    copyClearedLines = {QStringLiteral("IsSucess")};
}

QString SmsBillKind::masterSelect() const {
    return QStringLiteral("SELECT a.* FROM SMOrder a");
}
QString SmsBillKind::detailSelect() const {
    return QStringLiteral("SELECT a.* FROM SMOrderMember a");
}

bool SmsBillKind::supports(Operation op) const {
    return op != Operation::Red;
}

// Passes on the text alone; a caller that also wants the input to focus has to use CheckSmsBill
// itself.
QString SmsBillKind::validate(const DataSet& master, const DataSet& lines) const {
    return CheckSmsBill(master, lines).text;
}

void SmsBillKind::save(DocumentContext& ctx) const {
    // The birthday choice is not in the master row but on this kind object, so the window must
    // have set it before the save starts.
    FillMissingSendTimes(ctx.lines, SendPlanOf(ctx.master, byBirthday), ctx.serverTime);
    // Filler rows and lines brought in by the picker or a workbook carry no
    // line number of their own: the stored lines are numbered as shown.
    int serial = 0;
    for (int r = 0; r < ctx.lines.rowCount(); ++r) {
        ctx.lines.setCurrentRow(r);
        ctx.lines.edit();
        // Blank rows take a number as well: three rows become 1, 2, 3 whatever they held before.
        ctx.lines.setValue(QStringLiteral("SerialNo"), ++serial);
        ctx.lines.post();
    }
    // Runs last, so that the base works on lines that already have their times and numbers.
    DocumentKind::save(ctx);
}

// One object, built on the first call and shared from then on. It is returned non-const so that
// the window can set byBirthday on it.
SmsBillKind& SendMsgKind() {
    static SmsBillKind kind;
    return kind;
}

int TidySmsLines(DataSet& lines, bool dropBadNumbers) {
    if (!lines.isActive()) return 0;
    // Posts a line still being typed, so that it is judged with its new values.
    if (lines.state() != DataSetState::Browse) lines.post();
    // The filter is not put back: afterwards the caller sees all the lines that remain.
    lines.clearFilter();
    const int name = lines.fieldIndex(QStringLiteral("HolderName"));
    const int phone = lines.fieldIndex(QStringLiteral("Telephone"));
    const int removed = lines.removeIf([&](const DataSet& ds, int raw) {
        if (ds.rawValue(raw, name).toString().trimmed().isEmpty()) return true;
        // A bad number matters just with the option set: a named line with 1380000 stays when it
        // is off and goes when it is on. A line without a name has already been removed by the
        // test above.
        return dropBadNumbers && !IsValidMobile(ds.rawValue(raw, phone).toString().trimmed());
    });
    // The line the cursor stood on may be gone, so it goes back to the first.
    lines.first();
    return removed;
}

SmsBillError CheckSmsBill(const DataSet& master, const DataSet& lines) {
    using F = SmsBillError::Focus;
    if (master.isEmpty() || master.isNull(QStringLiteral("OrderDate")))
        return {QStringLiteral("【") + TranslateText(QStringLiteral("单据日期")) + QStringLiteral("】") +
                    TranslateText(QStringLiteral("不能为空。")),
                F::Date};
    if (master.text(QStringLiteral("Memo")).trimmed().isEmpty())
        return {TranslateText(QStringLiteral("发送内容不能为空！")), F::Memo};
    int named = 0;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (!trimmedAt(lines, r, "HolderName").isEmpty()) ++named;
    // A grid holding nothing but blank padding rows is refused like an empty one.
    if (named == 0)
        return {QStringLiteral("【") + TranslateText(QStringLiteral("单据明细")) + QStringLiteral("】") +
                    TranslateText(QStringLiteral("不能为空。")),
                F::Lines};
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString name = trimmedAt(lines, r, "HolderName");
        // A number without a name is no fault here, since the line is not a recipient.
        if (name.isEmpty()) continue;
        const QString number = trimmedAt(lines, r, "Telephone");
        if (IsValidMobile(number)) continue;
        // Stops at the first faulty line. The suffix sits inside the brackets after the name: 李
        // with 1380000 reads "收信人[李(非11位)] 的手机号码不正确或为空！", while an empty number adds no suffix.
        return {TranslateText(QStringLiteral("收信人[")) + name + TranslateText(MobileFaultSuffix(number)) +
                    TranslateText(QStringLiteral("] 的手机号码不正确或为空！")),
                F::Lines};
    }
    return {};
}

SmsSendPlan SendPlanOf(const DataSet& master, bool byBirthday) {
    SmsSendPlan plan;
    // The default plan has no send type, which RecipientSendTime treats as sending now.
    if (master.isEmpty()) return plan;
    plan.typeNo = master.text(QStringLiteral("TypeNo"));
    plan.byBirthday = byBirthday;
    plan.timingDate = master.asDateTime(QStringLiteral("TimingDate"));
    plan.headDay = int(master.asInt(QStringLiteral("HeadDay")));
    return plan;
}

void FillMissingSendTimes(DataSet& lines, const SmsSendPlan& plan, const QDateTime& serverNow) {
    const QDateTime now = toSecond(serverNow);
    // A copy, because the caller's plan must stay unchanged. Left without a time,
    // RecipientSendTime would fall back to tomorrow at midnight.
    SmsSendPlan timed = plan;
    // Without a document time a timed message leaves now (a birthday one on
    // its day at this time), never on a day already gone.
    if (plan.typeNo == kSendTimed && !timed.timingDate.isValid()) timed.timingDate = now;
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (trimmedAt(lines, r, "HolderName").isEmpty()) continue;
        // A time already present wins, whether it came from the picker, the workbook or the
        // operator; changing the document's time later does not move it.
        if (!lines.valueAt(r, QStringLiteral("TimingDate")).isNull()) continue;
        const QDate born = dateOf(lines.valueAt(r, QStringLiteral("BirhtDate")));
        lines.setCurrentRow(r);
        lines.edit();
        lines.setValue(QStringLiteral("TimingDate"), RecipientSendTime(timed, born, now));
        lines.post();
    }
}

bool FillRecipientLine(Connection& c, DataSet& lines, const QString& cardNo, int typeCode,
                       const SmsSendPlan& plan, const QDateTime& serverNow) {
    QSqlQuery q = c.query(QStringLiteral("SELECT CardsCode, HolderNAme, BirhtDate, Telephone FROM V_Msg "
                                         "WHERE CardNo = ? AND TypeCode = ?"),
                          {cardNo, typeCode});
    // Just the first row is read, should the view return several.
    const bool found = q.next();
    // Done even when nothing was found, because the cursor steps below need a line to stand on.
    if (lines.isEmpty()) lines.append();
    if (found) {
        // A line just appended is already open for input, so edit() is called from Browse alone.
        if (lines.state() == DataSetState::Browse) lines.edit();
        const QDate born = dateOf(q.value(2));
        lines.setValue(QStringLiteral("CardsCode"), q.value(0));
        lines.setValue(QStringLiteral("HolderName"), q.value(1));
        // An unreadable birthday is stored as null, not as an invalid date.
        lines.setValue(QStringLiteral("BirhtDate"), born.isValid() ? QVariant(born) : QVariant());
        lines.setValue(QStringLiteral("Telephone"), q.value(3));
        lines.setValue(QStringLiteral("CardNo"), cardNo);
        lines.setValue(QStringLiteral("TypeCode"), typeCode);
        // Set at once from the current plan, so FillMissingSendTimes leaves this line alone at
        // save.
        lines.setValue(QStringLiteral("TimingDate"), RecipientSendTime(plan, born, toSecond(serverNow)));
    }
    // Also closes an edit that was open before the call when no recipient was found.
    if (lines.state() != DataSetState::Browse) lines.post();
    // Leaves the cursor on the line the next pick will fill. Three picks into an empty grid give
    // three filled lines and a blank fourth.
    if (lines.currentRow() >= lines.rowCount() - 1) {
        lines.append();
        lines.post();
    } else {
        lines.next();
    }
    return found;
}

namespace {
// Yields a QDateTime with withTime and a QDate without. An invalid result means "leave the field
// unset", so an unreadable send date is later supplied by FillMissingSendTimes.
QVariant cellDate(const QVariant& v, bool withTime) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return withTime ? QVariant(v.toDateTime()) : QVariant(v.toDateTime().date());
    if (v.metaType().id() == QMetaType::QDate)
        return withTime ? QVariant(v.toDate().startOfDay()) : QVariant(v.toDate());
    const QString text = v.toString().trimmed();
    if (text.isEmpty()) return {};
    if (withTime) {
        for (const char* format :
             {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy/M/d H:mm:ss", "yyyy/M/d H:mm"}) {
            const QDateTime t = QDateTime::fromString(text, QString::fromLatin1(format));
            if (t.isValid()) return t;
        }
    }
    // Also the fallback for a send date whose time part cannot be read: "2024-03-05 noon" becomes
    // the start of 2024-03-05.
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(text.left(10), QString::fromLatin1(format));
        if (d.isValid()) return withTime ? QVariant(d.startOfDay()) : QVariant(d);
    }
    return {};
}
} // namespace

int ImportSmsRecipients(DataSet& lines, const QString& fileName, int padTo) {
    WorkbookSheet sheet;
    try {
        sheet = WorkbookReader::readFirstSheet(fileName);
    } catch (const ExcelError& e) {
        // Rethrown as DbError, so callers have one exception type to handle.
        throw DbError(TranslateText(QStringLiteral("无法读取该文件：")) + fileName + QLatin1Char('\n') +
                      e.message());
    }
    // The columns by their headers in the first row.
    const struct {
        const char* header;
        const char* field;
    } columns[] = {{"编号", "CardsCode"},
                   {"收信人", "HolderName"},
                   {"发送日期", "TimingDate"},
                   {"手机号码", "Telephone"},
                   {"生日", "BirhtDate"}};
    int at[5];
    for (int i = 0; i < 5; ++i) {
        // -1 marks a column the sheet lacks. An empty sheet has no header row, so all five stay -1
        // and the check below refuses it. If a header occurs twice, the rightmost column is used.
        at[i] = -1;
        const QVector<QVariant> head = sheet.rows.value(0);
        for (int col = 0; col < head.size(); ++col)
            if (sheet.text(0, col).trimmed() == QString::fromUtf8(columns[i].header)) at[i] = col;
    }
    // Index 3 is 手机号码 in the table above. This check has to come before the lines are touched,
    // because a refused file must leave them as they were.
    if (at[3] < 0)
        // The header is named as the workbook must spell it, in either language.
        throw DbError(TranslateText(QStringLiteral("工作表的第一行缺少这一列：")) + QStringLiteral("“手机号码” ") +
                      fileName);
    // An open edit is discarded, not posted, since its line is about to be removed anyway.
    if (lines.state() != DataSetState::Browse) lines.cancel();
    lines.clearFilter();
    lines.removeIf([](const DataSet&, int) { return true; });
    int read = 0;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString phone = sheet.text(r, at[3]).trimmed();
        if (phone.isEmpty()) continue;
        lines.append();
        for (int i = 0; i < 5; ++i) {
            if (at[i] < 0) continue;
            const QString field = QString::fromLatin1(columns[i].field);
            QVariant v;
            // Indexes 2 and 4 are the send date and the birthday in columns[]. Together with at[3]
            // they depend on the order of that table, so reorder all of them together.
            if (i == 2)
                v = cellDate(sheet.cell(r, at[i]), true);
            else if (i == 4)
                v = cellDate(sheet.cell(r, at[i]), false);
            else
                v = sheet.text(r, at[i]).trimmed();
            // An empty cell leaves its field null instead of storing empty text.
            if (v.isValid() && !(v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
                lines.setValue(field, v);
        }
        lines.post();
        ++read;
    }
    // Padding comes after the counting, so the blank rows are not part of the result.
    PadRows(lines, padTo);
    return read;
}
