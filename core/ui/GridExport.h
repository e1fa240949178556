#pragma once
// Exporting what a grid shows to a file: an Excel workbook (.xlsx), an HTML
// page or an RTF document. The file's extension decides the format, so a file
// always holds what its name says.
//
// A grid describes itself to the export as an ExportSource: its dataset and
// its columns in screen order (field, caption, width, visibility, the price
// mask, the display format, the footer). Hidden columns are left out; the
// rows are the dataset's visible rows in its current order. Values keep their
// types in a workbook (numbers as numbers, decimals exact, dates as dates);
// a masked column reads "******" in every format and never carries its values.
//
// The save dialog lives only in AskExportFileName; everything else takes the
// file name as an argument and runs without a screen.

#include "core/db/DataSet.h"

#include <QString>
#include <QPair>
#include <QVariant>
#include <QVector>
#include <optional>
#include <stdexcept>

class QWidget;

// One grid column as the export sees it.
struct ExportColumn {
    QString fieldName;     // the dataset field (case ignored); a missing field gives empty cells
    QString caption;       // the header as the grid shows it (already translated)
    int width = 0;         // pixels; below 1 means 90
    bool visible = true;   // hidden columns are not exported
    bool masked = false;   // a cost or purchase price the operator may not see
    QString displayFormat; // "0.00", "#,##0.###", "yyyy-mm-dd hh:nn"; empty = the dataset's text
    // The footer cell: the exact sum of the exported rows, or else a fixed value
    // (a text such as "合计", or a number); neither = no footer for the column.
    bool footerSum = false;
    QVariant footerValue;
};

// What an export writes. The dataset must outlive the export.
struct ExportSource {
    const DataSet* dataSet = nullptr; // null or closed: the header alone
    QVector<ExportColumn> columns;
    // Lines above the column titles, caption and value (a document's number,
    // partner and date): what the rows belong to.
    QVector<QPair<QString, QString>> heading;
};

// Every field of the dataset, captioned with its display label or name.
ExportSource ExportSourceFor(const DataSet& dataSet);

enum class ExportFormat { Xlsx, Html, Rtf };

// A failed export: the message names the file and the reason (translated prefix).
class ExportError : public std::runtime_error {
  public:
    explicit ExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

inline constexpr char kMaskedExportText[] = "******";

// ---- names ------------------------------------------------------------------
// A file name from a window title: every character a file name cannot hold
// (/ \ : * ? " < > | and control characters) becomes "-"; blanks and dots at
// either end go; an empty result is "export".
QString ExportFileTitle(const QString& title);
// The format a file name's extension names (.xlsx, .html, .htm, .rtf), if any.
std::optional<ExportFormat> ExportFormatOfFile(const QString& fileName);
// The name as written for the chosen format: a name that already ends with an
// export extension keeps it (the typed extension is the choice); otherwise the
// chosen format's extension is appended (".xls" becomes ".xlsx").
QString ExportFileNameFor(const QString& fileName, ExportFormat chosen);
// The save dialog's filters, translated, in the order Xlsx, Html, Rtf.
QStringList ExportNameFilters();

// ---- values -------------------------------------------------------------------
// A value as text under a display format ("0.00", "#,##0.###", "yyyy-mm-dd hh:nn:ss");
// an empty format gives the dataset's own display text. Null gives "".
QString FormatExportValue(const QVariant& value, FieldType type, const QString& displayFormat);
// A display format for dates in Excel's spelling ("nn" minutes become "mm").
QString ExcelNumberFormat(const QString& displayFormat, FieldType type);

// ---- writing --------------------------------------------------------------------
// Writes the source in the format; title names the worksheet or the page. Throws ExportError.
void WriteExport(const ExportSource& source, const QString& fileName, ExportFormat format,
                 const QString& title = QString());
// WriteExport in the format of the file's extension (a workbook when it names none).
void ExportToFile(const ExportSource& source, const QString& fileName, const QString& title = QString());

// The save dialog: the suggested name with ".xlsx" unless it already has an
// export extension; the chosen name completed by ExportFileNameFor for the
// chosen filter; an existing file is replaced only after the question. Empty
// when the user cancelled.
QString AskExportFileName(const QString& suggestedName, QWidget* parent = nullptr);
// Writes the grid as a workbook to the file, on a worksheet of that name
// (empty: "Sheet1"). Throws ExportError.
void GridToExcel(const ExportSource& source, const QString& fileName, const QString& sheetName = QString());
// Asks for a file name suggested by the title and writes the grid in the
// format chosen, the title naming the worksheet. False when cancelled; a
// failure throws ExportError for the window to show.
bool ExportGrid(const ExportSource& source, const QString& title, QWidget* parent = nullptr);
// Writes every field of an open dataset with at least one row as a workbook;
// false (nothing written) for an empty or closed dataset. Throws ExportError.
bool DataSetToExcel(const DataSet& dataSet, const QString& fileName);
// Writes the grid as a workbook: false without a message when writing fails;
// with no rows it shows "没有可导出的数据。" and writes nothing.
bool ExportGridEhToXls(const ExportSource& source, const QString& fileName);
