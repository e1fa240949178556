#pragma once
// The print preview: the pages of a prepared report with zoom, paging,
// printing and saving as PDF.

#include "platform/report/ReportEngine.h"

#include <QDialog>
#include <QPrinter>

class QLabel;
class QPrintPreviewWidget;

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ReportPreviewDialog(PreparedReport report, QWidget* parent = nullptr);

    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    int pageCount() const;
    // The pages shown, as the engine laid them out.
    const PreparedReport& report() const { return m_report; }
    int currentPage() const;

  public slots:
    // Writes the pages as PDF; shows the reason and returns false on failure.
    bool savePdf(const QString& fileName);
    void saveAsPdf(); // asks for the file name
    void print();     // the print dialog, then the chosen printer

  private:
    void updatePageLabel();

    PreparedReport m_report;
    QPrinter m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_pageLabel = nullptr;
};
