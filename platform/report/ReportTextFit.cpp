#include "platform/report/ReportTextFit.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QRawFont>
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

bool canMeasure() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Whether every character of the text is drawn in the font itself, so the
// font's own line is the line drawn. (The metrics' own test answers for the
// fallback fonts too.)
bool allInFont(const QFont& font, const QString& text) {
    static thread_local QHash<QString, QRawFont> faces;
    auto it = faces.find(font.key());
    if (it == faces.end()) it = faces.insert(font.key(), QRawFont::fromFont(font));
    const QRawFont& face = *it;
    if (!face.isValid()) return false;
    for (auto c = text.cbegin(); c != text.cend(); ++c) {
        if (*c == QLatin1Char('\n')) continue;
        if (c->isHighSurrogate() && c + 1 != text.cend() && (c + 1)->isLowSurrogate()) {
            if (!face.supportsCharacter(QChar::surrogateToUcs4(*c, *(c + 1)))) return false;
            ++c;
            continue;
        }
        if (!face.supportsCharacter(*c)) return false;
    }
    return true;
}

} // namespace

QFont ReportFont(const ReportObject& o) {
    QFont f(o.fontFamily);
    f.setPointSizeF(o.fontSize);
    f.setBold(o.bold);
    f.setItalic(o.italic);
    f.setUnderline(o.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString WrapReportText(const ReportObject& object, const QString& text, double widthMm) {
    if (text.isEmpty() || !canMeasure()) return text;
    const double width = std::max(1.0, (widthMm - 2 * kReportTextPadMm) * kPxPerMm * kSlack);
    const QFont font = ReportFont(object);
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

double ReportLineHeightMm(const ReportObject& object, const QString& text) {
    if (!canMeasure()) return 0;
    const QFont font = ReportFont(object);
    const QFontMetricsF metrics(font, &measuringDevice());
    // A line as the painter draws it alone: its fonts' ascent and descent,
    // and their leading as the air between two lines.
    double px = metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading());
    if (!allInFont(font, text)) {
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            if (paragraph.isEmpty()) continue;
            QTextLayout layout(paragraph, font, &measuringDevice());
            layout.beginLayout();
            QTextLine line = layout.createLine();
            if (line.isValid()) {
                line.setLineWidth(1e9);
                px =
                    std::max(px, double(line.ascent() + line.descent() + std::max(qreal(0), line.leading())));
            }
            layout.endLayout();
        }
    }
    return px / kPxPerMm / kSlack;
}
