/*
 * Lets the operator search for message recipients by code, name, birthday window and kind, and
 * hands each chosen row to the owner widget as a MemberChosenEvent. The constructor adds the
 * filter row to the TfrmSelect dialog and replaces the base's query, select and double-click
 * handlers. QueryRecipients joins the filters into one Condition for openRows, and
 * ChooseRecipients then reads the selected rows from dtsSelect. OpenRecipientPicker runs the
 * dialog modally, so the owner receives its events before that call returns.
 */
#include "backoffice/retail/sms/uSelectMsg.h"
#include "core/ActionErrors.h"

#include "backoffice/retail/sms/uSendMsg1.h"
#include "core/Messages.h"
#include "core/SelectSearch.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "platform/db/Dialect.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

Condition RecipientKindCondition(const QVector<int>& kinds) {
    // Without this an empty list would build "IN ()", which many databases reject. Otherwise each
    // kind gets its own bound mark: 1 and 3 give "TypeCode IN (?,?)".
    if (kinds.isEmpty()) return Condition::all();
    QStringList marks;
    QVariantList values;
    for (int k : kinds) {
        marks << QStringLiteral("?");
        values << k;
    }
    return Condition(QStringLiteral("TypeCode IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                     values);
}

// Matches birthdays by month and day; the years of begin and end are ignored. Both ends belong to
// the window.
Condition BirthdayWindowCondition(const Dialect& d, const QDate& begin, const QDate& end) {
    // A common year, so that 29 February is read as 28 February.
    const auto inYear = [](const QDate& day, int year) {
        QDate x(year, day.month(), day.day());
        if (!x.isValid()) x = QDate(year, day.month(), day.day() - 1);
        return x;
    };
    const QDate from = inYear(begin, 2001);
    QDate to = inYear(end, 2001);
    // An end before the start means the window runs over New Year. From 12-28 to 01-04 becomes
    // 2001-12-28 to 2002-01-04, which is 7 days apart and so 8 days long.
    if (to < from) to = inYear(end, 2002);
    QVariantList values;
    // anniversaryWithin receives values to fill in, so it must run as its own statement before the
    // Condition is built from both.
    const QString text =
        d.anniversaryWithin(QStringLiteral("BirhtDate"), from, int(from.daysTo(to)) + 1, values);
    return Condition(text, values);
}

TfrmSelectMsg::TfrmSelectMsg(QWidget* owner) : TfrmSelect(owner, QStringLiteral("frmSelectMsg")) {
    setWindowTitle(QStringLiteral("通讯记录"));
    strMDataSQL = QStringLiteral("SQLSelectMsg");
    strTableKey = QStringLiteral("CardsCode");
    strCodeFieldName = QStringLiteral("CardsCode");
    strNameFieldName = QStringLiteral("HolderNAme");
    strRightModuleNo = QStringLiteral("frmCardsInfo");

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlRecipients"));
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    chkBirthday = new QCheckBox(QStringLiteral("按生日"), panel);
    chkBirthday->setObjectName(QStringLiteral("chkBirthday"));
    // The editors start disabled and follow chkBirthday. They show month and day, though the date
    // inside still has a year, which BirthdayWindowCondition drops.
    const auto monthDay = [panel](const char* name, const QDate& day) {
        auto* e = new QDateEdit(day, panel);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("MM-dd"));
        e->setEnabled(false);
        return e;
    };
    const QDate today = QDate::currentDate();
    dtpBirthBegin = monthDay("dtpBirthBegin", today);
    dtpBirthEnd = monthDay("dtpBirthEnd", today.addDays(7));
    auto* lblBegin = new QLabel(QStringLiteral("开始"), panel);
    lblBegin->setObjectName(QStringLiteral("lblBirthBegin"));
    auto* lblEnd = new QLabel(QStringLiteral("结束"), panel);
    lblEnd->setObjectName(QStringLiteral("lblBirthEnd"));
    const auto kind = [panel](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, panel);
        c->setObjectName(QString::fromLatin1(name));
        // All four kinds start ticked, so the first query covers every kind listed here.
        c->setChecked(true);
        return c;
    };
    chkMember = kind("chkMember", QStringLiteral("会员"));
    chkEmployee = kind("chkEmployee", QStringLiteral("员工"));
    chkClient = kind("chkClient", QStringLiteral("客户"));
    chkSupplier = kind("chkSupplier", QStringLiteral("供应商"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkBirthday, lblBegin, dtpBirthBegin, lblEnd, dtpBirthEnd})
        l->addWidget(w);
    l->addSpacing(16);
    for (QWidget* w : std::initializer_list<QWidget*>{chkMember, chkEmployee, chkClient, chkSupplier})
        l->addWidget(w);
    l->addStretch(1);
    // Puts the filter row second in the dialog, after the layout's first item.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) v->insertWidget(1, panel);
    connect(chkBirthday, &QCheckBox::toggled, this, [this](bool on) {
        dtpBirthBegin->setEnabled(on);
        dtpBirthEnd->setEnabled(on);
    });

    lblHint->setText(QStringLiteral("按鼠往下拉可多选，按[Ctrl+鼠标] 可任选"));
    lblHint->show();
    resize(900, 480);
    // ChooseRecipients sends one event per selected row, so several rows may be selected at once.
    dbgSelect->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The query and the choice are this picker's own.
    disconnect(siobtQuery, &QPushButton::clicked, this, nullptr);
    connect(siobtQuery, &QPushButton::clicked, this, [this] { QueryRecipients(); });
    // The null slot drops the base's connection to this window whatever its handler is. Without it
    // one click would run both the base's choice and this one.
    disconnect(suibtSelect, &QPushButton::clicked, this, nullptr);
    connect(suibtSelect, &QPushButton::clicked, this, [this] { ChooseRecipients(); });
    disconnect(dbgSelect, &DataGrid::cellDoubleClicked, this, nullptr);
    connect(dbgSelect, &DataGrid::cellDoubleClicked, this, [this](int, int) { ChooseRecipients(); });
}

void TfrmSelectMsg::FormShow() {
    // The base runs first, so that nothing it does to these controls can show them again.
    TfrmSelect::FormShow();
    suibtAdd->hide();
    suibtEdit->hide();
    suiTreeSelect->hide();
}

void TfrmSelectMsg::QueryRecipients() {
    // The third entry of the box, or no entry at all, searches code and name together.
    SelectSearchKind kind = SelectSearchKind::CodeOrName;
    if (suicmbSelectType->currentIndex() == 0) kind = SelectSearchKind::Code;
    if (suicmbSelectType->currentIndex() == 1) kind = SelectSearchKind::Name;
    try {
        const Dialect& d = FormConnection().dialect();
        Condition where =
            SelectSearchCondition(d, strCodeFieldName, strNameFieldName, kind, suiCodeWhere->text());
        // An empty search condition is replaced, not joined, so that && always has a real
        // condition on its left.
        if (chkBirthday->isChecked())
            where = where.isEmpty()
                        ? BirthdayWindowCondition(d, dtpBirthBegin->date(), dtpBirthEnd->date())
                        : where && BirthdayWindowCondition(d, dtpBirthBegin->date(), dtpBirthEnd->date());
        QVector<int> kinds;
        // The codes follow from the order of the boxes, which has to match RecipientKind. The
        // counter also rises for unticked boxes: employee and supplier alone give 2 and 4.
        int code = 0;
        for (QCheckBox* box : {chkMember, chkEmployee, chkClient, chkSupplier}) {
            ++code;
            if (box->isChecked()) kinds << code;
        }
        const Condition kindWhere = RecipientKindCondition(kinds);
        openRows(where.isEmpty() ? kindWhere : where && kindWhere);
    } catch (const DbError& e) {
        // The error is reported here and goes no further, so the operator can change the search
        // and try again.
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

// Returns the number of events sent, not how many the owner acted on. An inactive or empty result
// returns 0 and leaves the dialog open.
int TfrmSelectMsg::ChooseRecipients() {
    if (!dtsSelect->isActive() || dtsSelect->isEmpty()) return 0;
    QVector<int> rows;
    if (QItemSelectionModel* s = dbgSelect->view()->selectionModel())
        for (const QModelIndex& i : s->selectedRows())
            rows << i.row();
    // With nothing selected the current row is taken, so a choice still works from the cursor
    // alone.
    if (rows.isEmpty() && dtsSelect->currentRow() >= 0) rows << dtsSelect->currentRow();
    // The selection may list rows in the order they were clicked; sorting makes recipients arrive
    // from top to bottom as shown.
    std::sort(rows.begin(), rows.end());
    // Accepting the dialog does not end this function. The rows stay readable below because
    // OpenRecipientPicker deletes the picker only after exec() has returned.
    suibtSelectClick(); // the base's choice: the current row's values, the dialog accepted
    QWidget* target = parentWidget();
    int sent = 0;
    for (int r : rows) {
        if (r < 0 || r >= dtsSelect->rowCount()) continue;
        // Without an owner nobody can receive the rows: the result is 0 although the dialog was
        // accepted.
        if (!target) break;
        MemberChosenEvent e(dtsSelect->valueAt(r, QStringLiteral("CardNo")).toString(),
                            dtsSelect->valueAt(r, QStringLiteral("TypeCode")).toInt());
        // sendEvent waits for the owner's handler, so the event may live on the stack and each
        // recipient is dealt with before the next one is sent.
        QApplication::sendEvent(target, &e);
        ++sent;
    }
    return sent;
}

bool TfrmSelectMsg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == dbgSelect->view() && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter marks the current row too.
            const QModelIndex at = dbgSelect->view()->currentIndex();
            // Adds the current row to those already selected instead of replacing them, so Enter
            // sends the whole selection plus this row.
            if (at.isValid())
                dbgSelect->view()->selectionModel()->select(at, QItemSelectionModel::Select |
                                                                    QItemSelectionModel::Rows);
            ChooseRecipients();
            // Stops the key here, so the table does not handle Enter a second time.
            return true;
        }
    }
    return TfrmSelect::eventFilter(watched, e);
}

void OpenRecipientPicker(QWidget* owner, const QString& presetCode) {
    auto* picker = new TfrmSelectMsg(owner);
    // The picker is deleted by hand below; deleting it on close as well would free it twice.
    picker->setAttribute(Qt::WA_DeleteOnClose, false);
    // The same preset goes into code and name, and has to be set before exec() shows the dialog.
    picker->strCodeFieldValue = presetCode;
    picker->strNameFieldValue = presetCode;
    picker->exec();
    delete picker;
}
