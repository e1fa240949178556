// The generic list and record editor driven offscreen on both engines over a
// list that joins a second table with a column of the key's name and whose
// statement carries a quoted LIKE pattern: the record is found by its
// qualified key, the change number is stamped although the list does not
// show it, the "%s" inside quotes stays text, an editor placed and checked
// from its description table, deletes that say why they failed, and an
// advanced query that can be cleared and is shown while active.

#include "tests/support/TypeText.h"
#include "tests/support/TestDb.h"

#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/DataControls.h"
#include "core/ui/FilterDialog.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The editor of the test items: every field from its description table.
class TfrmItemEdit : public TfrmRootSet {
  public:
    explicit TfrmItemEdit(QWidget* owner) : TfrmRootSet(owner, QStringLiteral("frmItemEdit")) {
        EditorField code{QStringLiteral("ItemCode"), QStringLiteral("编号"), QStringLiteral("lblCode"),
                         QStringLiteral("suidbCode")};
        code.unique = true;
        EditorField name{QStringLiteral("ItemName"), QStringLiteral("名称"), QStringLiteral("lblName"),
                         QStringLiteral("suidbName")};
        name.required = true;
        PlaceFields({code, name});
    }
    void suibtSaveClick() override {
        if (!CheckRequiredFields()) return;
        try {
            if (SaveRecord()) ShowInfoAutoClose(QStringLiteral("保存成功！"));
            accept();
        } catch (const std::exception& e) {
            ShowError(QStringLiteral("保存失败！"), ExceptionText(e));
        }
    }
};

class TfrmItems : public TfrmRootBaseInfo {
  public:
    TfrmItems() : TfrmRootBaseInfo(nullptr, QStringLiteral("frmTstItems")) {
        strMDataSQL = QStringLiteral("SQLTstItems");
        strMTableName = QStringLiteral("TstItem");
        strBTableKey = QStringLiteral("ItemNo");
        frmSRootSet = new TfrmItemEdit(this);
    }
};

class ListEditorTrapsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        Connection& c = MainConnection();
        c.exec("CREATE TABLE TstItem (ItemNo VARCHAR(20) NOT NULL PRIMARY KEY, ItemCode VARCHAR(20), "
               "ItemName VARCHAR(50) NOT NULL, DownLogNo INTEGER)");
        // A second table with a column of the key's name.
        c.exec("CREATE TABLE TstItemNote (NoteNo VARCHAR(20) NOT NULL PRIMARY KEY, "
               "ItemNo VARCHAR(20) REFERENCES TstItem(ItemNo), Note VARCHAR(50))");
        c.clearColumnCache();
        // The statement shows no DownLogNo and keeps a quoted pattern before its "%s".
        c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLTstItems', "
               "'items', 'base', 'SELECT a.ItemNo, a.ItemCode, a.ItemName, n.Note FROM TstItem a LEFT JOIN "
               "TstItemNote n ON n.ItemNo = a.ItemNo WHERE a.ItemName LIKE ''%Sample%'' AND %s ORDER BY "
               "a.ItemCode', 1)");
        const char* fields[][3] = {
            {"ItemCode", "编号", "0"}, {"ItemName", "名称", "0"}, {"Note", "备注", "0"}, {"ItemNo", "序号", "1"}};
        int serial = 0;
        for (const auto& f : fields)
            c.exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
                   "VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLTstItems', ?, ?, ?, 90, 1, 1, 0, ?)",
                   {++serial, f[0], QString::fromUtf8(f[1]), QString::fromLatin1(f[2]).toInt()});
        c.exec("INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, "
               "DemandFlag) VALUES ('frmTstItems', 1, 'a.ItemCode', ?, 1, 1, 0)",
               {QStringLiteral("编号")});
        for (const auto& [no, code, name] : {std::tuple{"1111000001", "A1", "Sample one"},
                                             std::tuple{"1111000002", "A2", "Sample two"},
                                             std::tuple{"1111000003", "B1", "Other"}})
            c.exec("INSERT INTO TstItem(ItemNo, ItemCode, ItemName) VALUES(?,?,?)", {no, code, name});
        c.exec("INSERT INTO TstItemNote(NoteNo, ItemNo, Note) VALUES('N1', '1111000002', 'kept')");
        strOrgDptNo = QStringLiteral("1111");
        strCurUserNo = QStringLiteral("001");
        strCurUserCode = QStringLiteral("system");
        strCurUserName = QStringLiteral("Administrator");
        list = std::make_unique<TfrmItems>();
        list->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        list.reset();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Runs what the operator does in a modal window, then the action that opens it.
    void whileModal(const std::function<void()>& inDialog, const std::function<void()>& open) {
        QTimer::singleShot(0, [this, inDialog] {
            inDialog();
            if (editor()->isVisible()) { // left open: dropped, so the test goes on
                editor()->dtsBaseInfo->cancelAll();
                editor()->close();
            }
        });
        open();
    }
    TfrmItemEdit* editor() const { return static_cast<TfrmItemEdit*>(list->frmSRootSet.data()); }
    QStringList listed() const {
        QStringList out;
        for (int r = 0; r < list->dtsBaseData->rowCount(); ++r)
            out << list->dtsBaseData->valueAt(r, "ItemCode").toString();
        return out;
    }
    QStringList rows(const QString& sql) {
        QStringList out;
        QSqlQuery q = MainConnection().query(sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join('|');
        }
        return out;
    }
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            TypeText(edit, text);
    }

    std::unique_ptr<TfrmItems> list;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(ListEditorTrapsTest);

} // namespace

TEST(StatementPlaceholder, OnlyTheOneOutsideQuotesIsFilledBracketed) {
    const struct {
        const char* statement;
        const char* filled;
    } cases[] = {
        {"SELECT * FROM T WHERE %s", "SELECT * FROM T WHERE  (X=?) "},
        {"SELECT * FROM T WHERE Name LIKE '%Sample%' AND %s",
         "SELECT * FROM T WHERE Name LIKE '%Sample%' AND  (X=?) "},
        {"SELECT * FROM T WHERE Name LIKE '%s%' AND %s ORDER BY 1",
         "SELECT * FROM T WHERE Name LIKE '%s%' AND  (X=?)  ORDER BY 1"},
        {"SELECT 'it''s %s' AS t FROM T WHERE %S", "SELECT 'it''s %s' AS t FROM T WHERE  (X=?) "},
        {"SELECT \"%s\" FROM T WHERE %s", "SELECT \"%s\" FROM T WHERE  (X=?) "},
        {"SELECT * FROM T WHERE Name LIKE '%Sample%'", "SELECT * FROM T WHERE Name LIKE '%Sample%'"},
        // "%%" is one percent sign, in and out of quotes; "%%s" is no placeholder.
        {"SELECT Qty %% 2 FROM T WHERE Name LIKE '100%%' AND %s", "SELECT Qty % 2 FROM T WHERE Name LIKE '100%' AND  (X=?) "},
        {"SELECT 'a%%s' FROM T WHERE %%s = '' AND %s", "SELECT 'a%s' FROM T WHERE %s = '' AND  (X=?) "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillStatement(QString::fromLatin1(c.statement), Condition(QStringLiteral("X=?"), {1})),
                  QString::fromLatin1(c.filled))
            << c.statement;
}

// The list opens on its quoted pattern, and the editor finds, shows and saves
// a record although the joined table has a column of the key's name.
TEST_P(ListEditorTrapsTest, JoinedListViewsAndEditsItsRecordByTheQualifiedKey) {
    EXPECT_EQ(listed(), QStringList({"A1", "A2"})) << messages.join("|").toStdString();

    ASSERT_TRUE(list->dtsBaseData->locate("ItemCode", "A2"));
    QString shown;
    whileModal([&] {
        shown = editor()->FieldEdit("ItemName")->text();
        EXPECT_FALSE(editor()->suibtSave->isEnabled());
        editor()->close();
    }, [&] { list->dbgBaseInfoDblClick(); });
    EXPECT_EQ(shown, "Sample two");

    whileModal([&] {
        retype(editor()->FieldEdit("ItemName"), "Sample second");
        QTest::keyClick(editor(), Qt::Key_F5);
    }, [&] { list->bEdit->trigger(); });
    EXPECT_TRUE(messages.contains("保存成功！")) << messages.join("|").toStdString();
    EXPECT_EQ(rows("SELECT ItemCode, ItemName FROM TstItem WHERE ItemNo='1111000002'"),
              QStringList({"A2|Sample second"}));
}

// The tills download by the table's change number: stamped on adding and on
// editing although the list's statement does not return the column.
TEST_P(ListEditorTrapsTest, ChangeNumberIsStampedWhenTheTableHasItNotTheList) {
    MainConnection().exec("UPDATE TstItem SET DownLogNo=7 WHERE ItemNo='1111000003'");
    whileModal([&] {
        retype(editor()->FieldEdit("ItemCode"), "A3");
        retype(editor()->FieldEdit("ItemName"), "Sample three");
        editor()->suibtSave->click();
    }, [&] { list->bAdd->trigger(); });
    ASSERT_TRUE(list->dtsBaseData->locate("ItemCode", "A1"));
    whileModal([&] {
        retype(editor()->FieldEdit("ItemName"), "Sample first");
        editor()->suibtSave->click();
    }, [&] { list->bEdit->trigger(); });
    EXPECT_EQ(rows("SELECT ItemCode, COALESCE(DownLogNo, -1) FROM TstItem ORDER BY ItemCode"),
              QStringList({"A1|9", "A2|-1", "A3|8", "B1|7"}))
        << messages.join("|").toStdString();
}

// The description table refuses an empty required field and a code another
// row holds; an untouched record writes nothing and says nothing.
TEST_P(ListEditorTrapsTest, DescriptionTableChecksAndUntouchedRecordsWriteNothing) {
    const QStringList before = rows("SELECT ItemNo, ItemCode, ItemName, DownLogNo FROM TstItem ORDER BY ItemNo");
    struct Case {
        QString code, name, message;
    };
    const Case cases[] = {
        {"A9", "", "【名称】不能为空。"},
        {" a1 ", "Sample dup", "保存失败！"},
    };
    for (const Case& c : cases) {
        messages.clear();
        whileModal([&] {
            retype(editor()->FieldEdit("ItemCode"), c.code);
            retype(editor()->FieldEdit("ItemName"), c.name);
            editor()->suibtSave->click();
            EXPECT_TRUE(editor()->isVisible());
            editor()->dtsBaseInfo->cancelAll();
            editor()->close();
        }, [&] { list->bAdd->trigger(); });
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.first(), c.message);
    }
    // Untouched: a new record (saved without a code: nothing is written, no
    // empty row) and an opened one (closed without a word).
    messages.clear();
    whileModal([&] {
        retype(editor()->FieldEdit("ItemName"), "x");
        retype(editor()->FieldEdit("ItemName"), "");
        editor()->suibtSave->click();
    }, [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages, QStringList({"【名称】不能为空。"}));
    messages.clear();
    ASSERT_TRUE(list->dtsBaseData->locate("ItemCode", "A1"));
    whileModal([&] {
        editor()->suibtSave->click();
        EXPECT_FALSE(editor()->isVisible());
    }, [&] { list->bEdit->trigger(); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(rows("SELECT ItemNo, ItemCode, ItemName, DownLogNo FROM TstItem ORDER BY ItemNo"), before);
}

// A record other rows refer to is "in use"; a record already gone says so.
TEST_P(ListEditorTrapsTest, DeleteFailuresShowTheirOwnReason) {
    const QString inUse = QStringLiteral("该记录可能已经发生业务关系！不能删除。");
    ASSERT_TRUE(list->dtsBaseData->locate("ItemCode", "A2"));
    list->bDeleteOrder->trigger();
    ASSERT_GE(messages.size(), 2);
    EXPECT_EQ(messages.last(), inUse);

    messages.clear();
    ASSERT_TRUE(list->dtsBaseData->locate("ItemCode", "A1"));
    MainConnection().exec("DELETE FROM TstItem WHERE ItemNo='1111000001'"); // another workstation
    list->bDeleteOrder->trigger();
    ASSERT_GE(messages.size(), 2);
    EXPECT_NE(messages.last(), inUse);
    EXPECT_TRUE(messages.last().contains("记录不存在或已被删除。")) << messages.join("|").toStdString();
}

// "清  空" then "确  定" lifts the query; while one is active the list says so.
TEST_P(ListEditorTrapsTest, AdvancedQueryIsShownAndCanBeCleared) {
    auto drive = [](std::function<void(TfrmFilterCondition*)> steps) {
        QTimer::singleShot(0, [steps] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfrmFilterCondition*>(w); d && d->isVisible()) return steps(d);
            ADD_FAILURE() << "the dialog is not shown";
        });
    };
    EXPECT_FALSE(list->lblQuery->isVisible());
    drive([](TfrmFilterCondition* d) {
        d->cmbFieldName->setCurrentIndex(d->cmbFieldName->findText("编号"));
        d->edtValue->clear();
        TypeText(d->edtValue, "A2");
        d->suitbAdd->click();
        d->suitbSave->click();
    });
    list->bQuery->trigger();
    EXPECT_EQ(listed(), QStringList({"A2"}));
    EXPECT_TRUE(list->lblQuery->isVisible());
    EXPECT_TRUE(list->lblQuery->text().startsWith("查询条件")) << list->lblQuery->text().toStdString();
    EXPECT_TRUE(list->lblQuery->text().contains("A2"));

    // Cancelled: the query stays.
    drive([](TfrmFilterCondition* d) { d->suitbCancel->click(); });
    list->bQuery->trigger();
    EXPECT_EQ(listed(), QStringList({"A2"}));

    drive([](TfrmFilterCondition* d) {
        d->suitbClear->click();
        d->suitbSave->click();
    });
    list->bQuery->trigger();
    EXPECT_EQ(listed(), QStringList({"A1", "A2"}));
    EXPECT_FALSE(list->lblQuery->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

    // In English the marker is translated.
    intLanguage = 1;
    drive([](TfrmFilterCondition* d) {
        d->cmbFieldName->setCurrentIndex(0);
        d->edtValue->clear();
        TypeText(d->edtValue, "A1");
        d->suitbAdd->click();
        d->suitbSave->click();
    });
    list->bQuery->trigger();
    EXPECT_TRUE(list->lblQuery->text().startsWith("Search Conditions")) << list->lblQuery->text().toStdString();
}
