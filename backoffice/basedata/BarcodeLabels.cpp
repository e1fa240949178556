/*
 * Builds lists of barcode labels from goods or documents and puts them out as print rows, a
 * workbook, text files, a barcode.mdb table or a direct print. A list row describes one variant
 * and carries a count in Num; each output turns that count into labels through labelsOfRow, so
 * they agree on the total. AppendGoodsLabels and AppendDocumentLabels run different queries with
 * one column order, which appendRows reads by position. Direct printing first refills barcode.mdb
 * and then prints from the template file. The document kinds, the template path and the printer
 * hook are shared by the whole program and last until changed.
 */
#include "backoffice/basedata/BarcodeLabels.h"

#include "core/Gbk.h"
#include "core/Language.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "platform/excel/XlsxWorkbook.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The first eight names must keep the order of kLabelColumns, since appendRows pairs them by
// position. Num and the two prices are set by name.
const QStringList& labelFieldNames() {
    static const QStringList names = {
        QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("GoodsTypeName"),
        QStringLiteral("BrandName"), QStringLiteral("PL"),        QStringLiteral("BarCode"),
        QStringLiteral("ColorName"), QStringLiteral("SizeName"),  QStringLiteral("Num"),
        QStringLiteral("BRefPrice"), QStringLiteral("SRefPrice")};
    return names;
}

// The columns every label query selects, in labelFieldNames' order but for Num.
// The goods columns come from the goods itself (d), never from the barcode
// side, so a variant without a barcode still shows what it is.
const char* const kLabelColumns =
    "d.GoodsCode, d.GoodsName, e.GoodsTypeName, g.BrandName, d.Clolor AS PL, bc.BarCode, b.ColorName, "
    "c.SizeName";
// Has to follow the join that brings in alias d. Left joins keep goods that have no type or brand.
const char* const kLabelJoins = " LEFT JOIN JBGoodsType e ON d.GoodsTypeNo = e.GoodsTypeNo"
                                " LEFT JOIN JBBrand g ON d.BrandNo = g.BrandNo";

// Reads a label query's rows (the eight text columns, then the count, the
// purchase and the sale price) into the list.
int appendRows(DataSet& labels, QSqlQuery& q) {
    // Fields are made only for a list that has none, so several calls can add to the same list.
    if (labels.fieldCount() == 0) CreateLabelFields(labels);
    int added = 0;
    while (q.next()) {
        labels.append();
        for (int i = 0; i < 8; ++i)
            labels.setValue(labelFieldNames().at(i), q.value(i));
        // Quantities are whole pieces; a count is a whole number of labels, never below 0.
        const qint64 n = Decimal::fromVariant(q.value(8)).rounded(0).toString(0).toLongLong();
        // A quantity of 2.6 becomes 3 and one of -4 becomes 0. A row with 0 stays in the list but
        // yields no label.
        labels.setValue(QStringLiteral("Num"), n > 0 ? n : 0);
        labels.setValue(QStringLiteral("BRefPrice"), q.value(9));
        labels.setValue(QStringLiteral("SRefPrice"), q.value(10));
        labels.post();
        ++added;
    }
    return added;
}

// The number of labels of a row: its count, whole, never below 0.
int labelsOfRow(const DataSet& labels, int row) {
    // Num is not a read-only field, so it may have changed since appendRows set it and is rounded
    // and limited again here.
    const Decimal n = Decimal::fromVariant(labels.valueAt(row, QStringLiteral("Num")));
    const qint64 whole = n.rounded(0).toString(0).toLongLong();
    // The cap of 1000000 per row keeps the value within int: 5000000 gives 1000000, -3 gives 0.
    // Text that toLongLong cannot read also gives 0.
    return whole > 0 ? int(qMin<qint64>(whole, 1000000)) : 0;
}

Decimal decimalAt(const DataSet& labels, int row, const QString& field) {
    return Decimal::fromVariant(labels.valueAt(row, field));
}

// Asks for a letter or underscore, then up to 59 letters, digits or underscores: JBGoods fits, 1x
// does not. It matters because table names are joined into SQL text, where a ? parameter cannot
// stand for them.
bool isPlainIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,59}$"));
    return re.match(name).hasMatch();
}

// Hands out the one shared list by reference, so that RegisterLabelDocument can extend it. The
// list is built on first use with the two kinds below.
QVector<LabelDocumentTables>& labelDocuments() {
    static QVector<LabelDocumentTables> documents = {
        {QStringLiteral("CKJHCheckDetail"), QStringLiteral("CKJHCheckDetailCS")}, // purchase receipt
        {QStringLiteral("CKMoveDetail"), QStringLiteral("CKMoveDetailCS")},       // stock transfer
    };
    return documents;
}

// Empty until SetLabelTemplateFile is called; LabelTemplateFile then falls back to its default.
QString g_labelTemplateFile;

// The ten values a workbook row, a barcode.mdb row and the label text files
// draw on, named by the label list's fields.
const QStringList& mdbValueFields() {
    // Position i here supplies column i of BarcodeMdbColumns, so the two orders must change
    // together.
    static const QStringList fields = {QStringLiteral("BarCode"),       QStringLiteral("GoodsCode"),
                                       QStringLiteral("GoodsName"),     QStringLiteral("PL"),
                                       QStringLiteral("GoodsTypeName"), QStringLiteral("BrandName"),
                                       QStringLiteral("ColorName"),     QStringLiteral("SizeName"),
                                       QStringLiteral("BRefPrice"),     QStringLiteral("SRefPrice")};
    return fields;
}

// The workbook's columns by language: the label list's field and its title.
QVector<QPair<QString, QString>> workbookColumns(int language) {
    // Language 1 gets English titles and any other value Chinese ones. The orders differ too: the
    // goods name is third in English and sixth in Chinese, so values must be looked up by field
    // and never by a fixed column number.
    if (language == 1)
        return {{QStringLiteral("BarCode"), QStringLiteral("Bar Code")},
                {QStringLiteral("GoodsCode"), QStringLiteral("Goods Code")},
                {QStringLiteral("GoodsName"), QStringLiteral("Goods Name")},
                {QStringLiteral("GoodsTypeName"), QStringLiteral("Type")},
                {QStringLiteral("PL"), QStringLiteral("Leather")},
                {QStringLiteral("BrandName"), QStringLiteral("Brand")},
                {QStringLiteral("ColorName"), QStringLiteral("Color")},
                {QStringLiteral("SizeName"), QStringLiteral("Size")},
                {QStringLiteral("BRefPrice"), QStringLiteral("Purchase price")},
                {QStringLiteral("SRefPrice"), QStringLiteral("Selling Price")}};
    return {{QStringLiteral("BarCode"), QStringLiteral("条形码")},
            {QStringLiteral("GoodsCode"), QStringLiteral("商品编号")},
            {QStringLiteral("GoodsTypeName"), QStringLiteral("类别")},
            {QStringLiteral("BrandName"), QStringLiteral("品牌")},
            {QStringLiteral("PL"), QStringLiteral("皮料")},
            {QStringLiteral("GoodsName"), QStringLiteral("商品名称")},
            {QStringLiteral("ColorName"), QStringLiteral("颜色")},
            {QStringLiteral("SizeName"), QStringLiteral("尺码")},
            {QStringLiteral("BRefPrice"), QStringLiteral("参考进价")},
            {QStringLiteral("SRefPrice"), QStringLiteral("参考销价")}};
}

// Decides in one place which fields are amounts: they get a decimal field in the list, a number
// cell in the workbook and a NUMERIC column in barcode.mdb.
bool isPriceField(const QString& field) {
    return field == QLatin1String("BRefPrice") || field == QLatin1String("SRefPrice");
}

// The barcode table's column names may hold spaces, as in Bar Code, and work in SQL only within
// quotes. A quote inside a name is doubled, so a"b becomes "a""b".
QString quotedIdentifier(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

void CreateLabelFields(DataSet& labels) {
    QVector<FieldDef> fields;
    for (const QString& name : labelFieldNames()) {
        FieldDef f;
        f.name = name;
        if (name == QLatin1String("Num"))
            f.type = FieldType::Integer;
        else if (isPriceField(name))
            f.type = FieldType::Decimal;
        // These three come from the barcode, colour and size tables and tell variants apart, so
        // they are marked as not for editing.
        f.readOnly = name == QLatin1String("BarCode") || name == QLatin1String("ColorName") ||
                     name == QLatin1String("SizeName");
        fields.append(f);
    }
    labels.createFields(fields);
}

// Adds one row per barcode of the goods. The constant 1 in the query stands where appendRows
// expects the count, so each row starts with one label. The query starts from the barcode table:
// goods without barcodes add nothing and give 0.
int AppendGoodsLabels(Connection& c, DataSet& labels, const QString& goodsNo) {
    QSqlQuery q =
        c.query(QStringLiteral("SELECT ") + QLatin1String(kLabelColumns) +
                    QStringLiteral(", 1, d.BRefPrice, d.SRefPrice FROM JBClothBarcode bc"
                                   " LEFT JOIN JBColor b ON bc.ColorNo = b.ColorNo"
                                   " LEFT JOIN JBSize c ON bc.SizeNo = c.SizeNo"
                                   " LEFT JOIN JBGoods d ON bc.GoodsNo = d.GoodsNo") +
                    QLatin1String(kLabelJoins) +
                    QStringLiteral(" WHERE bc.GoodsNo = ? ORDER BY bc.ColorNo, bc.SizeNo, bc.BarCode"),
                {goodsNo});
    return appendRows(labels, q);
}

// Returns a copy; a change to it does not reach the registered list.
QVector<LabelDocumentTables> LabelDocuments() {
    return labelDocuments();
}

void RegisterLabelDocument(const QString& detail, const QString& detailCS) {
    // Checked here because AppendDocumentLabels later puts the registered names straight into its
    // statement.
    if (!isPlainIdentifier(detail) || !isPlainIdentifier(detailCS))
        throw LabelError(QStringLiteral("Not a table name: %1, %2").arg(detail, detailCS));
    // Both names must match, in any letter case, to count as known. Registering ckmovedetail with
    // ckmovedetailcs therefore changes nothing and raises no error.
    for (const LabelDocumentTables& d : labelDocuments())
        if (d.detail.compare(detail, Qt::CaseInsensitive) == 0 &&
            d.detailCS.compare(detailCS, Qt::CaseInsensitive) == 0)
            return;
    labelDocuments().append({detail, detailCS});
}

// Adds the document's colour-size rows with their quantities as counts. The left join to the
// barcodes keeps a variant that has none, with an empty BarCode, while one with several gets a row
// for each. The result is the number of rows added, not of labels.
int AppendDocumentLabels(Connection& c, DataSet& labels, const QString& detailTable,
                         const QString& detailCSTable, const QString& orderNo) {
    // The table names go into the statement, so they are taken from the list
    // of document kinds, never from the caller's text.
    const LabelDocumentTables* tables = nullptr;
    // Held by reference because tables keeps pointing at an element of the shared list after the
    // loop; a pointer into a copy would depend on that copy's lifetime.
    const QVector<LabelDocumentTables>& documents = labelDocuments();
    for (const LabelDocumentTables& d : documents)
        if (d.detail.compare(detailTable, Qt::CaseInsensitive) == 0 &&
            d.detailCS.compare(detailCSTable, Qt::CaseInsensitive) == 0)
            tables = &d;
    if (!tables)
        throw LabelError(
            QStringLiteral("No document prints labels from %1 and %2").arg(detailTable, detailCSTable));
    // Each colour-size row of the document meets the barcodes of its goods,
    // colour and size on the three key columns.
    QSqlQuery q = c.query(QStringLiteral("SELECT ") + QLatin1String(kLabelColumns) +
                              QStringLiteral(", cs.Quantity, d.BRefPrice, d.SRefPrice FROM ") +
                              tables->detailCS + QStringLiteral(" cs JOIN ") + tables->detail +
                              QStringLiteral(" l ON cs.OrderNo = l.OrderNo AND cs.SerialNo = l.SerialNo"
                                             " LEFT JOIN JBClothBarcode bc ON bc.GoodsNo = l.GoodsNo"
                                             " AND bc.ColorNo = cs.ColorNo AND bc.SizeNo = cs.SizeNo"
                                             " LEFT JOIN JBColor b ON cs.ColorNo = b.ColorNo"
                                             " LEFT JOIN JBSize c ON cs.SizeNo = c.SizeNo"
                                             " LEFT JOIN JBGoods d ON l.GoodsNo = d.GoodsNo") +
                              QLatin1String(kLabelJoins) +
                              QStringLiteral(" WHERE cs.OrderNo = ?"
                                             " ORDER BY cs.SerialNo, cs.ColorNo, cs.SizeNo, bc.BarCode"),
                          {orderNo});
    return appendRows(labels, q);
}

// Counts labels, not rows: rows with 2, 0 and 3 give 5.
int LabelCount(const DataSet& labels) {
    int total = 0;
    for (int row = 0; row < labels.rowCount(); ++row)
        total += labelsOfRow(labels, row);
    return total;
}

// Repeats each row once per label, so the report needs no knowledge of counts: a row with Num 3
// becomes three rows with Num 1, and a row with 0 disappears.
int BuildLabelPrintRows(const DataSet& labels, DataSet& print) {
    CreateLabelFields(print);
    const int count = labelFieldNames().size();
    for (int row = 0; row < labels.rowCount(); ++row) {
        const int n = labelsOfRow(labels, row);
        for (int k = 0; k < n; ++k) {
            print.append();
            for (int f = 0; f < count; ++f) {
                const QString& name = labelFieldNames().at(f);
                print.setValue(name, name == QLatin1String("Num") ? QVariant(1) : labels.valueAt(row, name));
            }
            print.post();
        }
    }
    // Sorting puts the print rows in barcode order, whereas the workbook, the text files and
    // barcode.mdb keep the order of the list.
    if (!print.isEmpty()) print.sort(QStringLiteral("BarCode"));
    print.acceptChanges();
    // Sorting and appending move the current row, so it is set back to the start for whoever reads
    // the rows next.
    print.first();
    return print.rowCount();
}

QStringList LabelWorkbookTitles(int language) {
    QStringList titles;
    for (const auto& column : workbookColumns(language))
        titles << column.second;
    return titles;
}

// The ending is tested in any letter case, so labels.XLSX stays as it is. Another ending is kept
// and added to: labels.xls becomes labels.xls.xlsx.
QString LabelWorkbookFileName(const QString& chosen) {
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return chosen;
    return chosen + QStringLiteral(".xlsx");
}

int ExportLabelWorkbook(const DataSet& labels, const QString& fileName, int language) {
    const auto columns = workbookColumns(language);
    XlsxWorkbook book(fileName);
    XlsxSheet& sheet = book.addSheet();
    const int bold = book.format(QString(), true);
    for (int col = 0; col < columns.size(); ++col)
        sheet.writeText(0, col, columns.at(col).second, bold);
    // Row 0 holds the titles. Since out is raised before each label is written, labels start at
    // row 1, and the final value is also the number written.
    int out = 0;
    for (int row = 0; row < labels.rowCount(); ++row) {
        const int n = labelsOfRow(labels, row);
        for (int k = 0; k < n; ++k) {
            ++out;
            for (int col = 0; col < columns.size(); ++col) {
                const QString& field = columns.at(col).first;
                // Prices go in as numbers. Everything else goes in as text, which keeps the
                // leading zeros of a code such as 00123.
                if (isPriceField(field))
                    sheet.writeDecimal(out, col, decimalAt(labels, row, field));
                else
                    sheet.writeText(out, col, labels.valueAt(row, field).toString());
            }
        }
    }
    book.close();
    return out;
}

// The order is a contract with ExportLabelTexts, whose captions and values arrays are read with
// the same index.
QStringList LabelTextFileNames() {
    return {QStringLiteral("Style.txt"), QStringLiteral("Price.txt"), QStringLiteral("Color.txt"),
            QStringLiteral("Size.txt"), QStringLiteral("BarCode.txt")};
}

// Gathers all five texts in memory and writes them after the last row. If one file fails,
// LabelError names it, and the files before it have already been replaced. The caller may pass
// null for lost when it does not need the list of damaged labels.
int ExportLabelTexts(const DataSet& labels, const QString& folder, QStringList* lost) {
    // Goods code, sale price, colour, size and barcode: line N of each file is label N.
    const QStringList names = LabelTextFileNames();
    const char* const captions[] = {"商品编号", "价格", "颜色", "尺码", "条形码"};
    QVector<QString> texts(names.size());
    int total = 0;
    if (lost) lost->clear();
    for (int row = 0; row < labels.rowCount(); ++row) {
        const int n = labelsOfRow(labels, row);
        // The price is written with two decimals, so 99.5 becomes 99.50.
        const QString values[] = {labels.valueAt(row, QStringLiteral("GoodsCode")).toString(),
                                  decimalAt(labels, row, QStringLiteral("SRefPrice")).toString(2),
                                  labels.valueAt(row, QStringLiteral("ColorName")).toString(),
                                  labels.valueAt(row, QStringLiteral("SizeName")).toString(),
                                  labels.valueAt(row, QStringLiteral("BarCode")).toString()};
        // Rows that print nothing are not reported, and a row with many labels is reported once.
        if (n > 0 && lost) {
            // The label software reads GBK only: say which label comes out
            // with "?" in place of what it cannot hold.
            QStringList damaged;
            for (int f = 0; f < names.size(); ++f) {
                bool lossless = true;
                ToGbk(values[f], &lossless);
                if (!lossless) damaged << TranslateText(QString::fromUtf8(captions[f]));
            }
            // The four values go in through a single arg call, so a %1 inside a goods code is not
            // taken for a placeholder. simplified() closes the gap that a missing colour or size
            // leaves: A01, no colour, 42 reads as A01 42. The damaged captions follow the bracket.
            if (!damaged.isEmpty())
                *lost << QStringLiteral("【%1 %2 %3 %4】")
                                 .arg(values[0], values[2], values[3], values[4])
                                 .simplified() +
                             damaged.join(QStringLiteral(", "));
        }
        // Each file gets a line for each label, even when the value is empty. Skipping empty
        // values would shift the later lines, and line N would no longer belong to the same label
        // in all five files.
        for (int k = 0; k < n; ++k)
            for (int f = 0; f < names.size(); ++f)
                texts[f] += values[f] + QStringLiteral("\r\n");
        total += n;
    }
    for (int f = 0; f < names.size(); ++f) {
        const QString path = QDir(folder).filePath(names.at(f));
        QFile file(path);
        const QByteArray bytes = ToGbk(texts[f]);
        // A short write counts as a failure. flush() is tested too, because QFile buffers its
        // output and an error such as a full disk may show only then.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush())
            throw LabelError(QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString());
        file.close();
    }
    return total;
}

// With nothing lost the message is the count line alone; otherwise a heading and one line per
// entry of lost follow.
QString LabelTextExportMessage(int total, const QStringList& lost) {
    QString message =
        TranslateText(QStringLiteral("已导出的数量")) + QStringLiteral("：") + QString::number(total);
    if (!lost.isEmpty())
        message += QStringLiteral("\n") +
                   TranslateText(QStringLiteral("以下标签含有GBK编码不能保存的字符，已用“?”代替：")) +
                   QStringLiteral("\n") + lost.join(QStringLiteral("\n"));
    return message;
}

QString BarcodeMdbPath() {
    return DataFolder() + QStringLiteral("/barcode.mdb");
}

QStringList BarcodeMdbColumns(int language) {
    // The label program's data source names its columns after the interface
    // language: English names under the Chinese interface, Chinese under the English.
    if (language == 1)
        return {QStringLiteral("条形码"),  QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                QStringLiteral("皮料"),    QStringLiteral("类别"),     QStringLiteral("品牌"),
                QStringLiteral("颜色"),    QStringLiteral("尺码"),     QStringLiteral("参考进价"),
                QStringLiteral("参考销价")};
    return {QStringLiteral("Bar Code"),     QStringLiteral("Goods Code"), QStringLiteral("Goods Name"),
            QStringLiteral("Leather"),      QStringLiteral("Type"),       QStringLiteral("Brand"),
            QStringLiteral("Color"),        QStringLiteral("Size"),       QStringLiteral("Purchase price"),
            QStringLiteral("Selling Price")};
}

// Replaces the table's contents with one row per label and returns how many were written. The old
// rows go first, so the table holds the labels of the latest call only.
int FillBarcodeMdb(const DataSet& labels, const QString& path, int language) {
    Connection mdb;
    QString error;
    if (!mdb.openFile(path, true, &error))
        throw LabelError(QDir::toNativeSeparators(path) + QStringLiteral(": ") + error);
    const QStringList columns = BarcodeMdbColumns(language);
    const QStringList& fields = mdbValueFields();
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quotedIdentifier(column);
    // Rebuilding, emptying and filling form one transaction, committed after the last row is in.
    TransactionGuard guard(mdb);
    // One table holds one language's names: a table of the other language
    // (or an older shape) is made anew rather than half-filled.
    QStringList existing = mdb.columns(QStringLiteral("barcode"));
    // The comparison covers names and order, so a table with the same columns in another order is
    // rebuilt as well.
    if (existing != columns) {
        mdb.exec(QStringLiteral("DROP TABLE IF EXISTS barcode"));
        QStringList defs;
        for (int i = 0; i < columns.size(); ++i)
            defs << quoted.at(i) +
                        (isPriceField(fields.at(i)) ? QStringLiteral(" NUMERIC") : QStringLiteral(" TEXT"));
        mdb.exec(QStringLiteral("CREATE TABLE barcode (") + defs.join(QStringLiteral(", ")) +
                 QLatin1Char(')'));
        // The connection remembers column lists, and what it read above describes the table just
        // dropped.
        mdb.clearColumnCache();
    }
    mdb.exec(QStringLiteral("DELETE FROM barcode"));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Prepared once, after the table has its final columns, and then run for each label with new
    // values.
    QSqlQuery insert =
        mdb.prepare(QStringLiteral("INSERT INTO barcode (") + quoted.join(QStringLiteral(", ")) +
                    QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
    int written = 0;
    for (int row = 0; row < labels.rowCount(); ++row) {
        const int n = labelsOfRow(labels, row);
        for (int k = 0; k < n; ++k) {
            for (int i = 0; i < fields.size(); ++i) {
                const QVariant v = labels.valueAt(row, fields.at(i));
                // A missing text is bound as an empty string rather than null. Prices are bound as
                // doubles to suit the NUMERIC columns.
                insert.bindValue(i, isPriceField(fields.at(i))
                                        ? QVariant(decimalAt(labels, row, fields.at(i)).toDouble())
                                        : QVariant(v.isNull() ? QString() : v.toString()));
            }
            mdb.execPrepared(insert);
            ++written;
        }
    }
    guard.commit();
    return written;
}

// A path that was set wins; otherwise m.btw beside the program is used. Setting an empty path
// brings that default back.
QString LabelTemplateFile() {
    if (!g_labelTemplateFile.isEmpty()) return g_labelTemplateFile;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/m.btw");
}

void SetLabelTemplateFile(const QString& path) {
    g_labelTemplateFile = path;
}

namespace {
// While this is empty, PrintLabelsDirect uses the default printer; once set, it receives the
// prepared report instead.
LabelPrinter g_labelPrinter;

void printToDefaultPrinter(const PreparedReport& report) {
    const QString name = DefaultPrinterName();
    if (name.isEmpty()) throw LabelError(TranslateText(QString::fromUtf8(kNoDefaultPrinterText)));
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    printer.setDocName(report.title);
    // Measures from the corner of the paper instead of the printable area, so the printer's own
    // margins do not shift the label.
    printer.setFullPage(true);
    // One copy is enough, as the print rows already repeat each label as often as its count asks.
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    // The page layout has to be in place before rendering starts to paint.
    SetReportPageLayout(printer, report);
    if (!printer.isValid() || !RenderReport(report, printer))
        throw LabelError(TranslateText(QString::fromUtf8(kPrintFailedText)) + QStringLiteral(" ") + name);
}
} // namespace

// Passing an empty function returns printing to the default printer.
void SetLabelPrinter(LabelPrinter printer) {
    g_labelPrinter = std::move(printer);
}

// Runs in a fixed order: count, template, printer, barcode.mdb, print. Each of the first three can
// end the call while the table still holds its earlier contents.
int PrintLabelsDirect(const DataSet& labels, int language) {
    if (LabelCount(labels) == 0) return 0;
    // Everything that can be missing is checked before barcode.mdb changes.
    const QString templateFile = LabelTemplateFile();
    QFile file(templateFile);
    // isFile() turns down a folder of that name, and opening the file shows that it can be read.
    if (!QFileInfo(templateFile).isFile() || !file.open(QIODevice::ReadOnly))
        throw LabelError(TranslateText(QStringLiteral("文件不存在")) + QStringLiteral(": ") +
                         QDir::toNativeSeparators(templateFile));
    Report report;
    // Loading errors become LabelError with the template's path, so the caller sees which file was
    // meant.
    try {
        report.loadFromBytes(file.readAll());
    } catch (const std::exception& e) {
        throw LabelError(QDir::toNativeSeparators(templateFile) + QStringLiteral(": ") +
                         QString::fromUtf8(e.what()));
    }
    // With a printer hook set, no default printer is needed, so its absence is no error then.
    if (!g_labelPrinter && DefaultPrinterName().isEmpty())
        throw LabelError(TranslateText(QString::fromUtf8(kNoDefaultPrinterText)));
    // This commits before the report is prepared, so a failure in the printing below leaves the
    // new labels in the table.
    FillBarcodeMdb(labels, BarcodeMdbPath(), language);
    DataSet print;
    const int count = BuildLabelPrintRows(labels, print);
    // The rows are added under the fixed dataset name that a template has to use, and this must
    // happen before prepare() reads them.
    report.data.addDataset(QString::fromLatin1(kLabelPrintDataset), print);
    // The label's captions follow the operator's language, as the template print's do.
    report.data.setTextTranslator(TranslateReportText);
    PreparedReport prepared;
    try {
        prepared = report.prepare();
    } catch (const std::exception& e) {
        throw LabelError(TranslateText(QString::fromUtf8(kPrintFailedText)) + QStringLiteral(" ") +
                         QString::fromUtf8(e.what()));
    }
    if (g_labelPrinter)
        g_labelPrinter(prepared);
    else
        printToDefaultPrinter(prepared);
    // The number of print rows, which is one per label.
    return count;
}
