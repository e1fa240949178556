// The advanced filter dialog driven offscreen over a module's XTFCondition
// fields: typed, listed, dated and picked values, the refusals, the required
// field, the picker registry, and the condition it hands back run against rows.

#include "tests/support/TypeText.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "core/DMFM.h"
#include "core/FilterBuilder.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/FilterDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <set>

namespace {

// Stands in for the message boxes, so a refusal is recorded and the test does not wait for a
// click. The handler captures this object, so the destructor must unregister it, or a later
// message would write into a destroyed list.
struct MessageRecorder {
    QStringList messages;
    MessageRecorder() {
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
    }
    ~MessageRecorder() { SetMessageHandler(nullptr); }
};

const char* const kModule = "frmFltSample";

// Runs the dialog over six condition fields and three sample rows. Everything goes through
// MainConnection(), opened on the test's own account database, which is also where the date test
// reads the server's time.
class FilterDialogTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the code below would go on with no usable database.
        if (HasFatalFailure())
            return;
        ResetGlobals();
        ResetFilterPickers();
        QString error;
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb(), &error))
            << error.toStdString();
        Connection& c = MainConnection();
        c.exec("CREATE TABLE FltSample (Code VARCHAR(10) NOT NULL PRIMARY KEY, Name VARCHAR(60), Qty INTEGER, "
               "BillDate TIMESTAMP, AutoCode VARCHAR(40), AuditFlag SMALLINT, ClientNo VARCHAR(20))");
        c.exec("INSERT INTO FltSample VALUES('A1', ?, 5, '2024-01-01 08:00:00', '11110001', 1, 'C1')",
               {QStringLiteral("O'Neil 衬衫")});
        c.exec("INSERT INTO FltSample VALUES('A2', '100% Cotton', 12, '2024-01-31 23:59:59', '111100010001', 0, "
               "'C2')");
        c.exec("INSERT INTO FltSample VALUES('A3', 'a_b', 2, '2024-02-01 00:00:00', '11110002', 1, 'C1')");
        // In these tests dataType decides the comparisons and the SQL, while typeValue decides the
        // input: 1 is typed, 2 shows the date panel, 34 a list, and 11 and 21 go through a picker.
        // Only 审核 has demand set, so a filter without it cannot be confirmed.
        const struct {
            int serial;
            const char *field, *caption;
            int dataType, typeValue, demand;
        } fields[] = {
            {1, "Name", "名称", 1, 1, 0},       {2, "Qty", "数量", 2, 1, 0},
            {3, "BillDate", "日期", 3, 2, 0},   {4, "AuditFlag", "审核", 6, 34, 1},
            {5, "ClientNo", "客户", 5, 11, 0}, {6, "AutoCode", "商品类别", 4, 21, 0},
        };
        for (const auto& f : fields)
            c.exec("INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, "
                   "DemandFlag) VALUES(?,?,?,?,?,?,?)",
                   {kModule, f.serial, f.field, QString::fromUtf8(f.caption), f.dataType, f.typeValue, f.demand});
        fieldRows.open(c, "SELECT * FROM XTFCondition WHERE ModuleNo=? ORDER BY SerialNo", {kModule});
        // Gives the dialog an empty dataset of the right shape to fill. The tests read the added
        // rows from here as well as from the dialog's grid.
        query.open(c, QStringLiteral("SELECT * FROM XTFilterTemp WHERE 1=2"));
    }
    // The picker registry is shared by all tests, and one test registers a picker that refers to a
    // local counter. It is reset here so that a later test cannot call it after that counter is
    // gone.
    void TearDown() override {
        ResetFilterPickers();
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    std::set<QString> codes(const Condition& where) {
        std::set<QString> found;
        QSqlQuery q =
            MainConnection().query(FillStatement("SELECT Code FROM FltSample WHERE %s", where), where.values());
        while (q.next())
            found.insert(q.value(0).toString());
        return found;
    }
    // An ASSERT in a helper leaves only the helper, so a missing entry is reported and the combo
    // stays as it was while the test continues. Setting an index that differs from the current one
    // emits Qt's change signals, so the dialog reacts as it would to a user.
    static void choose(QComboBox* combo, const QString& shown) {
        const int i = combo->findText(shown);
        ASSERT_GE(i, 0) << shown.toStdString();
        combo->setCurrentIndex(i);
    }
    // Clears first, because the edit may still hold the value of an earlier attempt, such as the
    // refused "ten" before "10".
    static void type(QLineEdit* edit, const QString& text) {
        edit->clear();
        TypeText(edit, text);
    }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // As a member it exists before SetUp and until after TearDown, so messages raised while the
    // test is prepared or taken down are recorded too.
    MessageRecorder recorder;
    DataSet fieldRows;
    DataSet query;
};
TESSALY_BOTH_ENGINES(FilterDialogTest);

} // namespace

TEST_P(FilterDialogTest, ComposesRowsAndHandsBackABoundCondition) {
    TfrmFilterCondition dialog(nullptr, &fieldRows, &query);
    // A child widget reports isVisible() as false until its window is shown, so the visibility
    // checks below need this call.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("查找条件设置"));
    EXPECT_EQ(dialog.cmbFieldName->count(), 6);
    EXPECT_EQ(dialog.suiComboBoxAndOr->currentText(), kFilterAnd);

    // Nothing chosen yet.
    click(dialog.suitbAdd);
    // takeLast removes the message once it is checked. That lets the later check for an empty list
    // prove that no unexpected message came in between.
    EXPECT_EQ(recorder.messages.takeLast(), QStringLiteral("请选择【条件项目】"));

    // A text field: "包含" by default, a typed value.
    choose(dialog.cmbFieldName, QStringLiteral("名称"));
    EXPECT_EQ(dialog.cmbOperator->currentText(), QStringLiteral("包含"));
    EXPECT_TRUE(dialog.edtValue->isVisible());
    EXPECT_FALSE(dialog.edtValue->isReadOnly());
    EXPECT_FALSE(dialog.btSelectType->isVisible());
    click(dialog.suitbAdd);
    EXPECT_EQ(recorder.messages.takeLast(), QStringLiteral("请输入【条件值】"));
    type(dialog.edtValue, QStringLiteral("o'neil"));
    click(dialog.suitbAdd);
    ASSERT_EQ(query.rowCount(), 1);

    // A number field joined by "或者": a typed word is no number.
    choose(dialog.cmbFieldName, QStringLiteral("数量"));
    EXPECT_EQ(dialog.cmbOperator->currentText(), "=");
    choose(dialog.cmbOperator, ">");
    choose(dialog.suiComboBoxAndOr, kFilterOr);
    type(dialog.edtValue, "ten");
    click(dialog.suitbAdd);
    EXPECT_EQ(recorder.messages.takeLast(), QStringLiteral("您输入的不是数字。"));
    type(dialog.edtValue, "10");
    click(dialog.suitbAdd);
    ASSERT_EQ(query.rowCount(), 2);
    // The grid's columns are caption, comparison, shown value and connector. Row 1 is the second
    // condition, since rows count from 0.
    EXPECT_EQ(dialog.grdCondition->cellText(1, 0), QStringLiteral("数量"));
    EXPECT_EQ(dialog.grdCondition->cellText(1, 1), ">");
    EXPECT_EQ(dialog.grdCondition->cellText(1, 2), "10");
    EXPECT_EQ(dialog.grdCondition->cellText(1, 3), kFilterOr);

    // The audit flag is required: OK refuses until it has a row.
    click(dialog.suitbSave);
    // OK is refused because of the field marked as required, and the message names its caption.
    // The dialog stays open with its rows, so the user can add the missing one and press OK again.
    EXPECT_EQ(recorder.messages.takeLast(), QStringLiteral("请选择【审核】"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.blnIsOK);

    // A list field: shown text, stored key.
    choose(dialog.cmbFieldName, QStringLiteral("审核"));
    EXPECT_TRUE(dialog.cmbValue->isVisible());
    EXPECT_FALSE(dialog.edtValue->isVisible());
    choose(dialog.suiComboBoxAndOr, kFilterAnd);
    click(dialog.suitbAdd);
    EXPECT_EQ(recorder.messages.takeLast(), QStringLiteral("请输入【条件值】"));
    choose(dialog.cmbValue, QStringLiteral("已审核"));
    click(dialog.suitbAdd);
    ASSERT_EQ(query.rowCount(), 3);
    // A list entry is stored twice: CValue1 holds the key that is bound in the SQL, CValue the
    // text shown in the grid and the explanation.
    EXPECT_EQ(query.valueAt(2, "CValue1").toString(), "1");
    EXPECT_EQ(query.valueAt(2, "CValue").toString(), QStringLiteral("已审核"));

    click(dialog.suitbSave);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("|").toStdString();
    EXPECT_TRUE(dialog.blnIsOK);
    EXPECT_FALSE(dialog.isVisible());
    // o'neil OR (Qty > 10 AND audited): A1 by name; A2 has Qty 12 but is not audited.
    EXPECT_EQ(codes(dialog.strFilterString), std::set<QString>({"A1"}));
    // What the user typed must travel in the values only, never in the SQL text handed to the
    // caller.
    EXPECT_FALSE(dialog.strFilterString.text().contains("neil"));
    EXPECT_EQ(dialog.strFilterExplain,
              QStringLiteral("【名称 包含 o'neil】 或者【数量 > 10】 并且【审核：已审核】 "));
    // Put behind a standing condition, the "或者" row stays inside it.
    EXPECT_TRUE(codes(Condition("Code<>?", {"A1"}) && dialog.strFilterString).empty());
}

TEST_P(FilterDialogTest, DeleteAndClearRemoveRows) {
    TfrmFilterCondition dialog(nullptr, &fieldRows, &query);
    dialog.show();
    choose(dialog.cmbFieldName, QStringLiteral("名称"));
    for (const char* v : {"a", "b", "c"}) {
        type(dialog.edtValue, v);
        click(dialog.suitbAdd);
    }
    ASSERT_EQ(query.rowCount(), 3);
    // Delete works on the dataset's current row. Row 1 is "b", so "a" and "c" remain and "c" moves
    // up to index 1.
    query.setCurrentRow(1);
    click(dialog.suitbDelete);
    ASSERT_EQ(query.rowCount(), 2);
    EXPECT_EQ(query.valueAt(1, "CValue").toString(), "c");
    click(dialog.suitbClear);
    EXPECT_EQ(query.rowCount(), 0);
    // Clearing does not lift the required field: OK on an empty list is still refused.
    click(dialog.suitbSave);
    EXPECT_EQ(recorder.messages.takeLast(), QStringLiteral("请选择【审核】"));
}

TEST_P(FilterDialogTest, DatePanelDefaultsToTheLastFifteenDaysAndMatchesWholeDays) {
    TfrmFilterCondition dialog(nullptr, &fieldRows, &query);
    dialog.show();
    choose(dialog.cmbFieldName, QStringLiteral("日期"));
    EXPECT_TRUE(dialog.pnlValue->isVisible());
    EXPECT_FALSE(dialog.edtValue->isVisible());
    EXPECT_EQ(dialog.cmbOperator->currentData().toString(), FilterOp::Within);
    // The default dates follow the server's clock, so the expected day is read from there and not
    // from the local machine, whose date may differ.
    const QDate today = MainConnection().serverTime().date();
    EXPECT_EQ(dialog.dteEnd->date(), today);
    EXPECT_EQ(dialog.dteStart->date(), today.addDays(-15));
    dialog.dteStart->setDate(QDate(2024, 1, 1));
    dialog.dteEnd->setDate(QDate(2024, 1, 31));
    SaveShot(&dialog, "flt_date");
    click(dialog.suitbAdd);
    ASSERT_EQ(query.rowCount(), 1);
    EXPECT_EQ(query.valueAt(0, "CValue").toString(), "2024-01-01 - 2024-01-31");
    choose(dialog.cmbFieldName, QStringLiteral("审核"));
    choose(dialog.cmbValue, QStringLiteral("未审核"));
    click(dialog.suitbAdd);
    click(dialog.suitbSave);
    EXPECT_TRUE(dialog.blnIsOK);
    // Two rows fall in January: A1, and A2 at 23:59:59 on the last day. A3 at midnight on 1
    // February is outside, and asking for unaudited rows then drops A1.
    EXPECT_EQ(codes(dialog.strFilterString), std::set<QString>({"A2"}));
    EXPECT_EQ(dialog.strFilterExplain, QStringLiteral("【时间段：2024-01-01 - 2024-01-31】 并且【审核：未审核】 "));
}

TEST_P(FilterDialogTest, PickersComeFromTheRegistry) {
    // Clients have no selector yet: the kind is shown disabled and says why.
    {
        // The inner block destroys this dialog before the next one is created over the same two
        // datasets.
        TfrmFilterCondition dialog(nullptr, &fieldRows, &query);
        dialog.show();
        choose(dialog.cmbFieldName, QStringLiteral("客户"));
        EXPECT_TRUE(dialog.btSelectType->isVisible());
        EXPECT_FALSE(dialog.btSelectType->isEnabled());
        EXPECT_TRUE(dialog.edtValue->isReadOnly());
        EXPECT_EQ(dialog.edtValue->placeholderText(), QStringLiteral("【客户】无法完成此项操作。"));
        EXPECT_EQ(dialog.btSelectType->toolTip(), dialog.edtValue->placeholderText());
        SaveShot(&dialog, "flt_disabled");
        // The edit is read-only and the button disabled, so no value can get in and Add is refused
        // like any empty value. No row may be left behind.
        click(dialog.suitbAdd);
        EXPECT_EQ(recorder.messages.takeLast(), QStringLiteral("请输入【条件值】"));
        EXPECT_EQ(query.rowCount(), 0);
    }
    // A kind can be known yet disabled, as 11 is, or have no entry at all, as with 1, the typed
    // kind. The pointer is asserted first because the next line dereferences it.
    ASSERT_NE(FindFilterPicker(11), nullptr);
    EXPECT_FALSE(FindFilterPicker(11)->enabled());
    EXPECT_EQ(FindFilterPicker(1), nullptr);

    // A category tree registered as the goods-category picker: the edit shows
    // the name, the row keeps the tree code.
    int opened = 0;
    // The first call returns no pick, as if the user had cancelled, and the second returns a code
    // with a padded name. The type is spelled out because nullopt and a FilterPick have no common
    // type for the conditional operator.
    RegisterFilterPicker(21, [&](QWidget* owner) -> std::optional<FilterPick> {
        EXPECT_NE(owner, nullptr);
        return ++opened == 1 ? std::nullopt : std::optional<FilterPick>(FilterPick{"11110001", " 衬衫 "});
    });
    TfrmFilterCondition dialog(nullptr, &fieldRows, &query);
    dialog.show();
    choose(dialog.cmbFieldName, QStringLiteral("商品类别"));
    EXPECT_TRUE(dialog.btSelectType->isEnabled());
    EXPECT_TRUE(dialog.edtValue->isReadOnly());
    click(dialog.btSelectType); // nothing chosen
    EXPECT_TRUE(dialog.edtValue->text().isEmpty());
    click(dialog.btSelectType);
    // The name is shown without its spaces, while strRealValue holds the code that Add stores in
    // CValue1.
    EXPECT_EQ(dialog.edtValue->text(), QStringLiteral("衬衫"));
    EXPECT_EQ(dialog.strRealValue, "11110001");
    click(dialog.suitbAdd);
    ASSERT_EQ(query.rowCount(), 1);
    EXPECT_EQ(query.valueAt(0, "CValue1").toString(), "11110001");
    choose(dialog.cmbFieldName, QStringLiteral("审核"));
    // Changing the field must drop the picked code. If it stayed, the goods category's code could
    // be stored as the value of the next field.
    EXPECT_TRUE(dialog.strRealValue.isEmpty());
    choose(dialog.cmbValue, QStringLiteral("已审核"));
    click(dialog.suitbAdd);
    click(dialog.suitbSave);
    // The tree code matches itself and what lies below it, so 11110001 covers A1 and A2. Only A1
    // of these is audited.
    EXPECT_EQ(codes(dialog.strFilterString), std::set<QString>({"A1"}));
    EXPECT_EQ(dialog.strFilterExplain, QStringLiteral("【商品类别 属于 衬衫】 并且【审核：已审核】 "));
}

TEST_P(FilterDialogTest, ShowFilterDialogKeepsTheRowsAndOnlyOkYieldsACondition) {
    // The form carries the module's number, which is all ShowFilterDialog is given here to find
    // the condition fields.
    TfrmRoot form(nullptr, QString::fromLatin1(kModule));
    DataSet kept; // the window's condition rows, opened by the first showing
    // ShowFilterDialog does not return until the dialog closes, so the steps are queued before the
    // call and run from the dialog's own event loop. They are captured by copy because drive has
    // returned by then. The steps must end in OK or Cancel, or the call would never come back.
    auto drive = [](std::function<void(TfrmFilterCondition*)> steps) {
        QTimer::singleShot(0, [steps] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfrmFilterCondition*>(w); d && d->isVisible())
                    return steps(d);
            ADD_FAILURE() << "the dialog is not shown";
        });
    };

    drive([](TfrmFilterCondition* d) {
        choose(d->cmbFieldName, QStringLiteral("名称"));
        type(d->edtValue, "100%");
        click(d->suitbAdd);
        choose(d->cmbFieldName, QStringLiteral("审核"));
        choose(d->cmbValue, QStringLiteral("未审核"));
        click(d->suitbAdd);
        SaveShot(d, "frmFilterCondition");
        click(d->suitbSave);
    });
    Condition where;
    QString explain;
    ASSERT_TRUE(ShowFilterDialog(form, kept, where, explain));
    EXPECT_EQ(kept.rowCount(), 2);
    // The percent sign is matched literally, so only "100% Cotton" fits, and that row is unaudited
    // as asked.
    EXPECT_EQ(codes(where), std::set<QString>({"A2"}));
    EXPECT_EQ(explain, QStringLiteral("【名称 包含 100%】 并且【审核：未审核】 "));

    // Cancelled: the rows added meanwhile stay, no condition comes back.
    drive([](TfrmFilterCondition* d) {
        // The second showing gets the same dataset, so the rows confirmed the first time are
        // listed again.
        EXPECT_EQ(d->grdCondition->cellText(0, 2), "100%");
        choose(d->cmbFieldName, QStringLiteral("数量"));
        type(d->edtValue, "1");
        click(d->suitbAdd);
        click(d->suitbCancel);
    });
    // The call returns true even when the user cancels. What tells the two apart is the condition:
    // where and explain still held the first result and must come back empty.
    ASSERT_TRUE(ShowFilterDialog(form, kept, where, explain));
    EXPECT_EQ(kept.rowCount(), 3);
    EXPECT_TRUE(where.isEmpty());
    EXPECT_TRUE(explain.isEmpty());
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("|").toStdString();
}

TEST_P(FilterDialogTest, EnglishModeShowsTranslatedCaptionsAndConnectors) {
    // Set before the dialog is created, so that its field list and connectors are already in
    // English when they are looked up below.
    intLanguage = 1;
    TfrmFilterCondition dialog(nullptr, &fieldRows, &query);
    dialog.show();
    EXPECT_GE(dialog.cmbFieldName->findText("Name"), 0);
    EXPECT_EQ(dialog.suiComboBoxAndOr->itemText(1), "or");
    choose(dialog.cmbFieldName, "Name");
    EXPECT_EQ(dialog.cmbOperator->currentText(), "containing");
    type(dialog.edtValue, "a_b");
    click(dialog.suitbAdd);
    choose(dialog.cmbFieldName, "Qty");
    choose(dialog.suiComboBoxAndOr, "or");
    type(dialog.edtValue, "11");
    click(dialog.suitbAdd);
    choose(dialog.cmbFieldName, "Audit");
    choose(dialog.suiComboBoxAndOr, "or");
    choose(dialog.cmbValue, "Audited");
    click(dialog.suitbAdd);
    SaveShot(&dialog, "frmFilterCondition_en");
    click(dialog.suitbSave);
    // The recorded messages are printed on failure, since a refused OK gives its reason only
    // there.
    ASSERT_TRUE(dialog.blnIsOK) << recorder.messages.join("|").toStdString();
    // a_b, or Qty = 11, or audited.
    EXPECT_EQ(codes(dialog.strFilterString), std::set<QString>({"A1", "A3"}));
    EXPECT_TRUE(dialog.strFilterExplain.startsWith("【Name containing a_b】 or【"));
    EXPECT_EQ(dialog.grdCondition->cellText(2, 0), "Audit");
}
