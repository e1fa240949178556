#pragma once
// Barcode labels without a window: the label list (one row per colour-size
// barcode, with its number of labels), filled from one goods item or from the
// colour-size lines of a document, and its four outputs: the print rows of a
// label template, a workbook, five text files for other label software, and
// the direct print, which fills barcode.mdb and prints through m.btw.
//
// The label list's columns, in the grid's order: GoodsCode, GoodsName,
// GoodsTypeName, BrandName, PL (the goods' leather or material kind),
// BarCode, ColorName, SizeName, Num, BRefPrice, SRefPrice.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>

class Connection;
class DataSet;
struct PreparedReport;

// The module whose print templates print labels.
inline constexpr const char* kLabelModule = "frmPrintBarcode";
// The dataset name the label templates read their rows from.
inline constexpr const char* kLabelPrintDataset = "dtsPrint";

// A failure the operator must read (missing template, printer, file).
class LabelError : public std::runtime_error {
  public:
    explicit LabelError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Gives an empty label list (or print rows) its eleven columns.
void CreateLabelFields(DataSet& labels);

// Appends one row per colour-size barcode of the goods item, one label each,
// in colour, size and barcode order; returns how many rows were added.
int AppendGoodsLabels(Connection& c, DataSet& labels, const QString& goodsNo);

// The detail and colour-size tables of a document kind that prints labels.
struct LabelDocumentTables {
    QString detail;   // lines: OrderNo, SerialNo, GoodsNo
    QString detailCS; // colour-size rows: OrderNo, SerialNo, ColorNo, SizeNo, Quantity
};
// The documents whose lines print labels: purchase receipt and stock transfer,
// and any a document kind registers. Table names are only ever taken from here.
QVector<LabelDocumentTables> LabelDocuments();
// Adds a document kind's tables to the list (its names must be plain identifiers).
void RegisterLabelDocument(const QString& detail, const QString& detailCS);

// Appends the labels of a document's colour-size lines: each line yields one
// row per colour-size barcode of its goods, colour and size, with the line's
// quantity as the number of labels; a variant without a barcode still yields
// its row (goods, colour and size filled in, the barcode empty). Throws
// LabelError when the tables are not a document kind of LabelDocuments().
int AppendDocumentLabels(Connection& c, DataSet& labels, const QString& detailTable,
                         const QString& detailCSTable, const QString& orderNo);

// The print rows: one row per label (Num 1), sorted by barcode. Rows of a
// count of 0 or less give none. Returns the number of rows.
int BuildLabelPrintRows(const DataSet& labels, DataSet& print);
// The number of labels of the list (the sum of the positive counts).
int LabelCount(const DataSet& labels);

// The workbook's column titles by interface language (0 Chinese, 1 English).
QStringList LabelWorkbookTitles(int language);
// The workbook's file name: the chosen name with ".xlsx" appended when it lacks it.
QString LabelWorkbookFileName(const QString& chosen);
// Writes one sheet: the titles, then one row per label (prices as numbers).
// Returns the number of label rows. Throws ExcelError.
int ExportLabelWorkbook(const DataSet& labels, const QString& fileName, int language);

// The five text files and the column each holds, in the order they are written.
QStringList LabelTextFileNames(); // Style.txt, Price.txt, Color.txt, Size.txt, BarCode.txt
// Writes (overwrites) the five files into the folder: one line per label in
// each, line N of every file describing the same label, GBK text with CR LF
// line ends. Returns the number of labels. Throws LabelError when a file
// cannot be written; the files written before it stay. A character GBK has
// no code for is written as "?"; each label row that lost one is listed in
// *lost (when given) as its goods code, colour, size and barcode, followed by
// the captions of the texts that lost characters.
int ExportLabelTexts(const DataSet& labels, const QString& folder, QStringList* lost = nullptr);
// What the text export tells when done: "已导出的数量：3", translated; then,
// when labels lost characters, which ones.
QString LabelTextExportMessage(int total, const QStringList& lost = {});

// barcode.mdb: the SQLite file the direct print fills, in the data folder.
QString BarcodeMdbPath();
// The column names of its table barcode by interface language (0 Chinese,
// 1 English), in the order BarCode, GoodsCode, GoodsName, PL, GoodsTypeName,
// BrandName, ColorName, SizeName, BRefPrice, SRefPrice.
QStringList BarcodeMdbColumns(int language);
// Replaces the table's rows (and its columns, when the language changed)
// with one row per label, in one transaction. Returns the number of rows.
// Throws LabelError (file) or DbError.
int FillBarcodeMdb(const DataSet& labels, const QString& path, int language);

// m.btw: the label template of the direct print, shipped beside the program
// (print-template text). Tests point elsewhere; empty restores the default.
QString LabelTemplateFile();
void SetLabelTemplateFile(const QString& path);

// Where the direct print sends its prepared labels: the default printer
// unless replaced (tests keep the pages instead). nullptr restores the printer.
using LabelPrinter = std::function<void(const PreparedReport&)>;
void SetLabelPrinter(LabelPrinter printer);

// The direct print: fills barcode.mdb, then prints one label per row to the
// default printer through m.btw. Returns the number of labels printed (0 when
// the list has none, and then nothing is written or printed). Throws
// LabelError naming what is missing: the template file, a readable template,
// or a default printer (kNoDefaultPrinterText); DbError from barcode.mdb.
int PrintLabelsDirect(const DataSet& labels, int language);
