#pragma once
// A laid-out report measured as a printer draws it: the texts that do not fit
// their boxes (at a printer's fine resolution, the renderer keeping half a
// millimetre off each side of a box; a text the engine broke into lines drawn
// line by line), the boxes that leave the page body, what each object printed
// with its line breaks taken out, and the Chinese texts a page of the
// template's own holds.

#include "platform/report/ReportEngine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMultiHash>
#include <QRegularExpression>
#include <QStringList>

inline bool LaidOutIsText(const PreparedItem& item) {
    const ObjectKind k = item.object->kind;
    return k == ObjectKind::Text || k == ObjectKind::Field || k == ObjectKind::Expression;
}

// "text" in W x H mm for every text drawn outside its box, and every box
// that lies outside the page body.
inline QStringList LaidOutCuts(const PreparedReport& report) {
    constexpr double kDpi = 1200, kPxPerMm = kDpi / 25.4;
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
    device.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
    const ReportLayout& l = *report.layout;
    const QRectF body(l.marginLeft, l.marginTop, l.pageWidth - l.marginLeft - l.marginRight,
                      l.pageHeight - l.marginTop - l.marginBottom);
    QStringList cut;
    for (int p = 0; p < report.pages.size(); ++p)
        for (const PreparedItem& item : report.pages[p].items) {
            const QString where = QStringLiteral("page %1: \"%2\" in %3 x %4 mm at %5, %6")
                                      .arg(p + 1)
                                      .arg(item.text)
                                      .arg(item.rect.width())
                                      .arg(item.rect.height())
                                      .arg(item.rect.left())
                                      .arg(item.rect.top());
            // Edges compared one by one: a line's box has no height.
            const QRectF r = item.rect;
            if (r.left() < body.left() - 0.01 || r.top() < body.top() - 0.01 ||
                r.right() > body.right() + 0.01 || r.bottom() > body.bottom() + 0.01) {
                cut << where + QStringLiteral(" outside the page body");
                continue;
            }
            if (item.text.isEmpty() || !LaidOutIsText(item)) continue;
            const ReportObject* o = item.object;
            QFont font(o->fontFamily);
            font.setPointSizeF(o->fontSize);
            font.setBold(o->bold);
            const QFontMetricsF metrics(font, &device);
            const QStringList lines = item.text.split(QLatin1Char('\n'));
            double wide = 0;
            for (const QString& line : lines)
                wide = std::max(wide, metrics.horizontalAdvance(line.trimmed()));
            if (wide > (item.rect.width() - 1.0) * kPxPerMm + 0.5 ||
                metrics.height() * lines.size() > item.rect.height() * kPxPerMm + 0.5)
                cut << where;
        }
    return cut;
}

// What each field and expression printed, its line breaks taken out, by the
// object's text ("dtsBaseData.StoreName", "SUM(Lines.Amount)").
inline QMultiHash<QString, QString> LaidOutValues(const PreparedReport& report) {
    QMultiHash<QString, QString> out;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items)
            if (item.object->kind == ObjectKind::Field || item.object->kind == ObjectKind::Expression)
                out.insert(item.object->text, QString(item.text).remove(QLatin1Char('\n')));
    return out;
}

// Every text object's printed text, its line breaks taken out.
inline QStringList LaidOutTexts(const PreparedReport& report) {
    QStringList out;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items)
            if (item.object->kind == ObjectKind::Text) out << QString(item.text).remove(QLatin1Char('\n'));
    return out;
}

// The text objects holding Chinese characters that are not in `values` (the
// data a text object shows may well be Chinese on an English page).
inline QStringList LaidOutChinese(const PreparedReport& report, const QStringList& values) {
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9FFF}]"));
    QStringList out;
    for (QString text : LaidOutTexts(report)) {
        for (const QString& v : values)
            if (!v.isEmpty()) text.remove(v);
        if (text.contains(han)) out << text;
    }
    return out;
}
