// The client-relations lookup lists: one window for ten lists, their small
// editors, and deletes that are refused by a default row or a row in use.

#include "backoffice/retail/clients/uKHBaseData.h"
#include "core/BaseDataInUse.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RootSet.h"
#include "db/InUseRegistry.h"
#include "tests/support/Screenshot.h"
#include "tests/retail/CrmTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <utility>
#include <vector>

namespace {
using Messages = CrmMessages;
} // namespace

// Each test starts with three rows in KHBSourece, one for each outcome of a delete: S0 carries
// SysFlag 1 and is refused as a default, S1 is named by client A and is refused as in use, and S2
// has neither and can go.
class KHBaseDataTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here; without the check the inserts would run on a set-up that did not finish.
        if (HasFatalFailure()) return;
        Connection& c = MainConnection();
        // Emptied first, so that the exact row counts in the tests (3, then 4 or 2) depend on the
        // inserts below alone.
        c.exec("DELETE FROM KHBSourece");
        c.exec("INSERT INTO KHBSourece(KHSoureceNo, KHSoureceCode, KHSoureceName, SysFlag) VALUES('S0', "
               "'00', '默认', 1)");
        c.exec("INSERT INTO KHBSourece(KHSoureceNo, KHSoureceCode, KHSoureceName, SysFlag) VALUES('S1', "
               "'01', '展会', 0)");
        c.exec("INSERT INTO KHBSourece(KHSoureceNo, KHSoureceCode, KHSoureceName, SysFlag) VALUES('S2', "
               "'02', '网络', 0)");
        // The client's KHSoureceNo is the one reference to S1, and it is what makes the delete of
        // S1 fail.
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, KHSoureceNo) VALUES('A', 'K001', "
               "'甲', 'S1')");
    }
    TfrmKHBaseData* openWindow() { return CrmWindowTest::openWindow<TfrmKHBaseData>(); }
};
TESSALY_BOTH_ENGINES(KHBaseDataTest);

// Clicking btnAdd opens the editor inside the click, so the test cannot go on by itself until the
// editor closes. A timer that is started beforehand does the operator's part from the event loop
// that runs meanwhile, and the results are checked afterwards.
TEST_P(KHBaseDataTest, ASourceIsAddedThroughItsEditorWhichStaysOpen) {
    Messages messages;
    QPointer<TfrmKHBaseData> w = openWindow();
    // The index in the combo box is also the index into lists and grids, so choosing 1 fills
    // lists[1].
    w->suicmbDataType->setCurrentIndex(1);
    ASSERT_EQ(w->lists[1]->rowCount(), 3);
    bool driven = false;
    QTimer driver;
    driver.setInterval(20);
    // Looks at each tick for a visible TfrmRootSet among the top-level windows and returns if
    // there is none yet, so the test does not depend on how long the editor takes to appear.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        TfrmRootSet* e = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TfrmRootSet*>(top); t && t->isVisible()) e = t;
        if (!e) return;
        // Stopped before the first click: saving and typing may process events, and another tick
        // would then start the whole sequence again inside this one.
        driver.stop();
        driven = true;
        // Three saves give three messages in order: with nothing typed the code is missing, with
        // "03" typed only the name is missing, and with both the row is saved. They are compared
        // below as texts 0, 1 and 2.
        QTest::mouseClick(e->suibtSave, Qt::LeftButton); // nothing typed
        TypeText(e->FieldEdit("KHSoureceCode"), "03");
        QTest::mouseClick(e->suibtSave, Qt::LeftButton);
        TypeText(e->FieldEdit("KHSoureceName"), "老客户介绍");
        SaveShot(e, "kh_source_edit_zh");
        QTest::mouseClick(e->suibtSave, Qt::LeftButton);
        EXPECT_TRUE(e->isVisible()); // stays open after saving
        // The editor does not close after a save, so it must be closed here for the click on
        // btnAdd to return.
        e->close();
    });
    driver.start();
    QTest::mouseClick(w->btnAdd, Qt::LeftButton);
    driver.stop();
    // If no editor ever appeared, the message checks below would fail without telling why; this
    // stops the test at the cause.
    ASSERT_TRUE(driven);
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("编号不能为空"));
    EXPECT_EQ(messages.texts.value(1), QStringLiteral("名称不能为空"));
    EXPECT_EQ(messages.texts.value(2), QStringLiteral("保存成功！"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHBSourece WHERE KHSoureceNo='1111000001' AND KHSoureceCode='03'"),
              1);
    // Three rows from the set-up and the new one: the window's list shows the row without being
    // chosen again.
    EXPECT_EQ(w->lists[1]->rowCount(), 4);
    SaveShot(w, "kh_base_data_zh");
}

// DeleteRow takes no argument and works on the current row of the shown list, so each step first
// locates its row. Its result, the message, the table and the user log must agree: a refusal
// changes nothing, a delete removes one row and writes one log line.
TEST_P(KHBaseDataTest, DeletesAreRefusedForDefaultsAndRowsInUseAndLoggedOnlyWhenDone) {
    Messages messages;
    QPointer<TfrmKHBaseData> w = openWindow();
    w->suicmbDataType->setCurrentIndex(1);
    // A reference to the window's own data set, not a copy, so locate() here moves the row that
    // DeleteRow sees.
    DataSet& ds = *w->lists[1];
    // Taken after the window is open, so that log lines written up to here do not count.
    const int logBefore = count("SELECT COUNT(*) FROM XTUserLog");
    ASSERT_TRUE(ds.locate("KHSoureceNo", "S0"));
    EXPECT_FALSE(w->DeleteRow());
    EXPECT_EQ(messages.texts.last(), QStringLiteral("系统默认，不能删除。"));
    ASSERT_TRUE(ds.locate("KHSoureceNo", "S1")); // a client has it
    EXPECT_FALSE(w->DeleteRow());
    EXPECT_EQ(messages.texts.last(), QStringLiteral("该记录可能已经发生业务关系！不能删除。"));
    // Checked after both refusals together: neither the default row nor the row in use left a log
    // line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTUserLog"), logBefore);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHBSourece"), 3);
    ASSERT_TRUE(ds.locate("KHSoureceNo", "S2"));
    EXPECT_TRUE(w->DeleteRow());
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHBSourece"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTUserLog"), logBefore + 1);
    // A list with rows is not read again when it is chosen again.
    MainConnection().exec("INSERT INTO KHBSourece(KHSoureceNo, KHSoureceName) VALUES('S9', 'x')");
    w->suicmbDataType->setCurrentIndex(2);
    w->suicmbDataType->setCurrentIndex(1);
    // The table holds three rows now, S0, S1 and S9, but the list still shows two, because going
    // to list 2 and back did not read it again.
    EXPECT_EQ(ds.rowCount(), 2);
}

TEST_P(KHBaseDataTest, TheWindowSpeaksEnglish) {
    // Set before the window is made, so that texts chosen while it is built are already in this
    // language.
    intLanguage = 1;
    QPointer<TfrmKHBaseData> w = openWindow();
    // Matches one character from U+4E00 to U+9FFF, the main block of Chinese characters. An empty
    // text passes, and so does Chinese punctuation, which lies outside the block.
    const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    EXPECT_FALSE(w->windowTitle().contains(han)) << w->windowTitle().toStdString();
    for (int i = 0; i < w->suicmbDataType->count(); ++i)
        EXPECT_FALSE(w->suicmbDataType->itemText(i).contains(han))
            << w->suicmbDataType->itemText(i).toStdString();
    for (QLabel* l : w->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains(han)) << l->text().toStdString();
    for (QPushButton* b : w->findChildren<QPushButton*>())
        EXPECT_FALSE(b->text().contains(han)) << b->text().toStdString();
    // Goes through the grid of every list, not just the shown one, so a caption left in Chinese on
    // a hidden page is found too.
    for (DataGrid* g : w->grids)
        for (int i = 0; i < g->columnCount(); ++i)
            EXPECT_FALSE(g->column(i).caption.contains(han)) << g->column(i).caption.toStdString();
    SaveShot(w, "kh_base_data_en");
}

// The pages' pop-up menu offers "新增", "修改", "删除" and "打开" on the grid's
// right click, and each acts on the shown list as its button does; a contact
// means that a contact record names is refused like a row a client names.
TEST_P(KHBaseDataTest, ThePagesPopUpMenuAddsEditsDeletesAndOpens) {
    Messages messages;
    // As the back office's start-up installs it.
    InstallInUseRegistry();
    MainConnection().exec("INSERT INTO KHContactMeans(CMeansNo, CMeansName) VALUES('M1', '电话')");
    MainConnection().exec("INSERT INTO KHContactMeans(CMeansNo, CMeansName) VALUES('M2', '传真')");
    MainConnection().exec("INSERT INTO KHContact(ContactNo, ClientNo, CMeansNo) VALUES('C1', 'A', 'M1')");
    QPointer<TfrmKHBaseData> w = openWindow();
    QStringList items;
    for (QAction* a : w->suipopDetail->actions())
        items << a->text();
    EXPECT_EQ(items, QStringList({QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除"),
                                  QStringLiteral("打开")}));
    w->suicmbDataType->setCurrentIndex(6); // 联系方式
    DataGrid* grid = w->grids[6];
    DataSet& ds = *w->lists[6];
    // Opening and editing act on the current row, so this fixes the key "M1" that both editors
    // must receive below.
    ASSERT_TRUE(ds.locate("CMeansNo", "M1"));

    // The right click shows the menu.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(w->suipopDetail->isVisible());
        SaveShot(w->suipopDetail, "kh_base_data_popup_zh");
        w->suipopDetail->close();
    });
    emit grid->customContextMenuRequested(QPoint(10, 10));
    // Lets the zero timer fire even if showing the menu returned at once instead of waiting for it
    // to close.
    QApplication::processEvents();

    // "打开" and "修改" open the row's editor in view and in edit mode, "新增" in add mode.
    const std::vector<std::pair<QAction*, int>> actions = {{w->NOpen, 3}, {w->NEdit, 2}, {w->NAdd, 1}};
    for (const auto& [action, mode] : actions) {
        SCOPED_TRACE(mode);
        int seen = 0;
        QString key;
        QTimer driver;
        driver.setInterval(20);
        // Copies the mode and the key first and only then rejects the editor, since closing it
        // ends the wait inside trigger(). If no editor shows up, seen stays 0, which is none of
        // the modes.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<TfrmRootSet*>(top); e && e->isVisible()) {
                    seen = e->intEdit;
                    key = e->strKeyValue;
                    e->reject();
                }
        });
        driver.start();
        action->trigger();
        driver.stop();
        EXPECT_EQ(seen, mode);
        // A new row has no key yet, so in add mode the editor gets an empty one although M1 is
        // still the current row.
        EXPECT_EQ(key, mode == 1 ? QString() : QStringLiteral("M1"));
    }

    // "删除": the means a contact record names stays; the other goes.
    ASSERT_TRUE(ds.locate("CMeansNo", "M1"));
    w->NDelete->trigger();
    EXPECT_EQ(messages.texts.last(), QStringLiteral("该记录可能已经发生业务关系！不能删除。"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHContactMeans WHERE CMeansNo='M1'"), 1);
    ASSERT_TRUE(ds.locate("CMeansNo", "M2"));
    w->NDelete->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHContactMeans WHERE CMeansNo='M2'"), 0);
    // Takes the check out again, so that it does not stay in force for tests that run after this
    // one.
    SetInUseCheck(nullptr);
}
