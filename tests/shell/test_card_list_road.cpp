// The card list on the operator's road: RunTessaly from an empty data
// folder, the administrator logged in in Chinese and in English, "会员卡/储值卡
// 资料" opened from the main menu. Its stop column reads as the operator list
// reads its own, a yes or no in the operator's language under "停用", never the
// stored 0/1.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RootBaseInfo.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class CardListRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(CardListRoadTest);

struct LanguageCase {
    int language;
    const char* title; // the stop column's title
    const char* yes;   // a stopped card
    const char* no;    // a card in use, its flag stored or left empty
};

} // namespace

TEST_P(CardListRoadTest, TheStopColumnReadsYesOrNoInTheOperatorsLanguage) {
    const LanguageCase cases[] = {{0, "停用", "是", "否"}, {1, "Disabled", "Yes", "No"}};
    for (const LanguageCase& k : cases) {
        SCOPED_TRACE(k.language);
        QStringList during; // the boxes shown before the exit question
        const int rc = RunLoggedIn(k.language, boxes, [&](TfrmMain& main) -> bool {
            Connection& c = MainConnection();
            c.exec("DELETE FROM QTCards WHERE CardsCode IN ('CL-1', 'CL-2', 'CL-3')");
            c.exec("INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, StopFlag) VALUES "
                   "('CL00001', 'CL-1', 'Stopped', 1), ('CL00002', 'CL-2', 'In use', 0), "
                   "('CL00003', 'CL-3', 'Never set', NULL)");
            EXPECT_TRUE(main.runMenuItem(QStringLiteral("NQTCards")));
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            auto* list = sub ? dynamic_cast<TfrmRootBaseInfo*>(sub->widget()) : nullptr;
            EXPECT_TRUE(list && list->objectName() == QLatin1String("frmCardsInfo"));
            if (!list) return true;
            DataGrid* grid = list->dbgBaseInfo;
            const int col = grid->columnOfField(QStringLiteral("IsStopName"));
            EXPECT_GE(col, 0);
            if (col < 0) return true;
            QAbstractItemModel* m = grid->model();
            EXPECT_EQ(m->headerData(col, Qt::Horizontal).toString(), QString::fromUtf8(k.title));
            QMap<QString, QString> shown;
            const int codeCol = grid->columnOfField(QStringLiteral("CardsCode"));
            for (int r = 0; r < m->rowCount(); ++r)
                shown.insert(m->index(r, codeCol).data().toString(), m->index(r, col).data().toString());
            EXPECT_EQ(shown.value("CL-1"), QString::fromUtf8(k.yes));
            EXPECT_EQ(shown.value("CL-2"), QString::fromUtf8(k.no));
            EXPECT_EQ(shown.value("CL-3"), QString::fromUtf8(k.no));
            SaveShot(sub, QStringLiteral("card-list-%1").arg(k.language));
            sub->close();
            during = boxes;
            return true;
        });
        EXPECT_EQ(rc, 0) << boxes.join(" / ").toStdString();
        EXPECT_TRUE(during.isEmpty()) << during.join(" / ").toStdString();
        boxes.clear();
    }
}
