// The document engine on both engines, over a small document kind of its
// own (a master, lines and colour-size rows, and a stock table its approval
// posts to): the save in one transaction with its number taken inside it, a
// save failed at every statement leaving the counter and the tables as they
// were and the window with its data, duplicate numbers, the delete guard, the
// claim of approval, un-approval and red reversal against a second
// workstation, the red copy, the copy, and the action-log texts.

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/documents/DocumentForms.h"
#include "backoffice/documents/DocumentKind.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/TestDb.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <functional>

namespace {

// A document kind of the tests' own: three tables and a stock its approval moves.
class TestBillKind : public DocumentKind {
  public:
    // Ties the engine to the tables that SetUp creates. billName has to match the BillName of the
    // JBBill row inserted there, because the counter is kept in that row.
    TestBillKind() {
        moduleNo = QStringLiteral("frmTestBill");
        moduleCName = QStringLiteral("测试单据");
        masterTable = QStringLiteral("TBill");
        detailTable = QStringLiteral("TBillDetail");
        csTable = QStringLiteral("TBillDetailCS");
        billName = QStringLiteral("TBill");
        // Saving adds up the lines' Amount into the master's Amount. fillNew never sets the
        // master's value, so the 50 expected after a save is 30+20 from the lines.
        saveTotals = {{QStringLiteral("Amount"), QStringLiteral("Amount")}};
        redMasterNegated = {QStringLiteral("Amount"), QStringLiteral("PayAmount"),
                            QStringLiteral("AdjustAmount")};
        // Price is left out, so on a red copy -3 times the price 10 still agrees with the Amount
        // of -30.
        redLineNegated = {QStringLiteral("Quantity"), QStringLiteral("Amount")};
    }
    // One switch answers for every operation; a test turns it off to get a kind that cannot be
    // approved.
    bool approves = true;
    bool supports(Operation) const override { return approves; }
    // Returns the first complaint, or an empty text when the document may be saved. The supplier
    // is checked before the lines, so its message wins if both are missing.
    QString validate(const DataSet& master, const DataSet& lines) const override {
        if (master.text(QStringLiteral("SupplierNo")).isEmpty())
            return QStringLiteral("【供应商】不能为空。");
        if (lines.isEmpty()) return QStringLiteral("【单据明细】不能为空。");
        return QString();
    }
    // The postings: stock moves by the lines' quantities.
    static void post(DocumentContext& ctx, int sign) {
        // Each update is relative to the stored stock, so running it twice moves the stock twice.
        // That makes a double approval visible: with 3 pieces of G1, stock goes from 100 to 103
        // once, but to 106 if posted again.
        const DataSet& l = ctx.lines;
        for (int r = 0; r < l.rowCount(); ++r) {
            // The engine pads the lines with empty rows for entry; a row without goods has no
            // stock to move.
            if (l.valueAt(r, "GoodsNo").toString().isEmpty()) continue;
            // The sign turns the same posting round: un-approval multiplies the 3 by -1 and so
            // takes back what approval added.
            const QString q = (Decimal::fromVariant(l.valueAt(r, "Quantity")) * sign).toString();
            ctx.c.exec(QStringLiteral("UPDATE TStock SET Quantity=Quantity+? WHERE GoodsNo=?"),
                       {q, l.valueAt(r, "GoodsNo")});
        }
    }
    void approve(DocumentContext& ctx) const override {
        // Gives the tests a refusal they can trigger through the stored memo. It is thrown before
        // the stock is touched, and its text holds an apostrophe to show that the log stores
        // quotes unchanged.
        if (ctx.master.text(QStringLiteral("Memo")) == QStringLiteral("refuse"))
            throw DocumentRefused(QStringLiteral("O'Neil 不能审核"));
        post(ctx, 1);
    }
    void unApprove(DocumentContext& ctx) const override { post(ctx, -1); }
    void red(DocumentContext& ctx) const override { post(ctx, 1); } // the red copy's quantities are negative
};

class DocumentEngineTest : public DbTest {
  protected:
    // Builds the same starting point for each test: known globals, a recording message handler,
    // the kind's tables, 100 pieces each of G1 and G2, and a counter at 0.
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // The globals outlive a single test, so they are reset before the values this suite relies
        // on are set, and again in TearDown.
        ResetGlobals();
        strCurUserName = QStringLiteral("张三");
        intBillNoType = 1;
        // Six digits after the prefix TB make the first number TB000001.
        intOrderNoLength = 6;
        strOrgDptNo = QString();
        // Replaces the message boxes, so no test waits for an operator. Each text is recorded for
        // comparison; questions get the current value of answer, and other messages get a fixed 7.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? answer : 7;
        });
        for (const char* ddl :
             {"CREATE TABLE TBill (OrderNo VARCHAR(30) NOT NULL PRIMARY KEY, OrderDate TIMESTAMP, Operator "
              "VARCHAR(50), SupplierNo VARCHAR(20), Memo VARCHAR(200), Amount NUMERIC(18,2), PayAmount "
              "NUMERIC(18,2), AdjustAmount NUMERIC(18,2), CheckFlag INTEGER DEFAULT 0, CheckMan VARCHAR(50), "
              "CheckDate TIMESTAMP, RedFlag INTEGER DEFAULT 0, RedMan VARCHAR(50), RedDate TIMESTAMP, HasRed "
              "INTEGER DEFAULT 0, JHPayOrderNO VARCHAR(30))",
              "CREATE TABLE TBillDetail (OrderNo VARCHAR(30) NOT NULL, SerialNo INTEGER NOT NULL, GoodsNo "
              "VARCHAR(20), GoodsCode VARCHAR(30), Quantity NUMERIC(18,2), Price NUMERIC(18,2), Amount "
              "NUMERIC(18,2), PRIMARY KEY (OrderNo, SerialNo))",
              "CREATE TABLE TBillDetailCS (OrderNo VARCHAR(30) NOT NULL, SerialNo INTEGER NOT NULL, GoodsNo "
              "VARCHAR(20), ColorNo VARCHAR(10) NOT NULL, SizeNo VARCHAR(10) NOT NULL, Quantity "
              "NUMERIC(18,2), "
              "PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo))",
              "CREATE TABLE TStock (GoodsNo VARCHAR(20) NOT NULL PRIMARY KEY, Quantity NUMERIC(18,2))",
              "INSERT INTO TStock(GoodsNo, Quantity) VALUES ('G1', 100)",
              "INSERT INTO TStock(GoodsNo, Quantity) VALUES ('G2', 100)",
              "INSERT INTO JBBill(BillName, PreNo, OrderNo) VALUES ('TBill', 'TB', 0)"})
            conn().exec(QString::fromLatin1(ddl));
        // The tables have only just been created, so column information cached earlier on this
        // connection must not be used for them.
        conn().clearColumnCache();
    }
    void TearDown() override {
        // The hook goes first so that an injected failure cannot hit the clean-up statements. The
        // message handler holds a pointer to this fixture and must be removed before the fixture
        // is destroyed.
        conn().setStatementHook({});
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // Rows of a query as "a|b|c" texts (Null as "~").
    QStringList rows(const QString& sql, const QVariantList& values = {}) {
        return rowsOn(conn(), sql, values);
    }
    // Takes the connection as a parameter so that the same formatting can be used on a second one.
    static QStringList rowsOn(Connection& c, const QString& sql, const QVariantList& values = {}) {
        QStringList out;
        QSqlQuery q = c.query(sql, values);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                QString t = v.toString();
                // Numbers as their digits: "50.00" and "50" read alike on both engines.
                static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d+$"));
                if (number.match(t).hasMatch()) {
                    // "50.00" loses its zeros and then the point, and "0.50" becomes "0.5". A
                    // whole number such as "100" has no point, does not match the pattern and
                    // keeps its zeros.
                    while (t.endsWith('0'))
                        t.chop(1);
                    if (t.endsWith('.')) t.chop(1);
                }
                // Null and empty text must stay distinguishable: after un-approval CheckMan is
                // expected to be empty and CheckDate Null, written "0||~" with the flag in front.
                cells << (v.isNull() ? QStringLiteral("~") : t);
            }
            out << cells.join('|');
        }
        return out;
    }
    qint64 counter() {
        return conn().scalar("SELECT OrderNo FROM JBBill WHERE BillName='TBill'").toLongLong();
    }
    // Everything the document actions may change, as texts.
    QStringList snapshot() {
        // The queries are sorted so that two snapshots compare equal whatever order the engine
        // stores rows in. The action log is left out on purpose, because a failed action adds a
        // line to it while everything listed here must stay as it was.
        QStringList s;
        s << rows("SELECT OrderNo, SupplierNo, Memo, Amount, CheckFlag, CheckMan, RedFlag, HasRed FROM TBill "
                  "ORDER BY OrderNo");
        s << rows("SELECT OrderNo, SerialNo, GoodsNo, Quantity, Amount FROM TBillDetail ORDER BY OrderNo, "
                  "SerialNo");
        s << rows("SELECT OrderNo, SerialNo, ColorNo, SizeNo, Quantity FROM TBillDetailCS ORDER BY OrderNo, "
                  "SerialNo, "
                  "ColorNo, SizeNo");
        s << rows("SELECT GoodsNo, Quantity FROM TStock ORDER BY GoodsNo");
        s << QString::number(counter());
        return s;
    }
    QStringList logLines() { return rows("SELECT ActionContent FROM XTUserLog ORDER BY LogId"); }

    // A new document with two lines (G1 ×3 in 6 colour-size rows of ½, G2 ×2).
    static void fillNew(DocumentEngine& e) {
        // Leaves the document entered but unsaved, so each test decides what happens to it. The
        // memo contains an apostrophe, which has to survive saving and copying.
        e.newBill();
        e.master().setValue("SupplierNo", "S1");
        e.master().setValue("Memo", "O'Neil");
        e.master().post();
        struct Line {
            const char* goods;
            int qty;
        };
        for (const Line& l : {Line{"G1", 3}, Line{"G2", 2}}) {
            e.appendLine();
            e.lines().setValue("GoodsNo", l.goods);
            e.lines().setValue("GoodsCode", QString::fromLatin1(l.goods).toLower());
            e.lines().setValue("Quantity", l.qty);
            e.lines().setValue("Price", 10);
            e.lines().setValue("Amount", l.qty * 10);
            e.lines().post();
        }
        DataSet& cs = e.colourSize();
        for (const char* color : {"01", "02", "03"})
            for (const char* size : {"S", "M"}) {
                cs.append();
                cs.setValue("SerialNo", 1);
                cs.setValue("GoodsNo", "G1");
                cs.setValue("ColorNo", color);
                cs.setValue("SizeNo", size);
                cs.setValue("Quantity", QVariant::fromValue(Decimal::fromString("0.5")));
                cs.post();
            }
    }
    // Counts the lines that were really entered, leaving out the empty padding rows.
    static int goodsLines(DataSet& lines) {
        int n = 0;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (!lines.valueAt(r, "GoodsNo").toString().isEmpty()) ++n;
        return n;
    }

    QStringList messages;
    int answer = 6; // to questions: 6 Yes, 7 No
};
TESSALY_BOTH_ENGINES(DocumentEngineTest);

} // namespace

TEST_P(DocumentEngineTest, ANewDocumentTakesItsNumberInsideTheSaveAndAFailedSaveGivesItBack) {
    TestBillKind kind;
    DocumentEngine e(conn(), kind);
    e.openBill(QString());
    fillNew(e);
    EXPECT_EQ(e.master().text("OrderNo"), "TB000001"); // provisional: peeked, not taken
    EXPECT_EQ(counter(), 0);
    // The two entered lines are padded with empty rows up to 30.
    EXPECT_EQ(e.lines().rowCount(), 30);
    const QStringList before = snapshot();

    // The save failed at each of its statements in turn: nothing stays, the
    // counter is as it was, the window keeps its document as entered.
    int k = 1;
    // Each round makes the k-th statement of the transaction fail. Once k is larger than the
    // number of statements nothing fails any more and the save goes through, so the loop ends
    // after k-1 failures and one success.
    for (;; ++k) {
        // Ends the loop if an error keeps coming back for a reason other than the injected one.
        ASSERT_LT(k, 200) << "the save never succeeded";
        messages.clear();
        FailTransactionStatementAt(conn(), k);
        const QString error = e.save();
        // Taken off before the checks, since their own queries run on the same connection.
        conn().setStatementHook({});
        if (error.isEmpty()) break;
        SCOPED_TRACE(k);
        EXPECT_EQ(error, "injected failure");
        EXPECT_EQ(messages, QStringList({QStringLiteral("保存失败！失败原因：\r\ninjected failure")}));
        // A depth of 0 means that the failed save left no transaction open, which would otherwise
        // swallow the next attempt.
        EXPECT_EQ(conn().transactionDepth(), 0);
        // The snapshot includes the counter, so this also shows that the number taken inside the
        // save was given back.
        EXPECT_EQ(snapshot(), before);
        // The document must still count as new; otherwise the next round would try to update a
        // master row that does not exist.
        EXPECT_EQ(e.state(), ToolbarState::New);
        EXPECT_EQ(e.intEdit, 1);
        EXPECT_TRUE(e.isEnabled("bSave"));
        EXPECT_EQ(e.master().text("OrderNo"), "TB000001");
        EXPECT_EQ(e.master().text("SupplierNo"), "S1");
        EXPECT_EQ(goodsLines(e.lines()), 2);
        EXPECT_EQ(e.colourSize().rowCount(), 6);
    }
    EXPECT_GT(k, 3) << "a save runs more than a couple of statements";
    // Each failure was logged with the number the window showed.
    const QStringList logged = logLines();
    // One entry for each of the k-1 failures and one for the success. The failure entries outlast
    // the rollback, so they cannot be part of the transaction that was undone.
    ASSERT_EQ(logged.size(), k);
    EXPECT_EQ(logged.first(),
              QStringLiteral("新增[测试单据]发生错误,单据编号为(TB000001),原因:injected failure"));
    EXPECT_EQ(logged.last(), QStringLiteral("新增[测试单据]完毕,单据编号为(TB000001)"));

    // The save that went through took the number for good, once.
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(e.state(), ToolbarState::Browse);
    EXPECT_EQ(e.strMTableIDValue, "TB000001");
    // The operator comes from strCurUserName, and the Amount of 50 is the sum of the lines.
    EXPECT_EQ(rows("SELECT OrderNo, SupplierNo, Memo, Amount, Operator FROM TBill"),
              QStringList({QStringLiteral("TB000001|S1|O'Neil|50|张三")}));
    EXPECT_EQ(rows("SELECT OrderNo, SerialNo, GoodsNo, Quantity FROM TBillDetail ORDER BY SerialNo"),
              QStringList({"TB000001|1|G1|3", "TB000001|2|G2|2"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TBillDetailCS WHERE OrderNo='TB000001'"), QStringList({"6"}));
    EXPECT_EQ(e.lines().rowCount(), 30); // padded again

    // Edit: one line removed, saved: exactly one line and its colour-size rows remain.
    e.openBill("TB000001");
    e.editBill();
    ASSERT_EQ(e.state(), ToolbarState::Edit);
    ASSERT_TRUE(e.lines().locate("GoodsNo", "G1"));
    e.deleteLine();
    // All six colour-size rows belonged to G1, so removing that line empties the dataset at once,
    // before saving.
    EXPECT_EQ(e.colourSize().rowCount(), 0);
    ASSERT_TRUE(e.lines().locate("GoodsNo", "G2"));
    e.lines().setValue("Quantity", 4);
    e.lines().setValue("Amount", 40);
    EXPECT_EQ(e.save(), QString());
    // The remaining line keeps serial number 2; removing the line before it does not renumber it.
    EXPECT_EQ(rows("SELECT OrderNo, SerialNo, GoodsNo, Quantity FROM TBillDetail"),
              QStringList({"TB000001|2|G2|4"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TBillDetailCS"), QStringList({"0"}));
    // The total follows the edited line: G1's 30 is gone and G2 now counts 40.
    EXPECT_EQ(rows("SELECT Amount FROM TBill"), QStringList({"40"}));
    // Saving an existing document takes no new number.
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(logLines().last(), QStringLiteral("修改[测试单据]完毕,单据编号为(TB000001)"));
}

TEST_P(DocumentEngineTest, ATypedNumberThatExistsIsRefusedAsADuplicateAndTheWindowKeepsItsDocument) {
    TestBillKind kind;
    intBillNoType = 2; // manual numbering
    // The existing document has supplier S0, while the new one uses S1, so an overwrite would show
    // in the supplier.
    conn().exec("INSERT INTO TBill(OrderNo, SupplierNo) VALUES ('M1', 'S0')");
    DocumentEngine e(conn(), kind);
    fillNew(e);
    EXPECT_EQ(e.master().text("OrderNo"), QString()); // typed by the operator
    // A failed check: shown, logged, nothing stored, the window keeps its document.
    e.master().setValue("SupplierNo", QVariant());
    EXPECT_EQ(e.save(), QStringLiteral("【供应商】不能为空。"));
    // A failed check is shown with its own text; the prefix "保存失败！失败原因：" belongs to failures that
    // come from the database.
    EXPECT_EQ(messages, QStringList({QStringLiteral("【供应商】不能为空。")}));
    // The brackets are empty because no number had been typed yet, and the attempt is logged all
    // the same.
    EXPECT_EQ(logLines(),
              QStringList({QStringLiteral("新增[测试单据]发生错误,单据编号为(),原因:【供应商】不能为空。")}));
    EXPECT_EQ(e.state(), ToolbarState::New);
    EXPECT_EQ(goodsLines(e.lines()), 2);
    // The padding has to be back after the failed save, so that the operator can go on entering
    // lines.
    EXPECT_EQ(e.lines().rowCount(), 30);
    messages.clear();
    e.master().setValue("SupplierNo", "S1");
    e.master().setValue("OrderNo", "M1");
    const QString error = e.save();
    EXPECT_FALSE(error.isEmpty());
    // The database's own error is replaced by a sentence about the duplicate number, which an
    // operator can act on.
    EXPECT_EQ(
        messages,
        QStringList({QStringLiteral("保存失败！失败原因：\r\n单号不允许重复，而您输入的单号已经存在。")}));
    EXPECT_EQ(e.state(), ToolbarState::New);
    EXPECT_EQ(e.master().text("OrderNo"), "M1");
    EXPECT_EQ(goodsLines(e.lines()), 2);
    // M1 still has supplier S0, so the save inserted rather than overwriting the document that
    // already has the number.
    EXPECT_EQ(rows("SELECT OrderNo, SupplierNo FROM TBill"), QStringList({"M1|S0"}));
    EXPECT_EQ(logLines().last(), QStringLiteral("新增[测试单据]发生错误,单据编号为(M1),原因:") + error);
    // The lines of the refused document must not be left behind under the number of the existing
    // one.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TBillDetail"), QStringList({"0"}));
    EXPECT_EQ(counter(), 0);

    // Another number goes through, still without touching the counter.
    e.master().setValue("OrderNo", "M2");
    // The same window is saved again with nothing but the number changed, so the refusal did not
    // damage what it holds.
    EXPECT_EQ(e.save(), QString());
    EXPECT_EQ(rows("SELECT OrderNo FROM TBill ORDER BY OrderNo"), QStringList({"M1", "M2"}));
    EXPECT_EQ(counter(), 0);
}

// The difference decides what the operator reads: only a unique violation may be explained as a
// duplicate number. The three statements fail on a repeated key, a missing required value and an
// unknown table.
TEST_P(DocumentEngineTest, TheDialectTellsAUniqueViolationFromOtherFailures) {
    struct Case {
        const char* sql;
        bool unique;
    };
    // Creates the key that the first case then repeats.
    conn().exec("INSERT INTO TStock(GoodsNo, Quantity) VALUES ('G9', 1)");
    for (const Case& c :
         {Case{"INSERT INTO TStock(GoodsNo, Quantity) VALUES ('G9', 2)", true},
          Case{"INSERT INTO TBillDetailCS(OrderNo, SerialNo, ColorNo, SizeNo) VALUES ('X', 1, NULL, 'S')",
               false},
          Case{"INSERT INTO NoSuchTable(a) VALUES (1)", false}}) {
        SCOPED_TRACE(c.sql);
        try {
            conn().exec(QString::fromLatin1(c.sql));
            // A statement that succeeds would skip the catch block and its checks, so that has to
            // be reported here.
            ADD_FAILURE() << "the statement went through";
        } catch (const DbError& e) {
            EXPECT_EQ(Dialect::isUniqueViolation(engine(), e.nativeCode(), e.message()), c.unique)
                << e.nativeCode().toStdString() << " " << e.message().toStdString();
            // SaveErrorText must agree with the dialect: the sentence about the duplicate number
            // appears exactly when the violation is one of uniqueness.
            EXPECT_EQ(SaveErrorText(engine(), e)
                          .endsWith(QStringLiteral("单号不允许重复，而您输入的单号已经存在。")),
                      c.unique);
        }
    }
    // The codes themselves, on either engine.
    EXPECT_TRUE(Dialect::isUniqueViolation(Engine::PostgreSQL, "23505"));
    EXPECT_FALSE(Dialect::isUniqueViolation(Engine::PostgreSQL, "23503"));
    EXPECT_TRUE(Dialect::isUniqueViolation(Engine::SQLite, "2067"));
    EXPECT_TRUE(Dialect::isUniqueViolation(Engine::SQLite, "1555"));
    // Code 19 alone does not settle the matter, so the message text decides: the same code counts
    // as a duplicate with "UNIQUE constraint failed" and not with "NOT NULL constraint failed".
    EXPECT_TRUE(Dialect::isUniqueViolation(Engine::SQLite, "19", "UNIQUE constraint failed: TStock.GoodsNo"));
    EXPECT_FALSE(
        Dialect::isUniqueViolation(Engine::SQLite, "19", "NOT NULL constraint failed: TStock.GoodsNo"));
    EXPECT_FALSE(Dialect::isUniqueViolation(Engine::SQLite, "787"));
}

TEST_P(DocumentEngineTest, AnApprovedDocumentIsNeitherDeletedNorSavedOverExceptFromTheFormsThatGenerateIt) {
    TestBillKind kind;
    DocumentEngine e(conn(), kind);
    fillNew(e);
    ASSERT_EQ(e.save(), QString());
    ASSERT_EQ(e.approve(), QString());
    const QStringList approved = snapshot();

    // From the document's own form: refused, rolled back, rows intact.
    messages.clear();
    EXPECT_EQ(e.deleteBill(), QStringLiteral("该单已审核，不能修改或者删除。"));
    // The question is answered with Yes, so the refusal comes from the delete itself and not from
    // the operator.
    EXPECT_EQ(messages,
              QStringList({QStringLiteral("被删除的数据不能恢复，确认要删除吗？"),
                           QStringLiteral("删除单据失败！，原因：该单已审核，不能修改或者删除。")}));
    EXPECT_EQ(snapshot(), approved);
    EXPECT_EQ(
        logLines().last(),
        QStringLiteral("删除[测试单据]失败！,单据编号为(TB000001)  原因:该单已审核，不能修改或者删除。"));
    EXPECT_EQ(e.master().text("OrderNo"), "TB000001"); // reopened

    // The guard by form name, whatever the case of the module number.
    struct Case {
        QString form;
        bool mayDelete;
    };
    for (const Case& c :
         {Case{DocumentForms::BuyOrder, true}, Case{"FRMSALEORDER", true},
          Case{DocumentForms::BuyReturnOrder, true}, Case{DocumentForms::SaleReturnOrder, true},
          Case{DocumentForms::JHExpense, true}, Case{DocumentForms::XSExpense, true},
          Case{DocumentForms::CKJHOrder, false}, Case{DocumentForms::CKMove, false}})
        EXPECT_EQ(MayDeleteApproved(c.form), c.mayDelete) << c.form.toStdString();

    // From a generating form the same delete passes.
    TestBillKind orderKind;
    // Module number aside, this kind equals the first one, so the different outcome can come only
    // from the form's name.
    orderKind.moduleNo = DocumentForms::BuyOrder;
    DocumentEngine order(conn(), orderKind);
    order.openBill("TB000001");
    EXPECT_EQ(order.deleteBill(), QString());
    // The lines and colour-size rows have to go with the master; rows left behind would belong to
    // no document.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TBill"), QStringList({"0"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TBillDetail"), QStringList({"0"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TBillDetailCS"), QStringList({"0"}));
    EXPECT_TRUE(order.master().isEmpty()); // the master reopens empty
    EXPECT_EQ(logLines().last(), QStringLiteral("删除[测试单据]完毕,单据编号为(TB000001)"));
}

TEST_P(DocumentEngineTest, TwoWorkstationsNeverPostOneDocumentTwice) {
    TestBillKind kind;
    DocumentEngine a(conn(), kind);
    fillNew(a);
    ASSERT_EQ(a.save(), QString());
    // A second connection to the same account plays the other workstation. Each engine object
    // keeps its own loaded copy of the document, and those copies going stale is what the test is
    // about.
    std::unique_ptr<Connection> other = openAccount();
    DocumentEngine b(*other, kind);
    b.openBill("TB000001");
    EXPECT_TRUE(b.isEnabled("bCheck"));
    const auto stock = [&] { return rows("SELECT GoodsNo, Quantity FROM TStock ORDER BY GoodsNo"); };

    // Both begin an edit; the first save stands, the second would overwrite
    // it unseen and is refused, its window keeping what it typed.
    a.editBill();
    b.editBill();
    // The two edit different lines, and still the second save must be refused: it would store b's
    // old 3 for G1 over a's 4.
    ASSERT_TRUE(a.lines().locate("GoodsNo", "G1"));
    a.lines().setValue("Quantity", 4);
    EXPECT_EQ(a.save(), QString());
    ASSERT_TRUE(b.lines().locate("GoodsNo", "G2"));
    b.lines().setValue("Quantity", 9);
    messages.clear();
    EXPECT_EQ(b.save(), QStringLiteral("该单已被他人修改，请取消后重新修改。"));
    EXPECT_EQ(messages, QStringList({QStringLiteral("该单已被他人修改，请取消后重新修改。")}));
    // b stays in edit mode with its entries, so the operator can look at them before cancelling.
    EXPECT_EQ(b.state(), ToolbarState::Edit);
    EXPECT_EQ(rows("SELECT GoodsNo, Quantity FROM TBillDetail ORDER BY SerialNo"),
              QStringList({"G1|4", "G2|2"}));
    // Ends b's refused edit; both windows are then reloaded to start from the same stored state.
    b.cancel();
    a.openBill("TB000001");
    b.openBill("TB000001");
    // a changes the lines again after b loaded them: b's approval posts what is stored.
    a.editBill();
    ASSERT_TRUE(a.lines().locate("GoodsNo", "G1"));
    a.lines().setValue("Quantity", 3);
    EXPECT_EQ(a.save(), QString());

    // Both saw it unapproved; only the first approval posts.
    EXPECT_EQ(b.approve(), QString());
    // b had loaded 4 pieces of G1, but 3 are stored by now. The stock of 103 instead of 104 shows
    // that approval reads the lines again and does not post the window's copy.
    EXPECT_EQ(stock(), QStringList({"G1|103", "G2|102"}));
    // a's window still held the document as unapproved, so the refusal has to rest on the stored
    // flag.
    EXPECT_EQ(a.approve(), QStringLiteral("该单已审核，不能再次审核。"));
    // a may take back an approval made by b; what counts is the stored state, not who approved.
    EXPECT_EQ(a.unApprove(), QString());
    EXPECT_EQ(stock(), QStringList({"G1|100", "G2|100"}));
    EXPECT_EQ(a.approve(), QString());
    EXPECT_EQ(stock(), QStringList({"G1|103", "G2|102"}));
    EXPECT_EQ(rows("SELECT CheckFlag, CheckMan FROM TBill"), QStringList({QStringLiteral("1|张三")}));
    EXPECT_EQ(logLines().last(), QStringLiteral("审核[测试单据 ]完毕,单据编号为(TB000001)"));
    // An approved document offers un-approval and reversal in place of approval.
    EXPECT_FALSE(a.isEnabled("bCheck"));
    EXPECT_TRUE(a.isEnabled("bUnCheck"));
    EXPECT_TRUE(a.isEnabled("bRed"));
    messages.clear();
    EXPECT_EQ(b.approve(), QStringLiteral("该单已审核，不能再次审核。"));
    EXPECT_EQ(messages, QStringList({QStringLiteral("该单已审核，不能再次审核。")}));
    EXPECT_EQ(stock(), QStringList({"G1|103", "G2|102"}));
    EXPECT_FALSE(b.isEnabled("bCheck")); // it shows the document as it stands now

    // Un-approval likewise: the second finds it unapproved already.
    EXPECT_EQ(a.unApprove(), QString());
    EXPECT_EQ(b.unApprove(), QStringLiteral("该单未审核，不能反审核。"));
    EXPECT_EQ(stock(), QStringList({"G1|100", "G2|100"}));
    // CheckMan is left as empty text while CheckDate becomes Null.
    EXPECT_EQ(rows("SELECT CheckFlag, CheckMan, CheckDate FROM TBill"), QStringList({"0||~"}));

    // Approved again, then reversed from both: one red copy, posted once.
    ASSERT_EQ(a.approve(), QString());
    // Loads the approved state, so b starts its reversal from the same view as a.
    b.reopenBill();
    EXPECT_EQ(a.redBill(), QString());
    EXPECT_EQ(b.redBill(), QStringLiteral("该单已冲红，不能再次冲红。"));
    // Approval had brought G1 to 103 and the red copy's -3 takes it back to 100. A second reversal
    // would have left 97.
    EXPECT_EQ(stock(), QStringList({"G1|100", "G2|100"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TBill WHERE RedFlag=1"), QStringList({"1"}));
    // A reversed document cannot be un-approved either.
    b.reopenBill();
    // Undoing the approval after the reversal would take the quantities out of stock a second
    // time.
    EXPECT_FALSE(b.isEnabled("bUnCheck"));
    EXPECT_EQ(b.unApprove(), QStringLiteral("该单已冲红，不能反审核。"));
    EXPECT_EQ(stock(), QStringList({"G1|100", "G2|100"}));
}

TEST_P(DocumentEngineTest, ARedReversalStoresANegatedApprovedCopyUnderANewNumberOrNothingAtAll) {
    TestBillKind kind;
    DocumentEngine e(conn(), kind);
    fillNew(e);
    ASSERT_EQ(e.save(), QString());
    ASSERT_EQ(e.approve(), QString());
    // Nothing in this test kind fills the two columns, so they are set directly. The document is
    // then reopened, because the window does not know of the change.
    conn().exec("UPDATE TBill SET PayAmount=20, AdjustAmount=5");
    e.reopenBill();
    const QStringList approved = snapshot();
    // Remembers the length of the log, so that the entries made by the loop below can be counted.
    const int logged = logLines().size();

    // Failed at each statement: the database is as before, the window shows the document.
    int k = 1;
    // The same scheme as for saving: the k-th statement fails until there is none left to fail, so
    // k-1 reversals fail before one succeeds.
    for (;; ++k) {
        ASSERT_LT(k, 200) << "the reversal never succeeded";
        FailTransactionStatementAt(conn(), k);
        const QString error = e.redBill();
        conn().setStatementHook({});
        if (error.isEmpty()) break;
        SCOPED_TRACE(k);
        EXPECT_EQ(error, "injected failure");
        EXPECT_EQ(conn().transactionDepth(), 0);
        EXPECT_EQ(snapshot(), approved);
        EXPECT_EQ(e.master().text("OrderNo"), "TB000001");
        // Reversal has to stay available after a failure, or the next round could not try again.
        EXPECT_TRUE(e.isEnabled("bRed"));
    }
    // One entry for each of the k-1 failures, and one for the reversal that succeeded.
    EXPECT_EQ(logLines().size(), logged + k - 1 + 1);
    EXPECT_EQ(logLines().last(), QStringLiteral("冲红[测试单据 ]完毕,单据编号为(TB000001)"));

    // The red copy: new number, flags, operator, memo, amounts and quantities negated, approved.
    EXPECT_EQ(counter(), 2);
    EXPECT_EQ(e.master().text("OrderNo"), "TB000002"); // the copy is shown
    // The original keeps its amounts and is marked with HasRed; the copy carries RedFlag and a
    // memo naming the original. Both stay approved, so together their amounts come to zero.
    EXPECT_EQ(rows("SELECT OrderNo, SupplierNo, Memo, Amount, PayAmount, AdjustAmount, CheckFlag, CheckMan, "
                   "RedFlag, "
                   "RedMan, HasRed FROM TBill ORDER BY OrderNo"),
              QStringList({QStringLiteral("TB000001|S1|O'Neil|50|20|5|1|张三|0|~|1"),
                           QStringLiteral("TB000002|S1|冲红单据[TB000001]|-50|-20|-5|1|张三|1|张三|0")}));
    EXPECT_EQ(rows("SELECT OrderNo, SerialNo, GoodsNo, Quantity, Amount FROM TBillDetail ORDER BY OrderNo, "
                   "SerialNo"),
              QStringList({"TB000001|1|G1|3|30", "TB000001|2|G2|2|20", "TB000002|1|G1|-3|-30",
                           "TB000002|2|G2|-2|-20"}));
    // Colour-size quantities are negated too: six rows of -0.5 make -3, matching the copy's line
    // for G1.
    EXPECT_EQ(rows("SELECT COUNT(*), SUM(Quantity) FROM TBillDetailCS WHERE OrderNo='TB000002'"),
              QStringList({"6|-3"}));
    const QDateTime redDate =
        conn().scalar("SELECT RedDate FROM TBill WHERE OrderNo='TB000002'").toDateTime();
    // The day alone, as generated documents keep their dates.
    EXPECT_EQ(redDate.time(), QTime(0, 0));
    // One day of difference is allowed because midnight may pass between the reversal and this
    // query.
    EXPECT_LE(qAbs(redDate.date().daysTo(conn().serverTime().date())), 1);
    EXPECT_EQ(rows("SELECT GoodsNo, Quantity FROM TStock ORDER BY GoodsNo"),
              QStringList({"G1|100", "G2|100"}));
    // The window now shows the red copy, which can be neither reversed again nor un-approved.
    EXPECT_FALSE(e.isEnabled("bRed"));
    EXPECT_FALSE(e.isEnabled("bUnCheck"));
}

TEST_P(DocumentEngineTest, ApprovalAndUnApprovalRollBackWholeAndLogTheirTextsAsTheyAre) {
    TestBillKind kind;
    DocumentEngine e(conn(), kind);
    fillNew(e);
    ASSERT_EQ(e.save(), QString());
    // The order matters: un-approval needs the approval that the first action leaves behind. Each
    // action takes its own starting snapshot, so for the second one a rollback has to return to
    // the approved state.
    for (const auto& [action, name] :
         {std::pair<std::function<QString()>, const char*>{[&] { return e.approve(); }, "approve"},
          std::pair<std::function<QString()>, const char*>{[&] { return e.unApprove(); }, "unapprove"}}) {
        SCOPED_TRACE(name);
        const QStringList before = snapshot();
        int k = 1;
        for (;; ++k) {
            ASSERT_LT(k, 200);
            FailTransactionStatementAt(conn(), k);
            const QString error = action();
            conn().setStatementHook({});
            if (error.isEmpty()) break;
            EXPECT_EQ(error, "injected failure") << k;
            EXPECT_EQ(snapshot(), before) << k;
            EXPECT_EQ(conn().transactionDepth(), 0);
        }
        // Guards against an action that reports success without having done anything.
        EXPECT_NE(snapshot(), before);
    }
    EXPECT_EQ(rows("SELECT GoodsNo, Quantity FROM TStock ORDER BY GoodsNo"),
              QStringList({"G1|100", "G2|100"}));

    // A refusal with a quote in its text: shown, logged once as it is, nothing posted.
    e.editBill();
    // The memo is saved first, because approval works on the stored document.
    e.master().setValue("Memo", "refuse");
    ASSERT_EQ(e.save(), QString());
    messages.clear();
    EXPECT_EQ(e.approve(), QStringLiteral("O'Neil 不能审核"));
    EXPECT_EQ(messages, QStringList({QStringLiteral("O'Neil 不能审核")}));
    EXPECT_EQ(logLines().last(),
              QStringLiteral("审核[测试单据]发生错误,单据编号为(TB000001,原因:O'Neil 不能审核"));
    // The refusal came in the middle of approving, so the flag has to be back at 0.
    EXPECT_EQ(rows("SELECT CheckFlag FROM TBill"), QStringList({"0"}));

    // A kind that does not approve offers no approval and reports nothing done.
    TestBillKind plain;
    plain.approves = false;
    DocumentEngine p(conn(), plain);
    p.openBill("TB000001");
    EXPECT_FALSE(p.isEnabled("bCheck"));
    const int logged = logLines().size();
    // An empty text means that there was no error, not that something was approved. Hence the log
    // and the stored flag are checked as well.
    EXPECT_EQ(p.approve(), QString());
    EXPECT_EQ(logLines().size(), logged);
    EXPECT_EQ(rows("SELECT CheckFlag FROM TBill"), QStringList({"0"}));
}

TEST_P(DocumentEngineTest, ACopyIsANewUnapprovedDocumentWithItsOwnRowsAndNumber) {
    TestBillKind kind;
    DocumentEngine e(conn(), kind);
    fillNew(e);
    ASSERT_EQ(e.save(), QString());
    ASSERT_EQ(e.approve(), QString());
    // Gives the original a payment, an adjustment and a payment document, so the test can see that
    // the copy does not take them over.
    conn().exec("UPDATE TBill SET PayAmount=20, AdjustAmount=5, JHPayOrderNO='CF1'");
    e.reopenBill();

    e.copyBill();
    EXPECT_EQ(e.state(), ToolbarState::New);
    EXPECT_EQ(e.intEdit, 1);
    EXPECT_EQ(e.master().text("OrderNo"), "TB000002"); // provisional
    // The copy's number has only been looked up; the counter moves when the copy is saved.
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(e.master().text("SupplierNo"), "S1");
    EXPECT_EQ(e.master().text("Memo"), "O'Neil");
    // Traces of approval, reversal and payment belong to the original, so they must be Null on the
    // copy and not empty text. The flags and amounts below must be 0 instead.
    for (const char* cleared : {"CheckMan", "CheckDate", "RedMan", "RedDate", "JHPayOrderNO"})
        EXPECT_TRUE(e.master().isNull(cleared)) << cleared;
    for (const char* zero : {"CheckFlag", "RedFlag", "HasRed", "PayAmount", "AdjustAmount"})
        EXPECT_EQ(e.master().asDecimal(zero), Decimal()) << zero;
    EXPECT_EQ(goodsLines(e.lines()), 2);
    EXPECT_EQ(e.lines().rowCount(), 30);
    EXPECT_EQ(e.colourSize().rowCount(), 6);

    // While the copy is being entered, approval and delete do nothing.
    EXPECT_EQ(e.approve(), QString());
    EXPECT_EQ(e.deleteBill(), QString());
    EXPECT_EQ(e.state(), ToolbarState::New);
    EXPECT_EQ(goodsLines(e.lines()), 2);
    // Closing asks while the copy is unsaved; No keeps it.
    answer = 7;
    messages.clear();
    // The answer 7 stands for No, so the window has to stay open with its lines.
    EXPECT_FALSE(e.closeQuery());
    EXPECT_EQ(messages, QStringList({QStringLiteral("数据没有保存，确实要退出吗？")}));
    EXPECT_EQ(goodsLines(e.lines()), 2);
    answer = 6;
    ASSERT_EQ(e.save(), QString());
    messages.clear();
    EXPECT_TRUE(e.closeQuery()); // saved: closes without a question
    EXPECT_EQ(messages, QStringList());
    // A delete answered No deletes and logs nothing.
    const int logged = logLines().size();
    answer = 7;
    // Declining is not a failure, so the result is an empty text as after a delete that worked;
    // the log length and the rows below show that nothing was deleted.
    EXPECT_EQ(e.deleteBill(), QString());
    answer = 6;
    EXPECT_EQ(logLines().size(), logged);
    // The original keeps its approval, the payment of 20 and CF1. The copy has none of them, but
    // its Amount is 50 too because its lines are the same.
    EXPECT_EQ(
        rows("SELECT OrderNo, CheckFlag, CheckMan, PayAmount, JHPayOrderNO, Amount FROM TBill ORDER BY "
             "OrderNo"),
        QStringList({QStringLiteral("TB000001|1|张三|20|CF1|50"), QStringLiteral("TB000002|0|~|0|~|50")}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TBillDetail WHERE OrderNo='TB000002'"), QStringList({"2"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TBillDetailCS WHERE OrderNo='TB000002'"), QStringList({"6"}));
    // The copy's approval posts on its own.
    EXPECT_EQ(e.approve(), QString());
    // Both documents are approved now, each adding 3 of G1 and 2 of G2: 100+3+3=106 and
    // 100+2+2=104.
    EXPECT_EQ(rows("SELECT GoodsNo, Quantity FROM TStock ORDER BY GoodsNo"),
              QStringList({"G1|106", "G2|104"}));
}

TEST_P(DocumentEngineTest, EveryActionKeepsTheAccountsInvariants) {
    TestBillKind kind;
    DocumentEngine e(conn(), kind);
    // Adds the kind's own tables to the standing ones. The two checks below make sure that the
    // counter and the log are among them; the names come back in lower case.
    const QStringList tables =
        SnapshotTableNames(conn(), {"TBill", "TBillDetail", "TBillDetailCS", "TStock"});
    ASSERT_TRUE(tables.contains("jbbill"));
    ASSERT_TRUE(tables.contains("xtuserlog"));
    int failures = 0;

    fillNew(e);
    // Returns the differences found after each injected failure, so an empty list is the pass. The
    // action succeeds in the end, which the steps below depend on: they approve the document saved
    // here.
    EXPECT_EQ(CheckEveryStatementRollsBack(
                  conn(), "save", tables, [&] { return e.save(); }, &failures),
              QStringList());
    // Without this, a save in which no statement was ever made to fail would pass as well.
    EXPECT_GT(failures, 3);

    // Approve then un-approve: all as it was but the counters and the log.
    const TableSnapshot saved = TakeTableSnapshot(conn(), tables);
    EXPECT_EQ(CheckEveryStatementRollsBack(conn(), "approve", tables, [&] { return e.approve(); }),
              QStringList());
    EXPECT_EQ(CheckEveryStatementRollsBack(conn(), "unapprove", tables, [&] { return e.unApprove(); }),
              QStringList());
    SnapshotCompare trail;
    trail.ignoredTables = {"JBBill", "XTUserLog"};
    // Un-approval leaves CheckMan as empty text where it may have been Null before; that
    // difference does not count.
    trail.emptyTextIsNull = true;
    const QStringList afterUnApprove = SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), trail);
    EXPECT_TRUE(afterUnApprove.isEmpty()) << afterUnApprove.join('\n').toStdString();

    // Approve then red reversal: all as it was but the audit trail.
    ASSERT_EQ(e.approve(), QString());
    EXPECT_EQ(CheckEveryStatementRollsBack(conn(), "red reversal", tables, [&] { return e.redBill(); }),
              QStringList());
    SnapshotCompare audit;
    // The red copy and the marks on the original are meant to stay, so the document tables are
    // left out here. The stock is still compared and has to be back where it was.
    audit.ignoredTables = {"JBBill", "XTUserLog", "TBill", "TBillDetail", "TBillDetailCS"};
    const QStringList afterRed = SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), audit);
    EXPECT_TRUE(afterRed.isEmpty()) << afterRed.join('\n').toStdString();
    // The counter-check: with the document tables included the same comparison has to find the
    // reversal, which shows that it is able to see changes.
    EXPECT_NE(SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), trail), QStringList());

    // Delete of an unapproved document, failed at each statement.
    fillNew(e);
    // The earlier document is approved and reversed, so a fresh unapproved one is needed for a
    // delete that is allowed.
    ASSERT_EQ(e.save(), QString());
    EXPECT_EQ(CheckEveryStatementRollsBack(conn(), "delete", tables, [&] { return e.deleteBill(); }),
              QStringList());
    // The reversed document and its red copy remain; the one just deleted is gone.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TBill"), QStringList({"2"}));
}

TEST_P(DocumentEngineTest, TheDictionarysSelectTextsOpenTheDocumentWhenItHasThem) {
    conn().exec("INSERT INTO XTSqlData(DataNo, Name, DataSql) VALUES (?, ?, ?)",
                {"SQLTBill", "TBill", "SELECT a.*, 'x' AS Extra FROM TBill a"});
    // The detail text has a %s where the condition for the document goes, and sorts the lines
    // backwards, so their order after loading tells which text was used.
    conn().exec(
        "INSERT INTO XTSqlData(DataNo, Name, DataSql) VALUES (?, ?, ?)",
        {"SQLTBillDetail", "TBillDetail", "SELECT a.* FROM TBillDetail a WHERE %s ORDER BY a.SerialNo DESC"});
    TestBillKind kind;
    kind.masterDataSQL = "SQLTBill";
    kind.detailDataSQL = "SQLTBillDetail";
    kind.csDataSQL = "SQLNoSuchEntry"; // falls back to the kind's own text
    DocumentEngine e(conn(), kind);
    fillNew(e);
    // A new document has no stored row behind it, so the extra column exists but is empty.
    EXPECT_EQ(e.master().text("Extra"), QString());
    ASSERT_EQ(e.save(), QString());
    e.openBill("TB000001");
    EXPECT_EQ(e.master().text("Extra"), "x");
    EXPECT_EQ(e.lines().valueAt(0, "GoodsNo").toString(), "G2");
    EXPECT_EQ(e.lines().valueAt(1, "GoodsNo").toString(), "G1");
    // The six rows are loaded although the dictionary has no entry of the given name.
    EXPECT_EQ(e.colourSize().rowCount(), 6);
    e.openBill("NONE");
    // An unknown number opens an empty document and raises no error.
    EXPECT_TRUE(e.master().isEmpty());
    EXPECT_EQ(goodsLines(e.lines()), 0);
}

// The check itself: a write that escapes the action's transaction is found,
// whichever way the statement names its table, and a clean action passes.
TEST_P(DocumentEngineTest, TheRollbackCheckFindsAWriteOutsideTheTransaction) {
    // The helper is turned on itself here: if it missed an escaping write, the clean results of
    // the other tests would mean little.
    const QStringList tables = SnapshotTableNames(conn(), {"TBill", "TStock"});
    struct Case {
        const char* name;
        const char* escaping; // run before the transaction, or nothing
        bool leaks;
    };
    // The lower-case statement and the one with leading blanks test how the check recognises the
    // table a statement writes to.
    const Case cases[] = {
        {"clean", nullptr, false},
        {"insert", "INSERT INTO TBill(OrderNo, Amount) VALUES ('LEAK', 1)", true},
        {"update, lower case", "update tstock set Quantity=Quantity+1 WHERE GoodsNo='G1'", true},
        {"delete after blanks", "  DELETE FROM TStock WHERE GoodsNo='G2'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto action = [&]() -> QString {
            try {
                // Runs before the transaction begins, so the rollback after an injected failure
                // cannot undo it.
                if (c.escaping) conn().exec(QString::fromLatin1(c.escaping));
                // If the statement below fails, commit is not reached and the guard undoes the
                // work as it goes out of scope.
                TransactionGuard tx(conn());
                conn().exec("UPDATE TStock SET Quantity=Quantity-1 WHERE GoodsNo='G1'");
                tx.commit();
            } catch (const DbError& e) {
                // Reports the failure as the engine's actions do, by returning its text, which is
                // the form the check expects of an action.
                return e.message();
            }
            return QString();
        };
        const QStringList found = CheckEveryStatementRollsBack(conn(), c.name, tables, action);
        // Only whether something was found is compared; the differences themselves are printed if
        // the expectation fails.
        EXPECT_EQ(!found.isEmpty(), c.leaks) << found.join('\n').toStdString();
        // Put the tables back for the next case.
        conn().exec("DELETE FROM TBill");
        // The successful run lowers G1 even in the clean case, and the other cases add or remove
        // rows, so the stock is rebuilt instead of corrected.
        conn().exec("DELETE FROM TStock");
        conn().exec("INSERT INTO TStock(GoodsNo, Quantity) VALUES ('G1', 100)");
        conn().exec("INSERT INTO TStock(GoodsNo, Quantity) VALUES ('G2', 100)");
    }
}
