/*
 * Lets the user bind this till to a free shop and records the choice locally. The list is read
 * from the server each time the dialog shows or is refreshed, so it can be out of date by the time
 * a shop is confirmed. Confirming therefore reads the shop again, asks the user, claims it on the
 * server and only then writes the settings file. blnSelect becomes true at the very end and is
 * what a caller checks.
 */
#include "pos/uSelectShop.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/data/TillNumbering.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

TfrmSelectShop::TfrmSelectShop(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmSelectShop")) {
    setWindowTitle(QStringLiteral("选择零售店"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("零售店"), this);
    label->setObjectName(QStringLiteral("lblShop"));
    dtslistShop = new QComboBox(this);
    dtslistShop->setObjectName(QStringLiteral("dtslistShop"));
    // Shop names are data, so the list is kept out of translation.
    dtslistShop->setProperty("tessNoTranslate", true);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(dtslistShop, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    btnRefresh = new QPushButton(QStringLiteral("刷新"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnRefresh);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    // Keeps Enter from clicking a button on its own; FormKeyDown handles it for the list.
    for (QPushButton* b : {btnRefresh, btnOK, btnCancel})
        b->setAutoDefault(false);
    layout->addLayout(buttons);
    connect(btnRefresh, &QPushButton::clicked, this, [this] { refreshList(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    setMinimumWidth(380);
}

// blnSelect is reset so that a dialog shown a second time does not report the earlier choice.
void TfrmSelectShop::FormShow() {
    TfrmRootDialog::FormShow();
    blnSelect = false;
    dtslistShop->setFocus();
    refreshList();
}

// The list is emptied before the query. If the server fails at once it stays empty, and confirm()
// then finds no shop to claim.
void TfrmSelectShop::refreshList() {
    dtslistShop->clear();
    try {
        // An IsRegist of NULL counts as 0, so a shop where the flag was never set is offered too.
        // ShopNo as second sort key fixes the order of shops with the same code.
        QSqlQuery q = TDMFM::instance().conServer.query(QStringLiteral(
            "SELECT ShopNo, ShopName FROM QTShop WHERE COALESCE(IsRegist,0)=0 ORDER BY ShopCode, ShopNo"));
        while (q.next())
            dtslistShop->addItem(q.value(1).toString(), q.value(0).toString());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        return;
    }
    if (dtslistShop->count() == 0)
        ShowInfo(QStringLiteral("没有找到零售店，请在后台的零售店资料中设置零售店！"));
    else
        dtslistShop->setCurrentIndex(0);
}

// The focus may sit on a child widget of the combo box, so its descendants count as the list too.
// Enter on a button goes to the base dialog.
bool TfrmSelectShop::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (focused == dtslistShop || dtslistShop->isAncestorOf(focused))) {
        confirm();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

void TfrmSelectShop::confirm() {
    // With nothing selected the item data is an invalid value, which reads as an empty string;
    // this covers the empty list.
    const QString shopNo = dtslistShop->currentData().toString();
    if (shopNo.isEmpty()) {
        ShowInfo(TranslateText(QStringLiteral("请选择")) + QStringLiteral("【") +
                 TranslateText(QStringLiteral("零售店")) + QStringLiteral("】"));
        dtslistShop->setFocus();
        return;
    }
    try {
        Connection& server = TDMFM::instance().conServer;
        // The LEFT JOIN keeps a shop whose store is missing; its store name is then empty in the
        // question. If the shop itself is gone, the list is read again and the dialog stays open.
        QSqlQuery q = server.query(QStringLiteral("SELECT a.ShopNo, a.StoreNo, a.ShopCode, a.ShopName, b.StoreCode, "
                                                  "b.StoreName FROM QTShop a LEFT JOIN JBStore b ON a.StoreNo=b.StoreNo "
                                                  "WHERE a.ShopNo=?"),
                                   {shopNo});
        if (!q.next()) {
            refreshList();
            return;
        }
        const QString shopName = q.value(3).toString();
        const QString storeName = q.value(5).toString();
        // The names are already copied, so the result is released before the question waits for
        // the user, however long that takes.
        q.finish();
        const QString question = TranslateText(QStringLiteral("您选择了")) + QStringLiteral(" ") +
                                 TranslateText(QStringLiteral("零售店")) + QStringLiteral(":【") + shopName +
                                 QStringLiteral("】,") + TranslateText(QStringLiteral("所属仓库")) +
                                 QStringLiteral(":【") + storeName + QStringLiteral("】\r\n") +
                                 TranslateText(QStringLiteral("是否确认？"));
        if (!AskYesNo(question)) return;
        // Another till can take the shop while the question is open, so the claim comes after the
        // answer and its outcome decides, not the list or the row read above.
        const ShopClaim claim = ClaimShop(server, TDMFM::instance().conClient, shopNo);
        if (!claim.claimed) {
            ShowInfo(QStringLiteral("该零售店已被其他收银机选择，请重新选择。"));
            refreshList();
            return;
        }
        // Written only for a successful claim, with the numbers the claim returned. A till refused
        // above keeps its former settings.
        WriteIniString(strPosIniFile, QStringLiteral("SysSet"), QStringLiteral("ShopNo"), claim.shopNo);
        WriteIniString(strPosIniFile, QStringLiteral("SysSet"), QStringLiteral("StoreNo"), claim.storeNo);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        return;
    }
    blnSelect = true;
    accept();
}

} // namespace pos
