/*
 * Builds the dialog for writing an internal message and moves operators between two in-memory
 * lists, candidates on one side and recipients on the other. Opening the form loads both lists
 * through OpenLists; buttons and double clicks then pass rows across in MoveOperator. Send checks
 * the text and the recipients, hands them to SendOAMessage and, on success, reloads the lists and
 * empties the fields. The lists must be open before a move has any effect, since MoveOperator
 * returns while either data set is inactive.
 */
#include "backoffice/retail/uOASend.h"
#include "core/ActionErrors.h"

#include "backoffice/retail/OAMessages.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Both statements return the same three columns, because MoveOperator copies these fields by name
// in either direction.
const QString kOperators = QStringLiteral("SELECT UserNo, UserCode, UserName FROM JBUser ORDER BY UserCode");
// A condition that is never true yields the columns without rows, so the recipient list opens
// active but empty and can take appended rows.
const QString kNoOperators = QStringLiteral("SELECT UserNo, UserCode, UserName FROM JBUser WHERE 1=2");

QPushButton* button(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// UserNo is loaded but gets no column: it travels with the row for Send, while the operator sees
// code and name.
DataGrid* operatorGrid(const char* name, DataSet* ds, QWidget* parent) {
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSet(ds);
    g->setColumns({GridColumn::forField(QStringLiteral("UserCode"), QStringLiteral("操作员编号"), 90),
                   GridColumn::forField(QStringLiteral("UserName"), QStringLiteral("操作员名称"), 110)});
    g->setReadOnly(true);
    return g;
}
} // namespace

TfrmOASend::TfrmOASend(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmOASend")) {
    setWindowTitle(QStringLiteral("OA发送"));
    // Created before the grids, because operatorGrid binds each grid to its data set.
    dtsSource = new DataSet(this);
    dtsdst = new DataSet(this);

    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* source = new QGroupBox(QStringLiteral("系统操作员列表"), this);
    source->setObjectName(QStringLiteral("grpSource"));
    auto* sl = new QVBoxLayout(source);
    DBGSource = operatorGrid("DBGSource", dtsSource, source);
    sl->addWidget(DBGSource);
    auto* dst = new QGroupBox(QStringLiteral("信息接收员列表"), this);
    dst->setObjectName(QStringLiteral("grpDst"));
    auto* dl = new QVBoxLayout(dst);
    DBGDst = operatorGrid("DBGDst", dtsdst, dst);
    dl->addWidget(DBGDst);
    auto* moves = new QVBoxLayout;
    // The names run against the arrows: suiBtMoveleft carries ">" and adds to the recipients on
    // the right, suiBtMoveright carries "<" and takes one back.
    suiBtMoveleft = button(">", "suiBtMoveleft", this);
    suiBtMoveleftAll = button(">>", "suiBtMoveleftAll", this);
    suiBtMoveright = button("<", "suiBtMoveright", this);
    suiBtMoverightAll = button("<<", "suiBtMoverightAll", this);
    moves->addStretch();
    for (QPushButton* b : {suiBtMoveleft, suiBtMoveleftAll, suiBtMoveright, suiBtMoverightAll}) {
        b->setFixedWidth(40);
        moves->addWidget(b);
    }
    moves->addStretch();
    lists->addWidget(source, 1);
    lists->addLayout(moves);
    lists->addWidget(dst, 1);
    layout->addLayout(lists, 1);

    auto* subjectRow = new QHBoxLayout;
    auto* subjectLabel = new QLabel(QStringLiteral("主题："), this);
    subjectLabel->setObjectName(QStringLiteral("lblSubject"));
    edtSubject = new QLineEdit(this);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    subjectRow->addWidget(subjectLabel);
    subjectRow->addWidget(edtSubject, 1);
    layout->addLayout(subjectRow);
    EdtMsg = new QPlainTextEdit(this);
    EdtMsg->setObjectName(QStringLiteral("EdtMsg"));
    EdtMsg->setMaximumHeight(110);
    // The dialog sees the editor's key presses first, so Ctrl+Enter can be caught before the
    // editor handles it.
    EdtMsg->installEventFilter(this);
    layout->addWidget(EdtMsg);
    auto* buttons = new QHBoxLayout;
    auto* hint = new QLabel(QStringLiteral("发送：Ctrl+Enter"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    suiButton1 = button("发 送", "suiButton1", this);
    suiButton2 = button("退 出", "suiButton2", this);
    buttons->addWidget(hint);
    buttons->addStretch();
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    layout->addLayout(buttons);

    connect(suiBtMoveleft, &QPushButton::clicked, this, [this] { MoveOperator(true, false); });
    connect(suiBtMoveleftAll, &QPushButton::clicked, this, [this] { MoveOperator(true, true); });
    connect(suiBtMoveright, &QPushButton::clicked, this, [this] { MoveOperator(false, false); });
    connect(suiBtMoverightAll, &QPushButton::clicked, this, [this] { MoveOperator(false, true); });
    // The clicked cell is not passed on; MoveOperator works on the data set's current row.
    connect(DBGSource, &DataGrid::cellDoubleClicked, this, [this] { MoveOperator(true, false); });
    connect(DBGDst, &DataGrid::cellDoubleClicked, this, [this] { MoveOperator(false, false); });
    connect(suiButton1, &QPushButton::clicked, this, [this] { Send(); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { reject(); });
    resize(560, 460);
}

// A failed load is reported here and goes no further, so the dialog still opens.
void TfrmOASend::IniForm() {
    TfrmRootDialog::IniForm();
    try {
        OpenLists();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
}

void TfrmOASend::OpenLists() {
    Connection& c = FormConnection();
    dtsSource->open(c, kOperators);
    dtsdst->open(c, kNoOperators);
}

void TfrmOASend::MoveOperator(bool toRecipients, bool all) {
    DataSet* from = toRecipients ? dtsSource : dtsdst;
    DataSet* to = toRecipients ? dtsdst : dtsSource;
    // Covers lists that failed to open as well as a source with no rows left.
    if (!from->isActive() || !to->isActive() || from->isEmpty()) return;
    // The lists live in memory only: nothing is written back to JBUser.
    const auto moveCurrent = [&] {
        // The row is copied and posted before it is removed, since its values are read from the
        // source's current row.
        to->append();
        for (const char* field : {"UserNo", "UserCode", "UserName"})
            to->setValue(QString::fromLatin1(field), from->value(QString::fromLatin1(field)));
        to->post();
        from->remove();
    };
    if (all) {
        // Each pass removes one row, so three operators take three passes. Going to the first row
        // each time gives every pass a current row, wherever the last removal left it.
        while (!from->isEmpty()) {
            from->first();
            moveCurrent();
        }
    } else if (from->currentRow() >= 0) {
        moveCurrent();
    }
}

// False means nothing was written and the fields still hold what was typed. The text and the
// recipients are required; the subject may stay empty.
bool TfrmOASend::Send() {
    if (EdtMsg->toPlainText().isEmpty()) {
        ShowInfo(QStringLiteral("请输入发送内容!"));
        EdtMsg->setFocus();
        return false;
    }
    if (dtsdst->isEmpty()) {
        ShowInfo(QStringLiteral("请选择信息接收人员!"));
        return false;
    }
    QList<OARecipient> recipients;
    // Read by row index, so the list needs no stepping through its current row.
    for (int i = 0; i < dtsdst->rowCount(); ++i)
        recipients << OARecipient{dtsdst->valueAt(i, QStringLiteral("UserNo")).toString(),
                                  dtsdst->valueAt(i, QStringLiteral("UserCode")).toString(),
                                  dtsdst->valueAt(i, QStringLiteral("UserName")).toString()};
    try {
        SendOAMessage(FormConnection(), strCurUserNo, recipients, QDateTime::currentDateTime(),
                      edtSubject->text(), EdtMsg->toPlainText());
    } catch (const DbError& e) {
        // Nothing was sent: the dialog keeps the message and its recipients.
        ReportActionError(e, QStringLiteral("发送失败！"));
        return false;
    }
    ShowInfo(QStringLiteral("OA发送成功!"));
    // The message is already written here, so a failed reload is reported but does not change the
    // result.
    try {
        OpenLists();
    } catch (const DbError& e) {
        ReportActionError(e);
    }
    // Emptied whether or not the reload worked, since this message has gone out.
    edtSubject->clear();
    EdtMsg->clear();
    return true;
}

// Takes both the main Return key and the keypad's Enter. Only the Ctrl bit is tested, so
// Ctrl+Shift+Enter sends as well. The button is clicked rather than Send called, so a disabled
// button would block the shortcut too; returning true keeps the key press from the editor.
bool TfrmOASend::eventFilter(QObject* watched, QEvent* e) {
    if (watched == EdtMsg && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
            suiButton1->click();
            return true;
        }
    }
    return TfrmRootDialog::eventFilter(watched, e);
}
