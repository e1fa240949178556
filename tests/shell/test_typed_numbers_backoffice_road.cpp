// Back-office boxes that turn a typed text into a number, on the operator's
// road (RunTessaly, the administrator logged in, the window from the main
// menu), each hostile text typed as an operator would:
// - "客户催款统计": the query panel's "欠款天数", whose number becomes the
//   report's condition; a text that is no plain number is refused with the
//   panel's words and the report keeps the rows it showed, a plain one lists
//   what its plain spelling lists;
// - "促销方案设置": "统一打折"'s input dialog, whose rate becomes every line's
//   discount; a rate takes no sign.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ReportRoadSteps.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/ReportFixtureAccounts.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "backoffice/reports/RootReport.h"
#include "backoffice/retail/promotions/uQTCXOrder.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

class TypedNumbersBackOfficeRoadTest : public EmptyDataFolderTest {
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
TESSALY_BOTH_ENGINES(TypedNumbersBackOfficeRoadTest);

} // namespace

TEST_P(TypedNumbersBackOfficeRoadTest, TheDunningReportsDaysAreOnePlainNumberOrRefused) {
    AccountsReportFixture fixture;
    // What a read text must list: what its plain spelling lists.
    const QHash<QString, QString> plain = {
        {QStringLiteral("-0"), QStringLiteral("0")},
        {QStringLiteral("+5"), QStringLiteral("5")},
        {QStringLiteral(" 50 "), QStringLiteral("50")},
    };
    struct Seen {
        QStringList boxes;
        QStringList rows;
    };
    QHash<QString, Seen> seen; // by text
    QStringList order;
    bool done = false;
    QStringList failures;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        main.resize(1200, 760);
        auto* list = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryClientTotal"));
        if (!list) {
            if (fixture.no.isEmpty()) {
                try {
                    fixture = BuildAccountsReportFixture(MainConnection());
                } catch (const std::exception& e) {
                    failures << QString::fromUtf8(e.what());
                    return true;
                }
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N252")));
            }
            return false;
        }
        qobject_cast<QLineEdit*>(list->QueryInput(QStringLiteral("dtBeginDate")))->setText("2000-01-01");
        qobject_cast<QLineEdit*>(list->QueryInput(QStringLiteral("dtEndDate")))->setText("2099-12-31");
        auto* days = qobject_cast<QLineEdit*>(list->QueryInput(QStringLiteral("suiEdtDay")));
        // A good query first, so that a refused text has rows to keep; the
        // plain spellings last, to compare with.
        QStringList texts = QStringList{QStringLiteral("30")} + HostileNumberTexts();
        for (const QString& p : plain)
            texts << p;
        for (const QString& t : texts) {
            const qsizetype before = boxes.size();
            days->setFocus();
            days->selectAll();
            days->setText(t);
            // A refusal's box is answered by the program's driver before the click returns.
            QTest::mouseClick(list->suiBtQuery, Qt::LeftButton);
            if (!seen.contains(t)) order << t;
            seen[t] = {boxes.mid(before), ReportColumn(list, "OrderNo")};
        }
        done = true;
        return true;
    });
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(done) << failures.join('\n').toStdString();
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    const QString notNumber = QStringLiteral("【欠款天数】您输入的不是数字。");
    const QString pastRange = QStringLiteral("【欠款天数】数值超出范围：");
    QStringList lastGood = seen[QStringLiteral("30")].rows;
    ASSERT_FALSE(lastGood.isEmpty()) << "the fixture owes nothing 30 days";
    for (const QString& t : HostileNumberTexts()) {
        const Seen& s = seen[t];
        SCOPED_TRACE("\"" + t.left(20).toStdString() + "\"; shown: " + s.boxes.join(" / ").toStdString());
        if (t.isEmpty()) {
            // No days typed: no condition on them.
            EXPECT_TRUE(s.boxes.isEmpty());
            lastGood = s.rows;
        } else if (plain.contains(t)) {
            EXPECT_TRUE(s.boxes.isEmpty());
            EXPECT_EQ(s.rows, seen[plain[t]].rows);
            lastGood = s.rows;
        } else {
            // The panel's own words; the report keeps what it showed.
            EXPECT_EQ(s.boxes.size(), 1);
            EXPECT_TRUE(s.boxes.value(0).contains(t.size() == 400 ? pastRange : notNumber));
            EXPECT_EQ(s.rows, lastGood);
        }
    }
}

TEST_P(TypedNumbersBackOfficeRoadTest, APromotionsUniformDiscountIsOnePlainRateOrRefused) {
    enum Step { Open, Loaded, Done };
    Step step = Open;
    QStringList failures;
    struct Seen {
        QStringList boxes;
        QStringList discounts; // every line's
    };
    QVector<std::pair<QString, Seen>> seen;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        main.resize(1200, 760);
        Connection& c = MainConnection();
        QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
        auto* w = sub ? qobject_cast<TfrmQTCXOrder*>(sub->widget()) : nullptr;
        switch (step) {
        case Open:
            if (!c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo='PR1'"))
                c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, SRefPrice, SalesPrice, "
                       "DownLogNo) VALUES('PR1','R100',?,?,80,80,0)",
                       {QStringLiteral("风衣"), QStringLiteral("件")});
            EXPECT_TRUE(main.runMenuItem(QStringLiteral("N69")));
            step = Loaded;
            return false;
        case Loaded: {
            if (!w || !w->isVisible()) return false;
            QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
            QTest::mouseClick(w->suiButton1, Qt::LeftButton);
            if (w->dtsDetail->rowCount() == 0) {
                failures << "no lines loaded";
                return true;
            }
            const QStringList texts = QStringList{QStringLiteral("85.5")} + HostileNumberTexts();
            for (const QString& t : texts) {
                const qsizetype before = boxes.size();
                // The operator types into the program's own input dialog.
                QTimer::singleShot(0, w, [t] {
                    auto* dialog = VisibleTopLevel<QInputDialog>();
                    if (!dialog) return;
                    auto* edit = dialog->findChild<QLineEdit*>();
                    edit->setFocus();
                    edit->selectAll();
                    edit->setText(t);
                    emit edit->textEdited(t);
                    dialog->accept();
                });
                QTest::mouseClick(w->suiBtDiscount, Qt::LeftButton);
                Seen s;
                s.boxes = boxes.mid(before);
                for (int r = 0; r < w->dtsDetail->rowCount(); ++r)
                    if (!w->dtsDetail->valueAt(r, QStringLiteral("GoodsNo")).toString().isEmpty())
                        s.discounts << Decimal::fromVariant(
                                           w->dtsDetail->valueAt(r, QStringLiteral("Discount")))
                                           .toString();
                seen.append({t, s});
            }
            step = Done;
            return true;
        }
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(step, Done) << failures.join('\n').toStdString();
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_EQ(seen.size(), HostileNumberTexts().size() + 1);
    QString last;
    for (const auto& [t, s] : seen) {
        SCOPED_TRACE("\"" + t.left(20).toStdString() + "\"; shown: " + s.boxes.join(" / ").toStdString() +
                     "; discounts: " + s.discounts.join(',').toStdString());
        ASSERT_FALSE(s.discounts.isEmpty());
        if (t == QLatin1String("85.5") || t == QLatin1String(" 50 ")) {
            // Read: every line takes the rate.
            EXPECT_TRUE(s.boxes.isEmpty());
            last = t.trimmed();
        } else if (t.isEmpty()) {
            // Nothing typed: nothing asked of the lines.
            EXPECT_TRUE(s.boxes.isEmpty());
        } else {
            // Refused with the box's words, the lines keep the last rate.
            EXPECT_EQ(s.boxes.size(), 1);
            EXPECT_TRUE(s.boxes.value(0).contains(QStringLiteral("请输入整数！")));
        }
        for (const QString& d : s.discounts)
            EXPECT_EQ(d, last);
    }
}
