#include "core/ui/Root.h"

#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/FormRights.h"
#include "core/FormTranslation.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DictionaryGrid.h"
#include "core/ui/FormKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>

namespace {
FormFactory& formFactory() {
    static FormFactory f;
    return f;
}

// The standard actions; those without a caption here show their own name.
struct ActionSpec {
    QAction* TfrmRoot::*member;
    const char* name;
    const char* caption;
};
const ActionSpec kActions[] = {
    {&TfrmRoot::bAdd, "bAdd", nullptr},
    {&TfrmRoot::bEdit, "bEdit", nullptr},
    {&TfrmRoot::bDeleteLine, "bDeleteLine", nullptr},
    {&TfrmRoot::bDeleteOrder, "bDeleteOrder", nullptr},
    {&TfrmRoot::bSave, "bSave", nullptr},
    {&TfrmRoot::bCancel, "bCancel", nullptr},
    {&TfrmRoot::bPrint, "bPrint", nullptr},
    {&TfrmRoot::bExport, "bExport", nullptr},
    {&TfrmRoot::bExcel, "bExcel", nullptr},
    {&TfrmRoot::bRed, "bRed", nullptr},
    {&TfrmRoot::bCheck, "bCheck", nullptr},
    {&TfrmRoot::bQuit, "bQuit", nullptr},
    {&TfrmRoot::bQuery, "bQuery", nullptr},
    {&TfrmRoot::bCopy, "bCopy", nullptr},
    {&TfrmRoot::bOtherA, "bOtherA", nullptr},
    {&TfrmRoot::bOtherB, "bOtherB", nullptr},
    {&TfrmRoot::bOtherC, "bOtherC", nullptr},
    {&TfrmRoot::bOtherD, "bOtherD", nullptr},
    {&TfrmRoot::bFirOrder, "bFirOrder", "第一单"},
    {&TfrmRoot::bLastOrder, "bLastOrder", "最后单"},
    {&TfrmRoot::bPreOrder, "bPreOrder", "上一单"},
    {&TfrmRoot::bNextOrder, "bNextOrder", "下一单"},
    {&TfrmRoot::bUnCheck, "bUnCheck", "反审核"},
};

// The window a widget belongs to: the nearest base form above it (or itself),
// not crossing into another window (a popup list, a message box).
TfrmRoot* owningForm(QWidget* w) {
    return qobject_cast<TfrmRoot*>(OwningForm(w));
}

// The maintainer's keys: Ctrl+Shift+Alt with A or Z.
bool isMaintainerKey(const QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    return mods == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) &&
           (e->key() == Qt::Key_A || e->key() == Qt::Key_Z);
}

// Keys the window takes before its controls: the arrows (FormKeys) and the
// maintainer's keys (an edit would type them).
void installKeyPreview() {
    SetFormPreviewKeyTest(&isMaintainerKey);
    InstallFormKeyPreview();
}
} // namespace

// ---- TfrmRoot -----------------------------------------------------------------------------------

TfrmRoot::TfrmRoot(QWidget* owner, const QString& formName) : QWidget(owner) {
    if (!formName.isEmpty()) setObjectName(formName);
    strModuleNo = objectName();
    strMDataSQL = strModuleNo;
    if (qApp) setWindowIcon(QApplication::windowIcon());
    installKeyPreview();
    RegisterFormKeyHost(this, [this](QWidget* focused, QKeyEvent* e) { return FormKeyDown(focused, e); });
    createStandardComponents();
}

TfrmRoot::~TfrmRoot() = default;

void TfrmRoot::createStandardComponents() {
    for (const ActionSpec& s : kActions) {
        auto* a = new QAction(QString::fromUtf8(s.caption ? s.caption : s.name), this);
        a->setObjectName(QString::fromLatin1(s.name));
        this->*(s.member) = a;
    }
    suiDetailMenu = new QMenu(this);
    suiDetailMenu->setObjectName(QStringLiteral("suiDetailMenu"));
    suiPrintMenu = new QMenu(this);
    suiPrintMenu->setObjectName(QStringLiteral("suiPrintMenu"));
    connect(suiPrintMenu, &QMenu::triggered, this, [this](QAction* item) { PrintMenuClick(item); });
    suiPopupMenu1 = new QMenu(this);
    suiPopupMenu1->setObjectName(QStringLiteral("suiPopupMenu1"));
    N31 = suiPopupMenu1->addAction(QStringLiteral("模块语言修改"));
    N31->setObjectName(QStringLiteral("N31"));
    N32 = suiPopupMenu1->addAction(QStringLiteral("查漏自动增加"));
    N32->setObjectName(QStringLiteral("N32"));
    for (QAction* a : {N31, N32})
        a->setProperty("tessNoTranslate", true); // their English texts are fixed (IniForm)
    connect(N31, &QAction::triggered, this, &TfrmRoot::N31Click);
    connect(N32, &QAction::triggered, this, &TfrmRoot::N32Click);
}

Connection& TfrmRoot::FormConnection() const {
    return MainConnection();
}

bool TfrmRoot::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !strAppTitleText.isEmpty()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmMain")) w->setWindowTitle(strAppTitleText);
    }
    return QWidget::event(e);
}

void TfrmRoot::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window that was hidden (closed without being freed, as the main menu's
    // top-level windows are) is a new showing: the operator, the rights or the
    // account may have changed since, so the whole order runs again. A window
    // restored from the task bar (the window system's own show) is not.
    const bool again = m_hiddenSinceShown && isWindow() && !e->spontaneous();
    if (!m_shownOnce || again) {
        m_shownOnce = true;
        m_hiddenSinceShown = false;
        if (strModuleNo.isEmpty()) strModuleNo = objectName();
        if (strMDataSQL.isEmpty()) strMDataSQL = strModuleNo;
        FormShow();
    }
}

void TfrmRoot::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (!e->spontaneous() && m_shownOnce) m_hiddenSinceShown = true;
}

void TfrmRoot::FormShow() {
    ApplyImeName(strImeName);
    m_refused = false;
    OpNoViewRight = false;
    if (!blnSkipRightsCheck && !CheckModuleRights()) {
        // Refused: the window has said so and closes; nothing of it runs.
        m_refused = true;
        OpNoViewRight = true;
        return;
    }
    // A window whose initialisation failed has said why and closes: half
    // initialised, it would only fail again at the user's next click.
    if (!RunAction([this] {
            IniForm();
            TranslateComponent();
        })) {
        m_refused = true;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    m_opened = true;
    if (!blnSkipOpenLog && !SkipsOpenLog(strModuleNo)) writeOpenLog();
}

void TfrmRoot::writeOpenLog() {
    Connection& c = FormConnection();
    if (!c.isOpen()) return; // before log-in there is no account to log to
    try {
        // Under its own savepoint when the caller holds a transaction, so a
        // failed log line never spoils the caller's work.
        TransactionGuard guard(c);
        WriteOpenLog(c, windowTitle(), strModuleNo, strCurUserName);
        guard.commit();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("日志写入错误，连接服务器失败或日志已满！"));
    }
}

bool TfrmRoot::CheckModuleRights() {
    OpNoViewRight = false;
    ModuleRights rights;
    try {
        rights =
            ReadModuleRights(FormConnection(), strModuleNo, strCurUserNo, strCurUserCode, strCurUserName);
    } catch (const DbError& e) {
        // Rights that cannot be read are no rights: the window does not open.
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        rights.decision = ModuleRights::Decision::Refused;
        rights.actions.clear();
        OpNoViewRight = true;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
    if (rights.decision == ModuleRights::Decision::Untouched) return true;
    const bool all = rights.decision == ModuleRights::Decision::AllGranted;
    for (const QString& name : GuardedActionNames()) {
        const bool on = all || rights.actions.contains(name);
        for (QAction* a : findChildren<QAction*>(name)) {
            a->setEnabled(on);
            a->setProperty("Tag", on ? 1 : 0);
        }
    }
    if (rights.decision == ModuleRights::Decision::Refused) {
        OpNoViewRight = true;
        ShowInfo(QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!"));
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
    return true;
}

void TfrmRoot::IniForm() {
    const bool english = intLanguage > 0;
    N31->setText(english ? QStringLiteral("Setting the language") : QStringLiteral("模块语言修改"));
    N32->setText(english ? QStringLiteral("Increased leak") : QStringLiteral("查漏自动增加"));
}

void TfrmRoot::FormClose() {
    if (!m_opened) return; // refused, or never shown: there was no opening to match
    m_opened = false;
    if (blnSkipOpenLog || OpNoViewRight || SkipsLeaveLog(strModuleNo)) return;
    if (strModuleCName.isEmpty()) strModuleCName = windowTitle();
    if (!FormConnection().isOpen()) return;
    WriteUserLog(strCurUserName, LeaveLogText(strModuleCName));
}

void TfrmRoot::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
}

bool TfrmRoot::WriteUserLog(const QString& userText, const QString& content) {
    return ::WriteUserLog(FormConnection(), userText, content);
}

bool TfrmRoot::WriteUserLog(Connection& c, const QString& userText, const QString& content) {
    return ::WriteUserLog(c, userText, content);
}

// ---- keys -----------------------------------------------------------------------------------------

bool TfrmRoot::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const int key = e->key();
    if (NavigateFormKey(this, focused, e, UpKey)) return true;
    if (isMaintainerKey(e)) {
        // The maintainer's SQL editor and upgrade maker, when the program has them.
        // The editor rewrites the statement every window runs and the maker
        // ships the account's system tables: a logged-in system administrator's
        // tools, never open on the way in.
        if (!MaySqlDictionaryEditor(strModuleNo)) return true;
        if (QWidget* w = CreateRegisteredForm(
                key == Qt::Key_A ? QStringLiteral("frmSQLMade") : QStringLiteral("frmCreateUpgrade"), this))
            ShowModalAndFree(w);
        return true;
    }
    return false;
}

void TfrmRoot::keyPressEvent(QKeyEvent* e) {
    // The arrows and the maintainer's keys were seen before the control (the key preview).
    if (!IsFormPreviewKey(e)) {
        QWidget* focused = FormKeyFocus(this);
        if (owningForm(focused) == this && FormKeyDown(focused, e)) {
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

bool TfrmRoot::moveFocus(QWidget* from, bool forward) {
    return MoveFormFocus(this, from, forward);
}

// ---- inputs ---------------------------------------------------------------------------------------

void TfrmRoot::ApplyImeName(const QString& imeName) {
    // Qt chooses the input method; the name is kept with each text control for
    // the platforms that can take it.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTextEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QAbstractItemView*>(w))
            w->setProperty("ImeName", imeName);
}

void TfrmRoot::ClearInputs() {
    for (QWidget* w : findChildren<QWidget*>()) {
        if (owningForm(w) != this) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The edit inside a combo box or a spin box goes with its control.
            QWidget* p = edit->parentWidget();
            if (!qobject_cast<QComboBox*>(p) && !qobject_cast<QAbstractSpinBox*>(p)) edit->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->clear();
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            list->clear();
        } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
            text->clear();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            plain->clear();
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            spin->clear();
        } else if (auto* view = qobject_cast<QListView*>(w)) {
            view->setCurrentIndex(QModelIndex());
        }
    }
}

// ---- grids and printing -----------------------------------------------------------------------------

void TfrmRoot::ColorGridTitles() {
    for (DataGrid* g : findChildren<DataGrid*>())
        if (g->dataSet()) ::ColorGridTitles(*g);
}

void TfrmRoot::initDbGrid(DataGrid* DBGridEh1, const QString& strDataNo) {
    if (DBGridEh1) InitDictionaryGrid(FormConnection(), *DBGridEh1, strDataNo);
}

void TfrmRoot::BuildPrintMenu() {
    try {
        FillReportMenu(FormConnection(), strModuleNo, suiPrintMenu);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmRoot::SetReportVariables(QVariantMap& variables) {
    // A report expression that yields the operator's name.
    variables.insert(QStringLiteral("操作员"), QStringLiteral("'") + strCurUserName + QStringLiteral("'"));
}

void TfrmRoot::PrintMenuClick(QAction* item) {
    if (!item || !CanPrint()) return;
    const QString name = item->objectName();
    if (name == QLatin1String("Designer")) {
        QWidget* designer = CreateRegisteredForm(QStringLiteral("frmReportDesign"), this);
        if (!designer) {
            ShowInfo(QStringLiteral("未知打印方式，不能打印。"));
            return;
        }
        designer->setProperty("strPrintModule", strModuleNo);
        ShowModalAndFree(designer);
        BuildPrintMenu(); // templates added, renamed or removed there show at once
        return;
    }
    try {
        ReportTemplate report = ReadReportTemplate(FormConnection(), strModuleNo, name.mid(2));
        const TemplatePrinter printer = CurrentTemplatePrinter();
        if (!report.found || !printer) {
            ShowInfo(QStringLiteral("未知打印方式，不能打印。"));
            return;
        }
        PrepareReportHook(report);
        QVariantMap variables;
        SetReportVariables(variables);
        printer(this, report, variables, blnPrintPreview);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmRoot::SaveColumnLayout(DataGrid* grid, const QString& dataNo) {
    if (!grid) return;
    try {
        ::SaveColumnLayout(FormConnection(), *grid, dataNo);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

// ---- the family -----------------------------------------------------------------------------------

TfrmRootSui::TfrmRootSui(QWidget* owner, const QString& formName) : TfrmRoot(owner, formName) {}

TfrmRootDialog::TfrmRootDialog(QWidget* owner, const QString& formName) : TfrmRootSui(nullptr, formName) {
    // A dialog is a top-level window even when it has an owner; it stays on top
    // of it. Only the close button: no minimise or maximise.
    const Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                  Qt::MSWindowsFixedSizeDialogHint;
    if (owner)
        setParent(owner, flags);
    else
        setWindowFlags(flags);
}

void TfrmRootDialog::placeWindow() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

void TfrmRootDialog::showEvent(QShowEvent* e) {
    if (!m_placed && isWindow()) {
        m_placed = true;
        // Fixed at the size it opens with, and placed once.
        if (minimumSize() != maximumSize()) setFixedSize(size());
        placeWindow();
    }
    TfrmRootSui::showEvent(e);
}

int TfrmRootDialog::exec() {
    m_result = QDialog::Rejected;
    setWindowModality(Qt::ApplicationModal);
    show();
    if (isVisible()) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
    }
    return m_result;
}

void TfrmRootDialog::accept() {
    m_result = QDialog::Accepted;
    close();
}

void TfrmRootDialog::reject() {
    m_result = QDialog::Rejected;
    close();
}

void TfrmRootDialog::closeEvent(QCloseEvent* e) {
    TfrmRootSui::closeEvent(e);
    if (e->isAccepted()) {
        hide();
        emit finished(m_result);
        if (m_loop) m_loop->quit();
    }
}

TfrmRootMDI::TfrmRootMDI(QWidget* owner, const QString& formName) : TfrmRootSui(owner, formName) {
    setAttribute(Qt::WA_DeleteOnClose);
}

void TfrmRootMDI::IniForm() {
    TfrmRootSui::IniForm();
    UpdateTitleBar();
    // Free sub-windows open at the centre of the main window's area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = sub->mdiArea(); area && area->viewMode() == QMdiArea::SubWindowView)
            sub->move(QPoint(std::max(0, (area->viewport()->width() - sub->width()) / 2),
                             std::max(0, (area->viewport()->height() - sub->height()) / 2)));
}

void TfrmRootMDI::UpdateTitleBar() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub) return;
    QMdiArea* area = sub->mdiArea();
    const bool tabbed = area && area->viewMode() == QMdiArea::TabbedView;
    if (sub->windowFlags().testFlag(Qt::FramelessWindowHint) == tabbed) return;
    const bool visible = sub->isVisible();
    sub->setWindowFlag(Qt::FramelessWindowHint, tabbed);
    if (visible) sub->show();
}

bool TfrmRootMDI::titleBarShown() const {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    return !sub || !sub->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// ---- registry and process ---------------------------------------------------------------------------

void SetFormFactory(FormFactory factory) {
    formFactory() = std::move(factory);
}

QWidget* CreateRegisteredForm(const QString& formName, QWidget* owner) {
    const FormFactory& f = formFactory();
    return f ? f(formName, owner) : nullptr;
}

void ShowModalAndFree(QWidget* w) {
    if (!w) return;
    if (auto* dialog = qobject_cast<TfrmRootDialog*>(w)) {
        dialog->exec();
    } else if (auto* plain = qobject_cast<QDialog*>(w)) {
        plain->exec();
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        if (!w->isWindow()) w->setWindowFlags(Qt::Dialog);
        w->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        struct CloseWatcher : QObject {
            QEventLoop* loop;
            CloseWatcher(QEventLoop* l) : loop(l) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Hide || e->type() == QEvent::Close) loop->quit();
                return false;
            }
        } watcher(&loop);
        w->installEventFilter(&watcher);
        w->show();
        if (w->isVisible()) loop.exec(QEventLoop::DialogExec);
        w->removeEventFilter(&watcher);
    }
    delete w;
}

bool IsOpenWindow(const QWidget* w) {
    if (!w) return false;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        if (sub->isHidden()) return false;
        // A minimised sub-window hides its widget; any other hidden child was closed.
        return !w->isHidden() || sub->isMinimized();
    }
    if (w->isWindow())
        return !(w->isHidden() && w->testAttribute(Qt::WA_DeleteOnClose) &&
                 w->testAttribute(Qt::WA_WState_ExplicitShowHide));
    return qobject_cast<const TfrmRoot*>(w) != nullptr;
}

QWidget* FindOpenWindow(const QString& formName) {
    if (formName.isEmpty()) return nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == formName && IsOpenWindow(w) &&
            (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()) || qobject_cast<TfrmRoot*>(w)))
            return w;
    return nullptr;
}

namespace {
MdiFormShower& mdiFormShower() {
    static MdiFormShower s;
    return s;
}
} // namespace

void SetMdiFormShower(MdiFormShower shower) {
    mdiFormShower() = std::move(shower);
}

namespace {
// The windows shown for an owner, kept by a child object of the owner.
class OwnedForms : public QObject {
  public:
    explicit OwnedForms(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("tessOwnedForms")); }
    QList<QPointer<QWidget>> forms;

    static OwnedForms* of(QObject* owner, bool create) {
        for (QObject* child : owner->children())
            if (auto* list = dynamic_cast<OwnedForms*>(child)) return list;
        return create ? new OwnedForms(owner) : nullptr;
    }
};
} // namespace

void ShowFormInMdi(QWidget* w, QWidget* owner) {
    if (!w) return;
    if (owner) {
        // The MDI area takes the window as its own child; the owner still
        // decides how long it lives.
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QWidget> guard(w);
        OwnedForms* owned = OwnedForms::of(owner, true);
        owned->forms.removeAll(QPointer<QWidget>());
        owned->forms.append(guard);
        QObject::connect(owner, &QObject::destroyed, w, [guard] {
            // Unsaved data kept by the operator keeps its window.
            if (guard && IsOpenWindow(guard) && !guard->close()) return;
            if (guard) delete guard.data();
        });
    }
    if (const MdiFormShower& show = mdiFormShower()) {
        show(w);
        return;
    }
    if (!w->isWindow()) w->setParent(owner ? owner->window() : nullptr, w->windowFlags() | Qt::Window);
    w->show();
}

bool CloseOwnedForms(QWidget* owner) {
    OwnedForms* owned = owner ? OwnedForms::of(owner, false) : nullptr;
    if (!owned) return true;
    const QList<QPointer<QWidget>> forms = owned->forms;
    for (const QPointer<QWidget>& w : forms) {
        if (!w || !IsOpenWindow(w)) continue;
        if (!w->close()) return false;
        if (w) delete w.data();
    }
    owned->forms.removeAll(QPointer<QWidget>());
    return true;
}

void KillOwnProcess() {
    std::_Exit(100);
}

bool FormExists(const QString& formName) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == formName && (w->isWindow() || qobject_cast<TfrmRoot*>(w))) return true;
    return false;
}

bool MaySqlDictionaryEditor(const QString& fromModule) {
    // The log-in wizard, the re-login and the account dialogs are reached
    // before (or while changing) the operator: whoever types there is not yet
    // the operator the globals still name.
    static const QStringList wayIn = {QStringLiteral("frmUseAccount"), QStringLiteral("frmSplash"),
                                      QStringLiteral("frmCreateAccount"), QStringLiteral("frmOpertorLogin")};
    bool admin = false;
    if (!wayIn.contains(fromModule) && !strCurUserCode.isEmpty() && MainConnection().isOpen())
        RunAction([&admin]() { admin = IsSystemAdmin(MainConnection(), strCurUserCode); });
    if (!admin) ShowInfo(QStringLiteral("对不起，只有系统管理员有该权限！"));
    return admin;
}
