/*
 * Shows a prepared report in a dialog with a toolbar for printing, saving as PDF, zooming and
 * paging. The preview widget asks for the pages through paintRequested, and the handler paints
 * them from m_report; printing and PDF output start from that same report, not from the preview's
 * pictures. The widget holds the current page and the page count, and the label and paging actions
 * read them from there.
 */
#include "platform/report/ReportPreview.h"

#include "core/Language.h"
#include "core/FileFolders.h"
#include "core/Messages.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTexts.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

ReportPreviewDialog::ReportPreviewDialog(PreparedReport report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)), m_printer(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("frmReportPreview"));
    // The parameter has been moved from by now, so the title must be read from m_report.
    setWindowTitle(m_report.title.isEmpty() ? ReportText("打印预览") : m_report.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Puts the origin at the paper's corner instead of the printable area's, matching item
    // positions, which count from the page's top left.
    m_printer.setFullPage(true);
    SetReportPageLayout(m_printer, m_report);

    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("previewWidget"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        for (int i = 0; i < m_report.pages.size(); ++i) {
            // A painter begins on the first page, so a new one is started only from the second on;
            // otherwise the preview would open with a blank page.
            if (i > 0) printer->newPage();
            PaintReportPage(painter, m_report, i);
        }
    });

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    // An empty key leaves the action without a shortcut, as for the two fit actions.
    auto add = [&](const char* name, const char* text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(ReportText(text));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("actPrint", "打印", QKeySequence::Print, [this] { print(); });
    add("actSavePdf", "保存为PDF", QKeySequence::Save, [this] { saveAsPdf(); });
    bar->addSeparator();
    add("actZoomIn", "放大", QKeySequence::ZoomIn, [this] { m_preview->zoomIn(); });
    add("actZoomOut", "缩小", QKeySequence::ZoomOut, [this] { m_preview->zoomOut(); });
    add("actFitWidth", "适合宽度", QKeySequence(), [this] { m_preview->fitToWidth(); });
    add("actFitPage", "整页", QKeySequence(), [this] { m_preview->fitInView(); });
    bar->addSeparator();
    add("actFirstPage", "首页", QKeySequence(Qt::Key_Home), [this] { m_preview->setCurrentPage(1); });
    // Page numbers in the widget start at 1. The limits here and in the next action keep the first
    // and last page in place: on page 1, max(1, 0) stays 1.
    add("actPriorPage", "上一页", QKeySequence(Qt::Key_PageUp),
        [this] { m_preview->setCurrentPage(std::max(1, m_preview->currentPage() - 1)); });
    add("actNextPage", "下一页", QKeySequence(Qt::Key_PageDown),
        [this] { m_preview->setCurrentPage(std::min(pageCount(), m_preview->currentPage() + 1)); });
    add("actLastPage", "末页", QKeySequence(Qt::Key_End), [this] { m_preview->setCurrentPage(pageCount()); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    // Escape as a shortcut ends the dialog with accept(), where QDialog's own handling of the key
    // would reject it.
    add("actClose", "关闭", QKeySequence(Qt::Key_Escape), [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::updatePageLabel);
    resize(900, 700);
    // Generates the pages now, so paintRequested must already be connected and the label below can
    // show the real count.
    m_preview->updatePreview();
    updatePageLabel();
}

int ReportPreviewDialog::pageCount() const {
    return m_preview->pageCount();
}

int ReportPreviewDialog::currentPage() const {
    return m_preview->currentPage();
}

void ReportPreviewDialog::updatePageLabel() {
    m_pageLabel->setText(
        QStringLiteral(" %1 / %2 ").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

// Shows the error itself, so callers need not report a false result again.
bool ReportPreviewDialog::savePdf(const QString& fileName) {
    QString error;
    if (!WriteReportPdf(m_report, fileName, &error)) {
        ShowError(QStringLiteral("保存失败！"), error);
        return false;
    }
    return true;
}

void ReportPreviewDialog::saveAsPdf() {
    QString name = QFileDialog::getSaveFileName(
        this, ReportText("保存为PDF"), SaveDialogStartPath(m_report.title), QStringLiteral("PDF (*.pdf)"));
    // An empty name means the operator cancelled; nothing is remembered or written.
    if (name.isEmpty()) return;
    RememberSaveDialogChoice(name);
    // "list.PDF" is kept, while "list.v2" becomes "list.v2.pdf", since only the last suffix
    // counts.
    if (QFileInfo(name).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".pdf");
    savePdf(name);
}

void ReportPreviewDialog::print() {
    // Qt's print dialog offers every printer and a PDF file, so a machine
    // without a printer still prints.
    PrintWithDialog(m_report, this, currentPage());
}
