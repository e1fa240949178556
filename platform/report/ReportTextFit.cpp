#include "platform/report/ReportTextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace {

// Measured at a printer's fine resolution, where a glyph's width is its design
// width rather than one rounded to screen pixels.
constexpr double kMeasureDpi = 1200;
constexpr double kPxPerMm = kMeasureDpi / 25.4;
// Room kept for the difference between measuring here and painting on a
// device of another resolution.
constexpr double kSlack = 0.98;

const QPaintDevice& measuringDevice() {
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return device;
}

QFont fontOf(const ReportObject& o) {
    QFont f(o.fontFamily);
    f.setPointSizeF(o.fontSize);
    f.setBold(o.bold);
    f.setItalic(o.italic);
    f.setUnderline(o.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

bool canMeasure() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QString WrapReportText(const ReportObject& object, const QString& text, double widthMm) {
    if (text.isEmpty() || !canMeasure()) return text;
    const double width = std::max(1.0, (widthMm - 2 * kReportTextPadMm) * kPxPerMm * kSlack);
    const QFont font = fontOf(object);
    // Most values fit their cell on one line: measured once, they are not laid out.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        QFontMetricsF(font, &measuringDevice()).horizontalAdvance(text) <= width)
        return text;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList out;
    for (const QString& paragraph : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            out << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font, &measuringDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        out << lines.join(QLatin1Char('\n'));
    }
    return out.join(QLatin1Char('\n'));
}

double ReportTextHeightMm(const ReportObject& object, int lines) {
    if (lines <= 0 || !canMeasure()) return 0;
    const QFontMetricsF metrics(fontOf(object), &measuringDevice());
    // Lines as the painter stacks them, and a little air above and below.
    return (metrics.height() * lines) / kPxPerMm + 2 * kReportTextPadMm * 0.5;
}
