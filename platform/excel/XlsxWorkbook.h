#pragma once
// A small C++ face of libxlsxwriter: one workbook file with worksheets, typed
// cells (text, number, exact decimal, boolean, date-time), cell formats by
// number-format text and boldness, and column widths in pixels.
//
// The workbook is written to a temporary file beside the target and renamed
// over it only when complete, so a failed export never leaves a broken file
// or destroys an older one. Every failure throws ExcelError with a message
// naming the file and the reason.

#include "core/db/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>
#include <stdexcept>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class ExcelError : public std::runtime_error {
  public:
    explicit ExcelError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

class XlsxWorkbook;

// Excel's limits of one worksheet.
constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxColumns = 16384;
constexpr int kXlsxMaxTextLength = 32767; // characters in one cell

// One worksheet of a workbook; owned by the workbook. Rows and columns count from 0.
class XlsxSheet {
  public:
    // format: a handle from XlsxWorkbook::format(), or -1 for none.
    void writeText(int row, int col, const QString& text, int format = -1);
    void writeNumber(int row, int col, double value, int format = -1);
    // Excel keeps 15 significant digits: a decimal that needs more is written
    // as its exact text rather than silently rounded.
    void writeDecimal(int row, int col, Decimal value, int format = -1);
    // Integers beyond 15 digits likewise go in as text.
    void writeInteger(int row, int col, qint64 value, int format = -1);
    void writeBoolean(int row, int col, bool value, int format = -1);
    // The format should carry a date number format, or Excel shows a serial number.
    void writeDateTime(int row, int col, const QDateTime& value, int format = -1);
    void writeDateTime(int row, int col, QDate date, QTime time, int format = -1);
    void setColumnWidth(int col, int pixels, int format = -1);

  private:
    friend class XlsxWorkbook;
    XlsxSheet(XlsxWorkbook* book, lxw_worksheet* sheet) : m_book(book), m_sheet(sheet) {}
    void check(int error, int row, int col) const;
    XlsxWorkbook* m_book;
    lxw_worksheet* m_sheet;
};

class XlsxWorkbook {
  public:
    // Prepares a workbook for the file; throws ExcelError when its folder cannot be written.
    explicit XlsxWorkbook(const QString& fileName);
    // Discards the workbook when close() was not reached.
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Adds a sheet; the name is made valid first (SheetName). An empty name gives Sheet1, Sheet2...
    XlsxSheet& addSheet(const QString& name = QString());
    // A cell format: an Excel number format ("0.00", "yyyy-mm-dd"; empty = General) and bold.
    // The same arguments give the same handle.
    int format(const QString& numberFormat, bool bold = false);
    // Writes the file and renames it into place; throws ExcelError.
    void close();

    QString fileName() const { return m_fileName; }
    // A valid worksheet name from any text: []:*?/\ become "-", no apostrophe
    // at either end, at most 31 characters; empty stays empty.
    static QString SheetName(const QString& text);

  private:
    friend class XlsxSheet;
    lxw_format* formatAt(int handle) const;
    [[noreturn]] void fail(const QString& reason) const;
    void discard();

    QString m_fileName;
    QString m_tempName;
    lxw_workbook* m_book = nullptr;
    std::vector<std::unique_ptr<XlsxSheet>> m_sheets;
    QVector<lxw_format*> m_formats;
    QHash<QString, int> m_formatIndex;
};
