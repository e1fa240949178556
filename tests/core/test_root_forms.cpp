// The base windows driven offscreen: the showing order with rights and log,
// keys, translation, the dictionary grid, the print menu, the dialog, the MDI
// child and the progress window.

#include "tests/support/TestDb.h"

#include "core/DMFM.h"
#include "core/FormTranslation.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DictionaryGrid.h"
#include "core/ui/GridHeader.h"
#include "core/ui/Root.h"
#include "core/ui/uProgressForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Records every message box instead of showing it.
struct MessageRecorder {
    QStringList messages;
    // The handler keeps a pointer to this object, so a recorder must stay where it was built for
    // as long as it is installed.
    MessageRecorder() {
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
    }
    // Clears the handler instead of restoring an earlier one. After a nested recorder ends, the
    // outer one no longer hears anything.
    ~MessageRecorder() { SetMessageHandler(nullptr); }
};

// A small list window: a tool bar with the standard actions, a few controls and a grid.
class TfrmSample : public TfrmRootSui {
  public:
    // The name matters beyond the window: the database cases store the module, its columns and its
    // templates under "frmSample", and a window with another name finds none of them.
    explicit TfrmSample(const QString& name = QStringLiteral("frmSample")) : TfrmRootSui(nullptr, name) {
        setWindowTitle(QStringLiteral("颜色资料"));
        auto* layout = new QVBoxLayout(this);
        toolbar = new QToolBar(this);
        for (QAction* a : {bAdd, bEdit, bDeleteOrder, bPrint, bExcel, bCheck, bQuery, bQuit})
            toolbar->addAction(a);
        bAdd->setText(QStringLiteral("新增"));
        bEdit->setText(QStringLiteral("修改"));
        bDeleteOrder->setText(QStringLiteral("删除"));
        bPrint->setText(QStringLiteral("打印"));
        bExcel->setText(QStringLiteral("导出"));
        bCheck->setText(QStringLiteral("审核"));
        bQuery->setText(QStringLiteral("查询"));
        bQuit->setText(QStringLiteral("退出"));
        layout->addWidget(toolbar);
        // The controls are made in the same order as they are laid out. The key tests count on it
        // when they expect Down to go from edtCode to edtName, cmbKind and memo, and Up from the
        // grid to reach btnSave.
        lblName = add(new QLabel(QStringLiteral("删除"), this), "lblName");
        edtCode = add(new QLineEdit(this), "edtCode");
        edtName = add(new QLineEdit(this), "edtName");
        cmbKind = add(new QComboBox(this), "cmbKind");
        cmbKind->addItems({QStringLiteral("全部"), QStringLiteral("新增"), QStringLiteral("删除")});
        memo = add(new QTextEdit(this), "memo");
        memo->setFixedHeight(40);
        btnSave = add(new QPushButton(QStringLiteral("保存"), this), "btnSave");
        grid = add(new DataGrid(this), "DBGridEh1");
        resize(560, 420);
    }
    // Needs the window's layout to exist already. The object name is set as well because text
    // collection and combo captions find a control by it.
    template <typename W> W* add(W* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        layout()->addWidget(w);
        return w;
    }
    // The counter shows whether the opening got this far: it stays 0 for a refused operator and is
    // 1 after a normal showing. The grid is built only on request, so cases without column rows
    // get no message about them.
    void IniForm() override {
        TfrmRootSui::IniForm();
        ++iniCount;
        if (buildGrid) initDbGrid(grid, strMDataSQL);
    }
    bool CanPrint() override { return canPrint; }
    // A window that adjusts its template before printing (documents do).
    QByteArray appendToTemplate;
    // Adds bytes to the template handed in by reference, so a test can tell from the printed
    // result that the hook ran before the printer was called.
    void PrepareReportHook(ReportTemplate& report) override { report.report += appendToTemplate; }

    QToolBar* toolbar;
    QLabel* lblName;
    QLineEdit *edtCode, *edtName;
    QComboBox* cmbKind;
    QTextEdit* memo;
    QPushButton* btnSave;
    DataGrid* grid;
    int iniCount = 0;
    bool buildGrid = false;
    bool canPrint = true;
};

// The width a column needs for its title as the header draws it (bold, with margins).
int TitleWidth(DataGrid& grid, const QString& title) {
    // Measured from the grid's own header font, so the expected width follows whatever font the
    // test machine has instead of a fixed number.
    QFont bold = grid.header()->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + 16;
}

// The window has to be active before setFocus and key clicks behave as they do for a user. The
// result of the wait is dropped, so a window that never becomes active shows up later as a failed
// focus check.
void showAndActivate(QWidget& w) {
    w.show();
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
}

// A dataset of three colours for the grid.
std::unique_ptr<DataSet> colours() {
    auto ds = std::make_unique<DataSet>();
    QVector<FieldDef> fields(3);
    fields[0].name = QStringLiteral("ColorNo");
    fields[1].name = QStringLiteral("ColorName");
    fields[2].name = QStringLiteral("Remark");
    // The fields must exist before the first append, as setValue finds them by name.
    ds->createFields(fields);
    const char* rows[][3] = {{"001", "黑色", ""}, {"002", "白色", "常用"}, {"003", "藏青", ""}};
    for (const auto& r : rows) {
        ds->append();
        ds->setValue("ColorNo", QString::fromUtf8(r[0]));
        ds->setValue("ColorName", QString::fromUtf8(r[1]));
        ds->setValue("Remark", QString::fromUtf8(r[2]));
        ds->post();
    }
    ds->acceptChanges();
    // Appending leaves the last colour current, so the cursor is put back on "001" before the
    // caller gets the set.
    ds->first();
    return ds;
}

// Resets the globals on both sides of a test, so a case that sets intLanguage to 1 cannot turn the
// next one English. The form factory is cleared too, because a test's lambda may refer to locals
// that are gone by then. The recorder is a member and therefore listens before SetUp runs.
class RootFormsTest : public testing::Test {
  protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override {
        SetFormFactory(nullptr);
        ResetGlobals();
    }
    MessageRecorder recorder;
};
} // namespace

// ---- the progress window ------------------------------------------------------------------------

TEST_F(RootFormsTest, ProgressWindowMovesByTheStepEventAndCreepsByItsTimer) {
    TfrmProgressForm progress;
    progress.show();
    EXPECT_EQ(progress.size(), QSize(404, 50));
    // The bar starts at 10, not 0; the sums below build on that.
    EXPECT_EQ(progress.position(), 10);
    EXPECT_TRUE(progress.Timer1->isActive());
    EXPECT_EQ(progress.Timer1->interval(), 100);
    EXPECT_EQ(progress.suiProgressBar1->maximum(), 100);

    // 10 plus 20 must read 30 on the very next line, with no event loop in between.
    SendProgressStep(&progress, 20); // handled at once, not queued
    EXPECT_EQ(progress.position(), 30);
    // The timer's slot is called by hand, so the test does not wait for real ticks. Each call adds
    // one: 30 becomes 31, and 200 more calls would make 231 if the bar did not stop at 100.
    progress.Timer1Timer();
    EXPECT_EQ(progress.position(), 31);
    for (int i = 0; i < 200; ++i)
        progress.Timer1Timer();
    EXPECT_EQ(progress.position(), 100);
    SendProgressStep(&progress, 50); // a bar never goes past its end
    EXPECT_EQ(progress.position(), 100);
    // Pins the event number, as a sender and a receiver that disagree on it would pass each other
    // by silently.
    EXPECT_EQ(WM_PROGRESSSTEP, QEvent::User + 2);

    progress.close();
    EXPECT_FALSE(progress.Timer1->isActive());
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(RootFormsTest, ProgressWindowFromTenReachesTheEndAfterNinetyTicks) {
    TfrmProgressForm progress;
    progress.show();
    // 89 ticks from 10 give 99. The ninetieth reaches 100 and the extra one must leave it there.
    for (int i = 0; i < 89; ++i)
        progress.Timer1Timer();
    EXPECT_EQ(progress.position(), 99);
    progress.Timer1Timer();
    progress.Timer1Timer();
    EXPECT_EQ(progress.position(), 100);
}

// ---- keys ---------------------------------------------------------------------------------------------

TEST_F(RootFormsTest, EnterUpAndDownMoveTheFocusExceptWhereAControlNeedsThem) {
    TfrmSample form;
    auto ds = colours();
    form.grid->setDataSet(ds.get());
    showAndActivate(form);
    // The focus sits on the view inside the grid, not on the DataGrid around it, so keys are sent
    // to the view and focus is compared with it.
    QWidget* gridView = form.grid->view();

    form.edtCode->setFocus();
    QTest::keyClick(form.edtCode, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.edtName);
    // UpKey tells in which direction the focus last moved: false after Enter, true after Up.
    EXPECT_FALSE(form.UpKey);

    QTest::keyClick(form.edtName, Qt::Key_Up);
    EXPECT_EQ(form.focusWidget(), form.edtCode);
    EXPECT_TRUE(form.UpKey);
    QTest::keyClick(form.edtCode, Qt::Key_Down);
    EXPECT_EQ(form.focusWidget(), form.edtName);
    QTest::keyClick(form.edtName, Qt::Key_Down);
    EXPECT_EQ(form.focusWidget(), form.cmbKind);

    // A closed combo box passes Down on; with Alt it keeps the key.
    form.cmbKind->setCurrentIndex(0);
    QTest::keyClick(form.cmbKind, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(form.focusWidget(), form.cmbKind);
    // Alt and Down may have opened the list. It is closed first, so that the next Down meets a
    // closed combo box.
    form.cmbKind->hidePopup();
    QTest::keyClick(form.cmbKind, Qt::Key_Down);
    EXPECT_EQ(form.focusWidget(), form.memo);
    // The index is still 0, so the key that moved the focus did not also change the selected item.
    EXPECT_EQ(form.cmbKind->currentIndex(), 0);

    // A memo keeps Enter (a new line) and its arrows.
    form.memo->setPlainText(QStringLiteral("a"));
    form.memo->moveCursor(QTextCursor::End);
    // Enter adds the line break behind "a", and Up then has a line to move to inside the memo.
    // Neither may reach the form's focus handling.
    QTest::keyClick(form.memo, Qt::Key_Return);
    QTest::keyClick(form.memo, Qt::Key_Up);
    EXPECT_EQ(form.focusWidget(), form.memo);
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("a\n"));

    // A grid keeps Enter and Down; Up on its first row leaves it.
    gridView->setFocus();
    // From row 1 the two keys end on row 2: Enter keeps the row and Down moves by one.
    form.grid->setCurrentCell(1, 0);
    QTest::keyClick(gridView, Qt::Key_Return);
    QTest::keyClick(gridView, Qt::Key_Down);
    EXPECT_EQ(form.focusWidget(), gridView);
    EXPECT_EQ(form.grid->currentRow(), 2);
    form.grid->setCurrentCell(0, 0);
    // With no row above, Up goes to the control before the grid, which is the save button.
    QTest::keyClick(gridView, Qt::Key_Up);
    EXPECT_EQ(form.focusWidget(), form.btnSave);

    QTest::keyClick(form.btnSave, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// A combo box over a field keeps Up and Down, closed or open, with or without
// Alt, and steps through its items: the form moves the focus only from the
// controls around it.
TEST_F(RootFormsTest, AComboBoxOverAFieldKeepsUpAndDown) {
    auto ds = std::make_unique<DataSet>();
    QVector<FieldDef> fields(2);
    fields[0].name = QStringLiteral("Kind");
    fields[1].name = QStringLiteral("ShopNo");
    ds->createFields(fields);
    ds->append();
    ds->setValue("Kind", QStringLiteral("1"));
    ds->setValue("ShopNo", QStringLiteral("01"));
    ds->post();
    // Both datasets are declared before the form, so the form and the combo boxes bound to them
    // are destroyed first.
    DataSet shops;
    QVector<FieldDef> shopFields(2);
    shopFields[0].name = QStringLiteral("ShopNo");
    shopFields[1].name = QStringLiteral("ShopName");
    shops.createFields(shopFields);
    for (const auto& [no, name] :
         {std::pair{"01", "一店"}, std::pair{"02", "二店"}, std::pair{"03", "三店"}}) {
        shops.append();
        shops.setValue("ShopNo", QString::fromLatin1(no));
        shops.setValue("ShopName", QString::fromUtf8(name));
        shops.post();
    }

    TfrmRootSui form(nullptr, QStringLiteral("frmSample"));
    auto* layout = new QVBoxLayout(&form);
    auto* before = new QLineEdit(&form);
    auto* kind = new TsuiDBComboBox(&form);
    // The two lists run side by side: the second text, 零售, belongs to key "2". The field stores
    // the key while the box shows the text.
    kind->setKeyItems({QStringLiteral("批发"), QStringLiteral("零售"), QStringLiteral("团购")},
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    kind->setDataField(ds.get(), "Kind");
    auto* shop = new TsuiDBLookupCombo(&form);
    shop->setListSource(&shops, "ShopNo", "ShopName");
    shop->setDataField(ds.get(), "ShopNo");
    auto* after = new QLineEdit(&form);
    // The casts are needed because a braced list must have one element type, and these are three
    // different classes.
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(kind),
                       static_cast<QWidget*>(shop), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    showAndActivate(form);

    // Down from the edit above reaches the combo; Down and Up there change its item.
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Down);
    ASSERT_EQ(form.focusWidget(), kind);
    // The record starts with key "1", so one Down selects the second item and writes "2" to the
    // field at once. Down and Up after that pass through "3" and come back to "2".
    QTest::keyClick(kind, Qt::Key_Down);
    EXPECT_EQ(form.focusWidget(), kind);
    EXPECT_EQ(kind->currentText(), QStringLiteral("零售"));
    EXPECT_EQ(ds->value("Kind").toString(), QStringLiteral("2"));
    QTest::keyClick(kind, Qt::Key_Down);
    QTest::keyClick(kind, Qt::Key_Up);
    EXPECT_EQ(form.focusWidget(), kind);
    EXPECT_EQ(ds->value("Kind").toString(), QStringLiteral("2"));

    // The lookup combo likewise.
    shop->setFocus();
    // Two steps from "01" end on "03" and one step back gives "02", each written to the bound
    // record while the focus stays put.
    QTest::keyClick(shop, Qt::Key_Down);
    QTest::keyClick(shop, Qt::Key_Down);
    EXPECT_EQ(form.focusWidget(), shop);
    EXPECT_EQ(shop->currentText(), QStringLiteral("三店"));
    EXPECT_EQ(ds->value("ShopNo").toString(), QStringLiteral("03"));
    QTest::keyClick(shop, Qt::Key_Up);
    EXPECT_EQ(form.focusWidget(), shop);
    EXPECT_EQ(ds->value("ShopNo").toString(), QStringLiteral("02"));

    // The edit below still moves up by the arrow.
    after->setFocus();
    // Whether an arrow moves the focus depends on the control that has it: the plain edit gives Up
    // away, though the lookup combo it leads to would keep it.
    QTest::keyClick(after, Qt::Key_Up);
    EXPECT_EQ(form.focusWidget(), shop);
    form.close();
}

TEST_F(RootFormsTest, MaintainerKeysAreRefusedBeforeAnyoneLogsIn) {
    TfrmSample form;
    showAndActivate(form);
    const auto hidden = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    // Hides the fixture's recorder of the same name and takes over the handler, so the messages of
    // this test land here and the outer list stays empty.
    MessageRecorder recorder;

    QStringList asked;
    // The factory notes every form that is asked for. Should one be made after all, it accepts
    // itself from the event loop, so the test fails on the list instead of hanging in a modal
    // dialog.
    SetFormFactory([&](const QString& formName, QWidget* owner) -> QWidget* {
        asked << formName;
        auto* d = new TfrmRootDialog(owner, formName);
        d->blnSkipRightsCheck = true;
        QTimer::singleShot(0, d, [d] { d->accept(); });
        return d;
    });
    // Nobody has logged in: the SQL editor and the upgrade maker are both
    // refused before they are made.
    QTest::keyClick(form.edtCode, Qt::Key_A, hidden);
    QTest::keyClick(form.edtCode, Qt::Key_Z, hidden);
    EXPECT_EQ(recorder.messages, QStringList(2, QStringLiteral("对不起，只有系统管理员有该权限！")));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.edtCode->text().isEmpty()); // the window took the keys, the edit typed nothing
}

// ---- translation --------------------------------------------------------------------------------------

TEST_F(RootFormsTest, EnglishModeTranslatesTheWindowAndNeverStacks) {
    // Set before the window is shown, since the first showing is what translates it.
    intLanguage = 1;
    TfrmSample form;
    auto* check = form.add(new QCheckBox(QStringLiteral("全部"), &form), "chkAll");
    auto* group = form.add(new QGroupBox(QStringLiteral("基本信息"), &form), "grpBase");
    auto* tabs = form.add(new QTabWidget(&form), "pgcMain");
    // Made without a parent; the tab widget takes ownership in addTab.
    auto* page = new QWidget;
    page->setObjectName("tsBase");
    tabs->addTab(page, QStringLiteral("基本信息"));
    auto* onPage = new QLabel(QStringLiteral("保存"), page); // a text of the window, on one of its pages
    onPage->setObjectName("lblOnPage");
    auto* tree = form.add(new QTreeWidget(&form), "tvGroups");
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("全部")});
    auto* child = new QTreeWidgetItem(root, {QStringLiteral("新增")});
    // The width of 20 is too narrow for either title on purpose, to show that translation widens a
    // column to fit its new caption.
    form.grid->setColumns({GridColumn::forField("ColorNo", QStringLiteral("新增"), 20),
                           GridColumn::forField("BillNo", QStringLiteral("单据编号"), 20)});
    form.cmbKind->setCurrentIndex(2);
    // Showing is enough to translate title, labels, actions, tabs, the root of the tree and the
    // grid captions. The combo box is left for a separate call.
    form.show();

    EXPECT_EQ(form.windowTitle(), "Colors");
    EXPECT_EQ(form.lblName->text(), "Delete");
    EXPECT_EQ(form.btnSave->text(), "Save");
    EXPECT_EQ(check->text(), "All");
    EXPECT_EQ(group->title(), "Basic Info");
    EXPECT_EQ(tabs->tabText(0), "Basic Info");
    EXPECT_EQ(onPage->text(), "Save");
    EXPECT_EQ(form.bAdd->text(), "Add");
    EXPECT_EQ(form.N31->text(), "Setting the language");
    EXPECT_EQ(form.N32->text(), "Increased leak");
    EXPECT_EQ(root->text(0), "All");
    // Child nodes keep their text even when the dictionary knows the word, as "新增" is translated
    // to "Add" elsewhere in this window.
    EXPECT_EQ(child->text(0), QStringLiteral("新增")); // only the root node
    EXPECT_EQ(form.grid->column(0).caption, "Add");
    EXPECT_GE(form.grid->columnWidth(0), 20);
    EXPECT_GE(form.grid->columnWidth(0), EstimateTextWidth("Add"));
    EXPECT_EQ(form.grid->column(1).caption, "Bill No.");
    // Widened from 20 to its title as the header draws it.
    EXPECT_EQ(form.grid->columnWidth(1),
              std::max(EstimateTextWidth("Bill No."), TitleWidth(*form.grid, "Bill No.")));
    // Combo boxes are translated on request, and keep their selection.
    EXPECT_EQ(form.cmbKind->itemText(2), QStringLiteral("删除"));
    form.TranslateComboBox(form.cmbKind);
    EXPECT_EQ(form.cmbKind->itemText(2), "Delete");
    EXPECT_EQ(form.cmbKind->currentIndex(), 2);

    // Again: nothing stacks; a text the program set since is taken as designed.
    form.lblName->setText(QStringLiteral("保存"));
    form.TranslateComponent();
    form.TranslateComboBox(form.cmbKind);
    EXPECT_EQ(form.lblName->text(), "Save");
    EXPECT_EQ(form.btnSave->text(), "Save");
    EXPECT_EQ(form.cmbKind->itemText(1), "Add");
    EXPECT_EQ(form.grid->column(0).caption, "Add");

    // Back to Chinese: the designed texts return.
    intLanguage = 0;
    form.TranslateComponent();
    form.TranslateComboBox(form.cmbKind);
    // The label returns to the text set later, 保存, not to the 删除 it was built with.
    EXPECT_EQ(form.lblName->text(), QStringLiteral("保存"));
    EXPECT_EQ(form.btnSave->text(), QStringLiteral("保存"));
    EXPECT_EQ(form.bAdd->text(), QStringLiteral("新增"));
    EXPECT_EQ(form.grid->column(0).caption, QStringLiteral("新增"));
    EXPECT_EQ(form.cmbKind->itemText(2), QStringLiteral("删除"));
}

TEST_F(RootFormsTest, ChineseModeChangesNothing) {
    TfrmSample form;
    form.grid->setColumns({GridColumn::forField("ColorNo", QStringLiteral("新增"), 20)});
    // Taken before the window is shown, so that a change made by the showing would be noticed.
    const int width = form.grid->columnWidth(0); // the grid's own: as wide as the title
    form.show();
    EXPECT_EQ(form.lblName->text(), QStringLiteral("删除"));
    EXPECT_EQ(form.bAdd->text(), QStringLiteral("新增"));
    EXPECT_EQ(form.grid->column(0).caption, QStringLiteral("新增"));
    EXPECT_EQ(form.grid->columnWidth(0), width);
    form.TranslateComboBox(form.cmbKind);
    EXPECT_EQ(form.cmbKind->itemText(1), QStringLiteral("新增"));
    // These two work in either language.
    form.edtCode->setToolTip(QStringLiteral("删除"));
    // With intLanguage 0 the tip stays as it is, and the same call with 1 turns it into "Delete".
    form.TranslateTsuiEditHint(form.edtCode);
    EXPECT_EQ(form.edtCode->toolTip(), QStringLiteral("删除"));
    intLanguage = 1;
    form.TranslateTsuiEditHint(form.edtCode);
    EXPECT_EQ(form.edtCode->toolTip(), "Delete");
    QComboBox keyed;
    // Here the Chinese word is the item's data and the visible text is only "x". The call must
    // look up the data, write the translation over the text and leave the selection at 1.
    keyed.addItem(QStringLiteral("x"), QStringLiteral("新增"));
    keyed.addItem(QStringLiteral("y"), QStringLiteral("删除"));
    keyed.setCurrentIndex(1);
    form.TranslateComboBoxEhKey(&keyed);
    EXPECT_EQ(keyed.itemText(0), "Add");
    EXPECT_EQ(keyed.currentIndex(), 1);
}

// ---- the family ----------------------------------------------------------------------------------------

TEST_F(RootFormsTest, DialogIsFixedCentredAndModal) {
    TfrmRootDialog dialog(nullptr, QStringLiteral("frmSomeDialog"));
    dialog.blnSkipRightsCheck = true;
    dialog.resize(300, 200);
    bool checked = false;
    // These checks have to run while exec() is blocking, so they are queued for its event loop.
    // The flag proves afterwards that they ran, as a dialog that closed early would skip them
    // without a sound.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.isModal());
        // Equal minimum and maximum sizes are what makes the window fixed.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        const QRect screen = dialog.screen()->availableGeometry();
        // Two pixels of play allow for whole-number rounding of the two centres.
        EXPECT_LE((dialog.frameGeometry().center() - screen.center()).manhattanLength(), 2);
        checked = true;
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(RootFormsTest, MdiChildIsFreedOnCloseAndHasNoTitleBarUnderTabs) {
    for (const bool tabbed : {true, false}) {
        SCOPED_TRACE(tabbed ? "tabbed" : "windows");
        QMdiArea area;
        area.setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
        area.resize(800, 600);
        area.show();
        // The guarded pointer turns null when the window is destroyed, so the test can check the
        // deletion without touching freed memory.
        QPointer<TfrmRootMDI> child = new TfrmRootMDI(nullptr, QStringLiteral("frmList"));
        child->resize(300, 200);
        QMdiSubWindow* sub = area.addSubWindow(child);
        sub->show();
        EXPECT_TRUE(child->isOpened());
        // Under tabs the tab already names the window, so a title bar is expected only in the mode
        // with separate windows.
        EXPECT_EQ(child->titleBarShown(), !tabbed);
        EXPECT_TRUE(FormExists(QStringLiteral("frmList")));
        sub->close();
        // Closing only schedules the deletion. Deferred deletes do not run by themselves inside a
        // test body, so they are delivered here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(child.isNull());
        EXPECT_FALSE(FormExists(QStringLiteral("frmList")));
    }
}

// ---- with an account: rights, log, dictionary grid, print menu
// ---------------------------------------------

class RootFormsDbTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so this one has to stop by
        // itself before it uses a connection that may not be there.
        if (HasFatalFailure()) return;
        ResetGlobals();
        QString error;
        ASSERT_TRUE(
            MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb(), &error))
            << error.toStdString();
        Connection& c = MainConnection();
        // The two operators differ in one right. "002" may add but not view and is refused; "003"
        // may do both. Both get the hash of an empty password.
        for (const auto& [no, code, name] :
             {std::tuple{"002", "viewer", "看客"}, std::tuple{"003", "adder", "录入员"}})
            c.exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                   "VALUES(?,?,?,?,0,0)",
                   {no, code, QString::fromUtf8(name), HashPassword("")});
        c.exec("INSERT INTO XTModule(ModuleId, ModuleNo, ModuleName, IsMain) VALUES(9201, 'frmSample', ?, 1)",
               {QStringLiteral("颜色资料")});
        c.exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('003', 9201, 1)"); // view
        c.exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('003', 9201, 2)"); // bAdd
        c.exec(
            "INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('002', 9201, 2)"); // bAdd, no view
    }
    void TearDown() override {
        SetTemplatePrinter(nullptr);
        // Windows are closed before the globals are reset and before the base class takes the
        // database down, because a closing window may still write its log line. The printer goes
        // first, as its lambda refers to locals of the test.
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Sets just the three globals that say who is working; no password is checked and no row needs
    // to exist.
    void logIn(const char* no, const char* code, const char* name) {
        strCurUserNo = QString::fromLatin1(no);
        strCurUserCode = QString::fromLatin1(code);
        strCurUserName = QString::fromUtf8(name);
    }
    // Rows come in the order they were written, each as "UserNo|ActionContent". The expected lines
    // show that the UserNo column receives the operator's name, not the number.
    QStringList logLines() {
        QStringList out;
        QSqlQuery q = MainConnection().query("SELECT UserNo, ActionContent FROM XTUserLog ORDER BY LogId");
        while (q.next())
            out << q.value(0).toString() + "|" + q.value(1).toString();
        return out;
    }
    // Writes one column row. The caption is the general title and client the operator's own, which
    // may be empty; clientWidth 0 means that no own width is set. FieldWidth is fixed at 80, so a
    // test can tell a fallback from a chosen width.
    void addField(const char* dataNo, int serial, const char* field, const char* caption,
                  const QVariant& client, int clientWidth, int readFlag = 1, const QVariant& visible = 1) {
        MainConnection().exec(
            "INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
            "VisibleFlag, "
            "FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES(?,?,?,?,80,?,1,0,0,?,?,?)",
            {dataNo, serial, field, QString::fromUtf8(caption), readFlag, client, clientWidth, visible});
    }
    // Gives each row as "serial:field:width", so order, pairing and width can be compared in one
    // list.
    QStringList fieldOrder(const char* dataNo) {
        QStringList out;
        QSqlQuery q = MainConnection().query(
            "SELECT SerialNo, SqFieldName, ClientWidth FROM XTSqlField WHERE DataNo=? ORDER BY SerialNo",
            {dataNo});
        while (q.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString())
                       .arg(q.value(2).toInt());
        return out;
    }
    MessageRecorder recorder;
};
// The cases below are TEST_P and get their parameter from here; engine() tells a running case
// which database it is on.
TESSALY_BOTH_ENGINES(RootFormsDbTest);

TEST_P(RootFormsDbTest, ARefusedOperatorIsToldAndTheWindowClosesWithNothingElseRun) {
    logIn("002", "viewer", "看客");
    TfrmSample form;
    form.show();
    // Lets queued events run, so that a close posted during the showing has happened before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.messages,
              QStringList({QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!")}));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.OpNoViewRight);
    EXPECT_FALSE(form.isOpened());
    // The refusal comes before IniForm and before the log, so nothing is loaded and no entry is
    // written for a window the operator never saw.
    EXPECT_EQ(form.iniCount, 0);
    EXPECT_TRUE(logLines().isEmpty());
    // Operator "002" does hold the add right, yet bAdd is off as well: without the view right the
    // others count for nothing.
    for (QAction* a : {form.bAdd, form.bEdit, form.bDeleteOrder, form.bUnCheck}) {
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_EQ(a->property("Tag").toInt(), 0);
    }
}

TEST_P(RootFormsDbTest, ViewAndAddRightsSwitchTheToolbarAndTheOpeningAndLeavingAreLogged) {
    logIn("003", "adder", "录入员");
    TfrmSample form;
    // It would be enabled otherwise, so finding it still off proves that the rights code does not
    // touch it.
    form.bQuery->setEnabled(false); // outside the eight: keeps its design state
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.iniCount, 1);
    EXPECT_TRUE(form.bAdd->isEnabled());
    // Tag repeats the right as 1 or 0 beside the enabled state. Actions outside the eight get no
    // Tag at all, which the isValid check on bQuery confirms.
    EXPECT_EQ(form.bAdd->property("Tag").toInt(), 1);
    for (QAction* a :
         {form.bEdit, form.bDeleteOrder, form.bPrint, form.bExcel, form.bCheck, form.bRed, form.bUnCheck}) {
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_EQ(a->property("Tag").toInt(), 0) << a->objectName().toStdString();
    }
    EXPECT_FALSE(form.bQuery->isEnabled());
    EXPECT_TRUE(form.bQuit->isEnabled());
    EXPECT_FALSE(form.bQuery->property("Tag").isValid());

    // Checked before the close, so the entry line is known to be written at the opening and not
    // together with the leaving line.
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("录入员| 进入颜色资料 模块")}));
    form.close();
    form.close(); // a second close writes nothing more
    EXPECT_EQ(form.strModuleCName, QStringLiteral("颜色资料"));
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("录入员| 进入颜色资料 模块"),
                                       QStringLiteral("录入员| 退出颜色资料 模块")}));
}

TEST_P(RootFormsDbTest, AWindowWithoutAModuleRowStaysOpenWithEveryActionOn) {
    logIn("002", "viewer", "看客");
    // The same operator is refused on "frmSample". With no module row there is no right to check,
    // and all eight actions come on with Tag 1.
    TfrmSample form(QStringLiteral("frmNotAModule"));
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(recorder.messages.isEmpty());
    for (QAction* a : {form.bAdd, form.bEdit, form.bDeleteOrder, form.bPrint, form.bExcel, form.bCheck,
                       form.bRed, form.bUnCheck}) {
        EXPECT_TRUE(a->isEnabled());
        EXPECT_EQ(a->property("Tag").toInt(), 1);
    }
}

TEST_P(RootFormsDbTest, AnOpenLogLineNeverSpoilsTheCallersTransaction) {
    logIn("001", "system", "Administrator");
    Connection& c = MainConnection();
    TransactionGuard guard(c);
    c.exec("INSERT INTO JBColor(ColorNo, ColorName) VALUES('901', 'x')");
    // The rename makes every insert into the log fail. On PostgreSQL a failed statement spoils the
    // whole transaction unless it is fenced off, for instance by a savepoint, so the commit below
    // would fail if the log write ran unprotected.
    c.exec("ALTER TABLE XTUserLog RENAME TO XTUserLogAway"); // every log line now fails
    TfrmSample form;
    form.show();
    form.close();
    EXPECT_EQ(recorder.messages.size(), 2); // the open and the leave line each said so
    // The colour row was written before the failing log lines and must still be there after the
    // commit.
    EXPECT_NO_THROW(guard.commit());
    EXPECT_TRUE(c.exists("SELECT 1 FROM JBColor WHERE ColorNo='901'"));
}

TEST_P(RootFormsDbTest, TheGridIsLaidOutFromTheOperatorsColumns) {
    logIn("001", "system", "Administrator");
    // The four rows each try one rule: no own width, an own width with ReadFlag 0, an empty own
    // caption with the column hidden, and a grouped title that is too long for its width.
    addField("frmSample", 1, "ColorNo", "颜色编号", QStringLiteral("编号"), 0);
    addField("frmSample", 2, "ColorName", "颜色名称", QStringLiteral("名称"), 120, 0);
    addField("frmSample", 3, "Remark", "备注", QString(), 70, 1, 0);
    addField("frmSample", 4, "Grouped", "分组", QStringLiteral("组|") + QString(20, QChar(u'字')), 0);

    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        intLanguage = language;
        TfrmSample form;
        form.buildGrid = true;
        form.show();
        DataGrid* g = form.grid;
        ASSERT_EQ(g->columnCount(), 4);
        EXPECT_EQ(g->column(0).fieldName, "ColorNo");
        // The operator's caption wins over the general one and is then translated: 编号 becomes
        // "No.". The third column has no caption of its own and falls back to 备注.
        EXPECT_EQ(g->column(0).caption, language ? QStringLiteral("No.") : QStringLiteral("编号"));
        EXPECT_EQ(g->column(1).caption, language ? QStringLiteral("Name") : QStringLiteral("名称"));
        EXPECT_EQ(g->column(2).caption, language ? QStringLiteral("Remark") : QStringLiteral("备注"));
        // The own width is 0, so the column gets 90 from the fallback, while the second keeps its
        // own 120 exactly.
        EXPECT_EQ(g->columnWidth(0), 90);
        EXPECT_EQ(g->columnWidth(1), 120);
        // Wide enough for the 20 characters after the "|", measured alone.
        EXPECT_EQ(g->columnWidth(3), TitleWidth(*g, QString(20, QChar(u'字'))));
        EXPECT_GT(g->columnWidth(3), 100);
        // Follows ReadFlag: 1 locks the column and 0 leaves it open for editing.
        EXPECT_TRUE(g->column(0).readOnly);
        EXPECT_FALSE(g->column(1).readOnly);
        EXPECT_FALSE(g->isColumnVisible(2));
        // The tag carries the row's serial number, which is how saving the layout finds the row
        // again.
        EXPECT_EQ(g->column(3).tag, 4);
    }
}

TEST_P(RootFormsDbTest, AKeyWithoutColumnsLeavesTheGridAsItWas) {
    logIn("001", "system", "Administrator");
    TfrmSample form;
    form.grid->setColumns({GridColumn::forField("A", "甲")});
    // The call must report the missing rows and return before it clears anything, so this one
    // column survives.
    form.initDbGrid(form.grid, "frmNothing");
    EXPECT_EQ(form.grid->columnCount(), 1);
    EXPECT_EQ(recorder.messages, QStringList({QStringLiteral("该模块没有SQL语句！")}));
}

TEST_P(RootFormsDbTest, SavingTheLayoutKeepsTheDraggedOrderAndEveryRow) {
    logIn("001", "system", "Administrator");
    // Serial number 0 is the special case here: the row appears as a column, but its place is
    // never saved.
    addField("frmSample", 0, "Internal", "内部", QString(), 0);
    addField("frmSample", 1, "ColorNo", "颜色编号", QString(), 80);
    addField("frmSample", 2, "ColorName", "颜色名称", QString(), 80);
    addField("frmSample", 3, "Remark", "备注", QString(), 80);
    addField("frmSample", 4, "Dropped", "去掉", QString(), 80);
    TfrmSample form;
    form.buildGrid = true;
    form.show();
    DataGrid* g = form.grid;
    ASSERT_EQ(g->columnCount(), 5);
    // A column the window took away still has its row.
    QVector<GridColumn> cols = g->columns();
    // Takes away "Dropped", the last of the five, so the later saves have a row with no column in
    // the grid.
    cols.removeLast();
    g->setColumns(cols);

    // The first number is the column's index in columns(), which a drag does not change; the
    // second is the place on screen. So index 1 on the next line is still ColorNo, although it now
    // stands third.
    g->moveColumn(3, 0); // Remark to the front
    g->setColumnWidth(1, 150);
    form.SaveColumnLayout(g, "frmSample");
    // The new number is the place on screen plus one. The order is Remark, Internal, ColorNo,
    // ColorName, so Internal uses up 2 without being written and ColorNo gets 3. "Dropped" moves
    // from 4 to 5, or it would share a number with ColorName.
    EXPECT_EQ(fieldOrder("frmSample"), QStringList({"0:Internal:0", "1:Remark:80", "3:ColorNo:150",
                                                    "4:ColorName:80", "5:Dropped:80"}));
    // A second save in the same window still pairs each column with its own row.
    g->moveColumn(0, 0); // Internal (tag 0, never saved as a column) to the front
    g->setColumnWidth(2, 60);
    // The first save gave the rows new numbers, so the tags in the grid must have followed. With
    // the old tags, Remark would look for row 3 and write over ColorNo.
    form.SaveColumnLayout(g, "frmSample");
    EXPECT_EQ(fieldOrder("frmSample"), QStringList({"0:Internal:0", "2:Remark:80", "3:ColorNo:150",
                                                    "4:ColorName:60", "5:Dropped:80"}));
    EXPECT_TRUE(recorder.messages.isEmpty());

    logIn("003", "adder", "录入员");
    // The drag itself is allowed; only the saving is refused, and the stored order stays as the
    // administrator left it.
    g->moveColumn(0, 3);
    form.SaveColumnLayout(g, "frmSample");
    EXPECT_EQ(recorder.messages, QStringList({QStringLiteral("对不起，只有系统管理员有该权限！")}));
    EXPECT_EQ(fieldOrder("frmSample").size(), 5);
    EXPECT_EQ(fieldOrder("frmSample").value(1), "2:Remark:80");
}

TEST_P(RootFormsDbTest, ThePrintMenuListsTheModulesTemplatesAndTheDesigner) {
    logIn("001", "system", "Administrator");
    Connection& c = MainConnection();
    // The templates are inserted as 2 and then 1, so the menu order below proves sorting by
    // number. The third belongs to another module and must not appear.
    for (const auto& [module, no, name] :
         {std::tuple{"frmSample", "2", "销售单样式"}, std::tuple{"frmSample", "1", "简洁样式"},
          std::tuple{"frmOther", "1", "别的模块"}})
        c.exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report) VALUES(?,?,?,?)",
               {module, no, QString::fromUtf8(name), QByteArray(module)});
    TfrmSample form;
    form.show();
    form.BuildPrintMenu();
    QStringList items;
    for (QAction* a : form.suiPrintMenu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + "=" + a->text());
    EXPECT_EQ(items, QStringList({QStringLiteral("Pm1=简洁样式"), QStringLiteral("Pm2=销售单样式"), "-",
                                  QStringLiteral("Designer=报表设计器")}));

    // No report engine yet: choosing a template says so.
    form.suiPrintMenu->actions().at(0)->trigger();
    EXPECT_EQ(recorder.messages, QStringList({QStringLiteral("未知打印方式，不能打印。")}));
    // A window that cannot print does nothing at all.
    form.canPrint = false;
    // Both the template and the designer ask CanPrint first, so the message count stays at one.
    form.suiPrintMenu->actions().at(0)->trigger();
    form.suiPrintMenu->actions().last()->trigger();
    EXPECT_EQ(recorder.messages.size(), 1);

    // With an engine, the module's own template is printed with the operator's name.
    form.canPrint = true;
    ReportTemplate printed;
    QVariantMap vars;
    // Keeps copies of what the printer is given. The lambda refers to locals of this test, and
    // TearDown clears it before anything else can print.
    SetTemplatePrinter([&](QWidget*, const ReportTemplate& t, const QVariantMap& v, bool) {
        printed = t;
        vars = v;
    });
    form.appendToTemplate = "+own";
    form.suiPrintMenu->actions().at(0)->trigger();
    EXPECT_EQ(printed.moduleNo, "frmSample");
    EXPECT_EQ(printed.reportName, QStringLiteral("简洁样式"));
    EXPECT_EQ(printed.report, QByteArray("frmSample+own")); // the window's hook ran before printing
    // The value carries its own single quotes, so the report side receives a text literal and not
    // a bare word.
    EXPECT_EQ(vars.value(QStringLiteral("操作员")).toString(), QStringLiteral("'Administrator'"));

    intLanguage = 1;
    // The menu is built anew to pick up the language. Only the designer's entry is translated;
    // template names are the user's own data and stay as stored.
    form.BuildPrintMenu();
    EXPECT_EQ(form.suiPrintMenu->actions().last()->text(), "Report Designer");
    EXPECT_EQ(form.suiPrintMenu->actions().first()->text(), QStringLiteral("简洁样式"));
}

TEST_P(RootFormsDbTest, CollectingTextsTwiceAddsNoSecondRow) {
    logIn("001", "system", "Administrator");
    TfrmSample form;
    form.show();
    form.N32->trigger();
    // The count after the first run is the yardstick, so the test need not know how many texts the
    // window has. More than 5 only rules out an empty run.
    const int rows =
        MainConnection().scalar("SELECT COUNT(*) FROM JBCompent WHERE ModuleNo='frmSample'").toInt();
    EXPECT_GT(rows, 5);
    form.N32->trigger();
    EXPECT_EQ(MainConnection().scalar("SELECT COUNT(*) FROM JBCompent WHERE ModuleNo='frmSample'").toInt(),
              rows);
    const QList<CompentRow> collected = ReadCompentRows(MainConnection(), "frmSample");
    QStringList names;
    for (const CompentRow& r : collected)
        names << r.otherObj;
    EXPECT_TRUE(names.contains("lblName"));
    EXPECT_TRUE(names.contains("N31"));
    EXPECT_TRUE(names.contains("edtCode"));
    EXPECT_FALSE(names.contains("bAdd")); // tool bar actions are no menu items
    for (const CompentRow& r : collected) {
        if (r.otherObj == "lblName") {
            // A freshly collected row starts with the designed Chinese text in the English column,
            // for someone to replace later.
            EXPECT_EQ(r.strEnglish, QStringLiteral("删除"));
        }
    }

    // Per-form combo texts come from the rows by item key.
    MainConnection().exec(
        "INSERT INTO JBCompent(ModuleNo, OtherOBJ, strChina, SerialNo) VALUES('frmSample','cmbKind','甲',1)");
    QComboBox combo;
    combo.setObjectName("cmbKind");
    // Only key 1 has a row for "cmbKind", so "b" takes its caption from there and "a", with key 0,
    // keeps its text.
    combo.addItem("a", 0);
    combo.addItem("b", 1);
    form.LoadComboItemCaptions(ReadCompentRows(MainConnection(), "frmSample"), &combo);
    EXPECT_EQ(combo.itemText(0), "a");
    EXPECT_EQ(combo.itemText(1), QStringLiteral("甲"));
}

TEST_P(RootFormsDbTest, SampleWindowRendersInBothLanguages) {
    logIn("001", "system", "Administrator");
    addField("frmSample", 1, "ColorNo", "颜色编号", QString(), 0);
    addField("frmSample", 2, "ColorName", "颜色名称", QString(), 120);
    addField("frmSample", 3, "Remark", "备注", QString(), 0);
    // Made once, outside the loop, and shared by both windows; it outlives each form that shows
    // it.
    auto ds = colours();
    for (const int language : {0, 1}) {
        intLanguage = language;
        TfrmSample form;
        form.buildGrid = true;
        form.grid->setDataSet(ds.get());
        form.show();
        // Called by the test after the showing; the title colour checked below is its result.
        form.ColorGridTitles();
        // grab() draws the window into memory, so the test needs no real screen and fails if
        // nothing could be rendered.
        const QImage image = form.grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(form.grid->column(1).titleColor, GridTitleColor());
        // Saving pictures is optional: the variable holds the start of a file path, to which the
        // language ending is added. Only the SQLite run saves, so the second engine does not write
        // the same two files again.
        const QString shot = qEnvironmentVariable("TESSALY_FORM_SHOT");
        if (!shot.isEmpty() && engine() == Engine::SQLite)
            image.save(shot + (language ? "_en.png" : "_zh.png"));
    }
}
