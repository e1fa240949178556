// Every document window prints out of the box: the program started from an
// empty data folder, a purchase receipt and a sales delivery entered and
// saved from the main menu, each printed through its print menu's system
// template, the preview's "save as PDF" and the file dialog; the PDF read
// back with pdftotext shows the kind's caption, the master's fields, the
// line with its colour and size, the totals in figures and in words and the
// signatures.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/shell/PrintRoad.h"

#include "backoffice/documents/LineEntry.h"
#include "backoffice/documents/RootOrder.h"
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/trade/MoneyForms.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/InOutOrderForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// One document kind to enter and print. The form name identifies the window and names the PDF, the
// partner code is typed in, and the caption and partner name are looked for on the page. The Latin
// members are read with fromLatin1, the Chinese ones with fromUtf8.
struct Kind {
    const char* menuItem;
    const char* form;
    const char* partnerCode;
    const char* caption;
    const char* partnerName;
};
// The order matters: the checks on the PDFs choose amount and wording by index, 0 for buying and 1
// for selling, and expect exactly two files. A new row needs its own expected amount there.
const Kind kKinds[] = {
    {"NCKBuyOrder", "frmCKJHOrder", "PS01", "采购入库单", "华联纺织"},
    {"NCKSaleORder", "frmCKXSOrder", "PC01", "销售出库单", "百货商场"},
};

class DocumentPrintRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        // Set after the base's SetUp, so that the path is in place before a test body starts the
        // program.
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Filled through RunLoggedIn with the message boxes of a run. It belongs to the fixture, so a
    // test with two log-ins has to clear it between them.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(DocumentPrintRoadTest);

} // namespace

TEST_P(DocumentPrintRoadTest, AReceiptAndADeliveryPrintTheirSystemTemplateToPdf) {
    // The callback is entered repeatedly and does one step each time: false asks for another call,
    // true ends the run. Everything that must last from call to call is therefore declared out
    // here.
    enum { Open, Enter, Save, Printing, Next, Done } step = Open;
    PdfPrintSteps printing;
    int kind = 0;
    QString number;
    QStringList pdfs, numbers, failures;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        main.resize(1200, 760);
        Connection& c = MainConnection();
        const Kind& k = kKinds[kind];
        QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
        auto* w = sub ? qobject_cast<TfrmInOutOrder*>(sub->widget()) : nullptr;
        // Both kinds use the same window class, and the receipt's window may still be the active
        // one while the delivery's is opening. The object name tells them apart; with the wrong
        // one w becomes null and the step waits.
        if (w && w->objectName() != QLatin1String(k.form)) w = nullptr;
        switch (step) {
        case Open:
            // Open runs once for each kind, but the master data may be inserted only once. The
            // goods row is inserted last and stands for all four.
            if (!c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"PG1"})) {
                c.exec(
                    "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('PS1','PS01',?)",
                    {QStringLiteral("华联纺织")});
                c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('PC1','PC01',?)",
                       {QStringLiteral("百货商场")});
                c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('PW1','PW',?,0)",
                       {QStringLiteral("总仓")});
                c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, "
                       "SRefPrice) VALUES('PG1','P100',?,?,0,12,20)",
                       {QStringLiteral("衬衫"), QStringLiteral("件")});
            }
            EXPECT_TRUE(main.runMenuItem(QString::fromLatin1(k.menuItem)));
            step = Enter;
            return false;
        case Enter:
            if (!w) return false;
            QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
            TypeAndEnter(w->suidbPartner, QString::fromLatin1(k.partnerCode));
            TypeAndEnter(w->suidbStoreName, QStringLiteral("PW"));
            // The goods go to the current line, so the cursor is put on the first one before the
            // choice. It is put there again afterwards, so that the quantity lands on the same
            // line wherever the choice left the cursor.
            w->dtsDetail->first();
            w->lineEntry().WMGoodsChosen(QStringLiteral("PG1"));
            w->dtsDetail->first();
            w->dtsDetail->setValue(QStringLiteral("Quantity"), 10);
            // Posting ends the edit of the line before the save is clicked. The quantity of 10
            // gives the amounts checked later: 10 x 12 = 120 for the receipt and 10 x 20 = 200 for
            // the delivery.
            w->dtsDetail->post();
            // Handed to Later, so this call returns before the save runs and a message box opened
            // by it would not hold the callback.
            Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
            step = Save;
            return false;
        case Save:
            if (!w) return false;
            // A save button that is still enabled means the document was not stored. There is no
            // second look: the run ends here with the failure noted and the step short of Done.
            if (w->bSave->isEnabled()) {
                failures << QStringLiteral("%1 not saved").arg(k.form);
                return true;
            }
            // Read only after the save, when the document has its final number; the PDF must show
            // exactly this one.
            number = w->dtsMain->text(QStringLiteral("OrderNo"));
            numbers << number;
            // The file carries the form name, so the second kind does not overwrite the first
            // one's PDF before both are read at the end.
            printing.start(w->suitbPrint, m_dir.path() + QStringLiteral("/%1.pdf").arg(k.form));
            step = Printing;
            return false;
        case Printing:
            // The print steps advance a little on each call and report true when they are over,
            // well or badly. The failure text and the PDF path are therefore read only after that.
            if (!printing.tick()) return false;
            if (!printing.failure().isEmpty()) {
                failures << QStringLiteral("%1: %2").arg(k.form, printing.failure());
                return true;
            }
            pdfs << printing.pdf();
            step = Next;
            return false;
        case Next:
            // Counts up before comparing: after the receipt kind becomes 1, which is below 2, and
            // the steps start again; after the delivery it becomes 2 and the run ends.
            if (++kind < int(std::size(kKinds))) {
                step = Open;
                return false;
            }
            step = Done;
            return true;
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(step, Done);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    // An ASSERT, because the loop below reads pdfs[0] and pdfs[1] and a missing file would put it
    // out of range.
    ASSERT_EQ(pdfs.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kKinds[i].form);
        const QString text = PdfPlainText(pdfs[i]);
        // 10 at the goods' reference price: 120 buying, 200 selling.
        const QString amount = i == 0 ? QStringLiteral("120.00") : QStringLiteral("200.00");
        const QString words = i == 0 ? QStringLiteral("壹佰贰拾元") : QStringLiteral("贰佰元");
        // Each text must come out of the PDF unbroken, since line breaks are not evened out here.
        // The order on the page is not checked.
        for (const QString& expected :
             {QString::fromUtf8(kKinds[i].caption), numbers.value(i),
              QString::fromUtf8(kKinds[i].partnerName), QStringLiteral("总仓"), QStringLiteral("单据日期"),
              QStringLiteral("P100"), QStringLiteral("衬衫"), QStringLiteral("颜色"), QStringLiteral("尺码"),
              QStringLiteral("合计"), amount, words, QStringLiteral("制单人"),
              QStringLiteral("Administrator"), QStringLiteral("审核人"), QStringLiteral("第1页")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n"
                                                 << text.toStdString();
    }
    // No message but the exit question: nothing failed on the way.
    EXPECT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
}

// A receipt of money, opened by its number as a report's drill-down opens it
// and printed through its print menu, once logged in Chinese and once in
// English: its full document numbers, the operator, the type by the name the
// window shows, and in English every caption, the amount in words and the
// page numbers in English, the template listed by its English name.
TEST_P(DocumentPrintRoadTest, AReceiptOfMoneyPrintsWholeInTheLanguageOfTheLogIn) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        enum { Open, Print, Printing, Done } step = Open;
        PdfPrintSteps printing;
        QString receipt, delivery, failure;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            TfrmXSPay* w = nullptr;
            // Opening a document by its number may leave other receipt windows around, so the
            // number decides. The test for an empty number matters before Open has run: without it
            // a window with a blank number would match.
            for (TfrmXSPay* d : main.findChildren<TfrmXSPay*>())
                if (d->isVisible() && !receipt.isEmpty() && d->dtsMain->text("OrderNo") == receipt) w = d;
            switch (step) {
            case Open: {
                // A delivery and the receipt settling it, numbered as the program numbers them.
                TransactionGuard tx(c);
                // Both numbers are taken inside the transaction that also inserts the documents,
                // so numbers and rows are committed together. Each log-in draws new numbers, which
                // is why only the client needs the check for an existing row.
                delivery = GetBillNo(c, QStringLiteral("CKXSCheck"), 1);
                receipt = GetBillNo(c, QStringLiteral("XSReceive"), 1);
                if (!c.exists("SELECT 1 FROM JBClient WHERE ClientNo='RC1'"))
                    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) "
                           "VALUES('RC1','RC01','Harbour Mall')");
                c.exec("INSERT INTO CKXSCheck(OrderNo, OrderDate, ClientNo, InOutTypeNo, Operator, Amount, "
                       "CheckFlag, CheckMan) VALUES(?,'2026-12-14 00:00:00','RC1',1,'Administrator',1234.5,1,"
                       "'Administrator')",
                       {delivery});
                c.exec("INSERT INTO XSReceive(OrderNo, OrderDate, Operator, ClientNo, PayType, Amount, "
                       "CheckMan) "
                       "VALUES(?,'2026-12-15 00:00:00','Administrator','RC1',1,1234.5,'Administrator')",
                       {receipt});
                // This line ties the receipt to the delivery, which is how the delivery's number
                // gets onto the printed page. It settles the full 1234.5 with an adjustment of 0,
                // matching the amounts of both documents.
                c.exec(
                    "INSERT INTO XSReceiveDetail(OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount) "
                    "VALUES(?,1,?,1234.5,0,1234.5)",
                    {receipt, delivery});
                // Committed before the window is asked for, so the window finds finished rows to
                // load.
                tx.commit();
                // The number is copied into the inner function because that runs after this call
                // has returned.
                Later(&main, [&main, this_receipt = receipt] {
                    OpenDocumentWindow(QStringLiteral("frmXSPay"), QString(), this_receipt, &main);
                });
                step = Print;
                return false;
            }
            case Print:
                if (!w) return false;
                printing.start(w->suitbPrint,
                               m_dir.path() + QStringLiteral("/frmXSPay-%1.pdf").arg(language ? "en" : "zh"));
                step = Printing;
                return false;
            case Printing:
                if (!printing.tick()) return false;
                failure = printing.failure();
                step = Done;
                return true;
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // The checks below need a finished PDF, so these stop the test. An ASSERT leaves the whole
        // test, so a failure in Chinese also skips the English log-in.
        ASSERT_EQ(step, Done);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        const QString text = PdfPlainText(printing.pdf());
        // Every run of spaces and line breaks becomes one space, so a phrase that the layout
        // splits, such as "Page 1 of 1", can still be found. Numbers and names are searched in the
        // raw text, where a break inside them would count as an error.
        const QString simple =
            QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        // Whole numbers and names, and the type as the window names it.
        for (const QString& expected :
             {receipt, delivery, QStringLiteral("Administrator"), QStringLiteral("Harbour Mall"),
              TranslateText(QStringLiteral("应收款"))})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n"
                                                 << text.toStdString();
        // The receipt is stored with PayType 1. The page must show its name, so "类型：1" or "Type:
        // 1" is refused; the word boundary lets a longer number such as 12 pass.
        EXPECT_FALSE(simple.contains(QRegularExpression(QStringLiteral("(类型|Type)\\s*[：:]\\s*1\\b"))))
            << text.toStdString();
        if (language == 0) {
            EXPECT_EQ(printing.templateName(), QStringLiteral("销售收款单"));
            // 1234.5 in words ends in 伍角, five tenths, with no smaller unit after it.
            for (const QString& expected :
                 {QStringLiteral("本次结算金额"), QStringLiteral("壹仟贰佰叁拾肆元伍角"),
                  QStringLiteral("第1页 共1页"), QStringLiteral("制单人")})
                EXPECT_TRUE(simple.contains(expected)) << expected.toStdString() << " not in:\n"
                                                       << text.toStdString();
        } else {
            // The expected name goes through the program's own translation, so the test follows a
            // changed wording as long as list and dictionary agree.
            EXPECT_EQ(printing.templateName(), TranslateText(QStringLiteral("销售收款单")));
            // Nothing Chinese on the page: the data is Latin, the captions English.
            const QRegularExpression han(QStringLiteral("\\p{Han}+"));
            // The runs are collected first, so that a failure lists each caption left in Chinese
            // and not just the fact that there is one.
            QStringList chinese;
            for (auto it = han.globalMatch(text); it.hasNext();)
                chinese << it.next().captured();
            EXPECT_TRUE(chinese.isEmpty()) << chinese.join(", ").toStdString() << " in:\n"
                                           << text.toStdString();
            // The decimal part appears as hundredths: 1234.5 gives "and 50/100".
            for (const QString& expected :
                 {TranslateText(QStringLiteral("销售收款单")), TranslateText(QStringLiteral("本次结算金额")),
                  QStringLiteral("One Thousand Two Hundred Thirty-Four and 50/100"),
                  QStringLiteral("Page 1 of 1")})
                EXPECT_TRUE(simple.contains(expected)) << expected.toStdString() << " not in:\n"
                                                       << text.toStdString();
        }
        // The list is not expected to be empty, since leaving the program asks a question too.
        // Only boxes that speak of a failure count.
        for (const QString& box : boxes)
            EXPECT_FALSE(box.contains(QStringLiteral("失败")) || box.contains("fail", Qt::CaseInsensitive))
                << box.toStdString();
        // Cleared so that the English pass judges its own boxes only.
        boxes.clear();
    }
}

namespace {

// What a printed page cuts: every text drawn there measured against its box
// as a printer of 600 dots an inch draws it (the renderer keeps half a
// millimetre off each side). A text the engine broke into lines is drawn line
// by line; any other on one line, or wrapped by the painter within its box.
QStringList CutTexts(const PreparedReport& report) {
    // At 600 dots an inch a millimetre is 600 / 25.4, about 23.6 dots. Box sizes are in
    // millimetres and are brought to this scale.
    constexpr double kDpi = 600, kPxPerMm = kDpi / 25.4;
    // Nothing is painted on this image. It only lends its resolution to the font metrics: 600 /
    // 0.0254 is 23622 dots a metre once rounded.
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
    device.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
    QStringList cut;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items) {
            const ReportObject* o = item.object;
            // Only objects that draw text are measured; other kinds and empty texts have nothing
            // that could be cut.
            if (item.text.isEmpty() || (o->kind != ObjectKind::Text && o->kind != ObjectKind::Field &&
                                        o->kind != ObjectKind::Expression))
                continue;
            QFont font(o->fontFamily);
            font.setPointSizeF(o->fontSize);
            font.setBold(o->bold);
            // The metrics are bound to the device, so a size in points turns into printer dots: 9
            // points are 9 / 72 inch, or 75 dots. Without it the screen's resolution would be used
            // and would not fit the box sizes.
            const QFontMetricsF metrics(font, &device);
            // The 1.0 is the half millimetre kept off on both sides, so a box 21 mm wide leaves 20
            // mm, about 472 dots. Nothing is taken off the height.
            const double width = (item.rect.width() - 1.0) * kPxPerMm;
            const double height = item.rect.height() * kPxPerMm;
            double wide = 0, high = 0;
            if (o->wordWrap && !item.lines) {
                // The height given is practically unlimited, so only the width forces a wrap and
                // the result tells the height really needed. A word too long to break makes the
                // result wider than the box and is reported as well.
                const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap, item.text);
                wide = r.width();
                high = r.height();
            } else {
                const QStringList lines = item.text.split(QLatin1Char('\n'));
                // The widest line decides. Blanks at either end are left out, since a space where
                // a line was broken cuts nothing visible.
                for (const QString& line : lines)
                    wide = std::max(wide, metrics.horizontalAdvance(line.trimmed()));
                high = metrics.height() * lines.size();
            }
            // Half a dot of tolerance, about 0.02 mm at this resolution, keeps rounding in the
            // metrics from being reported as a cut.
            if (wide > width + 0.5 || high > height + 0.5)
                cut << QStringLiteral("\"%1\" in %2 x %3 mm")
                           .arg(item.text)
                           .arg(item.rect.width())
                           .arg(item.rect.height());
        }
    return cut;
}

// The whole texts drawn, each as one text again (its line breaks taken out).
// A row taller than what is left of a page continues on the next one, its
// cells' text carried over: a cell's last piece on a page and its first on
// the next are one text again as well.
QStringList DrawnTexts(const PreparedReport& report) {
    QStringList out;
    // Keyed by the template object, which stands for one cell of the layout, so the pieces of a
    // cell can be matched across a page break.
    QHash<const ReportObject*, QString> lastOnPage;
    for (const PreparedPage& page : report.pages) {
        QHash<const ReportObject*, QString> last;
        QSet<const ReportObject*> continued;
        for (const PreparedItem& item : page.items) {
            // Line breaks set by the layout are taken out, so a 40-character code drawn on two
            // lines is found as one string.
            const QString text = QString(item.text).remove(QLatin1Char('\n'));
            out << text;
            // Only the first piece of an object on a page can continue the page before. If a cell
            // ends one page with "ab" and starts the next with "cd", the list gets "ab", "cd" and
            // "abcd". Two unrelated rows are joined the same way, which only adds one more
            // candidate to search.
            if (!continued.contains(item.object) && lastOnPage.contains(item.object))
                out << lastOnPage.value(item.object) + text;
            continued.insert(item.object);
            // Overwritten by each further row of the object, so at the end of the page the last
            // piece is left.
            last[item.object] = text;
        }
        // Replaced, not merged: an object absent from this page has nothing to carry to the next.
        // Joining therefore reaches over one page break at a time.
        lastOnPage = last;
    }
    return out;
}

// The value must lie within a single entry, so one split between separate items is not found; a
// caption around it does no harm.
bool Drawn(const QStringList& texts, const QString& value) {
    return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(value); });
}

} // namespace

// Long values print whole, in Chinese and in English: an approved opening-
// stock bill's 40-character goods code, its long name, model, unit and
// remark, and its sizes in the window's order (S, M, L, not by name); a
// purchase receipt's long supplier; a count sheet's 400-character remark.
// Each document is opened by its number and printed through its print menu;
// every text the preview's pages draw is measured against its box.
TEST_P(DocumentPrintRoadTest, LongValuesPrintWholeInTheirBoxesAndSizesInTheWindowsOrder) {
    // Forty characters without a space, so it offers no ordinary place to wrap and tests a break
    // inside a word.
    const QString code = QStringLiteral("W123456789012345678901234567890123456789");
    const QString name = QStringLiteral("女式羊毛混纺长款双排扣修身大衣加厚保暖冬季新款");
    const QString model = QStringLiteral("XL-2026-Winter-Double-Breasted");
    const QString unit = QStringLiteral("件（礼盒装）");
    const QString lineMemo = QStringLiteral("春季到货后请与供应商核对颜色与尺码明细");
    const QString supplier =
        QStringLiteral("Hangzhou Northern Wool Spinning and Knitwear Manufacturing Co Ltd");
    QString longMemo;
    // Each piece has 11 characters, as i % 10 keeps the number to one digit. The loop stops after
    // 37 pieces with 407 characters, which are then cut to 400. The changing digit makes a lost
    // piece visible, which a plain repetition might hide.
    for (int i = 0; longMemo.size() < 400; ++i)
        longMemo += QStringLiteral("盘点备注%1号货架复核。").arg(i % 10);
    longMemo.truncate(400);
    // The numbers are fixed here because the documents are inserted directly and then opened by
    // number in both languages. The order is also that of the printed reports, and the expected
    // texts are chosen by the same index.
    const struct {
        const char* form;
        const char* orderNo;
    } kDocs[] = {{"frmInitStoreGoods", "QC20261215-000001"},
                 {"frmCKJHOrder", "JH20261215-000001"},
                 {"frmCKCheck", "PD20261215-000001"}};
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        enum { Open, Print, Printing, Done } step = Open;
        int doc = 0;
        PdfPrintSteps printing;
        QStringList failures;
        // Filled during the run and measured after it, one report for each document in the order
        // of kDocs.
        QVector<PreparedReport> printed;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            const QString form = QString::fromLatin1(kDocs[doc].form);
            const QString orderNo = QString::fromLatin1(kDocs[doc].orderNo);
            TfrmRootOrder* w = nullptr;
            // Windows of documents printed earlier may still be open, so form name, number and
            // visibility must all agree.
            for (TfrmRootOrder* d : main.findChildren<TfrmRootOrder*>())
                if (d->isVisible() && d->objectName() == form && d->dtsMain->text("OrderNo") == orderNo)
                    w = d;
            switch (step) {
            case Open:
                // Runs for the first document of the first log-in only; the English pass finds the
                // goods row and uses the same data. All rows go in with one transaction, so that
                // goods row stands for the rest.
                if (doc == 0 && !c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo='LG1'")) {
                    TransactionGuard tx(c);
                    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) "
                           "VALUES('LW1','LW','Main',0)");
                    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) "
                           "VALUES('LS1','LS01',?)",
                           {supplier});
                    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, CSOptions) "
                           "VALUES('LG1',?,?,?,?,2)",
                           {code, name, model, unit});
                    // Sizes entered S, M, L: by name they would read L, M, S.
                    c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('101','S','S')");
                    c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('102','M','M')");
                    c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('103','L','L')");
                    c.exec(
                        "INSERT INTO CKInitStore(OrderNo, OrderDate, Operator, StoreNo, CKAmount, CheckFlag, "
                        "CheckMan, Memo) VALUES(?,'2026-12-15 00:00:00','Administrator','LW1',60,1,"
                        "'Administrator',?)",
                        {QStringLiteral("QC20261215-000001"), lineMemo});
                    // The quantity of 6 equals the three size rows of 2 below, and 6 x 10 gives
                    // the amount of 60 in the bill's head.
                    c.exec("INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, "
                           "UnitQuantity, CKPrice, CKAmount, Unit, Memo) VALUES(?,1,'LG1',2,6,6,10,60,?,?)",
                           {QStringLiteral("QC20261215-000001"), unit, lineMemo});
                    // Inserted as L, S, M on purpose. The order of entry would print L, S, M and
                    // the order by name L, M, S, so S, M, L can come only from the size numbers
                    // 101, 102, 103.
                    for (const char* size : {"103", "101", "102"})
                        c.exec(
                            "INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                            "VALUES(?,1,'001',?,2)",
                            {QStringLiteral("QC20261215-000001"), QString::fromLatin1(size)});
                    c.exec(
                        "INSERT INTO CKJHCheck(OrderNo, OrderDate, Operator, SupplierNo, StoreNo, "
                        "InOutTypeNo, "
                        "Amount, CheckFlag, CheckMan) VALUES(?,'2026-12-15 00:00:00','Administrator','LS1',"
                        "'LW1',1,120,1,'Administrator')",
                        {QStringLiteral("JH20261215-000001")});
                    c.exec("INSERT INTO CKJHCheckDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, "
                           "UnitQuantity, Price, BuyAmount, Amount, Unit) "
                           "VALUES(?,1,'LG1',2,12,12,10,120,120,?)",
                           {QStringLiteral("JH20261215-000001"), unit});
                    c.exec(
                        "INSERT INTO CKCheck(OrderNo, OrderDate, Operator, StoreNo, Amount, CheckFlag, "
                        "CheckMan, "
                        "Memo) VALUES(?,'2026-12-15 00:00:00','Administrator','LW1',0,1,'Administrator',?)",
                        {QStringLiteral("PD20261215-000001"), longMemo});
                    // The 400-character remark stands on the line as well as in the head, which
                    // makes a very tall row: the case in which a cell may be split between two
                    // pages.
                    c.exec("INSERT INTO CKCheckDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Unit, "
                           "AccountQuantity, "
                           "RealQuantity, Quantity, Memo) VALUES(?,1,'LG1',2,?,5,5,0,?)",
                           {QStringLiteral("PD20261215-000001"), unit, longMemo});
                    tx.commit();
                }
                // Form and number are copied, since they are locals of this call and are gone by
                // the time the function runs.
                Later(&main, [&main, form, orderNo] { OpenDocumentWindow(form, QString(), orderNo, &main); });
                step = Print;
                return false;
            case Print:
                if (!w) return false;
                printing.start(w->suitbPrint,
                               m_dir.path() + QStringLiteral("/%1-%2.pdf").arg(form, language ? "en" : "zh"));
                step = Printing;
                return false;
            case Printing:
                if (!printing.tick()) return false;
                // A failed print is noted but does not end the run, so one log-in can report the
                // trouble of several documents.
                if (!printing.failure().isEmpty()) failures << form + ": " + printing.failure();
                printed << printing.prepared();
                // Kept for a person to look at (TESSALY_SHOT_DIR).
                QFile::copy(printing.pdf(),
                            QDir(ShotFolder()).filePath(QFileInfo(printing.pdf()).fileName()));
                if (++doc < int(std::size(kDocs))) {
                    step = Open;
                    return false;
                }
                step = Done;
                return true;
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        ASSERT_EQ(step, Done) << boxes.join(" / ").toStdString();
        ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        // The loop below uses one index for the reports and for kDocs, so both must have the same
        // length.
        ASSERT_EQ(printed.size(), int(std::size(kDocs)));
        for (int i = 0; i < printed.size(); ++i) {
            SCOPED_TRACE(kDocs[i].form);
            // Compared with an empty list, not just tested for being empty, so a failure prints
            // each cut text with the size of its box.
            EXPECT_EQ(CutTexts(printed[i]), QStringList());
            const QStringList drawn = DrawnTexts(printed[i]);
            // Chosen by index: the opening-stock bill, the purchase receipt, then the count sheet.
            // The goods code and name are expected on all three.
            const QStringList whole = i == 0   ? QStringList{code, name, model, unit, lineMemo}
                                      : i == 1 ? QStringList{supplier, code, name}
                                               : QStringList{longMemo, code, name};
            for (const QString& value : whole)
                EXPECT_TRUE(Drawn(drawn, value)) << value.toStdString() << " not drawn whole in:\n"
                                                 << drawn.join('\n').toStdString();
        }
        // The opening-stock bill's sizes in the window's order.
        QStringList sizes;
        // The size cells are recognized by the field named in their template text, not by what
        // they show. The last character is enough because the sizes are single letters, whatever
        // the template puts before them.
        for (const PreparedPage& page : printed[0].pages)
            for (const PreparedItem& item : page.items)
                if (item.object->text.contains(QStringLiteral("dtsDetailCS.SizeName"), Qt::CaseInsensitive))
                    sizes << QString(item.text).remove(QLatin1Char('\n')).right(1);
        // Compares the whole list, so a size that is missing or drawn twice fails just as a wrong
        // order does.
        EXPECT_EQ(sizes, (QStringList{"S", "M", "L"}));
        boxes.clear();
    }
}
