/*
 * Shows the action log in a grid, filters it and clears what is shown. Every reading goes through
 * openRows, which stores in m_view the condition and bound that belong to the rows on screen.
 * Clearing works from that stored view and not from the filter boxes, so a reading must come
 * before a clearing. The view is replaced by one that matches nothing when a reading fails.
 */
#include "backoffice/shell/uSystemLog.h"

#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RightAtAction.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Serves as the minimum of both date boxes and stands for "no date chosen". DateOf and SetDate
// turn it into an invalid QDate and back, so this day itself cannot be used as a filter.
const QDate kBlankDate(1900, 1, 1);
} // namespace

TfrmSystemLog::TfrmSystemLog(QWidget* owner) : TfrmRootSui(owner, QStringLiteral("frmSystemLog")) {
    setWindowTitle(QStringLiteral("系统日志"));
    dtsSystemLog = new DataSet(this);
    dtsSystemLog->setObjectName(QStringLiteral("dtsSystemLog"));

    auto* top = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    auto label = [&](int row, int column, const QString& caption, const char* name) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        filters->addWidget(l, row, column, Qt::AlignRight | Qt::AlignVCenter);
    };
    auto dateEdit = [&](const char* name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setMinimumDate(kBlankDate);
        // A space is used because Qt switches the special text off when it is given an empty one.
        d->setSpecialValueText(QStringLiteral(" ")); // the minimum shows as blank
        d->setDate(kBlankDate);
        d->setMinimumWidth(120);
        return d;
    };
    auto lineEdit = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    label(0, 0, QStringLiteral("开始日期"), "lblBeginDate");
    dtBeginDate = dateEdit("dtBeginDate");
    filters->addWidget(dtBeginDate, 0, 1);
    label(0, 2, QStringLiteral("结束日期"), "lblEndDate");
    dtEndDate = dateEdit("dtEndDate");
    filters->addWidget(dtEndDate, 0, 3);
    label(0, 4, QStringLiteral("计算机名"), "lblComputer");
    suiEdtComputer = lineEdit("suiEdtComputer");
    filters->addWidget(suiEdtComputer, 0, 5);
    label(1, 0, QStringLiteral("操作描述"), "lblDescription");
    suiEdtDesciton = lineEdit("suiEdtDesciton");
    filters->addWidget(suiEdtDesciton, 1, 1, 1, 3);
    label(1, 4, QStringLiteral("用 户 名"), "lblUserName");
    suiEdtUserNAme = lineEdit("suiEdtUserNAme");
    filters->addWidget(suiEdtUserNAme, 1, 5);
    suibtQuery = new QPushButton(QStringLiteral("查 询"), this);
    suibtQuery->setObjectName(QStringLiteral("suibtQuery"));
    suibtClear = new QPushButton(QStringLiteral("清除日志"), this);
    suibtClear->setObjectName(QStringLiteral("suibtClear"));
    // Enter pressed in a filter box must not trigger one of these buttons by accident, least of
    // all the one that clears the log.
    suibtQuery->setAutoDefault(false);
    suibtClear->setAutoDefault(false);
    filters->addWidget(suibtQuery, 0, 6);
    filters->addWidget(suibtClear, 1, 6);
    filters->setColumnStretch(5, 1);
    top->addLayout(filters);

    gdSystemLog = new DataGrid(this);
    gdSystemLog->setObjectName(QStringLiteral("gdSystemLog"));
    gdSystemLog->setDataSet(dtsSystemLog);
    GridColumn when = GridColumn::forField(QStringLiteral("ActionDate"), QStringLiteral("发生时间"), 150);
    when.displayFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    gdSystemLog->setColumns({when, GridColumn::forField(QStringLiteral("Computer"), QStringLiteral("计算机名"), 120),
                             GridColumn::forField(QStringLiteral("UserNo"), QStringLiteral("用户名"), 110),
                             GridColumn::forField(QStringLiteral("ActionContent"), QStringLiteral("操作描述"), 420)});
    gdSystemLog->setReadOnly(true);
    top->addWidget(gdSystemLog, 1);

    connect(suibtQuery, &QPushButton::clicked, this, &TfrmSystemLog::suibtQueryClick);
    connect(suibtClear, &QPushButton::clicked, this, &TfrmSystemLog::suibtClearClick);
    resize(900, 560);
}

// Compares with the box's own minimum: a box still at 1900-01-01 gives an invalid date, while
// 2024-03-05 is returned as it is.
QDate TfrmSystemLog::DateOf(const QDateEdit* edit) {
    return edit->date() == edit->minimumDate() ? QDate() : edit->date();
}

void TfrmSystemLog::SetDate(QDateEdit* edit, const QDate& date) {
    edit->setDate(date.isValid() ? date : edit->minimumDate());
}

// Loads the rows for a condition and records the matching view. Returns false after reporting a
// failure, so callers need no try block of their own.
bool TfrmSystemLog::openRows(const Condition& where) {
    try {
        // After a lost connection the reading runs once more on the new one.
        ReadAfterReconnect(FormConnection(), [&] {
            // The bound is read first: a line written while the rows are read is
            // then outside what a clearing may delete.
            m_view = SystemLogViewOf(FormConnection(), where);
            // The sort order chosen by title clicks is read before the data set is opened again
            // and applied afterwards, so a new query keeps the order the user picked.
            const QString sort = dtsSystemLog->sortText();
            dtsSystemLog->open(FormConnection(), strSQL, where);
            if (!sort.isEmpty()) dtsSystemLog->sort(sort);
        });
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        // The condition 1=2 is true for no row, so a clearing after a failed reading has nothing
        // to delete.
        m_view = SystemLogView{Condition(QStringLiteral("1=2")), 0};
        return false;
    }
    return true;
}

void TfrmSystemLog::IniForm() {
    TfrmRootSui::IniForm();
    // The statement must be set before openRows, which passes strSQL to the data set.
    strSQL = SystemLogStatement();
    openRows(Condition::all());
}

void TfrmSystemLog::showEvent(QShowEvent* e) {
    // Read before the base class handles the event, so the value tells whether the window had been
    // shown before this time. On the first showing the extra reading below is skipped.
    const bool again = m_shownOnce;
    TfrmRootSui::showEvent(e);
    // A window that only hid on closing shows the whole log again.
    if (again && isOpened()) openRows(Condition::all());
}

void TfrmSystemLog::suibtQueryClick() {
    SystemLogFilter f;
    f.begin = DateOf(dtBeginDate);
    f.end = DateOf(dtEndDate);
    // A query needs both ends of the range, although the first opening shows the log without one.
    // The three text filters may stay empty.
    if (!f.begin.isValid() || !f.end.isValid()) {
        ShowInfo(QStringLiteral("请选择开始日期和结束日期！"));
        return;
    }
    f.computer = suiEdtComputer->text();
    f.description = suiEdtDesciton->text();
    f.userName = suiEdtUserNAme->text();
    openRows(SystemLogCondition(FormConnection().dialect(), f));
}

void TfrmSystemLog::suibtClearClick() {
    // Nothing is asked when there are no rows on screen, for instance after a query that found
    // none.
    if (!dtsSystemLog->isActive() || dtsSystemLog->isEmpty()) return;
    // The log is the trail of every operator's work: only an administrator
    // clears it, whatever right opened the viewer.
    if (!CurrentOperatorIsAdministrator(FormConnection())) return;
    if (!AskYesNo(TranslateText(QStringLiteral("清除日志")) + QStringLiteral("\n") +
                  TranslateText(QStringLiteral("您确实要删除吗？"))))
        return;
    try {
        // Uses the stored view: if the user queried March and then typed April dates without
        // pressing the query button, the March rows are the ones cleared.
        ClearSystemLog(FormConnection(), m_view, strCurUserName);
    } catch (const std::exception& e) {
        ReportActionError(e, Bracketed(QStringLiteral("清除日志")) +
                                 TranslateText(QStringLiteral("无法完成此项操作。")));
        return;
    }
    // Reads again with the same condition, so lines written after the earlier bound was taken can
    // now appear.
    openRows(m_view.where);
}
