// The data grid driven as a user drives it: titles clicked, columns frozen and
// scrolled, cells edited, footers read, prices masked by the operator's rights.
#include "tests/support/TestDb.h"

#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridExport.h"
#include "core/ui/GridHeader.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
FieldDef fieldDef(const char* name, FieldType type, int size = 0) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

// Goods with a name, quantity, amount and cost: small enough to read every value.
void fillGoods(DataSet& ds) {
    ds.createFields({fieldDef("GoodsNo", FieldType::Text, 10), fieldDef("GoodsName", FieldType::Text, 20),
                     fieldDef("Qty", FieldType::Integer), fieldDef("Amount", FieldType::Decimal),
                     fieldDef("CostPrice", FieldType::Decimal)});
    const struct {
        const char* no;
        const char* name;
        int qty;
        const char* amount;
        const char* cost;
    } rows[] = {{"G03", "衬衫", 2, "0.1", "12.3456"},
                {"G01", "长裤", 5, "0.2", "30"},
                {"G02", "外套", 2, nullptr, "99.5"},
                {"G04", "领带", 1, "1000.25", "7"}};
    for (const auto& r : rows) {
        ds.append();
        ds.setValue("GoodsNo", r.no);
        ds.setValue("GoodsName", QString::fromUtf8(r.name));
        ds.setValue("Qty", r.qty);
        ds.setValue("Amount", r.amount ? QVariant::fromValue(Decimal::fromString(r.amount)) : QVariant());
        ds.setValue("CostPrice", QVariant::fromValue(Decimal::fromString(r.cost)));
        ds.post();
    }
    ds.acceptChanges();
    ds.first();
}

QVector<GridColumn> goodsColumns() {
    GridColumn no = GridColumn::forField("GoodsNo", "货号", 70);
    no.footer = FooterKind::Text;
    no.footerText = QStringLiteral("合计");
    no.readOnly = true;
    GridColumn name = GridColumn::forField("GoodsName", "品名", 120);
    GridColumn qty = GridColumn::forField("Qty", "数量", 60);
    qty.footer = FooterKind::Sum;
    GridColumn amount = GridColumn::forField("Amount", "金额|含税", 90);
    amount.footer = FooterKind::Sum;
    GridColumn cost = GridColumn::forField("CostPrice", "金额|成本价", 90);
    cost.footer = FooterKind::Sum;
    return {no, name, qty, amount, cost};
}

QPoint titleCentre(DataGrid& grid, int column) {
    QHeaderView* h = grid.header();
    return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() - 6);
}

QStringList column(const DataSet& ds, const char* field) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.textAt(r, ds.fieldIndex(field));
    return out;
}

class DataGridTest : public testing::Test {
  protected:
    void SetUp() override {
        fillGoods(ds);
        grid.resize(600, 300);
        grid.setColumns(goodsColumns());
        grid.setDataSet(&ds);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    DataSet ds;
    DataGrid grid;
};
} // namespace

TEST(GridFormat, DisplayFormatsAreExact) {
    const struct {
        const char* value;
        FieldType type;
        const char* format;
        const char* shown;
    } cases[] = {
        {"0.3", FieldType::Decimal, "", "0.3"},
        {"1234567.125", FieldType::Decimal, "#,##0.00", "1,234,567.13"},
        {"-1234.5", FieldType::Decimal, "#,##0.00", "-1,234.50"},
        {"12.3456", FieldType::Decimal, "0.###", "12.346"},
        {"30", FieldType::Decimal, "0.###", "30"},
        {"0.5", FieldType::Decimal, "0", "1"},
        {"-0.001", FieldType::Decimal, "0.00", "0.00"},
        {"7", FieldType::Integer, "0.00", "7.00"},
        {"12.5", FieldType::Decimal, "¥0.00元", "¥12.50元"},
        {"12.5", FieldType::Decimal, "******", "******"},
        {"abc", FieldType::Text, "******", "******"},
        {"2024-05-01 13:45:00", FieldType::DateTime, "yyyy-MM-dd", "2024-05-01"},
        {"2024-05-01 00:00:00", FieldType::DateTime, "", "2024-05-01"},
    };
    for (const auto& c : cases) {
        QVariant v = c.type == FieldType::Decimal ? QVariant::fromValue(Decimal::fromString(c.value))
                                                  : QVariant(QString::fromUtf8(c.value));
        EXPECT_EQ(FormatGridValue(v, c.type, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown))
            << c.value << " with " << c.format;
    }
    EXPECT_EQ(FormatGridValue(QVariant(), FieldType::Decimal, "0.00"), "");
}

TEST_F(DataGridTest, FooterSumsAreExactAndFollowChanges) {
    EXPECT_EQ(grid.footerText(0), "合计");
    EXPECT_EQ(grid.footerText(1), "");
    EXPECT_EQ(grid.footerText(2), "10");
    // 0.1 + 0.2 + Null + 1000.25, in exact decimals.
    EXPECT_EQ(grid.footerValue(3), Decimal::fromString("1000.55"));
    grid.setColumnDisplayFormat(3, "#,##0.00");
    EXPECT_EQ(grid.footerText(3), "1,000.55");
    EXPECT_EQ(grid.cellText(0, 3), "0.10");

    ds.setCurrentRow(3);
    ds.setValue("Amount", QVariant::fromValue(Decimal::fromString("0.0001")));
    ds.post();
    EXPECT_EQ(grid.footerText(3), "0.30");
    EXPECT_EQ(grid.footerValue(3), Decimal::fromString("0.3001"));
    ds.append();
    ds.setValue("GoodsNo", "G05");
    ds.setValue("Qty", 7);
    ds.post();
    EXPECT_EQ(grid.footerText(2), "17");
    ds.setFilterText("Qty=2");
    EXPECT_EQ(grid.footerText(2), "4") << "sums cover the rows shown";
    EXPECT_TRUE(grid.footerWidget()->isVisible());
}

TEST_F(DataGridTest, MaskedColumnShowsStarsWhileTheDataSetKeepsValues) {
    ApplyPriceMask(grid, {"costprice", ""}, false);
    for (int r = 0; r < ds.rowCount(); ++r)
        EXPECT_EQ(grid.cellText(r, 4), "******");
    EXPECT_EQ(grid.footerText(4), "******");
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.model()->data(grid.model()->index(0, 4), Qt::EditRole).isValid());
    EXPECT_EQ(ds.valueAt(0, ds.fieldIndex("CostPrice")).value<Decimal>(), Decimal::fromString("12.3456"));
    // Its title does not sort: the order would tell what the mask hides.
    QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, {}, titleCentre(grid, 4));
    EXPECT_EQ(ds.sortText(), "");
    // With the right the same column shows money with two places, whatever
    // places the value has, its sum too; the dataset keeps the exact value.
    ApplyPriceMask(grid, {"CostPrice"}, true);
    EXPECT_EQ(grid.cellText(0, 4), "12.35");
    EXPECT_EQ(grid.cellText(1, 4), "30.00");
    EXPECT_EQ(grid.footerText(4), "148.85");
    EXPECT_EQ(ds.valueAt(0, ds.fieldIndex("CostPrice")).value<Decimal>(), Decimal::fromString("12.3456"));
}

TEST_F(DataGridTest, TitleClicksSortWithMarksAndCtrlAddsKeys) {
    QSignalSpy sorted(&grid, &DataGrid::sortChanged);
    QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, {}, titleCentre(grid, 0));
    EXPECT_EQ(ds.sortText(), "GoodsNo ASC");
    EXPECT_EQ(column(ds, "GoodsNo"), QStringList({"G01", "G02", "G03", "G04"}));
    EXPECT_EQ(grid.header()->sortMark(0).order, 1);
    EXPECT_TRUE(grid.header()->sortMark(0).ascending);

    QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, {}, titleCentre(grid, 0));
    EXPECT_EQ(ds.sortText(), "GoodsNo DESC");
    EXPECT_FALSE(grid.header()->sortMark(0).ascending);

    // Qty first, then Ctrl+click on Amount, then Ctrl+click on Amount again turns it.
    QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, {}, titleCentre(grid, 2));
    QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, Qt::ControlModifier, titleCentre(grid, 3));
    EXPECT_EQ(ds.sortText(), "Qty ASC,Amount ASC");
    QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, Qt::ControlModifier, titleCentre(grid, 3));
    EXPECT_EQ(ds.sortText(), "Qty ASC,Amount DESC");
    EXPECT_EQ(column(ds, "GoodsNo"), QStringList({"G04", "G03", "G02", "G01"}));
    EXPECT_EQ(grid.header()->sortMark(2).order, 1);
    EXPECT_EQ(grid.header()->sortMark(3).order, 2);
    EXPECT_FALSE(grid.header()->sortMark(3).ascending);
    EXPECT_EQ(grid.header()->sortMark(0).order, 0);
    EXPECT_EQ(sorted.count(), 5);

    // A plain click makes one key again; widths survive the re-sorting.
    grid.setColumnWidth(1, 150);
    QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, {}, titleCentre(grid, 1));
    EXPECT_EQ(ds.sortText(), "GoodsName ASC");
    EXPECT_EQ(grid.columnWidth(1), 150);
    EXPECT_EQ(grid.columnWidth(0), 70);
    // A sort the window sets on the dataset itself shows its marks too.
    ds.sort("Amount DESC");
    EXPECT_EQ(grid.header()->sortMark(3).order, 1);
    EXPECT_EQ(grid.header()->sortMark(1).order, 0);
}

TEST_F(DataGridTest, FrozenColumnsStayInSightWhenScrollingSideways) {
    QVector<GridColumn> cols = goodsColumns();
    for (int i = 0; i < 6; ++i)
        cols << GridColumn::forField("GoodsName", QString("备注%1").arg(i), 150);
    grid.setColumns(cols);
    grid.setFrozenColumns(2);
    QApplication::processEvents();
    QTableView* frozen = grid.frozenView();
    ASSERT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->width(), 70 + 120);
    EXPECT_FALSE(frozen->isColumnHidden(0));
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_TRUE(frozen->isColumnHidden(2));

    QScrollBar* h = grid.view()->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    // The user drags the scroll bar under the footer to the far right.
    auto* bar = grid.findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(bar && bar->isVisible());
    bar->setValue(bar->maximum());
    EXPECT_EQ(h->value(), h->maximum());
    EXPECT_LT(grid.view()->columnViewportPosition(0), 0) << "the main view did scroll";
    EXPECT_EQ(frozen->columnViewportPosition(0), 0);
    EXPECT_EQ(frozen->columnViewportPosition(1), 70);
    EXPECT_EQ(frozen->mapTo(&grid, QPoint(0, 0)).x(),
              grid.view()->viewport()->mapTo(&grid, QPoint(0, 0)).x());

    // Moving the cursor onto a scrolled-away column brings it out from under the frozen ones.
    grid.setCurrentCell(0, 2);
    const QRect r = grid.view()->visualRect(grid.model()->index(0, 2));
    EXPECT_GE(r.left(), 190);
    // Resizing a frozen column widens the overlay.
    grid.setColumnWidth(0, 100);
    QApplication::processEvents();
    EXPECT_EQ(frozen->width(), 100 + 120);
    EXPECT_EQ(frozen->columnWidth(0), 100);

    if (qEnvironmentVariableIsSet("TESSALY_GRID_PNG")) {
        grid.resize(760, 260);
        bar->setValue(bar->maximum() / 2);
        grid.grab().save(qEnvironmentVariable("TESSALY_GRID_PNG"));
    }
}

// A tick column: a click anywhere in its cell turns it over, in the main view
// and in the frozen overlay alike; another column's click ticks nothing, nor
// does a click on a grid that reads only.
TEST_F(DataGridTest, AClickAnywhereInATickCellTurnsItOver) {
    QVector<GridColumn> cols = goodsColumns();
    GridColumn tick = GridColumn::forField("Qty", "选择", 80);
    tick.checkBox = true;
    cols.prepend(tick);
    grid.setColumns(cols);
    ds.setValue("Qty", 0); // row 0 unticked
    ds.post();
    auto ticked = [&](int row) { return ds.valueAt(row, "Qty").toInt() != 0; };
    auto clickCell = [&](QTableView* view, int row, QPoint at) {
        const QRect cell = view->visualRect(grid.model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.topLeft() + at);
    };
    const int w = 80, h = grid.view()->rowHeight(0);
    const struct {
        bool frozen;
        int row;
        QPoint at;
        bool after;
    } clicks[] = {
        {false, 0, {w / 2, h / 2}, true},  // the middle of the cell
        {false, 0, {w - 4, h - 3}, false}, // its far corner
        {false, 1, {w / 2, h / 2}, false}, // another row: 5 becomes unticked
        {true, 0, {w / 2, h / 2}, true},   // through the frozen columns
        {true, 1, {w - 4, 3}, true},
    };
    for (const auto& c : clicks) {
        grid.setFrozenColumns(c.frozen ? 1 : 0);
        QApplication::processEvents();
        QTableView* view = c.frozen ? grid.frozenView() : grid.view();
        ASSERT_TRUE(view->isVisible());
        clickCell(view, c.row, c.at);
        EXPECT_EQ(ticked(c.row), c.after) << c.frozen << " " << c.row;
    }
    const bool before = ticked(2);
    const QRect cell = grid.view()->visualRect(grid.model()->index(2, 0));
    // Another column's cell is no tick.
    grid.setFrozenColumns(0);
    QApplication::processEvents();
    const QRect name = grid.view()->visualRect(grid.model()->index(2, 2));
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, name.center());
    EXPECT_EQ(ticked(2), before);
    // A grid that reads only ticks nothing.
    grid.setReadOnly(true);
    clickCell(grid.view(), 2, cell.center() - cell.topLeft());
    EXPECT_EQ(ticked(2), before);
}

TEST_F(DataGridTest, MultiLevelTitlesShareTheirGroup) {
    EXPECT_EQ(grid.titleLevelCount(), 2);
    EXPECT_EQ(grid.titleLevels(3), QStringList({"金额", "含税"}));
    GridHeader* h = grid.header();
    // "金额" spans the two amount columns on the top level.
    const QRect group = h->levelRect(3, 0);
    EXPECT_EQ(group, h->levelRect(4, 0));
    EXPECT_EQ(group.left(), h->sectionViewportPosition(3));
    EXPECT_EQ(group.width(), 180);
    EXPECT_EQ(group.height(), h->height() / 2);
    // Single-level titles fill the whole height; leaves sit on the lower level.
    EXPECT_EQ(h->levelRect(1, 0).height(), h->height());
    EXPECT_EQ(h->levelRect(3, 1).top(), h->height() / 2);
    EXPECT_GE(h->height(), 2 * h->fontMetrics().height());
    // Hiding the two-level columns leaves one level.
    grid.setColumnVisible(3, false);
    grid.setColumnVisible(4, false);
    EXPECT_EQ(grid.titleLevelCount(), 1);
}

TEST_F(DataGridTest, CurrentRowFollowsTheDataSetBothWays) {
    QSignalSpy moved(&grid, &DataGrid::currentRowChanged);
    ds.setCurrentRow(2);
    EXPECT_EQ(grid.view()->currentIndex().row(), 2);
    // A click on a cell of the fourth row moves the dataset.
    const QRect cell = grid.view()->visualRect(grid.model()->index(3, 1));
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ds.currentRow(), 3);
    EXPECT_EQ(ds.value("GoodsNo").toString(), "G04");
    QTest::keyClick(grid.view(), Qt::Key_Up);
    EXPECT_EQ(ds.currentRow(), 2);
    EXPECT_GE(moved.count(), 3);
    // Sorting keeps the same record current.
    grid.clickTitle(0, false);
    EXPECT_EQ(ds.value("GoodsNo").toString(), "G02");
    EXPECT_EQ(grid.view()->currentIndex().row(), ds.currentRow());
}

TEST_F(DataGridTest, EditingGoesThroughTheDataSetAndReadOnlyColumnsRefuse) {
    QAbstractItemModel* m = grid.model();
    EXPECT_FALSE(m->flags(m->index(1, 0)) & Qt::ItemIsEditable) << "read-only column";
    ASSERT_TRUE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
    // Typing into the second row's name.
    grid.setCurrentCell(1, 1);
    QTest::keyClicks(grid.view(), "J");
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != grid.view());
    QTest::keyClicks(editor, "eans");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits on its next turn
    EXPECT_EQ(ds.valueAt(1, ds.fieldIndex("GoodsName")).toString(), "Jeans");
    EXPECT_EQ(ds.currentRow(), 1);
    // A text longer than the field refuses with a reason.
    QSignalSpy failed(&grid, &DataGrid::editFailed);
    EXPECT_FALSE(m->setData(m->index(1, 1), QString(30, QChar('x'))));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(ds.valueAt(1, ds.fieldIndex("GoodsName")).toString(), "Jeans");
    // The reason names the column as the operator reads it (its last title
    // level), never the field behind it; the field keeps no caption after.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("【品名】不能超过20个字符。"));
    EXPECT_FALSE(m->setData(m->index(1, 3), QStringLiteral("99999999999999999")));
    ASSERT_EQ(failed.count(), 2);
    EXPECT_EQ(failed[1][0].toString(), QStringLiteral("【含税】数值超出范围：99999999999999999"));
    EXPECT_TRUE(ds.field(ds.fieldIndex("Amount")).displayLabel.isEmpty());
    grid.setReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
}

TEST_F(DataGridTest, ColumnResizeAndMoveAreReportedForSavingTheLayout) {
    QSignalSpy resized(&grid, &DataGrid::columnResized);
    QSignalSpy movedCol(&grid, &DataGrid::columnMoved);
    grid.header()->resizeSection(2, 111);
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized[0][0].toInt(), 2);
    EXPECT_EQ(resized[0][2].toInt(), 111);
    EXPECT_EQ(grid.column(2).width, 111);
    grid.moveColumn(2, 0);
    EXPECT_EQ(movedCol.count(), 1);
    EXPECT_EQ(grid.columnOrder(), QVector<int>({2, 0, 1, 3, 4}));
    grid.setTitleColor(1, QColor(Qt::yellow));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::yellow));
}

TEST_F(DataGridTest, ExportFromTheGridKeepsOrderMaskAndFooters) {
    ApplyPriceMask(grid, {"CostPrice"}, false);
    grid.moveColumn(3, 0);
    grid.setColumnVisible(1, false);
    const ExportSource src = ExportSourceFromGrid(grid);
    ASSERT_EQ(src.columns.size(), 5);
    EXPECT_EQ(src.columns[0].fieldName, "Amount");
    EXPECT_EQ(src.columns[0].caption, "金额|含税");
    EXPECT_TRUE(src.columns[0].footerSum);
    EXPECT_FALSE(src.columns[2].visible);
    EXPECT_EQ(src.columns[1].footerValue.toString(), "合计");
    EXPECT_TRUE(src.columns[4].masked);
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.html");
    WriteExport(src, file, ExportFormat::Html, "货品");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains("******"));
    EXPECT_FALSE(html.contains("12.3456")) << "a masked price never leaves the grid";
    EXPECT_FALSE(html.contains("99.5"));
}

namespace {
// The editor open in the grid's view, or nullptr.
QWidget* openEditor(DataGrid& grid) {
    QWidget* w = QApplication::focusWidget();
    return w && grid.view()->viewport()->isAncestorOf(w) ? w : nullptr;
}

QPoint buttonCentre(DataGrid& grid) {
    return grid.ellipsisButton()->rect().center();
}
} // namespace

TEST_F(DataGridTest, TheEllipsisButtonOfTheCurrentCellReportsRowAndField) {
    QSignalSpy clicked(&grid, &DataGrid::ellipsisClicked);
    grid.setColumnEllipsis("goodsname", true); // the field's name in any case
    EXPECT_TRUE(grid.hasEllipsis(1));
    EXPECT_FALSE(grid.hasEllipsis(2));
    QToolButton* button = grid.ellipsisButton();
    grid.setCurrentCell(1, 1);
    ASSERT_TRUE(button->isVisible());
    // At the right end of the current cell, inside it.
    QRect cell = grid.view()->visualRect(grid.model()->index(1, 1));
    cell.moveTopLeft(grid.view()->viewport()->mapTo(grid.view(), cell.topLeft()));
    EXPECT_TRUE(cell.contains(button->geometry())) << "button inside its cell";
    EXPECT_GE(button->geometry().right(), cell.right() - 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, buttonCentre(grid));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    EXPECT_EQ(clicked[0][1].toString(), "GoodsName");

    // Another column has none; Ctrl+Enter there is left alone.
    grid.setCurrentCell(2, 2);
    EXPECT_FALSE(button->isVisible());
    QTest::keyClick(grid.view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicked.count(), 1);
    // Ctrl+Enter on a cell with the button.
    grid.setCurrentCell(2, 1);
    EXPECT_TRUE(button->isVisible());
    QTest::keyClick(grid.view(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked[1][0].toInt(), 2);

    // While the cell is being edited the button stays over the editor, and
    // what was typed is in the dataset before the signal arrives.
    QString valueAtSignal;
    QObject::connect(&grid, &DataGrid::ellipsisClicked, &grid, [&](int row, const QString&) {
        valueAtSignal = ds.valueAt(row, ds.fieldIndex("GoodsName")).toString();
    });
    QTest::keyClicks(grid.view(), "S");
    QWidget* editor = openEditor(grid);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "ilk");
    EXPECT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, buttonCentre(grid));
    ASSERT_EQ(clicked.count(), 3);
    EXPECT_EQ(valueAtSignal, "Silk");
    EXPECT_FALSE(openEditor(grid)) << "the editor is closed";
    // Ctrl+Enter inside the editor does the same.
    QTest::keyClicks(grid.view(), "W");
    editor = openEditor(grid);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "ool");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(clicked.count(), 4);
    EXPECT_EQ(valueAtSignal, "Wool");
    EXPECT_EQ(ds.valueAt(2, ds.fieldIndex("GoodsName")).toString(), "Wool");

    // A read-only grid offers no button; a column's own flag works like the field's setting.
    grid.setReadOnly(true);
    EXPECT_FALSE(button->isVisible());
    QTest::keyClick(grid.view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicked.count(), 4);
    grid.setReadOnly(false);
    grid.setColumnEllipsis("GoodsName", false);
    EXPECT_FALSE(button->isVisible());
    QVector<GridColumn> cols = goodsColumns();
    cols[2].ellipsis = true;
    grid.setColumns(cols);
    grid.setCurrentCell(0, 2);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(grid.hasEllipsis(1));
}

TEST_F(DataGridTest, TheEllipsisButtonFollowsAFrozenCellAndHidesOutOfSight) {
    grid.setColumnEllipsis("GoodsNo", true); // a read-only column keeps its button
    grid.setColumnEllipsis("CostPrice", true);
    grid.setFrozenColumns(1);
    grid.setCurrentCell(0, 0);
    QToolButton* button = grid.ellipsisButton();
    ASSERT_TRUE(button->isVisible());
    QRect cell = grid.frozenView()->visualRect(grid.model()->index(0, 0));
    cell.moveTopLeft(grid.frozenView()->viewport()->mapTo(grid.view(), cell.topLeft()));
    EXPECT_TRUE(cell.contains(button->geometry()));
    // A cell scrolled out of sight shows no button.
    grid.resize(300, 300);
    grid.setCurrentCell(0, 4);
    QApplication::processEvents();
    EXPECT_TRUE(button->isVisible());
    grid.view()->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_FALSE(button->isVisible());
}

TEST_F(DataGridTest, EnterMovesToTheNextEditableColumnAndOnToTheNextRow) {
    QSignalSpy past(&grid, &DataGrid::enterPastLastColumn);
    grid.setEnterMovesAcross(true);
    grid.setColumnVisible(3, false); // Amount hidden; GoodsNo read-only
    grid.moveColumn(4, 1);           // screen order: GoodsNo, CostPrice, GoodsName, Qty
    grid.setCurrentCell(0, 4);
    const struct { int row, column; } road[] = {{0, 1}, {0, 2}, {1, 4}, {1, 1}};
    for (const auto& step : road) {
        QTest::keyClick(grid.view(), Qt::Key_Return);
        EXPECT_EQ(grid.currentRow(), step.row);
        EXPECT_EQ(grid.currentColumn(), step.column);
    }
    ASSERT_EQ(past.count(), 1);
    EXPECT_EQ(past[0][0].toInt(), 0);

    // Typed text is committed by Enter on its way to the next column.
    QTest::keyClicks(grid.view(), "C");
    QWidget* editor = openEditor(grid);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "oat");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ds.valueAt(1, ds.fieldIndex("GoodsName")).toString(), "Coat");
    EXPECT_EQ(grid.currentColumn(), 2);
    EXPECT_FALSE(openEditor(grid));
    // A text the dataset refuses keeps the cell current, and the reason is told once.
    QSignalSpy failed(&grid, &DataGrid::editFailed);
    grid.setCurrentCell(1, 1);
    QTest::keyClicks(grid.view(), "x");
    editor = openEditor(grid);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QString(25, QChar('y')));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentColumn(), 1);
    EXPECT_EQ(ds.valueAt(1, ds.fieldIndex("GoodsName")).toString(), "Coat");

    // Past the last row the window may append one, and Enter goes on into it.
    QObject::connect(&grid, &DataGrid::enterPastLastColumn, &grid, [&](int row) {
        if (row == ds.rowCount() - 1) {
            ds.append();
            ds.post();
        }
    });
    grid.setCurrentCell(3, 2);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(past.last()[0].toInt(), 3);
    EXPECT_EQ(ds.rowCount(), 5);
    EXPECT_EQ(grid.currentRow(), 4);
    EXPECT_EQ(grid.currentColumn(), 4);

    // Off, or with nothing editable, Enter is the window's.
    grid.setReadOnly(true);
    const int before = int(past.count());
    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(grid.currentColumn(), 4);
    EXPECT_EQ(past.count(), before);
    grid.setReadOnly(false);
    grid.setEnterMovesAcross(false);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(grid.currentColumn(), 4);
}

TEST_F(DataGridTest, RowNumbersStandAtTheLeftOfTheRows) {
    EXPECT_FALSE(grid.hasRowNumbers());
    grid.setFrozenColumns(1);
    grid.setRowNumbers(true);
    QApplication::processEvents();
    EXPECT_TRUE(grid.hasRowNumbers());
    QHeaderView* numbers = grid.view()->verticalHeader();
    EXPECT_TRUE(numbers->isVisible());
    EXPECT_GT(numbers->width(), 0);
    // Their title, in the corner above them.
    auto* title = grid.view()->findChild<QAbstractButton*>("rowNumbersTitle");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), QStringLiteral("No"));
    EXPECT_EQ(title->width(), numbers->width());
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(grid.model()->headerData(r, Qt::Vertical).toString(), QString::number(r + 1));
    // The frozen columns and the footer start right of the numbers.
    const int cellsLeft = grid.view()->viewport()->mapTo(&grid, QPoint(0, 0)).x();
    EXPECT_GE(cellsLeft, numbers->width());
    EXPECT_EQ(grid.frozenView()->mapTo(&grid, QPoint(0, 0)).x(), cellsLeft);
    grid.setRowNumbers(false);
    EXPECT_FALSE(numbers->isVisible());
}

TEST_F(DataGridTest, RowColoursFollowTheRuleInTheModelAndOnScreen) {
    const QColor red(0xFF, 0xC0, 0xC0);
    QSet<QString> overStock; // something outside the dataset the rule reads
    grid.setRowColorRule([&](int row) {
        if (ds.valueAt(row, ds.fieldIndex("Qty")).toInt() >= 5) return red;
        if (overStock.contains(ds.valueAt(row, ds.fieldIndex("GoodsNo")).toString()))
            return QColor(Qt::yellow);
        return QColor();
    });
    QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->data(m->index(1, 3), Qt::BackgroundRole).value<QBrush>().color(), red);
    EXPECT_FALSE(m->data(m->index(2, 3), Qt::BackgroundRole).isValid());
    auto painted = [&](int row) {
        const QRect cell = grid.view()->visualRect(m->index(row, 2));
        return grid.view()->viewport()->grab().toImage().pixelColor(cell.center() + QPoint(-20, 0));
    };
    grid.setCurrentCell(0, 1);
    EXPECT_EQ(painted(1), red);
    EXPECT_NE(painted(2), red);
    // A change in the dataset repaints by itself; one outside it after refreshRowColors.
    ds.setCurrentRow(2);
    ds.setValue("Qty", 9);
    ds.post();
    grid.setCurrentCell(0, 1);
    EXPECT_EQ(painted(2), red);
    overStock.insert("G04");
    grid.refreshRowColors();
    EXPECT_EQ(painted(3), QColor(Qt::yellow));
    grid.setRowColorRule({});
    EXPECT_NE(painted(1), red);
}

TEST(DataGridDefaults, EveryFieldIsAColumnUntilColumnsAreGiven) {
    DataSet ds;
    DataGrid grid;
    grid.setDataSet(&ds);
    EXPECT_EQ(grid.columnCount(), 0);
    fillGoods(ds); // the fields arrive after the grid was given the dataset
    EXPECT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.model()->headerData(3, Qt::Horizontal).toString(), "Amount");
    EXPECT_EQ(grid.cellText(0, 1), "衬衫");
    EXPECT_FALSE(grid.footerWidget()->isVisibleTo(&grid));
}

// Price masking decided by the current operator's rights.
class DataGridRightsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES('002','clerk','店员','x',0,0)");
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES('003','buyer','采购','x',0,0)");
        if (!conn().exists("SELECT 1 FROM XTModule WHERE ModuleNo=?", {"CostPriceView"}))
            conn().exec("INSERT INTO XTModule(ModuleId, ModuleNo, ModuleName, IsMain) VALUES(9101, ?, ?, 1)",
                        {"CostPriceView", "成本价"});
        const int module =
            conn().scalar("SELECT ModuleId FROM XTModule WHERE ModuleNo=?", {"CostPriceView"}).toInt();
        conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('003', ?, 1)", {module});
        saved = strCurUserNo;
    }
    void TearDown() override {
        strCurUserNo = saved;
        DbTest::TearDown();
    }
    QString saved;
};
TESSALY_BOTH_ENGINES(DataGridRightsTest);

TEST_P(DataGridRightsTest, CostPricesAreMaskedForOperatorsWithoutTheRight) {
    DataSet ds;
    fillGoods(ds);
    const struct {
        const char* user;
        const char* shown;
    } cases[] = {{"002", "******"}, {"003", "12.35"}, {"001", "12.35"}};
    for (const auto& c : cases) {
        strCurUserNo = c.user;
        DataGrid grid;
        grid.setColumns(goodsColumns());
        grid.setDataSet(&ds);
        MaskCostPrice(grid, conn(), {"CostPrice"});
        EXPECT_EQ(grid.cellText(0, 4), c.shown) << c.user;
        EXPECT_EQ(grid.footerText(4), QString(c.shown) == "******" ? "******" : "148.85") << c.user;
        EXPECT_EQ(ds.valueAt(0, ds.fieldIndex("CostPrice")).value<Decimal>(), Decimal::fromString("12.3456"));
    }
}

// A grid shows its numbers alike whatever scale their columns are stored or
// summed with: quantities and other numbers without trailing zeros, money
// with two places, more only where the value has them.
class DataGridDecimalsTest : public DbTest {};
TESSALY_BOTH_ENGINES(DataGridDecimalsTest);

TEST_P(DataGridDecimalsTest, StoredAndSummedNumbersShowAlike) {
    conn().exec("INSERT INTO SCManuOrder(OrderNo, Quantity, CKPrice, CKAmount, InStoreQty) "
                "VALUES('M1', 40, 80, 995, 2.5), ('M2', 0, 0.125, 0, 0)");
    DataSet ds;
    ds.open(conn(), "SELECT OrderNo, Quantity, CKPrice, CKAmount, InStoreQty, "
                    "(SELECT SUM(CKAmount) FROM SCManuOrder) AS TotalAmount, "
                    "(SELECT SUM(Quantity) FROM SCManuOrder) AS TotalQuantity FROM SCManuOrder ORDER BY OrderNo");
    DataGrid grid;
    grid.setDataSet(&ds);
    const struct {
        const char* field;
        const char* first;
        const char* second;
    } cases[] = {
        {"Quantity", "40", "0"},          {"CKPrice", "80.00", "0.125"},  {"CKAmount", "995.00", "0.00"},
        {"InStoreQty", "2.5", "0"},       {"TotalAmount", "995.00", "995.00"}, {"TotalQuantity", "40", "40"},
    };
    for (const auto& c : cases) {
        const int column = grid.columnOfField(QString::fromLatin1(c.field));
        ASSERT_GE(column, 0) << c.field;
        EXPECT_EQ(grid.cellText(0, column), QString::fromLatin1(c.first)) << c.field;
        EXPECT_EQ(grid.cellText(1, column), QString::fromLatin1(c.second)) << c.field;
    }
}

// Whatever width a window asks for, a column shows its whole title, in
// either language, and a title changed later widens its column too.
TEST(DataGridTitles, AColumnIsNeverNarrowerThanItsTitle) {
    DataSet ds;
    fillGoods(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    GridColumn discount = GridColumn::forField("Amount", QStringLiteral("折扣"), 20);
    GridColumn hidden = GridColumn::forField("CostPrice", QStringLiteral("一个很长很长的标题"), 20);
    hidden.visible = false;
    grid.setColumns({GridColumn::forField("GoodsName", QStringLiteral("商品名称"), 30), discount, hidden});
    QFont bold = grid.header()->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_GE(grid.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("商品名称")));
    EXPECT_GE(grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("折扣")));
    grid.setColumnCaption(1, QStringLiteral("Discount Rate (%)"));
    EXPECT_GE(grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("Discount Rate (%)")));
    EXPECT_FALSE(grid.isColumnVisible(2));
}

// A column widens to the widest text it shows among its first rows: values
// repeated row after row, a value shown through its format, a row shown
// otherwise than its value; measured again in a larger font.
TEST(DataGridValues, AColumnFitsTheTextsItShows) {
    DataSet ds;
    ds.createFields({fieldDef("GoodsName", FieldType::Text, 60), fieldDef("Amount", FieldType::Decimal)});
    const char* names[] = {"衬衫", "衬衫", "衬衫", "长裤", "长裤"};
    const char* amounts[] = {"1", "1", "1", "1", "123456.5"};
    for (int i = 0; i < 5; ++i) {
        ds.append();
        ds.setValue("GoodsName", QString::fromUtf8(names[i]));
        ds.setValue("Amount", QVariant::fromValue(Decimal::fromString(amounts[i])));
        ds.post();
    }
    const QString shownName = QStringLiteral("衬衫 sample row");
    ds.setDisplayValue(2, ds.fieldIndex("GoodsName"), shownName);
    const QVector<GridColumn> columns{GridColumn::forField("GoodsName", QStringLiteral("名称"), 20),
                                      GridColumn::forField("Amount", QStringLiteral("金额"), 20)};
    DataGrid grid;
    grid.setDataSet(&ds);
    auto amount = columns;
    amount[1].displayFormat = QStringLiteral("#,##0.00");
    for (const int pointSize : {0, 24}) {
        SCOPED_TRACE(pointSize);
        if (pointSize > 0) {
            QFont larger = grid.view()->font();
            larger.setPointSize(pointSize);
            grid.view()->setFont(larger);
        }
        grid.setColumns(amount);
        const QFontMetrics metrics(grid.view()->font());
        EXPECT_EQ(grid.cellText(2, 0), shownName);
        EXPECT_EQ(grid.cellText(4, 1), QStringLiteral("123,456.50"));
        EXPECT_GE(grid.columnWidth(0), metrics.horizontalAdvance(shownName));
        EXPECT_GE(grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("123,456.50")));
    }
}
