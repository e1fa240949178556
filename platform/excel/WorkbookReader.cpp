#include "platform/excel/WorkbookReader.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <freexl.h>
#include <unzip.h>

namespace {

[[noreturn]] void fail(const QString& fileName, const QString& reason) {
    throw ExcelError(QStringLiteral("Cannot read the workbook \"%1\": %2")
                         .arg(QDir::toNativeSeparators(fileName), reason));
}

// A number as the sheet holds it: whole values (within the exact range of a
// double) as integers, so codes and barcodes typed as numbers read back as
// their digits.
QVariant numberValue(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return QVariant(qlonglong(v));
    return QVariant(v);
}

void putCell(WorkbookSheet& sheet, int row, int col, QVariant value) {
    if (row < 0 || col < 0) return;
    if (sheet.rows.size() <= row) sheet.rows.resize(row + 1);
    QVector<QVariant>& cells = sheet.rows[row];
    if (cells.size() <= col) {
        // A row's cells come left to right: room is made ahead, not one
        // cell at a time.
        if (cells.capacity() <= col)
            cells.reserve(std::max({qsizetype(col) + 1, 2 * cells.capacity(), qsizetype(16)}));
        cells.resize(col + 1);
    }
    cells[col] = std::move(value);
}

// Drops empty rows at the end, which some writers leave formatted but blank.
void trimTrailingRows(WorkbookSheet& sheet) {
    while (!sheet.rows.isEmpty()) {
        bool empty = true;
        for (const QVariant& v : sheet.rows.last())
            if (v.isValid() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty())) empty = false;
        if (!empty) break;
        sheet.rows.removeLast();
    }
}

// ---- .xls through FreeXL ------------------------------------------------------

QString freexlReason(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file does not exist");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("out of memory");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("the file holds no workbook");
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("the workbook's character set is not supported");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("the file is damaged");
    default:
        return QStringLiteral("the file is not a readable Excel workbook (error %1)").arg(code);
    }
}

class FreeXlHandle {
  public:
    explicit FreeXlHandle(const QString& fileName) : m_fileName(fileName) {
        const int rc = freexl_open(QFile::encodeName(fileName).constData(), &m_handle);
        if (rc != FREEXL_OK) {
            close();
            fail(fileName, freexlReason(rc));
        }
    }
    ~FreeXlHandle() { close(); }
    FreeXlHandle(const FreeXlHandle&) = delete;
    FreeXlHandle& operator=(const FreeXlHandle&) = delete;
    const void* get() const { return m_handle; }
    void check(int rc) const {
        if (rc != FREEXL_OK) fail(m_fileName, freexlReason(rc));
    }

  private:
    void close() {
        if (m_handle) freexl_close(m_handle);
        m_handle = nullptr;
    }
    QString m_fileName;
    const void* m_handle = nullptr;
};

QVariant freexlValue(const FreeXL_CellValue& v) {
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QVariant(qlonglong(v.value.int_value));
    case FREEXL_CELL_DOUBLE:
        return numberValue(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QVariant(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE:
        return QVariant(QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate));
    case FREEXL_CELL_DATETIME:
        return QVariant(QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                              QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case FREEXL_CELL_TIME:
        return QVariant(
            QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss")));
    default:
        return QVariant();
    }
}

// ---- .xlsx through minizip ----------------------------------------------------

// The zip package of an .xlsx file, read through minizip's unzip (the same
// library the workbook writer packs with). Part names compare without regard
// to case, as the package format wants.
class XlsxPackage {
  public:
    explicit XlsxPackage(const QString& fileName) : m_fileName(fileName) {
        m_zip = unzOpen64(QFile::encodeName(fileName).constData());
        if (!m_zip) fail(fileName, QStringLiteral("the file is not a readable .xlsx package"));
        int rc = unzGoToFirstFile(m_zip);
        while (rc == UNZ_OK) {
            char name[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                fail(fileName, QStringLiteral("the package's list of parts is damaged"));
            const QString part = QString::fromUtf8(name);
            m_names.insert(part.toLower(), part);
            rc = unzGoToNextFile(m_zip);
        }
        if (rc != UNZ_END_OF_LIST_OF_FILE)
            fail(fileName, QStringLiteral("the package's list of parts is damaged (zip error %1)").arg(rc));
    }
    ~XlsxPackage() {
        if (m_zip) unzClose(m_zip);
    }
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    bool has(const QString& part) const { return m_names.contains(part.toLower()); }

    QByteArray read(const QString& part) {
        const QString name = m_names.value(part.toLower());
        if (name.isEmpty()) fail(m_fileName, QStringLiteral("the package has no part \"%1\"").arg(part));
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK ||
            unzOpenCurrentFile(m_zip) != UNZ_OK)
            fail(m_fileName, QStringLiteral("cannot open \"%1\"").arg(part));
        QByteArray bytes;
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        // Closing checks the part's CRC once it was read to its end.
        const int closed = unzCloseCurrentFile(m_zip);
        if (n < 0 || closed != UNZ_OK)
            fail(m_fileName,
                 QStringLiteral("\"%1\" is damaged (zip error %2)").arg(part).arg(n < 0 ? n : closed));
        return bytes;
    }

  private:
    QString m_fileName;
    unzFile m_zip = nullptr;
    QHash<QString, QString> m_names; // lower case -> as stored
};

void checkXml(const QXmlStreamReader& xml, const QString& fileName, const QString& part) {
    if (xml.hasError())
        fail(fileName, QStringLiteral("\"%1\" is not valid XML: %2").arg(part, xml.errorString()));
}

// The text of a string item (<si> or <is>): its <t> runs, without phonetic
// guides (<rPh>), which are reading aids and not part of the value.
QString readStringItem(QXmlStreamReader& xml) {
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList readSharedStrings(XlsxPackage& package, const QString& fileName, const QString& part) {
    QStringList strings;
    if (part.isEmpty() || !package.has(part)) return strings;
    QXmlStreamReader xml(package.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) strings.append(readStringItem(xml));
    }
    checkXml(xml, fileName, part);
    return strings;
}

// Relationship targets of a part, by id, as part names of the package.
QHash<QString, QString> readRelationships(XlsxPackage& package, const QString& fileName,
                                          const QString& relsPart, const QString& baseFolder,
                                          QHash<QString, QString>* byType = nullptr) {
    QHash<QString, QString> targets;
    if (!package.has(relsPart)) return targets;
    QXmlStreamReader xml(package.read(relsPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship")) continue;
        const auto attrs = xml.attributes();
        QString target = attrs.value(QLatin1String("Target")).toString();
        if (target.startsWith(QLatin1Char('/')))
            target = target.mid(1);
        else
            target = baseFolder + target;
        // Resolve "../" steps.
        QStringList parts;
        for (const QString& p : target.split(QLatin1Char('/'))) {
            if (p == QLatin1String("..")) {
                if (!parts.isEmpty()) parts.removeLast();
            } else if (p != QLatin1String(".") && !p.isEmpty()) {
                parts.append(p);
            }
        }
        target = parts.join(QLatin1Char('/'));
        targets.insert(attrs.value(QLatin1String("Id")).toString(), target);
        if (byType) {
            const QString type = attrs.value(QLatin1String("Type")).toString();
            byType->insert(type.section(QLatin1Char('/'), -1), target);
        }
    }
    checkXml(xml, fileName, relsPart);
    return targets;
}

// ---- dates in .xlsx ---------------------------------------------------------------
//
// An .xlsx file stores a date as a plain number (days since the workbook's
// epoch) and says it is a date only through the cell's style: the style's
// number format. So the styles part is read first, and each cell style index
// is known as a date, a date and time, a time of day, or a plain number.

enum class NumberKind { Plain, Date, DateTime, Time };

// What a format code shows. Quoted text, escaped characters and bracketed
// colours or locales are not format letters; an elapsed-time code ("[h]:mm")
// counts a duration, which stays a number.
NumberKind kindOfFormatCode(const QString& code) {
    const QString first = code.section(QLatin1Char(';'), 0, 0);
    if (first.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return NumberKind::Plain;
    bool date = false, time = false, month = false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const QChar ch = first.at(i);
        if (ch == QLatin1Char('"')) {
            const qsizetype end = first.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) break;
            i = end;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const qsizetype end = first.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) break;
            const QString inside = first.mid(i + 1, end - i - 1).toLower();
            if (inside == QLatin1String("h") || inside == QLatin1String("hh") ||
                inside == QLatin1String("m") || inside == QLatin1String("mm") ||
                inside == QLatin1String("s") || inside == QLatin1String("ss"))
                return NumberKind::Plain;
            i = end;
        } else {
            switch (ch.toLower().unicode()) {
            case u'y':
            case u'd':
                date = true;
                break;
            case u'h':
            case u's':
                time = true;
                break;
            case u'm':
                month = true;
                break;
            default:
                break;
            }
        }
    }
    // "m" is the month beside days or years or alone, the minute beside hours or seconds.
    if (month && !time) date = true;
    if (date && time) return NumberKind::DateTime;
    if (date) return NumberKind::Date;
    if (time) return NumberKind::Time;
    return NumberKind::Plain;
}

// The formats the file format builds in (they have ids and no code in the
// file), the Chinese, Japanese and Korean ones included.
NumberKind kindOfBuiltInFormat(int id) {
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
        return NumberKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || id == 45 || id == 47) return NumberKind::Time;
    if (id == 22) return NumberKind::DateTime;
    return NumberKind::Plain;
}

// The kind of number each cell style (the cell's "s") shows, by its index.
QVector<NumberKind> readCellStyles(XlsxPackage& package, const QString& fileName, const QString& part) {
    QVector<NumberKind> styles;
    if (part.isEmpty() || !package.has(part)) return styles;
    QHash<int, QString> codes;
    QXmlStreamReader xml(package.read(part));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
        if (!xml.isStartElement()) continue;
        const auto attrs = xml.attributes();
        if (xml.name() == QLatin1String("numFmt")) {
            codes.insert(attrs.value(QLatin1String("numFmtId")).toInt(),
                         attrs.value(QLatin1String("formatCode")).toString());
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            const int id = attrs.value(QLatin1String("numFmtId")).toInt();
            const auto code = codes.constFind(id);
            styles.append(code != codes.cend() ? kindOfFormatCode(*code) : kindOfBuiltInFormat(id));
            xml.skipCurrentElement();
        }
    }
    checkXml(xml, fileName, part);
    return styles;
}

// Whether the workbook counts its days from 1904 (old Mac workbooks) rather than 1900.
bool usesEpoch1904(const QByteArray& workbookXml) {
    QXmlStreamReader xml(workbookXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("workbookPr")) {
            const QXmlStreamAttributes attrs = xml.attributes();
            const QStringView v = attrs.value(QLatin1String("date1904"));
            return v == QLatin1String("1") || v == QLatin1String("true");
        }
        if (xml.isStartElement() && xml.name() == QLatin1String("sheets")) break;
    }
    return false;
}

// The serial number as a date, date and time, or time of day, to the second
// (as the .xls side reads them); a number that is no day of the calendar stays a number.
QVariant serialValue(double serial, NumberKind kind, bool epoch1904) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0) return numberValue(serial);
    qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    seconds %= 86400;
    if (kind == NumberKind::Time && days == 0) return QTime(0, 0).addSecs(int(seconds));
    QDate day;
    if (epoch1904) {
        day = QDate(1904, 1, 1).addDays(days);
    } else {
        // The 1900 system counts a 29 February 1900 that never was (serial 60):
        // days before it are one off.
        if (days == 60) return numberValue(serial);
        day = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
    }
    if (kind == NumberKind::Date) return day;
    return QDateTime(day, QTime(0, 0).addSecs(int(seconds)));
}

// The largest sheet the format allows: 1,048,576 rows and 16,384 columns
// (A to XFD). A reference past them is a damaged or crafted file: reading on
// would make room for every row and cell up to it.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

QString limitsText() {
    return QStringLiteral("the sheet's limits (%1 rows, %2 columns)").arg(kMaxRows).arg(kMaxColumns);
}

// Row index (0-based) of a reference such as "B12"; -1 when it has no
// digits, -2 when its row number is not one of the sheet's.
int rowOfReference(QStringView ref) {
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    if (i == ref.size()) return -1;
    bool ok = false;
    const qlonglong row = ref.mid(i).toLongLong(&ok);
    if (!ok) return ref.mid(i).trimmed().isEmpty() ? -1 : -2;
    return row >= 1 && row <= kMaxRows ? int(row - 1) : -2;
}

// The column index of a reference's letters, as WorkbookReader::columnOfReference;
// -2 past the last column.
int columnOf(QStringView reference) {
    int col = 0;
    int letters = 0;
    for (const QChar ch : reference) {
        const char16_t c = ch.toUpper().unicode();
        if (c < u'A' || c > u'Z') break;
        if (++letters > 3) return -2; // beyond Excel's XFD
        col = col * 26 + (c - u'A' + 1);
    }
    if (letters == 0) return -1;
    return col <= kMaxColumns ? col - 1 : -2;
}

void readWorksheet(XlsxPackage& package, const QString& fileName, const QString& part,
                   const QStringList& shared, const QVector<NumberKind>& styles, bool epoch1904,
                   WorkbookSheet& sheet) {
    const auto pastLimits = [&](QStringView ref) {
        fail(fileName, QStringLiteral("the reference \"%1\" in \"%2\" is not within %3")
                           .arg(ref.toString(), part, limitsText()));
    };
    QXmlStreamReader xml(package.read(part));
    int row = -1;
    int col = -1;
    // A cell's attributes are read as views into its attribute list, which
    // is held for the whole cell: no text of their own per cell.
    enum class CellType { Number, Shared, Text, Bool, Inline };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("row")) {
            // A row without its number follows the one before.
            const QXmlStreamAttributes rowAttrs = xml.attributes();
            const QStringView r = rowAttrs.value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const qlonglong n = r.toLongLong(&ok);
                if (!ok || n < 1 || n > kMaxRows) pastLimits(r);
                row = int(n - 1);
            }
            if (row >= kMaxRows) pastLimits(QString::number(qlonglong(row) + 1));
            col = -1;
        } else if (name == QLatin1String("c")) {
            const QXmlStreamAttributes attrs = xml.attributes();
            const QStringView ref = attrs.value(QLatin1String("r"));
            const int refCol = columnOf(ref);
            const int refRow = rowOfReference(ref);
            if (refCol == -2 || refRow == -2) pastLimits(ref);
            col = refCol >= 0 ? refCol : col + 1;
            if (refRow >= 0) row = refRow;
            if (row < 0) row = 0;
            if (col >= kMaxColumns) pastLimits(ref.isEmpty() ? QStringView(u"(after the last column)") : ref);
            bool styleOk = false;
            const int style = attrs.value(QLatin1String("s")).toInt(&styleOk);
            const NumberKind kind =
                styleOk && style >= 0 && style < styles.size() ? styles.at(style) : NumberKind::Plain;
            const QStringView typeText = attrs.value(QLatin1String("t"));
            // An ISO 8601 date or time written as text ("t=d"), as some writers store dates.
            const bool isoDate = typeText == QLatin1String("d");
            const CellType type = typeText == QLatin1String("s")           ? CellType::Shared
                                  : typeText == QLatin1String("inlineStr") ? CellType::Inline
                                  : typeText == QLatin1String("str") || typeText == QLatin1String("e")
                                      ? CellType::Text
                                  : typeText == QLatin1String("b") ? CellType::Bool
                                                                   : CellType::Number;
            QString raw;
            bool hasValue = false;
            QString inlineText;
            bool hasInline = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
                if (!xml.isStartElement()) continue;
                if (xml.name() == QLatin1String("v")) {
                    raw = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = readStringItem(xml);
                    hasInline = true;
                } else if (xml.name() == QLatin1String("f")) {
                    xml.skipCurrentElement();
                }
            }
            QVariant value;
            if (type == CellType::Inline) {
                if (hasInline) value = inlineText;
            } else if (!hasValue) {
                // A styled empty cell.
            } else if (type == CellType::Shared) {
                bool ok = false;
                const int index = QStringView(raw).trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    fail(fileName, QStringLiteral("cell %1 names shared string %2, which does not exist")
                                       .arg(ref.toString(), raw));
                value = shared.at(index);
            } else if (type == CellType::Text) {
                value = raw;
            } else if (type == CellType::Bool) {
                value = QStringView(raw).trimmed() == QLatin1String("1");
            } else if (isoDate) {
                const QString text = raw.trimmed();
                const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
                if (text.size() <= 10 && QDate::fromString(text, Qt::ISODate).isValid())
                    value = QDate::fromString(text, Qt::ISODate);
                else if (t.isValid())
                    value = QDateTime(t.date(), QTime(0, 0).addSecs(t.time().msecsSinceStartOfDay() / 1000));
                else if (QTime::fromString(text, Qt::ISODate).isValid())
                    value = QTime::fromString(text, Qt::ISODate);
                else
                    value = raw;
            } else {
                bool ok = false;
                const double d = QStringView(raw).trimmed().toDouble(&ok);
                value = !ok                         ? QVariant(raw)
                        : kind == NumberKind::Plain ? numberValue(d)
                                                    : serialValue(d, kind, epoch1904);
            }
            if (value.isValid()) putCell(sheet, row, col, std::move(value));
        }
    }
    checkXml(xml, fileName, part);
}

bool startsWith(const QByteArray& head, const char* magic, int n) {
    return head.size() >= n && std::memcmp(head.constData(), magic, size_t(n)) == 0;
}

} // namespace

QVariant WorkbookSheet::cell(int row, int col) const {
    if (row < 0 || row >= rows.size() || col < 0) return {};
    const QVector<QVariant>& cells = rows.at(row);
    return col < cells.size() ? cells.at(col) : QVariant();
}

QString WorkbookSheet::text(int row, int col) const {
    const QVariant v = cell(row, col);
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return v.toString();
    }
}

int WorkbookReader::columnOfReference(const QString& reference) {
    const int col = columnOf(reference);
    return col < 0 ? -1 : col;
}

QVector<WorkbookSheet> WorkbookReader::read(const QString& fileName) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile()) fail(fileName, QStringLiteral("the file does not exist"));
    if (!file.open(QIODevice::ReadOnly)) fail(fileName, file.errorString());
    const QByteArray head = file.read(8);
    file.close();
    if (startsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return readXls(fileName);
    if (startsWith(head, "PK\x03\x04", 4)) return readXlsx(fileName);
    fail(fileName, QStringLiteral("the file is not an Excel workbook (.xls or .xlsx)"));
}

WorkbookSheet WorkbookReader::readFirstSheet(const QString& fileName) {
    QVector<WorkbookSheet> sheets = read(fileName);
    if (sheets.isEmpty()) fail(fileName, QStringLiteral("the workbook has no sheet"));
    return sheets.takeFirst();
}

QVector<WorkbookSheet> WorkbookReader::readXls(const QString& fileName) {
    FreeXlHandle xls(fileName);
    unsigned int count = 0;
    xls.check(freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &count));
    QVector<WorkbookSheet> sheets;
    for (unsigned short s = 0; s < count; ++s) {
        WorkbookSheet sheet;
        const char* name = nullptr;
        xls.check(freexl_get_worksheet_name(xls.get(), s, &name));
        sheet.name = QString::fromUtf8(name);
        xls.check(freexl_select_active_worksheet(xls.get(), s));
        unsigned int rows = 0;
        unsigned short cols = 0;
        xls.check(freexl_worksheet_dimensions(xls.get(), &rows, &cols));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue value;
                xls.check(freexl_get_cell_value(xls.get(), r, c, &value));
                const QVariant v = freexlValue(value);
                if (v.isValid()) putCell(sheet, int(r), int(c), v);
            }
        }
        trimTrailingRows(sheet);
        sheets.append(std::move(sheet));
    }
    return sheets;
}

QVector<WorkbookSheet> WorkbookReader::readXlsx(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) fail(fileName, QStringLiteral("the file does not exist"));
    XlsxPackage package(fileName);
    // The workbook part is named by the package's root relationships.
    QHash<QString, QString> rootTypes;
    readRelationships(package, fileName, QStringLiteral("_rels/.rels"), QString(), &rootTypes);
    QString workbookPart = rootTypes.value(QStringLiteral("officeDocument"));
    if (workbookPart.isEmpty()) workbookPart = QStringLiteral("xl/workbook.xml");
    if (!package.has(workbookPart)) fail(fileName, QStringLiteral("the package holds no workbook"));
    const QString folder = workbookPart.contains(QLatin1Char('/'))
                               ? workbookPart.left(workbookPart.lastIndexOf(QLatin1Char('/')) + 1)
                               : QString();
    const QString relsPart =
        folder + QStringLiteral("_rels/") + workbookPart.mid(folder.size()) + QStringLiteral(".rels");
    QHash<QString, QString> types;
    const QHash<QString, QString> targets = readRelationships(package, fileName, relsPart, folder, &types);
    const QStringList shared =
        readSharedStrings(package, fileName, types.value(QStringLiteral("sharedStrings")));
    const QVector<NumberKind> styles =
        readCellStyles(package, fileName, types.value(QStringLiteral("styles")));

    QVector<WorkbookSheet> sheets;
    QStringList parts;
    const QByteArray workbookXml = package.read(workbookPart);
    const bool epoch1904 = usesEpoch1904(workbookXml);
    QXmlStreamReader xml(workbookXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("sheet")) continue;
        WorkbookSheet sheet;
        QString id;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            if (a.name() == QLatin1String("name")) sheet.name = a.value().toString();
            // The relationship id is "r:id" in the relationships namespace.
            else if (a.name() == QLatin1String("id"))
                id = a.value().toString();
        }
        const QString part = targets.value(id);
        if (part.isEmpty()) fail(fileName, QStringLiteral("sheet \"%1\" has no part").arg(sheet.name));
        sheets.append(sheet);
        parts.append(part);
    }
    checkXml(xml, fileName, workbookPart);
    // Read after the workbook part, whose reader must not interleave with another's.
    for (int i = 0; i < sheets.size(); ++i) {
        readWorksheet(package, fileName, parts.at(i), shared, styles, epoch1904, sheets[i]);
        trimTrailingRows(sheets[i]);
    }
    return sheets;
}
