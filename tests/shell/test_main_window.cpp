// The main window with real module windows behind its menu: the rights check
// of a window opened from the menu, the opening log written once, and a
// window opened in English.

#include "tests/support/TestDb.h"

#include "backoffice/shell/Main.h"
#include "backoffice/shell/MenuRegistry.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

bool hasChinese(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
    return false;
}

// A list window as the menu opens it: a tool bar of the standard actions and
// a grid laid out from the column dictionary of its own form name.
class TfrmTestList : public TfrmRootMDI {
  public:
    TfrmTestList(QWidget* owner, const QString& formName, const QString& caption, int* iniCount)
        : TfrmRootMDI(owner, formName), m_iniCount(iniCount) {
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QToolBar(this);
        bAdd->setText(QStringLiteral("新增"));
        bEdit->setText(QStringLiteral("修改"));
        for (QAction* a : {bAdd, bEdit, bQuit})
            bar->addAction(a);
        layout->addWidget(bar);
        grid = new DataGrid(this);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        layout->addWidget(grid);
        resize(500, 300);
    }
    void IniForm() override {
        TfrmRootMDI::IniForm();
        ++*m_iniCount;
        initDbGrid(grid, strMDataSQL);
    }
    DataGrid* grid;

  private:
    int* m_iniCount;
};

} // namespace

class MainWindowTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // These tests count the MDI windows the menu opens: the guide page and
        // the desktop, which open with the main window, stay out of them.
        guidePage = WindowFactoryFor(QStringLiteral("frmGuidForm"));
        RegisterWindow(QStringLiteral("frmGuidForm"), {});
        desktop = WindowFactoryFor(QStringLiteral("frmMainDock"));
        RegisterWindow(QStringLiteral("frmMainDock"), {});
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        qputenv("TESSALY_NO_BROWSER", "1");
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strAccountDB = accountDb();
        strIniFileName = dataFolder() + "/ConfigServer.ini";
        Connection& c = MainConnection();
        c.exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
               "VALUES('002','clerk',?,?,0,0)",
               {QStringLiteral("录入员"), HashPassword("")});
        payModule = c.scalar("SELECT ModuleId FROM XTModule WHERE ModuleNo='frmJHPay' AND IsMain=1").toInt();
        // The window's grid: three columns of the dictionary, the operator's captions.
        int serial = 0;
        for (const char* caption : {"单据编号", "日期", "金额"})
            c.exec(
                "INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
                "VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) "
                "VALUES('frmJHPay',?,?,?,80,1,1,0,0,?,40,1)",
                {++serial, QStringLiteral("F%1").arg(serial), QString::fromUtf8(caption),
                 QString::fromUtf8(caption)});
        payWindow = WindowFactoryFor("frmJHPay");
        RegisterWindow("frmJHPay", [this](QWidget* owner) -> QWidget* {
            ++created;
            return new TfrmTestList(owner, "frmJHPay", QStringLiteral("采购付款单"), &iniCount);
        });
    }
    WindowFactory guidePage, desktop, payWindow;
    void TearDown() override {
        RegisterWindow(QStringLiteral("frmGuidForm"), guidePage);
        RegisterWindow(QStringLiteral("frmMainDock"), desktop);
        // The program's own payment window comes back for the tests that follow.
        RegisterWindow("frmJHPay", payWindow);
        delete m_main.data();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    void logIn(const char* no, const char* code, const QString& name) {
        strCurUserNo = QString::fromLatin1(no);
        strCurUserCode = QString::fromLatin1(code);
        strCurUserName = name;
    }
    // The main window as the log-in leaves it: set up and shown.
    TfrmMain& mainWindow() {
        if (!m_main) {
            m_main = new TfrmMain;
            m_main->resize(1000, 700);
            m_main->show();
            m_main->Timer2->stop();
            flush();
        }
        return *m_main;
    }
    QList<TfrmTestList*> payWindows() {
        QList<TfrmTestList*> out;
        for (QMdiSubWindow* s : mainWindow().mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<TfrmTestList*>(s->widget())) out << w;
        return out;
    }
    QStringList logLines() {
        QStringList out;
        QSqlQuery q = MainConnection().query("SELECT UserNo, ActionContent FROM XTUserLog ORDER BY LogId");
        while (q.next())
            out << q.value(0).toString() + "|" + q.value(1).toString();
        return out;
    }
    void flush() {
        for (int i = 0; i < 4; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QPointer<TfrmMain> m_main;
    QStringList messages;
    int payModule = 0;
    int created = 0;
    int iniCount = 0;
};
TESSALY_BOTH_ENGINES(MainWindowTest);

TEST_P(MainWindowTest, ARefusedOperatorSeesTheRefusalAndTheWindowClosesWithItsFrame) {
    logIn("002", "clerk", QStringLiteral("录入员"));
    TfrmMain& main = mainWindow();
    ASSERT_TRUE(main.menuItem("NJHPay")->isEnabled());
    main.menuItem("NJHPay")->trigger();
    flush();
    EXPECT_EQ(messages, QStringList{QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!")});
    EXPECT_EQ(created, 1);
    EXPECT_EQ(iniCount, 0); // refused before its own set-up
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(logLines().isEmpty()); // neither an opening nor a leaving line

    // Granted the viewing right, the operator gets the window, once.
    MainConnection().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('002', ?, 1)",
                          {payModule});
    MainConnection().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('002', ?, 2)",
                          {payModule});
    messages.clear();
    main.menuItem("NJHPay")->trigger();
    flush();
    main.menuItem("NCWJhPay")->trigger(); // the finance menu's item: the same window comes forward
    flush();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(payWindows().size(), 1);
    TfrmTestList* w = payWindows().first();
    EXPECT_EQ(created, 2);
    EXPECT_EQ(iniCount, 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget(), w);
    EXPECT_TRUE(w->bAdd->isEnabled());
    EXPECT_FALSE(w->bEdit->isEnabled());
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("录入员| 进入采购付款单 模块")});

    w->close();
    flush();
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("录入员| 进入采购付款单 模块"),
                                       QStringLiteral("录入员| 退出采购付款单 模块")}));
}

TEST_P(MainWindowTest, InEnglishTheMenuTheStatusBarAndAWindowsCaptionAndGridTitlesAreEnglish) {
    logIn("001", "system", QStringLiteral("Administrator"));
    intLanguage = 1;
    strAppTitleText = TranslateText(QStringLiteral("柯岚中英文版服装管理软件"));
    TfrmMain& main = mainWindow();
    EXPECT_FALSE(hasChinese(main.menuItem("NJH")->text())) << main.menuItem("NJH")->text().toStdString();
    EXPECT_FALSE(hasChinese(main.menuItem("NJHPay")->text()))
        << main.menuItem("NJHPay")->text().toStdString();
    // The edition label of the last panel is written as the phrase table does
    // not have it, so only its "Version" is English.
    const QStringList panels = main.statusTexts();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(hasChinese(panels.at(i))) << panels.at(i).toStdString();
    }
    EXPECT_TRUE(panels.at(3).startsWith("Version")) << panels.at(3).toStdString();
    EXPECT_TRUE(main.statusTexts().at(2).startsWith("Current User"))
        << main.statusTexts().at(2).toStdString();

    main.menuItem("NJHPay")->trigger();
    flush();
    ASSERT_EQ(payWindows().size(), 1);
    TfrmTestList* w = payWindows().first();
    EXPECT_EQ(w->windowTitle(), "Purchase Payment Bill");
    ASSERT_EQ(w->grid->columnCount(), 3);
    EXPECT_EQ(w->grid->column(0).caption, "Bill No.");
    EXPECT_EQ(w->grid->column(1).caption, "Date");
    EXPECT_EQ(w->grid->column(2).caption, "Amount");
    // A title wider than its column widens the column.
    EXPECT_GE(w->grid->columnWidth(0), EstimateTextWidth("Bill No."));
    EXPECT_EQ(w->bAdd->text(), "Add");
    // The opening is logged under the caption the operator saw.
    EXPECT_EQ(logLines(), QStringList{"Administrator| 进入Purchase Payment Bill 模块"});
}

TEST_P(MainWindowTest, EscOnTheMainWindowNeitherClosesItNorAsks) {
    logIn("001", "system", QStringLiteral("Administrator"));
    TfrmMain& main = mainWindow();
    QTest::keyClick(main.mdiArea(), Qt::Key_Escape);
    QTest::keyClick(main.suiStatusBar1, Qt::Key_Escape);
    flush();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST(MainWindowRegistry, TheCoresOwnWindowsOpenFromTheMenuAndThePopupItems) {
    // The dictionary editor and the maintainer's key, the column settings, and
    // the language editors of every window's pop-up menu.
    for (const char* form :
         {"frmSQLMade", "frmSetColumns", "frmSetLanguage", "frmSetLanguageEng", "frmTranslation"})
        EXPECT_TRUE(IsWindowRegistered(form)) << form;
    for (const char* item : {"SQL1", "NXTSetColumns", "N27"}) {
        const MenuItemDef* d = FindMenuItemDef(item);
        ASSERT_NE(d, nullptr) << item;
        EXPECT_TRUE(MenuItemEnabled(*d)) << item;
    }
}
