// The data-aware controls over an in-memory dataset: they show the current
// row, follow row changes and reopenings, write through the dataset, refuse
// what the dataset refuses and respect read-only fields.

#include "tests/support/TypeText.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Builds the two rows the tests share, A01 and B02, and hands them over with the cursor on A01,
// nothing modified and the dataset in Browse. Expected values further down, such as "12.50" or
// "3.00", come straight from this table.
std::unique_ptr<DataSet> people() {
    auto ds = std::make_unique<DataSet>();
    QVector<FieldDef> f(7);
    // The 5 is the field's size, which an edit bound to Code takes over as its maximum length.
    f[0] = {QStringLiteral("Code"), FieldType::Text, 5, false, QString(), -1};
    f[1] = {QStringLiteral("Name"), FieldType::Text, 0, false, QString(), -1};
    f[2] = {QStringLiteral("Amount"), FieldType::Decimal, 0, false, QString(), 2};
    f[3] = {QStringLiteral("Birthday"), FieldType::DateTime, 0, false, QString(), -1};
    f[4] = {QStringLiteral("StopFlag"), FieldType::Integer, 0, false, QString(), -1};
    f[5] = {QStringLiteral("Kind"), FieldType::Text, 0, false, QString(), -1};
    // The true makes the field itself read-only, so a control bound to it refuses typing without
    // being told to.
    f[6] = {QStringLiteral("Fixed"), FieldType::Text, 0, true, QString(), -1};
    ds->createFields(f);
    const struct {
        const char* code;
        const char* name;
        const char* amount;
        QDate birthday;
        int stop;
        const char* kind;
    } rows[] = {{"A01", "张三", "12.50", QDate(1990, 5, 1), 0, "2"}, {"B02", "李四", "3.00", QDate(), 1, "1"}};
    for (const auto& r : rows) {
        ds->append();
        ds->setValue("Code", QString::fromUtf8(r.code));
        ds->setValue("Name", QString::fromUtf8(r.name));
        ds->setValue("Amount", QString::fromLatin1(r.amount));
        // An invalid QDate stands for "no birthday": the field is left unset, so B02 has a Null
        // date for the date edit to show.
        if (r.birthday.isValid()) ds->setValue("Birthday", QDateTime(r.birthday, QTime(0, 0)));
        ds->setValue("StopFlag", r.stop);
        ds->setValue("Kind", QString::fromLatin1(r.kind));
        ds->setValue("Fixed", QStringLiteral("x"));
        ds->post();
    }
    // Turns the appended rows into the unchanged starting state. The tests rely on it twice:
    // isModified() must be false until a control writes, and cancelAll() must return to these
    // values instead of dropping the rows.
    ds->acceptChanges();
    // Appending left the cursor on B02, while every test using these rows starts from A01.
    ds->first();
    return ds;
}
} // namespace

TEST(DataControlsTest, EveryControlShowsTheCurrentRowAndFollowsItsMoves) {
    // The controls get a bare pointer to the dataset, so it is declared before them: locals are
    // destroyed in reverse order, and the dataset outlives whatever is bound to it.
    auto ds = people();
    TsuiDBEdit code, amount;
    code.setDataField(ds.get(), "code"); // names ignore case
    amount.setDataField(ds.get(), "Amount");
    TsuiDBMemo memo;
    memo.setDataField(ds.get(), "Name");
    TsuiDBDateEdit birthday;
    birthday.setDataField(ds.get(), "Birthday");
    TsuiDBCheckBox stop;
    stop.setDataField(ds.get(), "StopFlag");
    TsuiDBComboBox kind;
    // Captions and keys are paired by position. A01 holds key "2" and so shows the second caption;
    // B02 holds "1" and shows the first.
    kind.setKeyItems({QStringLiteral("批发"), QStringLiteral("零售")}, {QStringLiteral("1"), QStringLiteral("2")});
    kind.setDataField(ds.get(), "Kind");

    EXPECT_EQ(code.text(), "A01");
    EXPECT_EQ(code.maxLength(), 5);
    EXPECT_EQ(amount.text(), "12.50");
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("张三"));
    EXPECT_EQ(birthday.date(), QDate(1990, 5, 1));
    EXPECT_FALSE(stop.isChecked());
    EXPECT_EQ(kind.currentText(), QStringLiteral("零售"));

    ds->next();
    EXPECT_EQ(code.text(), "B02");
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("李四"));
    EXPECT_TRUE(birthday.isNullDate()); // a Null date shows empty
    EXPECT_TRUE(stop.isChecked());
    EXPECT_EQ(kind.currentText(), QStringLiteral("批发"));
    EXPECT_EQ(ds->state(), DataSetState::Browse); // showing wrote nothing

    // Closing with the controls still bound must leave no old text behind and no way to type into
    // a row that is gone.
    ds->close();
    EXPECT_TRUE(code.text().isEmpty());
    EXPECT_TRUE(code.isReadOnly());
}

TEST(DataControlsTest, WhatTheOperatorChangesIsWrittenIntoTheCurrentRow) {
    auto ds = people();
    TsuiDBEdit name, amount;
    name.setDataField(ds.get(), "Name");
    amount.setDataField(ds.get(), "Amount");
    TsuiDBCheckBox stop;
    stop.setDataField(ds.get(), "StopFlag");
    TsuiDBComboBox kind;
    kind.setKeyItems({QStringLiteral("批发"), QStringLiteral("零售")}, {QStringLiteral("1"), QStringLiteral("2")});
    kind.setDataField(ds.get(), "Kind");
    TsuiDBDateEdit birthday;
    birthday.setDataField(ds.get(), "Birthday");
    TsuiDBMemo memo;
    memo.setDataField(ds.get(), "Code");

    // With everything selected, typing replaces the old name instead of adding to it; the two new
    // characters put the caret at 2.
    name.selectAll();
    TypeText(&name, QStringLiteral("王五"));
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_EQ(ds->text("Name"), QStringLiteral("王五")); // text fields are written while typing
    EXPECT_EQ(name.cursorPosition(), 2);                  // and the caret stays where it was

    amount.selectAll();
    QTest::keyClicks(&amount, "7.2");
    EXPECT_EQ(ds->text("Amount"), "12.50"); // a number is written when the edit is left
    amount.commitEdit();
    EXPECT_EQ(ds->asDecimal("Amount"), Decimal::fromString("7.20"));

    stop.click();
    EXPECT_EQ(ds->asInt("StopFlag"), 1);
    kind.setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it by hand. Entry 0 carries key "1", which is what arrives in Kind.
    emit kind.activated(0);
    EXPECT_EQ(ds->text("Kind"), "1");
    birthday.setDataDate(QDate(2001, 2, 3));
    EXPECT_EQ(ds->asDateTime("Birthday").date(), QDate(2001, 2, 3));
    // An invalid date is the way to clear the field: it is stored as Null, not as some default
    // date.
    birthday.setDataDate(QDate());
    EXPECT_TRUE(ds->isNull("Birthday"));
    memo.setPlainText("Z9");
    EXPECT_EQ(ds->text("Code"), "Z9");

    // Posting ends the row's edit but leaves the change pending, so cancelAll() can still take
    // back a posted row. The bound controls must then reload by themselves.
    ds->post();
    EXPECT_TRUE(ds->isModified());
    ds->cancelAll(); // the controls show the row as it was
    EXPECT_EQ(name.text(), QStringLiteral("张三"));
    EXPECT_FALSE(stop.isChecked());
    EXPECT_EQ(memo.toPlainText(), "A01");
}

TEST(DataControlsTest, ARefusedValueIsPutBackAndReported) {
    auto ds = people();
    TsuiDBEdit amount;
    amount.setDataField(ds.get(), "Amount");
    QSignalSpy failed(&amount, &TsuiDBEdit::editFailed);
    // Setting the text alone reports nothing; the commit tries to store "abc" in a decimal field,
    // is refused, reloads the stored 12.50 and emits editFailed once.
    amount.setText("abc");
    amount.commitEdit();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(amount.text(), "12.50");
    EXPECT_EQ(ds->text("Amount"), "12.50");
}

TEST(DataControlsTest, ReadOnlyFieldsAndReadOnlyControlsChangeNothing) {
    auto ds = people();
    TsuiDBEdit fixed, name;
    fixed.setDataField(ds.get(), "Fixed");
    name.setDataField(ds.get(), "Name");
    name.setDataReadOnly(true);
    TsuiDBCheckBox stop;
    stop.setDataField(ds.get(), "StopFlag");
    stop.setDataReadOnly(true);
    TsuiDBComboBox kind;
    kind.setKeyItems({QStringLiteral("批发"), QStringLiteral("零售")}, {QStringLiteral("1"), QStringLiteral("2")});
    kind.setDataField(ds.get(), "Kind");
    kind.setDataReadOnly(true);

    EXPECT_TRUE(fixed.isReadOnly());
    QTest::keyClicks(&fixed, "y");
    QTest::keyClicks(&name, "y");
    stop.click();
    // The combo stands on its second entry, so Key_Up would move it to the first if the control
    // let the key through.
    QTest::keyClick(&kind, Qt::Key_Up);
    EXPECT_FALSE(stop.isChecked());
    EXPECT_EQ(kind.currentText(), QStringLiteral("零售"));
    // Browse shows that the refused input did not even open an edit on the row, which a comparison
    // of values alone would miss.
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_FALSE(ds->isModified());
}

TEST(DataControlsTest, AMaskedEditHidesItsValueAndNeverWritesIt) {
    // A number and a text field, masked before and after binding; the
    // editor's mode switching the edit on again keeps it read-only.
    const struct {
        const char* field;
        bool maskFirst;
    } cases[] = {{"Amount", true}, {"Amount", false}, {"Name", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto ds = people();
        TsuiDBEdit edit;
        if (c.maskFirst) edit.setMasked(true);
        edit.setDataField(ds.get(), QString::fromLatin1(c.field));
        if (!c.maskFirst) edit.setMasked(true);
        edit.setDataReadOnly(false);
        EXPECT_TRUE(edit.isMasked());
        EXPECT_EQ(edit.text(), "******");
        EXPECT_TRUE(edit.isReadOnly());
        EXPECT_TRUE(edit.isDataReadOnly());
        // From here the current row is B02, which is why the untouched values checked below are
        // 3.00 and 李四.
        ds->next(); // another row: still masked
        EXPECT_EQ(edit.text(), "******");

        // Typing, a programmatic text and a commit change nothing.
        QTest::keyClicks(&edit, "99");
        // Being read-only stops the keyboard, but code can still set a text and commit it. Neither
        // that "7" nor the mask itself may reach the field. The editingFinished signal is sent by
        // hand because the edit never loses focus here.
        edit.setText(QStringLiteral("7"));
        edit.commitEdit();
        emit edit.editingFinished();
        EXPECT_EQ(ds->state(), DataSetState::Browse);
        EXPECT_FALSE(ds->isModified());
        // Both fields are checked in every round, whichever one is bound, so a write to the wrong
        // field would show too.
        EXPECT_EQ(ds->text("Amount"), "3.00");
        EXPECT_EQ(ds->text("Name"), QStringLiteral("李四"));

        // A row changed by someone else still shows the mask, and unmasking shows the value.
        ds->setValue(QString::fromLatin1(c.field), QStringLiteral("8"));
        EXPECT_EQ(edit.text(), "******");
        edit.setMasked(false);
        // Only the absence of the mask is checked, because the "8" goes into a decimal field in
        // two rounds and a text field in the third.
        EXPECT_NE(edit.text(), "******");
        // The earlier setDataReadOnly(false) takes effect once the mask is gone.
        EXPECT_FALSE(edit.isReadOnly());
    }
}

TEST(DataControlsTest, ALookupComboShowsTheListAndWritesItsKey) {
    auto ds = people();
    DataSet kinds;
    QVector<FieldDef> f(2);
    f[0].name = QStringLiteral("KindNo");
    f[1].name = QStringLiteral("KindName");
    kinds.createFields(f);
    for (const auto& [no, name] : {std::pair{"1", "批发"}, std::pair{"2", "零售"}}) {
        kinds.append();
        kinds.setValue("KindNo", QString::fromLatin1(no));
        kinds.setValue("KindName", QString::fromUtf8(name));
        kinds.post();
    }
    TsuiDBLookupCombo kind;
    kind.setAllowEmpty(true);
    kind.setListSource(&kinds, "KindNo", "KindName");
    kind.setDataField(ds.get(), "Kind");
    // Two list rows plus the empty entry, which comes first: index 0 is empty, 1 is key "1" and 2
    // is key "2".
    EXPECT_EQ(kind.count(), 3);
    EXPECT_EQ(kind.currentText(), QStringLiteral("零售"));

    kind.setCurrentIndex(1);
    emit kind.activated(1);
    EXPECT_EQ(ds->text("Kind"), "1");
    kind.setCurrentIndex(0);
    emit kind.activated(0);
    // Choosing the empty entry stores Null in the field, not an empty key.
    EXPECT_TRUE(ds->isNull("Kind"));

    kinds.append(); // the list follows its dataset
    kinds.setValue("KindNo", QStringLiteral("3"));
    kinds.setValue("KindName", QStringLiteral("代销"));
    kinds.post();
    EXPECT_EQ(kind.count(), 4);
}

// With no row to edit, the first key typed has to append one. The text is in the field without a
// commit, and the row stays in Insert until someone posts it.
TEST(DataControlsTest, TypingIntoAnEmptyDatasetStartsARow) {
    DataSet ds;
    QVector<FieldDef> f(1);
    f[0].name = QStringLiteral("Name");
    ds.createFields(f);
    TsuiDBEdit name;
    name.setDataField(&ds, "Name");
    QTest::keyClicks(&name, "abc");
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(ds.text("Name"), "abc");
}
