// Every link between two documents, proven by a walk: a small world of
// documents (a purchase and a sales order of each settle type, their
// receipts and deliveries, returns of each settle type and their
// return-type bills, the payments the settle types generate, a plan with its
// manufacturing orders, their issues and material returns), and at random
// any step a user takes ("选单" from a standing document, save, approve,
// un-approve, red reversal, delete, a quantity changed on an un-approved
// document), each on one of two workstations at random. After every step the
// whole account must agree with its documents: every source line within 0
// and its quantity, no order returned past what it keeps received, stock and
// colour-size stock, payables, receivables and the account's balance as the
// approved documents posted them, every approved document standing on an
// approved, standing source, no refusal in an engine's words, and on
// PostgreSQL no deadlock. The walk prints its seed; LINK_WALK_SEED replays
// one, LINK_WALK_STEPS sets its length (scripts/soak-links.sh runs it long).

#include "backoffice/trade/MoneyKinds.h"
#include "backoffice/trade/OrderKinds.h"
#include "backoffice/warehouse/ProductionKinds.h"
#include "backoffice/warehouse/ProductionStockKinds.h"
#include "core/SqlHelpers.h"
#include "db/PostingOrders.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/trade/test_inout_kinds_fixture.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <cstdio>
#include <functional>
#include <latch>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <tuple>

namespace {

// The role a document plays in the walk. Purchase and sales documents share a value and are told
// apart by WalkDoc::sales; the walk picks its candidates and caps its lists by this role.
enum class Family { Order, Return, Bill, Plan, Manu, Issue, MaterialBack, Payment };

// A handle to a saved document, not a copy of it: whether it is approved, reversed or edited is
// read afresh from the account each time the walk opens the number.
struct WalkDoc {
    Family family;
    // Stays false for the plan, the manufacturing orders and their issues and material returns,
    // which have no sides.
    bool sales = false;
    // Not owned. It points at the kind objects handed out by reference, and the walk dereferences
    // it without a check, so every entry put in the list must set it.
    const DocumentKind* kind = nullptr;
    QString number;
};

// The walk and the fixed sequences share these makers and invariants. They are public because the
// sequences call them through a LinkWalkTest reference from inside a derived test class, where C++
// does not allow access to protected members.
class LinkWalkTest : public InOutKindsTest {
  protected:
    void SetUp() override {
        InOutKindsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the statements below would run on a fixture that was not set up.
        if (HasFatalFailure()) return;
        auto& c = conn();
        // The fixture's approved sources go: the walk makes its own world.
        for (const char* t : {"JHOrder", "JHReOrder", "XSOrder", "XSReOrder"}) {
            // Rows go from the innermost table outwards, colour-size rows, then lines, then the
            // document, so no row is left pointing at a parent already deleted.
            c.exec(QStringLiteral("DELETE FROM %1DetailCS").arg(t));
            c.exec(QStringLiteral("DELETE FROM %1Detail").arg(t));
            c.exec(QStringLiteral("DELETE FROM %1").arg(t));
        }
        // Department D1 is the one newManu and newMaterials write into their documents.
        c.exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName) VALUES('D1','01',?)",
               {QStringLiteral("一车间")});
        // The plan has room for 5 and starts approved with nothing taken. A manufacturing order
        // from newManu takes 2, so two approved ones bring ManuQuantity to 4 and a third would
        // bring it to 6, past the plan; the walk can therefore run into this limit.
        c.exec("INSERT INTO SCMPlan(OrderNo, GoodsNo, Quantity, ManuQuantity, CheckFlag) "
               "VALUES('MP1','G2',5,0,1)");
        blnMinusStorage = true;
    }

  public:
    using InOutKindsTest::conn;
    using InOutKindsTest::value;

    // These pickers return references, and the walk stores their addresses in WalkDoc, so they
    // must go on returning long-lived objects and not temporaries.
    static const OrderKind& orderKind(bool sales) { return sales ? SalesOrderKind() : PurchaseOrderKind(); }
    static const OrderKind& returnKind(bool sales) {
        return sales ? SalesReturnKind() : PurchaseReturnKind();
    }
    static const InOutKind& billKind(bool sales) {
        return sales ? SalesDeliveryKind() : PurchaseReceiptKind();
    }

    // Writes one of the four settle types, 0 to 3, into an open document. Type 2 carries an
    // advance of 30, and types 2 and 3 name account A1, the account whose balance deviations()
    // compares with the payments.
    static void settle(DocumentEngine& e, int st) {
        e.master().setValue("SettleTypeFlag", st);
        // The other types get an explicit null here and below, which also clears whatever loading
        // a source may have put into these fields before settle is called.
        e.master().setValue("PreAmount", st == 2 ? QVariant(30) : QVariant());
        e.master().setValue("RePayType", st >= 2 ? QVariant("A1") : QVariant());
        e.master().post();
    }

    // A new order of the side and settle type, two lines, saved.
    QString newOrder(Connection& c, bool sales, int st) {
        // The order is the same each time apart from side and settle type: 2 of G1 and 4 of G2 at
        // price 10, so 20 + 40 = 60 in all and the advance of type 2 is half of it. An empty
        // return means the save was refused.
        const OrderKind& kind = orderKind(sales);
        const OrderSettings& s = kind.settings();
        DocumentEngine e(c, kind);
        e.newBill();
        e.master().setValue(s.partnerNo, sales ? "C1" : "S1");
        e.master().setValue("StoreNo", "W1");
        settle(e, st);
        for (int i = 1; i <= 2; ++i) {
            const int qty = i == 1 ? 2 : 4;
            e.appendLine();
            e.lines().setValue("GoodsNo", i == 1 ? "G1" : "G2");
            // G1 is marked as having colours and sizes and G2 is not; the colour-size rows written
            // below still cover both lines.
            e.lines().setValue("CSOptions", i == 1 ? 1 : 0);
            e.lines().setValue("Quantity", qty);
            e.lines().setValue("UnitQuantity", qty);
            e.lines().setValue("Price", 10);
            // The kind's settings name the side's own amount field. It gets the same figure as
            // Amount, so the line does not contradict itself whichever one is read.
            e.lines().setValue(s.amountField, 10 * qty);
            e.lines().setValue("Amount", 10 * qty);
            e.lines().post();
        }
        // k walks kCSQty in step with kColourSizes, so the two fixture lists must keep the same
        // order, and the quantities of a goods must add up to its line: 2 for G1 and 4 for G2.
        int k = 0;
        for (const auto& [goods, color, size] : kColourSizes) {
            e.colourSize().append();
            // Relies on the two lines having been numbered 1 and 2 in the order they were
            // appended. The colour-size row is tied to its line by this number alone.
            e.colourSize().setValue("SerialNo", goods == "G1" ? 1 : 2);
            e.colourSize().setValue("GoodsNo", goods);
            e.colourSize().setValue("ColorNo", color);
            e.colourSize().setValue("SizeNo", size);
            e.colourSize().setValue("Quantity", kCSQty[k++]);
            e.colourSize().post();
        }
        const QString error = e.save();
        return error.isEmpty() ? e.strMTableIDValue : QString();
    }
    // A return loaded from the order (its order button), of the settle type, saved.
    QString newReturn(Connection& c, bool sales, const QString& order, int st, QString& error) {
        // The number comes back on success; otherwise the return is empty and `error` holds the
        // refusal. A return from a received order takes over its lines, so without a later change
        // it claims what is left to return.
        DocumentEngine e(c, returnKind(sales));
        e.newBill();
        // Lines are loaded before the store and settle type are written, so the values chosen here
        // are the ones that get saved. A refusal leaves before save, and no document is made.
        error = LoadReturnLinesFromOrder(c, e, returnKind(sales), order);
        if (!error.isEmpty()) return QString();
        e.master().setValue("StoreNo", "W1");
        settle(e, st);
        error = e.save();
        return error.isEmpty() ? e.strMTableIDValue : QString();
    }
    // A receipt or delivery loaded by "选单" from an order (type 1) or a return (2), saved.
    QString newBill(Connection& c, bool sales, int type, const QString& source, QString& error) {
        DocumentEngine e(c, billKind(sales));
        e.newBill();
        // The type is posted to the master before the lines are loaded, and the same type is
        // passed to the loader: 1 reads an order, 2 a return. deviations() later uses InOutTypeNo
        // to choose the table where the source must stand, so the two must agree.
        e.master().setValue("InOutTypeNo", type);
        e.master().setValue("CollateType", 0);
        e.master().post();
        if (!LoadLinesFromSource(c, e, billKind(sales), type, source)) {
            // This text is not among the words engineText looks for, so a source with nothing to
            // load counts in the walk as an ordinary refusal and not as a failure.
            error = QStringLiteral("no source");
            return QString();
        }
        error = e.save();
        return error.isEmpty() ? e.strMTableIDValue : QString();
    }
    // A payment (client receipt) out of A1 settling `amount` of the bill, saved.
    QString newPayment(Connection& c, bool sales, const QString& bill, int amount, QString& error) {
        // The same amount goes into the master, the settled NowCollated and the line's Amount. The
        // invariants read the master for the partner and the account, and NowCollated for the
        // bill, so a difference between them would show up as a deviation.
        const PayKind& kind = sales ? ClientReceiptKind() : SupplierPayKind();
        DocumentEngine e(c, kind);
        e.newBill();
        e.master().setValue(kind.settings().partnerNo, sales ? "C1" : "S1");
        e.master().setValue("PayType", 1);
        e.master().setValue("RePayType", "A1");
        e.master().setValue("Amount", amount);
        e.master().post();
        e.appendLine();
        // One field list serves both payment kinds; a field that a kind's line table does not have
        // is skipped.
        for (const auto& [f, v] : std::vector<std::pair<const char*, QVariant>>{{"PayOrderNo", bill},
                                                                                {"TableType", 1},
                                                                                {"NowCollated", amount},
                                                                                {"Adjust", 0},
                                                                                {"Amount", amount}})
            if (e.lines().hasField(QString::fromLatin1(f))) e.lines().setValue(QString::fromLatin1(f), v);
        e.lines().post();
        error = e.save();
        return error.isEmpty() ? e.strMTableIDValue : QString();
    }
    // A manufacturing order of the plan: one line of 4 G2.
    QString newManu(Connection& c, const QString& plan = QStringLiteral("MP1")) {
        // Two quantities are in play: the master's 2 counts against the plan, the line's 4 against
        // the issues. An empty `plan` makes an order that takes nothing from MP1, which the fixed
        // sequences use: their three approved orders would otherwise need 6 of its 5.
        DocumentEngine e(c, SCManuOrderKind());
        e.newBill();
        const std::vector<std::pair<const char*, QVariant>> fields = {
            {"DepartmentNo", "D1"},
            {"GoodsNo", "G2"},
            {"Quantity", 2},
            {"MPlanOrderNo", plan.isEmpty() ? QVariant() : QVariant(plan)},
            {"BeginDate", QDateTime(QDate(2026, 12, 1), {})},
            {"EndDate", QDateTime(QDate(2026, 12, 20), {})}};
        for (const auto& [field, v] : fields)
            e.master().setValue(field, v);
        e.master().post();
        e.appendLine();
        e.lines().setValue("GoodsNo", "G2");
        e.lines().setValue("Quantity", 4);
        e.lines().setValue("CKPrice", 3);
        e.lines().post();
        const QString error = e.save();
        return error.isEmpty() ? e.strMTableIDValue : QString();
    }
    // An issue or material return of `qty` G2 for line 1 of the manufacturing order.
    QString newMaterials(Connection& c, const DocumentKind& kind, const QString& order, int qty,
                         QString& error) {
        // The quantity is not checked here against what the line has left. A document asking for
        // too much is wanted in the walk, where either the program refuses it or the invariants
        // report it.
        DocumentEngine e(c, kind);
        e.newBill();
        e.master().setValue("StoreNo", "W1");
        e.master().setValue("DepartmentNo", "D1");
        e.master().post();
        e.appendLine();
        e.lines().setValue("GoodsNo", "G2");
        e.lines().setValue("CSOptions", 0);
        e.lines().setValue("Quantity", qty);
        e.lines().setValue("UnitQuantity", qty);
        e.lines().setValue("UnitRate", 1);
        e.lines().setValue("CKPrice", 3);
        // Cost is 3 a piece, so 4 pieces come to 12; changeQuantity keeps to the same cost when it
        // rewrites the line.
        e.lines().setValue("CKAmount", 3 * qty);
        e.lines().setValue("RelatedOrderNo", order);
        // newManu writes a single line, so 1 is the line to draw from. The link is order number
        // and line number together, and both are matched by the invariants.
        e.lines().setValue("OrderSerialNo", 1);
        e.lines().post();
        error = e.save();
        return error.isEmpty() ? e.strMTableIDValue : QString();
    }
    // The quantity of the document's last goods line (and of its colour-size
    // row) changed in its window and saved.
    QString changeQuantity(Connection& c, const WalkDoc& d, int qty) {
        // Works on the G2 line because the makers of orders, manufacturing orders and material
        // documents all write one. An empty return means saved, or that the edit button was off
        // and nothing was touched.
        DocumentEngine e(c, *d.kind);
        e.openBill(d.number);
        // The number opens no document. The text is reported as an ordinary refusal, since
        // engineText does not look for it.
        if (e.master().isEmpty()) return QStringLiteral("gone");
        // Only what the window lets the user press.
        if (!e.isEnabled(QStringLiteral("bEdit"))) return QString();
        e.editBill();
        DataSet& l = e.lines();
        // The loop runs on without a break, so when several lines hold G2 the last one wins. Its
        // SerialNo is kept to find the colour-size rows that belong to it.
        int row = -1, serial = 0;
        for (int r = 0; r < l.rowCount(); ++r)
            if (l.valueAt(r, QStringLiteral("GoodsNo")).toString() == QLatin1String("G2")) {
                row = r;
                serial = l.valueAt(r, QStringLiteral("SerialNo")).toInt();
            }
        // The edit is cancelled before leaving, so the document is not left open for change. This
        // text is one of the words engineText looks for, so in the walk a missing G2 line ends the
        // run as a deviation.
        if (row < 0) {
            e.cancel();
            return QStringLiteral("no line");
        }
        l.setCurrentRow(row);
        l.edit();
        const Decimal old = l.asDecimal(QStringLiteral("Quantity"));
        // The sign of the line is kept, as a red copy holds negated quantities: changing a line of
        // -2 to 3 writes -3.
        const Decimal q = old < Decimal() ? Decimal(-qty) : Decimal(qty);
        l.setValue(QStringLiteral("Quantity"), q.toVariant());
        if (l.hasField(QStringLiteral("UnitQuantity")))
            l.setValue(QStringLiteral("UnitQuantity"), q.toVariant());
        // Amounts follow the quantity at the price of 10 used by newOrder, so 3 pieces make 30. A
        // field the kind lacks or that is null stays as it is, because writing one would give the
        // line an amount it never had.
        for (const char* f : {"Amount", "BuyAmount", "SaleAmount"})
            if (l.hasField(QString::fromLatin1(f)) && !l.value(QString::fromLatin1(f)).isNull())
                l.setValue(QString::fromLatin1(f), (q * Decimal(10)).toVariant());
        if (l.hasField(QStringLiteral("CKAmount")))
            l.setValue(QStringLiteral("CKAmount"), (q * Decimal(3)).toVariant());
        l.post();
        // The colour-size rows must follow the line, or goods stock and colour-size stock would
        // move by different quantities. Each row of the line gets the whole quantity, which adds
        // up only because G2 has a single colour and size.
        DataSet& cs = e.colourSize();
        // Kinds without colour-size rows leave this data set closed, and there is nothing to keep
        // in step.
        if (cs.isActive())
            for (int r = 0; r < cs.rowCount(); ++r)
                if (cs.valueAt(r, QStringLiteral("SerialNo")).toInt() == serial) {
                    cs.setCurrentRow(r);
                    cs.edit();
                    cs.setValue(QStringLiteral("Quantity"), q.toVariant());
                    cs.post();
                }
        return e.save();
    }

    // ---- the invariants -------------------------------------------------------------------------

    QStringList rows(const QString& sql, const QVariantList& values = {}) {
        // A row becomes one text with its cells joined by slashes, in the order of the SELECT; a
        // null cell reads as an empty one. No rows, the result the invariants hope for, gives an
        // empty list.
        QStringList out;
        QSqlQuery q = conn().query(sql, values);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    }

    // Every deviation of the account from its documents, as texts.
    QStringList deviations() {
        // Reads only, and through the fixture's connection, whichever workstation took the step.
        // The constants 80, 1000, 50 and 25 below are the fixture's opening balances and stock, so
        // a change there must be followed here. All deviations are collected, since one wrong
        // posting often shows in several.
        QStringList out;
        // Every invariant is a query for the rows that break it, so an empty result adds nothing
        // and each row found becomes one text.
        const auto add = [&out](const QString& what, const QStringList& found) {
            for (const QString& f : found)
                out << what + QStringLiteral(": ") + f;
        };
        for (bool sales : {false, true}) {
            // The two sides have tables of the same shape: the prefix goes in as %1 and the column
            // of received or delivered quantity as %2.
            const QString p = sales ? "XS" : "JH", done = sales ? "OutStoreQty" : "InStoreQty";
            // What approved, standing returns claim and have not carried out yet.
            const QString claims =
                QStringLiteral(
                    "COALESCE((SELECT SUM(COALESCE(r.Quantity,0)-COALESCE(r.%2,0)) FROM %1ReOrderDetail r "
                    "JOIN %1ReOrder rm ON rm.OrderNo=r.OrderNo WHERE r.RelateOrderNo=d.OrderNo AND "
                    "r.OrderSerialNo=d.SerialNo AND rm.CheckFlag=1 AND COALESCE(rm.RedFlag,0)=0 AND "
                    "COALESCE(rm.HasRed,0)=0),0)")
                    .arg(p, done);
            // The received quantity must cover both what was returned and what is still claimed.
            // With 4 received, 1 returned and 2 claimed, 1 + 2 stays within 4; were a receipt
            // undone so that 1 is left, 3 would exceed it and the line is reported. Red copies are
            // left out, because their negative quantity would make even a received quantity of 0
            // look too large.
            add(p + "Order line out of bounds (done, returned, claimed)",
                rows(QStringLiteral(
                         "SELECT d.OrderNo, d.SerialNo, d.Quantity, COALESCE(d.%2,0), "
                         "COALESCE(d.ReturnQty,0), %3 FROM %1OrderDetail d JOIN %1Order m ON "
                         "m.OrderNo=d.OrderNo WHERE COALESCE(m.RedFlag,0)=0 AND (COALESCE(d.%2,0)<0 OR "
                         "COALESCE(d.%2,0)>d.Quantity OR COALESCE(d.ReturnQty,0)<0 OR "
                         "COALESCE(d.ReturnQty,0)+%3>COALESCE(d.%2,0))")
                         .arg(p, done, claims)));
            // A return's own lines are bounded by what its bills have carried out. Nothing can be
            // returned from a return, so the plain range from 0 to the quantity is enough.
            add(p + "ReOrder line out of bounds",
                rows(QStringLiteral(
                         "SELECT d.OrderNo, d.SerialNo, d.Quantity, d.%2 FROM %1ReOrderDetail d JOIN "
                         "%1ReOrder m ON m.OrderNo=d.OrderNo WHERE COALESCE(m.RedFlag,0)=0 AND "
                         "(COALESCE(d.%2,0)<0 OR COALESCE(d.%2,0)>d.Quantity)")
                         .arg(p, done)));
            // Every approved, standing bill loaded from a source stands on an
            // approved, standing source line.
            add(p + " bill on a source not standing",
                rows(QStringLiteral(
                         "SELECT b.OrderNo, d.RelatedOrderNo FROM CK%1Check b JOIN CK%1CheckDetail d ON "
                         "d.OrderNo=b.OrderNo WHERE b.CheckFlag=1 AND COALESCE(b.RedFlag,0)=0 AND "
                         "COALESCE(b.HasRed,0)=0 AND COALESCE(d.RelatedOrderNo,'')<>'' AND NOT EXISTS("
                         "SELECT 1 FROM %1Order o JOIN %1OrderDetail od ON od.OrderNo=o.OrderNo WHERE "
                         "b.InOutTypeNo=1 AND o.OrderNo=d.RelatedOrderNo AND od.SerialNo=d.OrderSerialNo AND "
                         "o.CheckFlag=1 AND COALESCE(o.HasRed,0)=0 AND COALESCE(o.RedFlag,0)=0) AND NOT "
                         "EXISTS("
                         "SELECT 1 FROM %1ReOrder o JOIN %1ReOrderDetail od ON od.OrderNo=o.OrderNo WHERE "
                         "b.InOutTypeNo=2 AND o.OrderNo=d.RelatedOrderNo AND od.SerialNo=d.OrderSerialNo AND "
                         "o.CheckFlag=1 AND COALESCE(o.HasRed,0)=0 AND COALESCE(o.RedFlag,0)=0)")
                         .arg(p)));
            // The source must match by number and by line, so an order that still stands but has
            // lost the line is reported too. Returns name it RelateOrderNo while bills and
            // material documents say RelatedOrderNo; a return with no order in that column is free
            // of this rule.
            add(p + "ReOrder on an order not standing",
                rows(QStringLiteral(
                         "SELECT r.OrderNo, d.RelateOrderNo FROM %1ReOrder r JOIN %1ReOrderDetail d ON "
                         "d.OrderNo=r.OrderNo WHERE r.CheckFlag=1 AND COALESCE(r.RedFlag,0)=0 AND "
                         "COALESCE(r.HasRed,0)=0 AND COALESCE(d.RelateOrderNo,'')<>'' AND NOT EXISTS("
                         "SELECT 1 FROM %1Order o JOIN %1OrderDetail od ON od.OrderNo=o.OrderNo WHERE "
                         "o.OrderNo=d.RelateOrderNo AND od.SerialNo=d.OrderSerialNo AND o.CheckFlag=1 AND "
                         "COALESCE(o.HasRed,0)=0 AND COALESCE(o.RedFlag,0)=0)")
                         .arg(p)));
            // The partner's payable (receivable) net of its advance, as the
            // approved bills and payments (client receipts) posted it.
            const QString partner =
                sales ? "SELECT NeedRecive - AdvanceAmount FROM JBClient WHERE ClientNo='C1'"
                      : "SELECT NeedPay - AdvanceAmount FROM JBSupplier WHERE SupplierNo='S1'";
            // Red copies are summed along with the bills they reverse, since both are approved: 60
            // and -60 leave nothing. Bills of type 2 count the other way round, because they give
            // back what the ordinary ones charged.
            const Decimal bills = Decimal::fromVariant(conn().scalar(
                QStringLiteral("SELECT COALESCE(SUM(CASE WHEN InOutTypeNo=2 THEN -Amount ELSE Amount END),0) "
                               "FROM CK%1Check WHERE CheckFlag=1")
                    .arg(p)));
            // Generated payments are in this sum as well as those entered by hand, since it goes
            // by approval alone.
            const Decimal paid = Decimal::fromVariant(
                conn().scalar(QStringLiteral("SELECT COALESCE(SUM(Amount),0) FROM %1 WHERE CheckFlag=1")
                                  .arg(sales ? "XSReceive" : "JHPay")));
            const Decimal net = Decimal::fromVariant(conn().scalar(partner)).rounded(2);
            // From an opening net of 80, an approved bill of 60 and a payment of 20 must leave
            // 120. Comparing need less advance makes it indifferent whether a payment lowered the
            // debt or was booked as an advance. Both sides are rounded to cents so that a
            // difference in scale between engines is not taken for one in money.
            if (net != (Decimal(80) + bills - paid).rounded(2))
                out << QStringLiteral("%1 net %2, documents say %3")
                           .arg(sales ? "receivable" : "payable", net.toString(),
                                (Decimal(80) + bills - paid).rounded(2).toString());
            // What each approved bill was paid is what approved payments settled of it.
            add(p + " bill paid apart from its payments",
                rows(QStringLiteral(
                         "SELECT b.OrderNo, COALESCE(b.PayAmount,0) FROM CK%1Check b WHERE b.CheckFlag=1 "
                         "AND COALESCE(b.RedFlag,0)=0 "
                         "AND COALESCE(b.PayAmount,0)<>COALESCE((SELECT SUM(d.NowCollated) FROM %2Detail d "
                         "JOIN %2 m ON m.OrderNo=d.OrderNo WHERE d.PayOrderNo=b.OrderNo AND "
                         "m.CheckFlag=1),0)")
                         .arg(p, sales ? "XSReceive" : "JHPay")));
            // A return's bill is paid back: its paid amount is negative.
            add(p + " bill paid past its amount",
                rows(QStringLiteral(
                         "SELECT OrderNo, Amount, PayAmount FROM CK%1Check WHERE COALESCE(RedFlag,0)=0 AND "
                         "ABS(COALESCE(PayAmount,0))>ABS(COALESCE(Amount,0))")
                         .arg(p)));
            // A generated bill carries the day of its approval.
            QSqlQuery g = conn().query(
                QStringLiteral("SELECT OrderNo, CheckDate FROM CK%1Check WHERE Memo LIKE ? AND CheckFlag=1")
                    .arg(p),
                {QStringLiteral("%方式生成%")});
            // A day without a time reads as midnight, and anything else means the clock was stored
            // with it. An approved bill with no date at all is reported too, as its time is
            // invalid and not midnight.
            while (g.next())
                if (g.value(1).toDateTime().time() != QTime(0, 0))
                    out << QStringLiteral("generated %1 stamped at %2")
                               .arg(g.value(0).toString(), g.value(1).toString());
        }
        // Outside the loop over the sides because both of them use A1. It opens at 1000; client
        // receipts add to it and supplier payments take from it, so a receipt of 30 and a payment
        // of 20 must leave 1010.
        const Decimal account =
            Decimal::fromVariant(conn().scalar("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'"));
        const Decimal moved = Decimal::fromVariant(
            conn().scalar("SELECT COALESCE((SELECT SUM(Amount) FROM XSReceive WHERE CheckFlag=1),0) - "
                          "COALESCE((SELECT SUM(Amount) FROM JHPay WHERE CheckFlag=1),0)"));
        if (account.rounded(2) != (Decimal(1000) + moved).rounded(2))
            out << QStringLiteral("account %1, payments say %2")
                       .arg(account.toString(), (Decimal(1000) + moved).toString());
        // A manufacturing line of 4 may have between 0 and 4 taken, net of material returns. This
        // catches a return past what was issued as well as an issue past the line.
        add("manufacturing line out of bounds",
            rows("SELECT OrderNo, SerialNo, Quantity, TakeQuantity FROM SCManuOrderDetail WHERE "
                 "COALESCE(TakeQuantity,0)<0 OR COALESCE(TakeQuantity,0)>Quantity"));
        // The range alone would miss a plan that is within bounds but wrong, so the next query
        // also compares it with the orders. After two approved orders of 2 both must hold: 4 is
        // within 5, and 4 is the sum.
        add("plan out of bounds",
            rows("SELECT OrderNo, ManuQuantity FROM SCMPlan WHERE COALESCE(ManuQuantity,0)<0 OR "
                 "COALESCE(ManuQuantity,0)>Quantity"));
        add("plan apart from its approved manufacturing orders",
            rows(
                "SELECT p.OrderNo, p.ManuQuantity FROM SCMPlan p WHERE COALESCE(p.ManuQuantity,0)<>COALESCE(("
                "SELECT SUM(m.Quantity) FROM SCManuOrder m WHERE m.MPlanOrderNo=p.OrderNo AND "
                "m.CheckFlag=1),0)"));
        // Both material documents obey the same rule as the trade bills, with the table name put
        // in. A manufacturing order counts as standing by its approval alone.
        for (const char* t : {"SCTakeMaterial", "SCReturnMaterial"})
            add(QStringLiteral("%1 on a manufacturing line not standing").arg(t),
                rows(QStringLiteral(
                         "SELECT b.OrderNo, d.RelatedOrderNo FROM %1 b JOIN %1Detail d ON "
                         "d.OrderNo=b.OrderNo WHERE b.CheckFlag=1 AND COALESCE(b.RedFlag,0)=0 AND "
                         "COALESCE(b.HasRed,0)=0 AND COALESCE(d.RelatedOrderNo,'')<>'' AND NOT EXISTS("
                         "SELECT 1 FROM SCManuOrder o JOIN SCManuOrderDetail od ON od.OrderNo=o.OrderNo "
                         "WHERE o.OrderNo=d.RelatedOrderNo AND od.SerialNo=d.OrderSerialNo AND "
                         "o.CheckFlag=1)")
                         .arg(QLatin1String(t))));
        // The manufacturing lines' issued quantity is what standing issues
        // and returns moved.
        add("manufacturing line apart from its issues",
            rows("SELECT od.OrderNo, od.SerialNo, od.TakeQuantity FROM SCManuOrderDetail od WHERE "
                 "COALESCE(od.TakeQuantity,0)<>COALESCE((SELECT SUM(d.Quantity) FROM SCTakeMaterialDetail d "
                 "JOIN "
                 "SCTakeMaterial b ON b.OrderNo=d.OrderNo WHERE b.CheckFlag=1 AND "
                 "d.RelatedOrderNo=od.OrderNo AND "
                 "d.OrderSerialNo=od.SerialNo),0) - COALESCE((SELECT SUM(d.Quantity) FROM "
                 "SCReturnMaterialDetail d "
                 "JOIN SCReturnMaterial b ON b.OrderNo=d.OrderNo WHERE b.CheckFlag=1 AND "
                 "d.RelatedOrderNo=od.OrderNo AND d.OrderSerialNo=od.SerialNo),0)"));
        // Stock and colour-size stock are what the approved documents moved
        // (a red copy's negated rows included), from 50 of each.
        const QString moves = QStringLiteral(
            "SELECT d.GoodsNo AS g, %1 AS c, %2 AS s, CASE WHEN b.InOutTypeNo=2 THEN -%3 ELSE %3 END AS q "
            "FROM CKJHCheck b JOIN CKJHCheckDetail d ON d.OrderNo=b.OrderNo %4 WHERE b.CheckFlag=1 UNION ALL "
            "SELECT d.GoodsNo, %1, %2, CASE WHEN b.InOutTypeNo=2 THEN %3 ELSE -%3 END "
            "FROM CKXSCheck b JOIN CKXSCheckDetail d ON d.OrderNo=b.OrderNo %5 WHERE b.CheckFlag=1 UNION ALL "
            "SELECT d.GoodsNo, %1, %2, -%3 FROM SCTakeMaterial b JOIN SCTakeMaterialDetail d "
            "ON d.OrderNo=b.OrderNo %6 WHERE b.CheckFlag=1 UNION ALL "
            "SELECT d.GoodsNo, %1, %2, %3 FROM SCReturnMaterial b JOIN SCReturnMaterialDetail d "
            "ON d.OrderNo=b.OrderNo %7 WHERE b.CheckFlag=1");
        // Attaches the colour-size rows to a line. It is a left join, so that a line without any
        // still yields one row and its movement is not lost.
        const auto csJoin = [](const char* t) {
            // A line without colour-size rows moves colour and size "001".
            return QStringLiteral(
                       "LEFT JOIN %1DetailCS cs ON cs.OrderNo=d.OrderNo AND cs.SerialNo=d.SerialNo")
                .arg(QLatin1String(t));
        };
        // Purchases add, sales and issues take, and type 2 bills and material returns do the
        // reverse: a receipt of 4 G2 and an issue of 1 give 50 + 4 - 1 = 53. Here the joins are
        // left empty and the line's quantity is used; with the joins in, a line with two
        // colour-size rows would be counted twice.
        add("stock apart from the documents",
            rows(QStringLiteral(
                     "SELECT g.GoodsNo, g.Quantity, 50 + COALESCE((SELECT SUM(m.q) FROM (%1) m WHERE "
                     "m.g=g.GoodsNo),0) FROM CKCurrStore g WHERE g.StoreNo='W1' AND g.Quantity <> 50 + "
                     "COALESCE((SELECT SUM(m.q) FROM (%1) m WHERE m.g=g.GoodsNo),0)")
                     .arg(moves.arg("''", "''", "d.Quantity", "", "", "", ""))));
        // The same movements split by colour and size: the quantity comes from the colour-size
        // row, or from the line when there is none. G1 starts with 25 in each of its colour-size
        // rows, while G2 starts with 50.
        add("colour-size stock apart from the documents",
            rows(QStringLiteral(
                     "SELECT g.GoodsNo, g.ColorNo, g.SizeNo, g.Quantity FROM CKCurrStoreCS g WHERE "
                     "g.StoreNo='W1' AND g.Quantity <> CASE WHEN g.GoodsNo='G1' THEN 25 ELSE 50 END + "
                     "COALESCE((SELECT SUM(m.q) FROM (%1) m WHERE m.g=g.GoodsNo AND m.c=g.ColorNo AND "
                     "m.s=g.SizeNo),0)")
                     .arg(moves.arg("COALESCE(cs.ColorNo,'001')", "COALESCE(cs.SizeNo,'001')",
                                    "COALESCE(cs.Quantity,d.Quantity)", csJoin("CKJHCheck"),
                                    csJoin("CKXSCheck"), csJoin("SCTakeMaterial"),
                                    csJoin("SCReturnMaterial")))));
        return out;
    }

    // The server counts deadlocks for the whole database since its statistics began, so callers
    // compare two readings and do not look at the number itself. SQLite has no such counter and
    // reads as 0.
    int deadlocks() {
        if (!conn().isPostgres()) return 0;
        // PostgreSQL may keep the statistics it has read until the transaction ends. Dropping that
        // snapshot makes the next query see the present count; otherwise two readings could agree
        // for the wrong reason.
        conn().query("SELECT pg_stat_clear_snapshot()").finish();
        return conn()
            .scalar("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()")
            .toInt();
    }

    // Walks `steps` steps from `seed`; returns the first deviation (empty: none).
    QString walk(quint64 seed, int steps);
};
TESSALY_BOTH_ENGINES(LinkWalkTest);

// A refusal in an engine's or a routine's own words, not the program's.
bool engineText(const QString& text) {
    // Matched anywhere in the text and in any case. Texts made by the helpers above pass through
    // here too, so rewording them can change whether the walk takes a step for refused or for
    // failed.
    static const QRegularExpression words(
        QStringLiteral("P_Update|SQLSTATE|ERROR|no line|no bill|unknown|violat|constraint|duplicate|"
                       "syntax|database|deadlock"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(text).hasMatch();
}

// Every choice comes from this one generator, so a seed replays the same walk as long as the
// program answers alike. Adding, removing or moving a pick() shifts all choices after it, and
// seeds noted before no longer lead to the same steps.
QString LinkWalkTest::walk(quint64 seed, int steps) {
    std::mt19937_64 rng(seed);
    // A plain remainder is used because the standard fixes the generator's numbers but not those
    // of its distributions, so a seed means the same with every library. For n of 0 it returns 0
    // and does not divide by zero; callers still have to check for an empty list before indexing.
    const auto pick = [&rng](int n) { return int(rng() % quint64(std::max(n, 1))); };
    Connection second;
    if (!second.open(server(), "postgres", QString(), accountDb()))
        return QStringLiteral("no second connection");
    // The steps run one after another, on either connection. What is tested is that a workstation
    // sees what the other has done; true simultaneity is left to the test with two threads.
    Connection* ws[2] = {&conn(), &second};

    // Holds the documents the walk made itself and their red copies. Documents generated by a
    // settle type do not enter it; they are reached through the ones that made them and are still
    // read by the invariants.
    std::vector<WalkDoc> docs;
    for (bool sales : {false, true})
        for (int st = 0; st < 4; ++st) {
            // Eight orders to begin with, one for each side and settle type, saved but not
            // approved. Approving them is left to the random steps.
            const QString no = newOrder(conn(), sales, st);
            if (no.isEmpty()) return QStringLiteral("order not saved");
            docs.push_back({Family::Order, sales, &orderKind(sales), no});
        }
    // The plan is not made here: SetUp inserted it already approved, and the walk only adds it to
    // what can be pressed.
    docs.push_back({Family::Plan, false, &SCMPlanKind(), QStringLiteral("MP1")});
    for (int i = 0; i < 2; ++i) {
        const QString no = newManu(conn());
        if (no.isEmpty()) return QStringLiteral("manufacturing order not saved");
        docs.push_back({Family::Manu, false, &SCManuOrderKind(), no});
    }
    // Returns copies, so a reference into the result stays valid when `docs` grows or shrinks
    // afterwards. A `sales` of -1 takes both sides.
    const auto of = [&docs](Family f, int sales = -1) {
        std::vector<WalkDoc> out;
        for (const WalkDoc& d : docs)
            if (d.family == f && (sales < 0 || int(d.sales) == sales)) out.push_back(d);
        return out;
    };
    // A long walk keeps its world small: past a kind's share, the oldest
    // document of the kind is left as it stands (a user stops touching it;
    // the invariants still read the whole account).
    const auto forgetOldest = [&docs](Family f, size_t most) {
        size_t n = 0;
        for (const WalkDoc& d : docs)
            n += d.family == f ? 1 : 0;
        // Called before a document is added, so a full family makes room for one. At most one is
        // dropped a call, and from the front, because the list is kept in the order of making.
        if (n < most) return;
        for (auto it = docs.begin(); it != docs.end(); ++it)
            if (it->family == f) {
                docs.erase(it);
                return;
            }
    };
    // The server may have counted deadlocks before this walk, so the reading is taken once the
    // starting world stands.
    const int deadlocksBefore = deadlocks();
    QStringList trail;
    QMap<QString, int> tried, landed;
    for (int step = 0; step < steps; ++step) {
        Connection& c = *ws[pick(2)];
        // Out of 100: 4 make an order or manufacturing order, 6 a return, 10 a bill, 6 a payment,
        // 4 a material document, and the other 70 press a button on a document already there. The
        // share of 70 lets the links be tested more often than new documents pile up.
        const int way = pick(100);
        QString what, result;
        if (way < 4) {
            // A new order, or a new manufacturing order of the plan.
            if (pick(4) == 0) {
                // A small share, since the plan has room for just two approved orders at a time
                // and more would mainly add refusals.
                forgetOldest(Family::Manu, 5);
                const QString no = newManu(c);
                what = QStringLiteral("manufacturing order -> %1").arg(no);
                if (!no.isEmpty()) docs.push_back({Family::Manu, false, &SCManuOrderKind(), no});
            } else {
                const bool sales = pick(2);
                const int st = pick(4);
                forgetOldest(Family::Order, 20);
                const QString no = newOrder(c, sales, st);
                what = QStringLiteral("order settle %1 -> %2").arg(st).arg(no);
                if (!no.isEmpty()) docs.push_back({Family::Order, sales, &orderKind(sales), no});
            }
        } else if (way < 10) {
            // A return loaded from an order.
            const bool sales = pick(2);
            // The order is taken in whatever state it is, approved, reversed or just saved, so
            // that loading from an unsuitable source is tried as well.
            const std::vector<WalkDoc> orders = of(Family::Order, sales);
            // A step that finds no candidate is passed over: it uses up a number but leaves no
            // trail and needs no check, as nothing was touched.
            if (orders.empty()) continue;
            forgetOldest(Family::Return, 20);
            const WalkDoc& o = orders[pick(int(orders.size()))];
            const int st = pick(4);
            const QString no = newReturn(c, sales, o.number, st, result);
            what = QStringLiteral("return of %1 settle %2 -> %3").arg(o.number).arg(st).arg(no);
            if (!no.isEmpty()) docs.push_back({Family::Return, sales, &returnKind(sales), no});
        } else if (way < 20) {
            // A receipt (delivery) loaded from an order or a return.
            const bool sales = pick(2);
            // The number picks the list to draw from and is also the bill's InOutTypeNo, so the
            // source is always of the family the type calls for.
            const int type = 1 + pick(2);
            const std::vector<WalkDoc> sources = of(type == 1 ? Family::Order : Family::Return, sales);
            if (sources.empty()) continue;
            forgetOldest(Family::Bill, 40);
            const WalkDoc& s = sources[pick(int(sources.size()))];
            const QString no = newBill(c, sales, type, s.number, result);
            what = QStringLiteral("bill type %1 from %2 -> %3").arg(type).arg(s.number, no);
            if (!no.isEmpty()) docs.push_back({Family::Bill, sales, &billKind(sales), no});
        } else if (way < 26) {
            // A payment (client receipt) settling part of an approved bill.
            const bool sales = pick(2);
            const std::vector<WalkDoc> bills = of(Family::Bill, sales);
            if (bills.empty()) continue;
            forgetOldest(Family::Payment, 20);
            const WalkDoc& b = bills[pick(int(bills.size()))];
            // 10, 20 or 30 against a bill of at most 60 for a full order, so a few payments on the
            // same bill can run past it, and the bound on paid amounts gets something to catch.
            const int amount = 10 * (1 + pick(3));
            const QString no = newPayment(c, sales, b.number, amount, result);
            what = QStringLiteral("payment of %1 on %2 -> %3").arg(amount).arg(b.number, no);
            if (!no.isEmpty())
                docs.push_back({Family::Payment, sales,
                                sales ? static_cast<const DocumentKind*>(&ClientReceiptKind())
                                      : static_cast<const DocumentKind*>(&SupplierPayKind()),
                                no});
        } else if (way < 30) {
            // Two issues to every material return, since a return needs something issued before it
            // can be approved.
            const bool issue = pick(3) != 0;
            const std::vector<WalkDoc> manu = of(Family::Manu);
            if (manu.empty()) continue;
            forgetOldest(issue ? Family::Issue : Family::MaterialBack, 20);
            const WalkDoc& m = manu[pick(int(manu.size()))];
            // Between 1 and 4 against a line of 4: a single document always fits an untouched
            // line, while a second one may not.
            const int qty = 1 + pick(4);
            const QString no =
                newMaterials(c, issue ? TakeMaterialKind() : ReturnMaterialKind(), m.number, qty, result);
            what = QStringLiteral("%1 of %2 from %3 -> %4")
                       .arg(issue ? "issue" : "material return")
                       .arg(qty)
                       .arg(m.number, no);
            if (!no.isEmpty())
                docs.push_back({issue ? Family::Issue : Family::MaterialBack, false,
                                issue ? static_cast<const DocumentKind*>(&TakeMaterialKind())
                                      : static_cast<const DocumentKind*>(&ReturnMaterialKind()),
                                no});
        } else {
            if (docs.empty()) continue;
            // A copy on purpose. Below, the list may grow or have this very entry erased, and a
            // reference would dangle or change its number halfway through the erasing.
            const WalkDoc d = docs[pick(int(docs.size()))];
            DocumentEngine e(c, *d.kind);
            e.openBill(d.number);
            // Mostly what the window offers; now and then a press its
            // window, open since before another workstation's step, still showed.
            int act = way;
            // Nine times in ten the act is drawn from the buttons that are on, each entered as
            // often as its weight. With approve, delete and edit on, the list has 4 + 1 + 2 = 7
            // entries and approve gets 4 of them. The middle number only has to fall into that
            // act's range in the chain below: 30 is under 52, 60 under 70, 75 under 82, 85 under
            // 88.
            if (pick(10) != 0) {
                std::vector<int> offered;
                for (const auto& [button, at, weight] :
                     std::vector<std::tuple<const char*, int, int>>{{"bCheck", 30, 4},
                                                                    {"bUnCheck", 60, 3},
                                                                    {"bRed", 75, 2},
                                                                    {"bDeleteOrder", 85, 1},
                                                                    {"bEdit", 95, 2}})
                    if (e.isEnabled(QString::fromLatin1(button)))
                        for (int w = 0; w < weight; ++w)
                            offered.push_back(at);
                // With no button on, `act` keeps the drawn number between 30 and 99, so a press is
                // tried all the same.
                if (!offered.empty()) act = offered[pick(int(offered.size()))];
            }
            if (act < 52) {
                what = QStringLiteral("approve %1").arg(d.number);
                result = e.approve();
            } else if (act < 70) {
                what = QStringLiteral("un-approve %1").arg(d.number);
                result = e.unApprove();
            } else if (act < 82) {
                what = QStringLiteral("reverse %1").arg(d.number);
                result = e.redBill();
                // After a reversal the engine shows the red copy, so a number other than the one
                // opened is a new document. It joins the list with the same family and side, and
                // later steps may press its buttons too.
                const QString shown = e.master().isEmpty() ? QString() : e.master().text(d.kind->masterKey);
                if (result.isEmpty() && !shown.isEmpty() && shown != d.number) {
                    WalkDoc red = d;
                    red.number = shown;
                    docs.push_back(red);
                }
            } else if (act < 88) {
                // Deleting and changing are not tried against a button that is off, even in the
                // one case of ten that ignores the buttons; approve, un-approve and reverse are.
                if (!e.isEnabled(QStringLiteral("bDeleteOrder"))) continue;
                what = QStringLiteral("delete %1").arg(d.number);
                result = e.deleteBill();
                // A deleted number must leave the list, or later steps would go on opening a
                // document that does not exist. After a refusal it stays.
                if (result.isEmpty())
                    docs.erase(std::remove_if(docs.begin(), docs.end(),
                                              [&](const WalkDoc& x) { return x.number == d.number; }),
                               docs.end());
            } else {
                const int qty = 1 + pick(4);
                // Payments and the plan are left out because changeQuantity works on a goods line,
                // and neither offers it one to change.
                if (!e.isEnabled(QStringLiteral("bEdit")) || d.family == Family::Payment ||
                    d.family == Family::Plan)
                    continue;
                what = QStringLiteral("change %1 to %2").arg(d.number).arg(qty);
                result = changeQuantity(c, d, qty);
            }
        }
        if (what.isEmpty()) continue;
        // The tally goes by the first word of the text, so each text above has to begin with the
        // word it should be counted under.
        ++tried[what.section(QLatin1Char(' '), 0, 0)];
        if (result.isEmpty())
            ++landed[what.section(QLatin1Char(' '), 0, 0)];
        else if (qEnvironmentVariableIsSet("LINK_WALK_TRACE"))
            std::printf("%s: %s\n", qPrintable(what), qPrintable(result));
        // Numbered by step and marked with the workstation, 1 or 2, so a failure can be followed
        // by hand. Long refusals are cut here, but the check below reads the whole text.
        trail << QStringLiteral("%1 [%2] %3: %4")
                     .arg(step)
                     .arg(&c == &conn() ? 1 : 2)
                     .arg(what, result.isEmpty() ? QStringLiteral("ok") : result.left(120));
        // Run after refused steps too, because a refusal that left half its work behind is as much
        // a deviation as a wrong posting.
        QStringList found = deviations();
        if (engineText(result)) found.prepend(QStringLiteral("refusal in an engine's words: ") + result);
        // The walk ends at the first deviation: every later step would start from an account
        // already wrong and report its consequences. The last 40 steps go with it, as the cause
        // often lies before the step that showed it.
        if (!found.isEmpty())
            return QStringLiteral("seed %1, step %2: %3\n%4")
                .arg(seed)
                .arg(step)
                .arg(found.join(QStringLiteral("\n")),
                     trail.mid(std::max<qsizetype>(0, trail.size() - 40)).join(QStringLiteral("\n")));
    }
    // Shows whether a walk got anywhere: one where nearly all approvals were refused would pass
    // the invariants without having tested much.
    QStringList tally;
    for (auto it = tried.cbegin(); it != tried.cend(); ++it)
        tally << QStringLiteral("%1 %2/%3").arg(it.key()).arg(landed.value(it.key())).arg(it.value());
    std::printf("steps landed of tried: %s\n", qPrintable(tally.join(QStringLiteral(", "))));
    // Read once at the end, so a deadlock is reported for the walk as a whole and not for a step.
    if (deadlocks() != deadlocksBefore) return QStringLiteral("seed %1: deadlocks met").arg(seed);
    second.close();
    return QString();
}

} // namespace

// A few hundred steps from a fresh seed each run (printed, so that a failing
// one replays through LINK_WALK_SEED); LINK_WALK_STEPS sets the length.
TEST_P(LinkWalkTest, EveryStepKeepsEveryLink) {
    // Questions are answered with 6 and other messages with 7, so no step waits for a user. The
    // texts are kept in `messages`.
    SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
        messages << message;
        return type == mdtQuestion ? 6 : 7;
    });
    // A variable that is not set means a fresh seed or 300 steps. A text that is not a number
    // reads as 0, which gives seed 0, or a walk of no steps at all.
    const QByteArray seedText = qgetenv("LINK_WALK_SEED");
    const QByteArray stepsText = qgetenv("LINK_WALK_STEPS");
    const quint64 seed = seedText.isEmpty() ? std::random_device{}() : seedText.toULongLong();
    const int steps = stepsText.isEmpty() ? 300 : stepsText.toInt();
    std::printf("link walk on %s: seed %llu, %d steps\n", conn().isPostgres() ? "PostgreSQL" : "SQLite",
                static_cast<unsigned long long>(seed), steps);
    // Pushes the seed out before the walk starts, so that it can be read even if the process dies
    // on the way.
    std::fflush(stdout);
    const QString found = walk(seed, steps);
    EXPECT_TRUE(found.isEmpty()) << "LINK_WALK_SEED=" << seed << "\n" << found.toStdString();
}

namespace {

enum class Act { Approve, UnApprove, Red, Delete };

// Presses one button on the document `e` has open and returns the refusal, empty when the step
// landed. It lets a sequence hold its step as a value.
QString act(DocumentEngine& e, Act a) {
    switch (a) {
    case Act::Approve:
        return e.approve();
    case Act::UnApprove:
        return e.unApprove();
    case Act::Red:
        return e.redBill();
    case Act::Delete:
        return e.deleteBill();
    }
    return QString();
}

QString numberedText(const QString& number) {
    return QStringLiteral("单据编号《%1》").arg(number);
}

// The refusal of a document whose source is not there (0), not approved (1)
// or reversed in red (2).
QString notStanding(const QString& source, int why) {
    // The three endings differ in punctuation as well as in words, and the tests compare the whole
    // text. For number X and reason 1 the result is 单据编号《X》未审核, with no stop after it.
    return numberedText(source) + (why == 0   ? QStringLiteral("不存在。")
                                   : why == 1 ? QStringLiteral("未审核")
                                              : QStringLiteral("【冲红】"));
}

} // namespace

// Each sequence the walk found, as a row: the last step is refused in the
// program's words, naming the document in the way, and leaves every table
// as it was; on both sides where the road has two.
TEST_P(LinkWalkTest, EachStepAgainstALinkIsRefusedNamingTheDocumentInTheWay) {
    // What a prepared sequence hands back: the document to open, the button to press on it and the
    // exact text it must be refused with.
    struct Last {
        const DocumentKind* kind = nullptr;
        QString number;
        Act act = Act::Approve;
        QString refusal;
    };
    // `prepare` runs just before its row is tried and makes its own documents, so the rows do not
    // depend on each other's numbers. They do share one account, and what a row leaves behind is
    // still there for the next.
    struct Row {
        const char* name;
        bool bothSides;
        std::function<Last(LinkWalkTest&, bool sales)> prepare;
        bool lineGone = false; // the account stands on a line that is gone: no invariant to hold
    };
    // A step of the preparation that has to land. A failure is recorded with the document's number
    // here, so it is not mistaken for a wrong refusal at the end.
    const auto approved = [](LinkWalkTest& t, const DocumentKind& kind, const QString& number) {
        DocumentEngine e(t.conn(), kind);
        e.openBill(number);
        EXPECT_EQ(e.approve().toStdString(), "") << number.toStdString();
    };
    const auto undone = [](LinkWalkTest& t, const DocumentKind& kind, const QString& number, Act a) {
        DocumentEngine e(t.conn(), kind);
        e.openBill(number);
        EXPECT_EQ(act(e, a).toStdString(), "") << number.toStdString();
    };
    // Orders and receives everything: 2 of G1 and 4 of G2. The bill's number is returned and the
    // order's goes out through the reference, since the sequences need both.
    const auto received = [approved](LinkWalkTest& t, bool sales, int st, QString& order) {
        order = t.newOrder(t.conn(), sales, st);
        approved(t, orderKind(sales), order);
        QString error;
        const QString bill = t.newBill(t.conn(), sales, 1, order, error);
        approved(t, billKind(sales), bill);
        return bill;
    };
    const auto caption = [](bool sales) { return QString(sales ? "出库数量" : "入库数量"); };
    // The rows are run after the loops that fill this list have ended, so their functions capture
    // by value; a reference to `a` or `st` would by then point at nothing.
    std::vector<Row> rows;
    // A return not yet carried out: what it claims stays received.
    for (Act a : {Act::UnApprove, Act::Red})
        rows.push_back({a == Act::Red
                            ? "the receipt reversed under an approved return not yet carried out"
                            : "the receipt un-approved under an approved return not yet carried out",
                        true, [=](LinkWalkTest& t, bool sales) {
                            QString order, error;
                            // The return claims all 2 and 4 received. Undoing the receipt would
                            // leave 0 received under that claim, so nothing may be taken back, and
                            // the refusal gives the order with 0 left and then the return that
                            // holds it.
                            const QString bill = received(t, sales, 0, order);
                            const QString ret = t.newReturn(t.conn(), sales, order, 0, error);
                            approved(t, returnKind(sales), ret);
                            return Last{&billKind(sales), bill, a,
                                        PastWhatIsLeftText(order, caption(sales), Decimal()) + "\r\n" +
                                            numberedText(ret)};
                        }});
    // The return's own bill, after the return was undone and a second one took its room.
    for (Act a : {Act::UnApprove, Act::Red})
        rows.push_back(
            {a == Act::Red ? "a reversed return carried out after a second return"
                           : "an un-approved return carried out after a second return",
             true, [=](LinkWalkTest& t, bool sales) {
                 QString order, error;
                 received(t, sales, 0, order);
                 const QString first = t.newReturn(t.conn(), sales, order, 0, error);
                 approved(t, returnKind(sales), first);
                 // The bill is saved while its return stands, but not approved, so it does not
                 // stop the return from being undone. The second return then claims the same
                 // quantities, and the bill must be refused for its source and not for the room
                 // left.
                 const QString bill = t.newBill(t.conn(), sales, 2, first, error);
                 EXPECT_FALSE(bill.isEmpty()) << error.toStdString();
                 undone(t, returnKind(sales), first, a);
                 const QString second = t.newReturn(t.conn(), sales, order, 0, error);
                 approved(t, returnKind(sales), second);
                 return Last{&billKind(sales), bill, Act::Approve, notStanding(first, a == Act::Red ? 2 : 1)};
             }});
    // A return of an order reversed in red meanwhile.
    for (int st : {1, 3})
        rows.push_back({st == 1 ? "a return approved after its order (清货) was reversed"
                                : "a return approved after its order (货款结清) was reversed",
                        true, [=](LinkWalkTest& t, bool sales) {
                            QString error;
                            // No separate receipt is made: with settle types 1 and 3 approving the
                            // order brings the goods in by itself, and the return finds something
                            // to load. The return stays un-approved, so the order can still be
                            // reversed.
                            const QString order = t.newOrder(t.conn(), sales, st);
                            approved(t, orderKind(sales), order);
                            const QString ret = t.newReturn(t.conn(), sales, order, 0, error);
                            EXPECT_FALSE(ret.isEmpty()) << error.toStdString();
                            undone(t, orderKind(sales), order, Act::Red);
                            return Last{&returnKind(sales), ret, Act::Approve, notStanding(order, 2)};
                        }});
    // A source's own undo while a document stands on it.
    for (Act a : {Act::UnApprove, Act::Red, Act::Delete})
        rows.push_back({a == Act::UnApprove ? "an order paid in advance un-approved after its receipt"
                        : a == Act::Red     ? "an order paid in advance reversed after its receipt"
                                            : "an order paid in advance deleted after its receipt",
                        true, [=](LinkWalkTest& t, bool sales) {
                            QString order;
                            // Settle type 2 has posted an advance of 30 as well as the receipt, so
                            // a step let through in part would show in the money as well as in the
                            // quantities. All three ways of undoing must give the same refusal.
                            const QString bill = received(t, sales, 2, order);
                            return Last{&orderKind(sales), order, a,
                                        PastWhatIsLeftText(order, caption(sales), Decimal()) + "\r\n" +
                                            numberedText(bill)};
                        }});
    rows.push_back({"a manufacturing order un-approved after its issue", false, [=](LinkWalkTest& t, bool) {
                        QString error;
                        const QString manu = t.newManu(t.conn(), QString());
                        approved(t, SCManuOrderKind(), manu);
                        // Takes all 4 of the line, and approving it raises TakeQuantity to 4.
                        // Un-approving the order would pull the line from under that quantity,
                        // hence 0 left and the issue named.
                        const QString issue = t.newMaterials(t.conn(), TakeMaterialKind(), manu, 4, error);
                        approved(t, TakeMaterialKind(), issue);
                        return Last{&SCManuOrderKind(), manu, Act::UnApprove,
                                    PastWhatIsLeftText(manu, "领料数量", Decimal()) + "\r\n" +
                                        numberedText(issue)};
                    }});
    rows.push_back(
        {"an issue approved after its manufacturing order was deleted", false, [=](LinkWalkTest& t, bool) {
             QString error;
             const QString manu = t.newManu(t.conn(), QString());
             const QString issue = t.newMaterials(t.conn(), TakeMaterialKind(), manu, 4, error);
             // The issue is only saved and has moved nothing, so the manufacturing order can still
             // be deleted. The missing source has to be noticed when the issue is approved.
             undone(t, SCManuOrderKind(), manu, Act::Delete);
             return Last{&TakeMaterialKind(), issue, Act::Approve, notStanding(manu, 0)};
         }});
    // An account whose order line went before the rule held it: said in words.
    for (Act a : {Act::UnApprove, Act::Red})
        rows.push_back({a == Act::Red ? "an issue reversed whose manufacturing order line is gone"
                                      : "an issue un-approved whose manufacturing order line is gone",
                        false,
                        [=](LinkWalkTest& t, bool) {
                            QString error;
                            const QString manu = t.newManu(t.conn(), QString());
                            approved(t, SCManuOrderKind(), manu);
                            const QString issue =
                                t.newMaterials(t.conn(), TakeMaterialKind(), manu, 4, error);
                            approved(t, TakeMaterialKind(), issue);
                            // Removed by SQL because the program would refuse it. The order itself
                            // remains, yet the text is the one for a missing document. The
                            // approved issue keeps standing on no line and deviations() would
                            // report it from here on, so these rows must stay at the end of the
                            // list.
                            t.conn().exec("DELETE FROM SCManuOrderDetail WHERE OrderNo=?", {manu});
                            return Last{&TakeMaterialKind(), issue, a, notStanding(manu, 0)};
                        },
                        true});

    // The list of tables is read once and used for both snapshots of every row, so the two cover
    // the same ground.
    const QStringList tables = SnapshotTableNames(conn());
    SnapshotCompare noLog;
    // The user log may record an attempt that was refused, so a difference there does not count as
    // a change.
    noLog.ignoredTables = {"XTUserLog"};
    for (const Row& row : rows)
        for (bool sales : {false, true}) {
            // A sequence without sides runs a single time, in the purchase round.
            if (sales && !row.bothSides) continue;
            SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(row.name, sales ? "sales" : "purchase").toStdString());
            const Last last = row.prepare(*this, sales);
            // Without a number there is nothing to open, and the comparison below would say
            // nothing about the rule being tested.
            ASSERT_FALSE(last.number.isEmpty());
            // Taken after the preparation and before the document is opened, so anything that
            // opening it writes would be seen as well as what the refused step leaves behind.
            const TableSnapshot before = TakeTableSnapshot(conn(), tables);
            DocumentEngine e(conn(), *last.kind);
            e.openBill(last.number);
            messages.clear();
            // The whole text is compared, line break included, so a refusal that gives the right
            // reason but names another document fails.
            EXPECT_EQ(act(e, last.act).toStdString(), last.refusal.toStdString());
            const QStringList changed = SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), noLog);
            EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
            if (row.lineGone) continue;
            const QStringList found = deviations();
            EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
        }
}

// The receipt a purchase order settled at once (清货) generates is stamped
// with the day of the order's approval, as every generated document is.
TEST_P(LinkWalkTest, AGeneratedReceiptCarriesTheDayOfItsApproval) {
    // Settle types 1 and 3 both make a receipt out of the approval itself.
    for (int st : {1, 3}) {
        SCOPED_TRACE(st);
        const QString order = newOrder(conn(), false, st);
        DocumentEngine e(conn(), PurchaseOrderKind());
        e.openBill(order);
        ASSERT_EQ(e.approve(), QString());
        // The order keeps the number of its generated receipt in CKJHCheckOrderNO, which leads to
        // the right one even when the account holds others.
        const QVariant stamp = conn().scalar(
            "SELECT b.CheckDate FROM CKJHCheck b JOIN JHOrder o ON o.CKJHCheckOrderNO=b.OrderNo "
            "WHERE o.OrderNo=?",
            {order});
        // If no receipt was generated the query yields nothing, and this says so before the day is
        // looked at.
        ASSERT_TRUE(stamp.isValid() && !stamp.isNull());
        EXPECT_EQ(stamp.toDateTime().time(), QTime(0, 0)) << stamp.toString().toStdString();
        // Compared with the server's day, since the clock of the machine running the test may show
        // another.
        EXPECT_EQ(stamp.toDateTime().date(), GetServerTime(conn()).date());
    }
}

// A return reversed in red while another clerk reverses the receipt it
// returned: both take the order's lines before any number, so the two
// never wait on each other in a circle (the server's deadlock counter
// stays), and whatever lands keeps the order within its bounds.
TEST_P(LinkWalkTest, AReturnAndItsReceiptReversedAtOnceMeetNoDeadlock) {
    const QString srv = server(), db = accountDb();
    std::mutex shown;
    // Both threads can arrive here at once, so the answers are given under a lock. The texts are
    // not gathered in `messages` as in the walk, which two threads would then be changing
    // together.
    SetMessageHandler([&](int type, const QString&, const QString&, int, const QString&) {
        std::lock_guard<std::mutex> lock(shown);
        return type == mdtQuestion ? 6 : 7;
    });
    const int before = deadlocks();
    // Two transactions cross only by chance, so the server gets 40 tries. On SQLite the counter is
    // 0 throughout, and its 6 rounds check the refusals and the invariants.
    const int rounds = conn().isPostgres() ? 40 : 6;
    int bothLanded = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // A new order for each round, because a round may leave its documents reversed or half
        // reversed.
        const QString order = newOrder(conn(), false, 0);
        {
            DocumentEngine e(conn(), PurchaseOrderKind());
            e.openBill(order);
            ASSERT_EQ(e.approve(), QString());
        }
        // The receipt, then the return carried out at once (清货) of all it received.
        QString error, bill, ret;
        // The first turn makes and approves the receipt, the second the return. They have to go in
        // this order, as the return finds nothing to load until the receipt is approved. The
        // numbers are kept for the threads below.
        for (int k = 0; k < 2; ++k) {
            const QString number = k == 0 ? (bill = newBill(conn(), false, 1, order, error))
                                          : (ret = newReturn(conn(), false, order, 1, error));
            ASSERT_FALSE(number.isEmpty()) << error.toStdString();
            DocumentEngine e(conn(), k == 0 ? static_cast<const DocumentKind&>(PurchaseReceiptKind())
                                            : static_cast<const DocumentKind&>(PurchaseReturnKind()));
            e.openBill(number);
            ASSERT_EQ(e.approve().toStdString(), "") << number.toStdString();
        }
        // Connecting and opening take far longer than the gap being tested, so both threads finish
        // that first and press their button together.
        std::latch start(2);
        // Each thread writes its own element and the test reads them after both joins, so no lock
        // is needed.
        QString results[2];
        bool opened[2] = {false, false};
        const auto workstation = [&](int n) {
            // Qt allows a database connection to be used only by the thread that made it, so each
            // workstation opens its own and does not touch the fixture's.
            Connection c;
            opened[n] = c.open(srv, "postgres", QString(), db);
            std::optional<DocumentEngine> e;
            if (opened[n]) {
                e.emplace(c, n == 0 ? static_cast<const DocumentKind&>(PurchaseReturnKind())
                                    : static_cast<const DocumentKind&>(PurchaseReceiptKind()));
                e->openBill(n == 0 ? ret : bill);
            }
            // Reached even when the connection failed; if it were skipped, the other thread would
            // wait here for ever.
            start.arrive_and_wait();
            if (opened[n]) results[n] = e->redBill();
            // The engine works on `c`, so it is destroyed before the connection is closed.
            e.reset();
            c.close();
        };
        std::thread one(workstation, 0), two(workstation, 1);
        one.join();
        two.join();
        // Stands after the joins because a failed ASSERT returns at once, and destroying a thread
        // not yet joined ends the program.
        ASSERT_TRUE(opened[0] && opened[1]);
        // The return's reversal always lands; the receipt's only after it.
        EXPECT_EQ(results[0].toStdString(), "");
        // The outcome depends on who gets the order's lines first. If the return goes first, its
        // claim is gone and the receipt can follow; if the receipt does, the return still holds
        // the goods and it is refused. Both are right, so only the form of the refusal is checked.
        if (results[1].isEmpty())
            ++bothLanded;
        else
            EXPECT_TRUE(results[1].startsWith(QStringLiteral("单据编号《"))) << results[1].toStdString();
        const QStringList found = deviations();
        EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    }
    // Read after all rounds: a single deadlock in any of them fails the test, even if every
    // document ended up in order.
    EXPECT_EQ(deadlocks(), before);
    std::printf("both reversals landed in %d of %d rounds\n", bothLanded, rounds);
}

// The refusals read in the program's words in English too: a document
// whose source is gone, not approved or reversed names it so.
TEST_P(LinkWalkTest, ASourceNotStandingIsNamedInEnglishToo) {
    QString error;
    // Made without a plan, so the approval and deletion tried below concern the link between issue
    // and order and nothing else.
    const QString manu = newManu(conn(), QString());
    const QString issue = newMaterials(conn(), TakeMaterialKind(), manu, 4, error);
    const QString order = newOrder(conn(), false, 0);
    QString bill = newBill(conn(), false, 1, order, error);
    // Checked before the language is switched: an ASSERT that failed after it would return with
    // the global still set to English for the tests that follow.
    ASSERT_FALSE(issue.isEmpty() || bill.isEmpty());
    // A global the refusal texts depend on. From here to the reset the checks are EXPECTs, which
    // do not leave the function, so the last line is reached.
    intLanguage = 1;
    {
        DocumentEngine e(conn(), TakeMaterialKind());
        e.openBill(issue);
        // Both sources were saved and not approved, so the issue here and the receipt below meet
        // the same reason on two different roads: production and trade.
        EXPECT_EQ(e.approve().toStdString(),
                  QStringLiteral("Bill No.《%1》 Not Audited").arg(manu).toStdString());
    }
    {
        DocumentEngine e(conn(), PurchaseReceiptKind());
        e.openBill(bill);
        EXPECT_EQ(e.approve().toStdString(),
                  QStringLiteral("Bill No.《%1》 Not Audited").arg(order).toStdString());
    }
    {
        DocumentEngine e(conn(), SCManuOrderKind());
        e.openBill(manu);
        // The issue was refused above and so does not hold the order, which can be deleted. The
        // result needs no check of its own: if the order were still there, the text expected below
        // would not match.
        e.deleteBill();
        // The issue is opened again in a new engine after the deletion, so the approval starts
        // from the account as it now is.
        DocumentEngine i(conn(), TakeMaterialKind());
        i.openBill(issue);
        EXPECT_EQ(i.approve().toStdString(),
                  QStringLiteral("Bill No.《%1》 does not exist.").arg(manu).toStdString());
    }
    intLanguage = 0;
}
