// The roads to guarded actions of one group: exports, and writes reached from a menu or a button of their
// own.

#include "tests/shell/RightsRoads.h"

#include "tests/shell/RoadSteps.h"
#include "tests/support/Screenshot.h"

#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/reports/RootQryChart.h"
#include "backoffice/shell/uAutoBackUp.h"
#include "backoffice/shell/uBackUp.h"
#include "backoffice/retail/clients/ClientRecordEditors.h"
#include "backoffice/retail/clients/uClientManage.h"
#include "backoffice/trade/MoneyForms.h"
#include "backoffice/trade/QryXSOrderToJH.h"
#include "backoffice/trade/SettlementDialog.h"
#include "backoffice/warehouse/ProductionBomForm.h"
#include "backoffice/warehouse/ProductionMrpDialogs.h"
#include "backoffice/warehouse/ProductionOrderForm.h"
#include "backoffice/warehouse/ProductionPlanDialogs.h"
#include "backoffice/warehouse/StockTakingForms.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/TypeBase.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <memory>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace window_action_roads {

// ---- exports from a list a document window opened --------------------------------------------

// The file the export writes: a temporary folder of this run, removed with it.
QString exportFile(const QString& name) {
    // A function-local static, so the folder is made on the first call and later calls share it
    // until the process ends. exportFile("picker") and exportFile("settlement") therefore give
    // picker.xlsx and settlement.xlsx side by side, and a road needing another extension can take
    // the folder from the returned path.
    static const QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("tessaly-rights-roads-XXXXXX")));
    return folder.filePath(name + QStringLiteral(".xlsx"));
}

// Existence alone decides the word, so a file left by an earlier run of the same road would read
// as "written". That is why the roads that use this remove their file in prepare.
QString fileState(const QString& file) {
    return QFile::exists(file) ? QStringLiteral("written") : QStringLiteral("none");
}

// The list's "导出": greyed for the clerk (noted, the list left by "退出"),
// pressed by the holder.
template <class List> RoadStep pressListExport() {
    // List may be a window type with the members suiButton5 (export) and suiButton6 (leave); the
    // picker and the settlement list both have them. The step ends as soon as one click is
    // scheduled, and the steps after it deal with whatever the click opens.
    return RoadOn<List>(std::function<bool(List*, RoadContext&)>([](List* list, RoadContext& ctx) {
        if (!list->suiButton5->isEnabled()) {
            ctx.greyed << QStringLiteral("导出");
            SaveShot(list, QStringLiteral("rights-road-%1-greyed").arg(list->objectName()));
            // Tells answerSaveDialog that no export was started. Without this mark that step would
            // keep returning false, waiting for a save dialog that a greyed button can't open.
            ctx.memo[QStringLiteral("left")] = true;
            RoadLater([list] { QTest::mouseClick(list->suiButton6, Qt::LeftButton); });
            return true;
        }
        // The click goes through RoadLater, not straight from the step. A handler that runs a
        // modal dialog returns only when the dialog is closed, and the step that answers the
        // dialog comes after this one, so a direct click could hold up the whole road.
        RoadLater([list] { QTest::mouseClick(list->suiButton5, Qt::LeftButton); });
        return true;
    }));
}

// The save dialog answered with the file; nothing to answer when the list was
// left or the export was refused.
RoadStep answerSaveDialog(const QString& file) {
    // The file is captured by value because the step runs long after the road function that built
    // it has returned.
    return [file](RoadContext& ctx) {
        // Both ways of having no dialog end the step at once: the list was left over a greyed
        // button, or the press was answered by the refusal box. Only when neither holds is a
        // missing dialog a reason to wait.
        if (ctx.memo.contains(QStringLiteral("left")) || ctx.boxSaid(kRoadRefusedRight)) return true;
        QFileDialog* dialog = VisibleTopLevel<QFileDialog>();
        if (!dialog) return false;
        // fileNameEdit is the object name of the name field in Qt's own file dialog widget. A
        // native platform dialog has no such child, so the road needs the non-native one;
        // findChild would return null and the call would go through it.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
        // accept is a protected slot of QFileDialog, so it is called by name through the
        // meta-object. Queued, it runs after this step has returned, and the dialog doesn't close
        // underneath the code that is still using it.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return true;
    };
}

// The list left by its "退出" once the file is written.
template <class List> RoadStep leaveList() {
    // Works in passes: it waits while the save dialog is up, then schedules a click on the leave
    // button and returns false, and reports true only on a pass that finds no visible list. A list
    // already left over its greyed button passes at once.
    return [](RoadContext&) {
        if (VisibleTopLevel<QFileDialog>()) return false;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<List*>(top); list && list->isVisible()) {
                // The click is only scheduled here, so the list is still open when the step
                // returns. Returning false below makes a later pass confirm that it really went
                // away before the road moves on.
                RoadLater([list] { QTest::mouseClick(list->suiButton6, Qt::LeftButton); });
                return false;
            }
        return true;
    };
}

// The payment window is looked for among the children of the top-level widgets, not among the
// top-level widgets themselves, because findChildren doesn't include the widget it is called on.
// Hidden instances are passed over; null means none is showing yet, and callers must test for it.
TfrmJHPay* payWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (TfrmJHPay* w : top->findChildren<TfrmJHPay*>())
            if (w->isVisible()) return w;
    return nullptr;
}

// The document picker of "采购付款单", opened by its "查询".
RightsRoad pickerExport() {
    RightsRoad r;
    r.name = QStringLiteral("the document picker's 导出 follows the payment window's 导  出");
    // Rights are pairs of a module and a flag. The base is what both halves of the road hold, here
    // just enough to open the payment window; needed is what the holder has on top. The picker is
    // a different window, yet its export is judged by the payment module's bExcel.
    r.base = {{QStringLiteral("frmJHPay"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmJHPay"), QStringLiteral("bExcel")}};
    const QString file = exportFile(QStringLiteral("picker"));
    // Clears the file before the road, so that "written" in the state can come only from an export
    // made by this road.
    r.prepare = [file](Connection&) { QFile::remove(file); };
    r.steps = {RoadMenu(QStringLiteral("NJHPay")),
               [](RoadContext&) {
                   TfrmJHPay* w = payWindow();
                   if (!w) return false;
                   // The query button opens the picker that the next step waits for, so the click
                   // is deferred to let this step finish first.
                   RoadLater([w] { QTest::mouseClick(w->suitbQuery, Qt::LeftButton); });
                   return true;
               },
               pressListExport<TfrmRootSelectOrder>(), answerSaveDialog(file),
               leaveList<TfrmRootSelectOrder>()};
    // The same file name is held by prepare, the answer to the dialog and this reading. If one of
    // them differed, the state would stay "none" although an export had been made.
    r.state = [file](Connection&) { return fileState(file); };
    return r;
}

// The settlement list of a payment being entered, opened by its "选 单".
RightsRoad settlementExport() {
    RightsRoad r;
    r.name = QStringLiteral("the settlement list's 导出 follows the payment window's 导  出");
    // bAdd belongs to the base because the settlement list is reached from a payment being
    // entered. With it in both halves, bExcel is the one right that differs, and a refusal can't
    // come from the adding.
    r.base = {{QStringLiteral("frmJHPay"), QStringLiteral("bView")},
              {QStringLiteral("frmJHPay"), QStringLiteral("bAdd")}};
    r.needed = {{QStringLiteral("frmJHPay"), QStringLiteral("bExcel")}};
    const QString file = exportFile(QStringLiteral("settlement"));
    r.prepare = [file](Connection& c) {
        QFile::remove(file);
        // The supplier whose code WRP01 is typed into the partner field below. The list is opened
        // for a payment that has a partner, so the row has to exist before the window is used.
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('WRP1','WRP01',?)",
               {QStringLiteral("路权供应商")});
    };
    r.steps = {RoadMenu(QStringLiteral("NJHPay")),
               [](RoadContext&) {
                   TfrmJHPay* w = payWindow();
                   if (!w) return false;
                   // This click is made directly, not deferred: the partner can be typed only
                   // after the window has gone into adding, and both happen within this one step.
                   // Only the last click, which opens the list, is left for later.
                   QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                   TypeAndEnter(w->suidbPartner, QStringLiteral("WRP01"));
                   RoadLater([w] { QTest::mouseClick(w->btBB, Qt::LeftButton); });
                   return true;
               },
               pressListExport<TfrmSelectPayDetail>(),
               answerSaveDialog(file),
               leaveList<TfrmSelectPayDetail>(),
               [](RoadContext&) {
                   // The payment entered only to reach the list is dropped.
                   if (TfrmJHPay* w = payWindow(); w && w->bCancel->isEnabled()) w->bCancel->trigger();
                   // Passes even when no payment window is showing or its cancel is disabled: this
                   // step tidies up and checks nothing.
                   return true;
               }};
    r.state = [file](Connection&) { return fileState(file); };
    return r;
}

// ---- the record pages of "客户进程管理" -------------------------------------------------------

enum class RecordAction { Add, Edit, Delete };

// The contact persons' page of the client, its record `key` current, and the
// page's right-click menu opened on it.
RoadStep openContactMenu(const QString& key) {
    return RoadOn<TfrmClientManage>(
        std::function<bool(TfrmClientManage*, RoadContext&)>([key](TfrmClientManage* w, RoadContext&) {
            // The client is the one stored by prepareClient. Until its record can be found the
            // step returns false, so the menu isn't opened on the pages of some other client.
            if (!w->dtsBaseData->locate(QStringLiteral("ClientNo"), QStringLiteral("WRC1"))) return false;
            w->suiPageControl1->setCurrentIndex(1);
            // Tab, data set and grid of a record page share one index. Index 1 is used for all
            // three here, and changing one alone would open the menu over a page whose current
            // record was never set.
            DataSet* page = w->pageData[1];
            // A record gone already (deleted by the other half) leaves the menu on no record.
            if (!page->isActive()) return false;
            // An empty key, as the Add road passes, leaves the current record alone, since adding
            // needs none. Edit and Delete pass the LinkManNo they prepared, WRE or WRD.
            if (!key.isEmpty()) page->locate(QStringLiteral("LinkManNo"), key);
            DataGrid* grid = w->pageGrids[1];
            // The signal is emitted by hand in place of a real right click. The point is just a
            // place inside the grid for the menu; the record acted on was chosen by locate above,
            // not by what lies under that point.
            emit grid->customContextMenuRequested(QPoint(10, 10));
            return true;
        }));
}

// The menu's item: greyed (noted) for the clerk, clicked by the holder.
RoadStep clickContactMenu(RecordAction action) {
    // Runs after openContactMenu and before the editor step. It ends in one of two ways: the
    // greyed item is noted and the menu closed, or a click on the item is scheduled.
    return [action](RoadContext& ctx) {
        QMenu* menu = nullptr;
        // The object name is compared as well as the type, since another menu could be visible at
        // the same time. Without a match the step returns false and is not yet done.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(top);
                m && m->isVisible() && m->objectName() == QLatin1String("suipopClientDetail"))
                menu = m;
        if (!menu) return false;
        const char* name = action == RecordAction::Add    ? "NAdd"
                           : action == RecordAction::Edit ? "NEdit"
                                                          : "NDelete";
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name)) item = a;
        if (!item) return false;
        if (!item->isEnabled()) {
            ctx.greyed << item->text();
            SaveShot(menu, QStringLiteral("rights-road-client-menu-%1-greyed").arg(QLatin1String(name)));
            // Read by fillContactEditor, which would otherwise wait for an editor that a greyed
            // item never opens.
            ctx.memo[QStringLiteral("left")] = true;
            menu->close();
            return true;
        }
        // QMenu items are not widgets, so the click goes to the menu itself at the centre of the
        // item's rectangle, in the menu's own coordinates. It is worked out now, while the menu is
        // known to be visible.
        const QPoint at = menu->actionGeometry(item).center();
        RoadLater([menu, at] { QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at); });
        return true;
    };
}

// The record editor, given a code and a name and saved.
RoadStep fillContactEditor(const QString& code, const QString& name) {
    return [code, name](RoadContext& ctx) {
        // With the item greyed or the action refused, no editor will come, so there is nothing to
        // fill in and the road goes on to its state.
        if (ctx.memo.contains(QStringLiteral("left")) || ctx.boxSaid(kRoadRefusedRight)) return true;
        TfrmClientRecordEdit* editor = VisibleTopLevel<TfrmClientRecordEdit>();
        if (!editor) return false;
        // An empty text means that the field is left as it stands. The Edit road passes an empty
        // code and the name 新名, so the stored code WRE stays and only the name changes; the Add
        // road fills both.
        for (const auto& [field, text] :
             {std::pair{QStringLiteral("LinkManCode"), code}, std::pair{QStringLiteral("LinkManName"), name}})
            if (auto* e = qobject_cast<QLineEdit*>(editor->Control(field)); e && !text.isEmpty()) {
                e->setFocus();
                e->selectAll();
                e->setText(text);
                // QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for
                // typing by the user. It is emitted here so that code listening for typed changes
                // hears of the new text before the save.
                emit e->textEdited(text);
            }
        RoadLater([editor] { QTest::mouseClick(editor->suibtSave, Qt::LeftButton); });
        return true;
    };
}

// Holds the road until the save has closed the editor, so the state isn't read too early. When no
// editor was opened it passes immediately, which suits the refused half.
RoadStep editorClosed() {
    return [](RoadContext&) { return !VisibleTopLevel<TfrmClientRecordEdit>(); };
}

void prepareClient(Connection& c) {
    // Checked first because several roads build on this client: the three contact roads and,
    // through prepareSalesOrder, the three order roads. A second plain insert would add the same
    // ClientNo again.
    if (!c.exists("SELECT 1 FROM JBClient WHERE ClientNo='WRC1'"))
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('WRC1','WRC01',?)",
               {QStringLiteral("路权客户")});
}

// The key serves as both LinkManNo and LinkManCode, so WRE can be located by number and shows the
// same code. The contact itself is inserted without a check; each road must bring a key of its
// own.
void prepareContact(Connection& c, const QString& key, const QString& name) {
    prepareClient(c);
    c.exec("INSERT INTO KHContactMan(LinkManNo, ClientNo, LinkManCode, LinkManName) VALUES(?,'WRC1',?,?)",
           {key, key, name});
}

RightsRoad contactRoad(RecordAction action) {
    RightsRoad r;
    // The flag chosen here goes into both the road's name and its needed rights, so the text of a
    // failure names the very right that was tested.
    const QString right = action == RecordAction::Add    ? QStringLiteral("bAdd")
                          : action == RecordAction::Edit ? QStringLiteral("bEdit")
                                                         : QStringLiteral("bDelete");
    r.name = QStringLiteral("客户进程管理's right-click %1 on a record page needs %2")
                 .arg(action == RecordAction::Add    ? QStringLiteral("新增")
                      : action == RecordAction::Edit ? QStringLiteral("修改")
                                                     : QStringLiteral("删除"),
                      right);
    // The base lets both halves open the window and reach the menu; the single flag of the action
    // is then the whole difference between them.
    r.base = {{QStringLiteral("frmClientManage"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmClientManage"), right}};
    switch (action) {
    case RecordAction::Add:
        // Only the client is prepared. The contact is what the road itself must create.
        r.prepare = prepareClient;
        r.steps = {RoadMenu(QStringLiteral("NKHManage")), openContactMenu(QString()),
                   clickContactMenu(action),
                   fillContactEditor(QStringLiteral("WRA"), QStringLiteral("新联系人")), editorClosed()};
        // The new contact is looked up by its typed code WRA, because its LinkManNo is not chosen
        // by the road. The count starts at 0 and reads 1 after one successful addition.
        r.state = [](Connection& c) {
            return c.scalar("SELECT COUNT(*) FROM KHContactMan WHERE ClientNo='WRC1' AND LinkManCode='WRA'")
                .toString();
        };
        break;
    case RecordAction::Edit:
        // The old name is stored first so that the change can be seen: the state reads 旧名 until
        // the editor's save replaces it with 新名.
        r.prepare = [](Connection& c) { prepareContact(c, QStringLiteral("WRE"), QStringLiteral("旧名")); };
        r.steps = {RoadMenu(QStringLiteral("NKHManage")), openContactMenu(QStringLiteral("WRE")),
                   clickContactMenu(action), fillContactEditor(QString(), QStringLiteral("新名")),
                   editorClosed()};
        r.state = [](Connection& c) {
            return c.scalar("SELECT LinkManName FROM KHContactMan WHERE LinkManNo='WRE'").toString();
        };
        break;
    case RecordAction::Delete:
        r.prepare = [](Connection& c) { prepareContact(c, QStringLiteral("WRD"), QStringLiteral("将删")); };
        // No editor step here, since deleting opens none. The road's last step waits until no menu
        // is left on screen, whether it was closed over a greyed item or by the click.
        r.steps = {RoadMenu(QStringLiteral("NKHManage")), openContactMenu(QStringLiteral("WRD")),
                   clickContactMenu(action), [](RoadContext&) { return !VisibleTopLevel<QMenu>(); }};
        // Runs opposite to the Add road: the count starts at 1 for the prepared WRD and falls to 0
        // when the deletion goes through.
        r.state = [](Connection& c) {
            return c.scalar("SELECT COUNT(*) FROM KHContactMan WHERE LinkManNo='WRD'").toString();
        };
        break;
    }
    return r;
}

// ---- "盘点数据汇总" of "盘点单（方法二）" -----------------------------------------------------------

RightsRoad wholeCheckSummary() {
    RightsRoad r;
    r.name = QStringLiteral("盘点单（方法二）'s 盘点数据汇总 rewrites the stored sheet under bEdit");
    r.base = {{QStringLiteral("frmCKAllCheck"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmCKAllCheck"), QStringLiteral("bEdit")}};
    // Two documents are laid down for one product in one store: the stored sheet WRW1 with all its
    // quantities at 0, and the count WRK1 with a quantity of 4. The gap between 0 and 4 is what
    // lets a rewritten sheet be told from an untouched one.
    r.prepare = [](Connection& c) {
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('WRS','WRS',?)",
               {QStringLiteral("路权仓")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
               "VALUES('WRG','WRG',?,0,?)",
               {QStringLiteral("路权袜"), QStringLiteral("双")});
        // CheckFlag is 0 here and 1 on the count below: the sheet is still open to change, while
        // the count that feeds it is already approved.
        c.exec("INSERT INTO CKWholeCheck(OrderNo, OrderDate, StoreNo, CheckFlag) VALUES('WRW1', ?, 'WRS', 0)",
               {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"))});
        c.exec("INSERT INTO CKWholeCheckDetail(OrderNo, SerialNo, GoodsNo, AccountQuantity, RealQuantity, "
               "Quantity) "
               "VALUES('WRW1', 1, 'WRG', 0, 0, 0)");
        c.exec("INSERT INTO CKWholeCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, AccountQuantity, "
               "RealQuantity, "
               "Quantity) VALUES('WRW1', 1, '001', '001', 0, 0, 0)");
        // WholeOrderNo ties this count to the sheet WRW1. Its detail rows use the same goods,
        // colour and size as the sheet's, so the 4 pieces have a matching line to go to.
        c.exec("INSERT INTO CKSaveCheck(OrderNo, OrderDate, WholeOrderNo, StoreNo, CheckFlag) "
               "VALUES('WRK1', ?, 'WRW1', 'WRS', 1)",
               {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"))});
        c.exec("INSERT INTO CKSaveCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES('WRK1', 1, 'WRG', "
               "4)");
        c.exec("INSERT INTO CKSaveCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
               "VALUES('WRK1', 1, '001', '001', 4)");
    };
    // True only when the loaded record is WRW1. The button acts on the sheet in the window, and
    // without this test it could be pressed on an empty window or on another sheet.
    const auto sheet = [](TfrmCKAllCheck* w) {
        return w->dtsMain->isActive() && !w->dtsMain->isEmpty() &&
               w->dtsMain->text(QStringLiteral("OrderNo")) == QLatin1String("WRW1");
    };
    r.steps = {RoadMenu(QStringLiteral("NCKWholeCheck")),
               RoadOn<TfrmCKAllCheck>(
                   std::function<bool(TfrmCKAllCheck*, RoadContext&)>([](TfrmCKAllCheck* w, RoadContext&) {
                       // "最后单" (Ctrl+End) brings the stored sheet.
                       w->bLastOrder->trigger();
                       return true;
                   })),
               RoadOn<TfrmCKAllCheck>(std::function<bool(TfrmCKAllCheck*, RoadContext&)>(
                   [sheet](TfrmCKAllCheck* w, RoadContext& ctx) {
                       // The sheet was asked for in the step before; until it is the current
                       // record, neither the button's state nor a click would tell anything about
                       // WRW1.
                       if (!sheet(w)) return false;
                       if (!w->suibtDistrCheck->isEnabled()) {
                           ctx.greyed << w->suibtDistrCheck->text();
                           SaveShot(w, QStringLiteral("rights-road-whole-check-greyed"));
                           // A greyed button needs no mark in the memo on this road: the steps
                           // that follow close a message list if there is one and otherwise pass.
                           return true;
                       }
                       RoadLater([w] { QTest::mouseClick(w->suibtDistrCheck, Qt::LeftButton); });
                       return true;
                   })),
               [](RoadContext&) {
                   // The goods counted without book stock are listed: the list is read and closed.
                   if (TfrmAllCheckMsg* msg = VisibleTopLevel<TfrmAllCheckMsg>()) msg->btnOK->click();
                   return true;
               },
               [](RoadContext&) { return !VisibleTopLevel<TfrmAllCheckMsg>(); }};
    // Two readings in one text: the real quantity summed over the sheet, 0 as prepared, and the
    // number of log lines. The LIKE pattern wants a line that begins with 盘点数据汇总 and has WRW1
    // further on, so log lines for other sheets don't count.
    r.state = [](Connection& c) {
        return c.scalar("SELECT SUM(RealQuantity) FROM CKWholeCheckDetailCS WHERE OrderNo='WRW1'")
                   .toString() +
               QStringLiteral(" / log ") +
               c.scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE ?",
                        {QStringLiteral("盘点数据汇总%WRW1%")})
                   .toString();
    };
    return r;
}

// ---- "物料清单维护" of "物料清单" --------------------------------------------------------------------

RightsRoad bomMaintenance() {
    RightsRoad r;
    r.name = QStringLiteral("物料清单's 物料清单维护 rewrites a bill under bEdit");
    r.base = {{QStringLiteral("frmSCBom"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmSCBom"), QStringLiteral("bEdit")}};
    r.prepare = [](Connection& c) {
        // The pairs hold narrow literals, hence the two conversions below: fromLatin1 for the
        // plain codes and fromUtf8 for the Chinese names. Swapping them would garble the product
        // name that the tree is searched for.
        for (const auto& [no, name] : {std::pair{"WRB", "路权成品"}, std::pair{"WRM", "路权面料"}})
            c.exec(
                "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) VALUES(?,?,?,0,?)",
                {QString::fromLatin1(no), QString::fromLatin1(no), QString::fromUtf8(name),
                 QStringLiteral("件")});
        // The bill has a single line, 2 of WRM for one WRB. Taking that one row out therefore
        // empties the bill, which is the change the state looks for.
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity, LoseRate) VALUES('WRB','WRM',2,0)");
    };
    r.steps = {
        RoadMenu(QStringLiteral("NSCMaterail")),
        RoadOn<TfrmSCBom>(std::function<bool(TfrmSCBom*, RoadContext&)>([](TfrmSCBom* w, RoadContext& ctx) {
            // The product's node, chosen in the tree.
            QTreeWidgetItem* product = nullptr;
            // Only top-level nodes are searched, and the text is matched by contains, so a node
            // that shows more than the bare name is still found. The loop stops at the first match
            // through its own condition.
            for (int i = 0; i < w->suitreeBase->topLevelItemCount() && !product; ++i)
                if (w->suitreeBase->topLevelItem(i)->text(0).contains(QStringLiteral("路权成品")))
                    product = w->suitreeBase->topLevelItem(i);
            if (!product) return false;
            w->suitreeBase->setCurrentItem(product);
            // Read after the product has been made current, so the button is judged with a bill
            // chosen and not in the state the window opened in.
            if (!w->suiButton1->isEnabled()) {
                ctx.greyed << w->suiButton1->text();
                SaveShot(w, QStringLiteral("rights-road-bom-greyed"));
                return true;
            }
            RoadLater([w] { QTest::mouseClick(w->suiButton1, Qt::LeftButton); });
            return true;
        })),
        [](RoadContext& ctx) {
            // This road uses the noted greyed caption itself as the sign that no editor will open,
            // where the list roads use a mark in the memo.
            if (!ctx.greyed.isEmpty() || ctx.boxSaid(kRoadRefusedRight)) return true;
            TfrmSetBom* editor = VisibleTopLevel<TfrmSetBom>();
            // An editor that is open but still has no rows isn't ready: the delete action below
            // needs a current row to take out.
            if (!editor || editor->dtsGoodsCombine->isEmpty()) return false;
            // The material's row taken out by the grid's "删除行", and the bill kept.
            editor->findChild<QAction*>(QStringLiteral("N1"))->trigger();
            // suiButton1 of the editor, not the button of the same name in the window behind it,
            // which opened the editor. Closing is waited for by the next step.
            RoadLater([editor] { QTest::mouseClick(editor->suiButton1, Qt::LeftButton); });
            return true;
        },
        [](RoadContext&) { return !VisibleTopLevel<TfrmSetBom>(); }};
    // Counts the lines of the bill: 1 as prepared, 0 once the bill has been saved without its
    // material.
    r.state = [](Connection& c) {
        return c.scalar("SELECT COUNT(*) FROM JBGoodsCombine WHERE GoodsNo='WRB'").toString();
    };
    return r;
}

// ---- a category tree's export and a manufacturing order's completion ---------------------------

// A category tree's "导出" writes the workbook under the tree's 导出: greyed
// for the clerk (the tree left by "退   出"), the file written for the holder.
RightsRoad treeExport(const QString& item, const QString& module, const QString& caption) {
    // item is the menu entry that opens the tree, module the key its rights are stored under, and
    // caption the text for the road's name. They are separate because the menu names and module
    // names don't follow from each other.
    RightsRoad r;
    r.name = caption + QStringLiteral("'s 导出 follows 导出");
    r.base = {{module, QStringLiteral("bView")}};
    r.needed = {{module, QStringLiteral("bExcel")}};
    // The module is part of the file name, giving for example tree-frmGoodsType.xlsx, so that the
    // trees don't find each other's exports.
    const QString file = exportFile(QStringLiteral("tree-") + module);
    r.prepare = [file](Connection&) { QFile::remove(file); };
    r.steps = {RoadMenu(item),
               RoadOn<TfrmTypeBase>(
                   std::function<bool(TfrmTypeBase*, RoadContext&)>([](TfrmTypeBase* tree, RoadContext& ctx) {
                       if (!tree->suiButton1->isEnabled()) {
                           ctx.greyed << tree->suiButton1->text();
                           SaveShot(tree, QStringLiteral("rights-road-%1-export-greyed").arg(tree->objectName()));
                           // Lets answerSaveDialog pass; the tree itself is left by the click
                           // scheduled next, and the last step makes sure that it has gone.
                           ctx.memo[QStringLiteral("left")] = true;
                           RoadLater([tree] { QTest::mouseClick(tree->suibtQuit, Qt::LeftButton); });
                           return true;
                       }
                       RoadLater([tree] { QTest::mouseClick(tree->suiButton1, Qt::LeftButton); });
                       return true;
                   })),
               answerSaveDialog(file),
               [](RoadContext&) {
                   // Works in passes like leaveList: first the save dialog must be gone, then the
                   // tree is asked to close, and the step is done only on a pass that finds no
                   // tree. Clicking earlier would aim at a window with a dialog still over it.
                   if (VisibleTopLevel<QFileDialog>()) return false;
                   if (auto* tree = VisibleTopLevel<TfrmTypeBase>()) {
                       RoadLater([tree] { QTest::mouseClick(tree->suibtQuit, Qt::LeftButton); });
                       return false;
                   }
                   return true;
               }};
    r.state = [file](Connection&) { return fileState(file); };
    return r;
}

QList<RightsRoad> treeExports() {
    QList<RightsRoad> roads;
    // The module names go unchanged into the base and needed rights, so their spelling decides
    // which right is granted. Changing the look of one here, frmClientTpye for instance, would
    // make the road grant a different module.
    for (const auto& [item, module, caption] :
         {std::tuple{"NJBGoodsType", "frmGoodsType", "商品类别"},
          std::tuple{"NJBSupplierType", "frmSupplierType", "供应商类别"},
          std::tuple{"NJBClientType", "frmClientTpye", "客户类别"},
          std::tuple{"NJBDepartment", "frmDepartMent", "部门资料"},
          std::tuple{"NJBExpenseType", "frmExpenseType", "费用/收入项目类别"},
          std::tuple{"NJBAccount", "frmAccountObj", "会计科目"}})
        roads << treeExport(QString::fromLatin1(item), QString::fromLatin1(module), QString::fromUtf8(caption));
    return roads;
}

// Finds the visible order window among the children of the top-level widgets, in the same way as
// payWindow; null means that it is not showing yet.
TfrmSCManuOrder* manuOrderWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (TfrmSCManuOrder* w : top->findChildren<TfrmSCManuOrder*>())
            if (w->isVisible()) return w;
    return nullptr;
}

// "完工" of an approved manufacturing order changes the order: it follows the
// order's 修改, and a completion writes its line in the action log.
RightsRoad manuOrderCompletion() {
    RightsRoad r;
    r.name = QStringLiteral("加工单's 完工 follows 修改 and writes its log line");
    r.base = {{QStringLiteral("frmSCManuOrder"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmSCManuOrder"), QStringLiteral("bEdit")}};
    r.prepare = [](Connection& c) {
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit, CombineFlag) "
               "VALUES('WRMP','WRMP',?,0,?,1)",
               {QStringLiteral("路权成品"), QStringLiteral("件")});
        // CheckFlag 1 makes the order approved and InAllFlag 0 leaves it not completed, the one
        // combination from which pressing 完工 has something to change.
        c.exec("INSERT INTO SCManuOrder(OrderNo, OrderDate, GoodsNo, Quantity, BeginDate, EndDate, CheckFlag, "
               "CheckMan, InAllFlag) VALUES('WRSC1', ?, 'WRMP', 5, ?, ?, 1, ?, 0)",
               {QDateTime::currentDateTime(), QDateTime::currentDateTime(), QDateTime::currentDateTime(),
                QStringLiteral("主管")});
    };
    r.steps = {RoadMenu(QStringLiteral("NSCMacOrder")),
               [](RoadContext&) {
                   TfrmSCManuOrder* w = manuOrderWindow();
                   if (!w) return false;
                   // Moving to the last order is meant to bring up WRSC1. The next step doesn't
                   // rely on it and compares the number before it presses anything.
                   w->bLastOrder->trigger();
                   return true;
               },
               [](RoadContext&) {
                   TfrmSCManuOrder* w = manuOrderWindow();
                   // Waits for both the window and the right order, since the button acts on
                   // whichever order is loaded. Another order would be changed while the state of
                   // WRSC1 stayed as it was.
                   if (!w || w->dtsMain->text(QStringLiteral("OrderNo")) != QLatin1String("WRSC1")) return false;
                   RoadLater([w] { QTest::mouseClick(w->btAA, Qt::LeftButton); });
                   return true;
               },
               RoadCloseWindows()};
    r.state = [](Connection& c) {
        // The completion flag and the count of log lines are joined by a bar. An order completed
        // without its log line thus reads differently from one that was completed and logged.
        return c.scalar("SELECT InAllFlag FROM SCManuOrder WHERE OrderNo='WRSC1'").toString() + '|' +
               c.scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE ?",
                        {QStringLiteral("完工[%WRSC1%")})
                   .toString();
    };
    return r;
}

// A client analysis's "保存图形" writes the chart as a picture: the report's
// export, under its 导出, from the button as from the chart's pop-up menu.
RightsRoad chartPicture() {
    RightsRoad r;
    r.name = QStringLiteral("客户等级分析's 保存图形 follows 导出");
    r.base = {{QStringLiteral("frmQryClientLevel"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmQryClientLevel"), QStringLiteral("bExcel")}};
    // exportFile adds .xlsx to the name, so only its folder is taken and the picture gets its own
    // name, chart.bmp, inside it.
    const QString file = QFileInfo(exportFile(QStringLiteral("chart"))).path() + QStringLiteral("/chart.bmp");
    r.prepare = [file](Connection&) { QFile::remove(file); };
    r.steps = {RoadMenu(QStringLiteral("N280")),
               RoadOn<TfrmRootQryChart>(std::function<bool(TfrmRootQryChart*, RoadContext&)>(
                   [file](TfrmRootQryChart* w, RoadContext& ctx) {
                       // Whatever the first half left, the second writes anew.
                       if (ctx.withRight) QFile::remove(file);
                       // The button is pressed in both halves without asking whether it is greyed.
                       // The refusal is met as a message box, which answerSaveDialog recognises
                       // and passes over; the holder gets the save dialog.
                       RoadLater([w] { QTest::mouseClick(w->SpeedButton1, Qt::LeftButton); });
                       return true;
                   })),
               answerSaveDialog(file),
               [](RoadContext&) { return !VisibleTopLevel<QFileDialog>(); }, RoadCloseWindows()};
    r.state = [file](Connection&) { return fileState(file); };
    return r;
}

// "查漏自动增加" of any window writes the missing rows of the component-language
// table: the maintainer's work, an administrator's.
RightsRoad collectUntranslated() {
    RightsRoad r;
    r.name = QStringLiteral("颜色资料's 查漏自动增加 is the administrator's");
    r.base = {{QStringLiteral("frmColorInfo"), QStringLiteral("bView")}};
    // No needed right is listed: what separates the two halves is being an administrator, not a
    // flag of the module. The base still opens the window for both.
    r.administrator = true;
    r.steps = {RoadMenu(QStringLiteral("Color1")),
               RoadOn<TfrmRootBaseInfo>(
                   std::function<bool(TfrmRootBaseInfo*, RoadContext&)>([](TfrmRootBaseInfo* w, RoadContext&) {
                       // The action is found by its object name within the window, as RoadOn gives
                       // the window only by its root type. If it isn't there the step returns
                       // false.
                       QAction* collect = w->findChild<QAction*>(QStringLiteral("N32"));
                       if (!collect) return false;
                       RoadLater([collect] { collect->trigger(); });
                       return true;
                   })),
               RoadCloseWindows()};
    // Nothing is prepared, so no particular count is expected beforehand; what tells is whether
    // the number of rows stored for this window changes.
    r.state = [](Connection& c) {
        return c.scalar("SELECT COUNT(*) FROM JBCompent WHERE ModuleNo='frmColorInfo'").toString();
    };
    return r;
}

// The backup windows of the system menu: a backup writes the account into a
// file (the window's 导出); the restore overwrites it and the automatic
// backup stores its schedule (each the window's 修改). Each asks before it
// asks anything else or writes.
template <class Dialog> Dialog* shownDialog() { return VisibleTopLevel<Dialog>(); }

RightsRoad backupFile() {
    RightsRoad r;
    r.name = QStringLiteral("备份数据's 开始备份 follows 导出");
    r.base = {{QStringLiteral("frmBackUp"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmBackUp"), QStringLiteral("bExcel")}};
    // The workbook name is used just to get at the shared temporary folder; the backup itself goes
    // to road.dat in it.
    const QString file = QFileInfo(exportFile(QStringLiteral("backup"))).path() + QStringLiteral("/road.dat");
    r.prepare = [file](Connection&) { QFile::remove(file); };
    r.steps = {RoadMenu(QStringLiteral("NXTBackUp")),
               [file](RoadContext&) {
                   auto* w = shownDialog<TfrmBackUp>();
                   if (!w) return false;
                   w->dbeBackUpDir->setText(file);
                   // The backup may take a while, so the next step waits for one of two ends: the
                   // refusal box, or the file existing on disk. Only then are the windows closed.
                   RoadLater([w] { QTest::mouseClick(w->suibtackUp, Qt::LeftButton); });
                   return true;
               },
               [file](RoadContext& ctx) { return ctx.boxSaid(kRoadRefusedRight) || QFile::exists(file); },
               RoadCloseWindows()};
    r.state = [file](Connection&) { return fileState(file); };
    return r;
}

RightsRoad autoBackupSchedule() {
    RightsRoad r;
    r.name = QStringLiteral("自动备份's 确定 follows 修改");
    r.base = {{QStringLiteral("frmAutoBackUp"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmAutoBackUp"), QStringLiteral("bEdit")}};
    // The path of the shared temporary folder, which exists once exportFile has been called. The
    // schedule stores a folder, so the file name is dropped.
    const QString folder = QFileInfo(exportFile(QStringLiteral("schedule"))).path();
    r.steps = {RoadMenu(QStringLiteral("N68")),
               [folder](RoadContext&) {
                   auto* w = shownDialog<TfrmAutoBackUp>();
                   if (!w) return false;
                   w->dbeBackUpDir->setText(folder);
                   auto* ok = w->findChild<QPushButton*>(QStringLiteral("suibtackUp"));
                   RoadLater([ok] { QTest::mouseClick(ok, Qt::LeftButton); });
                   return true;
               },
               RoadCloseWindows()};
    // The greatest stored path stands beside the row count because a schedule may be stored over
    // an existing row: the count would then stay the same while the path changes to the temporary
    // folder.
    r.state = [](Connection& c) {
        return c.scalar("SELECT COUNT(*) FROM XTBackUp").toString() + '|' +
               c.scalar("SELECT MAX(PathFile) FROM XTBackUp").toString();
    };
    return r;
}

// The restore is refused before its question: the holder meets the question
// (and, answering it, a folder that does not exist, so nothing is restored).
RightsRoad restoreQuestion() {
    RightsRoad r;
    r.name = QStringLiteral("恢复数据's 开始 follows 修改");
    r.base = {{QStringLiteral("frmDataBaseRestore"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmDataBaseRestore"), QStringLiteral("bEdit")}};
    // Nothing in the database or on disk changes when the holder is asked, so the evidence is kept
    // in this string. It is shared because a step writes it and the state reads it, both after
    // this function has returned.
    auto asked = std::make_shared<QString>();
    r.steps = {RoadMenu(QStringLiteral("NXTRestore")),
               [](RoadContext&) {
                   auto* w = shownDialog<TfrmDataBaseRestore>();
                   if (!w) return false;
                   // A path that leads nowhere ends the restore with the message about a missing
                   // path, which the next step waits for. A real file here would overwrite the
                   // database that the test is running on.
                   w->dbeRestoreDir->setText(QStringLiteral("/no/such/folder/road.dat"));
                   RoadLater([w] { QTest::mouseClick(w->suibtackUp, Qt::LeftButton); });
                   return true;
               },
               [asked](RoadContext& ctx) {
                   // Appended, not set, and possibly on more than one pass while the closing
                   // message is awaited. The exact length doesn't matter: a refusal before the
                   // question leaves the text as it was, and a question shown makes it longer.
                   if (ctx.boxSaid(QStringLiteral("确认要恢复数据吗？"))) *asked += QStringLiteral("asked;");
                   return ctx.boxSaid(kRoadRefusedRight) || ctx.boxSaid(QStringLiteral("您输入的文件路径不存在！"));
               },
               RoadCloseWindows()};
    // The pointer is captured, not the text, so each call reads what the steps have noted up to
    // that moment.
    r.state = [asked](Connection&) { return *asked; };
    return r;
}

// ---- writes that make documents of another window ----------------------------------------------

// An approved sales order of 5 pieces of a product in colour and size 001,
// to be delivered in ten days, none in stock.
void prepareSalesOrder(Connection& c, const QString& order) {
    prepareClient(c);
    // The store and the product are checked for like the client, because three roads call this
    // with different orders. The order rows below are not checked, so each caller has to bring a
    // number of its own: WRX1, WRX2 and WRX3.
    if (!c.exists("SELECT 1 FROM JBStore WHERE StoreNo='WRT'"))
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('WRT','WRT',?)",
               {QStringLiteral("路权成品仓")});
    if (!c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo='WRP'"))
        c.exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit, CombineFlag, SRefPrice) "
            "VALUES('WRP','WRP',?,0,?,1,30)",
            {QStringLiteral("路权外套"), QStringLiteral("件")});
    const QDate today = QDate::currentDate();
    c.exec("INSERT INTO XSOrder(OrderNo, OrderDate, ClientNo, StoreNo, DeliveryDate, CheckFlag) "
           "VALUES(?,?,'WRC1','WRT',?,1)",
           {order, today.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
            today.addDays(10).toString(QStringLiteral("yyyy-MM-dd"))});
    // The 5 pieces are entered twice, once on the goods line and once in its only colour and size.
    // The two must agree, since the detail is the sum of its colour and size rows; a change to one
    // needs the same change to the other.
    c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES(?,1,'WRP',5)", {order});
    c.exec(
        "INSERT INTO XSOrderDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES(?,1,'001','001',5)",
        {order});
}

// Waits until the action's answer was shown: the refusal, or the text that it is done.
// Nothing to wait for when the list held no line to press the button on (the
// other half took them): the unchanged state tells.
RoadStep answered(const QString& done) {
    return [done](RoadContext& ctx) {
        // The memo's "none" is set by the step before it when the list was empty. Without that way
        // out, the step would wait for a box that no press could bring up.
        return ctx.memo.contains(QStringLiteral("none")) || ctx.boxSaid(kRoadRefusedRight) ||
               ctx.boxSaid(done);
    };
}

// "销售订单与库存对比表": its "转成采购订单" makes a purchase order.
RightsRoad salesOrderToPurchase() {
    RightsRoad r;
    r.name = QStringLiteral("销售订单与库存对比表's 转成采购订单 needs the purchase orders' bAdd");
    // Both may open the purchase orders; only the holder may add one.
    r.base = {{QStringLiteral("frmQryXSOrderToJH"), QStringLiteral("bView")},
              {QStringLiteral("frmBuyOrder"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmBuyOrder"), QStringLiteral("bAdd")}};
    // The supplier WRV1 is used by this road alone, which lets the state count its purchase orders
    // without picking up those of other roads.
    r.prepare = [](Connection& c) {
        prepareSalesOrder(c, QStringLiteral("WRX1"));
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('WRV1','WRV01',?)",
               {QStringLiteral("路权织造厂")});
    };
    r.steps = {RoadMenu(QStringLiteral("N38")),
               RoadOn<TfrmQryXSOrderToJH>(std::function<bool(TfrmQryXSOrderToJH*, RoadContext&)>(
                   [](TfrmQryXSOrderToJH* w, RoadContext& ctx) {
                       // Clicked directly, because the very next line reads the result of the
                       // query. Only the conversion at the end, which answers with a message box,
                       // is deferred.
                       QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
                       if (w->dtsReport->isEmpty()) {
                           ctx.memo[QStringLiteral("none")] = true;
                           return true;
                       }
                       QTest::mouseClick(w->SpeedButton1, Qt::LeftButton); // "全选"
                       // The supplier as its lookup leaves it.
                       w->strSupplierNo = QStringLiteral("WRV1");
                       w->suiEdit2->setText(QStringLiteral("路权织造厂"));
                       RoadLater([w] { QTest::mouseClick(w->suiButton2, Qt::LeftButton); });
                       return true;
                   })),
               answered(QStringLiteral("转换成功！"))};
    // Counts the new purchase orders and adds up the sent flags of the sales order's lines.
    // COALESCE turns a flag never set into 0, so an untouched order reads 0 and not an empty text.
    r.state = [](Connection& c) {
        return c.scalar("SELECT COUNT(*) FROM JHOrder WHERE SupplierNo='WRV1'").toString() +
               QStringLiteral(" / ") +
               c.scalar("SELECT SUM(COALESCE(SendFlag,0)) FROM XSOrderDetailCS WHERE OrderNo='WRX1'")
                   .toString();
    };
    return r;
}

// "销售订单转主生产计划单": its "转成主生产计划单" makes plans.
RightsRoad salesOrderToPlan() {
    RightsRoad r;
    r.name = QStringLiteral("销售订单转主生产计划单's 转成主生产计划单 needs the plans' bAdd");
    // Both halves may see the conversion window and the plans, so opening either can't be what is
    // refused. Adding a plan is the one thing that differs.
    r.base = {{QStringLiteral("frmAutoCreatePlan"), QStringLiteral("bView")},
              {QStringLiteral("frmSCMPlan"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmSCMPlan"), QStringLiteral("bAdd")}};
    r.prepare = [](Connection& c) { prepareSalesOrder(c, QStringLiteral("WRX2")); };
    r.steps = {RoadMenu(QStringLiteral("NSCMpalnChange")),
               RoadOn<TfrmAutoCreatePlan>(std::function<bool(TfrmAutoCreatePlan*, RoadContext&)>(
                   [](TfrmAutoCreatePlan* w, RoadContext& ctx) {
                       DataSet& lines = *w->dtsAutoPlan;
                       // Not yet open is different from empty: an inactive list means waiting,
                       // while an active one without lines means that there is nothing left to
                       // convert.
                       if (!lines.isActive()) return false;
                       if (lines.isEmpty()) {
                           ctx.memo[QStringLiteral("none")] = true;
                           return true;
                       }
                       // All listed lines are ticked, including any order another road left
                       // unconverted. The state looks only at WRX2, so such extra lines don't
                       // disturb it.
                       for (int row = 0; row < lines.rowCount(); ++row) {
                           lines.setCurrentRow(row);
                           lines.setValue(QStringLiteral("btSelect"), true);
                           // The tick is posted row by row, before the cursor moves on, so that
                           // each line's change is completed while it is still the current record.
                           lines.post();
                       }
                       RoadLater([w] { QTest::mouseClick(w->suiButton2, Qt::LeftButton); });
                       return true;
                   })),
               answered(QStringLiteral("转主计划单完毕！")), [](RoadContext&) {
                   TfrmAutoCreatePlan* w = VisibleTopLevel<TfrmAutoCreatePlan>();
                   if (!w) return true;
                   // Schedules the closing click and returns false, so the step ends only on a
                   // pass where the window is gone. A window that closed by itself passes at once.
                   RoadLater([w] { QTest::mouseClick(w->suiButton3, Qt::LeftButton); });
                   return false;
               }};
    // Plans are counted by the sales order they name, and the order's own plan flags are summed
    // beside them. A plan made without marking the order would thus show up as a different text.
    r.state = [](Connection& c) {
        return c.scalar("SELECT COUNT(*) FROM SCMPlan WHERE SaleORder='WRX2'").toString() +
               QStringLiteral(" / ") +
               c.scalar("SELECT SUM(COALESCE(PlanFlag,0)) FROM XSOrderDetail WHERE OrderNo='WRX2'")
                   .toString();
    };
    return r;
}

// "销售订单需求整合": its "确  认" makes a plan of each suggestion.
RightsRoad integrationToPlans() {
    RightsRoad r;
    r.name = QStringLiteral("销售订单需求整合's 确  认 needs the plans' bAdd");
    // As with the other conversion into plans, both halves may open the wizard and the plans, and
    // only bAdd on the plans sets them apart.
    r.base = {{QStringLiteral("frmSCSOmrpBala"), QStringLiteral("bView")},
              {QStringLiteral("frmSCMPlan"), QStringLiteral("bView")}};
    r.needed = {{QStringLiteral("frmSCMPlan"), QStringLiteral("bAdd")}};
    r.prepare = [](Connection& c) { prepareSalesOrder(c, QStringLiteral("WRX3")); };
    using Wizard = TfrmSCSOmrpBala;
    r.steps = {RoadMenu(QStringLiteral("N9")),
               RoadOn<Wizard>(std::function<bool(Wizard*, RoadContext&)>([](Wizard* w, RoadContext& ctx) {
                   if (!w->dtsOrders->isActive()) return false;
                   if (w->dtsOrders->isEmpty()) {
                       // The three steps that follow all cope with an empty list: the page step
                       // and the answer step pass on this mark, and the last one closes the
                       // wizard.
                       ctx.memo[QStringLiteral("none")] = true;
                       return true;
                   }
                   QTest::mouseClick(w->spbtSelectAll, Qt::LeftButton);
                   // Leaving the first page is deferred, and the step after this one checks that
                   // the wizard has arrived. The selection must come first, as the next page is
                   // built from the chosen orders.
                   RoadLater([w] { QTest::mouseClick(w->suiBtNext, Qt::LeftButton); });
                   return true;
               })),
               RoadOn<Wizard>(std::function<bool(Wizard*, RoadContext&)>([](Wizard* w, RoadContext& ctx) {
                   if (ctx.memo.contains(QStringLiteral("none"))) return true;
                   // Waits for the page itself and not just for the window, since the wizard is
                   // visible all along. Pressing on too soon would click a button of a page not
                   // yet reached.
                   if (w->pcMain->currentWidget() != w->tbMrpPlanOrder) return false;
                   // Turning to the last page is done directly so that its confirm button can be
                   // pressed afterwards. That press is deferred because it ends in a message box,
                   // which the next step watches for.
                   QTest::mouseClick(w->suiBtMrpNext, Qt::LeftButton);
                   RoadLater([w] { QTest::mouseClick(w->suiButton1, Qt::LeftButton); });
                   return true;
               })),
               answered(QStringLiteral("整合成功！")), [](RoadContext&) {
                   // Refused, the wizard stays on its last page and is left by its "取消".
                   Wizard* w = VisibleTopLevel<Wizard>();
                   if (!w) return true;
                   RoadLater([w] { QTest::mouseClick(w->suibtOKCancel, Qt::LeftButton); });
                   return false;
               }};
    r.state = [](Connection& c) {
        // The memo text is part of the condition because the other plan road makes plans for the
        // same product WRP. Goods alone would count those as well.
        return c.scalar("SELECT COUNT(*) FROM SCMPlan WHERE GoodsNo='WRP' AND Memo=?",
                        {QStringLiteral("由销售订单需求整合生成")})
                   .toString() +
               QStringLiteral(" / ") +
               c.scalar("SELECT SUM(COALESCE(PlanFlag,0)) FROM XSOrderDetail WHERE OrderNo='WRX3'")
                   .toString();
    };
    return r;
}

} // namespace window_action_roads

// The list is built anew on each call, and nothing is run here: each road only carries its rights,
// its steps and the functions that prepare and read its data.
QList<RightsRoad> WindowActionRoads() {
    using namespace window_action_roads;
    QList<RightsRoad> roads;
    roads << pickerExport() << settlementExport();
    // One road for each kind of action, as each needs a flag of its own: adding, editing and
    // deleting are judged separately.
    for (RecordAction a : {RecordAction::Add, RecordAction::Edit, RecordAction::Delete})
        roads << contactRoad(a);
    roads << wholeCheckSummary() << bomMaintenance();
    // These three share client, store and product through prepareSalesOrder but have an order
    // each, so converting the order of one doesn't alter the flags another one reads.
    roads << salesOrderToPurchase() << salesOrderToPlan() << integrationToPlans();
    // treeExports returns a list, which the operator appends road by road, so each tree stands as
    // a road of its own beside the single ones.
    roads << treeExports() << manuOrderCompletion() << chartPicture() << collectUntranslated();
    roads << backupFile() << autoBackupSchedule() << restoreQuestion();
    return roads;
}
