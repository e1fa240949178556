#pragma once
// Reads Excel workbooks: the old binary format (.xls, BIFF) through FreeXL and
// the Office Open format (.xlsx) through minizip's unzip and QXmlStreamReader.
// (Not QuaZip: it exports minizip's function names with its own Qt-based file
// layer, and libxlsxwriter, which packs through the system's minizip, then
// calls QuaZip's copies and crashes when both are in one program.) Which
// one a file is comes from its first bytes, not its name, so a workbook
// saved under the other extension still reads.
//
// A sheet is its rows of cells, as the file has them: text as QString, whole
// numbers as qlonglong, other numbers as double, booleans as bool, dates and
// times as QDate, QDateTime or QTime (to the second),
// and a cell the file leaves out or empty as an invalid QVariant.
// Rows and cells the file skips are filled in, so cell (r, c) is always at
// rows[r][c] (rows may be shorter than the widest one). Formulas give their
// last computed value. Both formats store a date as a number of days and
// know it for a date only by its cell's number format: FreeXL reads the .xls
// formats, and the .xlsx side reads the styles part (built-in and custom
// formats, the 1900 and 1904 day counts). A reference past the format's
// limits (1,048,576 rows, 16,384 columns) is refused, not read.
//
// A file that cannot be read throws ExcelError naming the file and the reason.

#include "platform/excel/XlsxWorkbook.h"

#include <QString>
#include <QVariant>
#include <QVector>

struct WorkbookSheet {
    QString name;
    QVector<QVector<QVariant>> rows;

    int rowCount() const { return int(rows.size()); }
    // The cell, or an invalid QVariant outside the sheet.
    QVariant cell(int row, int col) const;
    // The cell as text: whole numbers without a decimal point or exponent,
    // dates as yyyy-MM-dd, empty for a missing cell.
    QString text(int row, int col) const;
};

class WorkbookReader {
  public:
    // Every sheet of the workbook, in the workbook's order. Throws ExcelError.
    static QVector<WorkbookSheet> read(const QString& fileName);
    // The first sheet (the one an import takes). Throws ExcelError, also for a workbook without sheets.
    static WorkbookSheet readFirstSheet(const QString& fileName);

    static QVector<WorkbookSheet> readXls(const QString& fileName);
    static QVector<WorkbookSheet> readXlsx(const QString& fileName);

    // The column index of a cell reference's letters: "A1" 0, "Z9" 25, "AA3" 26; -1 when there are none.
    static int columnOfReference(const QString& reference);
};
