#pragma once
// A purchase receipt on the operator's road: its base data in the account the
// program made, its window found in the MDI area, and one entered as an
// operator enters it (not saved).

#include "tests/shell/RoadSteps.h"

#include "backoffice/documents/LineEntry.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/InOutOrderForm.h"
#include "core/ui/DataControls.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

// A supplier "RS01", a store "RW" and a goods item "RG1" (a shirt at 12).
inline void ReceiptBaseData(Connection& c) {
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"RG1"})) return;
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('RS1','RS01',?)",
           {QStringLiteral("华联纺织")});
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('RW1','RW',?,0)",
           {QStringLiteral("总仓")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
           "VALUES('RG1','R100',?,?,0,12,20)",
           {QStringLiteral("衬衫"), QStringLiteral("件")});
}

// The receipt window when it is the active MDI window.
inline TfrmInOutOrder* ActiveReceipt(TfrmMain& main) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    auto* w = sub ? qobject_cast<TfrmInOutOrder*>(sub->widget()) : nullptr;
    return w && w->objectName() == QLatin1String("frmCKJHOrder") && w->isVisible() ? w : nullptr;
}

// A new receipt of 10 shirts from RS01 into RW, entered but not saved.
inline void EnterReceipt(TfrmInOutOrder* w) {
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    TypeAndEnter(w->suidbPartner, QStringLiteral("RS01"));
    TypeAndEnter(w->suidbStoreName, QStringLiteral("RW"));
    w->dtsDetail->first();
    w->lineEntry().WMGoodsChosen(QStringLiteral("RG1"));
    w->dtsDetail->first(); // the choice moved on to the next line
    w->dtsDetail->setValue(QStringLiteral("Quantity"), 10);
    w->dtsDetail->post();
}
