/*
 * Edits the component texts of one form: a grid lists the components, and two memos hold the
 * Chinese text and the translation of the current row. IniForm asks moduleName for the form and
 * loads its rows into m_rows, which both the grid and the memos work on. BindCompentMemos keeps
 * the memos and the dataset in step in both directions. Typed text goes into the dataset at once,
 * but reaches the database only through SaveClick.
 */
#include "core/ui/uSetLanguage.h"

#include "core/ActionErrors.h"
#include "core/CompentEditing.h"
#include "core/FormTranslation.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RightAtAction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Connects the dataset's signals to show and each memo's textChanged to write. The lambdas keep
// plain pointers to the dataset and the memos, so the dataset must exist for as long as the memos
// can still change.
void BindCompentMemos(DataSet& rows, QPlainTextEdit* strChina, QPlainTextEdit* strEnglish) {
    // Shared by both lambdas and held by pointer because they outlive this function. It is set
    // while show fills the memos; otherwise textChanged would send the half-updated display back
    // into the row.
    auto loading = std::make_shared<bool>(false);
    DataSet* ds = &rows;
    auto show = [ds, strChina, strEnglish, loading] {
        const bool has = ds->isActive() && ds->currentRow() >= 0;
        *loading = true;
        strChina->setPlainText(has ? ds->text(QStringLiteral("strChina")) : QString());
        strEnglish->setPlainText(has ? ds->text(QStringLiteral("strEnglish")) : QString());
        // Without a current row there is nowhere to write, so the memos are emptied and disabled.
        strChina->setEnabled(has);
        strEnglish->setEnabled(has);
        *loading = false;
    };
    auto write = [ds, loading](QPlainTextEdit* memo, const char* field) {
        if (*loading || !ds->isActive() || ds->currentRow() < 0) return;
        const QString name = QLatin1String(field);
        const QString text = memo->toPlainText();
        // Equal text is not written again, so the row is not touched when nothing really changed.
        if (ds->text(name) == text) return;
        try {
            ds->setValue(name, text);
        } catch (const std::exception& e) {
            ReportActionError(e, QStringLiteral("存取数据库错误！"));
        }
    };
    // One show call refreshes both memos, so a single receiver is enough. The reset signal is
    // connected too, so that the memos also follow when the rows as a whole are replaced.
    QObject::connect(ds, &DataSet::currentChanged, strChina, show);
    QObject::connect(ds, &DataSet::reset, strChina, show);
    QObject::connect(strChina, &QPlainTextEdit::textChanged, strChina,
                     [write, strChina] { write(strChina, "strChina"); });
    QObject::connect(strEnglish, &QPlainTextEdit::textChanged, strEnglish,
                     [write, strEnglish] { write(strEnglish, "strEnglish"); });
    // Gives the memos their first state, since no signal may have come yet.
    show();
}

TfrmSetLanguage::TfrmSetLanguage(QWidget* owner) : TfrmSetLanguage(owner, QStringLiteral("frmSetLanguage"), false) {}

// Shared by the Chinese editor and its English twin, which differ here only in form name and
// captions. The language is passed as a flag because a virtual call in a base constructor would
// not reach the derived class.
TfrmSetLanguage::TfrmSetLanguage(QWidget* owner, const QString& formName, bool english)
    : TfrmRootDialog(owner, formName), m_rows(std::make_unique<DataSet>()) {
    build(english);
}

// m_rows is destroyed before the child widgets are, so the grid is detached from it first.
TfrmSetLanguage::~TfrmSetLanguage() {
    dbgGroupRight->setDataSet(nullptr);
}

void TfrmSetLanguage::build(bool english) {
    // Chinese literals need UTF-8 decoding, while the English ones are plain ASCII, for which
    // Latin-1 is enough.
    auto caption = [english](const char* zh, const char* en) {
        return english ? QString::fromLatin1(en) : QString::fromUtf8(zh);
    };
    setWindowTitle(caption("模块设置语言", "Set the module language"));
    auto* root = new QVBoxLayout(this);
    dbgGroupRight = new DataGrid(this);
    dbgGroupRight->setObjectName(QStringLiteral("dbgGroupRight"));
    dbgGroupRight->setSortingEnabled(false);
    dbgGroupRight->setDataSet(m_rows.get());
    QVector<GridColumn> cols;
    // The Chinese editor names the form column; the English one shows the field.
    GridColumn module = GridColumn::forField(QStringLiteral("ModuleNo"), english ? QString() : caption("模块名称", ""), 130);
    module.readOnly = true;
    GridColumn other = GridColumn::forField(QStringLiteral("OtherOBJ"), caption("组件名", "Component name"), 150);
    other.readOnly = true;
    cols << module << other;
    // Position and size columns get an empty caption and, unlike the two before them, are not set
    // to read-only.
    for (const char* f : {"intLeft", "intWidth", "intTop", "intHeight"})
        cols << GridColumn::forField(QLatin1String(f), QString(), 65);
    dbgGroupRight->setColumns(cols);
    root->addWidget(dbgGroupRight, 1);

    auto* memos = new QGridLayout;
    lblChina = new QLabel(caption("中文", "Chinese"), this);
    lblChina->setObjectName(QStringLiteral("lblChina"));
    lblEnglish = new QLabel(caption("翻译", "Translation"), this);
    lblEnglish->setObjectName(QStringLiteral("lblEnglish"));
    strChina = new QPlainTextEdit(this);
    strChina->setObjectName(QStringLiteral("strChina"));
    strEnglish = new QPlainTextEdit(this);
    strEnglish->setObjectName(QStringLiteral("strEnglish"));
    for (QPlainTextEdit* m : {strChina, strEnglish})
        m->setFixedHeight(70);
    memos->addWidget(lblChina, 0, 0, Qt::AlignTop);
    memos->addWidget(strChina, 0, 1);
    memos->addWidget(lblEnglish, 1, 0, Qt::AlignTop);
    memos->addWidget(strEnglish, 1, 1);
    root->addLayout(memos);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = new QPushButton(caption("保存", "Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(caption("取消", "Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnSave, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    // Needs both memos to exist. The rows are opened later by IniForm, and the signals bound here
    // then fill the memos.
    BindCompentMemos(*m_rows, strChina, strEnglish);
    connect(btnSave, &QPushButton::clicked, this, &TfrmSetLanguage::SaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmRootDialog::reject);
    resize(640, 480);
}

// moduleName is asked here and not in the constructor: by now the caller can have set the form
// name, and the call reaches the twin's override.
void TfrmSetLanguage::IniForm() {
    TfrmRootDialog::IniForm();
    OpenCompentRows(CompentModuleCondition(moduleName()));
}

// Loads the rows that meet the condition and moves to the first one, so the memos have a row to
// show. An error is reported here and not passed on.
void TfrmSetLanguage::OpenCompentRows(const Condition& where) {
    try {
        ::OpenCompentRows(TranslationConnection(), *m_rows, where);
        m_rows->first();
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmSetLanguage::SaveClick() {
    // The component-language table is the maintainer's, as its collection
    // ("查漏自动增加") is: an administrator's. Nobody logged in is not asked.
    if (!strCurUserName.isEmpty() && !CurrentOperatorIsAdministrator(TranslationConnection())) return;
    try {
        SaveCompentRows(TranslationConnection(), *m_rows);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}
