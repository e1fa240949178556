// Base data in use is never deleted, on the operator's road: RunTessaly from
// an empty data folder, each base-data list opened from the main menu, the row
// chosen and "删  除" pressed while a document, a till sale or a client record
// names it (one at a time): the row stays and "该记录可能已经发生业务关系！不能
// 删除。" is shown. Once nothing names it, the same delete removes it, and its
// log line is written inside the delete's transaction.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/RootBaseInfo.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {

// The two statements are a pair. A naming row left behind would keep the base row in use, and the
// last delete of its case, which must succeed, would be refused.
struct Namer {
    const char* what;   // "document", "till sale", "client record"
    const char* insert; // names the row by the one "?"
    const char* remove; // takes the naming row away again
};

// One base-data list with the row to delete and everything that may name it. A new list needs only
// a new entry in Cases(); the test body has no branch for a particular list.
struct InUseCase {
    const char* menu;   // the main menu item of the list
    const char* form;   // the list's form name
    const char* table;  // the base table
    const char* key;    // its key column
    const char* create; // the base row, key "9900000001"
    std::vector<Namer> namers;
};

// Shared by the base rows of all cases, each in its own table. The log is searched by this key
// too, so a case has to clear its log line before the next one starts.
const char* const kKey = "9900000001";

// Built once on the first call and returned by reference, so references to its entries stay valid
// for the whole run. The naming column need not be called like the key: JBAccountDetail's
// AccSubjectNo is named by JHPay's RePayType. Colour and size are tested through the same detail
// table, each filling the other's column with '001'.
const std::vector<InUseCase>& Cases() {
    static const std::vector<InUseCase> cases = {
        {"NJBClient",
         "frmClientInfo",
         "JBClient",
         "ClientNo",
         "INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES(?, 'IU1', 'In use client')",
         {{"document", "INSERT INTO XSOrder(OrderNo, ClientNo) VALUES('IU-D', ?)",
           "DELETE FROM XSOrder WHERE OrderNo='IU-D'"},
          {"client record", "INSERT INTO KHContact(ContactNo, ClientNo) VALUES('IU-K', ?)",
           "DELETE FROM KHContact WHERE ContactNo='IU-K'"}}},
        {"NJBSupplier",
         "frmSupplierInfo",
         "JBSupplier",
         "SupplierNo",
         "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES(?, 'IU1', 'In use supplier')",
         {{"document", "INSERT INTO JHOrder(OrderNo, SupplierNo) VALUES('IU-D', ?)",
           "DELETE FROM JHOrder WHERE OrderNo='IU-D'"}}},
        {"NJBStore",
         "frmStoreInfo",
         "JBStore",
         "StoreNo",
         "INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?, 'IU1', 'In use store')",
         {{"document", "INSERT INTO CKJHCheck(OrderNo, StoreNo) VALUES('IU-D', ?)",
           "DELETE FROM CKJHCheck WHERE OrderNo='IU-D'"},
          {"till sale", "INSERT INTO QTSaleOrder(OrderNo, StoreNo) VALUES('IU-T', ?)",
           "DELETE FROM QTSaleOrder WHERE OrderNo='IU-T'"}}},
        {"NJBEmployee",
         "frmEmployeeInfo",
         "JBEmployee",
         "EmployeeNo",
         "INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName) VALUES(?, 'IU1', 'In use employee')",
         {{"document", "INSERT INTO XSOrder(OrderNo, EmployeeNo) VALUES('IU-D', ?)",
           "DELETE FROM XSOrder WHERE OrderNo='IU-D'"},
          {"till sale", "INSERT INTO QTSaleOrder(OrderNo, EmployeeNo) VALUES('IU-T', ?)",
           "DELETE FROM QTSaleOrder WHERE OrderNo='IU-T'"}}},
        {"NJBPayType",
         "frmRePayTypeInfo",
         "JBAccountDetail",
         "AccSubjectNo",
         "INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo, SysFlag) "
         "VALUES(?, 'IU1', 'In use account', '21120016', 0)",
         {{"document", "INSERT INTO JHPay(OrderNo, RePayType) VALUES('IU-D', ?)",
           "DELETE FROM JHPay WHERE OrderNo='IU-D'"}}},
        {"NJBExpense",
         "frmExpenseInfo",
         "JBExpense",
         "ExpenseNo",
         "INSERT INTO JBExpense(ExpenseNo, ExpenseCode, ExpenseName) VALUES(?, 'IU1', 'In use expense')",
         {{"document", "INSERT INTO XSExpenseDetail(OrderNo, SerialNo, ExpenseNo) VALUES('IU-D', 1, ?)",
           "DELETE FROM XSExpenseDetail WHERE OrderNo='IU-D'"}}},
        {"NJBGoods",
         "frmGoodsInfo",
         "JBGoods",
         "GoodsNo",
         "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES(?, 'IU1', 'In use goods')",
         {{"document", "INSERT INTO CKJHCheckDetail(OrderNo, SerialNo, GoodsNo) VALUES('IU-D', 1, ?)",
           "DELETE FROM CKJHCheckDetail WHERE OrderNo='IU-D'"},
          {"till sale", "INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo) VALUES('IU-T', 1, ?)",
           "DELETE FROM QTSaleOrderDetail WHERE OrderNo='IU-T'"},
          {"client record", "INSERT INTO KHSaleChanceDetail(SaleChanceNo, GoodsNo) VALUES('IU-K', ?)",
           "DELETE FROM KHSaleChanceDetail WHERE SaleChanceNo='IU-K'"}}},
        {"Color1",
         "frmColorInfo",
         "JBColor",
         "ColorNo",
         "INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?, 'IU1', 'In use colour')",
         {{"document",
           "INSERT INTO CKJHCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo) VALUES('IU-D', 1, ?, '001')",
           "DELETE FROM CKJHCheckDetailCS WHERE OrderNo='IU-D'"},
          {"till sale", "INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, ColorNo) VALUES('IU-T', 1, ?)",
           "DELETE FROM QTSaleOrderDetail WHERE OrderNo='IU-T'"}}},
        {"Size1",
         "frmSizeInfo",
         "JBSize",
         "SizeNo",
         "INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?, 'IU1', 'In use size')",
         {{"document",
           "INSERT INTO CKJHCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo) VALUES('IU-D', 1, '001', ?)",
           "DELETE FROM CKJHCheckDetailCS WHERE OrderNo='IU-D'"},
          {"till sale", "INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, SizeNo) VALUES('IU-T', 1, ?)",
           "DELETE FROM QTSaleOrderDetail WHERE OrderNo='IU-T'"}}},
    };
    return cases;
}

class InUseRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        // Comes after the base class has set up and before the test body starts the program.
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // Cleared before the base class tears down, so no handler set during the test carries over
        // into the next one.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // The texts of the message boxes, in the order shown. The list is emptied before each press of
    // delete, so its size counts the boxes of that press alone.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(InUseRoadTest);

// Table and column names cannot be bound as parameters, so they are put into the text from the
// constants in Cases(), while the key is bound. The count is 1 while the row stands and 0 once it
// is deleted.
bool rowExists(const InUseCase& k) {
    return MainConnection()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?")
                           .arg(QLatin1String(k.table), QLatin1String(k.key)),
                       {QString::fromLatin1(kKey)})
               .toInt() == 1;
}

} // namespace

TEST_P(InUseRoadTest, EveryBaseDataListRefusesToDeleteARowThatADocumentATillSaleOrAClientRecordNames) {
    // The checks in this lambda are EXPECTs with explicit guards: a GoogleTest ASSERT returns
    // without a value and does not compile in a function returning bool.
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        Connection& c = MainConnection();
        // All base rows are in place before any list is opened, so each list can find its row.
        for (const InUseCase& k : Cases())
            c.exec(QString::fromLatin1(k.create), {QString::fromLatin1(kKey)});
        for (const InUseCase& k : Cases()) {
            SCOPED_TRACE(k.form);
            EXPECT_TRUE(main.runMenuItem(QString::fromLatin1(k.menu)));
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            auto* list = sub ? dynamic_cast<TfrmRootBaseInfo*>(sub->widget()) : nullptr;
            // The name is compared as well as the type: if the menu item opened nothing, the
            // active window could be another list of the same base class.
            EXPECT_TRUE(list && list->objectName() == QLatin1String(k.form));
            // EXPECT does not stop the run, so a wrong or missing window has to be skipped here.
            // Otherwise the code below would use a null pointer or press delete in another list.
            if (!list || list->objectName() != QLatin1String(k.form)) continue;
            auto pressDelete = [&] {
                // The row is chosen again before each press, so the delete does not depend on
                // where the cursor was left by the attempt before.
                EXPECT_TRUE(list->dtsBaseData->locate(QString::fromLatin1(k.key), QString::fromLatin1(kKey)));
                boxes.clear();
                list->suitbDeleteOrder->click(); // the question and the answer are the driver's
            };
            // One naming row at a time: each table has to stop the delete by itself, and a table
            // the program fails to check cannot hide behind another.
            for (const Namer& n : k.namers) {
                SCOPED_TRACE(n.what);
                c.exec(QString::fromLatin1(n.insert), {QString::fromLatin1(kKey)});
                pressDelete();
                EXPECT_TRUE(rowExists(k));
                // Two boxes, the question at index 0 and the refusal at index 1. value(1) gives an
                // empty string if the second never came, so the check fails without reading past
                // the end.
                EXPECT_EQ(boxes.size(), 2) << boxes.join(" / ").toStdString();
                EXPECT_TRUE(boxes.value(1).contains(QStringLiteral("该记录可能已经发生业务关系！不能删除。")))
                    << boxes.join(" / ").toStdString();
                c.exec(QString::fromLatin1(n.remove));
            }
            // Named by nothing now: the delete goes through, its log line in
            // its own transaction, before the commit.
            QStringList statements;
            // Set only around the one press, so the list holds nothing but that delete's
            // statements. The hook refers to a local of this loop pass and must be taken off
            // before the pass ends.
            c.setStatementHook([&statements](const QString& sql) { statements << sql; });
            pressDelete();
            c.setStatementHook(nullptr);
            EXPECT_FALSE(rowExists(k)) << boxes.join(" / ").toStdString();
            // logAt ends at the last log insert, commitAt at the first COMMIT after any log
            // insert. With the log at 4 and COMMIT at 6 the check 6 > 4 holds. A COMMIT with no
            // log before it is ignored and leaves -1; another log insert at 8 would make logAt 8
            // and fail.
            int logAt = -1, commitAt = -1;
            for (int i = 0; i < statements.size(); ++i) {
                if (statements[i].contains(QLatin1String("INSERT INTO XTUserLog"))) logAt = i;
                if (statements[i].trimmed().compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0 &&
                    commitAt < 0 && logAt >= 0)
                    commitAt = i;
            }
            EXPECT_GE(logAt, 0) << statements.join(" ; ").toStdString();
            EXPECT_GT(commitAt, logAt) << statements.join(" ; ").toStdString();
            // The log text has to end with the key. Exactly one line also means that the refused
            // attempts before it logged no such delete.
            EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE ?",
                               {QStringLiteral("%") + QString::fromLatin1(kKey)})
                          .toInt(),
                      1);
            // The next case uses the same key and would otherwise count this line as well, finding
            // 2 instead of 1.
            c.exec("DELETE FROM XTUserLog WHERE ActionContent LIKE ?",
                   {QStringLiteral("%") + QString::fromLatin1(kKey)});
            // Closed so that the next menu item's list is the active window when it is looked up.
            sub->close();
        }
        return true;
    });
    // The lambda returns true whatever its checks found, so this is about the program run itself;
    // failed checks are reported separately.
    EXPECT_EQ(rc, 0);
}
