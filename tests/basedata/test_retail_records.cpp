// Cards, shops and cashiers driven offscreen through their selectors and
// record editors on both engines: the card rules, a balance the tills changed
// meanwhile, passwords stored as hashes, shop codes, the referenced records
// added in place, and a cashier's rights replaced exactly and rolled back
// whole with the cashier.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/RetailRecords.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/ui/DataControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// Works the card, shop and cashier selectors and their record editors with clicks and typed text,
// then reads the tables back to see what was stored. A test seeds rows with addCard, addShop or
// addCashier and only then calls openSelector, which reads them; editorOf gives the selector's
// editor, and inEditor opens it on a row or a new record and runs the test's steps inside the
// modal dialog. Whatever is still open afterwards is cancelled and closed, so unsaved steps leave
// no trace in the tables. The message handler collects the texts in messages, which a test empties
// before comparing them.
const QString kShop1 = QStringLiteral("1111000001");
const QString kShop2 = QStringLiteral("1111000002");
const QString kStore1 = QStringLiteral("1111000001");
// Equal to kShop1 and kStore1 because keys are counted separately in each table.
const QString kCashier1 = QStringLiteral("1111000001");

class RetailRecordsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Answers at once, with 6 for a question and 7 for any other message, so that no message
        // box holds up a test. The handler refers to this fixture, so TearDown removes it.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        // New keys start with this number: the first card saved is expected to get "1111" followed
        // by "000001".
        strOrgDptNo = "1111";
        // The makers are static members that some tests replace or set to null; the values found
        // here are put back in TearDown.
        storeMaker = TfrmShopInfoEdit::StoreEditorMaker;
        shopMaker = TfrmCashierEdit::ShopEditorMaker;
        conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?, '01', '一号仓')",
                    {kStore1});
        conn().exec(
            "INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('1111000002', '02', '二号仓')");
    }
    void TearDown() override {
        TfrmShopInfoEdit::StoreEditorMaker = storeMaker;
        TfrmCashierEdit::ShopEditorMaker = shopMaker;
        // A hook that makes statements fail must not stay on the shared connection after its test.
        MainConnection().setStatementHook({});
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    // Runs what the operator does in the modal editor, then the action that opens it.
    static void whileModal(QWidget* editor, const std::function<void()>& inDialog,
                           const std::function<void()>& open) {
        // The pointer turns null if the editor is destroyed meanwhile, which leave() accepts.
        QPointer<QWidget> e = editor;
        // Queued before open(), because open() stays in the modal dialog's event loop until the
        // editor closes. The timer fires inside that loop, runs the steps and then closes the
        // editor, without which open() would not return.
        QTimer::singleShot(0, editor, [e, inDialog] {
            inDialog();
            leave(e);
        });
        open();
    }
    // Leaves an editor still open without saving, dropping what was typed.
    static void leave(QWidget* w) {
        // Nothing to do when the save has already closed the editor, or when it is gone.
        if (!w || !w->isVisible()) return;
        // The pending edits are dropped before closing, so the record is left as it was stored.
        if (auto* set = qobject_cast<TfrmRootSet*>(w)) set->dtsBaseInfo->cancelAll();
        w->close();
    }
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // The old text is selected so that the typing replaces it. An empty text has no key to
        // type, hence the Delete key below.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            TypeText(edit, text);
    }
    // Chooses the item standing for the key, as a click in the list does.
    static void choose(QComboBox* combo, const QString& key) {
        const int i = combo->findData(key);
        // findData gives -1 for a key that is not in the list; the assertion leaves only this
        // helper, before a wrong item is set.
        ASSERT_GE(i, 0) << key.toStdString();
        combo->setCurrentIndex(i);
        // Setting the index in code does not emit activated, which Qt keeps for a choice by the
        // user, so it is emitted by hand for the editor to react.
        emit combo->activated(i);
    }
    // A click where the operator clicks: a check box on its box.
    static void click(QAbstractButton* b) {
        if (auto* box = qobject_cast<QCheckBox*>(b)) {
            QStyleOptionButton option;
            option.initFrom(box);
            // The middle of a wide check box can lie beyond its caption, where a click does
            // nothing. The style is asked for the rectangle of the box itself, and its centre is
            // clicked.
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
            return;
        }
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QVariant value(const QString& sql, const QVariantList& binds = {}) { return conn().scalar(sql, binds); }
    Decimal decimal(const QString& sql, const QVariantList& binds = {}) {
        return Decimal::fromVariant(value(sql, binds));
    }
    QList<int> rights(const QString& cashierNo) {
        QList<int> ids;
        // Read straight from the table and in order of RightID, so the result can be compared with
        // sorted lists and also shows ids that ReadCashierRights would leave out.
        QSqlQuery q = conn().query("SELECT RightID FROM QTCashierRight WHERE CashierNo=? ORDER BY RightID",
                                   {cashierNo});
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }
    void addCard(const QString& no, const QString& code, const QString& type, int discount, int amount,
                 int stop = 0) {
        // The card always starts with 40 points, 3 sales worth 600 and change number 1. The
        // balance test counts on these: 40 + 5 points and 3 + 1 sales.
        conn().exec(
            "INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Amount, "
            "PointTotal, TotalSaleCount, TotalSaleAmount, SendDate, StopFlag, DownLogNo) "
            "VALUES(?, ?, ?, ?, '会员价消费', ?, ?, 40, 3, 600, ?, ?, 1)",
            {no, code, QStringLiteral("持卡人") + code, type, discount, amount, QDate(2024, 3, 1), stop});
    }
    void addShop(const QString& no, const QString& code, const QString& name) {
        // Every shop seeded here belongs to kStore1, so that store has to exist first; SetUp adds
        // it.
        conn().exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo, IsRegist) VALUES(?, ?, ?, ?, 0)",
                    {no, code, name, kStore1});
    }
    // A cashier whose password "old" is hashed with few rounds, to keep the test quick.
    void addCashier(const QString& no, const QString& code, const QList<int>& granted,
                    bool withPassword = true) {
        // Change number 1 is low enough for a later save to be seen as a rise. Without a password
        // the column is null, as opposed to the hash of an empty text.
        conn().exec("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, Password, ShopNo, DownLogNo) "
                    "VALUES(?, ?, '张三', ?, ?, 1)",
                    {no, code,
                     withPassword
                         ? QVariant(HashPasswordWithSalt("old", QByteArray("0123456789abcdef"), 1000))
                         : QVariant(),
                     kShop1});
        for (int id : granted)
            conn().exec("INSERT INTO QTCashierRight(CashierNo, RightID) VALUES(?, ?)", {no, id});
    }

    // A selector as its lookup makes it, shown (its rows are read on showing).
    template <typename S> std::unique_ptr<S> openSelector() {
        auto s = std::make_unique<S>();
        s->show();
        QCoreApplication::processEvents();
        return s;
    }
    template <typename E, typename S> static E* editorOf(S& selector) {
        // Null when the selector carries an editor of another class, so tests assert on the result
        // before using it.
        return qobject_cast<E*>(selector.frmSRootSet.data());
    }
    // Opens the selector's editor on the row (edit), or on a new one (empty key).
    void inEditor(TfrmSelect& selector, const QString& key, const std::function<void()>& inDialog) {
        // An empty key means a new record. Otherwise the row must be current before Edit is
        // triggered; if it is not found, the assertion returns and the steps are never run.
        if (!key.isEmpty()) {
            ASSERT_TRUE(selector.dtsSelect->locate(selector.strTableKey, key)) << key.toStdString();
        }
        whileModal(selector.frmSRootSet, inDialog, [&] {
            if (key.isEmpty())
                selector.bAdd->trigger();
            else
                selector.bEdit->trigger();
        });
    }

    // Not emptied by the helpers: texts from one editor session stay until the test clears them,
    // which also lets a test compare two saves in a row.
    QStringList messages;
    RecordEditorMaker storeMaker, shopMaker;
};
TESSALY_BOTH_ENGINES(RetailRecordsTest);

// A store editor standing in for the real one: code and name.
class TestStoreEdit : public TfrmRootSet {
  public:
    explicit TestStoreEdit(QWidget* owner) : TfrmRootSet(owner, QStringLiteral("frmTestStoreEdit")) {
        EditorField code{"StoreCode", "仓库编号", "lblCode", "suidbCode"};
        // Only the code is marked as required; the tests that save a store fill in both fields.
        code.required = true;
        EditorField name{"StoreName", "仓库名称", "lblName", "suidbName"};
        PlaceFields({code, name});
    }
};

// Makes the editor with `make` and runs `script` in it once it shows.
template <typename E> RecordEditorMaker scripted(std::function<void(E*)>* script) {
    // Takes a pointer to the script and not a copy, so a test can give the same maker new steps
    // before each click. The pointed-to function must still exist when the timer fires.
    return [script](QWidget* owner) -> TfrmRootSet* {
        auto* e = new E(owner);
        // Queued before the caller runs the dialog, so it fires once the dialog's event loop is
        // going.
        QTimer::singleShot(0, e, [e, script] {
            (*script)(e);
            // A script that does not save therefore acts as the operator cancelling: the typed
            // data is dropped and the editor closed.
            if (e->isVisible()) {
                e->dtsBaseInfo->cancelAll();
                e->close();
            }
        });
        return e;
    };
}
} // namespace

// ---- cards ----------------------------------------------------------------------------------------------

TEST_P(RetailRecordsTest, CardRulesDecideWhatIsSaved) {
    const int none = 1000; // no validity date
    const struct {
        const char* what;
        const char* code;
        const char* type;      // nullptr: none chosen
        const char* salesType; // nullptr: none chosen
        const char* discount;  // nullptr: the type's; "": emptied
        int validDays;         // validity date relative to the issue date
        const char* refusal;   // nullptr: saved
        int storedDiscount;
    } cases[] = {
        {"validity equal to the issue date", "C01", "普通会员卡", "会员价消费", nullptr, 0, nullptr, 85},
        {"validity one day early", "C02", "普通会员卡", "会员价消费", nullptr, -1,
         "有效日期不能小于发卡日期。", 0},
        {"no card type", "C03", nullptr, "会员价消费", nullptr, none, "【卡类型】不能为空。", 0},
        {"no discount method", "C04", "普通会员卡", nullptr, nullptr, none, "【优惠方式】不能为空。", 0},
        {"fixed discount emptied", "C05", "普通会员卡", "固定折扣", "", none, "【折扣率】不能为空。", 0},
        {"fixed discount zero", "C06", "普通会员卡", "固定折扣", "0", none, "【折扣率】必须大于0。", 0},
        {"fixed discount given", "C07", "普通会员卡", "固定折扣", "90", none, nullptr, 90},
        // Left empty, the table's default (no discount) is stored.
        {"member price without discount", "C08", "普通会员卡", "会员价消费", "", none, nullptr, 0},
    };
    // One selector and one editor serve all the cases, so whatever a refused card left behind must
    // be gone when the next new card is opened.
    auto selector = openSelector<TfrmSelectCards>();
    auto* editor = editorOf<TfrmCardsInfoEdit>(*selector);
    ASSERT_TRUE(editor);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        messages.clear();
        inEditor(*selector, QString(), [&] {
            // intEdit is 1 while a new record is being added.
            EXPECT_EQ(editor->intEdit, 1);
            // This box fills CardsCode, by which the row is looked up below; the key CardNo is
            // given by the save.
            retype(editor->suidbCardNo, QString::fromUtf8(tc.code));
            if (tc.type) choose(editor->cmbCardType, QString::fromUtf8(tc.type));
            if (tc.discount) {
                // The rate is typed where it shows: with the fixed discount.
                choose(editor->cmbSalesType, kFixedDiscountSalesType);
                EXPECT_TRUE(editor->suidbDiscount->isVisible());
                retype(editor->suidbDiscount, QString::fromUtf8(tc.discount));
                // Emitted by hand in place of leaving the box, so that the typed rate is taken
                // before the discount method is changed again.
                emit editor->suidbDiscount->editingFinished(); // the operator moves on
            }
            // For C08 this turns the fixed discount back into the member price after the rate was
            // emptied: the box hides again, the card is saved, and 0 is stored.
            if (tc.salesType) choose(editor->cmbSalesType, QString::fromUtf8(tc.salesType));
            // Without a discount method the text is empty and equals no method, so the box is
            // expected hidden for C04 too.
            EXPECT_EQ(editor->suidbDiscount->isVisible(),
                      QString::fromUtf8(tc.salesType) == kFixedDiscountSalesType);
            // The validity date goes into suidbBeginDate and is counted from the issue date in the
            // form: 0 days is the earliest accepted, and -1 is refused.
            if (tc.validDays != none)
                editor->suidbBeginDate->setDate(editor->siudbSendDate->date().addDays(tc.validDays));
            click(editor->suibtSave);
            // A refusal leaves the editor open for correction; a save closes it.
            EXPECT_EQ(editor->isVisible(), tc.refusal != nullptr);
        });
        const QString code = QString::fromUtf8(tc.code);
        if (tc.refusal) {
            EXPECT_EQ(messages, QStringList({QString::fromUtf8(tc.refusal)}));
            EXPECT_FALSE(conn().exists("SELECT 1 FROM QTCards WHERE CardsCode=?", {code}));
            // Nothing was stored, so the checks on the saved row do not apply.
            continue;
        }
        EXPECT_EQ(messages, QStringList({"保存成功！"}));
        // C01 types no rate and gets 85, the one of its card type; C07 keeps the 90 typed under
        // the fixed discount.
        EXPECT_EQ(decimal("SELECT Discount FROM QTCards WHERE CardsCode=?", {code}),
                  Decimal(tc.storedDiscount));
    }
    // What a new card is given: issue date today, the operator as issuer,
    // nothing on it, no password, not stopped, and a change number.
    QSqlQuery q = conn().query("SELECT SendDate, SendOperator, Amount, PointTotal, TotalSaleCount, Password, "
                               "StopFlag, DownLogNo, CardNo FROM QTCards WHERE CardsCode='C01'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate::currentDate());
    EXPECT_EQ(q.value(1).toString(), "Administrator");
    EXPECT_TRUE(Decimal::fromVariant(q.value(2)).isZero());
    EXPECT_TRUE(Decimal::fromVariant(q.value(3)).isZero());
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_EQ(q.value(6).toInt(), 0);
    EXPECT_GT(q.value(7).toLongLong(), 0);
    // C01 is the first card saved into the table, so it takes the first number after the prefix.
    EXPECT_EQ(q.value(8).toString(), "1111000001");
}

TEST_P(RetailRecordsTest,
       TheCardTypeSetsTheDiscountOnlyOfACardWithoutOneAndShowsTheBalanceOfStoredValueCards) {
    // A type whose name holds a quote is read by a bound value.
    conn().exec("INSERT INTO JBCardType(CardTypeID, CardTypeCode, CardTypeName, Discount) "
                "VALUES('003', '003', 'O''Brien卡', 70)");
    // K1 has no discount yet, K2 has its own of 95, and K3 is a stored-value card with a balance
    // of 250.
    addCard("1111000001", "K1", "普通会员卡", 0, 0);
    addCard("1111000002", "K2", "普通会员卡", 95, 0);
    addCard("1111000003", "K3", "储值卡", 0, 250);
    // K1 appears twice and starts without a discount both times, because the first choice is never
    // saved: with O'Brien卡 it takes 70, later with 储值卡 85. K2 keeps its 95 whatever type is
    // chosen.
    const struct {
        const char* card;
        bool balanceBefore;
        const char* chosen;
        int discount;
        bool balanceAfter;
    } cases[] = {
        {"1111000001", false, "O'Brien卡", 70, false},
        {"1111000002", false, "O'Brien卡", 95, false}, // a card with a discount keeps it
        {"1111000001", false, "储值卡", 85, true},
        {"1111000003", true, "普通会员卡", 85, false},
    };
    auto selector = openSelector<TfrmSelectCards>();
    auto* editor = editorOf<TfrmCardsInfoEdit>(*selector);
    ASSERT_TRUE(editor);
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.card) + " " + tc.chosen);
        inEditor(*selector, QString::fromUtf8(tc.card), [&] {
            // The balance and its caption show or hide together, first by the stored type and,
            // after the choice below, by the new one.
            EXPECT_EQ(editor->suidbAmount->isVisible(), tc.balanceBefore);
            EXPECT_EQ(editor->lblAmount->isVisible(), tc.balanceBefore);
            EXPECT_TRUE(editor->suidbAmount->isReadOnly());
            EXPECT_TRUE(editor->suidbTotalSaleAmount->isReadOnly());
            EXPECT_TRUE(editor->suidbSendOperator->isReadOnly());
            choose(editor->cmbCardType, QString::fromUtf8(tc.chosen));
            // Read from the dataset, since the rate box is hidden for these cards, which use the
            // member price.
            EXPECT_EQ(editor->dtsBaseInfo->asDecimal("Discount"), Decimal(tc.discount));
            EXPECT_EQ(editor->suidbAmount->isVisible(), tc.balanceAfter);
            EXPECT_EQ(editor->lblAmount->isVisible(), tc.balanceAfter);
        });
    }
    // Saved: the quoted type name and its discount.
    messages.clear();
    // The same choice as in the first case, this time saved, so the quoted name also has to pass
    // through the update.
    inEditor(*selector, "1111000001", [&] {
        choose(editor->cmbCardType, "O'Brien卡");
        click(editor->suibtSave);
    });
    EXPECT_EQ(messages, QStringList({"保存成功！"}));
    EXPECT_EQ(value("SELECT CardType FROM QTCards WHERE CardNo='1111000001'").toString(), "O'Brien卡");
    EXPECT_EQ(decimal("SELECT Discount FROM QTCards WHERE CardNo='1111000001'"), Decimal(70));
}

TEST_P(RetailRecordsTest, TheBalanceTheTillsKeepIsNeverWrittenByTheEditor) {
    addCard("1111000003", "K3", "储值卡", 0, 250);
    auto selector = openSelector<TfrmSelectCards>();
    auto* editor = editorOf<TfrmCardsInfoEdit>(*selector);
    ASSERT_TRUE(editor);
    // Kept for the end, where the save must have raised it; the till's update below does not touch
    // DownLogNo.
    const qint64 changeBefore = value("SELECT DownLogNo FROM QTCards WHERE CardNo='1111000003'").toLongLong();
    messages.clear();
    inEditor(*selector, "1111000003", [&] {
        // Shows that the editor has read the old balance before the till changes it, so a save
        // that wrote it back would undo the 30.
        EXPECT_EQ(Decimal::fromString(editor->suidbAmount->text()), Decimal(250));
        // A till tops the card up by 30 and records a sale while the editor is open.
        conn().exec(
            "UPDATE QTCards SET Amount=Amount+30, PointTotal=PointTotal+5, TotalSaleCount=TotalSaleCount+1 "
            "WHERE CardNo='1111000003'");
        // An actual change, so that the save has something to write for this card.
        retype(editor->suidbHoldName, QStringLiteral("王五"));
        // The next card starts from this one's data but with nothing on it.
        editor->suichkContinue->setChecked(true);
        // With the box for continuing ticked, the save keeps the editor open and moves on to a new
        // record.
        click(editor->suibtSave);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->intEdit, 1);
        // The figures the tills keep are not carried over: the balance is zero and the sale count
        // is null in the new record.
        EXPECT_TRUE(editor->dtsBaseInfo->asDecimal("Amount").isZero());
        EXPECT_TRUE(editor->dtsBaseInfo->isNull("TotalSaleCount"));
        // The new card needs a code of its own, and by "K4" it is found afterwards.
        retype(editor->suidbCardNo, QStringLiteral("K4"));
        // Unticked so that the second save closes the editor.
        editor->suichkContinue->setChecked(false);
        click(editor->suibtSave);
        EXPECT_FALSE(editor->isVisible());
    });
    EXPECT_EQ(messages, QStringList({"保存成功！", "保存成功！"}));
    QSqlQuery q =
        conn().query("SELECT Amount, PointTotal, TotalSaleCount, TotalSaleAmount, HolderNAme, DownLogNo "
                     "FROM QTCards WHERE CardNo='1111000003'");
    ASSERT_TRUE(q.next());
    // The till's figures survive the save: 250 + 30 = 280, then 40 + 5 = 45 points and 3 + 1 = 4
    // sales, while the amount of 600 was touched by neither side.
    EXPECT_EQ(Decimal::fromVariant(q.value(0)), Decimal(280));
    EXPECT_EQ(Decimal::fromVariant(q.value(1)), Decimal(45));
    EXPECT_EQ(q.value(2).toInt(), 4);
    EXPECT_EQ(Decimal::fromVariant(q.value(3)), Decimal(600));
    // The name typed in the editor was stored by the same save that left the balance alone.
    EXPECT_EQ(q.value(4).toString(), "王五");
    EXPECT_GT(q.value(5).toLongLong(), changeBefore);
    q = conn().query("SELECT Amount, PointTotal, TotalSaleCount, TotalSaleAmount, CardType, HolderNAme "
                     "FROM QTCards WHERE CardsCode='K4'");
    ASSERT_TRUE(q.next());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Decimal::fromVariant(q.value(i)).isZero()) << i;
    // Card type and holder, unlike the figures, do pass from K3 to the next card.
    EXPECT_EQ(q.value(4).toString(), "储值卡");
    EXPECT_EQ(q.value(5).toString(), "王五");
}

TEST_P(RetailRecordsTest, CardPasswordsAreStoredHashedAndAnEmptyBoxKeepsThem) {
    auto selector = openSelector<TfrmSelectCards>();
    auto* editor = editorOf<TfrmCardsInfoEdit>(*selector);
    ASSERT_TRUE(editor);
    // The order matters: P1 is created by the first step, and the third and fourth open it again
    // and build on the password stored before.
    const struct {
        const char* code; // the card, new when not saved yet
        const char* typed;
        const char* holder;
        const char* verifies; // nullptr: no password stored
    } steps[] = {
        {"P1", "8866", "甲", "8866"},
        {"P2", "", "乙", nullptr},    // a card may have none
        {"P1", "", "丙", "8866"},     // an empty box keeps the stored one
        {"P1", "1234", "丙", "1234"}, // the password alone is a change
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.code) + "/" + step.typed);
        const QString code = QString::fromUtf8(step.code);
        // Empty as long as no card has this code, which makes inEditor open a new record; for P1
        // in the later steps it is the key of the row to edit.
        const QString key = value("SELECT CardNo FROM QTCards WHERE CardsCode=?", {code}).toString();
        messages.clear();
        inEditor(*selector, key, [&] {
            // The box starts empty even for a card that has a password, so an empty box on saving
            // cannot mean that the password is to be removed.
            EXPECT_TRUE(editor->suidbPassword->text().isEmpty());
            EXPECT_EQ(editor->suidbPassword->echoMode(), QLineEdit::Password);
            if (key.isEmpty()) {
                retype(editor->suidbCardNo, code);
                choose(editor->cmbCardType, "普通会员卡");
                choose(editor->cmbSalesType, "会员价消费");
            }
            // The fourth step types the holder that is already stored, which leaves the password
            // as its only change.
            retype(editor->suidbHoldName, QString::fromUtf8(step.holder));
            retype(editor->suidbPassword, QString::fromUtf8(step.typed));
            click(editor->suibtSave);
        });
        EXPECT_EQ(messages, QStringList({"保存成功！"}));
        const QVariant stored = value("SELECT Password FROM QTCards WHERE CardsCode=?", {code});
        if (!step.verifies) {
            // Null and an empty text both count as having no password.
            EXPECT_TRUE(stored.isNull() || stored.toString().isEmpty());
            continue;
        }
        EXPECT_TRUE(VerifyPassword(QString::fromUtf8(step.verifies), stored.toString()));
        // Guards against the typed password being stored as it is, next to the check that the
        // stored hash verifies it.
        EXPECT_NE(stored.toString(), QString::fromUtf8(step.verifies));
    }
    // Once the fourth step has stored "1234", the first password must no longer be accepted.
    EXPECT_FALSE(
        VerifyPassword("8866", value("SELECT Password FROM QTCards WHERE CardsCode='P1'").toString()));
}

// ---- shops --------------------------------------------------------------------------------------------

TEST_P(RetailRecordsTest, ShopCodesOfEightAreAcceptedAndLongerOnesRefused) {
    // Eight characters is the longest code allowed, so the first two cases sit on either side of
    // the limit; the others each leave out one required field.
    const struct {
        const char* code;
        const char* name;
        const char* store; // nullptr: none chosen
        const char* refusal;
    } cases[] = {
        {"12345678", "八位店", "1111000001", nullptr},
        {"123456789", "九位店", "1111000001", "【零售店编号】长度不能大于 8"},
        {"", "无编号", "1111000001", "【零售店编号】不能为空。"},
        {"S2", "", "1111000001", "【零售店名称】不能为空。"},
        {"S3", "无仓店", nullptr, "【店仓库】不能为空。"},
    };
    auto selector = openSelector<TfrmSelectQTShop>();
    auto* editor = editorOf<TfrmShopInfoEdit>(*selector);
    ASSERT_TRUE(editor);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.code);
        messages.clear();
        inEditor(*selector, QString(), [&] {
            retype(editor->suidbCode, QString::fromUtf8(tc.code));
            // The box takes all nine characters without cutting them, so the refusal has to come
            // from the save.
            EXPECT_EQ(editor->suidbCode->text(), QString::fromUtf8(tc.code));
            retype(editor->suidbName, QString::fromUtf8(tc.name));
            if (tc.store) choose(editor->cmbStore, QString::fromUtf8(tc.store));
            click(editor->suibtSave);
        });
        EXPECT_EQ(messages, QStringList({QString::fromUtf8(tc.refusal ? tc.refusal : "保存成功！")}));
        // Still 1 after each refused case. This holds only because the one case that is saved
        // comes first.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM QTShop").toInt(), 1);
    }
    QSqlQuery q =
        conn().query("SELECT ShopNAme, StoreNo, IsRegist, DownLogNo FROM QTShop WHERE ShopCode='12345678'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "八位店");
    EXPECT_EQ(q.value(1).toString(), kStore1);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_GT(q.value(3).toLongLong(), 0);
    // The selector shows the new shop with its store's name.
    ASSERT_TRUE(selector->dtsSelect->locate("ShopCode", "12345678"));
    // The selector has read its rows again after the save, including the name that belongs to the
    // chosen store's key.
    EXPECT_EQ(selector->dtsSelect->text("StoreName"), "一号仓");
}

TEST_P(RetailRecordsTest, TheShopTakesTheStoreAddedInPlaceAndKeepsItsOwnWhenTheAddIsCancelled) {
    // The store editor's statement, as the stores' dictionary rows give it.
    if (!conn().exists("SELECT 1 FROM XTSqlData WHERE DataNo='SQLStore'"))
        conn().exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql) VALUES('SQLStore', '仓库资料', "
                    "'基本资料', 'SELECT StoreNo, StoreCode, StoreName FROM JBStore WHERE %s')");
    // Given new steps before each click on the add button; the maker set below runs whatever it
    // holds at that moment.
    std::function<void(TestStoreEdit*)> inStore;
    int opened = 0;
    TfrmShopInfoEdit::StoreEditorMaker = scripted<TestStoreEdit>(&inStore);
    auto selector = openSelector<TfrmSelectQTShop>();
    auto* editor = editorOf<TfrmShopInfoEdit>(*selector);
    ASSERT_TRUE(editor);
    messages.clear();
    inEditor(*selector, QString(), [&] {
        retype(editor->suidbCode, "S1");
        retype(editor->suidbName, "一店");
        choose(editor->cmbStore, kStore1);
        // Cancelled: the choice stays.
        inStore = [&](TestStoreEdit* store) {
            // This script only looks and does not save, so the store editor is cancelled when it
            // returns.
            ++opened;
            EXPECT_EQ(store->intEdit, 1);
            EXPECT_EQ(store->strTableName, "JBStore");
        };
        click(editor->suibtAddStore);
        // Both the stored key and the text shown are checked, because the list could have been
        // reloaded without its choice.
        EXPECT_EQ(editor->dtsBaseInfo->text("StoreNo"), kStore1);
        EXPECT_EQ(editor->cmbStore->currentText(), "一号仓");
        // Saved: the shop takes the new store.
        inStore = [&](TestStoreEdit* store) {
            ++opened;
            retype(store->FieldEdit("StoreCode"), "09");
            retype(store->FieldEdit("StoreName"), "新仓");
            click(store->suibtSave);
        };
        click(editor->suibtAddStore);
        // The new store has to be in the list and chosen without the operator picking it.
        EXPECT_EQ(editor->cmbStore->currentText(), "新仓");
        // Without a store editor the button does nothing.
        TfrmShopInfoEdit::StoreEditorMaker = nullptr;
        click(editor->suibtAddStore);
        EXPECT_EQ(editor->cmbStore->currentText(), "新仓");
        click(editor->suibtSave);
    });
    // Two and not three: the click made while there was no maker opened nothing.
    EXPECT_EQ(opened, 2);
    // Only the shop's own save is expected to report; saving the store in this plain editor adds
    // no message.
    EXPECT_EQ(messages, QStringList({"保存成功！"}));
    // Joined to the store's code because the key of the new store is generated during the test.
    EXPECT_EQ(
        value("SELECT s.StoreCode FROM QTShop h JOIN JBStore s ON s.StoreNo=h.StoreNo WHERE h.ShopCode='S1'")
            .toString(),
        "09");
}

// ---- cashiers ------------------------------------------------------------------------------------------

TEST_P(RetailRecordsTest, SavingACashierReplacesItsRightsExactly) {
    // The shop comes first, since addCashier places its cashier in kShop1.
    addShop(kShop1, "H1", "一店");
    addCashier(kCashier1, "001", {1, 3, 8});
    auto selector = openSelector<TfrmSelectCashier>();
    auto* editor = editorOf<TfrmCashierEdit>(*selector);
    ASSERT_TRUE(editor);
    const QList<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    // The steps build on each other, each starting from the rights the one before has saved.
    // Unticking rtSale turns {1, 3, 8} into {1, 8}, and the pair ticked after clearing is stored
    // as {2, 18}.
    const struct {
        const char* what;
        std::function<void()> operate;
        QList<int> expected;
    } steps[] = {
        {"untick one", [&] { click(editor->RightBox(rtSale)); }, {1, 8}},
        {"select all", [&] { click(editor->suibtSelectAll); }, all},
        {"clear all and tick two",
         [&] {
             click(editor->suibtClearAll);
             click(editor->RightBox(rtChangeClass));
             click(editor->RightBox(rtQryStore));
         },
         {2, 18}},
        {"clear all", [&] { click(editor->suibtClearAll); }, {}},
    };
    QList<int> before = {1, 3, 8};
    qint64 change = value("SELECT DownLogNo FROM QTCashier WHERE CashierNo=?", {kCashier1}).toLongLong();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        messages.clear();
        inEditor(*selector, kCashier1, [&] {
            // The editor is opened anew in each step, so this also checks that the boxes are
            // filled from what was last saved.
            EXPECT_EQ(editor->CheckedRights(), before);
            step.operate();
            EXPECT_EQ(editor->CheckedRights(), step.expected);
            click(editor->suibtSave);
        });
        EXPECT_EQ(messages, QStringList({"保存成功！"}));
        // Compared as a whole list, so a right left over from before, or one written twice, fails
        // as well as a missing one.
        EXPECT_EQ(rights(kCashier1), step.expected);
        // The rights alone are a change the tills download, with the cashier's row.
        const qint64 now =
            value("SELECT DownLogNo FROM QTCashier WHERE CashierNo=?", {kCashier1}).toLongLong();
        EXPECT_GT(now, change);
        // Moved along so that each save must raise the number above that of the previous one, not
        // just above the seeded 1.
        change = now;
        before = step.expected;
    }
    // Rights outside the eighteen are never shown, and the stored password was kept throughout.
    conn().exec("INSERT INTO QTCashierRight(CashierNo, RightID) VALUES(?, 19)", {kCashier1});
    // The last step stored no rights, so the added 19 is the only row, and the reader still
    // returns nothing.
    EXPECT_EQ(ReadCashierRights(conn(), kCashier1), QList<int>());
    EXPECT_TRUE(VerifyPassword(
        "old", value("SELECT Password FROM QTCashier WHERE CashierNo=?", {kCashier1}).toString()));
    EXPECT_FALSE(CashierHasRight(conn(), kCashier1, rtSale));
}

// The editor stays open while the save is tried again and again, with the first statement failing,
// then the second, and so on, until k passes the last statement and the save succeeds. After each
// failure the cashier must be exactly as it was.
TEST_P(RetailRecordsTest, ACashierAndItsRightsAreRolledBackWholeWhereverTheSaveFails) {
    addShop(kShop1, "H1", "一店");
    addCashier(kCashier1, "001", {1, 3, 8});
    auto selector = openSelector<TfrmSelectCashier>();
    auto* editor = editorOf<TfrmCashierEdit>(*selector);
    ASSERT_TRUE(editor);
    const qint64 change =
        value("SELECT DownLogNo FROM QTCashier WHERE CashierNo=?", {kCashier1}).toLongLong();
    // What the clicks below make of {1, 3, 8}: one right is unticked and three are ticked.
    const QList<int> wanted = {2, 3, 8, 17, 18};
    int failures = 0;
    bool saved = false;
    inEditor(*selector, kCashier1, [&] {
        retype(editor->suidbName, "李四");
        click(editor->RightBox(rtCurrClass));
        for (TCashierRight r : {rtChangeClass, rtChangeCardPsw, rtQryStore})
            click(editor->RightBox(r));
        ASSERT_EQ(editor->CheckedRights(), wanted);
        // Every statement of the save fails once in turn, the delete of the
        // old rights and each insert of the new ones among them.
        for (int k = 1; !saved; ++k) {
            messages.clear();
            // The hook sits on MainConnection only, so the checks made through conn() are neither
            // counted nor made to fail.
            const std::shared_ptr<int> ran = FailStatementAt(MainConnection(), k);
            click(editor->suibtSave);
            // Taken off before anything is checked, so it hits only statements of the save.
            MainConnection().setStatementHook({});
            saved = messages.contains("保存成功！");
            if (saved) break;
            // Fewer than k statements would mean that the save failed for a reason of its own.
            // Leaving here also keeps the loop from running for ever when no save can succeed.
            ASSERT_GE(*ran, k) << "the save failed without the injected failure";
            ++failures;
            EXPECT_EQ(messages.value(0), "保存失败！") << k;
            EXPECT_TRUE(editor->isVisible());
            // The old rights must still be there even when the failure came after their deletion,
            // which needs the delete and the inserts to share one transaction with the cashier's
            // row.
            EXPECT_EQ(rights(kCashier1), QList<int>({1, 3, 8})) << k;
            EXPECT_EQ(value("SELECT CashierName FROM QTCashier WHERE CashierNo=?", {kCashier1}).toString(),
                      "张三");
            EXPECT_EQ(value("SELECT DownLogNo FROM QTCashier WHERE CashierNo=?", {kCashier1}).toLongLong(),
                      change);
            // The ticks are kept through the failure, so the next round can save without repeating
            // the clicks.
            EXPECT_EQ(editor->CheckedRights(), wanted); // ready to be saved again
        }
    });
    EXPECT_TRUE(saved);
    // Five rights are wanted, so at least six statements must have failed: more than the five
    // inserts alone, which shows that other parts of the save were hit too.
    EXPECT_GT(failures, int(wanted.size()));
    EXPECT_EQ(rights(kCashier1), wanted);
    EXPECT_EQ(value("SELECT CashierName FROM QTCashier WHERE CashierNo=?", {kCashier1}).toString(), "李四");
}

TEST_P(RetailRecordsTest, CashierPasswordsAreRequiredOnceAndStoredHashed) {
    addShop(kShop1, "H1", "一店");
    addCashier(kCashier1, "001", {1});
    addCashier("1111000002", "002", {}, false); // saved before passwords were required
    auto selector = openSelector<TfrmSelectCashier>();
    auto* editor = editorOf<TfrmCashierEdit>(*selector);
    ASSERT_TRUE(editor);
    // Code 010 is refused twice and then saved, so the first two cases also show that a refusal
    // leaves nothing behind to block the code. The edited cashiers name neither code nor shop and
    // keep their own.
    const struct {
        const char* what;
        const char* key; // "": a new cashier
        const char* code;
        const char* shop; // nullptr: none chosen
        const char* typed;
        const char* refusal;
        const char* verifies; // the password stored afterwards
    } cases[] = {
        {"new without password", "", "010", "1111000001", "", "【密码】不能为空。", nullptr},
        {"new without shop", "", "010", nullptr, "x", "【零售店】不能为空。", nullptr},
        {"new with password and no rights", "", "010", "1111000001", "9527", nullptr, "9527"},
        {"edited, box empty", "1111000001", nullptr, nullptr, "", nullptr, "old"},
        {"edited, new password", "1111000001", nullptr, nullptr, "new1", nullptr, "new1"},
        {"edited, none stored", "1111000002", nullptr, nullptr, "", "【密码】不能为空。", nullptr},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        messages.clear();
        const QString key = QString::fromUtf8(tc.key);
        inEditor(*selector, key, [&] {
            EXPECT_TRUE(editor->suidbPassword->text().isEmpty());
            if (tc.code) {
                retype(editor->suidbCode, QString::fromUtf8(tc.code));
                retype(editor->suidbName, QStringLiteral("收银") + QString::fromUtf8(tc.code));
            } else {
                // Renaming gives the save a change to write even when the password box is left
                // empty.
                retype(editor->suidbName, QStringLiteral("改名"));
            }
            if (tc.shop) choose(editor->cmbShop, QString::fromUtf8(tc.shop));
            retype(editor->suidbPassword, QString::fromUtf8(tc.typed));
            click(editor->suibtSave);
        });
        // (A refused editor left with a typed password asks before it closes.)
        EXPECT_EQ(messages.value(0), QString::fromUtf8(tc.refusal ? tc.refusal : "保存成功！"));
        const QString code = tc.code ? QString::fromUtf8(tc.code) : QString();
        // A new cashier can only be found by the code typed, since its key is given on saving; an
        // edited one is read by its key.
        const QVariant stored = key.isEmpty()
                                    ? value("SELECT Password FROM QTCashier WHERE CashierCode=?", {code})
                                    : value("SELECT Password FROM QTCashier WHERE CashierNo=?", {key});
        if (tc.verifies) {
            EXPECT_TRUE(VerifyPassword(QString::fromUtf8(tc.verifies), stored.toString()));
        }
        // Only for new cashiers: a refused edit leaves a row that was there before.
        if (tc.refusal && key.isEmpty()) {
            EXPECT_FALSE(conn().exists("SELECT 1 FROM QTCashier WHERE CashierCode=?", {code}));
        }
    }
    // The new cashier ticked no box: no rights at all.
    const QString fresh = value("SELECT CashierNo FROM QTCashier WHERE CashierCode='010'").toString();
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_EQ(rights(fresh), QList<int>());
    EXPECT_EQ(value("SELECT PremiumType FROM QTCashier WHERE CashierNo=?", {fresh}).toInt(), 0);
    // The edit that typed "new1" has replaced the seeded password, so "old" must fail now.
    EXPECT_FALSE(VerifyPassword(
        "old", value("SELECT Password FROM QTCashier WHERE CashierNo=?", {kCashier1}).toString()));
}

TEST_P(RetailRecordsTest, TheCashierTakesTheShopAddedInPlaceAndKeepsItsOwnWhenTheAddIsCancelled) {
    addShop(kShop1, "H1", "一店");
    addShop(kShop2, "H2", "二店");
    addCashier(kCashier1, "001", {});
    std::function<void(TfrmShopInfoEdit*)> inShop;
    // The shop editor itself is used here, with its own checks and its own message, and not a
    // small test editor as for the store.
    TfrmCashierEdit::ShopEditorMaker = scripted<TfrmShopInfoEdit>(&inShop);
    auto selector = openSelector<TfrmSelectCashier>();
    auto* editor = editorOf<TfrmCashierEdit>(*selector);
    ASSERT_TRUE(editor);
    messages.clear();
    inEditor(*selector, kCashier1, [&] {
        EXPECT_EQ(editor->cmbShop->currentText(), "一店");
        // Shop 2 is chosen but not saved, so after the cancelled add the editor must keep this
        // choice and not fall back to the stored shop 1.
        choose(editor->cmbShop, kShop2);
        // Does nothing but look, so the shop editor is cancelled afterwards.
        inShop = [&](TfrmShopInfoEdit* shop) { EXPECT_EQ(shop->intEdit, 1); };
        click(editor->suibtAddShop);
        EXPECT_EQ(editor->dtsBaseInfo->text("ShopNo"), kShop2);
        EXPECT_EQ(editor->cmbShop->currentText(), "二店");
        // The shop editor itself, in add mode, saving a new shop.
        inShop = [&](TfrmShopInfoEdit* shop) {
            retype(shop->suidbCode, "H9");
            retype(shop->suidbName, "九店");
            // A shop without a store is refused, so one has to be chosen for the save to go
            // through.
            choose(shop->cmbStore, kStore1);
            click(shop->suibtSave);
            // Checked inside the script: the save itself has closed the editor, not the clean-up
            // that follows.
            EXPECT_FALSE(shop->isVisible());
        };
        click(editor->suibtAddShop);
        EXPECT_EQ(editor->cmbShop->currentText(), "九店");
        click(editor->suibtSave);
    });
    // One message from the shop's save and one from the cashier's.
    EXPECT_EQ(messages, QStringList({"保存成功！", "保存成功！"}));
    EXPECT_EQ(
        value("SELECT h.ShopCode FROM QTCashier c JOIN QTShop h ON h.ShopNo=c.ShopNo WHERE c.CashierNo=?",
              {kCashier1})
            .toString(),
        "H9");
}

// ---- selectors -----------------------------------------------------------------------------------------

// The lookups open these selectors: under the lookup's own condition (the
// cards' stop filter, unqualified), with no tree and no password column.
TEST_P(RetailRecordsTest, LookupsOpenTheSelectorsAndTakeTheChosenRow) {
    BaseDataWindows(); // registers the selectors, as the program's start does
    addCard("1111000001", "K1", "普通会员卡", 0, 0);
    // Seeded so that the stop filter has something to leave out: the card selector must list K1
    // alone.
    addCard("1111000002", "K2", "普通会员卡", 0, 0, 1); // stopped
    addShop(kShop1, "H1", "一店");
    addShop(kShop2, "H2", "二店");
    addCashier(kCashier1, "001", {1});
    using Lookup = bool (*)(const QString&, const QString&, const Condition&, DataSet&);
    // Shop, card and cashier keys are the same text here, so the class name and the list of keys
    // tell which selector has answered.
    const struct {
        Lookup lookup;
        const char* field;
        const char* selectorClass;
        const char* caption;
        QStringList shown; // the keys the selector lists
        const char* key;   // the key of the first row, which is chosen
    } cases[] = {
        {&LookupCards, "CardsCode", "TfrmSelectCards", "选择会员卡/储值卡", {"1111000001"}, "1111000001"},
        {&LookupQTShop, "ShopCode", "TfrmSelectQTShop", "选择零售店", {kShop1, kShop2}, "1111000001"},
        {&LookupCashier, "CashierCode", "TfrmSelectCashier", "选择收银员", {kCashier1}, "1111000001"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.selectorClass);
        messages.clear();
        bool seen = false;
        // Queued before the lookup is called, because the lookup does not return while its
        // selector is open.
        QTimer::singleShot(0, [&] {
            auto* s = qobject_cast<TfrmSelect*>(QApplication::activeModalWidget());
            if (!s) {
                ADD_FAILURE() << "no selector opened";
                // Closes whatever else is open, since the lookup would otherwise wait for ever and
                // hang the test.
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
                return;
            }
            seen = true;
            // The cast above accepts any selector, so the exact class is compared by name.
            EXPECT_STREQ(s->metaObject()->className(), tc.selectorClass);
            EXPECT_EQ(s->windowTitle(), QString::fromUtf8(tc.caption));
            EXPECT_FALSE(s->suiTreeSelect->isVisible());
            // The column must be missing from the data read, not merely hidden in the grid.
            EXPECT_FALSE(s->dtsSelect->hasField("Password"));
            QStringList keys;
            for (int r = 0; r < s->dtsSelect->rowCount(); ++r)
                keys << s->dtsSelect->valueAt(r, s->strTableKey).toString();
            EXPECT_EQ(keys, tc.shown);
            // Two shops are listed; going to the first row makes the key handed back predictable.
            s->dtsSelect->first();
            click(s->suibtSelect);
        });
        DataSet found;
        // No code typed (no row has an empty one): the selector opens.
        EXPECT_TRUE(tc.lookup(QString::fromUtf8(tc.field), QString(), Condition(), found));
        // Without this, a lookup that returned a row without opening its selector would pass.
        EXPECT_TRUE(seen);
        ASSERT_EQ(found.rowCount(), 1);
        // The key is the first column of the row handed back.
        EXPECT_EQ(found.value(0).toString(), QString::fromUtf8(tc.key));
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    }
}

// The editors and selectors as an operator sees them, in both languages.
TEST_P(RetailRecordsTest, EditorsAndSelectorsLayOutInBothLanguages) {
    addShop(kShop1, "H1", "一店");
    // The rights, the shop and the stored-value card give the screenshots something to show in the
    // fields that depend on them.
    addCashier(kCashier1, "001", {1, 3, 8, 13});
    addCard("1111000001", "K1", "储值卡", 90, 250);
    for (int language : {0, 1}) {
        // Set before the selectors are made, which happens anew for each language; TearDown resets
        // the globals.
        intLanguage = language;
        const QString suffix = QStringLiteral("-%1").arg(language);
        auto cards = openSelector<TfrmSelectCards>();
        SaveShot(cards.get(), "select-cards" + suffix);
        inEditor(*cards, "1111000001", [&] {
            auto* e = editorOf<TfrmCardsInfoEdit>(*cards);
            // Brings up the rate box, while the card's type already shows the balance, so the
            // picture has both optional fields. The choice is dropped when the editor is left.
            choose(e->cmbSalesType, kFixedDiscountSalesType);
            EXPECT_TRUE(e->suidbAmount->isVisible());
            EXPECT_EQ(e->cmbSex->count(), 2);
            SaveShot(e, "card-edit" + suffix);
        });
        auto shops = openSelector<TfrmSelectQTShop>();
        SaveShot(shops.get(), "select-shop" + suffix);
        inEditor(*shops, kShop1, [&] {
            auto* e = editorOf<TfrmShopInfoEdit>(*shops);
            // Every caption shows whole, in either language.
            for (QLabel* l : {e->lblCode, e->lblName, e->lblStore, e->lblMemo})
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
            SaveShot(e, "shop-edit" + suffix);
        });
        auto cashiers = openSelector<TfrmSelectCashier>();
        SaveShot(cashiers.get(), "select-cashier" + suffix);
        inEditor(*cashiers, kCashier1, [&] {
            auto* e = editorOf<TfrmCashierEdit>(*cashiers);
            // The premium type stays out of sight, although the table has a column for it.
            EXPECT_FALSE(e->rgPremiumType->isVisible());
            // A right without a check box could neither be seen nor granted, so the boxes are
            // counted against the number of rights.
            EXPECT_EQ(e->grpRights->findChildren<QCheckBox*>().size(), kCashierRightCount);
            SaveShot(e, "cashier-edit" + suffix);
        });
        // The editor has been closed by now, but it still exists and its texts can be read without
        // showing it again.
        if (language == 1) {
            auto* e = editorOf<TfrmCashierEdit>(*cashiers);
            EXPECT_EQ(e->windowTitle(), "Edit Cashier");
            EXPECT_EQ(e->grpRights->title(), "Cashier Rights");
            EXPECT_EQ(e->RightBox(rtSale)->text(), "Front Desk Sales");
        }
    }
}
