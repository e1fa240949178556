// The roads to guarded actions of one group: administrator-only actions, and
// the rights the rights window offers for windows whose buttons do their own work.

#include "tests/shell/RightsRoads.h"

#include "tests/shell/RoadSteps.h"
#include "tests/support/TypeText.h"

#include "backoffice/basedata/GoodsPhotoWindows.h"
#include "backoffice/basedata/GoodsPhotos.h"
#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/basedata/SetBarCodeWindows.h"
#include "backoffice/basedata/StockLimitWindows.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/retail/clients/uKHBaseData.h"
#include "backoffice/retail/closing/uQTDaySale_Total.h"
#include "backoffice/retail/closing/uQTSaleCheck.h"
#include "backoffice/retail/uSHOPSysSet.h"
#include "backoffice/shell/uOrgan.h"
#include "backoffice/shell/uSystemLog.h"
#include "core/db/DataSet.h"
#include "core/ui/RootSet.h"
#include "core/ui/uSetColumns.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The folder the exports of this group write to, one per test process.
QString OfferedExportFolder(const QString& road) {
    // The process id keeps test processes that run side by side apart, and the road name keeps the
    // exports apart. Process 4120 and road "photo" give tessaly-offered-rights-4120/photo under
    // the temp directory.
    const QString dir =
        QDir::tempPath() +
        QStringLiteral("/tessaly-offered-rights-%1/%2").arg(QCoreApplication::applicationPid()).arg(road);
    // mkpath creates the parent level as well and accepts a folder that already exists, so the
    // same road may ask again.
    QDir().mkpath(dir);
    return dir;
}
// Removes the plain files only; subfolders stay. The export roads call it while preparing, because
// their steps and their state both judge by the folder's listing, and a file left by an earlier
// run would pass for a new export.
void OfferedEmptyFolder(const QString& dir) {
    QDir d(dir);
    for (const QString& f : d.entryList(QDir::Files))
        d.remove(f);
}
// What an export left: the files of its folder.
QString OfferedFilesIn(const QString& dir) {
    // Sorted by name so that equal contents give equal strings. An empty folder gives an empty
    // string, which the export roads read as "nothing written yet".
    return QDir(dir).entryList(QDir::Files, QDir::Name).join(QLatin1Char(','));
}

// A step that clicks the button later (it may open a modal loop).
void OfferedClickLater(QPushButton* b) {
    // The guarded pointer turns null if the button is destroyed before the delayed click runs, and
    // the click is then dropped.
    RoadLater([b = QPointer<QPushButton>(b)] {
        if (b) QTest::mouseClick(b, Qt::LeftButton);
    });
}

// Answers the save dialog with the file, or notes the refusal the clerk met;
// true once either happened.
bool OfferedAnswerSaveDialog(RoadContext& ctx, const QString& file, const QString& refusal) {
    // The refusal is looked for before the dialog: a refused click leaves no dialog to wait for.
    // The "refused" entry tells the later steps not to wait for a file or a photo either.
    if (ctx.boxSaid(refusal)) {
        ctx.memo[QStringLiteral("refused")] = true;
        return true;
    }
    // False means "not yet" to the road, here and in the other steps, so the step is tried again
    // until the dialog shows.
    auto* dialog = VisibleTopLevel<QFileDialog>();
    if (!dialog) return false;
    // "fileNameEdit" is the object name Qt gives the name field of its own widget dialog. A native
    // platform dialog has no such child, and this step would then keep waiting.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) return false;
    name->setText(file);
    // Accept is invoked by name because QFileDialog declares it protected, and queued so that the
    // dialog closes only after this step has returned. The photo road uses the same way to choose
    // an existing file.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    return true;
}

// The goods whose colour-size barcodes the label rows list.
void OfferedLabelGoods(Connection& c) {
    // The goods row stands for the whole set: colour, size, goods and barcode are inserted
    // together, so finding it means the rest is there. Several roads call this while preparing,
    // and the check keeps them from inserting the rows twice.
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo='RRG0000001'")) return;
    c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('RRC001','RRC1','权限红')");
    c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('RRS001','RRS1','RRM')");
    // RRLABEL is the code the roads type to find these goods. The reference price 88 is the
    // starting value that the price road changes to 99.
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
           "BarcodeType, SRefPrice) VALUES('RRG0000001','RRLABEL','权限衬衫','RRLABEL','001','001',0,1,88)");
    // This barcode is stored without a BarNo. The 自定义条码 road adds a numbered one of its own to the
    // same goods, colour and size.
    c.exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) "
           "VALUES('RRG0000001','RRLABELC1S1','RRC001','RRS001')");
}

// 条码打印 from the main menu, the goods typed in, then an export button.
RightsRoad OfferedLabelExport(const QString& name, const QString& right,
                              QPushButton* TfrmPrintBarcode::*button, const QString& road) {
    // The folder is made when the list of roads is built, not when the road runs. The lambdas
    // below copy the path and the button's member pointer, since they outlive this call.
    const QString dir = OfferedExportFolder(road);
    RightsRoad r;
    r.name = name;
    // The base right is the one for viewing the window; the needed right is the one its button
    // asks for. Keeping them apart lets a clerk reach the button and still be refused there.
    r.base = {{"frmPrintBarcode", "bView"}};
    r.needed = {{"frmPrintBarcode", right}};
    r.prepare = [dir](Connection& c) {
        OfferedLabelGoods(c);
        OfferedEmptyFolder(dir);
    };
    r.steps = {
        RoadMenu("PrintBarCode1"), RoadOn<TfrmPrintBarcode>([button](TfrmPrintBarcode* w, RoadContext&) {
            // While the label rows are empty the step returns false, so the goods code is typed
            // again on the next try. The export is clicked only once there is a row to write.
            TypeAndEnter(w->edtGoods, QStringLiteral("RRLABEL"));
            if (w->dtsBarCode->rowCount() == 0) return false;
            OfferedClickLater(w->*button);
            return true;
        }),
        [dir](RoadContext& ctx) {
            // Both label roads answer with this same file name, the text export too. Their
            // separate folders keep the results apart, and the next step waits for any file, not
            // for this name.
            return OfferedAnswerSaveDialog(ctx, dir + QStringLiteral("/labels.xlsx"), kRoadRefusedRight);
        },
        RoadOn<TfrmPrintBarcode>([dir](TfrmPrintBarcode* w, RoadContext& ctx) {
            // The holder's export has written before the dialog is left.
            if (!ctx.memo.contains(QStringLiteral("refused")) && OfferedFilesIn(dir).isEmpty()) return false;
            // The quit click is delayed until this step has returned. The captured w is a guarded
            // copy that hides the plain pointer, so a window already gone is left alone.
            RoadLater([w = QPointer<TfrmPrintBarcode>(w)] {
                if (w) QTest::mouseClick(w->btQuit, Qt::LeftButton);
            });
            return true;
        })};
    // The state is the folder's listing: empty after a refusal, the written file's name after an
    // export.
    r.state = [dir](Connection&) { return OfferedFilesIn(dir); };
    return r;
}

// 客户基础数据 from the main menu on its "客户来源" list.
RoadStep OfferedSourceList(std::function<bool(TfrmKHBaseData*, RoadContext&)> then) {
    return RoadOn<TfrmKHBaseData>([then](TfrmKHBaseData* w, RoadContext& ctx) {
        // Entry 1 of the combo box goes with lists[1]. When the entry has to be changed the step
        // returns false, so the list gets time to load before the caller's part runs; the next try
        // finds the entry already set.
        if (w->suicmbDataType->currentIndex() != 1) {
            w->suicmbDataType->setCurrentIndex(1);
            return false;
        }
        if (!w->lists[1]->isActive()) return false;
        // The caller's answer is passed on, so it can return false to be tried again, for instance
        // while its row is not in the list yet.
        return then(w, ctx);
    });
}
// The editor a button opened, or the refusal the clerk met.
RoadStep OfferedInEditor(std::function<void(TfrmRootSet*)> fill) {
    return [fill](RoadContext& ctx) {
        // As with the save dialog, the refusal is checked first, because no editor will appear
        // after it. The steps that wait for the saved row and close the editor read the "refused"
        // entry.
        if (ctx.boxSaid(kRoadRefusedRight)) {
            ctx.memo[QStringLiteral("refused")] = true;
            return true;
        }
        // The search is by the base type TfrmRootSet, so the same step serves the editor for
        // adding and the one for changing. It takes whichever such window is visible.
        auto* editor = VisibleTopLevel<TfrmRootSet>();
        if (!editor) return false;
        // The fields are filled before the save click is queued, and the step then ends at once,
        // so the filling happens one time only. Whether the save went through is for the road's
        // next step to find out.
        fill(editor);
        OfferedClickLater(editor->suibtSave);
        ctx.memo[QStringLiteral("saved")] = true;
        return true;
    };
}
RoadStep OfferedCloseEditor() {
    // An editor that has closed itself after saving counts as done, and one that stays open is
    // closed here. The road therefore works with either behaviour, but must run this only after
    // the saved row has been seen.
    return [](RoadContext& ctx) {
        if (ctx.memo.contains(QStringLiteral("refused"))) return true;
        auto* editor = VisibleTopLevel<TfrmRootSet>();
        if (!editor) return true;
        RoadLater([e = QPointer<TfrmRootSet>(editor)] {
            if (e) e->close();
        });
        return true;
    };
}
void OfferedSetText(QWidget* editor, const char* edit, const QString& text) {
    // The field is found by its object name, and a name the editor does not have is passed over
    // without typing.
    auto* e = editor->findChild<QLineEdit*>(QString::fromLatin1(edit));
    if (!e) return;
    e->setFocus();
    // Selecting the old text makes the typing replace it: 旧名称 becomes 新名称 instead of having the
    // new name added to it.
    e->selectAll();
    TypeText(e, text);
}
void OfferedSource(Connection& c, const QString& key, const QString& name) {
    // The row is deleted and inserted again, so the road starts from the same name whatever an
    // earlier run changed. The key serves as both number and code, as with RREDIT.
    c.exec("DELETE FROM KHBSourece WHERE KHSoureceNo=?", {key});
    c.exec("INSERT INTO KHBSourece(KHSoureceNo, KHSoureceCode, KHSoureceName) VALUES(?,?,?)",
           {key, key, name});
}

// A base-data window on the report base, queried for the goods code until
// the grid holds the goods' row; then fn, which returns true when done.
template <class T>
RoadStep OfferedQueried(const QString& form, const QString& code, const QString& key,
                        std::function<bool(T*, RoadContext&)> fn) {
    return RoadOn<T>([form, code, key, fn](T* w, RoadContext& ctx) {
        // An empty form name accepts any window of type T. A name is needed where T is a base type
        // such as TfrmRootReport, which alone does not tell which module is open.
        if (!form.isEmpty() && w->strModuleNo != form) return false;
        // This takes at least two passes when the grid is not yet filled: the first clicks the
        // query and returns false, a later one finds the goods. A successful locate also makes the
        // row current, so fn can edit it directly.
        if (!w->dtsReport->isActive() || !w->dtsReport->locate(QStringLiteral("GoodsNo"), key)) {
            // The template keyword is required because w has a type that depends on T. A window
            // without this field is still queried, just without a code set here.
            if (auto* edit = w->template findChild<QLineEdit*>(QStringLiteral("suiEdtGoodsCode")))
                edit->setText(code);
            QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
            return false;
        }
        return fn(w, ctx);
    });
}
// A goods item of two colours ("001" and the label colour) whose photo rows
// exist; the second colour's row carries a photo when `withPhoto`. The first
// row the grid lists has none, so a road that worked on the wrong row would
// leave the photo.
void OfferedPhotoRows(Connection& c, bool withPhoto) {
    // Called first because it supplies the colour RRC001, which the colour group below refers to.
    OfferedLabelGoods(c);
    if (!c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo='RRG0000003'")) {
        // The goods take their colours from this group of two, "001" and RRC001, and it is
        // inserted before the goods that name it.
        c.exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('RRCG2','权限两色')");
        c.exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('RRCG2','001')");
        c.exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('RRCG2','RRC001')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
               "BarcodeType) VALUES('RRG0000003','RRPHOTO','权限外套','RRPHOTO','RRCG2','001',0,1)");
    }
    // This must come after the goods are inserted and before the updates below, because an UPDATE
    // changes only rows that already exist.
    AddMissingPhotoRows(c);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // A null value of type byte array writes NULL, which clears the photos of both colours.
    // Whatever an earlier run added or deleted, the road starts without any photo on these goods.
    c.exec("UPDATE JBGoodsPhoto SET Picture=? WHERE GoodsNo='RRG0000003'",
           {QVariant(QMetaType::fromType<QByteArray>())});
    // Only the second colour gets the picture, converted from the bitmap held in memory. The
    // colours with a photo then read "RRC001"; without this step they read as an empty string.
    if (withPhoto)
        c.exec("UPDATE JBGoodsPhoto SET Picture=? WHERE GoodsNo='RRG0000003' AND ColorNo='RRC001'",
               {PictureAsJpeg(bmp)});
}
// The colours of the two-colour goods that carry a photo.
QString OfferedPhotoColours(Connection& c) {
    // The sorted list shows which row was worked on as well as whether one was. A photo added to
    // the picked row gives "RRC001", one added to the wrong row "001", and both together
    // "001,RRC001".
    QStringList colours;
    DataSet ds;
    ds.open(c,
            QStringLiteral("SELECT ColorNo FROM JBGoodsPhoto WHERE GoodsNo='RRG0000003' AND Picture IS NOT "
                           "NULL ORDER BY ColorNo"));
    for (ds.first(); !ds.eof(); ds.next())
        colours << ds.text(QStringLiteral("ColorNo"));
    return colours.join(QLatin1Char(','));
}
// The photo window on the two-colour goods, its second colour's row picked in
// the grid as a click picks it; then the button is clicked.
RoadStep OfferedPhotoButton(QPushButton* TfrmGoodsPhoto::*button) {
    // The form name is left empty because the type TfrmGoodsPhoto already identifies the window.
    // Finding the goods number may stop at the row of the first colour, so the part below moves on
    // to the second.
    return OfferedQueried<TfrmGoodsPhoto>(
        {}, QStringLiteral("RRPHOTO"), QStringLiteral("RRG0000003"),
        [button](TfrmGoodsPhoto* w, RoadContext&) {
            // setCurrentCell needs a column as well as a row, and the goods code's column is
            // looked up by field so that the order of the columns does not matter.
            for (int r = 0; r < w->dtsReport->rowCount(); ++r)
                if (w->dtsReport->valueAt(r, QStringLiteral("ColorNo")).toString() == QLatin1String("RRC001"))
                    w->dbgReport->setCurrentCell(r, w->dbgReport->columnOfField(QStringLiteral("GoodsCode")));
            // The dataset's own current row is read back before the click. If the grid's selection
            // has not reached it, the step is tried again, so the button never works on the other
            // colour's row.
            if (w->dtsReport->text(QStringLiteral("ColorNo")) != QLatin1String("RRC001")) return false;
            OfferedClickLater(w->*button);
            return true;
        });
}

} // namespace

// Builds the roads in the order they are listed. In a road, prepare puts the rows into a known
// state, the steps drive the window, and state reads back as one string what the action left. When
// adding a road, let its steps end both for a refused clerk and for one who holds the right, and
// choose a state that differs between the two.
QList<RightsRoad> OfferedRightRoads() {
    QList<RightsRoad> roads;

    // ---- administrator-only actions ----------------------------------------------------------
    {
        // "模块列设置" from the main menu, with the viewing right on it: its
        // "恢复默认值" on a module writes every operator's columns.
        RightsRoad r;
        r.name = QStringLiteral("模块列设置: 恢复默认值 from the main menu");
        r.base = {{"frmSetColumns", "bView"}};
        // Administrator roads set this flag and their own refusal text in place of a needed right.
        // Their steps look for kRoadAdminOnly, where the other roads look for kRoadRefusedRight.
        r.administrator = true;
        r.refusal = kRoadAdminOnly;
        r.prepare = [](Connection& c) {
            // The field rows are deleted before the modules they belong to and inserted after them
            // further down.
            c.exec("DELETE FROM XTSqlField WHERE DataNo='RRColumns'");
            c.exec("DELETE FROM XTSqlData WHERE DataNo IN ('RRColumnGroup','RRColumns')");
            c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) "
                   "VALUES('RRColumnGroup','权限测试组','0','SELECT 1 AS A',1)");
            // The module's DataType holds the Name of the group inserted above, 权限测试组, which ties
            // the two together. A change to one text has to be made in both.
            c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) "
                   "VALUES('RRColumns','权限测试模块','权限测试组','SELECT 1 AS A WHERE %s',1)");
            // The column's own values and the customised ones differ on purpose: name 默认名 against
            // 自定义名, width 80 against 120, visible 1 against 0. A restored default therefore shows
            // in CClientName.
            c.exec(
                "INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
                "VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) "
                "VALUES('RRColumns',1,'A','默认名',80,1,1,0,1,'自定义名',120,0)");
        };
        r.steps = {
            RoadMenu("NXTSetColumns"),
            [](RoadContext& ctx) {
                // The refusal can come without the window ever showing, so it is checked before
                // the window is looked for.
                if (ctx.boxSaid(kRoadAdminOnly)) {
                    ctx.memo[QStringLiteral("refused")] = true;
                    return true;
                }
                // RoadOn returns a step, which is called at once with the same context. This lets
                // one step handle the refusal first and then act on the window.
                return RoadOn<TfrmSetColumns>([](TfrmSetColumns* w, RoadContext&) {
                    TypeAndEnter(w->suiEdtModlueName, QStringLiteral("权限测试模块"));
                    // The button acts on a module's columns, so it is clicked only once the typed
                    // name has made the test module the tree's current item.
                    if (TfrmSetColumns::NodeDataNo(w->suiTreeModule->currentItem()) !=
                        QLatin1String("RRColumns"))
                        return false;
                    OfferedClickLater(w->btnDefault);
                    return true;
                })(ctx);
            },
            [](RoadContext& ctx) {
                if (ctx.memo.contains(QStringLiteral("refused"))) return true;
                // As long as the customised name is still stored, the restore has not been
                // written, and the window is kept open until it has.
                if (ctx.db.scalar("SELECT CClientName FROM XTSqlField WHERE DataNo='RRColumns'").toString() ==
                    QStringLiteral("自定义名"))
                    return false;
                return RoadOn<TfrmSetColumns>([](TfrmSetColumns* w, RoadContext&) {
                    OfferedClickLater(w->btnCancel);
                    return true;
                })(ctx);
            }};
        r.state = [](Connection& c) {
            // 自定义名 remains after a refusal, and any other text shows that the columns were
            // written.
            return c.scalar("SELECT CClientName FROM XTSqlField WHERE DataNo='RRColumns'").toString();
        };
        roads << r;
    }
    {
        // "清除日志" with the viewing right on the log: the trail of every
        // operator's work is an administrator's to clear.
        RightsRoad r;
        r.name = QStringLiteral("系统日志: 清除日志");
        r.base = {{"frmSystemLog", "bView"}};
        r.administrator = true;
        r.refusal = kRoadAdminOnly;
        r.prepare = [](Connection& c) {
            // Deleting the line before inserting it leaves exactly one, so the count in the state
            // is 1 when the log was kept and 0 when it was cleared.
            c.exec("DELETE FROM XTUserLog WHERE ActionContent='权限测试日志行'");
            c.exec("INSERT INTO XTUserLog(UserNo, ActionDate, Computer, ActionContent) "
                   "VALUES('店员','2027-03-01 08:00:00','PC-R','权限测试日志行')");
        };
        r.steps = {RoadMenu("NXTLog"), RoadOn<TfrmSystemLog>([](TfrmSystemLog* w, RoadContext&) {
                       // An open log with at least one row is awaited, so the clearing is not
                       // asked for before the list has loaded.
                       if (!w->dtsSystemLog->isActive() || w->dtsSystemLog->isEmpty()) return false;
                       OfferedClickLater(w->suibtClear);
                       return true;
                   }),
                   [](RoadContext& ctx) {
                       // The question (answered Yes) or the refusal has been met.
                       return ctx.boxSaid(kRoadAdminOnly) || ctx.boxSaid(QStringLiteral("清除日志"));
                   }};
        r.state = [](Connection& c) {
            return QString::number(
                c.scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent='权限测试日志行'").toInt());
        };
        roads << r;
    }

    // ---- 客户基础数据: the rights its buttons name -----------------------------------------------------
    {
        RightsRoad r;
        r.name = QStringLiteral("客户基础数据: 新 增");
        r.base = {{"frmKHBaseData", "bView"}};
        r.needed = {{"frmKHBaseData", "bAdd"}};
        // The row is recognised by its code, because the road types only the code and the name and
        // does not know the number the new row gets.
        r.prepare = [](Connection& c) { c.exec("DELETE FROM KHBSourece WHERE KHSoureceCode='RRADD'"); };
        r.steps = {RoadMenu("NKHBaseData"), OfferedSourceList([](TfrmKHBaseData* w, RoadContext&) {
                       OfferedClickLater(w->btnAdd);
                       return true;
                   }),
                   OfferedInEditor([](TfrmRootSet* e) {
                       OfferedSetText(e, "suidbCode", QStringLiteral("RRADD"));
                       OfferedSetText(e, "suidbName", QStringLiteral("新来源"));
                   }),
                   [](RoadContext& ctx) {
                       // The row is awaited in the database before the next step closes the
                       // editor, so the closing does not get ahead of the save.
                       return ctx.memo.contains(QStringLiteral("refused")) ||
                              ctx.db.exists("SELECT 1 FROM KHBSourece WHERE KHSoureceCode='RRADD'");
                   },
                   OfferedCloseEditor()};
        r.state = [](Connection& c) {
            return QString::number(
                c.scalar("SELECT COUNT(*) FROM KHBSourece WHERE KHSoureceCode='RRADD'").toInt());
        };
        roads << r;
    }
    {
        RightsRoad r;
        r.name = QStringLiteral("客户基础数据: 修 改");
        r.base = {{"frmKHBaseData", "bView"}};
        r.needed = {{"frmKHBaseData", "bEdit"}};
        r.prepare = [](Connection& c) {
            // The name is set back to 旧名称 on each preparation; otherwise an earlier successful
            // edit would already look like the result.
            OfferedSource(c, QStringLiteral("RREDIT"), QStringLiteral("旧名称"));
        };
        r.steps = {
            RoadMenu("NKHBaseData"), OfferedSourceList([](TfrmKHBaseData* w, RoadContext&) {
                // The locate makes RREDIT the current row for the button to work on. If it is not
                // in the list yet, nothing is clicked and the step is tried again.
                if (!w->lists[1]->locate(QStringLiteral("KHSoureceNo"), QStringLiteral("RREDIT")))
                    return false;
                OfferedClickLater(w->btnEdit);
                return true;
            }),
            OfferedInEditor([](TfrmRootSet* e) { OfferedSetText(e, "suidbName", QStringLiteral("新名称")); }),
            [](RoadContext& ctx) {
                return ctx.memo.contains(QStringLiteral("refused")) ||
                       ctx.db.scalar("SELECT KHSoureceName FROM KHBSourece WHERE KHSoureceNo='RREDIT'")
                               .toString() == QStringLiteral("新名称");
            },
            OfferedCloseEditor()};
        r.state = [](Connection& c) {
            return c.scalar("SELECT KHSoureceName FROM KHBSourece WHERE KHSoureceNo='RREDIT'").toString();
        };
        roads << r;
    }
    {
        RightsRoad r;
        r.name = QStringLiteral("客户基础数据: 删 除");
        r.base = {{"frmKHBaseData", "bView"}};
        r.needed = {{"frmKHBaseData", "bDelete"}};
        r.prepare = [](Connection& c) {
            OfferedSource(c, QStringLiteral("RRDEL"), QStringLiteral("待删来源"));
        };
        r.steps = {RoadMenu("NKHBaseData"), OfferedSourceList([](TfrmKHBaseData* w, RoadContext&) {
                       if (!w->lists[1]->locate(QStringLiteral("KHSoureceNo"), QStringLiteral("RRDEL")))
                           return false;
                       OfferedClickLater(w->btnDelete);
                       return true;
                   }),
                   [](RoadContext& ctx) {
                       // The road ends with the refusal or with the row gone. No "refused" entry
                       // is needed, since no step follows that would read it.
                       return ctx.boxSaid(kRoadRefusedRight) ||
                              !ctx.db.exists("SELECT 1 FROM KHBSourece WHERE KHSoureceNo='RRDEL'");
                   }};
        r.state = [](Connection& c) {
            return QString::number(
                c.scalar("SELECT COUNT(*) FROM KHBSourece WHERE KHSoureceNo='RRDEL'").toInt());
        };
        roads << r;
    }

    // ---- 条码打印: its two exports -------------------------------------------------------------------
    roads << OfferedLabelExport(QStringLiteral("条码打印: 导出Excel"), QStringLiteral("bExcel"),
                                &TfrmPrintBarcode::btExcel, QStringLiteral("labels-xlsx"));
    // The text export asks for the same bExcel right as the Excel one. Its own folder keeps a file
    // of the first road from counting for the second.
    roads << OfferedLabelExport(QStringLiteral("条码打印: 导出文本"), QStringLiteral("bExcel"),
                                &TfrmPrintBarcode::btText, QStringLiteral("labels-text"));

    // ---- the day closing's shortfall list: "导 出" ------------------------------------------------------
    {
        const QString dir = OfferedExportFolder(QStringLiteral("shortfalls"));
        RightsRoad r;
        r.name = QStringLiteral("零售数据日结: 检查零售数据, 导 出");
        r.base = {{"frmQTDaySale_Total", "bView"}};
        r.needed = {{"frmQTDaySale_Total", "bExcel"}};
        r.prepare = [dir](Connection& c) {
            // The folder is emptied ahead of the early return below, so that happens every time,
            // while the sale and its rows are inserted only once.
            OfferedEmptyFolder(dir);
            if (c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo='RRSALE1'")) return;
            // A till sale of goods the store does not hold: the check lists it short.
            c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('RRST1','RRST1','权限门店')");
            c.exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo) "
                   "VALUES('RRSH1','RR1','权限店','RRST1')");
            c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) "
                   "VALUES('RRG0000002','RRSHORT','权限长裤')");
            // The order comes after the store and the shop it names, and its number RRSALE1 is
            // what the check above looks for.
            c.exec("INSERT INTO QTSaleOrder(OrderNo, OrderDate, StoreNo, ShopNo, Amount, RealAmount, "
                   "CashAmount, "
                   "TotalFlag) VALUES('RRSALE1','2027-03-01 10:00:00','RRST1','RRSH1',500,500,500,0)");
            // Five pieces at 100 make the 500 that the order carries as its amount, real amount
            // and cash amount.
            c.exec(
                "INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, Quantity, Price, "
                "Amount) VALUES('RRSALE1',1,'RRG0000002','001','001',5,100,500)");
        };
        r.steps = {RoadMenu("NQTDayCollate"),
                   RoadOn<TfrmQTDaySale_Total>([](TfrmQTDaySale_Total* w, RoadContext&) {
                       OfferedClickLater(w->btnCheckData);
                       return true;
                   }),
                   RoadOn<TfrmQTSaleCheck>([](TfrmQTSaleCheck* w, RoadContext&) {
                       // In this window suiButton1 starts the export and suiButton2, clicked
                       // further down, leaves the list.
                       OfferedClickLater(w->suiButton1);
                       return true;
                   }),
                   [dir](RoadContext& ctx) {
                       return OfferedAnswerSaveDialog(ctx, dir + QStringLiteral("/shortfalls.xlsx"),
                                                      kRoadRefusedRight);
                   },
                   RoadOn<TfrmQTSaleCheck>([dir](TfrmQTSaleCheck* w, RoadContext& ctx) {
                       // Without a refusal the list is left only after a file has appeared in the
                       // folder; after one there is nothing to wait for.
                       if (!ctx.memo.contains(QStringLiteral("refused")) && OfferedFilesIn(dir).isEmpty())
                           return false;
                       RoadLater([w = QPointer<TfrmQTSaleCheck>(w)] {
                           if (w) QTest::mouseClick(w->suiButton2, Qt::LeftButton);
                       });
                       return true;
                   }),
                   [](RoadContext& ctx) {
                       // The check ends with its closing words once the list is left.
                       if (VisibleTopLevel<TfrmQTSaleCheck>() || !ctx.boxSaid(QStringLiteral("完毕")))
                           return false;
                       // The day closing window is closed last, when the list is no longer visible
                       // and the closing words have been met, so the check has ended by then.
                       return RoadOn<TfrmQTDaySale_Total>([](TfrmQTDaySale_Total* w, RoadContext&) {
                           RoadLater([w = QPointer<TfrmQTDaySale_Total>(w)] {
                               if (w) w->close();
                           });
                           return true;
                       })(ctx);
                   }};
        r.state = [dir](Connection&) { return OfferedFilesIn(dir); };
        roads << r;
    }
    // ---- windows of their own whose buttons write: the rights their group offers ----------------------
    {
        // 自定义条码: "删除条码" on a stored barcode.
        RightsRoad r;
        r.name = QStringLiteral("自定义条码: 删除条码");
        r.base = {{"frmSetBarCode", "bView"}};
        r.needed = {{"frmSetBarCode", "bDelete"}};
        r.prepare = [](Connection& c) {
            OfferedLabelGoods(c);
            // A successful run deletes this barcode, so it is put back each time, unlike the
            // shared label goods, which are inserted once.
            c.exec("DELETE FROM JBClothBarcode WHERE BarCode='RRDELBAR'");
            // A custom barcode carries its number (BarNo).
            c.exec("INSERT INTO JBClothBarcode(BarNo, GoodsNo, BarCode, ColorNo, SizeNo) "
                   "VALUES(990001,'RRG0000001','RRDELBAR','RRC001','RRS001')");
        };
        r.steps = {RoadMenu("UserdefinedBarCode1"),
                   RoadOn<TfrmSetBarCode>([](TfrmSetBarCode* w, RoadContext&) {
                       // The window is queried until the barcode is found, and the locate leaves
                       // it as the current row for the delete button.
                       if (!w->dtsReport->isActive() ||
                           !w->dtsReport->locate(QStringLiteral("BarCode"), QStringLiteral("RRDELBAR"))) {
                           QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
                           return false;
                       }
                       // The delete button is a QToolButton, which OfferedClickLater does not
                       // take, so the delayed click is written out here with the same guard.
                       RoadLater([b = QPointer<QToolButton>(w->tbDeleteBarcode)] {
                           if (b) QTest::mouseClick(b, Qt::LeftButton);
                       });
                       return true;
                   }),
                   [](RoadContext& ctx) {
                       return ctx.boxSaid(kRoadRefusedRight) ||
                              !ctx.db.exists("SELECT 1 FROM JBClothBarcode WHERE BarCode='RRDELBAR'");
                   }};
        r.state = [](Connection& c) {
            return QString::number(
                c.scalar("SELECT COUNT(*) FROM JBClothBarcode WHERE BarCode='RRDELBAR'").toInt());
        };
        roads << r;
    }
    {
        // 本单位信息: "确  定" writes the company's details.
        RightsRoad r;
        r.name = QStringLiteral("本单位信息: 确  定");
        r.base = {{"frmOrgan", "bView"}};
        r.needed = {{"frmOrgan", "bEdit"}};
        r.steps = {
            RoadMenu("NJBCompany"), RoadOn<TfrmOrgan>([](TfrmOrgan* w, RoadContext&) {
                // An empty name is taken to mean that the stored details have not been loaded yet.
                // Typing waits for them, so that loading does not overwrite the new name.
                if (w->suidbOrganName->text().isEmpty()) return false;
                w->suidbOrganName->clear();
                TypeText(w->suidbOrganName, QStringLiteral("权限公司"));
                // The save button is found by its object name. If there is none, the guarded
                // pointer is null and no click follows.
                RoadLater([b = QPointer<QPushButton>(w->findChild<QPushButton*>("suidbSave"))] {
                    if (b) QTest::mouseClick(b, Qt::LeftButton);
                });
                return true;
            }),
            [](RoadContext& ctx) { return ctx.boxSaid(kRoadRefusedRight) || !VisibleTopLevel<TfrmOrgan>(); }};
        r.state = [](Connection& c) {
            // The road has no preparation: it changes the company row numbered 001 that is already
            // stored, and a completed save leaves 权限公司 here.
            return c.scalar("SELECT OrganName FROM JBOrgan WHERE OrganNO='001'").toString();
        };
        roads << r;
    }
    {
        // 零售店参数设置: "保存" writes the tills' parameters.
        RightsRoad r;
        r.name = QStringLiteral("零售店参数设置: 保存");
        r.base = {{"frmSHOPSysSet", "bView"}};
        r.needed = {{"frmSHOPSysSet", "bEdit"}};
        r.steps = {RoadMenu("NQTSysSet"), RoadOn<TfrmSHOPSysSet>([](TfrmSHOPSysSet* w, RoadContext&) {
                       // The click flips the box, so the value to be saved differs from the loaded
                       // one and the road needs no fixed starting value.
                       QTest::mouseClick(w->suidbPrintDiscount, Qt::LeftButton);
                       OfferedClickLater(w->suibtSave);
                       return true;
                   }),
                   [](RoadContext& ctx) {
                       return ctx.boxSaid(kRoadRefusedRight) || !VisibleTopLevel<TfrmSHOPSysSet>();
                   }};
        r.state = [](Connection& c) {
            // The values of all rows are joined into one string, so a change in any of them shows
            // in the state.
            QStringList rows;
            DataSet ds;
            ds.open(c, QStringLiteral("SELECT PrintDiscount FROM QTSysSet"));
            for (ds.first(); !ds.eof(); ds.next())
                rows << ds.text(QStringLiteral("PrintDiscount"));
            return rows.join(QLatin1Char(','));
        };
        roads << r;
    }
    // ---- base-data windows on the report base whose saves write --------------------------------------
    {
        // 库存上下限设置: "保存" of a limit typed into the grid.
        RightsRoad r;
        r.name = QStringLiteral("库存上下限设置: 保存");
        r.base = {{"frmSetWarn", "bView"}};
        r.needed = {{"frmSetWarn", "bEdit"}};
        r.prepare = [](Connection& c) {
            OfferedLabelGoods(c);
            if (!c.exists("SELECT 1 FROM JBStore WHERE StoreNo='RRWST'"))
                c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) "
                       "VALUES('RRWST','RRWST','权限仓',0)");
            // With the limits of these goods removed, the count in the state starts at 0, and a
            // limit of 15 found afterwards comes from this road's save.
            c.exec("DELETE FROM JBWarnQty WHERE GoodsNo='RRG0000001'");
        };
        r.steps = {RoadMenu("N71"),
                   OfferedQueried<TfrmSetWarn>({}, QStringLiteral("RRLABEL"), QStringLiteral("RRG0000001"),
                                               [](TfrmSetWarn* w, RoadContext&) {
                                                   // The limit goes straight into the dataset behind
                                                   // the grid instead of through key strokes. It is
                                                   // posted before the save is triggered, so the save
                                                   // finds the row's edit finished.
                                                   w->dtsReport->setValue(QStringLiteral("MaxStorage"), 15);
                                                   w->dtsReport->post();
                                                   // bSave is an action, not a button, so it is
                                                   // triggered instead of clicked. This is delayed
                                                   // because the save answers with a message box.
                                                   RoadLater([w = QPointer<TfrmSetWarn>(w)] {
                                                       if (w) w->bSave->trigger();
                                                   });
                                                   return true;
                                               }),
                   [](RoadContext& ctx) {
                       return ctx.boxSaid(kRoadRefusedRight) || ctx.boxSaid(QStringLiteral("保存成功"));
                   }};
        r.state = [](Connection& c) {
            return QString::number(
                c.scalar("SELECT COUNT(*) FROM JBWarnQty WHERE GoodsNo='RRG0000001' AND MaxStorage=15")
                    .toInt());
        };
        roads << r;
    }
    {
        // 设置商品价格: "保 存" of a price changed in the grid.
        RightsRoad r;
        r.name = QStringLiteral("设置商品价格: 保 存");
        r.base = {{"frmSetGoodsPrice", "bView"}};
        r.needed = {{"frmSetGoodsPrice", "bEdit"}};
        r.prepare = [](Connection& c) {
            OfferedLabelGoods(c);
            // The label goods are inserted only once, so their price is set back to 88 here. A 99
            // left by an earlier save would make a refused run look like a successful one.
            c.exec("UPDATE JBGoods SET SRefPrice=88 WHERE GoodsNo='RRG0000001'");
        };
        r.steps = {RoadMenu("NJBSetGoodsPrice"),
                   OfferedQueried<TfrmRootReport>(QStringLiteral("frmSetGoodsPrice"),
                                                  QStringLiteral("RRLABEL"), QStringLiteral("RRG0000001"),
                                                  [](TfrmRootReport* w, RoadContext&) {
                                                      // The new price differs from the prepared 88 and is
                                                      // the one the state counts. OfferedQueried has
                                                      // already made the goods' row current, so the price
                                                      // lands on that row.
                                                      w->dtsReport->setValue(QStringLiteral("SRefPrice"), 99);
                                                      w->dtsReport->post();
                                                      RoadLater([w = QPointer<TfrmRootReport>(w)] {
                                                          // The save is reached through the default action of
                                                          // the tool button tbC, since the road handles the
                                                          // window only by its base type TfrmRootReport.
                                                          if (w) w->tbC->defaultAction()->trigger();
                                                      });
                                                      return true;
                                                  }),
                   [](RoadContext& ctx) {
                       return ctx.boxSaid(kRoadRefusedRight) || ctx.boxSaid(QStringLiteral("保存成功"));
                   }};
        r.state = [](Connection& c) {
            return QString::number(
                c.scalar("SELECT COUNT(*) FROM JBGoods WHERE GoodsNo='RRG0000001' AND SRefPrice=99").toInt());
        };
        roads << r;
    }
    {
        // 图片管理: "添加" of a picture file chosen in the dialog.
        const QString dir = OfferedExportFolder(QStringLiteral("photo"));
        RightsRoad r;
        r.name = QStringLiteral("图片管理: 添加");
        r.base = {{"frmGoodsPhoto", "bView"}};
        r.needed = {{"frmGoodsPhoto", "bAdd"}};
        r.prepare = [dir](Connection& c) {
            // No colour has a photo at the start, so any colour listed afterwards got it from this
            // road.
            OfferedPhotoRows(c, false);
            // The file to be chosen has to exist before the dialog is answered, so it is written
            // here. Each preparation overwrites it under the same name.
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(Qt::blue);
            image.save(dir + QStringLiteral("/blue.bmp"), "BMP");
        };
        r.steps = {
            RoadMenu("Photomanagem1"), OfferedPhotoButton(&TfrmGoodsPhoto::btnAdd),
            [dir](RoadContext& ctx) {
                // The helper works here too, although the dialog picks an existing file: it sets
                // the name, accepts the dialog, or notes the refusal.
                return OfferedAnswerSaveDialog(ctx, dir + QStringLiteral("/blue.bmp"), kRoadRefusedRight);
            },
            [](RoadContext& ctx) {
                // Any colour with a photo ends the wait, even a wrong one; it is the state that
                // tells which row received it.
                return ctx.memo.contains(QStringLiteral("refused")) || !OfferedPhotoColours(ctx.db).isEmpty();
            }};
        // The function already takes the connection and returns a string, so it serves as the
        // state without a lambda around it.
        r.state = OfferedPhotoColours;
        roads << r;
    }
    {
        // 图片管理: "删除" of the picked row's photo, the question answered Yes.
        RightsRoad r;
        r.name = QStringLiteral("图片管理: 删除");
        r.base = {{"frmGoodsPhoto", "bView"}};
        r.needed = {{"frmGoodsPhoto", "bDelete"}};
        // The photo is on RRC001 alone, so the state reads "RRC001" while it is kept and becomes
        // empty once the picked row's photo is deleted.
        r.prepare = [](Connection& c) { OfferedPhotoRows(c, true); };
        r.steps = {
            RoadMenu("Photomanagem1"), OfferedPhotoButton(&TfrmGoodsPhoto::btnDelete), [](RoadContext& ctx) {
                return ctx.boxSaid(kRoadRefusedRight) || ctx.boxSaid(QStringLiteral("确实要删除该资料吗"));
            }};
        r.state = OfferedPhotoColours;
        roads << r;
    }
    return roads;
}
