#pragma once
// Filling a goods bill from an Excel workbook: the first sheet lists goods by
// code with name, unit, reference prices, colours, sizes and quantities. The
// rows are read and checked in memory, then whatever the base data lacks
// (colours, sizes, the goods' own colour and size groups, goods, colours and
// sizes new to existing goods) is created and the goods' colour-size barcodes
// rebuilt, all in one transaction; the result is the bill's lines as
// barcodes and quantities in sheet order, for the bill's barcode entry.
//
// Nothing is shared between two imports: the rows never go through a table,
// so two operators importing at once never read each other's rows. A check
// that refuses the rows, a workbook that cannot be read, or any failure while
// writing leaves the base data exactly as it was.
//
// No window needed: the bill's "导入" button asks for the layout and the file,
// calls ImportBillWorkbook and adds the lines.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct WorkbookSheet;

enum class BillImportLayout {
    SizesAcross, // one row per goods and colour, a column per size ("尺码-XL", "通用码")
    RowPerSize,  // one row per goods, colour and size, with the columns 尺码 and 数量
};

// One sheet row (one size of a row in the sizes-across layout).
struct BillImportRow {
    QString goodsCode;
    QString goodsName;
    QString baseUnit;
    Decimal bRefPrice;
    Decimal sRefPrice;
    QString colorName;
    QString sizeName;
    Decimal quantity;
    int sheetRow = 0; // the row's number in the sheet, the headings' row being 1
};

// One line for the bill: the barcode of the row's goods, colour and size
// (empty when there is none) and the quantity.
struct BillImportLine {
    QString goodsCode;
    QString colorName;
    QString sizeName;
    QString barCode;
    QString goodsNo;
    QString colorNo;
    QString sizeNo;
    Decimal quantity;
};

enum class BillImportStatus {
    Imported, // base data written, lines ready
    NoFile,   // no file name, or the file does not exist: nothing to do
    Refused,  // the checks (or a missing right to add) refused the rows: message says why, nothing written
    Failed, // the workbook could not be read, or writing failed: "导入失败！原因：...", nothing written
};

struct BillImportResult {
    BillImportStatus status = BillImportStatus::NoFile;
    QString message;
    // Every row in sheet order (Imported only).
    QVector<BillImportLine> lines;
    // "没有找到该条形码！" once for every line without a barcode.
    QStringList notices;
};

// The size a sizes-across heading names: "尺码-XL" gives "XL" (the heading
// from its fourth character on, trimmed), "通用码" gives "Non-Size"; any other
// heading is no size column (empty).
QString BillImportSizeName(const QString& heading);
bool IsBillImportSizeColumn(const QString& heading);

// The sheet's rows: headings in the first row, totals rows ("合计") and empty
// rows passed over, texts trimmed, prices and quantities that are no numbers
// 0. A heading the layout needs that the sheet lacks throws DbError, and so
// does a number past the range, naming its row and heading
// ("第3行：【数量】数值超出范围：…").
QVector<BillImportRow> ReadBillImportSheet(const WorkbookSheet& sheet, BillImportLayout layout);

// The checks before anything is written: goods codes listed with differing
// names, units or prices, and rows with an empty code, name, colour or size.
// Returns the text to show, empty when the rows pass.
QString CheckBillImportRows(const QVector<BillImportRow>& rows);

// The refusal of the first row whose code, name, unit, colour or size holds
// a NUL character or is longer than the column it is written to, naming the
// sheet row and the heading ("第3行：【商品编号】不能超过40个字符。"); empty
// when every row passes. Reads only the columns' lengths.
QString CheckBillImportTexts(Connection& c, const QVector<BillImportRow>& rows);

// Creates what the rows need and rebuilds the barcodes of their goods, inside
// the caller's transaction; returns the lines in row order. Throws DbError.
// Making goods, colours or sizes is the add of their lists: an operator
// without 新增 on 商品资料, 颜色资料 or 尺码资料 makes none of them, and the
// import throws AddRightRefused (core/AddRights.h) naming the first goods
// code, colour or size it would have made, before writing anything.
QVector<BillImportLine> WriteBillImportBaseData(Connection& c, const QVector<BillImportRow>& rows);

// The whole import of a workbook: read, check, write in one transaction that
// rolls back whole on any failure, the lines.
BillImportResult ImportBillWorkbook(Connection& c, const QString& fileName, BillImportLayout layout);
