/*
 * Takes a prepared report to its outlet: the preview dialog, the default printer, a printer chosen
 * in a dialog, or a PDF file. Report::showOrPrint prepares the pages and picks the path. The loud
 * and the quiet default-printer functions share printToDefault, which returns an outcome and
 * leaves telling the user to them. Two process-wide settings, a printer lookup and a PDF folder,
 * redirect default printing and hold until they are set again.
 */
#include "platform/report/Report.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// An empty function means the system is asked; the reference lets the setter assign to the single
// stored copy.
std::function<QString()>& PrinterLookup() {
    static std::function<QString()> lookup;
    return lookup;
}
QString& PdfFolder() {
    static QString folder;
    return folder;
}
} // namespace

QString DefaultPrinterName() {
    // A replaced lookup has the last word: an empty name from it counts as no printer, and the
    // system is not asked.
    if (PrinterLookup()) return PrinterLookup()();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    return info.isNull() ? QString() : info.printerName();
}

void SetDefaultPrinterLookup(std::function<QString()> lookup) {
    PrinterLookup() = std::move(lookup);
}

void SetDefaultPrinterPdfFolder(const QString& folder) {
    PdfFolder() = folder;
}

namespace {
enum class DefaultPrintOutcome { Printed, NoPrinter, Failed };

// Fills where with the PDF path or the printer name for the failure text. A reason can come from
// the PDF path alone, and both stay empty when there is no printer.
DefaultPrintOutcome printToDefault(const PreparedReport& report, QString* where, QString* reason) {
    if (!PdfFolder().isEmpty()) {
        // The next free number, so that prints made one after another all stay.
        const QDir dir(PdfFolder());
        // Counting starts at 1 on each call, so gaps are filled: with 0001 and 0003 present the
        // next file is print-0002.pdf. The empty name forces the first pass.
        QString file;
        for (int n = 1; file.isEmpty() || QFileInfo::exists(file); ++n)
            file = dir.filePath(QStringLiteral("print-%1.pdf").arg(n, 4, 10, QChar('0')));
        *where = file;
        return WriteReportPdf(report, file, reason) ? DefaultPrintOutcome::Printed : DefaultPrintOutcome::Failed;
    }
    const QString name = DefaultPrinterName();
    if (name.isEmpty()) return DefaultPrintOutcome::NoPrinter;
    *where = name;
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    printer.setDocName(report.title);
    printer.setFullPage(true);
    // Set explicitly, so that one collated copy of all pages is asked for whatever the printer's
    // own defaults are.
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    printer.setPrintRange(QPrinter::AllPages);
    SetReportPageLayout(printer, report);
    return printer.isValid() && RenderReport(report, printer) ? DefaultPrintOutcome::Printed
                                                               : DefaultPrintOutcome::Failed;
}
} // namespace

bool PrintToDefaultPrinter(const PreparedReport& report) {
    QString where, reason;
    switch (printToDefault(report, &where, &reason)) {
    case DefaultPrintOutcome::Printed:
        return true;
    case DefaultPrintOutcome::NoPrinter:
        ShowError(QString::fromUtf8(kNoDefaultPrinterText));
        return false;
    case DefaultPrintOutcome::Failed:
        break;
    }
    ShowError(QString::fromUtf8(kPrintFailedText), reason.isEmpty() ? where : where + QLatin1Char('\n') + reason);
    return false;
}

bool PrintToDefaultPrinterQuietly(const PreparedReport& report, QString* error) {
    QString where, reason;
    switch (printToDefault(report, &where, &reason)) {
    case DefaultPrintOutcome::Printed:
        return true;
    case DefaultPrintOutcome::NoPrinter:
        if (error) *error = TranslateText(QString::fromUtf8(kNoDefaultPrinterText));
        return false;
    case DefaultPrintOutcome::Failed:
        break;
    }
    if (error)
        *error = TranslateText(QString::fromUtf8(kPrintFailedText)) + where +
                 (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    return false;
}

bool PrintWithDialog(const PreparedReport& report, QWidget* parent, int currentPage) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    printer.setFullPage(true);
    // Set before the dialog opens, so that it starts from the report's page layout.
    SetReportPageLayout(printer, report);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("reportPrintDialog"));
    // The maximum is at least 1, since a report without pages would give the range 1 to 0.
    dialog.setMinMax(1, std::max(1, int(report.pages.size())));
    if (currentPage > 0) dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Both stay 0 unless a page range or the current page was chosen.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage && currentPage > 0) {
        from = to = currentPage;
    }
    if (!RenderReport(report, printer, from, to)) {
        ShowError(QString::fromUtf8(kPrintFailedText),
                  printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName());
        return false;
    }
    return true;
}

bool Report::showOrPrint(bool preview, QWidget* parent, WithoutPrinter withoutPrinter) const {
    PreparedReport prepared;
    try {
        prepared = prepare();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(kPrintFailedText), QString::fromUtf8(e.what()));
        return false;
    }
    if (!preview) {
        // A set PDF folder needs no printer, so it rules out the dialog.
        if (withoutPrinter == WithoutPrinter::OfferDialog && PdfFolder().isEmpty() && DefaultPrinterName().isEmpty())
            return PrintWithDialog(prepared, parent);
        return PrintToDefaultPrinter(prepared);
    }
    ReportPreviewDialog dialog(std::move(prepared), parent);
    dialog.exec();
    return true;
}

// Unlike showOrPrint, hands a preparation failure to the caller instead of showing it.
bool Report::exportPdf(const QString& fileName, QString* error) const {
    try {
        return WriteReportPdf(prepare(), fileName, error);
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
}
