#pragma once
// A report as a window uses it: a template, the data handed in (datasets,
// variables, functions, masked fields) and a title; prepared, then previewed, printed or
// written as PDF. Failures a user must see are shown here through the
// message routines; the window only decides preview or print.

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTemplate.h"

#include <QString>
#include <functional>

class QWidget;

// The message shown when printing without preview finds no default printer.
inline constexpr const char* kNoDefaultPrinterText = "没有安装默认打印机，不能打印！";
// The message shown when a report cannot be prepared or printed (the reason follows as detail).
inline constexpr const char* kPrintFailedText = "打印失败！";

class Report {
  public:
    ReportLayout layout;
    ReportData data;
    QString title; // the document name; the template's name when empty

    // Loads a template from its stored text; throws ReportFormatError.
    void loadFromBytes(const QByteArray& utf8) { layout = ReportLayout::fromBytes(utf8); }
    void loadFromText(const QString& text) { layout = ReportLayout::fromText(text); }
    void setVariable(const QString& name, const QVariant& value) { data.setVariable(name, value); }
    void setFunction(const QString& name, ReportFunction function) {
        data.setFunction(name, std::move(function));
    }

    // Throws ReportError or ReportFormatError.
    PreparedReport prepare() const { return PrepareReport(layout, data, title); }

    // What printing without preview does when there is no default printer:
    // tell the user (a till's receipts and slips), or offer the print dialog,
    // where any printer or a PDF file can be chosen (the back office's windows).
    enum class WithoutPrinter { Tell, OfferDialog };

    // With preview: the preview dialog (modal). Without: all pages, one copy,
    // collated, to the default printer; without a default printer as
    // `withoutPrinter` says. Returns false when nothing was shown or printed
    // (the user was told why, or cancelled the print dialog).
    bool showOrPrint(bool preview, QWidget* parent = nullptr,
                     WithoutPrinter withoutPrinter = WithoutPrinter::Tell) const;
    bool exportPdf(const QString& fileName, QString* error = nullptr) const;
};

// Prints to the default printer; shows the message and returns false when there is none.
bool PrintToDefaultPrinter(const PreparedReport& report);
// The same without a word to the user (a server printing for others): false
// with the reason in `error` (the no-printer text, translated, or the failure).
bool PrintToDefaultPrinterQuietly(const PreparedReport& report, QString* error = nullptr);
// Qt's print dialog for the report (a printer, or a PDF file; the pages to
// print), then prints what was chosen. `currentPage` (1-based) is the page
// "current page" means, 0 for none. False when cancelled or failed (told).
bool PrintWithDialog(const PreparedReport& report, QWidget* parent, int currentPage = 0);

// The name of the default printer, empty when there is none. Tests replace the
// lookup so that no real printer is ever used.
QString DefaultPrinterName();
void SetDefaultPrinterLookup(std::function<QString()> lookup); // nullptr = the system's
// Where printing to the default printer goes instead while set: each print is
// written as the next PDF file of the folder ("print-0001.pdf", ...), as if the
// default printer were a PDF printer filing there. Tests read back what was
// printed this way; empty = the printer again.
void SetDefaultPrinterPdfFolder(const QString& folder);
