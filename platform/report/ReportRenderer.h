#pragma once
// Paints prepared reports with QPainter: onto any paged device (PDF writer,
// printer, the print preview's printer), one page or all of them.

#include "platform/report/ReportEngine.h"

#include <QString>

class QPainter;
class QPagedPaintDevice;

// Gives the device the report's paper size, upright or turned, without margins.
void SetReportPageLayout(QPagedPaintDevice& device, const PreparedReport& report);

// Paints every page from fromPage to toPage (1-based; 0 = first or last) on
// the device, starting a new device page between them; the caller has set the
// page layout. False when the painter could not start on the device.
bool RenderReport(const PreparedReport& report, QPagedPaintDevice& device, int fromPage = 0, int toPage = 0);

// Paints one page (0-based) with a painter already active on a device whose
// top left corner is the paper's corner.
void PaintReportPage(QPainter& painter, const PreparedReport& report, int pageIndex);

// Writes the report as a PDF file; false (and the reason) when the file cannot be written.
bool WriteReportPdf(const PreparedReport& report, const QString& fileName, QString* error = nullptr,
                    int resolution = 600);
