/*
 * Turns a grid or dataset into an Excel workbook, an HTML page or an RTF table. The source is
 * first reduced to a plan: its visible columns, their field positions and types, the row count and
 * whether a footer is needed. One of three writers then walks that plan in the same order: heading
 * lines, titles, rows, footer. HTML and RTF share the text helpers and a buffered output that must
 * be committed at the end, while the workbook gets typed cells. Failures in the writers surface as
 * ExportError, and the entry points at the end differ in whether they ask for a name, let the
 * error through or return false.
 */
#include "core/ui/GridExport.h"

#include "core/FileFolders.h"

#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// In pixels, for columns whose own width is below 1.
constexpr int kDefaultWidth = 90;

// With Qt 6's QVariant a present but empty string is not null, so an empty text still counts as a
// value here.
bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Does no checking itself: both characters must already have passed allDigits.
int twoDigits(const QChar* p) {
    return (p[0].unicode() - '0') * 10 + (p[1].unicode() - '0');
}

// The caller must have checked the length, since s is indexed without a bounds test. Just ASCII
// digits pass, which is what the subtraction of '0' in twoDigits relies on; QChar::isDigit would
// also accept digits of other scripts.
bool allDigits(const QString& s, int from, int count) {
    for (int i = from; i < from + count; ++i)
        if (s[i].unicode() < '0' || s[i].unicode() > '9') return false;
    return true;
}

// A dataset date value as date and time. Texts "yyyy-MM-dd[ HH:mm[:ss[.zzz]]]"
// (also with "T") are read by hand: they are the common case and QDateTime's
// parser is slow on long exports.
bool dateAndTime(const QVariant& v, QDate* date, QTime* time) {
    // Returns false when no valid date and time results. The outputs may have been written by
    // then, so callers use them after true and otherwise fall back to the value's own text.
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        *date = dt.date();
        *time = dt.time();
        return dt.isValid();
    }
    // A pure date gets midnight, which the writers later take as "no time to show".
    case QMetaType::QDate:
        *date = v.toDate();
        *time = QTime(0, 0);
        return date->isValid();
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    // The length test comes first because it protects the fixed positions read after it.
    if (s.size() >= 10 && allDigits(s, 0, 4) && s[4] == QLatin1Char('-') && allDigits(s, 5, 2) &&
        s[7] == QLatin1Char('-') && allDigits(s, 8, 2)) {
        const QChar* p = s.constData();
        *date = QDate(s.left(4).toInt(), twoDigits(p + 5), twoDigits(p + 8));
        *time = QTime(0, 0);
        // "2024-02-30" has the right shape but no such day exists, so it returns false here
        // without trying the slower parser.
        if (s.size() == 10) return date->isValid();
        if (s.size() >= 16 && (s[10] == QLatin1Char(' ') || s[10] == QLatin1Char('T')) &&
            allDigits(s, 11, 2) && s[13] == QLatin1Char(':') && allDigits(s, 14, 2)) {
            int sec = 0, msec = 0;
            // i is the first position not yet understood; the text is accepted below when it has
            // reached the end.
            int i = 16;
            if (s.size() >= 19 && s[16] == QLatin1Char(':') && allDigits(s, 17, 2)) {
                sec = twoDigits(p + 17);
                i = 19;
                if (i < s.size() && s[i] == QLatin1Char('.')) {
                    int digits = 0;
                    // Digits after the third are skipped, not rounded: ".123456" gives 123 ms.
                    for (++i; i < s.size() && s[i].isDigit(); ++i)
                        if (digits < 3) msec = msec * 10 + (s[i].unicode() - '0'), ++digits;
                    // Pads short fractions to milliseconds: ".5" is read as 5 and becomes 500.
                    while (digits++ < 3)
                        msec *= 10;
                }
            }
            // Anything left over, such as a zone suffix, makes this branch give up and leaves the
            // text to Qt's parser below.
            if (i == s.size()) {
                *time = QTime(twoDigits(p + 11), twoDigits(p + 14), sec, msec);
                return date->isValid() && time->isValid();
            }
        }
    }
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    *date = dt.date();
    *time = dt.time();
    return dt.isValid();
}

// ---- display formats ----------------------------------------------------------

// A display format's date part in Qt's spelling: "yyyy-mm-dd hh:nn:ss" ->
// "yyyy-MM-dd hh:mm:ss"; "mm" after hours means minutes; quoted text stays literal.
QString qtDateFormat(const QString& format) {
    QString out;
    // The last date or time letter seen. Separators and literals do not change it, so in "hh:mm"
    // the "mm" still follows an "h".
    QChar lastToken;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quote that is never closed makes the rest of the format literal.
            const int end = format.indexOf(c, i + 1);
            const QString literal = format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            // Qt knows single quotes alone as delimiters, so either kind is rewritten to them and
            // a single quote inside the text is doubled.
            out += QLatin1Char('\'') + QString(literal).replace(QLatin1String("'"), QLatin1String("''")) +
                   QLatin1Char('\'');
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        int n = 1;
        // A run of one letter counts as one token whatever its case, so "YYYY" and "yyyy" give the
        // same result.
        while (i + n < format.size() && format[i + n].toLower() == lower)
            ++n;
        if (QStringLiteral("ydhsznm").contains(lower)) {
            QChar token = lower;
            // In "yyyy-mm-dd hh:mm" the first "mm" follows "y" and becomes "MM" (month), the
            // second follows "h" and stays "mm" (minutes).
            if (lower == QLatin1Char('m') && lastToken != QLatin1Char('h')) token = QLatin1Char('M');
            if (lower == QLatin1Char('n')) token = QLatin1Char('m');
            // Qt has no minute token longer than "mm".
            if (token == QLatin1Char('m')) n = std::min(n, 2);
            out += QString(n, token);
            lastToken = lower == QLatin1Char('n') ? QLatin1Char('m') : lower;
        } else if (c.isLetter() && c.unicode() < 128) {
            // Other ASCII letters are quoted, because Qt would read some of them as tokens, for
            // example "a" as AM/PM.
            out += QLatin1Char('\'') + QString(n, c) + QLatin1Char('\'');
        } else {
            out += QString(n, c);
        }
        i += n;
    }
    return out;
}

// A number under a pattern such as "0.00", "#,##0.###", "0.00元" or "******";
// sections ";" give the negative and zero shapes. Exact: the decimal is rounded, never a float.
QString formatDecimal(Decimal value, const QString& format) {
    // Section 0 is the default, 1 is for negatives and 2 for zero; a missing or empty section
    // falls back to the first.
    const QStringList sections = format.split(QLatin1Char(';'));
    QString pattern = sections.value(0);
    bool showSign = true;
    // The negative section brings its own sign, so the value is made positive and no minus is
    // added: -5 under "0.00;(0.00)" gives "(5.00)".
    if (value < Decimal() && sections.size() >= 2 && !sections[1].isEmpty()) {
        pattern = sections[1];
        value = value.abs();
        showSign = false;
    } else if (value.isZero() && sections.size() >= 3 && !sections[2].isEmpty()) {
        pattern = sections[2];
    }
    static const QString kPatternChars = QStringLiteral("0#,.");
    // Bounds of the numeric part. What stands before first and after last is literal text, so
    // "0.00元" has the core "0.00" and the suffix "元".
    int first = -1, last = -1;
    for (int i = 0; i < pattern.size(); ++i)
        if (kPatternChars.contains(pattern[i])) {
            if (first < 0) first = i;
            last = i;
        }
    auto literal = [](QString s) { return s.remove(QLatin1Char('"')); };
    if (first < 0 || (!pattern.contains(QLatin1Char('0')) && !pattern.contains(QLatin1Char('#'))))
        return literal(pattern); // no digits at all: the pattern is the text ("******")
    const QString core = pattern.mid(first, last - first + 1);
    const int point = core.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? core : core.left(point);
    const QString fracPart = point < 0 ? QString() : core.mid(point + 1);
    // "0" marks a digit that must appear, "#" one that may. "#,##0.###" needs one whole digit,
    // groups by thousands and asks for no decimals but allows three; both decimal counts are
    // capped at the Decimal's own scale.
    const int minInt = intPart.count(QLatin1Char('0'));
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minDec = std::min<int>(fracPart.count(QLatin1Char('0')), Decimal::kScale);
    const int maxDec = std::min<int>(minDec + fracPart.count(QLatin1Char('#')), Decimal::kScale);

    const Decimal rounded = value.rounded(maxDec);
    // The sign is taken after rounding, so -0.004 under "0.00" gives "0.00" and not "-0.00".
    const bool negative = rounded < Decimal();
    QString digits = rounded.abs().toString(maxDec);
    QString whole = digits, frac;
    if (maxDec > 0) {
        // Cutting by position relies on toString(maxDec) giving exactly maxDec decimals. With
        // three allowed and none required, 1234.5 is "1234.500": whole "1234", frac "500", which
        // the loop trims to "5".
        whole = digits.left(digits.size() - maxDec - 1);
        frac = digits.right(maxDec);
        while (frac.size() > minDec && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    // Without a required whole digit the leading zero goes: 0.5 under "#.##" gives ".5".
    if (whole == QLatin1String("0") && minInt == 0) whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    // Runs after the zero padding so that padded digits are grouped too, and from the right so
    // that earlier insertions do not shift the later positions: "1234567" becomes "1234,567", then
    // "1,234,567".
    if (grouping)
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    QString text = whole;
    if (!frac.isEmpty()) text += QLatin1Char('.') + frac;
    return (negative && showSign ? QStringLiteral("-") : QString()) + literal(pattern.left(first)) + text +
           literal(pattern.mid(last + 1));
}

// A value that is already a Decimal is passed through untouched, booleans count as 1 or 0, and
// types not handled here, texts among them, go to Decimal::fromVariant.
Decimal decimalOf(const QVariant& v) {
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
    if (v.typeId() == QMetaType::Bool) return Decimal(v.toBool() ? 1 : 0);
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const qint64 n = v.toLongLong();
        if (n > 9000000000000LL || n < -9000000000000LL) return Decimal();
        return Decimal(static_cast<long long>(n));
    }
    return Decimal::fromVariant(v);
}

bool isNumeric(FieldType t) {
    return t == FieldType::Decimal || t == FieldType::Integer;
}

// ---- the columns that are written -----------------------------------------------

struct PlannedColumn {
    // Points into the ExportSource's own column list, so a plan must not outlive the source it was
    // made from or see that list change.
    const ExportColumn* column;
    int field;      // -1: not in the dataset
    FieldType type; // Text when the field is missing
    int width;
};

// What the three writers work from. ds stays null and rows 0 when there is no open dataset; the
// export then still has its heading, titles and footer.
struct Plan {
    QVector<QPair<QString, QString>> heading;
    const DataSet* ds = nullptr;
    int rows = 0;
    QVector<PlannedColumn> columns;
    bool hasFooter = false;
};

// Resolves visibility, field positions and default widths once, so the writers neither look up
// names per cell nor can disagree about the columns.
Plan planFor(const ExportSource& source) {
    Plan plan;
    plan.heading = source.heading;
    if (source.dataSet && source.dataSet->isActive()) {
        plan.ds = source.dataSet;
        plan.rows = plan.ds->rowCount();
    }
    for (const ExportColumn& c : source.columns) {
        if (!c.visible) continue;
        // A column whose field is not found is kept as an empty text column, so the layout still
        // matches the grid.
        PlannedColumn p{&c, -1, FieldType::Text, c.width < 1 ? kDefaultWidth : c.width};
        if (plan.ds) {
            p.field = plan.ds->fieldIndex(c.fieldName);
            if (p.field >= 0) p.type = plan.ds->field(p.field).type;
        }
        // Reached by visible columns alone: a sum on a hidden column does not bring up a footer.
        if (c.footerSum || !isNullValue(c.footerValue)) plan.hasFooter = true;
        plan.columns.append(p);
    }
    return plan;
}

// The footer cell of a column: the exact sum, the fixed value, or Null.
QVariant footerOf(const Plan& plan, const PlannedColumn& c) {
    // The sum runs over the stored values, not the formatted texts, and skips nulls. With no rows
    // or no field it is zero rather than Null, so the footer cell is still filled.
    if (!c.column->footerSum) return c.column->footerValue;
    Decimal sum;
    if (c.field >= 0)
        for (int r = 0; r < plan.rows; ++r) {
            const QVariant v = plan.ds->valueAt(r, c.field);
            if (!isNullValue(v)) sum += decimalOf(v);
        }
    return QVariant::fromValue(sum);
}

// The text of a cell for HTML and RTF.
QString cellText(const Plan& plan, const PlannedColumn& c, int row) {
    // Tested before anything is read, so even an empty cell shows the mask and does not reveal
    // that it is empty.
    if (c.column->masked) return QString::fromLatin1(kMaskedExportText);
    if (c.field < 0) return QString();
    // Without a format the dataset supplies the text itself.
    if (c.column->displayFormat.isEmpty()) return plan.ds->textAt(row, c.field);
    return FormatExportValue(plan.ds->valueAt(row, c.field), c.type, c.column->displayFormat);
}

// Unlike in cellText, Null is tested before the mask: a masked column without a footer stays
// blank. A fixed text is used as it is; other values are formatted as decimals whatever the
// column's type.
QString footerText(const Plan& plan, const PlannedColumn& c) {
    const QVariant v = footerOf(plan, c);
    if (isNullValue(v)) return QString();
    if (c.column->masked) return QString::fromLatin1(kMaskedExportText);
    if (v.typeId() == QMetaType::QString) return v.toString();
    return FormatExportValue(v, FieldType::Decimal, c.column->displayFormat);
}

// Marked noreturn so that callers need no return after it. The detail goes on a second line below
// the translated message.
[[noreturn]] void failExport(const QString& detail) {
    throw ExportError(TranslateText(QStringLiteral("导出文件")) + QLatin1Char(' ') +
                      TranslateText(QStringLiteral("失败")) + QLatin1Char('\n') + detail);
}

// ---- the workbook --------------------------------------------------------------------

void writeXlsx(const Plan& plan, const QString& fileName, const QString& sheetName) {
    // The heading's lines, then a blank one, above the column titles.
    const int top = plan.heading.isEmpty() ? 0 : int(plan.heading.size()) + 1;
    // Counted in 64 bits before the workbook is created, so an oversized export creates no file.
    // Two heading lines, ten rows and a footer make top 3 and 3 + 1 + 10 + 1 = 15 lines: titles on
    // row 3, data on 4 to 13, footer on 14, counted from 0.
    const qint64 lines = top + 1 + qint64(plan.rows) + (plan.hasFooter ? 1 : 0);
    if (lines > kXlsxMaxRows || plan.columns.size() > kXlsxMaxColumns)
        failExport(QStringLiteral("%1: %2 rows and %3 columns are more than a worksheet holds (%4 and %5)")
                       .arg(QDir::toNativeSeparators(fileName))
                       .arg(lines)
                       .arg(plan.columns.size())
                       .arg(kXlsxMaxRows)
                       .arg(kXlsxMaxColumns));
    // Converts the workbook library's ExcelError, so callers see the same ExportError as from the
    // text formats. Closing the book stays inside for the same reason.
    try {
        XlsxWorkbook book(fileName);
        XlsxSheet& sheet = book.addSheet(sheetName);
        const int header = book.format(QString(), true);
        const int plainDate = book.format(QStringLiteral("yyyy-mm-dd"));
        const int plainDateTime = book.format(QStringLiteral("yyyy-mm-dd hh:mm:ss"));
        struct Formats {
            int cell = -1;   // -1: dates choose plainDate or plainDateTime per value
            int footer = -1; // bold, with the column's number format
        };
        // One entry per planned column, at the same index as the sheet column. The formats are
        // registered once here instead of for each cell.
        QVector<Formats> formats;
        for (int c = 0; c < plan.columns.size(); ++c) {
            const PlannedColumn& pc = plan.columns[c];
            // Masked cells hold text, so the column's number format is not used for them.
            const QString numberFormat =
                pc.column->masked ? QString() : ExcelNumberFormat(pc.column->displayFormat, pc.type);
            Formats f;
            if (!numberFormat.isEmpty()) f.cell = book.format(numberFormat);
            // Date and text columns get a merely bold footer: a sum under a date column would
            // otherwise be displayed as a date.
            f.footer = book.format(isNumeric(pc.type) ? numberFormat : QString(), true);
            formats.append(f);
            sheet.setColumnWidth(c, pc.width);
            sheet.writeText(top, c, pc.column->caption, header);
        }
        // Captions go to the first column and values to the second, independent of the columns
        // being exported.
        for (int h = 0; h < plan.heading.size(); ++h) {
            sheet.writeText(h, 0, plan.heading[h].first, header);
            sheet.writeText(h, 1, plan.heading[h].second);
        }
        const QString masked = QString::fromLatin1(kMaskedExportText);
        for (int r = 0; r < plan.rows; ++r) {
            const int line = top + r + 1;
            for (int c = 0; c < plan.columns.size(); ++c) {
                const PlannedColumn& pc = plan.columns[c];
                if (pc.column->masked) {
                    sheet.writeText(line, c, masked);
                    continue;
                }
                // A missing field or a null leaves the cell unwritten.
                if (pc.field < 0) continue;
                const QVariant v = plan.ds->valueAt(r, pc.field);
                if (isNullValue(v)) continue;
                const int format = formats[c].cell;
                // Values are written by type rather than as display text, so they can be
                // calculated with and sorted in the worksheet.
                switch (pc.type) {
                case FieldType::Decimal:
                    sheet.writeDecimal(line, c, decimalOf(v), format);
                    break;
                case FieldType::Integer:
                    // An Integer column may still deliver Decimal values. Real integers go
                    // straight to writeInteger and so avoid the range limit in decimalOf.
                    if (v.userType() == qMetaTypeId<Decimal>())
                        sheet.writeDecimal(line, c, v.value<Decimal>(), format);
                    else
                        sheet.writeInteger(line, c, v.toLongLong(), format);
                    break;
                case FieldType::Boolean:
                    sheet.writeBoolean(line, c, v.toBool(), format);
                    break;
                case FieldType::DateTime: {
                    QDate d;
                    QTime t;
                    // A date that cannot be read is kept as its original text instead of being
                    // lost.
                    if (!dateAndTime(v, &d, &t)) {
                        sheet.writeText(line, c, v.toString(), format);
                        break;
                    }
                    // The column's own format wins; otherwise midnight means a date without a
                    // time.
                    const int dateFormat =
                        format >= 0 ? format : (t == QTime(0, 0) ? plainDate : plainDateTime);
                    sheet.writeDateTime(line, c, d, t, dateFormat);
                    break;
                }
                case FieldType::Blob:
                    break;
                case FieldType::Text:
                    sheet.writeText(line, c, v.toString(), format);
                    break;
                }
            }
        }
        if (plan.hasFooter) {
            const int line = top + plan.rows + 1;
            for (int c = 0; c < plan.columns.size(); ++c) {
                const PlannedColumn& pc = plan.columns[c];
                // Same order as footerText: Null first, then the mask, then fixed text, then a
                // number.
                const QVariant v = footerOf(plan, pc);
                if (isNullValue(v)) continue;
                if (pc.column->masked)
                    sheet.writeText(line, c, masked, formats[c].footer);
                else if (v.typeId() == QMetaType::QString)
                    sheet.writeText(line, c, v.toString(), formats[c].footer);
                else
                    sheet.writeDecimal(line, c, decimalOf(v), formats[c].footer);
            }
        }
        book.close();
    } catch (const ExcelError& e) {
        failExport(e.message());
    }
}

// ---- HTML and RTF ---------------------------------------------------------------------

// Writes through a QSaveFile, so a failed export leaves any older file as it was.
class TextOut {
  public:
    // Opens the file at once, so an unwritable path fails before any row is formatted.
    explicit TextOut(const QString& fileName) : m_file(fileName), m_name(fileName) {
        if (!m_file.open(QIODevice::WriteOnly)) fail();
        m_buffer.reserve(1 << 20);
    }
    // Collects about 1 MiB before writing, which keeps long exports from making one small write
    // per cell.
    TextOut& operator<<(const QString& s) {
        m_buffer += s.toUtf8();
        if (m_buffer.size() > (1 << 20)) flush();
        return *this;
    }
    // For the fixed markup: the bytes are appended unconverted and without a size check, because
    // the next QString or commit() flushes them.
    TextOut& operator<<(const char* s) {
        m_buffer += s;
        return *this;
    }
    // Must be the last call. Until then the target file is untouched, and if an exception destroys
    // the object first, QSaveFile discards what was written.
    void commit() {
        flush();
        if (!m_file.commit()) fail();
    }

  private:
    void flush() {
        // A short write counts as a failure, too.
        if (m_file.write(m_buffer) != m_buffer.size()) fail();
        m_buffer.clear();
    }
    [[noreturn]] void fail() {
        failExport(QDir::toNativeSeparators(m_name) + QStringLiteral(": ") + m_file.errorString());
    }
    QSaveFile m_file;
    QString m_name;
    QByteArray m_buffer;
};

// Escaping comes first, or the inserted <br> tags would be escaped themselves. "\r\n" is replaced
// before "\n" so that no stray "\r" remains.
QString htmlText(const QString& s) {
    return s.toHtmlEscaped()
        .replace(QLatin1String("\r\n"), QLatin1String("<br>"))
        .replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

void writeHtml(const Plan& plan, const QString& fileName, const QString& title) {
    TextOut out(fileName);
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << htmlText(title)
        << "</title>\n<style>\ntable { border-collapse: collapse; }\nth, td { border: 1px solid #999; "
           "padding: "
           "2px 4px; }\nth { font-weight: bold; text-align: center; }\n.n { text-align: right; }\n"
           "</style>\n</head>\n<body>\n";
    for (const auto& [caption, value] : plan.heading)
        out << "<p><b>" << htmlText(caption) << "</b> " << htmlText(value) << "</p>\n";
    out << "<table>\n<thead>\n<tr>";
    for (const PlannedColumn& c : plan.columns)
        out << QStringLiteral("<th style=\"width: %1px\">").arg(c.width) << htmlText(c.column->caption)
            << "</th>";
    out << "</tr>\n</thead>\n<tbody>\n";
    // Numbers are right-aligned, but a masked number is text and stays left.
    auto cellOpen = [](const PlannedColumn& c) {
        return isNumeric(c.type) && !c.column->masked ? "<td class=\"n\">" : "<td>";
    };
    for (int r = 0; r < plan.rows; ++r) {
        out << "<tr>";
        for (const PlannedColumn& c : plan.columns)
            out << cellOpen(c) << htmlText(cellText(plan, c, r)) << "</td>";
        out << "</tr>\n";
    }
    out << "</tbody>\n";
    // Columns without a footer value still get an empty cell, which keeps the others under their
    // titles.
    if (plan.hasFooter) {
        out << "<tfoot>\n<tr>";
        for (const PlannedColumn& c : plan.columns)
            out << cellOpen(c) << "<b>" << htmlText(footerText(plan, c)) << "</b></td>";
        out << "</tr>\n</tfoot>\n";
    }
    out << "</table>\n</body>\n</html>\n";
    out.commit();
}

// RTF text: \ { } escaped, line breaks and tabs as control words, every
// character beyond ASCII as \uN? (signed 16-bit units; "?" for old readers).
QString rtfText(const QString& s) {
    QString out;
    out.reserve(s.size() + 8);
    for (int i = 0; i < s.size(); ++i) {
        const ushort u = s[i].unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += QChar(u);
        } else if (u == '\n') {
            // The trailing space ends the control word and is swallowed by the reader; without it,
            // letters that follow would become part of the word.
            out += QLatin1String("\\line ");
        } else if (u == '\t') {
            out += QLatin1String("\\tab ");
        } else if (u < 0x20) {
            // Drops "\r" as well, so "\r\n" yields a single line break.
            continue;
        } else if (u < 0x80) {
            out += QChar(u);
        } else {
            out += QLatin1String("\\u") + QString::number(qint16(u)) + QLatin1Char('?');
        }
    }
    return out;
}

void writeRtf(const Plan& plan, const QString& fileName, const QString& title) {
    TextOut out(fileName);
    out << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fnil\\fcharset134 WenQuanYi Zen Hei;}}\n"
        << "{\\info{\\title " << rtfText(title) << "}}\n\\fs18\n";
    for (const auto& [caption, value] : plan.heading)
        out << "\\pard {\\b " << rtfText(caption) << "} " << rtfText(value) << "\\par\n";
    // Each row repeats its definition: the cells' borders and right edges (twips, 15 a pixel).
    QString rowDef = QStringLiteral("\\trowd\\trgaph60\\trleft0");
    // \cellx wants the right edge measured from the table's left, not a width, so the widths
    // accumulate: 90 and 60 pixels give 1350 and 2250.
    int right = 0;
    for (const PlannedColumn& c : plan.columns) {
        right += c.width * 15;
        rowDef += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                                 "\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                      .arg(right);
    }
    rowDef += QLatin1Char('\n');
    // The space after the alignment word matters: in "\qr5" the 5 would be read as the word's
    // parameter and not as cell text.
    auto align = [](const PlannedColumn& c) {
        return isNumeric(c.type) && !c.column->masked ? "\\qr " : "\\ql ";
    };
    out << rowDef;
    for (const PlannedColumn& c : plan.columns)
        out << "\\pard\\intbl\\qc {\\b " << rtfText(c.column->caption) << "}\\cell\n";
    out << "\\row\n";
    for (int r = 0; r < plan.rows; ++r) {
        out << rowDef;
        for (const PlannedColumn& c : plan.columns)
            out << "\\pard\\intbl" << align(c) << rtfText(cellText(plan, c, r)) << "\\cell\n";
        out << "\\row\n";
    }
    if (plan.hasFooter) {
        out << rowDef;
        for (const PlannedColumn& c : plan.columns)
            out << "\\pard\\intbl" << align(c) << "{\\b " << rtfText(footerText(plan, c)) << "}\\cell\n";
        out << "\\row\n";
    }
    // Leaves the table's paragraph settings and closes the group opened at the very start.
    out << "\\pard\n}\n";
    out.commit();
}

// The first extension is the one appended to new names, the others are merely recognised. The
// lists are static, so the returned reference stays valid.
const QStringList& exportExtensions(ExportFormat f) {
    static const QStringList xlsx{QStringLiteral("xlsx")};
    static const QStringList html{QStringLiteral("html"), QStringLiteral("htm")};
    static const QStringList rtf{QStringLiteral("rtf")};
    switch (f) {
    case ExportFormat::Html:
        return html;
    case ExportFormat::Rtf:
        return rtf;
    case ExportFormat::Xlsx:
        break;
    }
    return xlsx;
}

} // namespace

// ---- sources and names ------------------------------------------------------------------

ExportSource ExportSourceFor(const DataSet& dataSet) {
    // Keeps a pointer to the dataset, which must therefore outlive the returned source. Fields
    // without a label use their name as the title.
    ExportSource source;
    source.dataSet = &dataSet;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        ExportColumn c;
        c.fieldName = dataSet.field(i).name;
        c.caption = dataSet.field(i).displayLabel.isEmpty() ? c.fieldName : dataSet.field(i).displayLabel;
        source.columns.append(c);
    }
    return source;
}

// Replaces characters that file systems forbid, then trims spaces and dots at both ends: "
// 2024/05: sales. " becomes "2024-05- sales". If nothing is left the name is "export".
QString ExportFileTitle(const QString& title) {
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    QString name = title;
    for (QChar& c : name)
        if (kForbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char('-');
    auto trimmable = [](QChar c) { return c.isSpace() || c == QLatin1Char('.'); };
    while (!name.isEmpty() && trimmable(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && trimmable(name.back()))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("export") : name;
}

// Looks at the part after the last dot, in either case: "a.b.HTM" is HTML. An unknown or absent
// extension gives no format, and the caller chooses the default.
std::optional<ExportFormat> ExportFormatOfFile(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (ExportFormat f : {ExportFormat::Xlsx, ExportFormat::Html, ExportFormat::Rtf})
        if (exportExtensions(f).contains(suffix)) return f;
    return std::nullopt;
}

// A recognised extension wins over the chosen format, so "a.html" stays as it is even with the
// Excel filter selected. Otherwise the extension is added, not exchanged: "report.v2" becomes
// "report.v2.xlsx" and "Report.XLS" becomes "Report.XLSX".
QString ExportFileNameFor(const QString& fileName, ExportFormat chosen) {
    if (ExportFormatOfFile(fileName)) return fileName;
    // A legacy workbook extension becomes the one we write.
    if (chosen == ExportFormat::Xlsx && fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return fileName + QLatin1Char(fileName.back().isUpper() ? 'X' : 'x');
    return fileName + QLatin1Char('.') + exportExtensions(chosen).first();
}

// The order must follow the values of ExportFormat: AskExportFileName uses the format as an index
// into this list and casts the index back to a format.
QStringList ExportNameFilters() {
    return {TranslateText(QStringLiteral("Excel files")) + QStringLiteral(" (*.xlsx)"),
            TranslateText(QStringLiteral("HTML files")) + QStringLiteral(" (*.html *.htm)"),
            TranslateText(QStringLiteral("RTF files")) + QStringLiteral(" (*.rtf)")};
}

// ---- values -----------------------------------------------------------------------------

QString FormatExportValue(const QVariant& value, FieldType type, const QString& displayFormat) {
    if (isNullValue(value)) return QString();
    if (displayFormat.isEmpty()) {
        // The same text the dataset shows in its grid.
        switch (type) {
        case FieldType::Decimal:
            return decimalOf(value).toString();
        case FieldType::DateTime: {
            QDate d;
            QTime t;
            if (!dateAndTime(value, &d, &t)) return value.toString();
            // Midnight is taken as a date without a time.
            return t == QTime(0, 0) ? d.toString(QStringLiteral("yyyy-MM-dd"))
                                    : QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        case FieldType::Boolean:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::Blob:
            return QString::fromUtf8(value.toByteArray());
        default:
            // Text and Integer columns can carry a Decimal, which is asked for its own text.
            return value.userType() == qMetaTypeId<Decimal>() ? value.value<Decimal>().toString()
                                                              : value.toString();
        }
    }
    switch (type) {
    case FieldType::Decimal:
        return formatDecimal(decimalOf(value), displayFormat);
    case FieldType::Integer: {
        const qint64 n = value.toLongLong();
        // The same limit as in decimalOf, tested first so that a larger integer appears with its
        // plain digits, without the pattern.
        if (n > 9000000000000LL || n < -9000000000000LL) return QString::number(n);
        return formatDecimal(decimalOf(value), displayFormat);
    }
    case FieldType::DateTime: {
        QDate d;
        QTime t;
        if (!dateAndTime(value, &d, &t)) return value.toString();
        return QDateTime(d, t).toString(qtDateFormat(displayFormat));
    }
    default:
        // Formats do not apply to the remaining types. The empty format leads the second call into
        // the branch above, so it cannot recurse again.
        return FormatExportValue(value, type, QString());
    }
}

// Numeric patterns pass unchanged, as Excel uses the same "0", "#", "," and ";" notation. For
// dates "n" becomes "m", which Excel reads as minutes next to hours or seconds: "hh:nn:ss" gives
// "hh:mm:ss".
QString ExcelNumberFormat(const QString& displayFormat, FieldType type) {
    switch (type) {
    case FieldType::Decimal:
    case FieldType::Integer:
        return displayFormat;
    case FieldType::DateTime: {
        QString f = displayFormat;
        for (QChar& c : f)
            if (c == QLatin1Char('n') || c == QLatin1Char('N')) c = QLatin1Char('m');
        return f;
    }
    default:
        return QString();
    }
}

// ---- writing ------------------------------------------------------------------------------

void WriteExport(const ExportSource& source, const QString& fileName, ExportFormat format,
                 const QString& title) {
    // The plan points into source, which the reference keeps available for the whole call. The
    // title serves as sheet name, page title or document title, depending on the format.
    const Plan plan = planFor(source);
    switch (format) {
    case ExportFormat::Xlsx:
        writeXlsx(plan, fileName, title);
        break;
    case ExportFormat::Html:
        writeHtml(plan, fileName, title);
        break;
    case ExportFormat::Rtf:
        writeRtf(plan, fileName, title);
        break;
    }
}

// The extension decides the format. An unrecognised one gives a workbook under exactly the name
// passed in.
void ExportToFile(const ExportSource& source, const QString& fileName, const QString& title) {
    WriteExport(source, fileName, ExportFormatOfFile(fileName).value_or(ExportFormat::Xlsx), title);
}

QString AskExportFileName(const QString& suggestedName, QWidget* parent) {
    const QStringList filters = ExportNameFilters();
    QString initial = SaveDialogStartPath(
        ExportFileNameFor(suggestedName, ExportFormatOfFile(suggestedName).value_or(ExportFormat::Xlsx)));
    // Repeats until a name is accepted or the dialog is cancelled, which returns an empty string.
    for (;;) {
        QFileDialog dialog(parent, TranslateText(QStringLiteral("保存导出文件")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The extension is completed below, so the overwrite question is asked there.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(filters);
        const std::optional<ExportFormat> initialFormat = ExportFormatOfFile(initial);
        dialog.selectNameFilter(filters.value(int(initialFormat.value_or(ExportFormat::Xlsx))));
        dialog.selectFile(initial);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        // A filter that is not in the list gives -1, which is raised to 0, the workbook.
        const int chosen = std::max<int>(0, filters.indexOf(dialog.selectedNameFilter()));
        const QString name = ExportFileNameFor(dialog.selectedFiles().first(), ExportFormat(chosen));
        // Asks about the completed name, the one that will really be written: typing "a" may hit
        // an existing "a.xlsx".
        if (!QFileInfo::exists(name) || AskYesNo(QStringLiteral("该文件已经存在，要覆盖吗？"))) {
            RememberSaveDialogChoice(name);
            return name;
        }
        // After a refusal the dialog opens again with the completed name, ready to be changed.
        initial = name;
    }
}

// Writes a workbook whatever the extension says; errors reach the caller as exceptions.
void GridToExcel(const ExportSource& source, const QString& fileName, const QString& sheetName) {
    WriteExport(source, fileName, ExportFormat::Xlsx, sheetName);
}

// False means that the user cancelled; a failed write throws instead.
bool ExportGrid(const ExportSource& source, const QString& title, QWidget* parent) {
    const QString fileName = AskExportFileName(ExportFileTitle(title), parent);
    if (fileName.isEmpty()) return false;
    ExportToFile(source, fileName, title);
    return true;
}

// A closed or empty dataset gives false without a message, and no file is written. A failed write
// throws.
bool DataSetToExcel(const DataSet& dataSet, const QString& fileName) {
    if (!dataSet.isActive() || dataSet.isEmpty()) return false;
    GridToExcel(ExportSourceFor(dataSet), fileName);
    return true;
}

bool ExportGridEhToXls(const ExportSource& source, const QString& fileName) {
    // The order matters: the pointer and the open state are tested before the dataset is asked for
    // its rows.
    if (!source.dataSet || !source.dataSet->isActive() || source.dataSet->isEmpty()) {
        ShowInfo(QStringLiteral("没有可导出的数据。"));
        return false;
    }
    try {
        GridToExcel(source, fileName);
        return true;
    } catch (const std::exception& e) {
        // A failed write is a quiet false; a lost connection still reaches the reconnection.
        RecoverLostConnection(e);
        return false;
    }
}
