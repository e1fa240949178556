// An operator who only views cannot change anything, by any control: a clerk
// holding 浏览 on every module logs in through the real program (RunTessaly),
// opens every window of the main menu through its item, and presses every
// enabled, visible button, action and menu item of the window and of each
// dialog a press opens, down to a bounded depth, answering every question Yes
// and every file dialog with a file in a temporary folder. After each press
// the database is as before (the action log's lines of windows opened and
// left aside) and no file is written that his rights withhold.
//
// The suite runs the viewer in Chinese on both engines. The long run, with
// TESSALY_VIEWER_PRESSES_LONG=1, adds the English log-in, a deeper crawl, and
// the clerks holding 浏览 with 打印 but no 导出, and 浏览 with 导出 but no 打印.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "core/ui/Root.h"
#include "core/ui/uMessageBoxDialog.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <iostream>

namespace viewer_presses {

bool longRun() { return qEnvironmentVariableIntValue("TESSALY_VIEWER_PRESSES_LONG") == 1; }

// ---- what the database holds ------------------------------------------------------------------

// Every table's row count and a hash of its rows, by table. The action log
// counts without the lines of windows opened and left, which every viewer
// writes.
using Fingerprint = QMap<QString, QString>;

QStringList accountTables(Connection& c) {
    QStringList tables;
    QSqlQuery q = c.engine() == Engine::SQLite
                      ? c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                               "'sqlite%' ORDER BY name"))
                      : c.query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                               "table_schema='public' AND table_type='BASE TABLE' ORDER BY 1"));
    while (q.next())
        tables << q.value(0).toString();
    return tables;
}

Fingerprint fingerprintOf(Connection& c, const QStringList& tables) {
    Fingerprint f;
    for (const QString& table : tables) {
        const bool log = table.compare(QLatin1String("XTUserLog"), Qt::CaseInsensitive) == 0;
        QSqlQuery q = c.query(
            log ? QStringLiteral("SELECT LogId, UserNo, ActionContent FROM XTUserLog WHERE ActionContent NOT LIKE ? "
                                 "AND ActionContent NOT LIKE ? ORDER BY LogId")
                : QStringLiteral("SELECT * FROM %1").arg(table),
            log ? QVariantList{QStringLiteral(" 进入%模块"), QStringLiteral(" 退出%模块")} : QVariantList{});
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("\x01") : q.value(i).toString());
            rows << cells.join(QChar(0x1f));
        }
        rows.sort(); // the engines need not return a table's rows in one order
        f.insert(table, QString::number(rows.size()) + QLatin1Char(':') +
                            QString::fromLatin1(QCryptographicHash::hash(rows.join(QChar(0x1e)).toUtf8(),
                                                                         QCryptographicHash::Md5)
                                                    .toHex()));
    }
    return f;
}

// A mark that moves whenever another connection commits a write: SQLite's
// data version of this connection, PostgreSQL's next transaction number. The
// whole fingerprint is taken again only when it moved.
QString writeMark(Connection& c) {
    return c.scalar(c.engine() == Engine::SQLite ? QStringLiteral("PRAGMA data_version")
                                                 : QStringLiteral("SELECT pg_snapshot_xmax(pg_current_snapshot())"))
        .toString();
}

QStringList changedTables(const Fingerprint& before, const Fingerprint& after) {
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value()) out << it.key();
    return out;
}

// ---- what a window offers to press ------------------------------------------------------------

struct Press {
    QPointer<QObject> target; // a QAction or a QAbstractButton
    QString key;              // class, name and caption: a control met again in the window is pressed once
    QString caption;
};

QString captionOf(const QObject* o) {
    if (auto* a = qobject_cast<const QAction*>(o)) return a->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->text();
    return QString();
}

bool pressable(const QObject* o) {
    if (auto* a = qobject_cast<const QAction*>(o)) return a->isEnabled() && a->isVisible();
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->isEnabled() && b->isVisible();
    return false;
}

// Controls that leave the window go last, so the rest is pressed first.
bool leaves(const QString& caption, const QString& name) {
    static const QStringList words = {QStringLiteral("退出"), QStringLiteral("关闭"), QStringLiteral("取消"),
                                      QStringLiteral("返回"), QStringLiteral("Exit"), QStringLiteral("Close"),
                                      QStringLiteral("Cancel"), QStringLiteral("Quit")};
    const QString plain = QString(caption).remove(QLatin1Char(' ')).remove(QLatin1Char('&'));
    for (const QString& w : words)
        if (plain.contains(w, Qt::CaseInsensitive)) return true;
    return name == QLatin1String("bQuit");
}
// Moving to a stored document goes first, so the rest meets one shown.
bool navigates(const QString& name) {
    return name == QLatin1String("bLastOrder") || name == QLatin1String("bFirOrder");
}

// Every enabled, visible control of the window: its buttons (a button with a
// menu by its menu's items), its actions shown on a visible widget or bound
// to a key of the window, and the items of its menus as they show when opened.
QList<Press> pressesOf(QWidget* window) {
    QList<Press> first, middle, last;
    QSet<QString> seen;
    QSet<const QObject*> taken;
    const auto add = [&](QObject* o, const QString& where) {
        if (!o || taken.contains(o) || !pressable(o)) return;
        if (auto* a = qobject_cast<QAction*>(o); a && (a->isSeparator() || a->menu())) return;
        taken.insert(o);
        const QString caption = captionOf(o);
        const QString key = QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('/') + o->objectName() +
                            QLatin1Char('/') + QString(caption).remove(QLatin1Char(' '));
        if (seen.contains(key)) return;
        seen.insert(key);
        Press p{o, key, where + (caption.isEmpty() ? o->objectName() : caption)};
        (navigates(o->objectName()) ? first : leaves(caption, o->objectName()) ? last : middle) << p;
    };
    const auto addMenu = [&](QMenu* menu, const QString& where) {
        // A menu sets its items as it opens.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                emit a->menu()->aboutToShow();
                for (QAction* sub : a->menu()->actions())
                    add(sub, where + a->text() + QStringLiteral(" › "));
            } else {
                add(a, where);
            }
        }
    };
    // A button's drop-down menu opens only from the button: not at all while
    // the button is greyed or hidden.
    QSet<QMenu*> buttonMenus;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        QMenu* m = nullptr;
        if (auto* tool = qobject_cast<QToolButton*>(b)) m = tool->menu();
        if (auto* push = qobject_cast<QPushButton*>(b)) m = push->menu();
        if (!m) continue;
        buttonMenus.insert(m);
        if (b->isVisible() && b->isEnabled()) addMenu(m, b->text() + QStringLiteral(" › "));
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        if (auto* push = qobject_cast<QPushButton*>(b); push && push->menu()) continue;
        if (qobject_cast<QMdiSubWindow*>(b->parentWidget())) continue;
        if (b->inherits("QCheckBox") || b->inherits("QRadioButton")) continue;
        // The title bar's and the tab strip's own buttons are no controls of the window.
        if (b->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (auto* tool = qobject_cast<QToolButton*>(b)) {
            if (tool->menu() && tool->popupMode() == QToolButton::InstantPopup) continue;
            if (QAction* a = tool->defaultAction()) {
                add(a, QString());
                continue;
            }
        }
        add(b, QString());
    }
    for (QAction* a : window->findChildren<QAction*>()) {
        bool shown = false;
        for (QObject* o : a->associatedObjects()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !qobject_cast<QMenu*>(w) && w->isVisible()) shown = true;
        }
        if (shown) add(a, QString());
    }
    for (QMenu* m : window->findChildren<QMenu*>()) {
        if (buttonMenus.contains(m)) continue;
        // A submenu is met through its parent menu; a menu of a greyed action's widget nowhere.
        if (m->menuAction() && !m->menuAction()->associatedObjects().isEmpty()) {
            bool underButton = false;
            for (QObject* o : m->menuAction()->associatedObjects())
                if (auto* parent = qobject_cast<QMenu*>(o); parent && buttonMenus.contains(parent)) underButton = true;
            if (underButton) continue;
        }
        addMenu(m, QString());
    }
    return first + middle + last;
}

// ---- the windows the crawl keeps track of -----------------------------------------------------

bool isMessageBox(QWidget* w) { return qobject_cast<TfrmMessageBoxDialog*>(w) != nullptr; }

// A window of its own: a dialog or a top-level window, not a tool tip or a popup.
bool ownWindow(QWidget* w) {
    if (!w->isWindow() || !w->isVisible()) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

void leaveWindowNow(QWidget* w, TfrmMain* main) {
    if (!w) return;
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->reject();
        return;
    }
    if (auto* d = qobject_cast<TfrmRootDialog*>(w)) {
        d->reject();
        return;
    }
    if (main && main->mdiArea())
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (sub->widget() == w) {
                sub->close();
                return;
            }
    w->close();
}

// Left after the driver's tick: leaving may ask a question, whose loop the
// driver must be free to answer.
void leaveWindow(QWidget* w, TfrmMain* main) {
    QTimer::singleShot(0, main, [w = QPointer<QWidget>(w), main] { leaveWindowNow(w, main); });
}

struct Frame {
    QPointer<QWidget> window;
    QString path; // the road to it, as the report names it
    QList<Press> todo;
    QSet<QString> pressed;
    int depth = 0;
    bool busy = false;     // a press of this frame has not returned yet
    bool collected = false;
    int settle = 0;        // ticks waited for the window to draw its controls
    int opened = 1;        // times the menu opened it
};

struct Profile {
    QString name;
    QStringList rights; // XTSysRight.AsRightName held on every module beside 浏览
};

} // namespace viewer_presses

using namespace viewer_presses;

class ViewerPressesRoadTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        TfrmMain::splashMilliseconds = 0;
        qputenv("TESSALY_NO_BROWSER", "1");
        SetUpgradePackagePath(BaseUpgradePackage());
        if (engine() == Engine::PostgreSQL) {
            const QString ini = dataFolder() + "/ConfigServer.ini";
            WriteTestServerIni(ini, engine());
        }
        registerAccount(QStringLiteral("浏览帐套"), 1);
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES('002','clerk',?,?,0,0)",
                    {QStringLiteral("店员"), HashPasswordWithSalt(QStringLiteral("pw"), QByteArray(16, 'r'), 1000)});
        seed();
    }
    void TearDown() override {
        SetUpgradePackagePath(QString());
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    // A few rows for the windows to show: goods, a supplier and a client,
    // an approved manufacturing order not yet completed, and a line of the
    // action log of the viewer's own (so a log cleared shows).
    void seed() {
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, BaseUnit, CSOptions, CGroupNo, "
                    "SGroupNo, CombineFlag) VALUES('VP1','VP1','VP1',?,?,0,'001','001',1)",
                    {QStringLiteral("浏览衫"), QStringLiteral("件")});
        conn().exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('VPS','VPS',?)",
                    {QStringLiteral("浏览供应商")});
        conn().exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('VPC','VPC',?)",
                    {QStringLiteral("浏览客户")});
        const QDateTime now = QDateTime::currentDateTime();
        conn().exec("INSERT INTO SCManuOrder(OrderNo, OrderDate, GoodsNo, Quantity, BeginDate, EndDate, CheckFlag, "
                    "CheckMan, InAllFlag) VALUES('VPSC1', ?, 'VP1', 5, ?, ?, 1, ?, 0)",
                    {now, now, now, QStringLiteral("Admin")});
        conn().exec("INSERT INTO XTUserLog(UserNo, ActionDate, Computer, ActionContent) VALUES(?, ?, 'VP', ?)",
                    {QStringLiteral("Admin"), now, QStringLiteral("浏览前的日志")});
    }

    void grant(const Profile& profile) {
        conn().exec("DELETE FROM XTOPRight WHERE UserNo='002'");
        QStringList rights = profile.rights;
        rights << QStringLiteral("bView");
        for (const QString& right : rights)
            conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT '002', m.ModuleId, "
                        "r.RightTypeNo FROM XTModule m CROSS JOIN XTSysRight r WHERE r.AsRightName=?",
                        {right});
    }

    // One run of the program: the clerk logs in in the language and the crawl
    // goes through every window of the menu, or through every parts-th of
    // them from the part-th on (each part a test of its own).
    void crawl(const Profile& profile, int language, int maxDepth, int part = 0, int parts = 1) {
        SCOPED_TRACE(profile.name.toStdString() + (language ? " English" : " Chinese"));
        grant(profile);
        const bool mayExport = profile.rights.contains(QStringLiteral("bExcel"));
        const bool mayPrint = profile.rights.contains(QStringLiteral("bPrint"));

        // The menu items that open a window, each window once.
        QStringList items, forms;
        for (const MenuItemDef& d : MainMenuItems()) {
            if (d.name.isEmpty() || d.form.isEmpty() || d.launch == LaunchPattern::None ||
                d.launch == LaunchPattern::OwnCode || forms.contains(d.form, Qt::CaseInsensitive))
                continue;
            items << d.name;
            forms << d.form;
        }
        QStringList partItems, partForms;
        for (int i = part; i < items.size(); i += parts) {
            partItems << items[i];
            partForms << forms[i];
        }
        items = partItems;
        forms = partForms;

        QTemporaryDir answers(QDir::temp().filePath(QStringLiteral("tessaly-viewer-XXXXXX")));
        ASSERT_TRUE(answers.isValid());
        // A file for every open dialog: a small workbook under each name asked for.
        const auto openFile = [&](const QString& suffix) {
            const QString file = answers.filePath(QStringLiteral("in/given.") + suffix);
            if (!QFile::exists(file)) {
                QDir().mkpath(answers.filePath(QStringLiteral("in")));
                XlsxWorkbook book(file);
                XlsxSheet& sheet = book.addSheet(QStringLiteral("Sheet1"));
                sheet.writeText(0, 0, QStringLiteral("商品编号"));
                sheet.writeText(1, 0, QStringLiteral("VP1"));
                book.close();
            }
            return file;
        };
        const QString outFolder = answers.filePath(QStringLiteral("out"));
        QDir().mkpath(outFolder);

        const QStringList tables = accountTables(conn());
        Fingerprint known = fingerprintOf(conn(), tables);
        QStringList faults, unopened, boxes;
        int presses = 0, windowsCrawled = 0, savedFiles = 0, repeatsLeft = 0;
        QHash<QString, int> dialogCrawls; // dialogs crawled, by name
        QList<Frame> frames;
        QSet<QWidget*> baseline;
        // Windows the crawl left that have not gone yet (one that only hides
        // is met again when a press shows it again).
        QList<QPointer<QWidget>> left;
        int at = 0, waited = 0;
        bool loggedIn = false, closing = false, judgeLeft = false;
        const bool trace = qEnvironmentVariableIntValue("TESSALY_VIEWER_PRESSES_TRACE") == 1;
        QString pressPath;

        // After a press returned: what it wrote.
        QString mark = writeMark(conn());
        // What a window's own work writes under its viewing right alone: the
        // photo window's empty row for every goods' colour, made as it opens,
        // and a print template the designer writes out, which holds no rows
        // of the account.
        const auto allowed = [](const QString& path, const QString& what) {
            return (path == QLatin1String("frmGoodsPhoto (opening)") &&
                    what.compare(QLatin1String("JBGoodsPhoto"), Qt::CaseInsensitive) == 0) ||
                   (path.contains(QStringLiteral("frmReportDesign › ")) && what.endsWith(QLatin1String(".frf")));
        };
        const auto judge = [&](const QString& path) {
            if (const QString now = writeMark(conn()); now != mark) {
                mark = now;
                const Fingerprint print = fingerprintOf(conn(), tables);
                QStringList changed = changedTables(known, print);
                changed.removeIf([&](const QString& t) { return allowed(path, t); });
                if (!changed.isEmpty())
                    faults << path + QStringLiteral(": wrote ") + changed.join(QStringLiteral(", "));
                known = print;
            }
            for (const QString& f : QDir(outFolder).entryList(QDir::Files)) {
                // A print to a file is a PDF, whatever name the dialog was answered with.
                QFile written(QDir(outFolder).filePath(f));
                const bool pdf = written.open(QIODevice::ReadOnly) && written.read(5) == QByteArrayLiteral("%PDF-");
                written.close();
                if (!(pdf ? mayPrint : mayExport) && !allowed(path, f))
                    faults << path + QStringLiteral(": wrote the file ") + f;
                QFile::remove(QDir(outFolder).filePath(f));
                ++savedFiles;
            }
        };
        const auto mainWindow = []() -> TfrmMain* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<TfrmMain*>(w); m && m->isVisible()) return m;
            return nullptr;
        };
        const auto inFrames = [&](QWidget* w) {
            for (const Frame& f : frames)
                if (f.window == w) return true;
            return false;
        };
        // A window shown that the crawl does not know yet (a new dialog, a
        // new window in the work area).
        const auto newWindow = [&](TfrmMain* main) -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w == main || !ownWindow(w) || isMessageBox(w) || qobject_cast<QFileDialog*>(w) ||
                    qobject_cast<QMenu*>(w) || baseline.contains(w) || inFrames(w) || left.contains(w))
                    continue;
                if (qobject_cast<TfrmUseAccount*>(w)) continue;
                return w;
            }
            if (main && main->mdiArea())
                for (QMdiSubWindow* sub : main->mdiArea()->subWindowList()) {
                    QWidget* w = sub->widget();
                    if (w && sub->isVisible() && !baseline.contains(w) && !inFrames(w) && !left.contains(w)) return w;
                }
            return nullptr;
        };

        QElapsedTimer clock;
        clock.start();
        const auto ticksLimit = longRun() ? 400000 : 120000;
        int ticks = 0;
        QTimer driver;
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&]() {
            if (++ticks > ticksLimit) {
                ADD_FAILURE() << "the crawl stopped at " << forms.value(at).toStdString() << " after " << presses
                              << " presses; last " << pressPath.toStdString();
                AbandonRun(driver);
                return;
            }
            if (AnswerMessageBox(boxes, true)) return;
            if (TfrmUseAccount* w = VisibleWizard()) {
                if (loggedIn) { // nothing logs the clerk out
                    faults << pressPath + QStringLiteral(": the log-in page came back");
                    w->close();
                    return;
                }
                if (w->page() == TfrmUseAccount::tbsSelectAccount) {
                    QTimer::singleShot(0, w->findChild<QPushButton*>("suibtNext"), &QPushButton::click);
                } else if (w->page() == TfrmUseAccount::tbsLogin) {
                    w->suiComboBox1->setCurrentIndex(language);
                    w->suicmbName->setCurrentText(QStringLiteral("店员"));
                    w->suidbPassWord->clear();
                    TypeText(w->suidbPassWord, QStringLiteral("pw"));
                    QTimer::singleShot(0, w->findChild<QPushButton*>("suibtLogin"), &QPushButton::click);
                }
                return;
            }
            if (auto* dialog = [] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
                    return static_cast<QFileDialog*>(nullptr);
                }()) {
                // Saved into the answers' folder; opened from a file given there.
                QString suffix = dialog->defaultSuffix();
                const QStringList filters = dialog->nameFilters();
                if (suffix.isEmpty() && !dialog->selectedNameFilter().isEmpty()) {
                    const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
                    const auto m = pattern.match(dialog->selectedNameFilter());
                    if (m.hasMatch()) suffix = m.captured(1);
                }
                if (suffix.isEmpty()) suffix = QStringLiteral("xlsx");
                const QString file = dialog->acceptMode() == QFileDialog::AcceptSave
                                         ? QDir(outFolder).filePath(QStringLiteral("saved.") + suffix)
                                         : openFile(suffix);
                if (dialog->fileMode() == QFileDialog::Directory) {
                    dialog->reject();
                    return;
                }
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) {
                    m->close();
                    return;
                }
            TfrmMain* main = mainWindow();
            if (!main) return;
            for (auto it = left.begin(); it != left.end();)
                it = (!*it || !(*it)->isVisible()) ? left.erase(it) : std::next(it);
            if (!loggedIn) {
                if (strCurUserName != QStringLiteral("店员")) return;
                loggedIn = true;
                main->resize(1200, 760);
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible()) baseline.insert(w);
                for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
                    if (sub->widget()) baseline.insert(sub->widget());
                known = fingerprintOf(conn(), tables);
                mark = writeMark(conn());
                return;
            }
            if (closing) return;

            // Frames whose window is gone: the press that closed it is over.
            while (!frames.isEmpty() && frames.last().window && !frames.last().window->isVisible())
                frames.last().window = nullptr;
            while (!frames.isEmpty() && !frames.last().window && (frames.size() > 1 || frames.last().collected)) {
                const Frame gone = frames.takeLast();
                if (!frames.isEmpty()) continue;
                if (!gone.todo.isEmpty() && gone.opened < 5) {
                    // The window itself closed with controls left: open it
                    // again and press the rest.
                    Frame again{nullptr, gone.path, {}, gone.pressed, 0, false, false, 0, gone.opened + 1};
                    frames << again;
                    QTimer::singleShot(0, main, [main, item = items[at]] { main->runMenuItem(item); });
                    waited = 0;
                    return;
                }
                ++at;
                waited = 0;
                judgeLeft = true;
                return;
            }
            if (!frames.isEmpty() && !frames.first().window) {
                // Waiting for the window opened again.
                if (QWidget* w = newWindow(main)) {
                    frames.first().window = w;
                    return;
                }
                if (++waited > 400) {
                    frames.clear();
                    ++at;
                    waited = 0;
                    judgeLeft = true;
                }
                return;
            }
            if (QWidget* opened = newWindow(main)) {
                if (frames.isEmpty()) { // the window of the menu item
                    frames << Frame{opened, forms[at], {}, {}, 0, false, false, 0, 1};
                    ++windowsCrawled;
                    judge(forms[at] + QStringLiteral(" (opening)"));
                    return;
                }
                // A dialog is crawled down to the depth; a window of the work
                // area a press opens is a window of its own menu item, crawled there.
                const int depth = frames.last().depth + 1;
                const bool dialog = qobject_cast<QDialog*>(opened) || qobject_cast<TfrmRootDialog*>(opened) ||
                                    opened->isModal();
                // A dialog met again and again (the same one from every window)
                // is crawled on its first meetings, then only opened and left.
                const bool again = dialogCrawls.value(opened->objectName()) >= 2;
                if (depth >= maxDepth || !dialog || again) {
                    if (dialog && again) ++repeatsLeft;
                    left.append(opened);
                    leaveWindow(opened, main);
                    return;
                }
                dialogCrawls[opened->objectName()] += 1;
                frames << Frame{opened, pressPath + QStringLiteral(" › ") + opened->objectName(), {}, {}, depth,
                                false, false, 0, 1};
                return;
            }
            if (frames.isEmpty()) {
                // The next window of the menu, once the last one's leaving is judged.
                if (judgeLeft) {
                    judgeLeft = false;
                    judge(forms.value(at - 1) + QStringLiteral(" (left)"));
                }
                if (at >= items.size()) {
                    closing = true;
                    QTimer::singleShot(0, main, [main] { main->close(); });
                    return;
                }
                if (waited == 0) {
                    QTimer::singleShot(0, main, [main, item = items[at]] { main->runMenuItem(item); });
                    waited = 1;
                    return;
                }
                if (++waited > 400) {
                    unopened << forms[at];
                    ++at;
                    waited = 0;
                }
                return;
            }
            Frame& top = frames.last();
            if (top.busy) return;
            if (!top.collected) {
                if (++top.settle < 3) return;
                QApplication::processEvents();
                for (const Press& p : pressesOf(top.window))
                    if (!top.pressed.contains(p.key)) top.todo << p;
                top.collected = true;
                return;
            }
            // The next control of the window on top.
            while (!top.todo.isEmpty()) {
                Press p = top.todo.takeFirst();
                if (!p.target || top.pressed.contains(p.key)) continue;
                // Pressed as it stands now: a control greyed meanwhile is not pressed.
                QObject* target = p.target;
                if (auto* a = qobject_cast<QAction*>(target)) {
                    // A menu's item: its menu sets it as it opens.
                    for (QObject* o : a->associatedObjects())
                        if (auto* m = qobject_cast<QMenu*>(o)) emit m->aboutToShow();
                }
                if (!pressable(target)) continue;
                top.pressed.insert(p.key);
                pressPath = top.path + QStringLiteral(" › ") + p.caption;
                ++presses;
                if (trace) std::cerr << "[ press ] " << pressPath.toStdString() << std::endl;
                top.busy = true;
                const int index = frames.size() - 1;
                QTimer::singleShot(0, main, [&, target = QPointer<QObject>(target), index, path = pressPath] {
                    if (target) {
                        if (auto* a = qobject_cast<QAction*>(target.data()))
                            a->trigger();
                        else if (auto* b = qobject_cast<QAbstractButton*>(target.data()))
                            b->click();
                    }
                    if (index < frames.size()) frames[index].busy = false;
                    judge(path);
                });
                return;
            }
            // Every control pressed: the window is left.
            const Frame done = frames.takeLast();
            left.append(done.window);
            leaveWindow(done.window, main);
            if (frames.isEmpty()) {
                ++at;
                waited = 0;
                judgeLeft = true;
            }
        });
        const QString appName = QApplication::applicationName(), orgName = QApplication::organizationName();
        const QFont appFont = QApplication::font();
        driver.start();
        RunTessaly();
        driver.stop();
        QApplication::setApplicationName(appName);
        QApplication::setOrganizationName(orgName);
        QApplication::setFont(appFont);

        std::cout << "[ viewer   ] " << profile.name.toStdString() << (language ? " English" : " Chinese") << ": "
                  << windowsCrawled << " windows, " << presses << " presses, " << dialogCrawls.size()
                  << " kinds of dialog crawled (" << repeatsLeft << " met again, only opened and left), " << savedFiles
                  << " files saved, "
                  << clock.elapsed() / 1000 << " s" << std::endl;
        EXPECT_TRUE(loggedIn);
        EXPECT_EQ(at, items.size()) << "stopped at " << forms.value(at).toStdString();
        // Every window the menu offers opens, but the administrator's, which
        // refuse the clerk as they are shown; the hidden "结算方式" item shows
        // no window of its form name.
        QStringList refused;
        for (const QString& form : forms)
            if (QStringList{QStringLiteral("frmBalanceType"), QStringLiteral("frmCreateAccount"),
                            QStringLiteral("frmSetColumns"), QStringLiteral("frmSQLMade"),
                            QStringLiteral("frmCreateUpgrade")}
                    .contains(form))
                refused << form;
        EXPECT_EQ(unopened, refused) << unopened.join(", ").toStdString();
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " presses wrote:\n" << faults.join('\n').toStdString();
    }
};
TESSALY_BOTH_ENGINES(ViewerPressesRoadTest);

// The suite's crawl goes through the menu in three interleaved parts, each a
// run of the program of its own, so that no one test comes near the suite's
// time-out on a slow machine; the long run crawls the whole menu in one
// program, deeper, and its other profiles.
TEST_P(ViewerPressesRoadTest, AViewerPressesEveryControlOfTheMenusFirstThirdOfWindows) {
    if (!longRun()) {
        crawl(Profile{QStringLiteral("浏览"), {}}, 0, 2, 0, 3);
        return;
    }
    crawl(Profile{QStringLiteral("浏览"), {}}, 0, 3);
    crawl(Profile{QStringLiteral("浏览"), {}}, 1, 3);
    for (const int language : {0, 1}) {
        crawl(Profile{QStringLiteral("浏览+打印"), {QStringLiteral("bPrint")}}, language, 3);
        crawl(Profile{QStringLiteral("浏览+导出"), {QStringLiteral("bExcel")}}, language, 3);
    }
}

TEST_P(ViewerPressesRoadTest, AViewerPressesEveryControlOfTheMenusSecondThirdOfWindows) {
    if (longRun()) GTEST_SKIP() << "the long run crawls the whole menu in one program";
    crawl(Profile{QStringLiteral("浏览"), {}}, 0, 2, 1, 3);
}

TEST_P(ViewerPressesRoadTest, AViewerPressesEveryControlOfTheMenusLastThirdOfWindows) {
    if (longRun()) GTEST_SKIP() << "the long run crawls the whole menu in one program";
    crawl(Profile{QStringLiteral("浏览"), {}}, 0, 2, 2, 3);
}
