// Every box of the sale screen that turns typed text into a number, through
// the till itself (RunQTKorvan): the discount box "折  扣[F3]:" confirmed with
// Enter or left for the scan, with and without right 8, and the input dialogs
// of the whole-sale discount (F3), the line quantity (F6), price (F7) and
// discount (F8), and the entry box's hidden quantity and price boxes, which a
// scan reads as well. Each hostile text is refused with the box's own words and
// leaves the line as it was, or is read as one number that the right, the
// box's rule, the price and the saved sale all take.

#include "tests/pos/PosTestSupport.h"
#include "tests/pos/TillDriver.h"
#include "tests/support/TypeText.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/sale/ui/uQTXSPay.h"
#include "pos/sale/ui/uSelectGoods.h"
#include "pos/shift/uGetBoxMoney.h"
#include "pos/uQTSale.h"
#include "pos/uRootInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace pos;
using namespace tilldrive;

namespace {

// The refusals are compared as parts of the message boxes' texts, so these constants must follow
// the till's own wording to the letter; a changed phrase makes the refusal checks fail although
// the number was refused.
const QString kRightRefusal = QStringLiteral("对不起，您没有权限使用该功能，请与后台管理员联系。");
const QString kNotNumber = QStringLiteral("您输入的不是数字。");

// One value for each way a typed text reaches the sale. The first two go through the discount box,
// the next four through an input dialog over a line already scanned, and the last two through
// hidden boxes that a scan reads; ride() builds its steps, and the test its expectations, by these
// three groups.
enum class Road {
    BoxEnter,
    BoxScan,
    WholeSale,
    LineQuantity,
    LinePrice,
    LineDiscount,
    EntryQuantity,
    EntryPrice
};

const char* nameOf(Road r) {
    switch (r) {
    case Road::BoxEnter:
        return "discount box + Enter";
    case Road::BoxScan:
        return "discount box, then a scan";
    case Road::WholeSale:
        return "F3";
    case Road::LineQuantity:
        return "F6";
    case Road::LinePrice:
        return "F7";
    case Road::LineDiscount:
        return "F8";
    case Road::EntryQuantity:
        return "the entry box's hidden quantity";
    case Road::EntryPrice:
        return "the entry box's hidden price";
    }
    return "?";
}

// A number by its form, yet far beyond even a double, which ends near 1.8e308. The expectations
// compare texts with it for equality, so a long text of any other length or digit would fall into
// the not-a-number case instead.
QString fourHundredDigits() {
    return QString(400, QLatin1Char('7'));
}

// What the screen showed and held after one text.
// A number as its shortest text, so that a failure reads as numbers.
std::string txt(Decimal d) {
    return d.toString().toStdString();
}

// Filled by the note step of ride() straight after a text was tried. The four decimals describe
// the first line of the sale and mean something only when hasLine is true; otherwise they keep
// their default values.
struct Note {
    QStringList boxes; // message boxes shown for this text
    QString box;       // the discount box
    bool hasLine = false;
    Decimal discount, quantity, price, amount;
    bool dialogStayed = false; // the input dialog stayed open on OK
};

} // namespace

// Each ride runs a whole till session over one list of texts and returns what the screen held
// after each of them. The tests judge those notes only after the till has closed, so a failed
// expectation never leaves a till standing open.
class TypedNumbersRoadTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetPosGlobals();
        ResetGlobals();
        AddDemoRows(conn());
        registerAccount(QStringLiteral("零售帐套"), 1);
        // The goods are looked up rather than named: the first by GoodsCode that has a barcode, is
        // not stopped and has stock in the demonstration shop's store.
        QSqlQuery q = conn().query(
            "SELECT g.BarCode FROM JBGoods g JOIN CKCurrStoreCS s ON s.GoodsNo=g.GoodsNo "
            "JOIN QTShop p ON p.StoreNo=s.StoreNo WHERE p.ShopName=? AND s.Quantity>0 AND g.BarCode<>'' "
            "AND COALESCE(g.StopFlag,0)=0 ORDER BY g.GoodsCode",
            {QStringLiteral("演示零售店")});
        ASSERT_TRUE(q.next()) << "the demonstration shop has no goods in stock";
        barcode = q.value(0).toString();
        // Plenty in stock: every ride sells one piece.
        conn().exec("UPDATE CKCurrStoreCS SET Quantity=Quantity+1000");
        // The total per goods must rise with the rows raised just before, or the two stock tables
        // would disagree. Goods with six colour and size rows in a store gain 6 times 1000, so
        // 6000, in that store's total.
        conn().exec("UPDATE CKCurrStore SET Quantity=Quantity+1000*(SELECT COUNT(*) FROM CKCurrStoreCS s "
                    "WHERE s.GoodsNo=CKCurrStore.GoodsNo AND s.StoreNo=CKCurrStore.StoreNo)");
    }
    void TearDown() override {
        // The till's connections are closed before the base class tears down, while the database
        // they point to is still there.
        TDMFM::instance().closeAll();
        ResetPosGlobals();
        ResetGlobals();
        DbTest::TearDown();
    }

    // The starting values count as failure: a ride that stops half way keeps done at false and has
    // fewer notes than texts. The boxes gather over the whole ride, and each note holds a copy of
    // its own share.
    struct Outcome {
        QStringList boxes;
        QString orderNo;
        std::vector<Note> notes; // one per text
        bool done = false;
        int rc = -1;
    };

    // Opens a shift, the sale screen, tries every text on the road, pays the
    // sale in hand in cash and leaves.
    Outcome ride(Road road, const QStringList& texts) {
        Outcome out;
        enum Stage {
            Start,
            ShiftAsked,
            ScreenAsked,
            OnScreen,
            RoadDone,
            Paying,
            Paid,
            Leaving,
            Done
        } stage = Start;
        // The work on the sale screen is laid out beforehand as a queue, of which one entry is run
        // each time the screen is found idle. A key that opens a dialog is thus one entry and the
        // note after it another, taken once the dialog has been answered. The queue needs at least
        // one entry, so texts must not be empty.
        std::vector<std::function<void(TfrmQTSale*)>> onScreen;
        int seen = 0; // boxes already given to a note
        // The index of the text whose key was pressed last. The dialog step runs apart from the
        // key step and finds its text through this; -1 means no key was pressed yet.
        int current = -1;
        int dialogVisits = 0;
        bool stayed = false;
        // Moving the focus to the goods box first is what makes the discount box be left, which is
        // the whole point of the road that types a rate and then scans without Enter.
        const auto scan = [this](TfrmQTSale* s) {
            s->suiEdtGoods->setFocus();
            s->suiEdtGoods->setText(barcode);
            QTest::keyClick(s->suiEdtGoods, Qt::Key_Return);
        };
        // The old content is selected so that typing replaces it; otherwise a second text would be
        // added to the first. An empty text has no keys to type, hence the clearing.
        const auto typeBox = [](TfrmQTSale* s, const QString& text) {
            s->suiEdtDiscount->setFocus();
            s->suiEdtDiscount->selectAll();
            if (text.isEmpty())
                s->suiEdtDiscount->clear();
            else
                TypeText(s->suiEdtDiscount, text);
        };
        // Takes the boxes that came since the previous note, then moves the mark. With 3 boxes
        // already given out and 5 shown, this note gets the last 2 and the next one starts at 5.
        const auto note = [&out, &seen, &stayed](TfrmQTSale* s) {
            Note n;
            n.boxes = out.boxes.mid(seen);
            seen = int(out.boxes.size());
            n.box = s->suiEdtDiscount->text();
            DataSet& lines = *s->dtsDetail;
            n.hasLine = lines.rowCount() > 0;
            if (n.hasLine) {
                // This moves the cursor of the screen's own dataset, not of a copy. The rides keep
                // a single line in the sale, so the cursor ends on the line the next key works on.
                lines.first();
                n.discount = lines.asDecimal(QStringLiteral("Discount"));
                n.quantity = lines.asDecimal(QStringLiteral("Quantity"));
                n.price = lines.asDecimal(QStringLiteral("Price"));
                n.amount = lines.asDecimal(QStringLiteral("Amount"));
            }
            n.dialogStayed = stayed;
            // Cleared once it is copied, so that a dialog that stayed open for one text is not
            // counted against the next.
            stayed = false;
            out.notes.push_back(n);
        };
        const auto deleteLine = [](TfrmQTSale* s) { QTest::keyClick(s->suiEdtGoods, Qt::Key_Delete); };
        // Makes a step that presses a function key for the text at this index. The index and the
        // visit count are set before the key press, because the dialog may open and be answered
        // while the key press is still running.
        const auto key = [&current, &dialogVisits](int index, Qt::Key k) {
            return [&current, &dialogVisits, index, k](TfrmQTSale* s) {
                current = index;
                dialogVisits = 0;
                QTest::keyClick(s->suiEdtGoods, k);
            };
        };
        const bool dialogRoad = road == Road::WholeSale || road == Road::LineQuantity ||
                                road == Road::LinePrice || road == Road::LineDiscount;
        // The dialog roads change one line over and over, so it is scanned once here. Values
        // therefore carry over from text to text, which is why the test follows the last quantity,
        // price and discount.
        if (dialogRoad) onScreen.push_back(scan);
        for (int i = 0; i < texts.size(); ++i) {
            const QString text = texts[i];
            const bool last = i + 1 == texts.size();
            // The discount and entry roads scan a fresh line for each text and delete it again,
            // except after the last, whose line is paid for. On the entry roads a refused text
            // leaves no line, so the list must end with a text that is read, or there would be
            // nothing to save.
            switch (road) {
            case Road::BoxEnter:
                onScreen.push_back([typeBox, text](TfrmQTSale* s) {
                    typeBox(s, text);
                    QTest::keyClick(s->suiEdtDiscount, Qt::Key_Return);
                });
                onScreen.push_back(scan);
                onScreen.push_back(note);
                if (!last) onScreen.push_back(deleteLine);
                break;
            case Road::BoxScan:
                onScreen.push_back([typeBox, text](TfrmQTSale* s) { typeBox(s, text); });
                onScreen.push_back(scan);
                onScreen.push_back(note);
                if (!last) onScreen.push_back(deleteLine);
                break;
            case Road::WholeSale:
                onScreen.push_back(key(i, Qt::Key_F3));
                onScreen.push_back(note);
                break;
            case Road::LineQuantity:
                onScreen.push_back(key(i, Qt::Key_F6));
                onScreen.push_back(note);
                break;
            case Road::LinePrice:
                onScreen.push_back(key(i, Qt::Key_F7));
                onScreen.push_back(note);
                break;
            case Road::LineDiscount:
                onScreen.push_back(key(i, Qt::Key_F8));
                onScreen.push_back(note);
                break;
            case Road::EntryQuantity:
            case Road::EntryPrice:
                // The hidden boxes hold what the program put there; here, the text.
                onScreen.push_back([scan, text, road](TfrmQTSale* s) {
                    (road == Road::EntryQuantity ? s->suiEdtQuntity : s->suiEdtPrice)->setText(text);
                    // Text and scan belong to one step, so that nothing else can run between them
                    // and change the hidden box before the scan reads it.
                    scan(s);
                });
                onScreen.push_back(note);
                if (!last) onScreen.push_back(deleteLine);
                break;
            }
        }
        size_t next = 0;
        RoadChoices c;
        c.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
        c.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
        bool mainShown = false;
        // The windows are asked for from the dialogs outwards, then the sale screen, then the main
        // window. A dialog standing over the sale screen is thereby answered before the next
        // queued step is considered.
        const TillSteps steps = [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
            if (auto* cash = Visible<TfrmGetBoxMoney>(); cash && !busy(cash)) {
                act(cash, [cash] {
                    cash->suiEdtInput->setText(QStringLiteral("100"));
                    cash->btnOK->click();
                });
                return true;
            }
            if (auto* cs = Visible<TfrmSelectColorSize>(); cs && !busy(cs)) {
                // The scanned barcode is that of the goods and may leave colour and size open;
                // Enter accepts the row the grid stands on.
                act(cs, [cs] { QTest::keyClick(cs->dbgColorSize, Qt::Key_Return); });
                return true;
            }
            if (auto* goods = Visible<TfrmSelectGoods>(); goods && !busy(goods)) {
                act(goods, [goods] { goods->btnSelect->click(); });
                return true;
            }
            // The input dialog of the road's key: the text, OK; still open
            // after its refusal, "取消".
            if (auto* input = Visible<TfrmRootInput>(); input && !busy(input)) {
                const QString text = current >= 0 ? texts[current] : QString();
                // Visit 0 types the text and presses OK. If the same dialog is found idle again,
                // OK did not close it, so visit 1 records that and cancels; without the cancel the
                // ride would be stuck on a refused text.
                const int visit = dialogVisits++;
                act(input, [input, text, visit, &stayed] {
                    if (visit == 0) {
                        input->suiEdtInput->setFocus();
                        input->suiEdtInput->selectAll();
                        if (text.isEmpty())
                            input->suiEdtInput->clear();
                        else
                            TypeText(input->suiEdtInput, text);
                        input->btnOK->click();
                    } else {
                        stayed = true;
                        input->btnCancel->click();
                    }
                });
                return true;
            }
            if (auto* pay = Visible<TfrmQTXSPay>(); pay && !busy(pay)) {
                act(pay, [pay, &stage] {
                    // Enough for the largest quantity the texts are read as, 50 pieces, at a price
                    // of up to 100 each.
                    pay->suiEdtReciveAmount->setText(QStringLiteral("5000"));
                    QTest::keyClick(pay->suiEdtReciveAmount, Qt::Key_F12);
                    stage = Paid;
                });
                return true;
            }
            if (auto* sale = Visible<TfrmQTSale>(); sale && !busy(sale)) {
                if (stage == ScreenAsked) {
                    // Done once, when the screen first appears. All lines of the ride go into the
                    // order whose number is read here, and the boxes shown while the shift was
                    // opened are left out of the first note.
                    stage = OnScreen;
                    out.orderNo = sale->lblOrderNo->text();
                    seen = int(out.boxes.size());
                }
                if (stage == OnScreen) {
                    // The step is copied out of the queue and the position moved on before it is
                    // handed over, so a call that comes in while the step is running takes the
                    // following entry and never the same one.
                    const auto step = onScreen[next++];
                    if (next == onScreen.size()) stage = RoadDone;
                    act(sale, [sale, step] { step(sale); });
                } else if (stage == RoadDone) {
                    stage = Paying;
                    act(sale, [sale] { QTest::keyClick(sale->suiEdtGoods, Qt::Key_F12); });
                } else if (stage == Paid) {
                    stage = Leaving;
                    act(sale, [sale] { QTest::keyClick(sale->suiEdtGoods, Qt::Key_Escape); });
                }
                return true;
            }
            if (auto* main = Visible<TfrmMain>(); main && !busy(main)) {
                // The stage moves on with the key press, not with the cash dialog. The tests ride
                // several times on one database without handing over, so the ride must go on to F6
                // whether or not F2 asks for the opening cash.
                if (stage == Start) {
                    stage = ShiftAsked;
                    act(main, [main] { QTest::keyClick(main, Qt::Key_F2); });
                    return true;
                }
                if (stage == ShiftAsked) {
                    stage = ScreenAsked;
                    act(main, [main] { QTest::keyClick(main, Qt::Key_F6); });
                    return true;
                }
                // Reaching the main window after Escape is the proof that the sale screen closed.
                // Done then matches no branch, and false tells the driver that the ride has
                // nothing more to do.
                if (stage == Leaving) stage = Done;
            }
            return false;
        };
        out.rc = RunTill(
            c, out.boxes, [](TfrmMain&) {}, mainShown, steps);
        out.done = stage == Done;
        return out;
    }

    // Deleting first makes the call repeatable: granting a right twice leaves one row, and
    // withdrawing one that was never given does nothing. It writes to the server's database, so it
    // must come before the ride whose till is to work with it.
    void grant(int right, bool on) {
        conn().exec("DELETE FROM QTCashierRight WHERE CashierNo='1111000001' AND RightID=?", {right});
        if (on)
            conn().exec("INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', ?)", {right});
    }

    QString barcode;
};
TESSALY_BOTH_ENGINES(TypedNumbersRoadTest);

namespace {

// What one text must come to on one road: refused with these words, or read
// as this number.
struct Expect {
    // An empty refusal doubles as the sign that the text is read, so a refusal must never be
    // expected with an empty text.
    QString refusal; // a message shown holds it; empty: the text is read
    const char* read = nullptr;
};

// The match is exact, so a new readable text in the list needs an entry here and its value in
// readOf().
bool isPlainNumber(const QString& t) {
    return t == QLatin1String("-0") || t == QLatin1String("+5") || t == QLatin1String(" 50 ");
}

// Only for texts that isPlainNumber() accepts: whatever is neither "-0" nor "+5" comes back as 50,
// even a text that is no number.
QString readOf(const QString& t) {
    return t == QLatin1String("-0")   ? QStringLiteral("0")
           : t == QLatin1String("+5") ? QStringLiteral("5")
                                      : QStringLiteral("50");
}

// The discount box: the right first, then the box's rule.
Expect boxExpect(const QString& t, bool right) {
    // The long number passes as a number, so it fails on the right or, with the right, on the
    // range. A text that is no number, the empty one included, is refused as such with or without
    // right 8. With the right, "-0" is 0 and below the range, while "+5" and " 50 " are read.
    if (t == fourHundredDigits()) return {right ? QStringLiteral("折扣率必须在1-100之间。") : kRightRefusal};
    if (!isPlainNumber(t)) return {QStringLiteral("【折扣】:") + t + QStringLiteral("\n") + kNotNumber};
    if (!right) return {kRightRefusal};
    if (t == QLatin1String("-0")) return {QStringLiteral("折扣率必须在1-100之间。")};
    return {QString(), nullptr};
}

// The entry box's hidden quantity and price: nothing or 0 means one piece
// at the goods' own price.
Expect entryExpect(const QString& t, bool quantity) {
    // An empty hidden box is the usual state during a scan and so is no error here, unlike in the
    // dialogs and the discount box.
    if (t.isEmpty() || isPlainNumber(t)) return {};
    return {Bracketed(quantity ? QStringLiteral("数量") : QStringLiteral("单价")) + QStringLiteral(":") + t +
            QStringLiteral("\n") + kNotNumber};
}

// An input dialog of a decimal number.
Expect dialogExpect(const QString& t) {
    // The four cases exclude one another in this order: empty, too large, not a number, read. "-0"
    // counts as read here; a rule against 0 comes later, from the sale screen, if at all.
    if (t.isEmpty()) return {QStringLiteral("不能为空。")};
    if (t == fourHundredDigits()) return {QStringLiteral("数值超出范围：") + t};
    if (!isPlainNumber(t)) return {kNotNumber};
    return {};
}

} // namespace

TEST_P(TypedNumbersRoadTest, EveryTypedNumberIsReadOnceOrRefusedWithTheBoxsWords) {
    const QStringList texts = HostileNumberTexts();
    // The discount box is ridden without and with right 8, because the right decides between two
    // refusals. The other discount roads get the right so that their dialogs open, and the entry
    // roads must work without it.
    const struct Ride {
        Road road;
        bool right8;
    } rides[] = {
        {Road::BoxEnter, false},   {Road::BoxEnter, true},     {Road::BoxScan, false},
        {Road::BoxScan, true},     {Road::WholeSale, true},    {Road::LineQuantity, true},
        {Road::LinePrice, true},   {Road::LineDiscount, true}, {Road::EntryQuantity, false},
        {Road::EntryPrice, false},
    };
    Decimal ownPrice; // the goods' price when no price is given
    for (const Ride& r : rides) {
        SCOPED_TRACE(std::string(nameOf(r.road)) + (r.right8 ? ", with right 8" : ", without right 8"));
        grant(8, r.right8);
        grant(9, true);
        // A zero or negative quantity needs right 10, which this cashier lacks.
        grant(10, false);
        // Each ride starts a new till in the same process, so the state left by the previous one
        // is put back first.
        ResetPosGlobals();
        ResetGlobals();
        const Outcome o = ride(r.road, texts);
        const std::string shown = o.boxes.join(" / ").toStdString();
        EXPECT_EQ(o.rc, 0) << shown;
        ASSERT_TRUE(o.done) << shown;
        // The loop below pairs note i with text i, which holds only if no note was skipped.
        ASSERT_EQ(o.notes.size(), size_t(texts.size())) << shown;
        const bool boxRoad = r.road == Road::BoxEnter || r.road == Road::BoxScan;
        const bool entryRoad = r.road == Road::EntryQuantity || r.road == Road::EntryPrice;
        // Taken from the first ride, which types only into the discount box and so leaves the
        // price alone. The last ride needs it, since there an empty text or "-0" must give the
        // goods' own price.
        if (ownPrice.isZero()) ownPrice = o.notes.front().price;
        // The line as it stood before each text: a refused text leaves it so.
        Decimal lastDiscount(100), lastQuantity(1), lastPrice = o.notes.front().price;
        for (int i = 0; i < texts.size(); ++i) {
            const QString& t = texts[i];
            const Note& n = o.notes[size_t(i)];
            SCOPED_TRACE("text \"" + t.toStdString() + "\"; shown: " + n.boxes.join(" / ").toStdString());
            const Expect e = boxRoad     ? boxExpect(t, r.right8)
                             : entryRoad ? entryExpect(t, r.road == Road::EntryQuantity)
                                         : dialogExpect(t);
            const bool refused = !e.refusal.isEmpty();
            // A refused entry box scans nothing.
            const bool lineExpected = !(entryRoad && refused);
            EXPECT_EQ(n.hasLine, lineExpected);
            // Going on would compare the default values of a note without a line and bury the real
            // failure under others.
            if (n.hasLine != lineExpected) continue;
            // The box's own words, and nothing the engine or a range check said.
            if (refused) {
                // The filter keeps the boxes that contain the refusal, so the program may put a
                // title or further text around it.
                EXPECT_FALSE(n.boxes.filter(e.refusal).isEmpty()) << e.refusal.toStdString();
            }
            EXPECT_TRUE(n.boxes.filter(QStringLiteral("Discount】")).isEmpty());
            EXPECT_TRUE(n.boxes.filter(QStringLiteral("数值超出范围：nan")).isEmpty());
            if (!boxRoad && !entryRoad) {
                // A refused text must leave the dialog open and a read one must close it. For the
                // quantity "-0" the dialog closes, since 0 is a number; the refusal comes
                // afterwards from the sale screen.
                EXPECT_EQ(n.dialogStayed, refused);
            }
            // Stays 0 for an empty text, which gets past the refusals only on the entry roads,
            // where 0 stands for nothing given.
            const Decimal read = refused || t.isEmpty() ? Decimal() : Decimal::fromString(readOf(t));
            switch (r.road) {
            case Road::BoxEnter:
            case Road::BoxScan:
                // The scan priced the new line with the rate the box's rule let stand.
                EXPECT_EQ(txt(n.discount), txt(refused ? Decimal(100) : read));
                if (refused) {
                    // Enter and the following scan both deal with the same box, so a text refused
                    // on Enter must not be refused again by the scan.
                    EXPECT_EQ(n.boxes.size(), 1) << "one refusal only";
                }
                break;
            case Road::WholeSale:
            case Road::LineDiscount:
                // The dialogs have no lower limit of 1, so "-0" gives a rate of 0 here, while the
                // discount box refuses it.
                EXPECT_EQ(txt(n.discount), txt(refused ? lastDiscount : read));
                // What the screen holds is carried on, not what was expected, so one wrong text
                // does not make all later refusals fail too.
                lastDiscount = n.discount;
                break;
            case Road::LineQuantity:
                if (!refused && read.isZero()) {
                    // Read as 0: the return rule refuses it and puts 1 back.
                    EXPECT_FALSE(n.boxes.filter(QStringLiteral("【退货】")).isEmpty());
                    // The quantity goes back to 1, not to the one before: after "+5" gave 5
                    // pieces, "-0" leaves 1.
                    EXPECT_EQ(txt(n.quantity), "1");
                } else {
                    EXPECT_EQ(txt(n.quantity), txt(refused ? lastQuantity : read));
                }
                lastQuantity = n.quantity;
                break;
            case Road::LinePrice:
                EXPECT_EQ(txt(n.price), txt(refused ? lastPrice : read));
                lastPrice = n.price;
                break;
            case Road::EntryQuantity:
            case Road::EntryPrice:
                if (refused) {
                    EXPECT_EQ(n.boxes.size(), 1) << "one refusal only";
                    // This goes on with the next text, past the amount check below the switch,
                    // because a refused entry has no line to check.
                    continue;
                }
                if (r.road == Road::EntryQuantity) {
                    EXPECT_EQ(txt(n.quantity), txt(read.isZero() ? Decimal(1) : read));
                } else {
                    EXPECT_EQ(txt(n.price), txt(read.isZero() ? ownPrice : read));
                }
                break;
            }
            // The amount is that line's price at its rate.
            EXPECT_EQ(txt(n.amount.rounded(2)),
                      txt((n.price * n.quantity * n.discount / Decimal(100)).rounded(2)));
        }
        // The sale in hand was saved as the screen held it.
        const Note& last = o.notes.back();
        QSqlQuery line = conn().query(
            "SELECT Discount, Quantity, Price, Amount FROM QTSaleOrderDetail WHERE OrderNo=?", {o.orderNo});
        ASSERT_TRUE(line.next()) << "no saved line; " << shown;
        EXPECT_EQ(txt(Decimal::fromVariant(line.value(0))), txt(last.discount));
        EXPECT_EQ(txt(Decimal::fromVariant(line.value(1))), txt(last.quantity));
        EXPECT_EQ(txt(Decimal::fromVariant(line.value(2))), txt(last.price));
        // Both sides are cut to two places, as price times rate can have more: 59.99 at a rate of
        // 5 is 2.9995 and compares as 3.00.
        EXPECT_EQ(txt(Decimal::fromVariant(line.value(3)).rounded(2)), txt(last.amount.rounded(2)));
        // The lines deleted between the texts must not have been saved with the order.
        EXPECT_FALSE(line.next()) << "one line only; " << shown;
        TDMFM::instance().closeAll();
    }
}

// The opening cash of "当班" (F2): each text the dialog refuses keeps it open
// with its words and opens no shift; the shift opens with the number the
// dialog read.
TEST_P(TypedNumbersRoadTest, TheOpeningCashIsTheNumberItsDialogRead) {
    QStringList texts;
    // A text that is read closes the dialog and opens the shift, so just one such text can be
    // tried, and it has to come last. The other readable ones are left out.
    for (const QString& t : HostileNumberTexts())
        if (!isPlainNumber(t)) texts << t;
    texts << QStringLiteral(" 50 ");
    QStringList boxes;
    std::vector<qsizetype> boxesAt; // boxes shown before each text
    int next = 0;
    bool asked = false, read = false;
    QString cash;
    RoadChoices c;
    c.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
    c.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
    bool mainShown = false;
    const TillSteps steps = [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
        if (auto* dialog = Visible<TfrmGetBoxMoney>(); dialog && !busy(dialog)) {
            // If even the last text was refused, cancelling lets the till close and the
            // expectations report it.
            if (next >= int(texts.size())) {
                act(dialog, [dialog] { dialog->btnCancel->click(); });
                return true;
            }
            const QString t = texts[next++];
            // The count is taken before the text is typed, so the boxes of a text lie between its
            // own mark and the next. Marks of 2 and 3 give the first text the single box at
            // position 2.
            boxesAt.push_back(boxes.size());
            act(dialog, [dialog, t] {
                dialog->suiEdtInput->setFocus();
                dialog->suiEdtInput->selectAll();
                if (t.isEmpty())
                    dialog->suiEdtInput->clear();
                else
                    TypeText(dialog->suiEdtInput, t);
                dialog->btnOK->click();
            });
            return true;
        }
        if (auto* main = Visible<TfrmMain>(); main && !busy(main)) {
            if (!asked) {
                asked = true;
                act(main, [main] { QTest::keyClick(main, Qt::Key_F2); });
                return true;
            }
            // A shift number shows that the shift was opened. The opening cash is read now from
            // the till's local database, while the till still runs and that connection is open; if
            // no row is found, cash stays empty and the last check fails.
            if (!read && !strPosShiftNo.isEmpty()) {
                read = true;
                QSqlQuery q = TDMFM::instance().conClient.query(
                    "SELECT OnBoxAmount FROM QTOnOverOrder WHERE OrderNo=?", {strPosShiftNo});
                if (q.next()) cash = Decimal::fromVariant(q.value(0)).toString();
            }
        }
        return false;
    };
    const int rc = RunTill(
        c, boxes, [](TfrmMain&) {}, mainShown, steps);
    const std::string shown = boxes.join(" / ").toStdString();
    EXPECT_EQ(rc, 0) << shown;
    ASSERT_EQ(boxesAt.size(), size_t(texts.size())) << shown;
    // The last text is left out, as it has no following mark and is the one that must be read; its
    // boxes are checked after the loop.
    for (int i = 0; i + 1 < texts.size(); ++i) {
        const QString& t = texts[i];
        const QStringList mine = boxes.mid(boxesAt[size_t(i)], boxesAt[size_t(i) + 1] - boxesAt[size_t(i)]);
        SCOPED_TRACE("text \"" + t.left(20).toStdString() + "\"; shown: " + mine.join(" / ").toStdString());
        const Expect e = dialogExpect(t);
        // An empty refusal would be contained in every box and make the check below pass for
        // anything.
        ASSERT_FALSE(e.refusal.isEmpty());
        EXPECT_EQ(mine.size(), 1);
        EXPECT_FALSE(mine.filter(e.refusal).isEmpty()) << e.refusal.toStdString();
    }
    EXPECT_FALSE(boxes.mid(boxesAt.back()).filter(QStringLiteral("当班操作完成")).isEmpty()) << shown;
    EXPECT_TRUE(read) << shown;
    EXPECT_EQ(cash.toStdString(), "50");
}
