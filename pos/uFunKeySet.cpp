/*
 * Lets the cashier give each sale function a key of their own by pressing it on a grid row.
 * Showing the form loads the local table into one dataset; key presses and the restore button
 * change only that dataset, and Save writes the pending changes back within a transaction. The
 * event filter on the grid's view feeds RecordKey. Until the load has succeeded, recording,
 * restoring and saving do nothing, because each first tests that the dataset is active.
 */
#include "pos/uFunKeySet.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/ui/DataGrid.h"
#include "pos/DMFM.h"
#include "pos/FunKeys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pos {

TfrmFunKeySet::TfrmFunKeySet(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmFunKeySet")) {
    setWindowTitle(QStringLiteral("自定义按键"));
    auto* layout = new QVBoxLayout(this);
    dtsFuncKey = new DataSet(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(dtsFuncKey);
    auto column = [](const char* field, const char* caption, int width) {
        return GridColumn::forField(QString::fromLatin1(field), QString::fromUtf8(caption), width);
    };
    // FunName is the key Save updates by; the grid carries it only as an invisible column.
    GridColumn hidden = column("FunName", "", 80);
    hidden.visible = false;
    DBGridEh1->setColumns({column("FuncMemo", "功能描述", 160), column("KeyString", "默认键", 120),
                           column("NewKeyString", "自定义键", 140), column("Memo", "备注", 160), hidden});
    // Only the recorded key is the cashier's; the other titles are grey.
    for (int c : {0, 1, 3})
        DBGridEh1->setTitleColor(c, QColor(Qt::lightGray));
    // This concerns typing in the grid only: RecordKey writes to the dataset directly, so keys are
    // still recorded.
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setSortingEnabled(false);
    // The filter sits on the view because that is the widget FormShow gives the focus to, and so
    // the one that gets the key presses.
    DBGridEh1->view()->installEventFilter(this);
    layout->addWidget(DBGridEh1, 1);
    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        // Keeps the focus in the grid, so the next key after a click on a button is still
        // recorded.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        return b;
    };
    btnDefault = button("btnDefault", "恢复默认");
    buttons->addStretch();
    btnOK = button("btnOK", "确定");
    btnCancel = button("btnCancel", "取消");
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnDefault, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    resize(640, 480);
}

TfrmFunKeySet::~TfrmFunKeySet() = default;

void TfrmFunKeySet::FormShow() {
    TfrmRootDialog::FormShow();
    try {
        dtsFuncKey->open(TDMFM::instance().conClient, QStringLiteral("SELECT * FROM FuncKeySet ORDER BY FunName"));
        // The functions' descriptions in the cashier's language (shown only, never stored).
        TranslateDataSetFields(*dtsFuncKey, QStringLiteral("FuncMemo,Memo"));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        return;
    }
    DBGridEh1->view()->setFocus();
    if (!dtsFuncKey->isEmpty()) DBGridEh1->setCurrentCell(0, DBGridEh1->columnOfField(QStringLiteral("NewKeyString")));
}

bool TfrmFunKeySet::eventFilter(QObject* watched, QEvent* event) {
    // Every key pressed in the grid is recorded, the navigation keys too.
    if (watched == DBGridEh1->view() && event->type() == QEvent::KeyPress) {
        const auto* e = static_cast<QKeyEvent*>(event);
        // True swallows the key, so an arrow or Enter is stored instead of moving the row. Without
        // a current row the key goes on to the base form.
        if (RecordKey(*e)) return true;
    }
    return TfrmRootDialog::eventFilter(watched, event);
}

bool TfrmFunKeySet::RecordKey(const QKeyEvent& e) {
    if (!dtsFuncKey->isActive() || dtsFuncKey->currentRow() < 0) return false;
    dtsFuncKey->edit();
    dtsFuncKey->setValue(QStringLiteral("NewKeyString"), ShortcutTextOf(e));
    dtsFuncKey->post();
    return true;
}

void TfrmFunKeySet::RestoreDefaults() {
    if (!dtsFuncKey->isActive()) return;
    // The loop moves the dataset's current row, since edit and setValue work on that row; the
    // cashier's row is noted here and put back after the loop.
    const int current = dtsFuncKey->currentRow();
    dtsFuncKey->disableControls();
    for (int row = 0; row < dtsFuncKey->rowCount(); ++row) {
        dtsFuncKey->setCurrentRow(row);
        // Rows without a recorded key are passed over, so they are not edited and posted for
        // nothing.
        if (dtsFuncKey->text(QStringLiteral("NewKeyString")).isEmpty()) continue;
        dtsFuncKey->edit();
        dtsFuncKey->setValue(QStringLiteral("NewKeyString"), QString());
        dtsFuncKey->post();
    }
    dtsFuncKey->setCurrentRow(current);
    dtsFuncKey->enableControls();
}

bool TfrmFunKeySet::Save() {
    if (!dtsFuncKey->isActive()) return false;
    Connection& local = TDMFM::instance().conClient;
    try {
        // If the update throws, commit is not reached, and the dataset stays open for another try.
        TransactionGuard guard(local);
        dtsFuncKey->applyToTable(local, QStringLiteral("FuncKeySet"), {QStringLiteral("FunName")});
        guard.commit();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("保存失败！"), ExceptionText(e));
        return false;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    return true;
}

} // namespace pos
