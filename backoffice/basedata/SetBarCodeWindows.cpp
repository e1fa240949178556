/*
 * Maintains custom barcodes, each for one goods item in one colour and size, typed into a grid or
 * imported from a workbook. A field hook on the report's dataset drives the typing: a changed
 * goods cell looks the goods up, fills the row and then asks for colour and size. Code that writes
 * cells itself suspends the hooks first, since each write would otherwise start those lookups
 * again. An import matches the whole sheet before it replaces the grid's rows, and like typed rows
 * they are stored only by the save, which drops rows without goods, checks the rest and the
 * operator's rights, and writes them in one transaction. Deleting a stored barcode acts on the
 * database at once.
 */
#include "backoffice/basedata/SetBarCodeWindows.h"

#include "backoffice/basedata/GoodsBarcodes.h"
#include "backoffice/basedata/GoodsSelectors.h"
#include "core/Globals.h"
#include "core/InputText.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RightAtAction.h"
#include "platform/excel/WorkbookReader.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// ---- the import, without a window ----------------------------------------------------------------

namespace {
// Goods codes asked for at a time: few statements, few values per statement for either engine.
constexpr int kCodesPerQuery = 500;
// Rows matched between two progress reports.
constexpr int kRowsPerReport = 2000;

struct ImportGoods {
    QString goodsNo, cGroupNo, sGroupNo;
};

// The separator keeps the two parts apart: without it group "1" with name "23" and group "12" with
// name "3" would share the key "123".
QString groupKey(const QString& group, const QString& name) {
    return group + QLatin1Char('\x1f') + name;
}

// Names of a group's members, each name to the first member (by key) that carries it.
QHash<QString, QString> readGroupNames(Connection& c, const QString& sql) {
    // The statement must select group, name and member key in that order and sort by the member
    // key: the first row met for a name is the one kept, so the sort decides which of two equally
    // named colours wins.
    QHash<QString, QString> byName;
    QSqlQuery q = c.query(sql);
    while (q.next()) {
        const QString key = groupKey(q.value(0).toString(), q.value(1).toString());
        if (!byName.contains(key)) byName.insert(key, q.value(2).toString());
    }
    return byName;
}
} // namespace

QVector<CustomBarcodeImportRow> ReadCustomBarcodeWorkbook(Connection& c, const QString& fileName,
                                                          const CustomBarcodeProgress& progress) {
    return MatchCustomBarcodeSheet(c, WorkbookReader::readFirstSheet(fileName), progress);
}

// Works in three steps: check the titles and all texts, fetch the goods and group names in bulk,
// then match row by row in memory. Rows that are incomplete or match nothing are left out without
// a message. A stop asked for through progress gives an empty list, the same as no match at all,
// so the caller has to remember the stop itself.
QVector<CustomBarcodeImportRow> MatchCustomBarcodeSheet(Connection& c, const WorkbookSheet& sheet,
                                                        const CustomBarcodeProgress& progress) {
    // Titles are trimmed before they are stored, and when a title occurs twice the later column
    // wins.
    QHash<QString, int> col;
    if (sheet.rowCount() > 0)
        for (int i = 0; i < sheet.rows[0].size(); ++i)
            col.insert(sheet.text(0, i).trimmed(), i);
    // A sheet without one of the four titles would give no rows at all: the
    // operator hears which title is missing instead of finding the grid empty.
    for (const char* title : {"商品编号", "颜色名称", "尺码名称", "条形码"})
        if (!col.contains(QString::fromUtf8(title)))
            throw ExcelError(TranslateText(QStringLiteral("工作表的第一行缺少这一列：")) +
                             QStringLiteral("“") + QString::fromUtf8(title) + QStringLiteral("”"));
    // The columns once, not per row; -1 for an optional title the sheet lacks.
    const auto column = [&](const char* title) { return col.value(QString::fromUtf8(title), -1); };
    const int codeCol = column("商品编号"), colourCol = column("颜色名称"), sizeCol = column("尺码名称"),
              barcodeCol = column("条形码"), nameCol = column("商品名称"), colourCodeCol = column("颜色编号"),
              sizeCodeCol = column("尺码编号");
    // A missing optional column reads as empty text, so callers need no test of their own.
    const auto at = [&](int r, int c) { return c < 0 ? QString() : sheet.text(r, c).trimmed(); };
    // The title row does not count. A sheet without any row was already refused for its missing
    // titles, so this is 0 or more.
    const int total = sheet.rowCount() - 1;

    // Every text of every row is checked before the goods are asked for and
    // the grid is touched: a NUL would reach the database as a bound value,
    // and a barcode longer than its column would be refused (PostgreSQL) or
    // kept whole (SQLite) only when the grid is saved. The refusal names the
    // sheet row and the title.
    const int barcodeLength =
        TextColumnLengths(c, QStringLiteral("JBClothBarcode")).value(QStringLiteral("barcode"));
    // Each row's texts are read once, checked, and kept for the matching below.
    QVector<CustomBarcodeImportRow> texts(qMax(total, 0));
    // The goods the sheet names, a few hundred codes to a statement.
    QSet<QString> codeSet;
    // Sheet index r fills texts[r - 1]; the matching loop below relies on the same offset.
    for (int r = 1; r < sheet.rowCount(); ++r) {
        CustomBarcodeImportRow& t = texts[r - 1];
        const struct {
            int column;
            const char* title;
            QString* into;
        } titled[] = {{codeCol, "商品编号", &t.goodsCode},     {colourCol, "颜色名称", &t.colorName},
                      {sizeCol, "尺码名称", &t.sizeName},      {barcodeCol, "条形码", &t.barCode},
                      {nameCol, "商品名称", &t.goodsName},     {colourCodeCol, "颜色编号", &t.colorCode},
                      {sizeCodeCol, "尺码编号", &t.sizeCode}};
        for (const auto& field : titled) {
            if (field.column < 0) continue;
            *field.into = at(r, field.column);
            // A text passes when it holds no NUL and is either not the barcode or short enough. A
            // barcode length of 0 or less means no limit is known, and then length is not checked.
            if (!HasNulCharacter(*field.into) && (field.column != barcodeCol || field.into->size() <= barcodeLength ||
                                                 barcodeLength <= 0))
                continue;
            // An empty answer here means the text had no NUL, so the length must have been the
            // reason for getting this far.
            QString refusal = NulCharacterRefusal(*field.into, QString::fromUtf8(field.title));
            if (refusal.isEmpty())
                refusal = TextLengthRefusal(*field.into, barcodeLength, QString::fromUtf8(field.title));
            // Index 0 is the title row, so r = 1 is the operator's sheet row 2.
            throw ExcelError(RowRefusal(r + 1, refusal));
        }
        // The set asks for each code once: 10,000 rows naming 300 goods need a single statement.
        if (!t.goodsCode.isEmpty()) codeSet.insert(t.goodsCode);
    }
    const QStringList codes(codeSet.cbegin(), codeSet.cend());
    QHash<QString, ImportGoods> goods;
    goods.reserve(codes.size());
    // 1,200 different codes are read in batches of 500, 500 and 200.
    for (int first = 0; first < codes.size(); first += kCodesPerQuery) {
        const int count = qMin(kCodesPerQuery, int(codes.size()) - first);
        QStringList marks;
        QVariantList values;
        for (int i = first; i < first + count; ++i) {
            marks << QStringLiteral("?");
            values << codes[i];
        }
        // One placeholder per code and the codes as bound values, so a code with a quote in it
        // cannot break the statement.
        QSqlQuery& q = c.queryReused(
            QStringLiteral(
                "SELECT GoodsCode, GoodsNo, CGroupNo, SGroupNo FROM JBGoods WHERE GoodsCode IN (%1)")
                .arg(marks.join(QLatin1Char(','))),
            values);
        while (q.next())
            goods.insert(q.value(0).toString(),
                         {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        // The query is a reference to one that is used again, so its result is released before the
        // next batch runs.
        q.finish();
        // Reports 0 after each batch: the bar stays at its start, but a stop is noticed before the
        // next statement.
        if (progress && !progress(0, total)) return {};
    }
    // Every group's colour and size names, once.
    const QHash<QString, QString> colours = readGroupNames(
        c, QStringLiteral("SELECT a.CGroupNo, b.ColorName, a.ColorNo FROM JBCGroupDetail a "
                          "JOIN JBColor b ON b.ColorNo=a.ColorNo ORDER BY a.CGroupNo, a.ColorNo"));
    const QHash<QString, QString> sizes =
        readGroupNames(c, QStringLiteral("SELECT a.SGroupNo, b.SizeName, a.SizeNo FROM JBSGroupDetail a "
                                         "JOIN JBSize b ON b.SizeNo=a.SizeNo ORDER BY a.SGroupNo, a.SizeNo"));

    QVector<CustomBarcodeImportRow> out;
    out.reserve(total);
    for (int r = 1; r < sheet.rowCount(); ++r) {
        // With 5,000 data rows this reports at 2,000 and 4,000; the call after the loop brings the
        // bar to its end.
        if (progress && r % kRowsPerReport == 0 && !progress(r, total)) return {};
        CustomBarcodeImportRow& row = texts[r - 1];
        // All four of these are needed for a barcode; the goods name and the colour and size codes
        // are only carried along for display.
        if (row.goodsCode.isEmpty() || row.colorName.isEmpty() || row.sizeName.isEmpty() ||
            row.barCode.isEmpty())
            continue;
        // Only a colour of the goods' colour group and a size of its size group.
        const auto g = goods.constFind(row.goodsCode);
        // The hash compares exactly, so a code that differs from the stored one in case alone is
        // not matched.
        if (g == goods.cend()) continue;
        const auto colour = colours.constFind(groupKey(g->cGroupNo, row.colorName));
        if (colour == colours.cend()) continue;
        const auto size = sizes.constFind(groupKey(g->sGroupNo, row.sizeName));
        if (size == sizes.cend()) continue;
        row.goodsNo = g->goodsNo;
        row.colorNo = *colour;
        row.sizeNo = *size;
        // The row's texts are moved, not copied; this entry of texts is not read again.
        out << std::move(row);
    }
    if (progress) progress(total, total);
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
    // The filter sits on the inner view, which has the keyboard focus, so Enter is seen before the
    // view handles it.
    grdList->view()->installEventFilter(this);
    connect(grdList->view(), &QAbstractItemView::doubleClicked, this, [this] { TakeCurrentRow(); });
    layout->addWidget(grdList);
}

// The list is read here and not in the constructor, so intType, strGroupNo and strGoodsName must
// be set before the dialog is shown. The previous result is cleared at each showing, and an empty
// strColorSizeName afterwards tells the caller that nothing was picked.
void TfrmSelectColorSize::showEvent(QShowEvent* e) {
    TfrmRootDialog::showEvent(e);
    strCSNo = QStringLiteral("aaaa");
    strColorSizeName.clear();
    // 1 lists the colours of a colour group; any other value lists the sizes of a size group.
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
        // After a failed read the dataset is not active, so the check at the end closes the
        // dialog. It does so through a zero timer, once the show event has finished.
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

// Enter, on the main keys or the keypad, takes the row just as a double click does; returning true
// keeps the view from acting on the key as well.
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
    // Without a valid row the dialog stays open and the cleared result stands.
    if (row < 0 || row >= dtsList->rowCount()) return;
    // Copied into plain members before closing, because the caller reads them after exec() has
    // returned.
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

// Only a browsing dataset is switched over; an edit or insert already under way goes on, keeping
// what was typed so far.
void ensureEditing(DataSet& ds) {
    if (ds.state() == DataSetState::Browse) ds.edit();
}

} // namespace

TfrmSetBarCode::TfrmSetBarCode(QWidget* owner) : TfrmRootReport(owner, SetBarCodeDescription()) {
    auto add = [this](const char* name, const char* caption, void (TfrmSetBarCode::*slot)()) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
        // Each new button goes in front of the bar's first action, so the calls below run from
        // right to left: import is added first and ends up last of the four.
        suitbHead->insertAction(suitbHead->actions().value(0), a);
        // The tool bar creates the button when the action is inserted, so it can be asked for only
        // after that.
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
    // The condition that matches nothing served the opening only; left in place it would keep
    // later queries empty.
    strQuerystr = Condition::all();
    // Comes after the base's set-up because attachHooks does nothing while the dataset is closed.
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
        // The column index is tested first, so a column absent from the layout is never asked
        // whether it is read-only. A read-only cell gets no button.
        grid->setColumnEllipsis(QString::fromLatin1(name), col >= 0 && !grid->column(col).readOnly);
    }
}

void TfrmSetBarCode::cellButtonClicked(int row, const QString& fieldName) {
    DataSet& ds = *dtsReport;
    // The button also fires on a read-only grid and may name a row that is gone, so both are
    // checked before anything is changed.
    if (!ds.isActive() || dbgReport->isReadOnly() || row < 0 || row >= ds.rowCount()) return;
    // The change handlers work on the current row, so the clicked row has to become current before
    // its cell is emptied.
    ds.setCurrentRow(row);
    // Emptying the cell runs its change handler, which opens the selector or picker.
    ensureEditing(ds);
    ds.setValue(fieldName, QVariant());
}

void TfrmSetBarCode::FormShow() {
    TfrmRootReport::FormShow();
    // Set after the base has shown the form, so that it is the last word: unlike a plain report,
    // this grid is typed into.
    dbgReport->setReadOnly(false);
    if (dtsReport->isActive()) PadRows(*dtsReport, 20);
}

void TfrmSetBarCode::suiBtQueryClick() {
    TfrmRootReport::suiBtQueryClick();
    // Catches the case where the dataset was not yet open when the form was set up; once attached,
    // the call does nothing.
    attachHooks();
    if (dtsReport->isActive()) PadRows(*dtsReport, 50);
}

// m_hook of 0 or more means the hook is in place. A second one would run each handler twice, and
// the operator would see every picker twice.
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

// The typed text is compared exactly with name, code and barcode at once. When several goods
// match, the first by code is taken; when none does, or the cell is empty, the goods selector
// opens with the text as its search.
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
            // A failed read ends here and does not open the selector, which is meant for text that
            // matched nothing.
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
    // Repeats the stop filter of the direct read, here with the alias "a" that the selector's
    // statement uses.
    selector->strWhereSelect = Condition(QStringLiteral("COALESCE(a.StopFlag,0)=0"));
    selector->exec(); // every chosen goods item arrives as WM_GOODSCHOSEN
}

bool TfrmSetBarCode::event(QEvent* e) {
    // Handles one chosen goods item per event. Two items chosen from row 3 fill row 3 and then row
    // 4, because the current row moves on after each. A colour or size left unpicked leaves the
    // row in edit, so it is posted before the move.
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
        // On the last row there is no next one, so a row is added for the item that may follow.
        if (!dtsReport->next()) dtsReport->append();
        return true;
    }
    return TfrmRootReport::event(e);
}

void TfrmSetBarCode::SetRowGoods(DataSet& goods, const QString& /*barcode*/) {
    DataSet& ds = *dtsReport;
    // Writing GoodsCode below would call goodsCodeChanged, which leads straight back here.
    ds.suspendHooks();
    ensureEditing(ds);
    if (goods.isEmpty()) {
        for (const char* f : {"GoodsNo", "GoodsCode", "GoodsName"})
            ds.setValue(QString::fromLatin1(f), QVariant());
        ds.resumeHooks();
        return;
    }
    goods.first();
    // CSOptions and the two group keys are copied along because the colour and size pickers read
    // them from the row, not from the goods table.
    for (const char* f : {"GoodsNo", "GoodsCode", "GoodsName", "CSOptions", "CGroupNo", "SGroupNo"})
        ds.setValue(QString::fromLatin1(f), goods.value(QString::fromLatin1(f)));
    // An earlier colour and size belong to the groups of the previous goods, so they are emptied
    // before new ones are asked for.
    for (const char* f : {"ColorNo", "ColorCode", "ColorName", "SizeNo", "SizeCode", "SizeName"})
        ds.setValue(QString::fromLatin1(f), QVariant());
    ds.post();
    // Resumed before the two calls below, since each of them suspends and resumes the hooks
    // itself.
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
    // CSOptions 1 means colours only, 2 sizes only and 3 both; any other value means neither. With
    // 2, the colour call writes the fixed entry below and the size call opens the picker.
    const bool has = colour ? (options == 3 || options == 1) : (options == 3 || options == 2);
    const QString no = colour ? QStringLiteral("ColorNo") : QStringLiteral("SizeNo");
    const QString code = colour ? QStringLiteral("ColorCode") : QStringLiteral("SizeCode");
    const QString name = colour ? QStringLiteral("ColorName") : QStringLiteral("SizeName");
    ds.suspendHooks();
    ensureEditing(ds);
    // Goods without this property get a fixed entry and no dialog, so the row still has a number
    // to be saved under.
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
    // The group comes from the row, where SetRowGoods put it, so the picker offers only members
    // that the goods may have.
    picker->strGroupNo = ds.text(colour ? QStringLiteral("CGroupNo") : QStringLiteral("SGroupNo"));
    picker->strGoodsName = ds.text(QStringLiteral("GoodsName"));
    picker->exec();
    // The picker ran its own event loop, so the edit state is asked for again before the fields
    // are written.
    ensureEditing(ds);
    // An empty name is how the picker reports that nothing was taken. The message then appears and
    // the row is left unposted.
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
    // A cell still being typed is posted first, so its row is part of what is collected below.
    if (ds.state() != DataSetState::Browse) ds.post();
    ds.suspendHooks();
    // Padding rows carry no goods; left in, they would be checked and saved as barcodes.
    DeleteEmptyRows(ds, QStringLiteral("GoodsNo"));
    DeleteEmptyRows(ds, QStringLiteral("GoodsCode"));
    // rows[r] stands for dataset row r. The loop that writes the numbers back counts on this, so
    // no row may be added or removed between here and there.
    QVector<CustomBarcodeRow> rows;
    for (int r = 0; r < ds.rowCount(); ++r)
        rows << CustomBarcodeRow{ds.valueAt(r, QStringLiteral("GoodsNo")).toString(),
                                 ds.valueAt(r, QStringLiteral("GoodsCode")).toString(),
                                 ds.valueAt(r, QStringLiteral("ColorNo")).toString(),
                                 ds.valueAt(r, QStringLiteral("SizeNo")).toString(),
                                 ds.valueAt(r, QStringLiteral("BarCode")).toString(),
                                 ds.valueAt(r, QStringLiteral("BarNo"))};
    // New rows are added ("新增"), stored rows written again ("修改").
    bool adds = false, edits = false;
    // The conditional picks which of the two flags to set. A grid with one unnumbered and one
    // numbered row sets both, and then the operator needs the right to add and the right to edit.
    for (const CustomBarcodeRow& row : rows)
        (row.barNo.isNull() || row.barNo.toString().trimmed().isEmpty() ? adds : edits) = true;
    // Worked out before the rights are tested, but shown only to an operator who passes them.
    const QString refused = CheckCustomBarcodes(rows);
    if ((adds && !CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bAdd"))) ||
        (edits && !CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bEdit")))) {
        // Refused: the rows stay in the grid as typed.
    } else if (!refused.isEmpty()) {
        ShowInfo(refused);
    } else {
        try {
            // The save is one transaction: its progress is painted, but no
            // event runs meanwhile (a non-modal progress dialog runs none), so
            // nothing else uses the connection inside it.
            QProgressDialog progress(TranslateText(QStringLiteral("正在保存数据")), QString(), 0,
                                     qMax(int(rows.size()), 1), this);
            progress.setWindowModality(Qt::NonModal);
            progress.setCancelButton(nullptr);
            progress.setMinimumDuration(0);
            // Below 5,000 rows the progress window is neither shown nor updated.
            const bool large = rows.size() >= 5000;
            if (large) {
                progress.show();
                // Lets the window paint before the transaction starts; user input is held back, so
                // a second click on save cannot get in here.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            SaveCustomBarcodes(FormConnection(), rows, [&](int done, int) {
                if (large) {
                    progress.setValue(done);
                    // repaint() draws at once without going through the event loop, which must not
                    // run during the transaction.
                    progress.repaint();
                }
                // The save cannot be stopped half way, which is also why the cancel button was
                // taken off.
                return true;
            });
            progress.close();
            // The new rows hold their numbers, so a second save replaces them.
            for (int r = 0; r < rows.size(); ++r) {
                // Reached only when the save has returned; an exception skips this loop, and the
                // grid keeps its rows without the new numbers.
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
    // Runs on the refused and failed paths too, because the empty rows were already removed above
    // and the operator needs room to go on typing.
    PadRows(ds, 50);
    ds.resumeHooks();
}

// Takes the row out of the dataset only and asks for neither a right nor a confirmation; the
// stored barcode is deleted by DeleteBarcodeClick.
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
    // A row without a number was never stored, so there is nothing to delete in the database.
    if (!barNo.isValid() || barNo.isNull() || barNo.toString().trimmed().isEmpty()) return;
    // The right is tested before the question, so an operator without it is not asked to confirm.
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bDelete"))) return;
    if (!AskYesNo(TranslateText(QStringLiteral("被删除的数据不能恢复，确认要删除吗？")))) return;
    try {
        DeleteCustomBarcode(FormConnection(), barNo);
    } catch (const std::exception& e) {
        ShowError(TranslateText(QStringLiteral("发生错误。")) + QStringLiteral("\r\n") +
                  QString::fromUtf8(e.what()));
        // After a failed delete the grid is not queried again and stays as it was.
        return;
    }
    suiBtQueryClick();
}

void TfrmSetBarCode::ImportClick() {
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(),
        QStringLiteral("EXCEL%1 (*.xls *.xlsx);;%2 (*.*)")
            .arg(TranslateText(QStringLiteral("文件")), TranslateText(QStringLiteral("所有文件"))));
    // A cancelled file dialog gives an empty name.
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    ImportFile(file);
}

void TfrmSetBarCode::ImportFile(const QString& fileName) {
    DataSet& ds = *dtsReport;
    if (!ds.isActive()) return;
    QVector<CustomBarcodeImportRow> rows;
    // A large workbook takes a while: the operator sees how far it is and may
    // stop it, and the grid changes only once the whole file was read.
    QProgressDialog progress(TranslateText(QStringLiteral("正在导入数据")),
                             TranslateText(QStringLiteral("取消")), 0, 100, this);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    // With automatic closing or resetting, the dialog would end when the matching reports its last
    // row; it is needed again for filling the grid.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // setValue() on a modal progress dialog also processes events, which is how a click on cancel
    // gets noticed. The maximum is at least 1 because a sheet with only its titles has a total of
    // 0, and a range of 0 to 0 would show as a busy bar.
    const auto report = [&](int done, int total) {
        progress.setMaximum(qMax(total, 1));
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    try {
        // The whole workbook first: a file that cannot be read keeps the grid.
        rows = ReadCustomBarcodeWorkbook(FormConnection(), fileName, report);
    } catch (const std::exception& e) {
        progress.close();
        ShowError(TranslateText(QStringLiteral("发生错误。")) + QStringLiteral("\r\n") + ExceptionText(e));
        return;
    }
    // A stopped import also returns no rows, and only this test tells it from a sheet without
    // matches. The stopped one keeps the grid; the other goes on and empties it.
    if (progress.wasCanceled()) return;
    // From here on the old rows are being replaced, so stopping is no longer offered.
    progress.setCancelButton(nullptr);
    // Each GoodsCode, ColorName and SizeName written below would otherwise run its change handler
    // and open a picker for every imported row.
    ds.suspendHooks();
    ds.disableControls();
    // An edit under way is given up before its row is deleted with the others.
    if (ds.state() != DataSetState::Browse) ds.cancel();
    DeleteAllRows(ds);
    // The bar now counts matched rows, which may be fewer than the sheet's rows it counted before.
    progress.setMaximum(qMax(int(rows.size()), 1));
    int filled = 0;
    for (const CustomBarcodeImportRow& r : rows) {
        if (++filled % 2000 == 0) progress.setValue(filled);
        // BarNo is not filled, so the save treats every imported row as new and asks for the right
        // to add.
        ds.append();
        ds.setValue(QStringLiteral("GoodsNo"), r.goodsNo);
        ds.setValue(QStringLiteral("GoodsCode"), r.goodsCode);
        ds.setValue(QStringLiteral("ColorNo"), r.colorNo);
        ds.setValue(QStringLiteral("ColorName"), r.colorName);
        ds.setValue(QStringLiteral("SizeNo"), r.sizeNo);
        ds.setValue(QStringLiteral("SizeName"), r.sizeName);
        ds.setValue(QStringLiteral("BarCode"), r.barCode);
        // These three titles are optional; a text the sheet lacks leaves the field unset instead
        // of storing an empty string.
        if (!r.goodsName.isEmpty()) ds.setValue(QStringLiteral("GoodsName"), r.goodsName);
        if (!r.colorCode.isEmpty()) ds.setValue(QStringLiteral("ColorCode"), r.colorCode);
        if (!r.sizeCode.isEmpty()) ds.setValue(QStringLiteral("SizeCode"), r.sizeCode);
        ds.post();
    }
    ds.first();
    ds.enableControls();
    ds.resumeHooks();
}
