/*
 * Builds grid columns from column dictionary rows, writes a rearranged grid back to those rows,
 * and serves a module's print templates. On the way in, dictionary rows become GridColumn values
 * whose tag holds SerialNo. The grid then gets its titles, cost mask and final widths, in that
 * order. On the way out, the same tags pair each column with its row, so tags and stored numbers
 * must change together. The designed and shown titles travel with the grid as two dynamic
 * properties, which retranslation compares with the current title. The installed template printer
 * is one value shared by the whole process.
 */
#include "core/ui/DictionaryGrid.h"

#include "core/CostFields.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridHeader.h"

#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QMenu>
#include <QSet>
#include <QSqlQuery>

namespace {
// Pixels, used when the stored client width is zero, negative or missing, since a missing value
// reads as 0.
constexpr int kDefaultWidth = 90;

// The name is pasted into the SQL text because a table name cannot be bound; a configured name
// that fails the identifier check is replaced by the default table.
QString sqlFieldTable() {
    return IsSafeIdentifier(strSqlFieldTable) ? strSqlFieldTable : QStringLiteral("XTSqlField");
}

// The dictionary row's columns, in the order they are read and written back.
const char* const kFieldColumns[] = {"DataNo",     "SerialNo",    "SqFieldName", "SqCFieldName",
                                     "FieldWidth", "ReadFlag",    "VisibleFlag", "FixFlag",
                                     "KeyFlag",    "CClientName", "ClientWidth", "ClientVisibleFlag"};
// Positions within kFieldColumns, counted from 0. Inserting or moving a name in that list means
// changing these two as well, or the save overwrites the wrong value.
constexpr int kSerialColumn = 1;
constexpr int kClientWidthColumn = 10;

// One list serves both the SELECT and the INSERT, so a row read into a QVariantList can be bound
// back unchanged, position by position.
QString fieldColumnList() {
    QStringList names;
    for (const char* n : kFieldColumns)
        names << QString::fromLatin1(n);
    return names.join(QStringLiteral(", "));
}

// The part of a caption that is measured: after the first "|" of a multi-level title.
QString measuredPart(const QString& caption) {
    // Only the first bar splits: "A|B|C" is measured as "B|C", and a caption without a bar is
    // measured whole.
    const int bar = caption.indexOf(QLatin1Char('|'));
    return bar >= 0 ? caption.mid(bar + 1) : caption;
}

// A function-local static is constructed on first use, so a printer may be installed before or
// after this file's other statics are set up. It starts empty.
TemplatePrinter& templatePrinter() {
    static TemplatePrinter p;
    return p;
}
} // namespace

namespace {
// Widens a column to its title as the header draws it (bold, with the
// header's margins): the stored width and the five-pixels-a-character
// estimate cut Chinese titles and long English ones.
void fitTitle(DataGrid& grid, int col, const QString& caption) {
    // Hidden columns and empty titles are left alone; for the rest the width is only raised, so a
    // wider stored width survives.
    if (!grid.isColumnVisible(col) || caption.isEmpty()) return;
    QFont bold = grid.header() ? grid.header()->font() : grid.font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(measuredPart(caption)) + 16;
    if (grid.columnWidth(col) < needed) grid.setColumnWidth(col, needed);
}
} // namespace

QColor GridTitleColor() {
    // 0xC47339 as the original stores it (blue, green, red).
    return QColor(0x39, 0x73, 0xC4);
}

int DictionaryColumnWidth(int clientWidth, const QString& caption) {
    // With a stored width of 60, a caption part of 20 characters gives max(60, 100) = 100; with a
    // stored width of 0, the same caption stays at 100 because 90 is smaller.
    const int width = clientWidth < 1 ? kDefaultWidth : clientWidth;
    return std::max(width, EstimateTextWidth(measuredPart(caption)));
}

QVector<GridColumn> DictionaryColumns(const DataSet& fields) {
    QVector<GridColumn> columns;
    const int fField = fields.fieldIndex(QStringLiteral("SqFieldName"));
    const int fCaption = fields.fieldIndex(QStringLiteral("CClientName"));
    const int fDefaultCaption = fields.fieldIndex(QStringLiteral("SqCFieldName"));
    const int fWidth = fields.fieldIndex(QStringLiteral("ClientWidth"));
    const int fRead = fields.fieldIndex(QStringLiteral("ReadFlag"));
    const int fVisible = fields.fieldIndex(QStringLiteral("ClientVisibleFlag"));
    const int fDefaultVisible = fields.fieldIndex(QStringLiteral("VisibleFlag"));
    const int fSerial = fields.fieldIndex(QStringLiteral("SerialNo"));
    // A column absent from the dataset has index -1 and reads as a null QVariant, so older or
    // narrower field sets fall through to the defaults below instead of failing.
    auto value = [&](int row, int field) { return field < 0 ? QVariant() : fields.valueAt(row, field); };
    for (int row = 0; row < fields.rowCount(); ++row) {
        GridColumn col;
        col.fieldName = value(row, fField).toString().trimmed();
        QString caption = value(row, fCaption).toString().trimmed();
        if (caption.isEmpty()) caption = value(row, fDefaultCaption).toString().trimmed();
        col.caption = TranslateText(caption);
        // SaveColumnLayout finds the row again by this number. A row without a SerialNo gives 0,
        // which the save treats as "no row".
        col.tag = value(row, fSerial).toInt();
        col.width = DictionaryColumnWidth(value(row, fWidth).toInt(), col.caption);
        col.readOnly = value(row, fRead).toInt() != 0;
        // Only Null falls back to the default flag; a stored 0 hides the column even when
        // VisibleFlag is 1. With both Null the column is visible.
        QVariant visible = value(row, fVisible);
        if (visible.isNull()) visible = value(row, fDefaultVisible);
        col.visible = visible.isNull() || visible.toInt() != 0;
        col.alignment = {};
        columns << col;
    }
    return columns;
}

bool InitDictionaryGrid(Connection& c, DataGrid& grid, const QString& dataNo) {
    DataSet fields;
    if (!OpenModuleFields(c, dataNo, fields)) return false;
    // One column comes out per row, in row order, which is what lets the loop below use
    // columns[row] for the caption of the same row.
    const QVector<GridColumn> columns = DictionaryColumns(fields);
    QStringList design, shown;
    const int fCaption = fields.fieldIndex(QStringLiteral("CClientName"));
    const int fDefaultCaption = fields.fieldIndex(QStringLiteral("SqCFieldName"));
    for (int row = 0; row < fields.rowCount(); ++row) {
        // The design list repeats the caption choice of DictionaryColumns but keeps the text
        // untranslated, so that TranslateGridTitles has a source to start from.
        QString caption = fCaption < 0 ? QString() : fields.valueAt(row, fCaption).toString().trimmed();
        if (caption.isEmpty() && fDefaultCaption >= 0)
            caption = fields.valueAt(row, fDefaultCaption).toString().trimmed();
        design << caption;
        shown << columns[row].caption;
    }
    // The columns must be in place first: masking reads their field names, and the title fitting
    // needs the grid's real header font and column widths.
    grid.setColumns(columns);
    SetGridDesignCaptions(grid, design, shown);
    grid.setProperty(kDataNoProperty, dataNo);
    MaskCostColumns(c, grid, dataNo);
    for (int col = 0; col < grid.columnCount(); ++col)
        fitTitle(grid, col, grid.column(col).caption);
    return true;
}

void MaskCostColumns(Connection& c, DataGrid& grid, const QString& dataNo) {
    QStringList fields;
    for (int col = 0; col < grid.columnCount(); ++col)
        fields << grid.column(col).fieldName;
    const QStringList cost = CostFieldsOf(dataNo, fields);
    // The right is looked up only when the grid has a cost column, so other grids cost no check.
    if (!cost.isEmpty()) ApplyPriceMask(grid, cost, CanViewCost(c));
}

void ColorGridTitles(DataGrid& grid) {
    for (int col = 0; col < grid.columnCount(); ++col)
        grid.setTitleColor(col, GridTitleColor());
}

void SetGridDesignCaptions(DataGrid& grid, const QStringList& design, const QStringList& shown) {
    grid.setProperty("tessDesignCaptions", design);
    grid.setProperty("tessShownCaptions", shown);
}

void TranslateGridTitles(DataGrid& grid) {
    const QStringList design = grid.property("tessDesignCaptions").toStringList();
    const QStringList shown = grid.property("tessShownCaptions").toStringList();
    const bool english = intLanguage > 0;
    QStringList newDesign, newShown;
    for (int col = 0; col < grid.columnCount(); ++col) {
        // With design "数量" and shown "Quantity", a current title of "Quantity" is translated from
        // "数量" again. Had the program set "Total" meanwhile, the comparison fails and "Total"
        // itself is translated and remembered as the design.
        const QString current = grid.column(col).caption;
        // A title the program changed since it was last shown is its new design.
        const QString designed =
            (col < design.size() && col < shown.size() && shown[col] == current) ? design[col] : current;
        const QString text = TranslateText(designed);
        if (text != current) grid.setColumnCaption(col, text);
        // Both measures only raise the width, so switching back to Chinese leaves the columns as
        // wide as English made them.
        if (english) {
            const int needed = EstimateTextWidth(measuredPart(text));
            if (grid.columnWidth(col) < needed) grid.setColumnWidth(col, needed);
            fitTitle(grid, col, text);
        }
        newDesign << designed;
        newShown << text;
    }
    SetGridDesignCaptions(grid, newDesign, newShown);
}

bool SaveColumnLayout(Connection& c, DataGrid& grid, const QString& dataNo) {
    // The check comes before the transaction, so a refused operator causes no reads or writes on
    // the dictionary table.
    if (!IsSystemAdmin(c, strCurUserCode)) {
        ShowInfo(QStringLiteral("对不起，只有系统管理员有该权限！"));
        return false;
    }
    const QString table = sqlFieldTable();
    const QString columnList = fieldColumnList();
    TransactionGuard guard(c);
    // The rows are read, deleted and written again under the key as stored,
    // which may differ in case from the one the window carries.
    const QString storedKey = ModuleFieldsKey(c, dataNo);

    // The rows as they stand before the save.
    QVector<QVariantList> rows;
    QHash<int, int> rowOfSerial;
    {
        QSqlQuery q = c.query(
            QStringLiteral("SELECT %1 FROM %2 WHERE DataNo=? ORDER BY SerialNo").arg(columnList, table),
            {storedKey});
        const int n = int(std::size(kFieldColumns));
        while (q.next()) {
            QVariantList values;
            for (int i = 0; i < n; ++i)
                values << q.value(i);
            // Maps SerialNo to the index in rows. Should two rows share a number, the later one
            // takes the entry and the earlier one is kept as a row without a column.
            rowOfSerial.insert(values[kSerialColumn].toInt(), int(rows.size()));
            rows << values;
        }
    }
    if (rows.isEmpty()) {
        ShowError(QStringLiteral("该模块没有SQL语句！"));
        return false;
    }

    // The grid's columns in the order the user sees them.
    const QVector<GridColumn> columns = grid.columns();
    const QVector<int> order = grid.columnOrder();
    QVector<QVariantList> out;
    QSet<int> usedRows;
    QHash<int, int> newTagOfColumn;
    for (int i = 0; i < order.size(); ++i) {
        const int col = order[i];
        if (col < 0 || col >= columns.size()) continue;
        const int tag = columns[col].tag;
        // Tag 0 marks a column that was not built from the dictionary, and a tag without a row has
        // nothing to update. Such columns still use up a position, so the numbers written may have
        // gaps.
        if (tag == 0 || !rowOfSerial.contains(tag)) continue;
        const int r = rowOfSerial.value(tag);
        // A row is written once: when two columns carry the same tag, the first in visual order
        // wins, which avoids inserting the row twice.
        if (usedRows.contains(r)) continue;
        usedRows.insert(r);
        QVariantList values = rows[r];
        values[kSerialColumn] = i + 1;
        // A column reporting no width falls back to its defined one; if that is not positive
        // either, the stored ClientWidth stays.
        const int width = grid.columnWidth(col) > 0 ? grid.columnWidth(col) : columns[col].width;
        if (width > 0) values[kClientWidthColumn] = width;
        out << values;
        newTagOfColumn.insert(col, i + 1);
    }
    // Rows that no column carries are kept after the grid's columns.
    int next = int(order.size()) + 1;
    for (int r = 0; r < rows.size(); ++r) {
        if (usedRows.contains(r)) continue;
        QVariantList values = rows[r];
        // Numbering starts past the last grid position, so it cannot collide. With 5 grid columns,
        // leftover rows numbered 4 and 9 become 6 and 7.
        if (values[kSerialColumn].toInt() != 0) values[kSerialColumn] = next++;
        out << values;
    }

    // Deleting first allows the renumbered rows to go in without meeting their old numbers; the
    // guard ties both steps together.
    c.exec(QStringLiteral("DELETE FROM %1 WHERE DataNo=?").arg(table), {storedKey}).finish();
    QStringList marks;
    for (size_t i = 0; i < std::size(kFieldColumns); ++i)
        marks << QStringLiteral("?");
    const QString insert =
        QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, columnList, marks.join(QLatin1Char(',')));
    for (const QVariantList& values : out)
        c.exec(insert, values).finish();
    guard.commit();

    // Tags move only after the commit. If the save throws earlier, they still match the rows as
    // stored.
    for (auto it = newTagOfColumn.cbegin(); it != newTagOfColumn.cend(); ++it)
        grid.setColumnTag(it.key(), it.value());
    return true;
}

// ---- the print menu ----------------------------------------------------------------------------

void FillReportMenu(Connection& c, const QString& moduleNo, QMenu* menu) {
    if (!menu) return;
    // The templates are collected before clear() runs, so an exception from the query leaves the
    // old items in place.
    QList<QPair<QString, QString>> templates;
    {
        // Sorting by length and then by text puts "2" before "10"; text order alone would put "10"
        // first.
        QSqlQuery q = c.query(
            // Numbers in numeric order: the shipped templates (1-99) before the operators' own.
            QStringLiteral(
                "SELECT ReportNo, ReportName, COALESCE(IsDefault, 0) FROM XTReport WHERE ModuleNo=? "
                "ORDER BY LENGTH(ReportNo), ReportNo"),
            {moduleNo});
        while (q.next()) {
            // A system template is named by its window's caption, shown in the
            // operator's language; an operator's template by the name given.
            const QString name = q.value(1).toString();
            templates << qMakePair(q.value(0).toString().trimmed(),
                                   q.value(2).toInt() == 1 ? TranslateText(name) : name);
        }
    }
    menu->clear();
    for (const auto& [reportNo, reportName] : templates) {
        QAction* a = menu->addAction(reportName);
        a->setObjectName(QStringLiteral("Pm") + reportNo);
        a->setProperty("tessNoTranslate", true); // already in the operator's language
    }
    menu->addSeparator();
    const QString designer = QStringLiteral("报表设计器");
    QAction* d = menu->addAction(TranslateText(designer));
    d->setObjectName(QStringLiteral("Designer"));
    // Unlike the template items, this one keeps its designed and shown text, so it can be
    // translated again later.
    d->setProperty("tessDesignText", designer);
    d->setProperty("tessShownText", d->text());
}

ReportTemplate ReadReportTemplate(Connection& c, const QString& moduleNo, const QString& reportNo) {
    ReportTemplate t;
    QSqlQuery q = c.query(QStringLiteral("SELECT ModuleNo, ReportNo, ReportName, Report FROM XTReport "
                                         "WHERE ModuleNo=? AND ReportNo=?"),
                          {moduleNo, reportNo});
    // No matching row leaves found false and the other members empty, so callers test found before
    // using the template.
    if (q.next()) {
        t.found = true;
        t.moduleNo = q.value(0).toString();
        t.reportNo = q.value(1).toString();
        t.reportName = q.value(2).toString();
        t.report = q.value(3).toByteArray();
    }
    return t;
}

void SetTemplatePrinter(TemplatePrinter printer) {
    templatePrinter() = std::move(printer);
}

// Returns a copy, which is an empty function until a printer is installed; calling an empty one
// throws, so test it first.
TemplatePrinter CurrentTemplatePrinter() {
    return templatePrinter();
}
