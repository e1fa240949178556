#include "backoffice/basedata/SetBarCodeWindows.h"

#include "backoffice/basedata/GoodsBarcodes.h"
#include "backoffice/basedata/GoodsSelectors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "platform/excel/WorkbookReader.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// ---- the import, without a window ----------------------------------------------------------------

QVector<CustomBarcodeImportRow> ReadCustomBarcodeWorkbook(Connection& c, const QString& fileName) {
    const WorkbookSheet sheet = WorkbookReader::readFirstSheet(fileName);
    QVector<CustomBarcodeImportRow> out;
    if (sheet.rowCount() == 0) return out;
    QHash<QString, int> col;
    for (int i = 0; i < sheet.rows[0].size(); ++i)
        col.insert(sheet.text(0, i).trimmed(), i);
    auto at = [&](int r, const char* title) {
        const auto it = col.constFind(QString::fromUtf8(title));
        return it == col.cend() ? QString() : sheet.text(r, *it).trimmed();
    };
    for (int r = 1; r < sheet.rowCount(); ++r) {
        CustomBarcodeImportRow row;
        row.goodsCode = at(r, "商品编号");
        row.colorName = at(r, "颜色名称");
        row.sizeName = at(r, "尺码名称");
        row.barCode = at(r, "条形码");
        if (row.goodsCode.isEmpty() || row.colorName.isEmpty() || row.sizeName.isEmpty() ||
            row.barCode.isEmpty())
            continue;
        // Only a colour of the goods' colour group and a size of its size group.
        QSqlQuery colour = c.query(QStringLiteral("SELECT a.ColorNo, g.GoodsNo FROM JBGoods g "
                                                  "JOIN JBCGroupDetail a ON a.CGroupNo=g.CGroupNo "
                                                  "JOIN JBColor b ON b.ColorNo=a.ColorNo "
                                                  "WHERE g.GoodsCode=? AND b.ColorName=?"),
                                   {row.goodsCode, row.colorName});
        if (!colour.next()) continue;
        row.colorNo = colour.value(0).toString();
        row.goodsNo = colour.value(1).toString();
        QSqlQuery size = c.query(QStringLiteral("SELECT a.SizeNo FROM JBGoods g "
                                                "JOIN JBSGroupDetail a ON a.SGroupNo=g.SGroupNo "
                                                "JOIN JBSize b ON b.SizeNo=a.SizeNo "
                                                "WHERE g.GoodsCode=? AND b.SizeName=?"),
                                 {row.goodsCode, row.sizeName});
        if (!size.next()) continue;
        row.sizeNo = size.value(0).toString();
        row.goodsName = at(r, "商品名称");
        row.colorCode = at(r, "颜色编号");
        row.sizeCode = at(r, "尺码编号");
        out << row;
    }
    return out;
}

// ---- the colour-size picker ------------------------------------------------------------------------

TfrmSelectColorSize::TfrmSelectColorSize(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmSelectColorSize")) {
    setWindowTitle(QStringLiteral("选择颜色尺码"));
    resize(320, 360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    dtsList = new DataSet(this);
    dtsList->setObjectName(QStringLiteral("dtsList"));
    grdList = new DataGrid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setReadOnly(true);
    grdList->setDataSet(dtsList);
    grdList->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->view()->installEventFilter(this);
    connect(grdList->view(), &QAbstractItemView::doubleClicked, this, [this] { TakeCurrentRow(); });
    layout->addWidget(grdList);
}

void TfrmSelectColorSize::showEvent(QShowEvent* e) {
    TfrmRootDialog::showEvent(e);
    strCSNo = QStringLiteral("aaaa");
    strColorSizeName.clear();
    const bool colour = intType == 1;
    setWindowTitle(TranslateText(colour ? QStringLiteral("选颜色") : QStringLiteral("选尺码")) +
                   QStringLiteral("［") + strGoodsName + QStringLiteral("］"));
    try {
        dtsList->open(FormConnection(),
                      colour ? QStringLiteral("SELECT a.ColorNo AS CSNo, b.ColorCode AS Code, b.ColorName AS "
                                              "ColorSizeName FROM JBCGroupDetail a LEFT JOIN JBColor b ON "
                                              "a.ColorNo=b.ColorNo WHERE a.CGroupNo=? ORDER BY b.ColorCode")
                             : QStringLiteral("SELECT a.SizeNo AS CSNo, b.SizeCode AS Code, b.SizeName AS "
                                              "ColorSizeName FROM JBSGroupDetail a LEFT JOIN JBSize b ON "
                                              "a.SizeNo=b.SizeNo WHERE a.SGroupNo=? ORDER BY b.SizeCode"),
                      QVariantList{strGroupNo});
    } catch (const std::exception& ex) {
        ShowError(TranslateText(QStringLiteral("发生错误。")), QString::fromUtf8(ex.what()));
    }
    grdList->setColumns(
        {GridColumn::forField(QStringLiteral("Code"), TranslateText(QStringLiteral("编号")), 80),
         GridColumn::forField(QStringLiteral("ColorSizeName"),
                              TranslateText(colour ? QStringLiteral("颜色") : QStringLiteral("尺码")), 180)});
    // Nothing to choose from: the dialog closes at once.
    if (!dtsList->isActive() || dtsList->isEmpty())
        QTimer::singleShot(0, this, [this] { reject(); });
    else
        grdList->setCurrentCell(0, 0);
}

bool TfrmSelectColorSize::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grdList->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TakeCurrentRow();
            return true;
        }
    }
    return TfrmRootDialog::eventFilter(watched, e);
}

void TfrmSelectColorSize::TakeCurrentRow() {
    const int row = grdList->currentRow();
    if (row < 0 || row >= dtsList->rowCount()) return;
    strCSNo = dtsList->valueAt(row, QStringLiteral("CSNo")).toString();
    strCode = dtsList->valueAt(row, QStringLiteral("Code")).toString();
    strColorSizeName = dtsList->valueAt(row, QStringLiteral("ColorSizeName")).toString();
    accept();
}

// ---- the custom-barcode window -----------------------------------------------------------------------

namespace {

ReportDescription SetBarCodeDescription() {
    ReportDescription d;
    d.formName = QStringLiteral("frmSetBarCode");
    d.caption = QStringLiteral("自定义条码");
    d.dataNo = QStringLiteral("SqlSetBarCode");
    d.monthDates = false;
    d.datePresets = false;
    d.inputs = {PanelInput("suiEdtGoodsCode", "GoodsCode", "商品编号"),
                PanelInput("suiEdtGoodsName", "GoodsName", "商品名称"),
                PanelInput("suiEdtBarCode", "a.BarCode", "条码")};
    return d;
}

void ensureEditing(DataSet& ds) {
    if (ds.state() == DataSetState::Browse) ds.edit();
}

} // namespace

TfrmSetBarCode::TfrmSetBarCode(QWidget* owner) : TfrmRootReport(owner, SetBarCodeDescription()) {
    auto add = [this](const char* name, const char* caption, void (TfrmSetBarCode::*slot)()) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
        suitbHead->insertAction(suitbHead->actions().value(0), a);
        auto* b = qobject_cast<QToolButton*>(suitbHead->widgetForAction(a));
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(55);
        connect(a, &QAction::triggered, this, slot);
        return b;
    };
    // In the bar's order: save, delete row, delete barcode, import, then the base's export and quit.
    tbImport = add("tbImport", "导入", &TfrmSetBarCode::ImportClick);
    tbDeleteBarcode = add("tbDeleteBarcode", "删除条码", &TfrmSetBarCode::DeleteBarcodeClick);
    tbDeleteRow = add("tbDeleteRow", "删除行", &TfrmSetBarCode::DeleteRowClick);
    tbSave = add("tbSave", "保存", &TfrmSetBarCode::SaveClick);
    // Custom barcodes have no period and no advanced query.
    bQuery->setVisible(false);
    bOtherB->setVisible(false);
    bOtherC->setVisible(false);
    connect(dbgReport, &DataGrid::ellipsisClicked, this,
            [this](int row, const QString& field) { cellButtonClicked(row, field); });
}

void TfrmSetBarCode::IniForm() {
    // The window opens on no row: the operator types or queries.
    strFixQueryStr = Condition::all();
    strQuerystr = Condition(QStringLiteral("1=2"));
    TfrmRootReport::IniForm();
    strQuerystr = Condition::all();
    attachHooks();
}

namespace {
// The cells whose "…" button opens their selector: goods, colour and size.
const char* const kPickerCells[] = {"GoodsCode", "ColorName", "SizeName"};
} // namespace

void TfrmSetBarCode::initDbGrid(DataGrid* grid, const QString& strDataNo) {
    TfrmRootReport::initDbGrid(grid, strDataNo);
    if (!grid) return;
    for (const char* name : kPickerCells) {
        const int col = grid->columnOfField(QString::fromLatin1(name));
        grid->setColumnEllipsis(QString::fromLatin1(name), col >= 0 && !grid->column(col).readOnly);
    }
}

void TfrmSetBarCode::cellButtonClicked(int row, const QString& fieldName) {
    DataSet& ds = *dtsReport;
    if (!ds.isActive() || dbgReport->isReadOnly() || row < 0 || row >= ds.rowCount()) return;
    ds.setCurrentRow(row);
    // Emptying the cell runs its change handler, which opens the selector or picker.
    ensureEditing(ds);
    ds.setValue(fieldName, QVariant());
}

void TfrmSetBarCode::FormShow() {
    TfrmRootReport::FormShow();
    dbgReport->setReadOnly(false);
    if (dtsReport->isActive()) PadRows(*dtsReport, 20);
}

void TfrmSetBarCode::suiBtQueryClick() {
    TfrmRootReport::suiBtQueryClick();
    attachHooks();
    if (dtsReport->isActive()) PadRows(*dtsReport, 50);
}

void TfrmSetBarCode::attachHooks() {
    if (!dtsReport->isActive() || m_hook >= 0) return;
    m_hook = dtsReport->addFieldHook([this](DataSet& ds, int field) {
        const QString name = ds.field(field).name;
        if (name.compare(QStringLiteral("GoodsCode"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("GoodsName"), Qt::CaseInsensitive) == 0)
            goodsCodeChanged();
        else if (name.compare(QStringLiteral("ColorName"), Qt::CaseInsensitive) == 0)
            colourChanged();
        else if (name.compare(QStringLiteral("SizeName"), Qt::CaseInsensitive) == 0)
            sizeChanged();
    });
}

void TfrmSetBarCode::goodsCodeChanged() {
    const QString typed = dtsReport->text(QStringLiteral("GoodsCode")).trimmed();
    if (!typed.isEmpty()) {
        DataSet goods;
        try {
            goods.open(FormConnection(),
                       QStringLiteral("SELECT * FROM JBGoods WHERE COALESCE(StopFlag,0)=0 AND "
                                      "(GoodsName=? OR GoodsCode=? OR BarCode=?) ORDER BY GoodsCode"),
                       QVariantList{typed, typed, typed});
        } catch (const std::exception& e) {
            ShowError(TranslateText(QStringLiteral("发生错误。")), QString::fromUtf8(e.what()));
            return;
        }
        if (!goods.isEmpty()) {
            SetRowGoods(goods, QString());
            return;
        }
    }
    const std::unique_ptr<TfrmSelectGoods> selector(new TfrmSelectGoods(this));
    selector->strCodeFieldValue = typed;
    selector->strNameFieldValue = typed;
    selector->strWhereSelect = Condition(QStringLiteral("COALESCE(a.StopFlag,0)=0"));
    selector->exec(); // every chosen goods item arrives as WM_GOODSCHOSEN
}

bool TfrmSetBarCode::event(QEvent* e) {
    if (e->type() == QEvent::Type(WM_GOODSCHOSEN)) {
        const QString goodsNo = static_cast<GoodsChosenEvent*>(e)->goodsNo;
        DataSet goods;
        try {
            goods.open(FormConnection(), QStringLiteral("SELECT * FROM JBGoods WHERE GoodsNo=?"),
                       QVariantList{goodsNo});
        } catch (const std::exception& ex) {
            ShowError(TranslateText(QStringLiteral("发生错误。")), QString::fromUtf8(ex.what()));
            return true;
        }
        if (!goods.isEmpty()) SetRowGoods(goods, QString());
        // The next chosen goods item goes into the next row.
        if (dtsReport->state() != DataSetState::Browse) dtsReport->post();
        if (!dtsReport->next()) dtsReport->append();
        return true;
    }
    return TfrmRootReport::event(e);
}

void TfrmSetBarCode::SetRowGoods(DataSet& goods, const QString& /*barcode*/) {
    DataSet& ds = *dtsReport;
    ds.suspendHooks();
    ensureEditing(ds);
    if (goods.isEmpty()) {
        for (const char* f : {"GoodsNo", "GoodsCode", "GoodsName"})
            ds.setValue(QString::fromLatin1(f), QVariant());
        ds.resumeHooks();
        return;
    }
    goods.first();
    for (const char* f : {"GoodsNo", "GoodsCode", "GoodsName", "CSOptions", "CGroupNo", "SGroupNo"})
        ds.setValue(QString::fromLatin1(f), goods.value(QString::fromLatin1(f)));
    for (const char* f : {"ColorNo", "ColorCode", "ColorName", "SizeNo", "SizeCode", "SizeName"})
        ds.setValue(QString::fromLatin1(f), QVariant());
    ds.post();
    ds.resumeHooks();
    // The operator picks colour and size right after the goods.
    colourChanged();
    sizeChanged();
}

namespace {

// Asks the picker for a colour (1) or size (2) of the row's group; sets the
// three fields, or says what is missing.
void pickColourSize(QWidget* owner, DataSet& ds, int type) {
    const bool colour = type == 1;
    const int options = int(ds.asInt(QStringLiteral("CSOptions")));
    const bool has = colour ? (options == 3 || options == 1) : (options == 3 || options == 2);
    const QString no = colour ? QStringLiteral("ColorNo") : QStringLiteral("SizeNo");
    const QString code = colour ? QStringLiteral("ColorCode") : QStringLiteral("SizeCode");
    const QString name = colour ? QStringLiteral("ColorName") : QStringLiteral("SizeName");
    ds.suspendHooks();
    ensureEditing(ds);
    if (!has) {
        ds.setValue(no, QStringLiteral("001"));
        ds.setValue(code, QStringLiteral("00"));
        ds.setValue(name, colour ? QStringLiteral("Non-Color") : QStringLiteral("Non-Size"));
        ds.post();
        ds.resumeHooks();
        return;
    }
    const std::unique_ptr<TfrmSelectColorSize> picker(new TfrmSelectColorSize(owner));
    picker->intType = type;
    picker->strGroupNo = ds.text(colour ? QStringLiteral("CGroupNo") : QStringLiteral("SGroupNo"));
    picker->strGoodsName = ds.text(QStringLiteral("GoodsName"));
    picker->exec();
    ensureEditing(ds);
    if (!picker->strColorSizeName.isEmpty()) {
        ds.setValue(no, picker->strCSNo);
        ds.setValue(code, picker->strCode);
        ds.setValue(name, picker->strColorSizeName);
        ds.post();
    } else {
        ShowInfo(TranslateText(QStringLiteral("请选择")) + QStringLiteral("【") +
                 TranslateText(colour ? QStringLiteral("颜色") : QStringLiteral("尺码")) +
                 QStringLiteral("】"));
    }
    ds.resumeHooks();
}

} // namespace

void TfrmSetBarCode::colourChanged() {
    pickColourSize(this, *dtsReport, 1);
}

void TfrmSetBarCode::sizeChanged() {
    if (dtsReport->isEmpty()) return;
    pickColourSize(this, *dtsReport, 2);
}

void TfrmSetBarCode::SaveClick() {
    DataSet& ds = *dtsReport;
    if (!ds.isActive()) return;
    if (ds.state() != DataSetState::Browse) ds.post();
    ds.suspendHooks();
    DeleteEmptyRows(ds, QStringLiteral("GoodsNo"));
    DeleteEmptyRows(ds, QStringLiteral("GoodsCode"));
    QVector<CustomBarcodeRow> rows;
    for (int r = 0; r < ds.rowCount(); ++r)
        rows << CustomBarcodeRow{ds.valueAt(r, QStringLiteral("GoodsNo")).toString(),
                                 ds.valueAt(r, QStringLiteral("GoodsCode")).toString(),
                                 ds.valueAt(r, QStringLiteral("ColorNo")).toString(),
                                 ds.valueAt(r, QStringLiteral("SizeNo")).toString(),
                                 ds.valueAt(r, QStringLiteral("BarCode")).toString(),
                                 ds.valueAt(r, QStringLiteral("BarNo"))};
    const QString refused = CheckCustomBarcodes(rows);
    if (!refused.isEmpty()) {
        ShowInfo(refused);
    } else {
        try {
            SaveCustomBarcodes(FormConnection(), rows);
            // The new rows hold their numbers, so a second save replaces them.
            for (int r = 0; r < rows.size(); ++r) {
                ds.setCurrentRow(r);
                ensureEditing(ds);
                ds.setValue(QStringLiteral("BarNo"), rows[r].barNo);
                ds.post();
            }
            ds.acceptChanges();
            ShowInfoAutoClose(TranslateText(QStringLiteral("保存成功！")));
        } catch (const std::exception& e) {
            ShowError(TranslateText(QStringLiteral("发生错误。")) + QStringLiteral("\r\n") +
                      QString::fromUtf8(e.what()));
        }
    }
    PadRows(ds, 50);
    ds.resumeHooks();
}

void TfrmSetBarCode::DeleteRowClick() {
    DataSet& ds = *dtsReport;
    if (!ds.isActive() || ds.isEmpty()) return;
    ds.suspendHooks();
    if (ds.state() != DataSetState::Browse) ds.cancel();
    if (!ds.isEmpty()) ds.remove();
    ds.resumeHooks();
}

void TfrmSetBarCode::DeleteBarcodeClick() {
    DataSet& ds = *dtsReport;
    if (!ds.isActive() || ds.isEmpty()) return;
    const QVariant barNo = ds.value(QStringLiteral("BarNo"));
    if (!barNo.isValid() || barNo.isNull() || barNo.toString().trimmed().isEmpty()) return;
    if (!AskYesNo(TranslateText(QStringLiteral("被删除的数据不能恢复，确认要删除吗？")))) return;
    try {
        DeleteCustomBarcode(FormConnection(), barNo);
    } catch (const std::exception& e) {
        ShowError(TranslateText(QStringLiteral("发生错误。")) + QStringLiteral("\r\n") +
                  QString::fromUtf8(e.what()));
        return;
    }
    suiBtQueryClick();
}

void TfrmSetBarCode::ImportClick() {
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(),
        QStringLiteral("EXCEL%1 (*.xls *.xlsx);;%2 (*.*)")
            .arg(TranslateText(QStringLiteral("文件")), TranslateText(QStringLiteral("所有文件"))));
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    ImportFile(file);
}

void TfrmSetBarCode::ImportFile(const QString& fileName) {
    DataSet& ds = *dtsReport;
    if (!ds.isActive()) return;
    QVector<CustomBarcodeImportRow> rows;
    try {
        // The whole workbook first: a file that cannot be read keeps the grid.
        rows = ReadCustomBarcodeWorkbook(FormConnection(), fileName);
    } catch (const std::exception& e) {
        ShowError(TranslateText(QStringLiteral("发生错误。")) + QStringLiteral("\r\n") +
                  QString::fromUtf8(e.what()));
        return;
    }
    ds.suspendHooks();
    ds.disableControls();
    if (ds.state() != DataSetState::Browse) ds.cancel();
    DeleteAllRows(ds);
    for (const CustomBarcodeImportRow& r : rows) {
        ds.append();
        ds.setValue(QStringLiteral("GoodsNo"), r.goodsNo);
        ds.setValue(QStringLiteral("GoodsCode"), r.goodsCode);
        ds.setValue(QStringLiteral("ColorNo"), r.colorNo);
        ds.setValue(QStringLiteral("ColorName"), r.colorName);
        ds.setValue(QStringLiteral("SizeNo"), r.sizeNo);
        ds.setValue(QStringLiteral("SizeName"), r.sizeName);
        ds.setValue(QStringLiteral("BarCode"), r.barCode);
        if (!r.goodsName.isEmpty()) ds.setValue(QStringLiteral("GoodsName"), r.goodsName);
        if (!r.colorCode.isEmpty()) ds.setValue(QStringLiteral("ColorCode"), r.colorCode);
        if (!r.sizeCode.isEmpty()) ds.setValue(QStringLiteral("SizeCode"), r.sizeCode);
        ds.post();
    }
    ds.first();
    ds.enableControls();
    ds.resumeHooks();
}
