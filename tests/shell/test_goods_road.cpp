// The goods list on the operator's road: RunTessaly from an empty data
// folder, the wizard, "商品资料" opened from the main menu, "新增", a code and
// a name typed into the goods editor, "保存[F5]"; the goods is stored with its
// colour-size barcode and shown in the list. Once in Chinese, once in English.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/shell/RoadSteps.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"
#include "core/ui/uMessageBoxDialog.h"
#include "db/AccountDatabase.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Supplies the empty data folder, the upgrade package and the list of message texts for the test
// below. The package path is set after the base set-up and before the program starts.
class GoodsRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }

    // Starts the program in the given language and returns its exit code. The step is called again
    // for as long as it returns false.
    int run(int language, const std::function<bool(TfrmMain&)>& step) {
        return RunLoggedIn(language, boxes, step);
    }

    // The test does not clear this between languages, yet expects exactly two texts after each
    // run, so it relies on RunLoggedIn to start the list afresh.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(GoodsRoadTest);

} // namespace

TEST_P(GoodsRoadTest, TheGoodsListOpensFromTheMenuAndAGoodsItemIsAdded) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        // RD0 for the Chinese run and RD1 for the English one, so the second run adds a goods of
        // its own and its database checks cannot be met by the first run's row.
        const QString code = QStringLiteral("RD%1").arg(language);
        // Each flag marks a stage that must happen once, in this order. They are captured by
        // reference and so keep their values between calls; saved proves that the final checks
        // were reached.
        bool asked = false, added = false, typed = false, saved = false;
        const int rc = run(language, [&](TfrmMain& main) -> bool {
            if (!asked) {
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJBGoods")));
                asked = true;
                return false;
            }
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            auto* list = sub ? dynamic_cast<TfrmRootBaseInfo*>(sub->widget()) : nullptr;
            // The active window may be missing or a different one while the list is opening. Both
            // cases wait for the next call.
            if (!list || list->objectName() != QLatin1String("frmGoodsInfo")) return false;
            if (!added) {
                // Set before the click is queued, so later calls do not press the add button again
                // while the editor is still opening.
                added = true;
                SaveShot(list, QStringLiteral("road_frmGoodsInfo_%1").arg(language));
                // The report button copies the main menu's goods reports, in order.
                QStringList reports;
                // Separators become "-", so the comparison covers the grouping of the reports as
                // well as their order.
                for (QAction* a : list->suipopReport->actions())
                    reports << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
                EXPECT_EQ(reports, QStringList({"N175", "N176", "-", "N187", "N188", "N221", "-", "N255",
                                                "N256", "-", "NReportStopXS", "NReportNewSale"}));
                // Queued rather than clicked here, so that an editor which holds the click until
                // it closes cannot hold up this callback, which still has to type into it.
                Later(list, [list] { list->suitbAdd->click(); });
                return false;
            }
            TfrmRootSet* editor = list->frmSRootSet;
            if (!typed) {
                if (!editor || !editor->isVisible()) return false;
                auto* codeEdit = editor->findChild<QLineEdit*>("suidbCode");
                auto* nameEdit = editor->findChild<QLineEdit*>("suidbName");
                EXPECT_TRUE(codeEdit && nameEdit);
                // EXPECT_TRUE does not stop the code, so the pointers are tested again before use.
                // Returning true ends the run with saved still false.
                if (!codeEdit || !nameEdit) return true;
                codeEdit->setFocus();
                // Selecting the present text makes the typed code replace whatever the editor has
                // filled in.
                codeEdit->selectAll();
                QTest::keyClicks(codeEdit, code);
                nameEdit->setFocus();
                QTest::keyClicks(nameEdit, QStringLiteral("Road shirt %1").arg(language));
                typed = true;
                SaveShot(editor, QStringLiteral("road_frmGoodsEdit_%1").arg(language));
                // F5 saves.
                Later(editor, [nameEdit] { QTest::keyClick(nameEdit, Qt::Key_F5); });
                return false;
            }
            // A visible editor means the save has not finished. The database is read only after it
            // has closed.
            if (editor && editor->isVisible()) return false;
            saved = true;
            EXPECT_EQ(
                MainConnection().scalar("SELECT GoodsName FROM JBGoods WHERE GoodsCode=?", {code}).toString(),
                QStringLiteral("Road shirt %1").arg(language));
            // The goods must have exactly one barcode row equal to its own code, for example RD0
            // for goods RD0.
            EXPECT_EQ(
                MainConnection()
                    .scalar("SELECT COUNT(*) FROM JBClothBarcode b JOIN JBGoods g ON g.GoodsNo=b.GoodsNo "
                            "WHERE g.GoodsCode=? AND b.BarCode=?",
                            {code, code})
                    .toInt(),
                1);
            EXPECT_TRUE(list->dtsBaseData->locate("GoodsCode", code));
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(saved);
        // "保存成功！" in the operator's language, then only the exit question.
        ASSERT_EQ(boxes.size(), 2) << boxes.join(" / ").toStdString();
        // Takes the part before " | " and then what follows the first ": ". A text such as "T:
        // Saved successfully. | B" is thus reduced to "Saved successfully." before it is compared.
        EXPECT_EQ(boxes[0].section(QStringLiteral(" | "), 0, 0).section(QStringLiteral(": "), 1),
                  language == 0 ? QStringLiteral("保存成功！") : QStringLiteral("Saved successfully."));
    }
}
