// A 2,000-row list report (six columns, two group levels, half of the text
// Chinese) rendered to PDF by the report engine, beside the floor it cannot
// beat: the same texts drawn at the same positions, in the same fonts, straight
// onto a QPdfWriter with QPainter. No database is involved, so these run once,
// not per engine. Fonts need a GUI application object.

#include "core/db/DataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRenderer.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A multiple of the 20 store and type pairs, so the index arithmetic in TheFixture gives groups of
// equal size: 2000 / 20 = 100 rows for each pair.
constexpr int kRows = 2000;
constexpr int kResolution = 600;

// Lengths are in millimetres: the 210 wide page less two margins of 10 leaves 190, which the six
// columns fill (30+30+30+40+30+30). The T delimiter of the raw string is needed because texts such
// as "SUM(sales.Quantity)" contain a parenthesis followed by a quote, which would end a plain raw
// string.
const char* kTemplate = R"T(TessalyReport 1
Report Name="商品销售明细表" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=ReportTitle Height=12
Text X=0 Y=0 W=190 H=12 Text="商品销售明细表" Size=16 Bold=1 HAlign=Center
Band Kind=PageHeader Height=8
Text X=0 Y=0 W=30 H=8 Text="仓库" Bold=1
Text X=30 Y=0 W=30 H=8 Text="类别" Bold=1
Text X=60 Y=0 W=30 H=8 Text="货号" Bold=1
Text X=90 Y=0 W=40 H=8 Text="品名" Bold=1
Text X=130 Y=0 W=30 H=8 Text="数量" Bold=1 HAlign=Right
Text X=160 Y=0 W=30 H=8 Text="金额" Bold=1 HAlign=Right
Band Kind=GroupHeader Level=0 Height=7 Condition="sales.StoreName"
Text X=0 Y=0 W=100 H=7 Text="仓库：[sales.StoreName]" Bold=1
Band Kind=GroupHeader Level=1 Height=7 Condition="sales.TypeName"
Text X=10 Y=0 W=100 H=7 Text="类别：[sales.TypeName]"
Band Kind=MasterData Height=6 Dataset=sales
Field X=0 Y=0 W=30 H=6 Text="sales.StoreName"
Field X=30 Y=0 W=30 H=6 Text="sales.TypeName"
Field X=60 Y=0 W=30 H=6 Text="sales.GoodsNo"
Field X=90 Y=0 W=40 H=6 Text="sales.GoodsName"
Field X=130 Y=0 W=30 H=6 Text="sales.Quantity" Decimals=0 HAlign=Right
Field X=160 Y=0 W=30 H=6 Text="sales.Amount" Decimals=2 HAlign=Right
Band Kind=GroupFooter Level=1 Height=7
Text X=60 Y=0 W=70 H=7 Text="类别小计"
Expression X=130 Y=0 W=30 H=7 Text="SUM(sales.Quantity)" Decimals=0 HAlign=Right
Expression X=160 Y=0 W=30 H=7 Text="SUM(sales.Amount)" Decimals=2 HAlign=Right
Band Kind=GroupFooter Level=0 Height=7
Text X=60 Y=0 W=70 H=7 Text="仓库合计"
Expression X=130 Y=0 W=30 H=7 Text="SUM(sales.Quantity)" Decimals=0 HAlign=Right
Expression X=160 Y=0 W=30 H=7 Text="SUM(sales.Amount)" Decimals=2 HAlign=Right
Band Kind=ReportSummary Height=8
Text X=60 Y=0 W=70 H=8 Text="总计"
Expression X=130 Y=0 W=30 H=8 Text="SUM(sales.Quantity)" Decimals=0 HAlign=Right
Expression X=160 Y=0 W=30 H=8 Text="SUM(sales.Amount)" Decimals=2 HAlign=Right
Band Kind=PageFooter Height=8
Text X=0 Y=0 W=190 H=8 Text="第[PAGE#]页 共[TOTALPAGES]页 打印：[操作员]" HAlign=Center
End
)T";

struct Fixture {
    std::unique_ptr<DataSet> sales;
    ReportLayout layout;
    ReportData data;
};

// Built by the first benchmark that asks for it, outside any timed loop, and shared by both. The
// object is never deleted, so references to it stay valid until the process ends.
Fixture& TheFixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture;
        fx->sales = std::make_unique<DataSet>();
        auto field = [](const char* name, FieldType type) {
            FieldDef d;
            d.name = QString::fromLatin1(name);
            d.type = type;
            return d;
        };
        // The order here fixes the column indexes 0 to 5 that the setValue calls below use.
        fx->sales->createFields({field("StoreName", FieldType::Text), field("TypeName", FieldType::Text),
                                 field("GoodsNo", FieldType::Text), field("GoodsName", FieldType::Text),
                                 field("Quantity", FieldType::Decimal), field("Amount", FieldType::Decimal)});
        const QStringList stores{QStringLiteral("北京总店"), QStringLiteral("上海分店"),
                                 QStringLiteral("广州分店"), QStringLiteral("成都分店")};
        const QStringList types{QStringLiteral("男装上衣"), QStringLiteral("女装连衣裙"),
                                QStringLiteral("牛仔裤"), QStringLiteral("童装"), QStringLiteral("配饰")};
        const QStringList names{QStringLiteral("纯棉短袖T恤"), QStringLiteral("修身牛仔外套"),
                                QStringLiteral("真丝印花衬衫"), QStringLiteral("羊毛针织开衫")};
        for (int i = 0; i < kRows; ++i) {
            fx->sales->append();
            // Rows must arrive sorted by store and then type, since a group condition starts a new
            // group when its value changes. Row 730 gets store 730 * 4 / 2000 = 1 and type (730 *
            // 20 / 2000) % 5 = 7 % 5 = 2. The type changes every 100 rows and the store every 500.
            fx->sales->setValue(0, stores[i * stores.size() / kRows]);
            fx->sales->setValue(1, types[(i * stores.size() * types.size() / kRows) % types.size()]);
            fx->sales->setValue(2, QStringLiteral("JB%1-%2").arg(100000 + i).arg(i % 7 ? "XL" : "M"));
            fx->sales->setValue(3, names[i % names.size()]);
            fx->sales->setValue(4, QVariant::fromValue(Decimal(1 + i % 9)));
            // The first factor is the row's quantity, and i * 10000 makes rows of equal quantity
            // differ: row 10 has quantity 2 and 1999000 * 2 + 100000 = 4098000 units.
            fx->sales->setValue(
                5, QVariant::fromValue(Decimal::fromUnits(qint64(1999000) * (1 + i % 9) + i * 10000)));
            fx->sales->post();
        }
        fx->sales->acceptChanges();
        fx->layout = ReportLayout::fromText(QString::fromUtf8(kTemplate));
        // The name must match Dataset=sales and the "sales." prefix of the template's fields; the
        // variable below is the one the page footer names in brackets.
        fx->data.addDataset(QStringLiteral("sales"), *fx->sales);
        fx->data.setVariable(QStringLiteral("操作员"), QStringLiteral("张三"));
        return fx;
    }();
    return *f;
}

// Without any application object instance() is null and the cast gives null too, so that case is
// also skipped. Callers must return at once on false, before they touch a font.
bool HaveGui(benchmark::State& state) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    state.SkipWithError("fonts need a QGuiApplication; the benchmark main creates only a QCoreApplication");
    return false;
}

void RenderPdf(benchmark::State& state) {
    if (!HaveGui(state)) return;
    Fixture& f = TheFixture();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    int pages = 0;
    for (auto _ : state) {
        // Layout and writing are both timed: the report is prepared anew in each iteration and the
        // file of the one before is overwritten.
        const PreparedReport r = PrepareReport(f.layout, f.data);
        if (!WriteReportPdf(r, file, nullptr, kResolution)) state.SkipWithError("PDF not written");
        pages = r.pages.size();
    }
    state.counters["pages"] = pages;
}

// The floor: what any program printing these texts must do at the least.
// Positions, fonts and texts are worked out before timing.
void RenderPdf_Floor(benchmark::State& state) {
    if (!HaveGui(state)) return;
    Fixture& f = TheFixture();
    const PreparedReport prepared = PrepareReport(f.layout, f.data);
    // One text ready to draw: font is an index into fonts, rect is in device dots and flags holds
    // the combined Qt alignment.
    struct Draw {
        int font;
        QRectF rect;
        int flags;
        QString text;
    };
    QVector<QFont> fonts;
    QHash<const ReportObject*, int> fontOf;
    QVector<QVector<Draw>> pages;
    // Report positions are in millimetres: 600 / 25.4 is about 23.62 dots per millimetre, so a 30
    // mm column is about 709 dots wide.
    const double dots = kResolution / 25.4;
    for (const auto& page : prepared.pages) {
        QVector<Draw> draws;
        for (const auto& item : page.items) {
            const ReportObject* o = item.object;
            if (item.text.isEmpty()) continue;
            // Fonts are kept per report object, not per distinct look. The index is taken before
            // the append, so it is the place the new font is about to get.
            if (!fontOf.contains(o)) {
                QFont font(o->fontFamily);
                font.setPointSizeF(o->fontSize);
                font.setBold(o->bold);
                fontOf.insert(o, fonts.size());
                fonts.append(font);
            }
            const QRectF r(item.rect.x() * dots, item.rect.y() * dots, item.rect.width() * dots,
                           item.rect.height() * dots);
            // The text is inset by half a millimetre, about 12 dots, on the left and right, so a
            // 30 mm cell leaves 29 mm for drawing.
            draws.append({fontOf.value(o), r.adjusted(0.5 * dots, 0, -0.5 * dots, 0),
                          int(o->hAlign | o->vAlign), item.text});
        }
        pages.append(draws);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("floor.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(kResolution);
        // Zero margins put the painter's origin at the corner of the paper. Layout and resolution
        // are set before the painter starts on the writer.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        for (int p = 0; p < pages.size(); ++p) {
            // The writer already starts on a first page, so a new one is begun from the second
            // onwards; otherwise the PDF would open with a blank page.
            if (p > 0) writer.newPage();
            // No font has index -1, so the first text of a page always sets its font. After that
            // setFont runs only when the font differs from the previous text's.
            int current = -1;
            for (const Draw& d : pages[p]) {
                if (d.font != current) {
                    painter.setFont(fonts[d.font]);
                    current = d.font;
                }
                painter.drawText(d.rect, d.flags, d.text);
            }
        }
        // Ending the painter completes the PDF, so this work falls inside the timed iteration.
        painter.end();
    }
    state.counters["pages"] = pages.size();
}

// Initialising this constant registers both benchmarks before main runs.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("RenderPdf", RenderPdf)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderPdf_Floor", RenderPdf_Floor)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
