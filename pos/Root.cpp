/*
 * Gives till windows their style sheet, key handling and translated texts, and sizes and places
 * the modal dialogs. Showing a window runs showEvent, which calls the virtual FormShow: the base
 * version sets the style and translates, and the dialog version then places itself, because the
 * width it needs depends on the translated title. Keys reach the virtual FormKeyDown by two
 * routes, the handler registered in the constructor and keyPressEvent. The object name doubles as
 * the module name under which texts are collected and edited, so a form needs it before either
 * pop-up action runs.
 */
#include "pos/Root.h"

#include "core/FormTranslation.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/FormTranslationUi.h"
#include "core/ui/Root.h"
#include "core/ui/uSetLanguage.h"
#include "core/ui/uSetlanguageEng.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace pos {

namespace {
const char* kBuiltInStyle = R"(
QDialog { background-color: #eef3fb; }
QPushButton { min-height: 30px; padding: 4px 14px; border: 1px solid #5b7db1; border-radius: 4px;
              background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c9d9f2); }
QPushButton:hover { background-color: #dbe7fa; }
QPushButton:pressed { background-color: #a9c1e8; }
QPushButton:disabled { color: #8a8a8a; border-color: #a0a0a0; background-color: #e4e4e4; }
QLineEdit { min-height: 26px; border: 1px solid #7d9ccc; border-radius: 3px; background: #ffffff; }
QGroupBox { font-weight: bold; }
)";

// The form a QObject belongs to, for the untranslated texts.
bool belongsTo(QWidget* w, QWidget* form) {
    // findChildren searches recursively and so also returns the controls of windows parented to
    // this form; this comparison keeps their texts out of its module.
    return OwningForm(w) == form;
}
} // namespace

QString ProgramSysFileDir() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("SysFile"));
}

QString TillStyleSheet(const QString& themeName) {
    QFile f(QDir(ProgramSysFileDir()).filePath(QStringLiteral("Themes/") + themeName + QStringLiteral(".qss")));
    // A missing or unreadable file leads to the built-in style. A file that opens but is empty
    // does not: its empty text is returned as the style sheet.
    if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll());
    return QString::fromUtf8(kBuiltInStyle);
}

TfrmRoot::TfrmRoot(QWidget* owner, const QString& formName) : QDialog(owner) {
    if (!formName.isEmpty()) setObjectName(formName);
    InstallFormKeyPreview();
    // The lambda calls the virtual method when the key arrives, so a derived window's override is
    // used although the registration happens in the base constructor.
    RegisterFormKeyHost(this, [this](QWidget* focused, QKeyEvent* e) { return FormKeyDown(focused, e); });
    suiPopupMenuCompent = new QMenu(this);
    suiPopupMenuCompent->setObjectName(QStringLiteral("suiPopupMenuCompent"));
    N1 = suiPopupMenuCompent->addAction(QStringLiteral("模块语言修改"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = suiPopupMenuCompent->addAction(QStringLiteral("查漏自动增加"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, &TfrmRoot::OpenLanguageEditor);
    connect(N2, &QAction::triggered, this, [this] {
        // Qt does not support exceptions passing out of a slot into its event loop, so a database
        // error has to end here as a message.
        try {
            CollectUntranslated();
        } catch (const std::exception& e) {
            ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        }
    });
}

void TfrmRoot::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps FormShow from restyling and moving a window already in use;
    // hiding and showing it from the program does run FormShow again.
    if (!e->spontaneous()) FormShow();
}

void TfrmRoot::FormShow() {
    // The skin: the till's style sheet on the form (the application's font stays).
    setStyleSheet(TillStyleSheet());
    // Every text control takes the input method the cashier has chosen.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTextEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w))
            w->setProperty("ImeName", QString());
    TranslateWidgetTexts(this);
}

bool TfrmRoot::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    return NavigateFormKey(this, focused, e, UpKey);
}

void TfrmRoot::keyPressEvent(QKeyEvent* e) {
    if (!IsFormPreviewKey(e)) {
        QWidget* focused = FormKeyFocus(this);
        if (OwningForm(focused) == this && FormKeyDown(focused, e)) {
            e->accept();
            return;
        }
    }
    // Enter never presses a dialog's default button behind the cashier's back.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Accepting the event without passing it on is what matters: QDialog's own handler would
        // click the default button, and an ignored key would travel on to the parent.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmRoot::CollectUntranslated() {
    Connection& c = TranslationConnection();
    const QString module = objectName();
    // The form's own title is stored with the module name as the control name too. The geometry
    // goes in as left, height, width, top, here and for the controls below.
    AddCompentRow(c, module, module, windowTitle(), x(), height(), width(), y());
    for (QWidget* w : findChildren<QWidget*>()) {
        // Unnamed controls could not be told apart within the module, and names starting with qt_
        // are those Qt gives to its internal child widgets.
        if (!belongsTo(w, this) || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect g = w->geometry();
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            text = box->title();
        else
            continue;
        AddCompentRow(c, module, w->objectName(), text, g.x(), g.height(), g.width(), g.y());
    }
}

void TfrmRoot::OpenLanguageEditor() {
    QWidget* editor = nullptr;
    if (intLanguage > 0)
        editor = new TfrmSetLanguageEng(this);
    else
        editor = new TfrmSetLanguage(this);
    editor->setProperty(intLanguage > 0 ? "strLGEngModuleName" : "strLGModuleName", objectName());
    // The leading :: selects the global base form from core; inside this namespace the plain name
    // would mean the till's own class and the cast would test for the wrong type.
    if (auto* root = qobject_cast<::TfrmRoot*>(editor)) {
        root->blnSkipRightsCheck = true;
        root->blnSkipOpenLog = true;
    }
    ShowModalAndFree(editor);
}

TfrmRootDialog::TfrmRootDialog(QWidget* owner, const QString& formName) : TfrmRootSui(owner, formName) {
    // CustomizeWindowHint turns off the default decorations, so just the hints listed here apply.
    // The flags are set before the dialog is shown because changing them on a visible window hides
    // it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
}

namespace {
// The width the title bar needs for the title and the program's name that
// the window system adds to it; the window manager's title font is unknown
// to the program and commonly larger and bolder than its own.
int titleBarWidth(const QWidget& w) {
    QString title = w.windowTitle();
    // Qt uses [*] as the place of the modified mark and does not show it literally, so it must not
    // count towards the width.
    title.remove(QStringLiteral("[*]"));
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && program != title) title += QStringLiteral(" \u2014 ") + program;
    QFont font = QApplication::font(&w);
    font.setBold(true);
    constexpr int kIconAndButtons = 100;
    // A quarter is added for a larger title font: a title measuring 200 pixels asks for 200 * 5 /
    // 4 + 100 = 350.
    return QFontMetrics(font).horizontalAdvance(title) * 5 / 4 + kIconAndButtons;
}
} // namespace

void PlaceTillDialog(QWidget& dialog) {
    if (!dialog.windowTitle().isEmpty()) {
        const int wanted = titleBarWidth(dialog);
        // The dialog only grows here, and it does so before the frame is measured, since the
        // centring below works with the final size.
        if (dialog.width() < wanted) dialog.resize(wanted, dialog.height());
    }
    QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    const bool overOwner = owner && owner->isVisible();
    QScreen* screen = overOwner ? owner->screen() : dialog.screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    // The frame the title bar and the edges add; before the window manager
    // has framed the window, a usual one.
    const QRect framed = dialog.frameGeometry();
    const QRect inner = dialog.geometry();
    // Each side falls back on its own when no frame is measurable yet. An unframed 400 x 300
    // dialog is then treated as 408 x 338.
    const QMargins frame(inner.left() > framed.left() ? inner.left() - framed.left() : 4,
                         inner.top() > framed.top() ? inner.top() - framed.top() : 30,
                         framed.right() > inner.right() ? framed.right() - inner.right() : 4,
                         framed.bottom() > inner.bottom() ? framed.bottom() - inner.bottom() : 8);
    const QSize outer = dialog.size().grownBy(frame);
    const QPoint centre = overOwner ? owner->frameGeometry().center() : free.center();
    QRect place(QPoint(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2), outer);
    // Right and bottom are corrected first, left and top last, so a dialog larger than the free
    // area overflows at the right and bottom and keeps its title bar reachable.
    if (place.right() > free.right()) place.moveRight(free.right());
    if (place.bottom() > free.bottom()) place.moveBottom(free.bottom());
    if (place.left() < free.left()) place.moveLeft(free.left());
    if (place.top() < free.top()) place.moveTop(free.top());
    dialog.move(place.topLeft()); // a window's position is its frame's
}

void TfrmRootDialog::FormShow() {
    TfrmRootSui::FormShow();
    PlaceTillDialog(*this);
}

} // namespace pos
