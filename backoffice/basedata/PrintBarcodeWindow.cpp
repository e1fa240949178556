/*
 * Runs the label dialog around one list, dtsBarCode: the opener's fields, a typed goods code and
 * the goods selector fill it, and the exports and prints read it. Loading waits for FormShow,
 * because the opener sets its fields after construction. Each output handler tests the operator's
 * right, then posts a pending grid edit, and only then reads the list. Template printing alone
 * goes through dtsPrint, which is rebuilt from the list for each print. Loading and adding run
 * inside RunAction, while the exports and direct printing catch their own errors.
 */
#include "backoffice/basedata/PrintBarcodeWindow.h"

#include "backoffice/basedata/BarcodeLabels.h"
#include "backoffice/basedata/GoodsSelectors.h"
#include "core/ActionErrors.h"
#include "core/FileFolders.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Condition.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RightAtAction.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The grid's columns: field, Chinese title, English title, width.
struct LabelColumn {
    // Names the column in the data set and is also the key by which setColumnTitles finds it
    // again, so a caption never depends on the column's position.
    const char* field;
    const char* chinese;
    const char* english;
    int width;
};
// The constructor appends the columns in this order, so it is also their order in the grid from
// left to right.
const LabelColumn kColumns[] = {{"GoodsCode", "商品编号", "Goods Code", 90},
                                {"GoodsName", "商品名称", "Goods Name", 140},
                                {"GoodsTypeName", "类别", "Type", 80},
                                {"BrandName", "品牌", "Brand", 80},
                                {"PL", "皮料", "Leather", 70},
                                {"BarCode", "条形码", "BarCode", 130},
                                {"ColorName", "颜色", "Color", 70},
                                {"SizeName", "尺码", "Size", 60},
                                {"Num", "打印数", "Num", 60},
                                {"BRefPrice", "参考进价", "Price", 80},
                                {"SRefPrice", "参考销价", "SalePrice", 80}};

} // namespace

TfrmPrintBarcode::TfrmPrintBarcode(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmPrintBarcode")) {
    setWindowTitle(QStringLiteral("条码打印"));
    // Purchase prices print masked for an operator who may not see them.
    setProperty("slstBuyPriceFields", QStringLiteral("BRefPrice"));

    dtsBarCode = new DataSet(this);
    dtsBarCode->setObjectName(QStringLiteral("dtsBarCode"));
    CreateLabelFields(*dtsBarCode);
    dtsPrint = new DataSet(this);
    dtsPrint->setObjectName(QString::fromLatin1(kLabelPrintDataset));
    CreateLabelFields(*dtsPrint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto* bar = new QHBoxLayout;
    edtGoods = new QLineEdit(this);
    edtGoods->setObjectName(QStringLiteral("edtGoods"));
    edtGoods->setToolTip(QStringLiteral("输入编号或名称按回车"));
    edtGoods->setPlaceholderText(QStringLiteral("输入编号或名称按回车"));
    edtGoods->setMinimumWidth(180);
    bar->addWidget(edtGoods);
    // Each call appends to the bar, so the order of the calls is the order on screen. The stretch
    // between the calls keeps the list buttons at the left and the output buttons at the right.
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // A push button in a dialog is auto-default unless told otherwise, and Enter could then
        // press it. Here Enter belongs to the goods edit.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    btSelectGoods = button("btSelectGoods", QStringLiteral("选商品"));
    btDeleteLine = button("btDeleteLine", QStringLiteral("删除行"));
    bar->addStretch(1);
    btExcel = button("btExcel", QStringLiteral("导出Excel"));
    btText = button("btText", QStringLiteral("导出文本"));
    btDirectPrint = button("btDirectPrint", QStringLiteral("直接打印"));
    btPrint = button("btPrint", QStringLiteral("打印"));
    btQuit = button("btQuit", QStringLiteral("退出"));
    layout->addLayout(bar);

    dbgBarCode = new DataGrid(this);
    dbgBarCode->setObjectName(QStringLiteral("dbgBarCode"));
    QVector<GridColumn> columns;
    for (const LabelColumn& c : kColumns) {
        GridColumn col =
            GridColumn::forField(QString::fromLatin1(c.field), QString::fromUtf8(c.chinese), c.width);
        // Barcode, colour and size together identify the row's label, so they can't be typed over;
        // the other columns, the number of labels among them, are not locked here.
        col.readOnly = qstrcmp(c.field, "BarCode") == 0 || qstrcmp(c.field, "ColorName") == 0 ||
                       qstrcmp(c.field, "SizeName") == 0;
        columns.append(col);
    }
    dbgBarCode->setColumns(columns);
    dbgBarCode->setDataSet(dtsBarCode);
    // The purchase price is hidden in the grid only; the field stays in the data set, where a
    // template can still read it.
    dbgBarCode->setColumnVisible(dbgBarCode->columnOfField(QStringLiteral("BRefPrice")), false);
    layout->addWidget(dbgBarCode, 1);

    connect(btSelectGoods, &QPushButton::clicked, this, &TfrmPrintBarcode::btSelectGoodsClick);
    connect(btDeleteLine, &QPushButton::clicked, this, &TfrmPrintBarcode::btDeleteLineClick);
    connect(btExcel, &QPushButton::clicked, this, &TfrmPrintBarcode::btExcelClick);
    connect(btText, &QPushButton::clicked, this, &TfrmPrintBarcode::btTextClick);
    connect(btDirectPrint, &QPushButton::clicked, this, &TfrmPrintBarcode::btDirectPrintClick);
    connect(btPrint, &QPushButton::clicked, this, &TfrmPrintBarcode::btPrintClick);
    connect(btQuit, &QPushButton::clicked, this, [this] { close(); });

    // The chosen name is remembered so that the next dialog can start from SaveDialogFolder. A
    // cancelled dialog gives an empty name, which the export handlers take as the signal to stop.
    chooseFile = [this](const QString& title, const QString& filter) {
        const QString name = QFileDialog::getSaveFileName(this, title, SaveDialogFolder(), filter);
        RememberSaveDialogChoice(name);
        return name;
    };
    resize(920, 480);
}

void TfrmPrintBarcode::setColumnTitles() {
    for (const LabelColumn& c : kColumns) {
        const int col = dbgBarCode->columnOfField(QString::fromLatin1(c.field));
        // columnOfField answers below zero for a field the grid does not show as a column; such a
        // field is passed over.
        if (col >= 0)
            dbgBarCode->setColumnCaption(col, intLanguage == 1 ? QString::fromLatin1(c.english)
                                                               : QString::fromUtf8(c.chinese));
    }
}

// The base class goes first, since it may leave the window unopened, and then nothing is loaded.
// The titles and the hint follow it because they have to override or complete its translation.
void TfrmPrintBarcode::FormShow() {
    TfrmRootDialog::FormShow();
    if (!isOpened()) return;
    // The list's own English titles, after the window's translation.
    if (intLanguage == 1) setColumnTitles();
    // The hint in the goods edit, which the window's translation does not reach.
    const QString hint = TranslateText(QStringLiteral("输入编号或名称按回车"));
    edtGoods->setToolTip(hint);
    edtGoods->setPlaceholderText(hint);
    RunAction([this] { LoadLabels(); });
}

// The document wins when its three fields are all set; if even one is empty, strGoodsNo decides.
// With neither, the list gets its fields but no rows. The print menu is built in every case.
void TfrmPrintBarcode::LoadLabels() {
    CreateLabelFields(*dtsBarCode);
    if (!strBTableDetail.isEmpty() && !strBTableDetailCS.isEmpty() && !strBOrderNo.isEmpty())
        AppendDocumentLabels(FormConnection(), *dtsBarCode, strBTableDetail, strBTableDetailCS, strBOrderNo);
    else if (!strGoodsNo.isEmpty())
        AppendGoodsLabels(FormConnection(), *dtsBarCode, strGoodsNo);
    dtsBarCode->first();
    BuildPrintMenu();
}

int TfrmPrintBarcode::AddGoods(const QString& goodsNo) {
    // Stays 0 when the append fails inside RunAction, so a result of 0 means that no rows were
    // added, whatever the reason.
    int added = 0;
    RunAction([&] { added = AppendGoodsLabels(FormConnection(), *dtsBarCode, goodsNo); });
    return added;
}

// The typed text is first compared with GoodsCode as a whole, and a match adds that item without
// opening a window. An empty text skips the query and leads straight to the selector.
void TfrmPrintBarcode::btSelectGoodsClick() {
    const QString text = edtGoods->text().trimmed();
    QString goodsNo;
    if (!RunAction([&] {
            if (!text.isEmpty())
                goodsNo = FormConnection()
                              .scalar(QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE GoodsCode=?"), {text})
                              .toString();
        }))
        return;
    if (!goodsNo.isEmpty()) {
        AddGoods(goodsNo);
        return;
    }
    // Not a code: the selector, searching the text as code and name, among goods in use.
    const std::unique_ptr<TfrmSelectGoods> selector(new TfrmSelectGoods(this));
    selector->strCodeFieldValue = text;
    selector->strNameFieldValue = text;
    selector->strWhereSelect = Condition(QStringLiteral("COALESCE(a.StopFlag,0)=0"));
    selector->exec(); // every chosen goods item arrives as WM_GOODSCHOSEN
}

// The selector's choices come in while its exec is still running, one event for each item, so
// several goods can be added in one visit. The cast relies on WM_GOODSCHOSEN being sent only as a
// GoodsChosenEvent.
bool TfrmPrintBarcode::event(QEvent* e) {
    if (e->type() == QEvent::Type(WM_GOODSCHOSEN)) {
        AddGoods(static_cast<GoodsChosenEvent*>(e)->goodsNo);
        return true;
    }
    return TfrmRootDialog::event(e);
}

void TfrmPrintBarcode::btDeleteLineClick() {
    // Without a current row there is nothing to remove. The row leaves the label list only; no
    // statement is run against the database here.
    if (dtsBarCode->isEmpty() || dtsBarCode->currentRow() < 0) return;
    dtsBarCode->remove();
}

void TfrmPrintBarcode::btExcelClick() {
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bExcel"))) return;
    // A grid cell still being typed into counts.
    if (dtsBarCode->state() != DataSetState::Browse) dtsBarCode->post();
    // Counts labels, not rows, and comes after the post so that a number just typed is included.
    // Rows whose label numbers are all zero therefore give the message instead of a workbook.
    if (LabelCount(*dtsBarCode) == 0) {
        ShowInfo(QStringLiteral("没有可导出的数据。"));
        return;
    }
    const QString chosen =
        chooseFile(TranslateText(QStringLiteral("导出文件")), QStringLiteral("Excel Files(*.xlsx)"));
    if (chosen.isEmpty()) return;
    try {
        ExportLabelWorkbook(*dtsBarCode, LabelWorkbookFileName(chosen), intLanguage);
    } catch (const ExcelError& e) {
        ReportActionError(e);
    }
}

void TfrmPrintBarcode::btTextClick() {
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bExcel"))) return;
    if (dtsBarCode->state() != DataSetState::Browse) dtsBarCode->post();
    const QString chosen =
        chooseFile(TranslateText(QStringLiteral("导出文件")), QStringLiteral("Text Files(*.txt)"));
    if (chosen.isEmpty()) return;
    try {
        QStringList lost;
        // Only the folder of the chosen file is used: picking /labels/a.txt exports into /labels,
        // and the name a.txt is dropped. Whatever ends up in lost turns the closing message into a
        // warning.
        const int total = ExportLabelTexts(*dtsBarCode, QFileInfo(chosen).absolutePath(), &lost);
        if (lost.isEmpty())
            ShowInfo(LabelTextExportMessage(total));
        else
            ShowWarning(LabelTextExportMessage(total, lost));
    } catch (const LabelError& e) {
        ShowError(e.message());
    }
}

void TfrmPrintBarcode::btDirectPrintClick() {
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bPrint"))) return;
    if (dtsBarCode->state() != DataSetState::Browse) dtsBarCode->post();
    try {
        PrintLabelsDirect(*dtsBarCode, intLanguage);
    } catch (const LabelError& e) {
        ShowError(TranslateText(QStringLiteral("发生错误。")) + QLatin1Char('\n') + e.message());
    } catch (const std::exception& e) {
        ReportActionError(e);
    }
}

void TfrmPrintBarcode::btPrintClick() {
    // popup returns at once, so nothing has been printed when this method ends; the menu opens at
    // the button's lower left corner.
    suiPrintMenu->popup(btPrint->mapToGlobal(QPoint(0, btPrint->height())));
}

void TfrmPrintBarcode::PrintMenuClick(QAction* item) {
    if (!item) return;
    // Opening the designer prints nothing, so it needs neither the bPrint right nor the print
    // rows.
    if (item->objectName() == QLatin1String("Designer")) {
        TfrmRootDialog::PrintMenuClick(item);
        return;
    }
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bPrint"))) return;
    if (dtsBarCode->state() != DataSetState::Browse) dtsBarCode->post();
    // The template prints dtsPrint, one row per label: two list rows with 2 and 3 labels become
    // five print rows. Nothing to print ends the click without a message.
    if (BuildLabelPrintRows(*dtsBarCode, *dtsPrint) == 0) return;
    // The grid stays still while the template walks the rows.
    dbgBarCode->setUpdatesEnabled(false);
    TfrmRootDialog::PrintMenuClick(item);
    dbgBarCode->setUpdatesEnabled(true);
}

bool TfrmPrintBarcode::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    // Key_Return is the main key and Key_Enter the one on the number pad. Returning true marks the
    // key as handled, so the base class does not act on it as well.
    if (focused == edtGoods && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        btSelectGoodsClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}
