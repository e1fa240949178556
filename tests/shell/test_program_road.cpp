// The program as a newcomer meets it: RunTessaly from an empty data folder,
// the wizard, a list opened from the menu and printed to PDF through its
// print menu, the preview and Qt's file dialog in the operator's language,
// the template designer on the screen and in English, the calculator, the
// help page and the main window's background. Everything happens through
// the program's own start-up, menus, buttons and keys.

#include "tests/shell/AccountTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"

#include "backoffice/reports/PrintTemplateStore.h"
#include "backoffice/reports/ReportDesign.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/HelpWindow.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/StartupRoutines.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uLogoImage.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"
#include "core/ui/Root.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"
#include "core/ui/uMessageBoxDialog.h"
#include "db/AccountDatabase.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <functional>

namespace {

QString PdfToText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool HasChinese(const QString& text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

// Catches the pages the program opens in the desktop's browser.
class OpenedUrls : public QObject {
    Q_OBJECT
  public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "opened"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
  public slots:
    void opened(const QUrl& url) { urls << url; }
};

} // namespace

class ProgramRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage()); // the package that ships beside the program
        m_appName = QApplication::applicationName();
        m_orgName = QApplication::organizationName();
        m_appFont = QApplication::font();
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        QApplication::setApplicationName(m_appName);
        QApplication::setOrganizationName(m_orgName);
        QApplication::setFont(m_appFont);
        EmptyDataFolderTest::TearDown();
    }

    // One run of the program: the wizard logs Administrator in with the
    // language (0 Chinese, 1 English); then `step` is called on every tick
    // with the main window until it returns true; then the main window is
    // closed through its exit question. Message boxes are recorded ("type:
    // text") and answered Yes or OK, except those `step` answers itself
    // (it sees every tick, message boxes included, through the flag).
    int run(int language, std::function<bool(TfrmMain&)> step) {
        boxes.clear();
        bool closeRequested = false, stepDone = false;
        int ticks = 0;
        QTimer driver;
        driver.setInterval(30);
        QObject::connect(&driver, &QTimer::timeout, [&]() {
            if (++ticks > 3000) { // a minute and a half: something waits for what this driver never does
                ADD_FAILURE() << "the run did not end; boxes: " << boxes.join(" / ").toStdString();
                AbandonRun(driver);
                return;
            }
            if (auto* box = VisibleTopLevel<TfrmMessageBoxDialog>()) {
                boxes << QStringLiteral("%1: %2").arg(box->DialogType).arg(box->txtMessage->toPlainText().trimmed().isEmpty()
                                                                                ? box->lblTitle->text()
                                                                                : box->lblTitle->text() + " | " +
                                                                                      box->txtMessage->toPlainText());
                (box->DialogType == mdtQuestion ? box->btnYes : box->btnOK)->click();
                return;
            }
            if (auto* w = VisibleTopLevel<TfrmUseAccount>()) {
                if (w->page() == TfrmUseAccount::tbsSelectAccount) {
                    w->findChild<QPushButton*>("suibtNext")->click();
                } else if (w->page() == TfrmUseAccount::tbsLogin) {
                    w->suidbPassWord->setText(QString());
                    w->suiComboBox1->setCurrentIndex(language);
                    w->findChild<QPushButton*>("suibtLogin")->click();
                } else {
                    w->close();
                }
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* main = qobject_cast<TfrmMain*>(w);
                if (!main) continue;
                if (main->isVisible() && !stepDone) {
                    stepDone = step(*main);
                } else if (main->isVisible() && !closeRequested) {
                    closeRequested = true;
                    Later(main, [main] { main->close(); });
                } else if (!main->isVisible() && closeRequested) {
                    driver.stop();
                    QApplication::quit();
                }
            }
        });
        driver.start();
        const int rc = RunTessaly();
        SetMessageHandler(nullptr);
        return rc;
    }

    QStringList boxes;
    QString m_appName, m_orgName;
    QFont m_appFont;
};
TESSALY_BOTH_ENGINES(ProgramRoadTest);

// From an empty data folder to a PDF of a list, first in Chinese, then, in a
// second run of the program, in English: the colour list opened from the
// menu, its system template chosen in its print menu, the preview's "save as
// PDF" and Qt's own file dialog, which speaks the language of the log-in.
TEST_P(ProgramRoadTest, APrintedListReachesItsPdfThroughTheMenuThePreviewAndTheFileDialog) {
    struct Case {
        int language;
        QString lookIn; // the file dialog's "Look in:" label
        bool chineseDialog;
    } cases[] = {{0, QString(), true}, {1, QStringLiteral("Look in:"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const QString pdf = m_dir.path() + QStringLiteral("/colours-%1.pdf").arg(c.language);
        enum { OpenList, PressPrint, ChooseTemplate, SavePdf, TypeFileName, WaitForPdf, Done } state = OpenList;
        QString fileDialogLabel, templateName;
        int menuItems = 0;
        const int rc = run(c.language, [&](TfrmMain& main) -> bool {
            switch (state) {
            case OpenList: {
                // A second colour, so the print shows the rows the list holds, not one default row.
                if (!MainConnection().exists("SELECT 1 FROM JBColor WHERE ColorNo=?", {"002"}))
                    MainConnection().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName, SystemFlag) VALUES(?,?,?,0)",
                                          {"002", "02", "孔雀蓝"});
                EXPECT_TRUE(main.runMenuItem("Color1"));
                state = PressPrint;
                return false;
            }
            case PressPrint: {
                QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
                if (!sub || !sub->widget() || sub->widget()->objectName() != "frmColorInfo") return false;
                auto* print = sub->widget()->findChild<QToolButton*>("suitbPrint");
                EXPECT_TRUE(print);
                if (!print) return true;
                Later(print, [print] { print->click(); }); // drops the print menu down
                state = ChooseTemplate;
                return false;
            }
            case ChooseTemplate: {
                QMenu* menu = VisibleTopLevel<QMenu>();
                if (!menu) return false;
                QAction* first = nullptr;
                for (QAction* a : menu->actions()) {
                    if (!a->isSeparator()) ++menuItems;
                    if (!first && a->objectName().startsWith("Pm")) first = a;
                }
                EXPECT_TRUE(first) << "no template in the print menu";
                if (!first) {
                    menu->close();
                    return true;
                }
                templateName = first->text();
                menu->setActiveAction(first);
                Later(menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
                state = SavePdf;
                return false;
            }
            case SavePdf: {
                auto* preview = VisibleTopLevel<ReportPreviewDialog>();
                if (!preview) return false;
                EXPECT_GE(preview->pageCount(), 1);
                QAction* save = preview->findChild<QAction*>("actSavePdf");
                EXPECT_TRUE(save);
                if (!save) return true;
                Later(preview, [save] { save->trigger(); });
                state = TypeFileName;
                return false;
            }
            case TypeFileName: {
                auto* dialog = VisibleTopLevel<QFileDialog>();
                if (!dialog) return false;
                // Qt's own dialog (a native one would not be a widget here).
                if (auto* label = dialog->findChild<QLabel*>("lookInLabel")) fileDialogLabel = label->text();
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                EXPECT_TRUE(name);
                if (!name) {
                    dialog->close();
                    return true;
                }
                // The whole name at once and the dialog's own accept: typed letters
                // let the completer pop up on a busy machine and take the Return.
                name->setText(pdf);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                state = WaitForPdf;
                return false;
            }
            case WaitForPdf: {
                if (!QFile::exists(pdf)) return false;
                if (auto* preview = VisibleTopLevel<ReportPreviewDialog>()) {
                    QAction* close = preview->findChild<QAction*>("actClose");
                    Later(preview, [close] { close->trigger(); });
                    return false;
                }
                state = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(state, Done);
        EXPECT_GE(menuItems, 2); // the template(s) and the designer
        // No message but the exit question: printing is installed by the start-up.
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("%1: ").arg(int(mdtQuestion))));
        ASSERT_TRUE(QFile::exists(pdf));
        const QString text = PdfToText(pdf);
        for (const QString& expected : {templateName, QStringLiteral("Non-Color"), QStringLiteral("孔雀蓝")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n" << text.toStdString();
        if (c.chineseDialog)
            EXPECT_TRUE(HasChinese(fileDialogLabel)) << fileDialogLabel.toStdString();
        else
            EXPECT_EQ(fileDialogLabel, c.lookIn);
    }
}

// Printing without preview on a machine without a default printer offers
// Qt's print dialog instead of stopping: a PDF file chosen there is written.
TEST_P(ProgramRoadTest, PrintingWithoutAPrinterOffersThePrintDialogAndWritesAPdf) {
    SetDefaultPrinterLookup([] { return QString(); }); // a machine without a printer
    const QString pdf = m_dir.path() + QStringLiteral("/no-printer.pdf");
    enum { OpenList, PressPrint, ChooseTemplate, ChoosePdf, WaitForPdf, Done } state = OpenList;
    bool dialogSeen = false;
    const int rc = run(0, [&](TfrmMain& main) -> bool {
        switch (state) {
        case OpenList:
            blnPrintPreview = false;
            EXPECT_TRUE(main.runMenuItem("Color1"));
            state = PressPrint;
            return false;
        case PressPrint: {
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            if (!sub || !sub->widget() || sub->widget()->objectName() != "frmColorInfo") return false;
            auto* print = sub->widget()->findChild<QToolButton*>("suitbPrint");
            Later(print, [print] { print->click(); });
            state = ChooseTemplate;
            return false;
        }
        case ChooseTemplate: {
            QMenu* menu = VisibleTopLevel<QMenu>();
            if (!menu) return false;
            QAction* first = nullptr;
            for (QAction* a : menu->actions())
                if (!first && a->objectName().startsWith("Pm")) first = a;
            EXPECT_TRUE(first);
            if (!first) {
                menu->close();
                return true;
            }
            menu->setActiveAction(first);
            Later(menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
            state = ChoosePdf;
            return false;
        }
        case ChoosePdf: {
            auto* dialog = VisibleTopLevel<QPrintDialog>();
            if (!dialog) return false;
            dialogSeen = true;
            auto* printers = dialog->findChild<QComboBox*>("printers");
            auto* file = dialog->findChild<QLineEdit*>("filename");
            EXPECT_TRUE(printers && file);
            if (!printers || !file) {
                dialog->reject();
                return true;
            }
            int pdfItem = -1;
            for (int i = 0; i < printers->count(); ++i)
                if (printers->itemText(i).contains("PDF")) pdfItem = i;
            EXPECT_GE(pdfItem, 0);
            printers->setCurrentIndex(pdfItem);
            file->setText(pdf);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            state = WaitForPdf;
            return false;
        }
        case WaitForPdf:
            if (!QFile::exists(pdf) || VisibleTopLevel<QPrintDialog>()) return false;
            state = Done;
            return true;
        case Done:
            return true;
        }
        return true;
    });
    SetDefaultPrinterLookup(nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(state, Done);
    EXPECT_TRUE(dialogSeen);
    // Nothing but the exit question: no "no default printer" message.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(PdfToText(pdf).contains(QStringLiteral("Non-Color"))) << PdfToText(pdf).toStdString();
}

// The template designer, reached from a list's print menu and its template
// manager ("新 增", a name, a model), fits the screen and shows no Chinese
// caption of its own in English.
TEST_P(ProgramRoadTest, TheDesignerFitsTheScreenAndSpeaksTheOperatorsLanguage) {
    for (const int language : {1, 0}) {
        SCOPED_TRACE(language);
        enum { OpenList, PressPrint, ChooseDesigner, PressAdd, TypeName, ChooseModel, LookAtDesigner, Leave, Done } state =
            OpenList;
        QStringList chineseCaptions;
        QRect frame, room;
        QSize minimum;
        const int rc = run(language, [&](TfrmMain& main) -> bool {
            switch (state) {
            case OpenList:
                EXPECT_TRUE(main.runMenuItem("Color1"));
                state = PressPrint;
                return false;
            case PressPrint: {
                QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
                if (!sub || !sub->widget() || sub->widget()->objectName() != "frmColorInfo") return false;
                auto* print = sub->widget()->findChild<QToolButton*>("suitbPrint");
                Later(print, [print] { print->click(); });
                state = ChooseDesigner;
                return false;
            }
            case ChooseDesigner: {
                QMenu* menu = VisibleTopLevel<QMenu>();
                if (!menu) return false;
                QAction* designer = nullptr;
                for (QAction* a : menu->actions())
                    if (a->objectName() == "Designer") designer = a;
                EXPECT_TRUE(designer);
                if (!designer) return true;
                menu->setActiveAction(designer);
                Later(menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
                state = PressAdd;
                return false;
            }
            case PressAdd: {
                auto* manager = VisibleTopLevel<TfrmReportDesign>();
                if (!manager) return false;
                if (language == 1)
                    for (QPushButton* b : manager->findChildren<QPushButton*>())
                        if (b->isVisible() && HasChinese(b->text())) chineseCaptions << b->text();
                Later(manager->btAdd, [manager] { manager->btAdd->click(); });
                state = TypeName;
                return false;
            }
            case TypeName: {
                auto* names = VisibleTopLevel<TfrmRepNameInPut>();
                if (!names) return false;
                QTest::keyClicks(names->edtName, QStringLiteral("Shop copy"));
                names->btOK->click();
                state = ChooseModel;
                return false;
            }
            case ChooseModel: {
                auto* models = VisibleTopLevel<TfrmReptModel>();
                if (!models) return false;
                if (language == 1 && HasChinese(models->windowTitle())) chineseCaptions << models->windowTitle();
                models->btOK->click();
                state = LookAtDesigner;
                return false;
            }
            case LookAtDesigner: {
                auto* dialog = VisibleTopLevel<ReportDesignerDialog>();
                if (!dialog) return false;
                QApplication::processEvents();
                frame = dialog->frameGeometry();
                room = dialog->screen()->availableGeometry();
                minimum = dialog->minimumSizeHint();
                SaveShot(dialog, QStringLiteral("designer-%1").arg(language));
                if (language == 1) {
                    // Every caption of the designer itself; the template's own
                    // name and contents (data, in the fields) are left out.
                    for (QAction* a : dialog->findChildren<QAction*>())
                        if (HasChinese(a->text()) || HasChinese(a->toolTip())) chineseCaptions << a->text();
                    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                        if (HasChinese(b->text())) chineseCaptions << b->text();
                    for (QGroupBox* g : dialog->findChildren<QGroupBox*>())
                        if (HasChinese(g->title())) chineseCaptions << g->title();
                    for (QLabel* l : dialog->findChildren<QLabel*>())
                        if (HasChinese(l->text())) chineseCaptions << l->text();
                    for (QComboBox* box : dialog->findChildren<QComboBox*>())
                        if (box->objectName() == "cmbBandKind" || box->objectName() == "cmbHAlign" ||
                            box->objectName() == "cmbVAlign")
                            for (int i = 0; i < box->count(); ++i)
                                if (HasChinese(box->itemText(i))) chineseCaptions << box->itemText(i);
                    const QString title = dialog->windowTitle().section(QStringLiteral(" - "), 0, 0);
                    if (HasChinese(title)) chineseCaptions << title;
                }
                state = Leave;
                return false;
            }
            case Leave: {
                if (auto* dialog = VisibleTopLevel<ReportDesignerDialog>()) {
                    dialog->designer()->setModified(false); // nothing to keep
                    dialog->close();
                    return false;
                }
                if (auto* manager = VisibleTopLevel<TfrmReportDesign>()) {
                    manager->btQuit->click();
                    return false;
                }
                state = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(state, Done);
        EXPECT_TRUE(chineseCaptions.isEmpty()) << chineseCaptions.join(" / ").toStdString();
        // The whole window, title bar and all, is on the screen, and it could be smaller still.
        EXPECT_TRUE(room.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height() << " in " << room.width() << "x" << room.height();
        EXPECT_LE(minimum.width(), room.width());
        EXPECT_LE(minimum.height(), room.height());
    }
}

// In the designer, "字段" on the tool bar puts in the field chosen in the
// field list, each time another one: never the first field again, nor the
// field put in before.
TEST_P(ProgramRoadTest, TheDesignersFieldButtonPutsInTheChosenField) {
    enum {
        OpenList,
        PressPrint,
        ChooseDesigner,
        PressAdd,
        TypeName,
        ChooseModel,
        AddFields,
        Leave,
        Done
    } state = OpenList;
    QStringList chosen, added;
    const int rc = run(0, [&](TfrmMain& main) -> bool {
        switch (state) {
        case OpenList:
            EXPECT_TRUE(main.runMenuItem("Color1"));
            state = PressPrint;
            return false;
        case PressPrint: {
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            if (!sub || !sub->widget() || sub->widget()->objectName() != "frmColorInfo") return false;
            auto* print = sub->widget()->findChild<QToolButton*>("suitbPrint");
            Later(print, [print] { print->click(); });
            state = ChooseDesigner;
            return false;
        }
        case ChooseDesigner: {
            QMenu* menu = VisibleTopLevel<QMenu>();
            if (!menu) return false;
            QAction* designer = nullptr;
            for (QAction* a : menu->actions())
                if (a->objectName() == "Designer") designer = a;
            EXPECT_TRUE(designer);
            if (!designer) return true;
            menu->setActiveAction(designer);
            Later(menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
            state = PressAdd;
            return false;
        }
        case PressAdd: {
            auto* manager = VisibleTopLevel<TfrmReportDesign>();
            if (!manager) return false;
            Later(manager->btAdd, [manager] { manager->btAdd->click(); });
            state = TypeName;
            return false;
        }
        case TypeName: {
            auto* names = VisibleTopLevel<TfrmRepNameInPut>();
            if (!names) return false;
            QTest::keyClicks(names->edtName, QStringLiteral("Fields"));
            names->btOK->click();
            state = ChooseModel;
            return false;
        }
        case ChooseModel: {
            auto* models = VisibleTopLevel<TfrmReptModel>();
            if (!models) return false;
            models->btOK->click();
            state = AddFields;
            return false;
        }
        case AddFields: {
            auto* dialog = VisibleTopLevel<ReportDesignerDialog>();
            if (!dialog) return false;
            ReportDesigner* designer = dialog->designer();
            auto* list = designer->findChild<QListWidget*>("lstFields");
            QAction* field = designer->findChild<QAction*>("actAddField");
            EXPECT_TRUE(list && field);
            if (!list || !field) return true;
            EXPECT_GE(list->count(), 3);
            for (int row : {2, 1}) {
                if (row >= list->count()) break;
                QListWidgetItem* item = list->item(row);
                const QRect box = list->visualItemRect(item);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
                chosen << item->text();
                field->trigger();
                const ReportLayout layout = designer->reportTemplate();
                const int band = designer->selectedBand(), object = designer->selectedObject();
                if (band >= 0 && object >= 0) added << layout.bands[band].objects[object].text;
            }
            state = Leave;
            return false;
        }
        case Leave: {
            if (auto* dialog = VisibleTopLevel<ReportDesignerDialog>()) {
                dialog->designer()->setModified(false);
                dialog->close();
                return false;
            }
            if (auto* manager = VisibleTopLevel<TfrmReportDesign>()) {
                manager->btQuit->click();
                return false;
            }
            state = Done;
            return true;
        }
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(state, Done);
    EXPECT_EQ(chosen.size(), 2);
    EXPECT_EQ(added, chosen);
}

// The desktop calculator that install-deps.sh installs, started from the
// menu; a missing one is said so. Help ("帮助说明") shows our own page in
// the operator's language, in a window of the program. The background behind the module windows is the
// logo holder's picture, stretched over the whole area.
TEST_P(ProgramRoadTest, CalculatorHelpAndBackgroundFromTheMainWindow) {
    // A stand-in calculator first on the path, which leaves a mark when started.
    QTemporaryDir bin;
    const QString mark = bin.path() + "/started";
    {
        QFile script(bin.path() + "/galculator");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + path);
    qunsetenv("TESSALY_NO_BROWSER"); // the page goes to the handler below, not to a browser
    OpenedUrls opened;

    struct Case {
        int language;
        QString page, heading;
    } cases[] = {{0, "tessaly-help-zh.html", "帮助说明"}, {1, "tessaly-help-en.html", "Help"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        opened.urls.clear();
        QFile::remove(mark);
        enum { Calculator, WaitForCalculator, MissingCalculator, Help, Done } state = Calculator;
        int waited = 0;
        QImage area;
        QColor pictureCentre;
        QSize viewport, texture;
        bool logoHidden = false;
        QString logoTitle, logoName, helpShown;
        const int rc = run(c.language, [&](TfrmMain& main) -> bool {
            switch (state) {
            case Calculator:
                EXPECT_TRUE(main.runMenuItem("N55"));
                state = WaitForCalculator;
                return false;
            case WaitForCalculator:
                if (!QFile::exists(mark) && ++waited < 200) return false;
                // A calculator that is not there: its own message, nothing else.
                WriteIniString(strIniFileName, "Programs", "Calculator", "/nonexistent/calc");
                Later(&main, [&main] { EXPECT_TRUE(main.runMenuItem("N55")); }); // its message is modal
                state = MissingCalculator;
                return false;
            case MissingCalculator:
                if (boxes.isEmpty()) return false; // the message, answered by the driver
                WriteIniString(strIniFileName, "Programs", "Calculator", QString());
                // Help: the menu item, which carries the key F1.
                EXPECT_EQ(main.menuItem("NHelpDocunment")->shortcut(), QKeySequence(Qt::Key_F1));
                EXPECT_TRUE(main.runMenuItem("NHelpDocunment"));
                state = Help;
                return false;
            case Help: {
                // The help window stays open; the program's end closes it.
                if (auto* help = VisibleTopLevel<THelpWindow>())
                    helpShown = help->txtHelp->source().toLocalFile();
                SaveShot(&main, QStringLiteral("main-window-%1").arg(c.language));
                // The background, behind the windows that opened with the main window.
                main.mdiArea()->closeAllSubWindows();
                viewport = main.mdiArea()->viewport()->size();
                texture = main.mdiArea()->background().texture().size();
                area = main.mdiArea()->viewport()->grab().toImage();
                const QImage picture = main.Image1.toImage().scaled(viewport, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation);
                pictureCentre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
                if (frmLogoImage) {
                    logoHidden = !frmLogoImage->isVisible() && !frmLogoImage->imgKelan_Title->isVisible() &&
                                 !frmLogoImage->imgKelan_Welcome->isVisible() &&
                                 !frmLogoImage->imgKelan_Background->isVisible();
                    logoTitle = frmLogoImage->windowTitle();
                    logoName = frmLogoImage->objectName();
                    EXPECT_EQ(main.Image1.toImage(),
                              TfrmLogoImage::pictureOf(frmLogoImage->imgKelan_Background).toImage());
                    for (QLabel* picture : {frmLogoImage->imgKelan_Title, frmLogoImage->imgKelan_Welcome,
                                            frmLogoImage->imgKelan_Background})
                        EXPECT_FALSE(TfrmLogoImage::pictureOf(picture).isNull()) << picture->objectName().toStdString();
                }
                state = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(QFile::exists(mark)) << "the calculator was not started";
        // The exit question, and before it the missing calculator by its name.
        ASSERT_EQ(boxes.size(), 2) << boxes.join(" / ").toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("%1: ").arg(int(mdtError)))) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("/nonexistent/calc")) << boxes[0].toStdString();

        // The help shows in the program's own window, asking no browser; the
        // page it shows is written into the data folder.
        EXPECT_TRUE(opened.urls.isEmpty()) << opened.urls.size();
        EXPECT_TRUE(helpShown.endsWith("/" + c.page)) << helpShown.toStdString();
        const QString page = DataFolder() + QStringLiteral("/help/") + c.page;
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains(c.heading));
        EXPECT_TRUE(html.contains("ConfigServer.ini")); // where the data lives
        EXPECT_TRUE(html.contains("Backup/"));          // and how it is backed up

        EXPECT_EQ(logoName, "frmLogoImage"); // the main window made the logo holder
        EXPECT_TRUE(logoHidden);
        EXPECT_TRUE(logoTitle.startsWith("Logo"));
        ASSERT_FALSE(viewport.isEmpty());
        EXPECT_EQ(texture, viewport); // stretched over the whole area, not tiled
        const QColor shown = area.pixelColor(area.width() / 2, area.height() / 2);
        EXPECT_LE(std::abs(shown.red() - pictureCentre.red()) + std::abs(shown.green() - pictureCentre.green()) +
                      std::abs(shown.blue() - pictureCentre.blue()),
                  24)
            << shown.name().toStdString() << " vs " << pictureCentre.name().toStdString();
    }
    qputenv("PATH", path);
    qputenv("TESSALY_NO_BROWSER", "1");
}

// The employee, client and supplier lists as the menu opens them: both
// entries of the employee list reach one window, and each list's report
// button holds copies of the main menu's report items, in order, as disabled
// and as hidden as the items themselves, in the operator's language.
TEST_P(ProgramRoadTest, PartnerListsCopyTheMainMenusReportItems) {
    const struct {
        int language;
        QStringList employeeReports;
    } cases[] = {
        {0, {QStringLiteral("业务员采购汇总表"), QStringLiteral("业务员采购明细表"), QStringLiteral("业务员销售汇总表"),
             QStringLiteral("业务员销售明细表")}},
        {1, {"Purchases by Salesman", "Purchase Details by Salesman", "Sales by Salesman", "Sales Details by Salesman"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // What a list's report button offers: captions, "-" for a separator, "(hidden)" and "(on)" marks.
        auto reportsOf = [](QWidget* list) {
            QStringList shown;
            auto* menu = list->findChild<QMenu*>("suipopReport");
            if (!menu) return shown;
            // A copy whose enabling differs from the main menu's item is marked.
            auto* main = qobject_cast<TfrmMain*>(list->window());
            for (QAction* a : menu->actions()) {
                QAction* original = main ? main->menuItem(a->objectName()) : nullptr;
                const bool differs = original && original->isEnabled() != a->isEnabled();
                shown << (a->isSeparator() ? QStringLiteral("-")
                                           : a->text() + (a->isVisible() ? "" : " (hidden)") +
                                                 (differs ? " (differs)" : ""));
            }
            return shown;
        };
        auto openLists = [](TfrmMain& main, const QString& form) {
            int n = 0;
            for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
                if (sub->widget() && sub->widget()->objectName() == form) ++n;
            return n;
        };
        QStringList employee, client, supplier;
        int employeeWindows = 0;
        enum { Assistants, Employees, Clients, Suppliers, Done } state = Assistants;
        const int rc = run(c.language, [&](TfrmMain& main) -> bool {
            switch (state) {
            case Assistants:
                EXPECT_TRUE(main.runMenuItem("NQTEmployee"));
                state = Employees;
                return false;
            case Employees:
                if (!openLists(main, "frmEmployeeInfo")) return false;
                EXPECT_TRUE(main.runMenuItem("NJBEmployee")); // the same window again
                employeeWindows = openLists(main, "frmEmployeeInfo");
                employee = reportsOf(main.mdiArea()->activeSubWindow()->widget());
                EXPECT_TRUE(main.runMenuItem("NJBClient"));
                state = Clients;
                return false;
            case Clients: {
                QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
                if (!sub || !sub->widget() || sub->widget()->objectName() != "frmClientInfo") return false;
                client = reportsOf(sub->widget());
                EXPECT_TRUE(main.runMenuItem("NJBSupplier"));
                state = Suppliers;
                return false;
            }
            case Suppliers: {
                QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
                if (!sub || !sub->widget() || sub->widget()->objectName() != "frmSupplierInfo") return false;
                supplier = reportsOf(sub->widget());
                state = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(state, Done);
        EXPECT_EQ(employeeWindows, 1);
        EXPECT_EQ(employee, c.employeeReports);
        // Fifteen entries with three separators; the sales return reports are hidden in the menu.
        ASSERT_EQ(client.size(), 15) << client.join(" / ").toStdString();
        EXPECT_EQ(client.count("-"), 3);
        EXPECT_TRUE(client[2].endsWith(" (hidden)")) << client[2].toStdString();
        EXPECT_TRUE(client[3].endsWith(" (hidden)")) << client[3].toStdString();
        ASSERT_EQ(supplier.size(), 14) << supplier.join(" / ").toStdString();
        EXPECT_EQ(supplier.count("-"), 3);
        EXPECT_EQ(supplier.last(), c.language ? QStringLiteral("Supplier Debts") : QStringLiteral("供应商欠款统计"));
        for (const QString& entry : client + supplier + employee)
            EXPECT_FALSE(entry.endsWith(" (differs)")) << entry.toStdString(); // on exactly when the menu's item is
        // Only the exit question.
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
    }
}

#include "test_program_road.moc"

// The partners and the smaller base data from the menu, in Chinese and in
// English: each item opens its list (the shop assistants' item the employee
// list), and a client typed into the client list's editor is saved and shown.
TEST_P(ProgramRoadTest, TheBaseDataListsOpenFromTheMenuAndAClientIsAdded) {
    const struct {
        const char* item;
        const char* form;
    } items[] = {{"NJBEmployee", "frmEmployeeInfo"},   {"NQTEmployee", "frmEmployeeInfo"},
                 {"NJBClient", "frmClientInfo"},       {"NJBClientLevel", "frmClientLevelInfo"},
                 {"NJBSupplier", "frmSupplierInfo"},   {"NJBStore", "frmStoreInfo"},
                 {"NJBPayType", "frmRePayTypeInfo"},   {"NJBExpense", "frmExpenseInfo"},
                 {"NJBBrand", "frmBrandInfo"},         {"NJBOtherInOut", "frmInOutTypeInFo"}};
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        int next = 0;
        bool waiting = false, clientTyped = false, clientSaved = false;
        QStringList opened;
        const int rc = run(language, [&](TfrmMain& main) -> bool {
            if (next < int(std::size(items))) {
                if (!waiting) {
                    EXPECT_TRUE(main.runMenuItem(QString::fromLatin1(items[next].item))) << items[next].item;
                    waiting = true;
                    return false;
                }
                QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
                if (!sub || !sub->widget() || sub->widget()->objectName() != QLatin1String(items[next].form))
                    return false;
                opened << sub->widget()->objectName();
                SaveShot(sub->widget(), QStringLiteral("road_%1_%2").arg(items[next].form).arg(language));
                ++next;
                waiting = false;
                return false;
            }
            // The client list: "新增", a name, "保存[F5]" (the code is filled by itself).
            QMdiSubWindow* sub = nullptr;
            for (QMdiSubWindow* s : main.mdiArea()->subWindowList())
                if (s->widget() && s->widget()->objectName() == QLatin1String("frmClientInfo")) sub = s;
            if (!sub) return true;
            auto* list = dynamic_cast<TfrmRootBaseInfo*>(sub->widget());
            if (!list) return true;
            if (!clientTyped) {
                clientTyped = true;
                Later(list, [list] { list->suitbAdd->click(); });
                return false;
            }
            if (!clientSaved) {
                TfrmRootSet* editor = list->frmSRootSet;
                if (!editor || !editor->isVisible()) return false;
                auto* name = editor->findChild<QLineEdit*>("suidbName");
                EXPECT_TRUE(name);
                if (!name) return true;
                name->setFocus();
                QTest::keyClicks(name, QStringLiteral("O'Neil Fashion %1").arg(language));
                clientSaved = true;
                Later(editor, [editor] { editor->suibtSave->click(); });
                return false;
            }
            if (list->frmSRootSet && list->frmSRootSet->isVisible()) return false;
            // Saved with the first four-digit code, and shown in the list.
            EXPECT_EQ(MainConnection()
                          .scalar("SELECT ClientCode FROM JBClient WHERE ClientName=?",
                                  {QStringLiteral("O'Neil Fashion %1").arg(language)})
                          .toString(),
                      QStringLiteral("000%1").arg(language + 1)); // the second run finds the first's client
            EXPECT_GE(list->dtsBaseData->rowCount(), 1);
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(opened.size(), int(std::size(items))) << opened.join(',').toStdString();
        EXPECT_TRUE(clientSaved);
    }
}
