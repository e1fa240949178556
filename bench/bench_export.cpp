// Exporting a 50,000-row grid to an Excel workbook through the grid export,
// beside libxlsxwriter writing the same cells, types and formats straight
// from the same dataset.

#include "bench/BenchSupport.h"

#include "core/db/DataSet.h"
#include "core/ui/GridExport.h"

#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace {

// Times two ways of turning one in-memory dataset into an .xlsx file. salesList builds the rows
// once per process, salesSource wraps them with widths and number formats, and both benchmarks
// fetch these before their timed loops start, so filling the data is not measured. In each pass a
// whole workbook is written to the same path in a temporary folder. The two timings compare like
// with like as long as the column positions, the width of 100 and the formats agree between
// salesSource and ExportXlsx_Floor.
constexpr int kExportRows = 50000;

FieldDef fieldOf(const char* name, FieldType type) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    return f;
}

// A sales list as a report window holds it: texts (Chinese among them), integers, decimals, dates.
const DataSet& salesList() {
    // The static pointer is set by the first call and its dataset is never freed, so the reference
    // handed out stays valid until the process ends.
    static DataSet* ds = [] {
        auto* d = new DataSet;
        // The order here fixes the column numbers used by the setValue calls below, by salesSource
        // and by the floor: 7 is Price, 8 Discount, 9 Amount, 10 BillDate. Moving a field means
        // changing all of these places.
        d->createFields({fieldOf("GoodsNo", FieldType::Text), fieldOf("GoodsName", FieldType::Text),
                         fieldOf("ColorName", FieldType::Text), fieldOf("SizeName", FieldType::Text),
                         fieldOf("ClientName", FieldType::Text), fieldOf("Qty", FieldType::Integer),
                         fieldOf("BoxNo", FieldType::Integer), fieldOf("Price", FieldType::Decimal),
                         fieldOf("Discount", FieldType::Decimal), fieldOf("Amount", FieldType::Decimal),
                         fieldOf("BillDate", FieldType::DateTime), fieldOf("Memo", FieldType::Text)});
        static const char* colours[] = {"黑色", "白色", "藏青", "酒红", "米白", "卡其"};
        static const char* sizes[] = {"S", "M", "L", "XL", "XXL", "均码"};
        const QDateTime base(QDate(2024, 1, 1), QTime(9, 0));
        d->disableControls();
        for (int i = 0; i < kExportRows; ++i) {
            // The part after the point is not padded, so i = 1 gives 51.1 and i = 50 gives 100.50.
            // With i = 1 the quantity is 2, and the amount becomes 51.1 * 0.85 * 2 = 86.87.
            const Decimal price = Decimal::fromString(QStringLiteral("%1.%2").arg(50 + i % 500).arg(i % 100));
            const Decimal discount = Decimal::fromString(QStringLiteral("0.85"));
            const int qty = 1 + i % 40;
            d->append();
            d->setValue(0, QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')));
            d->setValue(1, QStringLiteral("款式 %1 Style O'Brien").arg(i % 977));
            d->setValue(2, QString::fromUtf8(colours[i % 6]));
            d->setValue(3, QString::fromUtf8(sizes[i % 6]));
            d->setValue(4, QStringLiteral("客户 %1").arg(i % 300));
            d->setValue(5, qty);
            d->setValue(6, i / 20);
            d->setValue(7, QVariant::fromValue(price));
            d->setValue(8, QVariant::fromValue(discount));
            d->setValue(9, QVariant::fromValue((price * discount * Decimal(qty)).rounded(2)));
            // Rows divisible by three get midnight, the others a time of day; i / 144 counts days
            // because 144 steps of 600 seconds make one. Row 144 is 2 January 00:00 and row 145 is
            // 2 January 09:10. The stepped times reach midnight only at i = 90, 234 and so on,
            // which are divisible by three, so the two kinds never mix.
            d->setValue(10, i % 3 ? base.addSecs(qint64(i) * 600)
                                  : QDateTime(base.date().addDays(i / 144), QTime(0, 0)));
            d->setValue(11, i % 4 ? QVariant() : QVariant(QStringLiteral("备注 memo")));
            d->post();
        }
        d->enableControls();
        return d;
    }();
    return *ds;
}

ExportSource salesSource() {
    ExportSource source = ExportSourceFor(salesList());
    for (ExportColumn& c : source.columns)
        c.width = 100;
    // Discount, column 8, is left without a format, which the floor mirrors by passing nullptr for
    // it.
    source.columns[7].displayFormat = QStringLiteral("0.00");
    source.columns[9].displayFormat = QStringLiteral("#,##0.00");
    return source;
}

void ExportXlsx(benchmark::State& state) {
    const ExportSource source = salesSource();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sales.xlsx"));
    for (auto _ : state)
        GridToExcel(source, file, QStringLiteral("销售明细"));
    state.SetItemsProcessed(state.iterations() * kExportRows);
}

// The same cells, types and formats, written by libxlsxwriter in the plainest way.
void ExportXlsx_Floor(benchmark::State& state) {
    const DataSet& ds = salesList();
    const ExportSource source = salesSource();
    QTemporaryDir dir;
    const QByteArray file = dir.filePath(QStringLiteral("sales.xlsx")).toUtf8();
    for (auto _ : state) {
        // The workbook owns its sheet and formats, and workbook_close frees them together, so
        // these pointers are good for one pass and have to be made again in the next.
        lxw_workbook* book = workbook_new(file.constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "销售明细");
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        lxw_format* dateTime = workbook_add_format(book);
        format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
        lxw_format* money = workbook_add_format(book);
        format_set_num_format(money, "0.00");
        lxw_format* amount = workbook_add_format(book);
        format_set_num_format(amount, "#,##0.00");
        for (int c = 0; c < ds.fieldCount(); ++c) {
            worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), 100, nullptr);
            worksheet_write_string(sheet, 0, lxw_col_t(c), source.columns[c].caption.toUtf8().constData(),
                                   bold);
        }
        for (int r = 0; r < kExportRows; ++r) {
            // Row 0 holds the captions, so dataset row r lands in sheet row r + 1.
            const lxw_row_t row = lxw_row_t(r + 1);
            for (int c = 0; c < ds.fieldCount(); ++c) {
                const QVariant v = ds.valueAt(r, c);
                // A null value leaves no cell at all; this applies to Memo in three rows out of
                // four.
                if (v.isNull()) continue;
                switch (ds.field(c).type) {
                case FieldType::Text:
                    worksheet_write_string(sheet, row, lxw_col_t(c), v.toString().toUtf8().constData(),
                                           nullptr);
                    break;
                case FieldType::Integer:
                    worksheet_write_number(sheet, row, lxw_col_t(c), double(v.toLongLong()), nullptr);
                    break;
                case FieldType::Decimal:
                    worksheet_write_number(sheet, row, lxw_col_t(c), v.value<Decimal>().toDouble(),
                                           c == 7   ? money
                                           : c == 9 ? amount
                                                    : nullptr);
                    break;
                case FieldType::DateTime: {
                    const QDateTime t = v.toDateTime();
                    // The seconds field is a double, and brace initialisation rejects an implicit
                    // conversion from int, hence the cast.
                    lxw_datetime dt{t.date().year(), t.date().month(),  t.date().day(),
                                    t.time().hour(), t.time().minute(), double(t.time().second())};
                    // Midnight is taken to mean a date without a time, which fits the rows
                    // salesList made that way.
                    worksheet_write_datetime(sheet, row, lxw_col_t(c), &dt,
                                             t.time() == QTime(0, 0) ? date : dateTime);
                    break;
                }
                default:
                    break;
                }
            }
        }
        // The library keeps the cells in memory and packs the file here, so the close belongs
        // inside the timed loop.
        if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("workbook_close failed");
    }
    state.SetItemsProcessed(state.iterations() * kExportRows);
}

// Initialising this constant registers both benchmarks before main runs; its value is not read.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("ExportXlsx", ExportXlsx)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ExportXlsx_Floor", ExportXlsx_Floor)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
