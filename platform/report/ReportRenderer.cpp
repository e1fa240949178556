/*
 * Turns laid-out pages, measured in millimetres from the paper's corner, into QPainter calls.
 * RenderReport keeps one Painter for the whole run, so fonts, decoded pictures and barcode shapes
 * built for one page serve the next; PaintReportPage starts with empty caches on each call.
 * WriteReportPdf sets resolution and page layout before it calls RenderReport, because scale and
 * first page follow from them. The font and picture caches use object addresses as keys, so the
 * report's objects must stay in place while a Painter is in use.
 */
#include "platform/report/ReportRenderer.h"

#include "platform/report/Barcode.h"
#include "platform/report/ReportTextFit.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

// What the painting of one report keeps between items: fonts, pictures and
// barcodes are built once per object or value.
class Painter {
  public:
    // The painter must already be active, since the scale is read from its device: at 600 dpi one
    // millimetre is 600 / 25.4, about 23.6 device units.
    Painter(QPainter& p) : m_p(p) {
        const QPaintDevice* d = p.device();
        m_sx = d->logicalDpiX() / 25.4;
        m_sy = d->logicalDpiY() / 25.4;
    }

    void paint(const PreparedPage& page) {
        m_lastFont = nullptr;
        m_p.setPen(QPen(Qt::black));
        m_p.setBrush(Qt::NoBrush);
        for (const auto& item : page.items)
            paintItem(item);
    }

  private:
    QRectF toDevice(const QRectF& mm) const {
        return QRectF(mm.x() * m_sx, mm.y() * m_sy, mm.width() * m_sx, mm.height() * m_sy);
    }

    const QFont& fontOf(const ReportObject* o) {
        auto it = m_fonts.find(o);
        if (it == m_fonts.end()) it = m_fonts.insert(o, ReportFont(*o));
        return *it;
    }

    void useFont(const ReportObject* o) {
        if (m_lastFont == o) return;
        m_p.setFont(fontOf(o));
        m_lastFont = o;
    }

    QPen linePen(const ReportObject* o) const {
        QPen pen(Qt::black);
        // A negative width counts as 0, which Qt draws as a one pixel line. The square cap runs
        // half a line width past the ends, which closes the corners where two frame sides meet.
        pen.setWidthF(std::max(0.0, o->lineWidth) * m_sx);
        pen.setCapStyle(Qt::SquareCap);
        return pen;
    }

    void paintFrame(const ReportObject* o, const QRectF& r) {
        if (!o->frame) return;
        m_p.save();
        m_p.setPen(linePen(o));
        if (o->frame & FrameLeft) m_p.drawLine(r.topLeft(), r.bottomLeft());
        if (o->frame & FrameTop) m_p.drawLine(r.topLeft(), r.topRight());
        if (o->frame & FrameRight) m_p.drawLine(r.topRight(), r.bottomRight());
        if (o->frame & FrameBottom) m_p.drawLine(r.bottomLeft(), r.bottomRight());
        m_p.restore();
    }

    // The lines the layout broke a text into, each in a slot of the pitch the
    // layout measured, so they take exactly the height the band grew by.
    void paintLines(const PreparedItem& item, const QRectF& r) {
        const ReportObject* o = item.object;
        const double pitch = item.lineHeight * m_sy;
        const int count = int(item.text.count(QLatin1Char('\n'))) + 1;
        const double block = pitch * count;
        // Centred is the default: two lines of pitch 10 in a height of 30 start 5 below the top.
        double y = r.top() + (r.height() - block) / 2;
        if (o->vAlign & Qt::AlignTop)
            y = r.top();
        else if (o->vAlign & Qt::AlignBottom)
            y = r.bottom() - block;
        const int flags = int(o->hAlign) | Qt::AlignVCenter;
        qsizetype start = 0;
        for (int i = 0; i < count; ++i, y += pitch) {
            qsizetype end = item.text.indexOf(QLatin1Char('\n'), start);
            if (end < 0) end = item.text.size();
            // An empty line draws nothing but still uses up its slot, because y moves on in the
            // loop header.
            if (end > start)
                m_p.drawText(QRectF(r.left(), y, r.width(), pitch), flags, item.text.mid(start, end - start));
            start = end + 1;
        }
    }

    void paintItem(const PreparedItem& item) {
        const ReportObject* o = item.object;
        const QRectF r = toDevice(item.rect);
        switch (o->kind) {
        case ObjectKind::Text:
        case ObjectKind::Field:
        case ObjectKind::Expression: {
            if (!item.text.isEmpty()) {
                useFont(o);
                // A small inner margin keeps text off the frame lines.
                const double pad = kReportTextPadMm * m_sx;
                if (item.lines && item.lineHeight > 0) {
                    paintLines(item, r.adjusted(pad, 0, -pad, 0));
                } else {
                    int flags = int(o->hAlign | o->vAlign);
                    // Text the layout has already broken is not wrapped again, as the painter
                    // could break it at other places.
                    if (o->wordWrap && !item.lines) flags |= Qt::TextWordWrap;
                    m_p.drawText(r.adjusted(pad, 0, -pad, 0), flags, item.text);
                }
            }
            paintFrame(o, r);
            break;
        }
        case ObjectKind::Line: {
            m_p.save();
            m_p.setPen(linePen(o));
            // The item's diagonal is the line: height 0 makes it horizontal, width 0 vertical.
            m_p.drawLine(r.topLeft(), r.bottomRight());
            m_p.restore();
            break;
        }
        case ObjectKind::Rectangle: {
            m_p.save();
            m_p.setPen(linePen(o));
            m_p.drawRect(r);
            m_p.restore();
            break;
        }
        case ObjectKind::Picture: {
            auto it = m_pictures.find(o);
            // Data that cannot be decoded is kept as a null image, so it is tried once per Painter
            // and only the frame is painted.
            if (it == m_pictures.end()) it = m_pictures.insert(o, QImage::fromData(o->picture));
            if (!it->isNull()) {
                QSizeF s = it->size();
                // A picture of 200 x 100 pixels in a 50 x 50 area becomes 50 x 25, centred.
                s.scale(r.size(), Qt::KeepAspectRatio);
                const QRectF target(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2,
                                    s.width(), s.height());
                m_p.drawImage(target, *it);
            }
            paintFrame(o, r);
            break;
        }
        case ObjectKind::Barcode: {
            // The type is part of the key because the bars depend on it as well as on the text.
            const QString key = QString::number(int(o->barcode)) + QLatin1Char('|') + item.text;
            auto it = m_barcodes.find(key);
            if (it == m_barcodes.end()) it = m_barcodes.insert(key, EncodeBarcode(o->barcode, item.text));
            DrawBarcode(m_p, r, *it, fontOf(o), item.text);
            // DrawBarcode gets the painter and a font, so the font set there may no longer be the
            // remembered one.
            m_lastFont = nullptr;
            paintFrame(o, r);
            break;
        }
        }
    }

    QPainter& m_p;
    double m_sx = 1, m_sy = 1;
    const ReportObject* m_lastFont = nullptr;
    QHash<const ReportObject*, QFont> m_fonts;
    QHash<const ReportObject*, QImage> m_pictures;
    QHash<QString, BarcodeShape> m_barcodes;
};

} // namespace

void SetReportPageLayout(QPagedPaintDevice& device, const PreparedReport& report) {
    const double w = report.pageWidth(), h = report.pageHeight();
    const bool turned = w > h;
    // The size is given upright and turned by the orientation: 297 x 210 becomes a 210 x 297 page
    // in Landscape.
    const QPageSize size(turned ? QSizeF(h, w) : QSizeF(w, h), QPageSize::Millimeter);
    device.setPageLayout(QPageLayout(size, turned ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void PaintReportPage(QPainter& painter, const PreparedReport& report, int pageIndex) {
    if (pageIndex < 0 || pageIndex >= report.pages.size()) return;
    Painter(painter).paint(report.pages[pageIndex]);
}

bool RenderReport(const PreparedReport& report, QPagedPaintDevice& device, int fromPage, int toPage) {
    const int count = int(report.pages.size());
    // With 5 pages, 2 to 9 paints pages 2 to 5, and 0 to 0 paints all five.
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min(toPage, count) : count;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    Painter p(painter);
    for (int page = first; page <= last; ++page) {
        // begin() already provides the first page, so a new one is asked for only between pages.
        if (page > first) device.newPage();
        p.paint(report.pages[page - 1]);
    }
    return painter.end();
}

bool WriteReportPdf(const PreparedReport& report, const QString& fileName, QString* error, int resolution) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = file.errorString();
        return false;
    }
    bool ok = false;
    {
        // The writer must be gone before the file is closed, as the file is its output; hence the
        // inner block.
        QPdfWriter writer(&file);
        writer.setResolution(resolution);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Tessaly"));
        SetReportPageLayout(writer, report);
        ok = RenderReport(report, writer);
    }
    file.close();
    // close() writes out what is still buffered, so a failure of that last write shows only now.
    // Removing the file keeps a partial PDF from staying behind.
    if (!ok || file.error() != QFileDevice::NoError) {
        if (error) *error = ok ? file.errorString() : QStringLiteral("cannot paint on the PDF file");
        file.remove();
        return false;
    }
    return true;
}
