// The report engine end to end: templates rendered to PDF and read back.

#include "ReportTestSupport.h"

#include "platform/report/Barcode.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

namespace {

// Templates in the text form are parsed into a ReportLayout, joined with datasets, variables and
// masks from a ReportData by PrepareReport, and then checked either as prepared items with their
// boxes in millimetres or as text read back from the PDF. Rows() turns each run of blanks into
// one, so expected rows are written with single blanks between cells. Other tests cover what the
// parser refuses, value formats, barcodes, and how Report turns a failure into a message. An
// unknown name in a template stops the preparation, so a test using this grouped template sets its
// operator variable first.
const char* kGroupedTemplate = R"T(TessalyReport 1
# sales by store and category
Report Name="销售汇总" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=ReportTitle Height=10
Text X=0 Y=0 W=190 H=10 Text="销售汇总表" Size=14 HAlign=Center
Band Kind=PageHeader Height=8
Text X=0 Y=0 W=190 H=8 Text="操作员：[操作员]"
Band Kind=GroupHeader Level=0 Height=7 Condition="sales.Store"
Text X=0 Y=0 W=100 H=7 Text="仓库：[sales.Store]"
Band Kind=GroupHeader Level=1 Height=7 Condition="sales.Category"
Text X=5 Y=0 W=100 H=7 Text="类别：[sales.Category]"
Band Kind=MasterData Height=6 Dataset=sales
Field X=10 Y=0 W=60 H=6 Text="sales.Goods"
Field X=80 Y=0 W=30 H=6 Text="sales.Amount" Decimals=2 HAlign=Right
Field X=120 Y=0 W=30 H=6 Text="sales.Cost" Decimals=2 HAlign=Right Frame=LTRB
Band Kind=GroupFooter Level=1 Height=7
Text X=10 Y=0 W=60 H=7 Text="类别小计"
Expression X=80 Y=0 W=30 H=7 Text="SUM(sales.Amount)" Decimals=2 HAlign=Right
Expression X=120 Y=0 W=30 H=7 Text="SUM(sales.Cost)" Decimals=2 HAlign=Right
Band Kind=GroupFooter Level=0 Height=7
Text X=10 Y=0 W=60 H=7 Text="仓库合计"
Text X=80 Y=0 W=30 H=7 Text="[SUM(sales.Amount)]" Decimals=2 HAlign=Right
Text X=120 Y=0 W=30 H=7 Text="[SUM(sales.Cost)]" Decimals=2 HAlign=Right
Band Kind=ReportSummary Height=8
Text X=10 Y=0 W=60 H=8 Text="总计"
Expression X=80 Y=0 W=30 H=8 Text="SUM(sales.Amount)" HAlign=Right
Expression X=120 Y=0 W=30 H=8 Text="SUM(sales.Cost)" Decimals=2 HAlign=Right
Expression X=160 Y=0 W=20 H=8 Text="COUNT(sales.Goods)" HAlign=Right
Band Kind=PageFooter Height=8
Text X=0 Y=0 W=190 H=8 Text="第[PAGE#]页 共[TOTALPAGES]页" HAlign=Center
End
)T";

// The third and fourth rows share a category but not a store. A correct engine must therefore
// close and reopen the inner group when the outer one changes, even though the inner value stays
// the same. Rows of one group stand next to each other.
std::unique_ptr<DataSet> SalesRows() {
    return MakeDataSet({Text("Store"), Text("Category"), Text("Goods"), Money("Amount"), Money("Cost")},
                       {
                           {"北京店", "上衣", "衬衫", Dec("10.10"), Dec("6.00")},
                           {"北京店", "上衣", "外套", Dec("20.20"), Dec("12.00")},
                           {"北京店", "裤子", "牛仔裤", Dec("0.1"), Dec("0.05")},
                           {"上海店", "裤子", "短裤", Dec("0.2"), Dec("0.10")},
                           {"上海店", "裤子", "长裤", Dec("5.00"), Dec("3.00")},
                       });
}

// The layout is parsed afresh on each call, so a test cannot change it for another. With the
// default empty list nothing is masked.
PreparedReport PrepareSales(const DataSet& sales, const QStringList& masked = {}) {
    ReportData data;
    data.addDataset(QStringLiteral("sales"), sales);
    data.setVariable(QStringLiteral("操作员"), QStringLiteral("张三"));
    data.setMaskedFields(masked);
    return PrepareReport(ReportLayout::fromText(QString::fromUtf8(kGroupedTemplate)), data);
}

} // namespace

TEST(ReportEngine, GroupsAndSumsReadBackExact) {
    const auto sales = SalesRows();
    const QStringList rows = Rows(Rendered(PrepareSales(*sales)));
    // The sums can be followed by hand: 10.10 + 20.20 gives 30.30, the 0.1 of the next category
    // makes the store 30.40, and the other store's 5.20 makes 35.60. That total prints as 35.6
    // because its expression sets no Decimals, while the cost beside it sets 2 and prints 21.15.
    // The last 5 is the row count.
    const QStringList expected{
        "销售汇总表",         "操作员：张三",       "仓库：北京店",         "类别：上衣",
        "衬衫 10.10 6.00",    "外套 20.20 12.00",   "类别小计 30.30 18.00", "类别：裤子",
        "牛仔裤 0.10 0.05",   "类别小计 0.10 0.05", "仓库合计 30.40 18.05", "仓库：上海店",
        "类别：裤子",         "短裤 0.20 0.10",     "长裤 5.00 3.00",       "类别小计 5.20 3.10",
        "仓库合计 5.20 3.10", "总计 35.6 21.15 5",  "第1页 共1页"};
    EXPECT_EQ(rows, expected);
}

TEST(ReportEngine, MaskedFieldsAndTheirSumsPrintStars) {
    const auto sales = SalesRows();
    // The mask is given in lower case while the column is Cost, so the match must ignore case. It
    // has to reach the sums too, whether they stand in an Expression or in a bracketed Text.
    const QString text = Rendered(PrepareSales(*sales, {QStringLiteral("cost")}));
    const QStringList rows = Rows(text);
    EXPECT_TRUE(rows.contains(QStringLiteral("衬衫 10.10 ******"))) << text.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("类别小计 30.30 ******")));
    EXPECT_TRUE(rows.contains(QStringLiteral("仓库合计 30.40 ******")));
    EXPECT_TRUE(rows.contains(QStringLiteral("总计 35.6 ****** 5")));
    // Subtotals are searched for as well as single costs, since a printed sum would give the
    // hidden column away. The cost 0.10 could not be listed here: it is also an amount that prints
    // openly.
    for (const char* secret : {"6.00", "12.00", "18.00", "18.05", "21.15", "3.10"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
}

TEST(ReportEngine, MaskingOneDatasetLeavesAnotherDatasetsFieldOfThatName) {
    const auto sales = SalesRows();
    ReportData data;
    data.addDataset(QStringLiteral("sales"), *sales);
    // A name with a dataset prefix masks the field in that dataset alone. The dataset need not
    // have been added: only sales is known here, and the mask on other still takes effect.
    data.maskField(QStringLiteral("other.Cost"));
    EXPECT_FALSE(data.isMasked(QStringLiteral("sales"), QStringLiteral("Cost")));
    EXPECT_TRUE(data.isMasked(QStringLiteral("OTHER"), QStringLiteral("cost")));
    // Without a prefix the mask is tied to no dataset, so the same question about sales now gets
    // the opposite answer.
    data.maskField(QStringLiteral("Cost"));
    EXPECT_TRUE(data.isMasked(QStringLiteral("sales"), QStringLiteral("COST")));
}

TEST(ReportEngine, PageBreaksKeepBandsWholeAndRepeatHeaderAndFooter) {
    QVector<QVariantList> data;
    for (int i = 1; i <= 120; ++i)
        data.append({QStringLiteral("仓"), QStringLiteral("类"), QStringLiteral("商品%1").arg(i), Dec("1.5"),
                     Dec("1")});
    const auto sales =
        MakeDataSet({Text("Store"), Text("Category"), Text("Goods"), Money("Amount"), Money("Cost")}, data);
    // This is a layout of the test's own, changed below before it is prepared; the template text
    // stays as it is for the other tests.
    ReportLayout t = ReportLayout::fromText(QString::fromUtf8(kGroupedTemplate));
    // Without groups: title 10, header 8, footer 8 and rows of 6 on 277 mm of body.
    t.bands.removeIf([](const ReportBand& b) {
        // Headers and footers go together, as a group footer without its header makes no valid
        // template. Left in, the group bands would also take room on the pages and upset the row
        // counts worked out below.
        return b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter;
    });
    ReportData rd;
    rd.addDataset(QStringLiteral("sales"), *sales);
    rd.setVariable(QStringLiteral("操作员"), QStringLiteral("李四"));
    const PreparedReport prepared = PrepareReport(t, rd);
    const QStringList pages = RenderedPages(prepared);
    // The cast drops the fraction because a row that does not fit whole moves to the next page:
    // 251 / 6 = 41.8 gives 41, and 261 / 6 = 43.5 gives 43. The third page gets the remaining 36
    // rows, 216 mm, which leaves room for the summary band of 8.
    const int firstPageRows = int((277 - 10 - 8 - 8) / 6); // 41
    const int otherPageRows = int((277 - 8 - 8) / 6);      // 43
    ASSERT_EQ(prepared.pages.size(), 3);
    ASSERT_EQ(pages.size(), 3);
    // Anchored at both ends, so a row with a cell missing or a neighbour's text run into it does
    // not count. The data holds 1.5 and 1; the two decimals come from the template.
    const QRegularExpression goodsRow(QStringLiteral("^商品(\\d+) 1.50 1.00$"));
    // Runs on across the pages and is not reset for each one, so a row lost or repeated at a page
    // break shows as a wrong number in the rows after it.
    int expectedNext = 1;
    const int expectedRows[] = {firstPageRows, otherPageRows, 120 - firstPageRows - otherPageRows};
    for (int p = 0; p < 3; ++p) {
        const QStringList rows = Rows(pages[p]);
        EXPECT_TRUE(rows.contains(QStringLiteral("操作员：李四"))) << p;
        EXPECT_TRUE(rows.contains(QStringLiteral("第%1页 共3页").arg(p + 1))) << p;
        // The title belongs to the report and not to the page: it must be there on the first page
        // and missing on the others.
        EXPECT_EQ(rows.contains(QStringLiteral("销售汇总表")), p == 0);
        int count = 0;
        for (const QString& r : rows) {
            const auto m = goodsRow.match(r);
            if (!m.hasMatch()) continue;
            EXPECT_EQ(m.captured(1).toInt(), expectedNext++); // in order, none lost or repeated
            ++count;
        }
        EXPECT_EQ(count, expectedRows[p]) << p;
    }
    // The summary adds up the rows of all three pages: 120 x 1.5 prints as 180 without Decimals,
    // 120 x 1 as 120.00 with two, and the count is 120.
    EXPECT_TRUE(Rows(pages[2]).contains(QStringLiteral("总计 180 120.00 120")));
    // No item reaches into the page footer's room or past the paper.
    for (const auto& page : prepared.pages)
        for (const auto& item : page.items)
            EXPECT_LE(item.rect.bottom(), 297 - 10 + 1e-6);
}

TEST(ReportEngine, GroupStartingOnNewPage) {
    const auto sales = SalesRows();
    ReportLayout t = ReportLayout::fromText(QString::fromUtf8(kGroupedTemplate));
    // Only the outer group gets the break. Setting it on the inner level too would start a further
    // page at the change of category within the first store.
    for (auto& b : t.bands)
        if (b.kind == BandKind::GroupHeader && b.level == 0) b.newPage = true;
    ReportData rd;
    rd.addDataset(QStringLiteral("sales"), *sales);
    rd.setVariable(QStringLiteral("操作员"), QStringLiteral("张三"));
    const QStringList pages = RenderedPages(PrepareReport(t, rd));
    // Two stores give two pages and not three: the first group stays on the page that holds the
    // report title, as a break before it would leave that page without rows.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("北京店")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("上海店")));
    EXPECT_TRUE(Rows(pages[1]).contains(QStringLiteral("第2页 共2页")));
}

TEST(ReportEngine, MasterAndDetailLinkedByKey) {
    // The third order has neither lines nor a date, which covers a master row without details and
    // a null in a text template.
    const auto orders =
        MakeDataSet({Text("OrderNo"), Text("Client"), Field("OrderDate", FieldType::DateTime)},
                    {{"XD001", "王五服饰", QDateTime(QDate(2024, 3, 9), QTime(0, 0))},
                     {"XD002", "赵六商行", QDateTime(QDate(2024, 3, 10), QTime(0, 0))},
                     {"XD003", "无明细", QVariant()}});
    // The lines stand in another order than the orders, so they can be matched by the key alone
    // and not by position.
    const auto lines = MakeDataSet({Text("OrderNo"), Text("Goods"), Money("Qty"), Money("Price")},
                                   {{"XD002", "夹克", Dec("1"), Dec("99.90")},
                                    {"XD001", "T恤", Dec("3"), Dec("19.99")},
                                    {"XD001", "短裙", Dec("2"), Dec("0.5")}});
    // The same SUM stands in two bands with different reach: in the master band it takes the lines
    // of the current order, and this before they are printed, while in the summary it takes them
    // all. [Client] and [Goods] carry no dataset name and are found through the band they stand
    // in.
    const QString text = QString::fromUtf8(R"T(TessalyReport 1
Report Name=orders Width=148 Height=210 Left=5 Top=5 Right=5 Bottom=5
Band Kind=MasterData Height=8 Dataset=orders
Text X=0 Y=0 W=80 H=8 Text="[orders.OrderNo] [Client] [orders.OrderDate]" DateFormat="yyyy年MM月dd日"
Expression X=90 Y=0 W=40 H=8 Text="SUM(lines.Qty*lines.Price)" Decimals=2 HAlign=Right
Band Kind=DetailData Height=6 Dataset=lines Key=OrderNo
Text X=5 Y=0 W=60 H=6 Text="[LINE#]. [Goods] x [lines.Qty]"
Expression X=90 Y=0 W=40 H=6 Text="lines.Qty * lines.Price" Decimals=2 HAlign=Right
Band Kind=ReportSummary Height=8
Text X=0 Y=0 W=80 H=8 Text="合计 [COUNT(lines.Goods)] 行"
Expression X=90 Y=0 W=40 H=8 Text="SUM(lines.Qty*lines.Price)" Decimals=2 HAlign=Right
End
)T");
    ReportData rd;
    rd.addDataset(QStringLiteral("orders"), *orders);
    rd.addDataset(QStringLiteral("lines"), *lines);
    const QStringList rows = Rows(Rendered(PrepareReport(ReportLayout::fromText(text), rd)));
    // For the first order 3 x 19.99 = 59.97 and 2 x 0.5 = 1.00 make 60.97; with 99.90 and 0.00 the
    // summary reaches 160.87. LINE# starts again at 1 under each order. The order without lines
    // prints 0.00 and no detail row, and its null date leaves nothing behind.
    const QStringList expected{"XD001 王五服饰 2024年03月09日 60.97",
                               "1. T恤 x 3 59.97",
                               "2. 短裙 x 2 1.00",
                               "XD002 赵六商行 2024年03月10日 99.90",
                               "1. 夹克 x 1 99.90",
                               "XD003 无明细 0.00",
                               "合计 3 行 160.87"};
    EXPECT_EQ(rows, expected);
}

TEST(ReportEngine, SavedReloadedTemplateRendersTheSame) {
    const auto sales = SalesRows();
    ReportLayout t = ReportLayout::fromText(QString::fromUtf8(kGroupedTemplate));
    // Objects of every kind, with values the text form must quote.
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.width = 190;
    // A horizontal line is a box without height, its thickness being held in lineWidth, so a
    // height of 0 has to survive saving and loading.
    line.height = 0;
    line.lineWidth = 0.5;
    ReportObject barcode;
    barcode.kind = ObjectKind::Barcode;
    // Twelve digits, without the check digit; the saved template must keep them as they are, and
    // the thirteenth appears only when the code is drawn.
    barcode.text = QStringLiteral("690123456789");
    barcode.barcode = BarcodeType::EAN13;
    barcode.x = 150;
    barcode.width = 40;
    barcode.height = 10;
    ReportObject quoted;
    // The text form is made of lines, key=value pairs, quotes and # comments, and this text holds
    // all of those marks. One of them written out unescaped would split the statement or cut the
    // value short on reading.
    quoted.text = QStringLiteral("说明 \"引号\" \\ = # 换行\n第二行");
    quoted.wordWrap = true;
    quoted.italic = quoted.underline = true;
    quoted.vAlign = Qt::AlignBottom;
    quoted.dateFormat = QStringLiteral("yyyy-MM-dd");
    quoted.fontFamily = QStringLiteral("Noto Sans CJK SC");
    quoted.fontSize = 9.5;
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    // The buffer writes straight into the object's byte array, so the image must be saved before
    // the object is added to the band below; the band takes a copy of what is there at that
    // moment.
    QBuffer buf(&picture.picture);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    for (auto& b : t.bands)
        if (b.kind == BandKind::ReportTitle) b.objects << line << barcode << quoted << picture;

    const QString saved = t.toText();
    EXPECT_TRUE(saved.startsWith(QStringLiteral("TessalyReport 1\n")));
    // Read back from UTF-8 bytes and not from the string, so the encoding of the Chinese texts is
    // part of the round trip.
    const ReportLayout reloaded = ReportLayout::fromBytes(saved.toUtf8());
    EXPECT_EQ(reloaded, t);
    // Comparing the second save with the first shows that the text form is stable: loading and
    // saving a template again does not alter it.
    EXPECT_EQ(reloaded.toText(), saved);

    ReportData rd;
    rd.addDataset(QStringLiteral("sales"), *sales);
    rd.setVariable(QStringLiteral("操作员"), QStringLiteral("张三"));
    const QString first = Rendered(PrepareReport(t, rd));
    EXPECT_EQ(Rendered(PrepareReport(reloaded, rd)), first);
    // The check digit is worked out when drawing: the digits weighted 1 and 3 in turn add up to 26
    // + 3 x 34 = 128, and 2 more make a multiple of ten. The number prints in the groups 1, 6 and
    // 6.
    EXPECT_TRUE(first.simplified().contains(QStringLiteral("6 901234 567892")))
        << first.toStdString(); // EAN-13 digits
}

TEST(ReportEngine, ForeignOrDamagedTextIsRefused) {
    const QString head = QStringLiteral("TessalyReport 1\nReport Name=x\n");
    const struct {
        const char* what;
        QString text;
        // The line the error must name. It is 0 where no single line is at fault and the text
        // fails as a whole: a missing End, bands that do not belong together, or margins of 30 +
        // 30 on a page 50 wide.
        int line;
    } cases[] = {
        {"empty", QString(), 0},
        {"another program's file", QStringLiteral("[Report]\nName=x\n"), 1},
        {"newer version", QStringLiteral("TessalyReport 2\nReport Name=x\nEnd\n"), 1},
        {"no End: cut short", head + QStringLiteral("Band Kind=MasterData Height=5\n"), 0},
        {"unknown statement", head + QStringLiteral("Chart X=1\nEnd\n"), 3},
        {"unknown attribute", head + QStringLiteral("Band Kind=PageHeader Colour=red\nEnd\n"), 3},
        {"unknown band kind", head + QStringLiteral("Band Kind=Column\nEnd\n"), 3},
        {"bad number", head + QStringLiteral("Band Kind=PageHeader Height=abc\nEnd\n"), 3},
        {"object before a band", head + QStringLiteral("Text X=1\nEnd\n"), 3},
        {"unterminated quote", head + QStringLiteral("Band Kind=PageHeader\nText Text=\"abc\nEnd\n"), 4},
        {"bad picture data", head + QStringLiteral("Band Kind=PageHeader\nPicture Data=\"@@@\"\nEnd\n"), 4},
        {"footer without header",
         head + QStringLiteral("Band Kind=MasterData\nBand Kind=GroupFooter Level=0\nEnd\n"), 0},
        {"group without master", head + QStringLiteral("Band Kind=GroupHeader Condition=a.b\nEnd\n"), 0},
        {"text after End", head + QStringLiteral("End\nBand Kind=PageHeader\n"), 4},
        {"margins eat the page", QStringLiteral("TessalyReport 1\nReport Width=50 Left=30 Right=30\nEnd\n"),
         0},
    };
    for (const auto& c : cases) {
        try {
            ReportLayout::fromText(c.text);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ReportFormatError& e) {
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
            // The reason is checked apart from what(), so an error that carries a line number but
            // no explanation fails.
            EXPECT_FALSE(e.reason().isEmpty());
        }
    }
    // Binary bytes (the original engine's templates, pictures) are refused before reading.
    EXPECT_THROW(ReportLayout::fromBytes(QByteArray("TessalyReport 1\0\x01\x02", 18)), ReportFormatError);
    // The bytes FF and FE cannot occur in UTF-8. The text must be refused and not read with
    // replacement characters in the name, which a later save would make permanent.
    EXPECT_THROW(ReportLayout::fromBytes(QByteArray("TessalyReport 1\nReport Name=\xff\xfe\nEnd\n")),
                 ReportFormatError);
    // A byte-order mark and Windows line ends are fine.
    EXPECT_NO_THROW(
        ReportLayout::fromBytes(QByteArray("\xEF\xBB\xBFTessalyReport 1\r\nReport Name=x\r\nEnd\r\n")));
}

TEST(ReportEngine, ExpressionsThatCannotBePrintedGiveClearErrors) {
    const auto sales = SalesRows();
    const struct {
        const char* text;
        // A part of the message that leads to the culprit in the template. The comparison minds
        // case, so the nested sum is looked for as "sum" in lower case.
        const char* mentions;
    } cases[] = {
        {"[nobody]", "nobody"},         {"[sales.Missing]", "Missing"},
        {"[stock.Qty]", "stock"},       {"[SUM(sales.Amount]", "sales.Amount"},
        {"[MAX(sales.Amount)]", "MAX"}, {"[SUM(SUM(sales.Amount))]", "sum"},
    };
    for (const auto& c : cases) {
        // Built in code and not parsed, so the error must come from PrepareReport. A new object
        // already counts as text with bracketed expressions, which is why no kind is set.
        ReportLayout t;
        ReportBand band;
        band.dataset = QStringLiteral("sales");
        ReportObject o;
        o.text = QString::fromUtf8(c.text);
        band.objects << o;
        t.bands << band;
        ReportData rd;
        rd.addDataset(QStringLiteral("sales"), *sales);
        try {
            PrepareReport(t, rd);
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const ReportError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.mentions))) << e.what();
        }
    }
}

TEST(ReportEngine, ValueFormats) {
    ReportObject o;
    // With no decimals set, the value keeps the digits it has, neither padded nor rounded.
    EXPECT_EQ(FormatReportValue(Dec("1234.5"), o), "1234.5");
    o.decimals = 2;
    // The exact half rounds up: 1234.555 at two decimals becomes 1234.56.
    EXPECT_EQ(FormatReportValue(Dec("1234.555"), o), "1234.56");
    EXPECT_EQ(FormatReportValue(qlonglong(7), o), "7.00");
    // A string that reads as a number is formatted like one, while any other text passes through
    // unchanged, as the next line shows. A column of goods numbers can thus have Decimals set
    // without harm to its letters.
    EXPECT_EQ(FormatReportValue(QStringLiteral("3.1"), o), "3.10");
    EXPECT_EQ(FormatReportValue(QStringLiteral("货号A"), o), "货号A");
    // Null prints as nothing, even with decimals set, so that a missing value cannot be taken for
    // 0.00.
    EXPECT_EQ(FormatReportValue(QVariant(), o), "");
    ReportObject d;
    d.dateFormat = QStringLiteral("yyyy/MM/dd");
    // A date held as a string is parsed and then printed in the object's format, which here drops
    // the time.
    EXPECT_EQ(FormatReportValue(QStringLiteral("2024-02-29 13:05:00"), d), "2024/02/29");
    // Without a format the time is left out when it is midnight, so a plain date does not print
    // with 00:00:00 behind it; one second past midnight would bring the time back.
    EXPECT_EQ(FormatReportValue(QDateTime(QDate(2024, 2, 29), QTime(0, 0)), ReportObject()), "2024-02-29");
    EXPECT_EQ(FormatReportValue(QDateTime(QDate(2024, 2, 29), QTime(8, 1, 2)), ReportObject()),
              "2024-02-29 08:01:02");
}

TEST(ReportEngine, TextTemplatesSplitIntoLiteralsAndExpressions) {
    // One string for three rules: [[ stands for a literal bracket, a ] inside quotes does not end
    // the expression, and a [ that is never closed stays plain text. That leaves a literal, the
    // expression a.B + 'x]y' and a second literal.
    const auto parts = ParseTextTemplate(QStringLiteral("共[[x] [a.B + 'x]y'] 元 [未闭"));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0]->literal, "共[x] ");
    ASSERT_TRUE(parts[1]->expr);
    EXPECT_EQ(parts[1]->expr->kind, ExprNode::Kind::Binary);
    EXPECT_EQ(parts[2]->literal, " 元 [未闭");
}

TEST(ReportEngine, BarcodesEncodeOrSayWhyNot) {
    EXPECT_TRUE(EncodeBarcode(BarcodeType::Code128, QStringLiteral("JB-0001/XL")).isValid());
    // EAN-13 takes twelve digits and adds the check digit itself, or thirteen if the last one is
    // right. For these digits that is 2, so the number ending in 1 is refused below.
    EXPECT_TRUE(EncodeBarcode(BarcodeType::EAN13, QStringLiteral("690123456789")).isValid());
    EXPECT_TRUE(EncodeBarcode(BarcodeType::EAN13, QStringLiteral("6901234567892")).isValid());
    EXPECT_FALSE(
        EncodeBarcode(BarcodeType::EAN13, QStringLiteral("6901234567891")).isValid()); // wrong check digit
    EXPECT_FALSE(EncodeBarcode(BarcodeType::EAN13, QStringLiteral("69012345678A")).isValid());
    EXPECT_FALSE(EncodeBarcode(BarcodeType::Code128, QStringLiteral("条码")).isValid());
    const BarcodeShape s = EncodeBarcode(BarcodeType::Code128, QStringLiteral("ABC123"));
    // Each Code 128 symbol has three bars or more, so six characters with start, check and stop
    // lie well above this bound. The exact number would depend on the code sets chosen.
    EXPECT_GT(s.bars.size(), 10);
    EXPECT_FALSE(s.labels.isEmpty());
}

TEST(ReportPrinting, WithoutDefaultPrinterTheUserIsTold) {
    // An empty name stands for a machine without a default printer, so the outcome does not depend
    // on the one running the test. The lookup is set for the whole process and is cleared again in
    // the last line.
    SetDefaultPrinterLookup([] { return QString(); });
    // Takes over the message handler for as long as it lives, so it must exist before the report
    // runs. It records the message and answers at once, where a dialog would wait for a user.
    MessageRecorder messages;
    const auto sales = SalesRows();
    Report report;
    report.loadFromText(QString::fromUtf8(kGroupedTemplate));
    report.data.addDataset(QStringLiteral("sales"), *sales);
    report.setVariable(QStringLiteral("操作员"), QStringLiteral("张三"));
    // The report itself could be prepared, having its dataset and its variable; the missing
    // printer is thus the one thing left to fail.
    EXPECT_FALSE(report.showOrPrint(false));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].type, mdtError);
    EXPECT_EQ(messages.shown[0].message, QString::fromUtf8(kNoDefaultPrinterText));
    SetDefaultPrinterLookup(nullptr);
}

TEST(ReportPrinting, AReportThatCannotBePreparedIsReportedNotThrown) {
    MessageRecorder messages;
    Report report;
    report.loadFromText(QString::fromUtf8(kGroupedTemplate)); // no dataset handed in
    // The preparation throws, but callers of showOrPrint get false and a single message. The user
    // reads the general text, and the detail names the dataset that is missing.
    EXPECT_FALSE(report.showOrPrint(true));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].message, QString::fromUtf8(kPrintFailedText));
    EXPECT_TRUE(messages.shown[0].detail.contains(QStringLiteral("sales")));
}

// Chinese text prints in "WenQuanYi Zen Hei" unless a template says otherwise,
// and reads back from the PDF as the very characters printed (入 stays U+5165).
TEST(ReportEngine, ChineseTextPrintsInTheDefaultFontAndReadsBackExact) {
    const QString words = QStringLiteral("入库单 出入库汇总 退货入仓");
    // The template names no font, so the one checked below can only be the default. It has no
    // expressions either, which is why an empty ReportData is enough later on.
    const ReportLayout t = ReportLayout::fromText(QStringLiteral("TessalyReport 1\n"
                                                                 "Report Name=x\n"
                                                                 "Band Kind=ReportTitle Height=10\n"
                                                                 "Text X=0 Y=0 W=150 H=10 Text=\"%1\"\n"
                                                                 "End\n")
                                                      .arg(words));
    EXPECT_EQ(t.bands[0].objects[0].fontFamily, QString::fromLatin1(kDefaultReportFont));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cjk.pdf"));
    ASSERT_TRUE(WriteReportPdf(PrepareReport(t, ReportData()), file));
    EXPECT_EQ(PdfText(file).simplified(), words);
    QProcess fonts;
    // The right characters in the text do not prove the right font, since a fallback font would
    // read back just the same; pdffonts lists the fonts the file really uses.
    fonts.start(QStringLiteral("pdffonts"), {file});
    ASSERT_TRUE(fonts.waitForFinished(60000));
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains(QStringLiteral("WenQuanYi"), Qt::CaseInsensitive)) << list.toStdString();
}

// A wrapping field prints its whole value: the text breaks into the lines its
// box holds and the band grows by what they lack; the row's other framed
// cells stretch with it, what lies below moves down, and the grown rows still
// break pages whole. A value that fits keeps its row as designed.
TEST(ReportEngine, AWrappingTextGrowsItsBandAndMovesWhatLiesBelow) {
    // Ends in a long run of letters and digits without a blank, so the text cannot rely on
    // breaking between words alone.
    const QString longName = QStringLiteral(
        "Hangzhou Northern Wool Spinning and Knitwear Manufacturing Co Ltd W1234567890123456789012");
    QVector<QVariantList> data;
    // Odd rows get the long name and even rows the short one, so each grown row is followed by one
    // that must return to the designed 6 mm.
    for (int i = 1; i <= 60; ++i)
        data.append({i % 2 ? longName : QStringLiteral("短"), Dec("1")});
    const auto rows = MakeDataSet({Text("Name"), Money("Amount")}, data);
    const ReportLayout t = ReportLayout::fromText(
        QStringLiteral("TessalyReport 1\n"
                       "Report Name=Wrap\n"
                       "Band Kind=ReportTitle Height=14\n"
                       "Text X=0 Y=0 W=30 H=6 Text=\"[Title]\" WordWrap=1\n"
                       "Text X=30 Y=0 W=30 H=6 Text=\"caption\"\n"
                       "Text X=0 Y=8 W=60 H=6 Text=\"below\"\n"
                       "Band Kind=MasterData Height=6 Dataset=rows\n"
                       "Field X=0 Y=0 W=25 H=6 Text=rows.Name Frame=LTRB WordWrap=1\n"
                       "Field X=25 Y=0 W=20 H=6 Text=rows.Amount Frame=LTRB Decimals=2 HAlign=Right\n"
                       "End\n"));
    ReportData rd;
    rd.addDataset(QStringLiteral("rows"), *rows);
    rd.setVariable(QStringLiteral("Title"), longName);
    const PreparedReport prepared = PrepareReport(t, rd);
    ASSERT_GE(prepared.pages.size(), 2);
    // The title's long text grows its row; the caption beside it stretches and
    // the text below moves down by as much.
    const auto& title = prepared.pages[0].items;
    ASSERT_GE(title.size(), 3);
    EXPECT_EQ(QString(title[0].text).remove('\n'), longName);
    EXPECT_TRUE(title[0].lines);
    EXPECT_GT(title[0].rect.height(), 6 * 3);
    EXPECT_DOUBLE_EQ(title[1].rect.height(), title[0].rect.height());
    // By design the first text ends at 6 and the one below starts at 8. That gap of 2 mm must
    // remain, however far the first text grows.
    EXPECT_NEAR(title[2].rect.top() - title[0].rect.bottom(), 2, 1e-6);
    // The rows, in order, each directly below the one before it.
    int row = 0;
    for (const auto& page : prepared.pages) {
        // Starts afresh on each page, as the first row there has no row above it to touch; -1
        // means none seen yet.
        double previousBottom = -1;
        for (int i = 0; i < page.items.size(); ++i) {
            const PreparedItem& name = page.items[i];
            if (name.object->text != QLatin1String("rows.Name")) continue;
            // Items come in the order of the band's objects, so the amount directly follows the
            // name of its row. A new field between the two in the template would break this.
            const PreparedItem& amount = page.items[i + 1];
            ++row;
            EXPECT_EQ(QString(name.text).remove('\n'), data[row - 1][0].toString()) << row;
            EXPECT_DOUBLE_EQ(amount.rect.top(), name.rect.top()) << row;
            EXPECT_DOUBLE_EQ(amount.rect.height(), name.rect.height()) << row;
            if (row % 2) {
                EXPECT_GT(name.rect.height(), 6 * 2) << row;
            } else {
                EXPECT_DOUBLE_EQ(name.rect.height(), 6) << row;
            }
            if (previousBottom >= 0) {
                EXPECT_NEAR(name.rect.top(), previousBottom, 1e-6) << row;
            }
            previousBottom = name.rect.bottom();
            EXPECT_LE(name.rect.bottom(), 297 - 10 + 1e-6) << row;
        }
    }
    // The checks above run only for rows that were found; without this count, rows dropped at the
    // end would go unnoticed.
    EXPECT_EQ(row, 60);
}

namespace {

// A page 120 mm high: the page header (a caption and the column titles), a
// body of rows whose remark column holds a few characters a line, and the
// page count in the footer.
const char* kRemarkTemplate = R"T(TessalyReport 1
Report Name="采购订单明细表" Width=100 Height=120 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=16
Text X=0 Y=0 W=80 H=8 Text="采购订单明细表" Size=12 HAlign=Center
Text X=0 Y=10 W=30 H=6 Text="单号" Frame=LTRB WordWrap=1
Text X=30 Y=10 W=12 H=6 Text="备注" Frame=LTRB WordWrap=1
Text X=42 Y=10 W=38 H=6 Text="金额" Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=rows
Field X=0 Y=0 W=30 H=6 Text="rows.OrderNo" Frame=LTRB WordWrap=1
Field X=30 Y=0 W=12 H=6 Text="rows.Remark" Frame=LTRB WordWrap=1
Field X=42 Y=0 W=38 H=6 Text="rows.Amount" Decimals=2 HAlign=Right Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=6
Text X=0 Y=0 W=42 H=6 Text="合计" Frame=LTRB
Expression X=42 Y=0 W=38 H=6 Text="SUM(rows.Amount)" Decimals=2 HAlign=Right Frame=LTRB
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=80 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" HAlign=Center
End
)T";

} // namespace

// A row taller than a page continues on the next pages below the page header
// and its column titles: the remark's lines carry over in order, the row's
// cells stay framed one height on each page, nothing is drawn outside the
// page body, and the rows after it follow.
TEST(ReportLayoutPages, ARowTallerThanAPageContinuesOnTheNextPages) {
    // 6 x 33 + 17 = 215 characters in a column 12 mm wide, while a page leaves 120 - 20 - 16 - 8 =
    // 76 mm for rows. The distinct ending shows whether the last piece arrived.
    const QString remark =
        QStringLiteral("面料需经检验合格后方可入库，色差超过标准的整批退回供应商重新生产。").repeated(6) +
        QStringLiteral("A2026-XL-0012 end");
    const auto rows =
        MakeDataSet({Text("OrderNo"), Text("Remark"), Money("Amount")},
                    {{QStringLiteral("CG20261215-0001"), QStringLiteral("加急"), Dec("12345.67")},
                     {QStringLiteral("CG20261215-0002"), remark, Dec("98.5")},
                     {QStringLiteral("CG20261215-0003"), QStringLiteral("普通"), Dec("118200")}});
    ReportData rd;
    rd.addDataset(QStringLiteral("rows"), *rows);
    const PreparedReport prepared =
        PrepareReport(ReportLayout::fromText(QString::fromUtf8(kRemarkTemplate)), rd);
    ASSERT_GE(prepared.pages.size(), 3);

    // Counts the pieces of remarks and not the rows: a row carried over a page break adds one for
    // each page it touches.
    int remarks = 0;
    QString pieces;
    for (int p = 0; p < prepared.pages.size(); ++p) {
        const auto& items = prepared.pages[p].items;
        int titles = 0;
        for (int i = 0; i < items.size(); ++i) {
            const PreparedItem& item = items[i];
            // One title from the page header's caption and one from its column titles, so a page
            // that continues a row must show both again and the count must be 2.
            if (item.text == QStringLiteral("采购订单明细表") || item.text == QStringLiteral("备注"))
                ++titles;
            if (item.object->text != QLatin1String("rows.Remark")) continue;
            // The row's three cells share its top and height on every page.
            ASSERT_GE(i, 1);
            // The neighbours are read next: the order number before the remark and the amount
            // after it. ASSERT stops the test before an index could leave the list.
            ASSERT_LT(i + 1, items.size());
            EXPECT_DOUBLE_EQ(items[i - 1].rect.top(), item.rect.top()) << p;
            EXPECT_DOUBLE_EQ(items[i - 1].rect.height(), item.rect.height()) << p;
            EXPECT_DOUBLE_EQ(items[i + 1].rect.height(), item.rect.height()) << p;
            // The line breaks put in by wrapping are taken out, so the pieces joined over the
            // pages can be compared with the original text, character by character.
            pieces += QString(item.text).remove(QLatin1Char('\n'));
            ++remarks;
        }
        EXPECT_EQ(titles, 2) << "page " << p + 1 << " lacks its header";
    }
    // The rows' remarks in order, the long one in pieces over the pages.
    EXPECT_EQ(pieces, QStringLiteral("加急") + remark + QStringLiteral("普通"));
    EXPECT_GT(remarks, 3); // the long one in more than one piece
    // The boxes above come from the preparation alone. This draws the PDF and measures the words
    // in it, which also finds text that runs out of a box of the right size.
    const QStringList faults = DrawnOutsideTheirPlaces(prepared);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    const QStringList pages = RenderedPages(prepared);
    ASSERT_EQ(pages.size(), prepared.pages.size());
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(pages[p].contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages.size()))) << p;
    // 12345.67 + 98.50 + 118200 = 130644.17, so the amount of the row that is spread over several
    // pages is added once and not once per page.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("130644.17")));
}

// A wrapped text's lines are drawn within the cell its row grew to, however
// many lines it has and whichever font draws them: the object's own, or a
// fallback font with taller lines for characters the object's font lacks.
TEST(ReportLayoutPages, AGrownCellHoldsItsLinesAsThePdfDrawsThem) {
    const struct {
        const char* font;
        QString text;
    } cases[] = {
        {"WenQuanYi Zen Hei", QStringLiteral("华联纺织服装进出口有限公司上海浦东新区第一分公司").repeated(5)},
        {"WenQuanYi Zen Hei", QStringLiteral("A2026-XL-0012 B2026-XXL-0034 ").repeated(12)},
        {"DejaVu Sans", QStringLiteral("华联纺织服装进出口有限公司上海浦东新区第一分公司").repeated(5)},
        {"DejaVu Sans", QStringLiteral("款号 A2026-XL-0012 颜色 深蓝 ").repeated(10)},
    };
    for (const auto& tc : cases) {
        // The cases share their checks, so the font's name is added to each failure; two cases use
        // the same font and are told apart by the text in the fault.
        SCOPED_TRACE(tc.font);
        // Both columns show this one field in sizes 9 and 12, so the cell that needs more room
        // sets the height and the other has to stretch. The short second row checks a cell that
        // need not grow.
        const auto rows = MakeDataSet({Text("Name")}, {{tc.text}, {QStringLiteral("短")}});
        // A single arg() fills both places marked %1, so the two columns always share the font
        // under test.
        const ReportLayout t = ReportLayout::fromText(
            QStringLiteral("TessalyReport 1\n"
                           "Report Name=Lines Width=100 Height=297 Left=10 Top=10 Right=10 Bottom=10\n"
                           "Band Kind=MasterData Height=6 Dataset=rows\n"
                           "Field X=0 Y=0 W=24 H=6 Text=rows.Name Frame=LTRB WordWrap=1 Size=9 Font=\"%1\"\n"
                           "Field X=24 Y=0 W=20 H=6 Text=rows.Name Frame=LTRB WordWrap=1 Size=12 "
                           "Font=\"%1\" VAlign=Bottom\n"
                           "End\n")
                .arg(QString::fromLatin1(tc.font)));
        ReportData rd;
        rd.addDataset(QStringLiteral("rows"), *rows);
        const PreparedReport prepared = PrepareReport(t, rd);
        ASSERT_GE(prepared.pages.size(), 1);
        // Makes sure the case tests what it should: a text that stayed on one line would leave the
        // cell at 6 mm, and the check of its drawn lines would prove little.
        EXPECT_GT(prepared.pages[0].items[0].rect.height(), 40);
        const QStringList faults = DrawnOutsideTheirPlaces(prepared);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}
