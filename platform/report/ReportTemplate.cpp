#include "platform/report/ReportTemplate.h"

#include "core/TemplateText.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>

ReportFormatError::ReportFormatError(int line, const QString& reason)
    : std::runtime_error(
          (line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason).toStdString()),
      m_line(line), m_reason(reason) {}

namespace {

struct KindName {
    BandKind kind;
    const char* name;
};
// Used both ways: BandKindName looks up the kind for writing, fromText the name for reading. The
// names are part of the file format, so changing one makes templates saved with it unreadable.
constexpr KindName kBandNames[] = {
    {BandKind::ReportTitle, "ReportTitle"},     {BandKind::PageHeader, "PageHeader"},
    {BandKind::GroupHeader, "GroupHeader"},     {BandKind::MasterData, "MasterData"},
    {BandKind::DetailData, "DetailData"},       {BandKind::GroupFooter, "GroupFooter"},
    {BandKind::ReportSummary, "ReportSummary"}, {BandKind::PageFooter, "PageFooter"},
};

struct ObjectName {
    ObjectKind kind;
    const char* name;
};
constexpr ObjectName kObjectNames[] = {
    {ObjectKind::Text, "Text"},
    {ObjectKind::Field, "Field"},
    {ObjectKind::Expression, "Expression"},
    {ObjectKind::Line, "Line"},
    {ObjectKind::Rectangle, "Rectangle"},
    {ObjectKind::Picture, "Picture"},
    {ObjectKind::Barcode, "Barcode"},
};

// Numbers and attribute values are written as the generated system
// templates write them, so a template saved here reads back the same.
using templatetext::Number;
QString Quote(const QString& v) {
    return templatetext::Value(v);
}

class LineWriter {
  public:
    explicit LineWriter(const QString& keyword) : m_line(keyword) {}
    LineWriter& add(const char* name, const QString& value) {
        m_line += QLatin1Char(' ') + QLatin1String(name) + QLatin1Char('=') + Quote(value);
        return *this;
    }
    LineWriter& add(const char* name, double value) { return add(name, Number(value)); }
    LineWriter& flag(const char* name, bool value) {
        // A flag that is off is left out, since Attributes::flag reads an absent one as 0.
        if (value) add(name, QStringLiteral("1"));
        return *this;
    }
    QString line() const { return m_line; }

  private:
    QString m_line;
};

QString HAlignName(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return QStringLiteral("Center");
    if (a & Qt::AlignRight) return QStringLiteral("Right");
    return QStringLiteral("Left");
}
QString VAlignName(Qt::Alignment a) {
    if (a & Qt::AlignTop) return QStringLiteral("Top");
    if (a & Qt::AlignBottom) return QStringLiteral("Bottom");
    return QStringLiteral("Middle");
}
// Left and bottom together give "LB"; no sides give an empty text, and ObjectLine then leaves
// Frame out.
QString FrameText(int frame) {
    QString s;
    if (frame & FrameLeft) s += QLatin1Char('L');
    if (frame & FrameTop) s += QLatin1Char('T');
    if (frame & FrameRight) s += QLatin1Char('R');
    if (frame & FrameBottom) s += QLatin1Char('B');
    return s;
}

QString ObjectLine(const ReportObject& o) {
    // The default object is the yardstick: a font, size, alignment or line width equal to it is
    // left out and comes back because ParseObject starts from a default object too. Changing such
    // a default in ReportObject therefore changes what already saved templates mean.
    static const ReportObject d;
    LineWriter w(ObjectKindName(o.kind));
    w.add("X", o.x).add("Y", o.y).add("W", o.width).add("H", o.height);
    if (!o.text.isEmpty()) w.add("Text", o.text);
    if (o.fontFamily != d.fontFamily) w.add("Font", o.fontFamily);
    if (o.fontSize != d.fontSize) w.add("Size", o.fontSize);
    w.flag("Bold", o.bold).flag("Italic", o.italic).flag("Underline", o.underline);
    if (o.hAlign != d.hAlign) w.add("HAlign", HAlignName(o.hAlign));
    if (o.vAlign != d.vAlign) w.add("VAlign", VAlignName(o.vAlign));
    w.flag("WordWrap", o.wordWrap);
    if (o.frame) w.add("Frame", FrameText(o.frame));
    if (o.lineWidth != d.lineWidth) w.add("LineWidth", o.lineWidth);
    if (o.decimals != d.decimals) w.add("Decimals", QString::number(o.decimals));
    if (!o.dateFormat.isEmpty()) w.add("DateFormat", o.dateFormat);
    if (o.kind == ObjectKind::Barcode)
        w.add("Type", o.barcode == BarcodeType::EAN13 ? QStringLiteral("EAN13") : QStringLiteral("Code128"));
    // Base64 holds no blanks or line breaks, so the picture stays within its one line.
    if (!o.picture.isEmpty()) w.add("Data", QString::fromLatin1(o.picture.toBase64()));
    return w.line();
}

// ---- reading -------------------------------------------------------------------

struct Statement {
    QString keyword;
    QVector<QPair<QString, QString>> attributes;
};

// Splits one line: Text X=5 Text="a b" yields the keyword Text and the pairs (X, 5) and (Text, a
// b). No blanks are allowed around the equals sign: "X = 5" fails because the name X is not
// directly followed by one.
Statement ParseLine(const QString& line, int lineNo) {
    Statement st;
    int i = 0;
    const int n = line.size();
    auto skipBlanks = [&] {
        while (i < n && line[i].isSpace())
            ++i;
    };
    skipBlanks();
    while (i < n && !line[i].isSpace())
        st.keyword += line[i++];
    while (true) {
        skipBlanks();
        if (i >= n) break;
        QString name;
        while (i < n && line[i] != QLatin1Char('=') && !line[i].isSpace())
            name += line[i++];
        if (i >= n || line[i] != QLatin1Char('='))
            throw ReportFormatError(lineNo, QStringLiteral("attribute '%1' has no value").arg(name));
        ++i;
        QString value;
        if (i < n && line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i++];
                if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (c == QLatin1Char('\\')) {
                    // A backslash as the last character leaves closed false, so it is reported as
                    // an unterminated value.
                    if (i >= n) break;
                    const QChar e = line[i++];
                    switch (e.unicode()) {
                    case 'n':
                        value += QLatin1Char('\n');
                        break;
                    case 't':
                        value += QLatin1Char('\t');
                        break;
                    case 'r':
                        value += QLatin1Char('\r');
                        break;
                    case '"':
                    case '\\':
                        value += e;
                        break;
                    // A backslash in a quoted value must be doubled: "C:\dir" is refused here at
                    // \d instead of losing its backslash.
                    default:
                        throw ReportFormatError(lineNo, QStringLiteral("unknown escape \\%1").arg(e));
                    }
                } else {
                    value += c;
                }
            }
            if (!closed) throw ReportFormatError(lineNo, QStringLiteral("unterminated quoted value"));
            // Without this test A="x"B=1 would be read as two attributes.
            if (i < n && !line[i].isSpace())
                throw ReportFormatError(lineNo, QStringLiteral("text after a quoted value"));
        } else {
            // An unquoted value runs to the next blank and takes backslashes and further equals
            // signs as they are; it may be empty, as in "Name=".
            while (i < n && !line[i].isSpace())
                value += line[i++];
        }
        if (name.isEmpty()) throw ReportFormatError(lineNo, QStringLiteral("attribute without a name"));
        st.attributes.append({name, value});
    }
    return st;
}

// Hands out the attributes of one statement and notices leftovers. The reader takes what it knows,
// then calls finish(), which rejects the rest; a misspelt "Widht" is thus an error and not
// silently ignored. Attribute names are matched without regard to case, while fromText compares
// the keyword with case.
class Attributes {
  public:
    Attributes(const Statement& st, int lineNo) : m_lineNo(lineNo), m_keyword(st.keyword) {
        for (const auto& [name, value] : st.attributes) {
            const QString key = name.toLower();
            if (m_values.contains(key))
                throw ReportFormatError(lineNo, QStringLiteral("attribute '%1' given twice").arg(name));
            m_values.insert(key, value);
            m_names.insert(key, name);
        }
    }
    // Removes the value it returns, so a second take of the same name finds nothing. An absent
    // attribute gives nullopt, while "Name=" gives an empty string.
    std::optional<QString> take(const char* name) {
        const QString key = QString::fromLatin1(name).toLower();
        auto it = m_values.find(key);
        if (it == m_values.end()) return std::nullopt;
        QString v = *it;
        m_values.erase(it);
        return v;
    }
    QString text(const char* name, const QString& fallback = {}) { return take(name).value_or(fallback); }
    double number(const char* name, double fallback, double min, double max) {
        const auto v = take(name);
        if (!v) return fallback;
        bool ok = false;
        const double d = v->toDouble(&ok);
        if (!ok || d < min || d > max)
            throw ReportFormatError(m_lineNo, QStringLiteral("%1 is not a valid number for %2 (%3..%4)")
                                                  .arg(*v, QLatin1String(name), Number(min), Number(max)));
        return d;
    }
    // "2.0" is refused, as toInt accepts whole numbers only.
    int integer(const char* name, int fallback, int min, int max) {
        const auto v = take(name);
        if (!v) return fallback;
        bool ok = false;
        const int d = v->toInt(&ok);
        if (!ok || d < min || d > max)
            throw ReportFormatError(m_lineNo, QStringLiteral("%1 is not a valid value for %2").arg(*v, name));
        return d;
    }
    bool flag(const char* name) { return integer(name, 0, 0, 1) == 1; }
    // Must come after the last take(); with several leftovers it names just one, and which one
    // depends on the hash.
    void finish() const {
        if (!m_values.isEmpty())
            throw ReportFormatError(m_lineNo, QStringLiteral("unknown attribute '%1' of %2")
                                                  .arg(m_names.value(m_values.begin().key()), m_keyword));
    }
    int lineNo() const { return m_lineNo; }

  private:
    int m_lineNo;
    QString m_keyword;
    QHash<QString, QString> m_values;
    QHash<QString, QString> m_names;
};

Qt::Alignment ParseHAlign(const QString& v, int lineNo) {
    if (v.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0) return Qt::AlignLeft;
    if (v.compare(QLatin1String("Center"), Qt::CaseInsensitive) == 0) return Qt::AlignHCenter;
    if (v.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0) return Qt::AlignRight;
    throw ReportFormatError(lineNo, QStringLiteral("unknown HAlign '%1'").arg(v));
}
Qt::Alignment ParseVAlign(const QString& v, int lineNo) {
    if (v.compare(QLatin1String("Top"), Qt::CaseInsensitive) == 0) return Qt::AlignTop;
    if (v.compare(QLatin1String("Middle"), Qt::CaseInsensitive) == 0) return Qt::AlignVCenter;
    if (v.compare(QLatin1String("Bottom"), Qt::CaseInsensitive) == 0) return Qt::AlignBottom;
    throw ReportFormatError(lineNo, QStringLiteral("unknown VAlign '%1'").arg(v));
}
// Letters may come in either case and any order, and a repeated one changes nothing: "bl" and
// "LBL" both mean left and bottom.
int ParseFrame(const QString& v, int lineNo) {
    int f = 0;
    for (QChar c : v) {
        switch (c.toUpper().unicode()) {
        case 'L':
            f |= FrameLeft;
            break;
        case 'T':
            f |= FrameTop;
            break;
        case 'R':
            f |= FrameRight;
            break;
        case 'B':
            f |= FrameBottom;
            break;
        default:
            throw ReportFormatError(lineNo, QStringLiteral("unknown frame side '%1'").arg(c));
        }
    }
    return f;
}

constexpr double kMaxLength = 5000; // mm; far beyond any paper

// Attributes are read the same way whatever the kind, so a Line may carry a Font; only Type is
// tied to one kind. Values that are absent keep what the default object holds, apart from a few
// with a fallback of their own, such as -1 for Decimals.
ReportObject ParseObject(ObjectKind kind, Attributes& a) {
    ReportObject o;
    const int ln = a.lineNo();
    o.kind = kind;
    o.x = a.number("X", 0, -kMaxLength, kMaxLength);
    o.y = a.number("Y", 0, -kMaxLength, kMaxLength);
    o.width = a.number("W", o.width, 0, kMaxLength);
    o.height = a.number("H", o.height, 0, kMaxLength);
    o.text = a.text("Text");
    o.fontFamily = a.text("Font", o.fontFamily);
    o.fontSize = a.number("Size", o.fontSize, 1, 500);
    o.bold = a.flag("Bold");
    o.italic = a.flag("Italic");
    o.underline = a.flag("Underline");
    if (auto v = a.take("HAlign")) o.hAlign = ParseHAlign(*v, ln);
    if (auto v = a.take("VAlign")) o.vAlign = ParseVAlign(*v, ln);
    o.wordWrap = a.flag("WordWrap");
    if (auto v = a.take("Frame")) o.frame = ParseFrame(*v, ln);
    o.lineWidth = a.number("LineWidth", o.lineWidth, 0, 50);
    o.decimals = a.integer("Decimals", -1, -1, 6);
    o.dateFormat = a.text("DateFormat");
    if (auto v = a.take("Type")) {
        if (kind != ObjectKind::Barcode) throw ReportFormatError(ln, QStringLiteral("Type is for barcodes"));
        if (v->compare(QLatin1String("Code128"), Qt::CaseInsensitive) == 0)
            o.barcode = BarcodeType::Code128;
        else if (v->compare(QLatin1String("EAN13"), Qt::CaseInsensitive) == 0)
            o.barcode = BarcodeType::EAN13;
        else
            throw ReportFormatError(ln, QStringLiteral("unknown barcode type '%1'").arg(*v));
    }
    if (auto v = a.take("Data")) {
        // AbortOnBase64DecodingErrors makes a stray character fail instead of being skipped.
        // Whether the bytes form a picture is not checked here.
        const auto decoded =
            QByteArray::fromBase64Encoding(v->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) throw ReportFormatError(ln, QStringLiteral("picture data is not base64"));
        o.picture = *decoded;
    }
    a.finish();
    return o;
}

} // namespace

// A kind without a table entry gives a null string; toText would then write an empty Kind, which
// fromText refuses.
QString BandKindName(BandKind kind) {
    for (const auto& k : kBandNames)
        if (k.kind == kind) return QString::fromLatin1(k.name);
    return {};
}

QString ObjectKindName(ObjectKind kind) {
    for (const auto& k : kObjectNames)
        if (k.kind == kind) return QString::fromLatin1(k.name);
    return {};
}

// "_total2" is accepted, "2nd" and "a-b" are not. Letters are those of Unicode, so "Größe" passes
// as well.
bool IsReportVariableName(const QString& name) {
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == QLatin1Char('_'))) return false;
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) return false;
    return true;
}

// The pointer leads into variables and is valid only until that list changes. Names that differ
// only in case count as the same, the rule validate() also uses to find duplicates.
const ReportVariable* ReportLayout::findVariable(const QString& name) const {
    for (const auto& v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

QVector<const ReportBand*> ReportLayout::bandsOf(BandKind kind) const {
    QVector<const ReportBand*> out;
    for (const auto& b : bands)
        if (b.kind == kind) out.append(&b);
    return out;
}

const ReportBand* ReportLayout::firstBand(BandKind kind) const {
    for (const auto& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

// Null for a group without a footer, which validate() allows, so callers must test the result.
const ReportBand* ReportLayout::groupBand(BandKind kind, int level) const {
    for (const auto& b : bands)
        if (b.kind == kind && b.level == level) return &b;
    return nullptr;
}

// Counts the headers without looking at their levels; once validate() has passed, the count is
// also the highest level plus one.
int ReportLayout::groupLevels() const {
    int n = 0;
    for (const auto& b : bands)
        if (b.kind == BandKind::GroupHeader) ++n;
    return n;
}

// Throws at the first broken rule. fromText has already made the variable checks with a line
// number; here they are applied to the layout however it was filled.
void ReportLayout::validate() const {
    if (pageWidth <= 0 || pageHeight <= 0) throw ReportFormatError(0, QStringLiteral("the page has no size"));
    if (marginLeft + marginRight >= pageWidth || marginTop + marginBottom >= pageHeight)
        throw ReportFormatError(0, QStringLiteral("the margins leave no room on the page"));
    for (int i = 0; i < variables.size(); ++i) {
        const QString& n = variables[i].name;
        if (!IsReportVariableName(n))
            throw ReportFormatError(0, QStringLiteral("'%1' is not a valid variable name").arg(n));
        for (int j = 0; j < i; ++j)
            if (variables[j].name.compare(n, Qt::CaseInsensitive) == 0)
                throw ReportFormatError(0, QStringLiteral("the variable '%1' is given twice").arg(n));
    }
    // Counted before the loop, because bands may come in any order and both group cases below need
    // the total.
    const int levels = groupLevels();
    QSet<int> headers, footers;
    int masters = 0;
    for (const auto& b : bands) {
        if (b.height < 0) throw ReportFormatError(0, QStringLiteral("a band has a negative height"));
        switch (b.kind) {
        case BandKind::GroupHeader:
            // With n headers, distinct levels below n must cover 0 to n - 1 without a gap. Two
            // headers with levels 0 and 2 fail, as 2 is not below the count of 2.
            if (b.level < 0 || b.level >= levels || headers.contains(b.level))
                throw ReportFormatError(
                    0,
                    QStringLiteral("group headers must have the levels 0 to %1, once each").arg(levels - 1));
            if (b.condition.trimmed().isEmpty())
                throw ReportFormatError(0, QStringLiteral("group header %1 has no condition").arg(b.level));
            headers.insert(b.level);
            break;
        case BandKind::GroupFooter:
            // The range test is enough to find a footer without a header, since the header levels
            // turn out gapless or validation fails.
            if (footers.contains(b.level) || b.level < 0 || b.level >= levels)
                throw ReportFormatError(
                    0, QStringLiteral("group footer %1 has no group header or is given twice").arg(b.level));
            footers.insert(b.level);
            break;
        case BandKind::MasterData:
            ++masters;
            break;
        case BandKind::DetailData:
            if (b.keyField.isEmpty() && !b.dataset.isEmpty())
                throw ReportFormatError(0, QStringLiteral("detail band %1 has no key field").arg(b.dataset));
            break;
        default:
            break;
        }
    }
    if (masters > 1) throw ReportFormatError(0, QStringLiteral("a template has one master data band"));
    // Tested after the loop, so the master band may stand after the bands that need it. Group
    // footers need no mention: without a header they have already failed above.
    if (masters == 0 && (firstBand(BandKind::DetailData) || levels > 0))
        throw ReportFormatError(0, QStringLiteral("detail bands and groups need a master data band"));
}

// The order matters: fromText wants the format line first, Report before variables and bands,
// variables before bands, and objects after the band they belong to.
QString ReportLayout::toText() const {
    QStringList lines;
    lines << QStringLiteral("%1 %2").arg(QLatin1String(kReportFormatName)).arg(kReportFormatVersion);
    lines << LineWriter(QStringLiteral("Report"))
                 .add("Name", name)
                 .add("Width", pageWidth)
                 .add("Height", pageHeight)
                 .add("Left", marginLeft)
                 .add("Top", marginTop)
                 .add("Right", marginRight)
                 .add("Bottom", marginBottom)
                 .line();
    for (const auto& v : variables)
        lines << LineWriter(QStringLiteral("Variable")).add("Name", v.name).add("Value", v.value).line();
    for (const auto& b : bands) {
        LineWriter w(QStringLiteral("Band"));
        w.add("Kind", BandKindName(b.kind));
        if (b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter)
            w.add("Level", QString::number(b.level));
        w.add("Height", b.height);
        if (!b.dataset.isEmpty()) w.add("Dataset", b.dataset);
        if (!b.keyField.isEmpty()) w.add("Key", b.keyField);
        if (!b.masterKeyField.isEmpty()) w.add("MasterKey", b.masterKeyField);
        if (!b.condition.isEmpty()) w.add("Condition", b.condition);
        w.flag("NewPage", b.newPage);
        lines << w.line();
        for (const auto& o : b.objects)
            lines << ObjectLine(o);
    }
    // Lets fromText tell a whole template from one that was cut off.
    lines << QStringLiteral("End");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

ReportLayout ReportLayout::fromBytes(const QByteArray& utf8) {
    // A binary file (the original engine's templates, a picture...) is refused
    // before it is read as text.
    if (utf8.contains('\0')) throw ReportFormatError(0, QStringLiteral("not a text file"));
    QByteArray bytes = utf8;
    // The byte order mark goes first, so the round trip below compares the text alone.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    // fromUtf8 replaces invalid bytes with U+FFFD, so encoding back then gives other bytes. A lone
    // E9 byte comes back as EF BF BD and is refused.
    if (text.toUtf8() != bytes) throw ReportFormatError(0, QStringLiteral("not UTF-8 text"));
    return fromText(text);
}

// Works in one pass: three flags record how far the template has come, and band is the band that
// takes the next objects. Lines are numbered from 1 with skipped ones included, so messages match
// the text.
ReportLayout ReportLayout::fromText(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    ReportLayout t;
    bool seenHeader = false, seenReport = false, seenEnd = false;
    ReportBand* band = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines may precede the format line but comments may not: the # test comes later, so
        // a comment here is refused as a wrong first line.
        if (!seenHeader) {
            if (trimmed.isEmpty()) continue;
            const QStringList parts = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() != 2 || parts[0] != QLatin1String(kReportFormatName))
                throw ReportFormatError(lineNo,
                                        QStringLiteral("not a report template (first line must be \"%1 %2\")")
                                            .arg(QLatin1String(kReportFormatName))
                                            .arg(kReportFormatVersion));
            bool ok = false;
            const int version = parts[1].toInt(&ok);
            if (!ok || version < 1)
                throw ReportFormatError(lineNo, QStringLiteral("bad format version '%1'").arg(parts[1]));
            // Older versions go through the same code as the current one; a newer one may hold
            // statements this reader does not know.
            if (version > kReportFormatVersion)
                throw ReportFormatError(
                    lineNo, QStringLiteral("format version %1 is newer than this program reads (%2)")
                                .arg(version)
                                .arg(kReportFormatVersion));
            seenHeader = true;
            continue;
        }
        // Stands before the seenEnd test, so blank lines and comments are allowed after End.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
        if (seenEnd) throw ReportFormatError(lineNo, QStringLiteral("text after End"));
        const Statement st = ParseLine(trimmed, lineNo);
        Attributes a(st, lineNo);
        // End is accepted even before Report; the check after the loop reports that.
        if (st.keyword == QLatin1String("End")) {
            a.finish();
            seenEnd = true;
            continue;
        }
        if (st.keyword == QLatin1String("Report")) {
            if (seenReport) throw ReportFormatError(lineNo, QStringLiteral("Report given twice"));
            if (band) throw ReportFormatError(lineNo, QStringLiteral("Report must come before the bands"));
            t.name = a.text("Name");
            t.pageWidth = a.number("Width", t.pageWidth, 10, kMaxLength);
            t.pageHeight = a.number("Height", t.pageHeight, 10, kMaxLength);
            t.marginLeft = a.number("Left", t.marginLeft, 0, kMaxLength);
            t.marginTop = a.number("Top", t.marginTop, 0, kMaxLength);
            t.marginRight = a.number("Right", t.marginRight, 0, kMaxLength);
            t.marginBottom = a.number("Bottom", t.marginBottom, 0, kMaxLength);
            a.finish();
            seenReport = true;
            continue;
        }
        // Placed after the End and Report branches, so it guards variables, bands and objects.
        if (!seenReport) throw ReportFormatError(lineNo, QStringLiteral("the Report line must come first"));
        if (st.keyword == QLatin1String("Variable")) {
            if (band)
                throw ReportFormatError(lineNo, QStringLiteral("Variable lines must come before the bands"));
            ReportVariable v;
            const auto name = a.take("Name");
            if (!name) throw ReportFormatError(lineNo, QStringLiteral("a Variable has no Name"));
            v.name = *name;
            v.value = a.text("Value");
            a.finish();
            // validate() would find this too, but only here is the line number known.
            if (!IsReportVariableName(v.name))
                throw ReportFormatError(lineNo,
                                        QStringLiteral("'%1' is not a valid variable name").arg(v.name));
            if (t.findVariable(v.name))
                throw ReportFormatError(lineNo,
                                        QStringLiteral("the variable '%1' is given twice").arg(v.name));
            t.variables.append(v);
            continue;
        }
        if (st.keyword == QLatin1String("Band")) {
            ReportBand b;
            const QString kind = a.text("Kind");
            bool known = false;
            // Band kinds are compared with case; a missing Kind is an empty string, which matches
            // no name.
            for (const auto& k : kBandNames)
                if (kind == QLatin1String(k.name)) {
                    b.kind = k.kind;
                    known = true;
                }
            if (!known) throw ReportFormatError(lineNo, QStringLiteral("unknown band kind '%1'").arg(kind));
            b.level = a.integer("Level", 0, 0, 50);
            b.height = a.number("Height", b.height, 0, kMaxLength);
            b.dataset = a.text("Dataset");
            b.keyField = a.text("Key");
            b.masterKeyField = a.text("MasterKey");
            b.condition = a.text("Condition");
            b.newPage = a.flag("NewPage");
            a.finish();
            t.bands.append(b);
            // Appending may move the bands in memory, so the pointer is taken again after each
            // append; objects on the following lines go into this band.
            band = &t.bands.last();
            continue;
        }
        bool isObject = false;
        for (const auto& k : kObjectNames) {
            if (st.keyword == QLatin1String(k.name)) {
                if (!band) throw ReportFormatError(lineNo, QStringLiteral("an object before the first band"));
                band->objects.append(ParseObject(k.kind, a));
                isObject = true;
            }
        }
        if (!isObject)
            throw ReportFormatError(lineNo, QStringLiteral("unknown statement '%1'").arg(st.keyword));
    }
    if (!seenHeader) throw ReportFormatError(0, QStringLiteral("empty text, not a report template"));
    // The order picks the clearer message: a text cut off after its first line lacks both End and
    // Report and is reported as incomplete.
    if (!seenEnd) throw ReportFormatError(0, QStringLiteral("the template is incomplete (no End line)"));
    if (!seenReport) throw ReportFormatError(0, QStringLiteral("the template has no Report line"));
    // Only now are the bands complete, which the group level and master band rules need.
    t.validate();
    return t;
}
