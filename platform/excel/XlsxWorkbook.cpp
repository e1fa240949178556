/*
 * Builds one .xlsx workbook through libxlsxwriter and puts it in place of the target at the end.
 * The constructor reserves a temporary file, addSheet() and format() hand out sheets and format
 * handles, and the sheet's write methods turn a handle back into a library pointer through
 * formatAt(). Values that a number or date cell cannot carry go to writeText() instead. Library
 * errors from cell writes pass through check() to fail(), which throws. A null m_book marks the
 * workbook as closed and an empty m_tempName means no temporary file is left to remove; discard()
 * relies on both.
 */
#include "platform/excel/XlsxWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace {

// Digits a value needs once its trailing zeros are dropped: Excel keeps 15.
bool fitsFifteenDigits(std::uint64_t magnitude) {
    // Zero has to leave here: 0 % 10 is 0, so the loop below would never end.
    if (magnitude == 0) return true;
    // 1234567890123450 shrinks to 123456789012345 and fits; 1234567890123456000 shrinks to
    // 1234567890123456, which has 16 digits and does not.
    while (magnitude % 10 == 0)
        magnitude /= 10;
    return magnitude < 1000000000000000ULL; // below 10^15
}

// Subtracting in unsigned arithmetic also gives the right magnitude, 2^63, for the smallest int64,
// where a plain -v would overflow.
std::uint64_t magnitudeOf(std::int64_t v) {
    return v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
}

QByteArray cellText(const QString& text) {
    // size() counts UTF-16 units, never fewer than the characters, so a text that passes here
    // needs no conversion to code points.
    if (text.size() <= kXlsxMaxTextLength) return text.toUtf8();
    // Excel refuses longer cells; keep as many whole characters as it takes.
    const QList<uint> codePoints = text.toUcs4();
    // Characters outside the basic plane take two units: 20,000 emoji are 40,000 units but only
    // 20,000 characters, and stay whole.
    if (codePoints.size() <= kXlsxMaxTextLength) return text.toUtf8();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), kXlsxMaxTextLength)
        .toUtf8();
}

} // namespace

// ---- XlsxSheet ----------------------------------------------------------------

void XlsxSheet::check(int error, int row, int col) const {
    // Row and column are reported counting from 1, so an error at (0, 2) reads "cell 1,3".
    if (error == LXW_NO_ERROR) return;
    m_book->fail(QStringLiteral("cell %1,%2: %3")
                     .arg(row + 1)
                     .arg(col + 1)
                     .arg(QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

void XlsxSheet::writeText(int row, int col, const QString& text, int format) {
    const QByteArray utf8 = cellText(text);
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(),
                                 m_book->formatAt(format)),
          row, col);
}

void XlsxSheet::writeNumber(int row, int col, double value, int format) {
    // A number cell cannot hold infinity or NaN, so their text form is written instead.
    if (!std::isfinite(value)) {
        writeText(row, col, QString::number(value), format);
        return;
    }
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, m_book->formatAt(format)),
          row, col);
}

void XlsxSheet::writeDecimal(int row, int col, Decimal value, int format) {
    // The test runs on the scaled integer, not on the double, because the conversion to double
    // could already have lost digits.
    if (!fitsFifteenDigits(magnitudeOf(value.units())))
        writeText(row, col, value.toString(), format);
    else
        writeNumber(row, col, value.toDouble(), format);
}

void XlsxSheet::writeInteger(int row, int col, qint64 value, int format) {
    // Trailing zeros are not dropped here, unlike in writeDecimal(): 999999999999999 is the
    // largest integer written as a number, and 10^15 itself becomes text.
    if (magnitudeOf(value) >= 1000000000000000ULL)
        writeText(row, col, QString::number(value), format);
    else
        writeNumber(row, col, double(value), format);
}

void XlsxSheet::writeBoolean(int row, int col, bool value, int format) {
    check(worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(col), value ? 1 : 0,
                                  m_book->formatAt(format)),
          row, col);
}

void XlsxSheet::writeDateTime(int row, int col, const QDateTime& value, int format) {
    writeDateTime(row, col, value.date(), value.time(), format);
}

void XlsxSheet::writeDateTime(int row, int col, QDate d, QTime t, int format) {
    // A missing or invalid time counts as midnight, so a date alone can be written.
    if (!t.isValid()) t = QTime(0, 0);
    if (!d.isValid() || d.year() < 1900 || d.year() > 9999) {
        // Excel has no dates outside these years; keep the value readable.
        writeText(row, col, d.isValid() ? QDateTime(d, t).toString(Qt::ISODate) : QString(), format);
        return;
    }
    // The library takes seconds as a double, which keeps the milliseconds: 5 s and 250 ms become
    // 5.25.
    lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    check(worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(col), &dt, m_book->formatAt(format)),
          row, col);
}

void XlsxSheet::setColumnWidth(int col, int pixels, int format) {
    // The same column is passed as first and last, so just this one changes. A negative width
    // becomes 0, and an error is reported against the column's first row.
    check(worksheet_set_column_pixels(m_sheet, lxw_col_t(col), lxw_col_t(col), uint32_t(std::max(pixels, 0)),
                                      m_book->formatAt(format)),
          0, col);
}

// ---- XlsxWorkbook ---------------------------------------------------------------

XlsxWorkbook::XlsxWorkbook(const QString& fileName) : m_fileName(fileName) {
    const QFileInfo target(fileName);
    if (fileName.isEmpty()) fail(QStringLiteral("no file name"));
    if (target.isDir()) fail(QStringLiteral("is a folder"));
    // Renaming over a file depends on the folder's permissions, not the file's, so without this
    // test a read-only target could be replaced.
    if (target.exists() && !target.isWritable()) fail(QStringLiteral("the file is read-only"));
    const QDir folder = target.absoluteDir();
    if (!folder.exists()) fail(QStringLiteral("the folder does not exist"));
    // Reserve the temporary name now: this is where an unwritable folder shows.
    QTemporaryFile temp(folder.filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    // The QTemporaryFile object ends with this constructor, but its file must stay to hold the
    // name until close() or discard().
    temp.setAutoRemove(false);
    if (!temp.open()) fail(temp.errorString());
    m_tempName = temp.fileName();
    // A temporary file is private to its owner; the export is an ordinary document.
    temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    temp.close();
    // Zeroed options leave the library's constant-memory mode off, so cells may be written in any
    // order.
    lxw_workbook_options options{};
    m_book = workbook_new_opt(QFile::encodeName(m_tempName).constData(), &options);
    if (!m_book) {
        // The destructor does not run when a constructor throws, so the temporary file is removed
        // by hand.
        QFile::remove(m_tempName);
        fail(QStringLiteral("the workbook could not be created"));
    }
}

XlsxWorkbook::~XlsxWorkbook() {
    discard();
}

// Can be called repeatedly and after a successful close(): each half acts only while its member is
// set, and clears it.
void XlsxWorkbook::discard() {
    if (m_book) {
        // libxlsxwriter frees its memory only through close; the half-written file is removed after.
        workbook_close(m_book);
        m_book = nullptr;
    }
    if (!m_tempName.isEmpty()) {
        QFile::remove(m_tempName);
        m_tempName.clear();
    }
}

void XlsxWorkbook::fail(const QString& reason) const {
    throw ExcelError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_fileName), reason));
}

QString XlsxWorkbook::SheetName(const QString& text) {
    QString name = text;
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20) c = QLatin1Char('-');
    // Apostrophes are stripped before the length is measured, so they do not use up any of the 31
    // characters.
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    const QList<uint> codePoints = name.toUcs4();
    if (codePoints.size() > 31) {
        name = QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), 31);
        // The cut can leave an apostrophe from the middle of the text at the end, so the end is
        // stripped again.
        while (name.endsWith(QLatin1Char('\'')))
            name.chop(1);
    }
    return name;
}

XlsxSheet& XlsxWorkbook::addSheet(const QString& name) {
    if (!m_book) fail(QStringLiteral("the workbook is closed"));
    const QString valid = SheetName(name);
    QByteArray utf8 = valid.toUtf8();
    if (!valid.isEmpty() && workbook_get_worksheet_by_name(m_book, utf8.constData())) {
        // Two sheets of one name: number the later ones.
        for (int n = 2;; ++n) {
            // The name is shortened to make room for the suffix: with " (2)", 27 units of a
            // 31-character name remain, and with " (10)" 26.
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            const QString candidate = SheetName(valid.left(31 - suffix.size()) + suffix);
            utf8 = candidate.toUtf8();
            if (!workbook_get_worksheet_by_name(m_book, utf8.constData())) break;
        }
    }
    // A null name lets the library choose the default one.
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, valid.isEmpty() ? nullptr : utf8.constData());
    if (!sheet) fail(QStringLiteral("invalid worksheet name \"%1\"").arg(valid));
    // Sheets are held by pointer, so references returned earlier stay valid when the vector grows.
    m_sheets.push_back(std::unique_ptr<XlsxSheet>(new XlsxSheet(this, sheet)));
    return *m_sheets.back();
}

int XlsxWorkbook::format(const QString& numberFormat, bool bold) {
    if (!m_book) fail(QStringLiteral("the workbook is closed"));
    // The prefix keeps the bold and the plain format of one number format apart, as "b:0.00" and
    // "n:0.00".
    const QString key = (bold ? QStringLiteral("b:") : QStringLiteral("n:")) + numberFormat;
    const auto it = m_formatIndex.constFind(key);
    if (it != m_formatIndex.constEnd()) return *it;
    lxw_format* f = workbook_add_format(m_book);
    if (!f) fail(QStringLiteral("out of memory"));
    if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
    if (bold) format_set_bold(f);
    m_formats.append(f);
    m_formatIndex.insert(key, m_formats.size() - 1);
    return m_formats.size() - 1;
}

lxw_format* XlsxWorkbook::formatAt(int handle) const {
    // -1 and other handles out of range give null, which the library takes as no format. A handle
    // is an index into this workbook's list, so it must not be used with another workbook.
    return handle >= 0 && handle < m_formats.size() ? m_formats[handle] : nullptr;
}

void XlsxWorkbook::close() {
    if (!m_book) fail(QStringLiteral("the workbook is closed"));
    if (m_sheets.empty()) addSheet();
    const lxw_error error = workbook_close(m_book);
    // The library has freed the workbook even if it reports an error, so the pointer is cleared
    // first; otherwise discard() would close it twice. Sheet references must not be used from here
    // on.
    m_book = nullptr;
    if (error != LXW_NO_ERROR) {
        const QString reason = QString::fromUtf8(lxw_strerror(error));
        discard();
        fail(reason);
    }
    // rename() replaces the target in one step.
    if (std::rename(QFile::encodeName(m_tempName).constData(), QFile::encodeName(m_fileName).constData()) !=
        0) {
        // errno is read before discard(), whose file removal could overwrite it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        fail(reason);
    }
    m_tempName.clear();
}
