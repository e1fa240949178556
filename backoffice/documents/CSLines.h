#pragma once
// How a bill's colour-size rows stay in step with its lines, and the views of
// the lines with their colours and sizes, without widgets: the bill window
// calls these on its line dataset and its colour-size dataset.
//
// A line of goods without colours and sizes (CSOptions 0) keeps exactly one
// colour-size row "001"/"001" that mirrors its quantity; a line of goods with
// colours or sizes takes its quantity only from its colour-size rows (the
// colour-size dialog, scans and imports).

#include "core/db/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Connection;
class DataSet;

// The colour-size dialog's mode for the current line: 0 view only (the line
// grid is read-only), 1 the document is new (intEdit 1), 2 it is being edited.
int GetCSEditMode(bool detailReadOnly, int intEdit);

// True when the line's goods has colours or sizes (CSOptions above 0).
bool QuantityFromCSRowsOnly(const DataSet& lines);
// True when Enter or a double click on the column opens the colour-size
// dialog for the current line (and typing there is refused with
// "请双击或按回车录入颜色尺码数量。"): the line has goods, the bill has a
// colour-size statement, the column is a quantity (Quantity, or UnitQuantity in
// the line's unit: the dialog's total is in the base unit and the unit
// quantity follows from it) and the goods has colours or sizes.
bool QuantityGoesThroughCSDialog(const DataSet& lines, const QString& csDataKey, const QString& column);

// The default row, run before the current line is posted: for a line with
// goods and CSOptions 0, its colour-size row (by SerialNo) takes the line's
// Quantity, or one is appended with the master's OrderNo, the line's
// SerialNo, ColorNo and SizeNo "001", ColorName "Non-Color", SizeName
// "Non-Size" (each where the dataset has the column) and the quantity.
// Nothing happens when the colour-size dataset is closed.
void KeepDefaultCSRow(const DataSet& lines, DataSet& csRows, const QString& orderNo);

// Copies the open quantities of one line of a source order into the target
// colour-size rows of a new line: Quantity - OutStoreQty (when the source has
// that column) or Quantity - InStoreQty. Rows with nothing left open (0 or
// less, an over-delivered colour and size) are not copied, so they cannot
// lower the new line. Returns the sum copied; every appended row is posted.
Decimal CopyOpenCSRows(const QString& newOrderNo, const QString& goodsNo, DataSet& target,
                       const DataSet& source, int newSerialNo, int sourceSerialNo);

// ---- views of the lines ----------------------------------------------------------------------
enum class CSView { Lines = 0, SizesAcross = 1, ColoursAcross = 2 };

// The largest number of distinct sizes (colours) any line has among its rows.
// Leaves the colour-size rows sorted by that key.
int MaxLineCSCount(const DataSet& lines, DataSet& csRows, CSView mode);

// Builds the pivot view of the lines into `view`: for every line with goods a
// goods row (the line's own columns, and its across names in F1..Fn), one row
// per colour (sizes across) or size (colours across) named in CSName with the
// quantities as text in the F columns, and a separator row with OrderNo,
// SerialNo and GoodsNo. Colour and size names come from JBColor and JBSize.
// Returns false, leaving the view untouched, for the lines view or a bill
// without a detail table.
bool BuildCSView(Connection& c, const QString& detailTable, const DataSet& lines, DataSet& csRows,
                 CSView mode, DataSet& view);

// One grid column of a pivot view.
struct CSViewColumn {
    QString field;
    QString title;
    int width = 0; // 0: the grid's default
    bool visible = true;
    bool readOnly = false;
    bool fixed = false;
    bool centredBold = true;
};
// The pivot view's columns from the column dictionary rows of the detail key:
// at the row of Quantity first CSName ("颜色" with sizes across, "尺码" with
// colours across), then F1..Fn under the common title ("尺码| " or "颜色| "),
// 55 wide; then every dictionary row's own column. Titles are translated.
QVector<CSViewColumn> CSViewColumns(Connection& c, const QString& detailDataNo, int n, CSView mode);
