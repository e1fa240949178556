/*
 * Lists and edits the reminders of one operator. The list limits its query to the current
 * operator's name and owns the editor. In the editor the memo text and the done mark are bound to
 * dtsBaseInfo, but the date and time edits are not: showDateTimes copies the record into them,
 * CheckFields sends them back through writeDateTimes, and HasUnsavedChanges compares both sides.
 * Checking, comparing and writing all use MemoDateTime, so one rule decides what counts as no
 * date.
 */
#include "backoffice/shell/uFZMemory.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/ui/DataControls.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>

namespace {
// A QDateEdit cannot be empty, so this day stands for "no date". It is also the lowest day the
// edits accept, which is what makes Qt show their special blank text.
const QDate kNoDate(1900, 1, 1);

QDateEdit* makeDateEdit(QWidget* parent, const char* name) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    e->setMinimumDate(kNoDate);
    e->setSpecialValueText(QStringLiteral(" ")); // the first day shows empty: no date
    return e;
}

QTimeEdit* makeTimeEdit(QWidget* parent, const char* name) {
    auto* e = new QTimeEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return e;
}

// Null or unreadable values become kNoDate at midnight, and the date shows blank. MemoDateTime
// turns that pair back into Null, so an empty field survives the way to the screen and back.
void showValue(const QVariant& v, QDateEdit* date, QTimeEdit* time) {
    const QDateTime dt = v.toDateTime();
    date->setDate(dt.isValid() ? dt.date() : kNoDate);
    time->setTime(dt.isValid() ? dt.time() : QTime(0, 0));
}
} // namespace

Condition MemoOwnerCondition(const QString& operatorName) {
    return Condition::equals(QStringLiteral("Operator"), operatorName);
}

QVariant MemoDateTime(const QDate& date, const QTime& time, const QDate& noDate) {
    // The floor itself counts as none: with noDate 1900-01-01, the day 1900-01-01 at 08:00 gives
    // Null and its time is dropped, while 1900-01-02 at 08:00 is kept.
    if (!date.isValid() || date <= noDate) return QVariant();
    return QDateTime(date, time.isValid() ? time : QTime(0, 0));
}

// ---- the editor ---------------------------------------------------------------------------------

TfrmFZMemoryEdit::TfrmFZMemoryEdit(QWidget* owner)
    : TfrmBaseDataEdit(owner, QStringLiteral("frmFZMemoryEdit")) {
    setWindowTitle(QStringLiteral("个人备忘录编辑"));
    auto* grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(12, 12, 12, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto row = [&](int r, const char* labelName, const char* caption, QWidget* a, QWidget* b) {
        auto* l = new QLabel(QString::fromUtf8(caption), pnlBody);
        l->setObjectName(QLatin1String(labelName));
        grid->addWidget(l, r, 0, Qt::AlignRight | Qt::AlignVCenter);
        auto* pair = new QHBoxLayout;
        pair->addWidget(a, 1);
        pair->addWidget(b, 1);
        grid->addLayout(pair, r, 1);
    };
    dtMemoryDate = makeDateEdit(pnlBody, "dtMemoryDate");
    dtMemoryTime = makeTimeEdit(pnlBody, "dtMemoryTime");
    row(0, "lblMemoryDate", "备忘时间", dtMemoryDate, dtMemoryTime);
    dtExcutDate = makeDateEdit(pnlBody, "dtExcutDate");
    dtExcutTime = makeTimeEdit(pnlBody, "dtExcutTime");
    row(1, "lblExcutDate", "执行时间", dtExcutDate, dtExcutTime);
    auto* l = new QLabel(QStringLiteral("备忘录内容"), pnlBody);
    l->setObjectName(QStringLiteral("lblMemoryContent"));
    grid->addWidget(l, 2, 0, Qt::AlignRight | Qt::AlignTop);
    suidbMemoryContent = new TsuiDBMemo(pnlBody);
    suidbMemoryContent->setObjectName(QStringLiteral("suidbMemoryContent"));
    suidbMemoryContent->setDataField(dtsBaseInfo, QStringLiteral("MemoryContent"));
    grid->addWidget(suidbMemoryContent, 2, 1);
    suidbchkExcut = FlagBox(pnlBody, dtsBaseInfo, QStringLiteral("ExcuteFlag"), QStringLiteral("已执行"),
                            "suidbchkExcut");
    grid->addWidget(suidbchkExcut, 3, 1);
    grid->setColumnStretch(1, 1);
    suichkContinue->setVisible(false);
    resize(480, 330);
}

QWidget* TfrmFZMemoryEdit::CodeEdit() const {
    return suidbMemoryContent;
}

void TfrmFZMemoryEdit::IniForm() {
    TfrmBaseDataEdit::IniForm();
    if (intEdit == 1 && dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) {
        // The list filters on this field with the same name, so a memo stored under another one
        // would not appear there.
        dtsBaseInfo->setValue(QStringLiteral("Operator"), strCurUserName);
        QDateTime now = QDateTime::currentDateTime();
        try {
            // The server's clock is preferred, so memos written at different workstations follow
            // one time.
            now = GetServerTime(RecordConnection());
        } catch (const DbError&) {
            // The workstation's clock stands in; the operator sees and may change it.
        }
        // Rebuilt without milliseconds: 14:05:09.730 becomes 14:05:09. The time edit works in
        // whole seconds, and a leftover fraction could make the record differ from the edits
        // although nobody changed anything.
        dtsBaseInfo->setValue(
            QStringLiteral("MemoryDate"),
            QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
    }
    // Comes after the presets, so the unbound edits start from the values just set.
    showDateTimes();
}

void TfrmFZMemoryEdit::showDateTimes() {
    if (!dtsBaseInfo->isActive() || dtsBaseInfo->currentRow() < 0) return;
    showValue(dtsBaseInfo->value(QStringLiteral("MemoryDate")), dtMemoryDate, dtMemoryTime);
    showValue(dtsBaseInfo->value(QStringLiteral("ExcutDate")), dtExcutDate, dtExcutTime);
}

void TfrmFZMemoryEdit::writeDateTimes() {
    // In the comparisons below a Null becomes an invalid QDateTime, and two invalid ones are
    // equal, so an empty field left empty is not written.
    const QVariant memory = MemoDateTime(dtMemoryDate->date(), dtMemoryTime->time(), kNoDate);
    const QVariant due = MemoDateTime(dtExcutDate->date(), dtExcutTime->time(), kNoDate);
    // Only a real change is written, so an untouched record stays unchanged.
    if (dtsBaseInfo->value(QStringLiteral("MemoryDate")).toDateTime() != memory.toDateTime())
        dtsBaseInfo->setValue(QStringLiteral("MemoryDate"), memory);
    if (dtsBaseInfo->value(QStringLiteral("ExcutDate")).toDateTime() != due.toDateTime())
        dtsBaseInfo->setValue(QStringLiteral("ExcutDate"), due);
}

// Changes in the date and time edits have not reached the data set yet, so they are compared here
// with the same conversion writeDateTimes uses. Nothing is written. With intEdit 3 those edits are
// disabled and cannot hold a change.
bool TfrmFZMemoryEdit::HasUnsavedChanges() const {
    if (TfrmBaseDataEdit::HasUnsavedChanges()) return true;
    if (!dtsBaseInfo->isActive() || dtsBaseInfo->currentRow() < 0 || intEdit == 3) return false;
    return dtsBaseInfo->value(QStringLiteral("MemoryDate")).toDateTime() !=
               MemoDateTime(dtMemoryDate->date(), dtMemoryTime->time(), kNoDate).toDateTime() ||
           dtsBaseInfo->value(QStringLiteral("ExcutDate")).toDateTime() !=
               MemoDateTime(dtExcutDate->date(), dtExcutTime->time(), kNoDate).toDateTime();
}

void TfrmFZMemoryEdit::SetEditControlsEnabled() {
    TfrmBaseDataEdit::SetEditControlsEnabled();
    const bool on = intEdit != 3;
    for (QWidget* w : {static_cast<QWidget*>(dtMemoryDate), static_cast<QWidget*>(dtMemoryTime),
                       static_cast<QWidget*>(dtExcutDate), static_cast<QWidget*>(dtExcutTime)})
        w->setEnabled(on);
}

bool TfrmFZMemoryEdit::CheckFields() {
    // Only the execution date is required: a time without a date still gives Null and is refused,
    // while an empty memo date is accepted and stored as Null.
    if (!MemoDateTime(dtExcutDate->date(), dtExcutTime->time(), kNoDate).isValid()) {
        ShowInfo(QStringLiteral("请输入执行时间！"));
        dtExcutDate->setFocus();
        return false;
    }
    // Runs only after the check has passed, so a refused save leaves the record's two dates as
    // they were.
    CommitControlEdits();
    writeDateTimes();
    // A check box that was never touched can leave its field Null; the record is to carry a
    // definite "not done".
    ZeroWhenNull(*dtsBaseInfo, QStringLiteral("ExcuteFlag"));
    return true;
}

// ---- the list -------------------------------------------------------------------------------------

TfrmFZMemory::TfrmFZMemory(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmFZMemory")) {
    setWindowTitle(QStringLiteral("个人备忘录"));
    strMDataSQL = QStringLiteral("SQLFZMemory");
    // The text condition is true for every row; the restriction to one operator lies in cndWhere
    // alone, so that line must not be dropped.
    strWhere = QStringLiteral("1=1");
    // The name is read once, here, so the operator must be known before the form is made.
    cndWhere = MemoOwnerCondition(strCurUserName);
    strMTableName = QStringLiteral("FZMemory");
    strBTableKey = QStringLiteral("FZMemoryNo");
    strSearchFields = {QStringLiteral("MemoryContent")};
    blnTakesPresetWhere = true;
    // Tied to each opening because a fresh query brings the stored, untranslated texts back.
    TranslateOnEachOpening(dtsBaseData,
                           [](DataSet& rows) { TranslateDataSetFields(rows, QStringLiteral("ExcuteName")); });
    frmSRootSet = new TfrmFZMemoryEdit(this);
}
