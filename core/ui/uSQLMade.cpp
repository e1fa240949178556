/*
 * Edits dictionary entries in a master and detail view: the left grid lists the entries in
 * m_master, the right side shows the current entry's values and its column rows in m_detail.
 * ShowType and Search load the list through openMaster, which ends in masterMoved; later moves of
 * the current row reach masterMoved through currentChanged, so the right side follows the list.
 * Typing goes into m_master through writeMaster, and btnSaveClick hands entries and columns to
 * SaveSqlDictionary, while DeleteEntry acts on the database at once. m_loading is the shared
 * guard: while it is set, filling the controls writes nothing back and row moves load nothing.
 */
#include "core/ui/uSQLMade.h"

#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlDictionary.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Returns the object with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}
} // namespace

TfrmSQLMade::TfrmSQLMade(QWidget* owner)
    : TfrmRoot(nullptr, QStringLiteral("frmSQLMade")), m_master(std::make_unique<DataSet>()),
      m_detail(std::make_unique<DataSet>()) {
    // A modal tool window over its owner.
    const Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint;
    // Parent and flags are set in one call, because setParent without flags would turn the window
    // into a child widget drawn inside its owner.
    if (owner)
        setParent(owner, flags);
    else
        setWindowFlags(flags);
    setWindowTitle(QStringLiteral("SQL语句编辑器"));
    blnSkipRightsCheck = true;
    blnSkipOpenLog = true;

    auto* root = new QVBoxLayout(this);

    // The search bar.
    auto* bar = new QHBoxLayout;
    bar->addWidget(label("类型", this));
    cmbType = named(new QComboBox(this), "cmbType");
    cmbType->addItems(SqlDataTypes());
    bar->addWidget(cmbType);
    bar->addSpacing(16);
    bar->addWidget(label("标志或名称", this));
    suiEditKeyword = named(new QLineEdit(this), "suiEditKeyword");
    suiEditKeyword->setMinimumWidth(220);
    bar->addWidget(suiEditKeyword);
    btnQuery = named(new QPushButton(QStringLiteral("查询"), this), "btnQuery");
    bar->addWidget(btnQuery);
    bar->addStretch();
    root->addLayout(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    DBGrid21 = named(new DataGrid(split), "DBGrid21");
    DBGrid21->setReadOnly(true);
    DBGrid21->setSortingEnabled(false);

    auto* right = new QWidget(split);
    auto* form = new QGridLayout(right);
    form->setContentsMargins(0, 0, 0, 0);
    txtViewID = named(new QLineEdit(right), "txtViewID");
    txtName = named(new QLineEdit(right), "txtName");
    DBComboBoxType = named(new QComboBox(right), "DBComboBoxType");
    DBComboBoxType->addItems(SqlDataTypes());
    // Being editable lets the box show and accept a type that is not in the list; a fixed list
    // would ignore setCurrentText for such a value.
    DBComboBoxType->setEditable(true);
    suiDBCheckBox1 = named(new QCheckBox(QStringLiteral("允许用户设置列"), right), "suiDBCheckBox1");
    txtSql = named(new QPlainTextEdit(right), "txtSql");
    txtSql->setMinimumHeight(120);
    form->addWidget(label("标志", right), 0, 0);
    form->addWidget(txtViewID, 0, 1);
    form->addWidget(label("名称", right), 0, 2);
    form->addWidget(txtName, 0, 3);
    form->addWidget(label("类型", right), 1, 0);
    form->addWidget(DBComboBoxType, 1, 1);
    form->addWidget(suiDBCheckBox1, 1, 3);
    form->addWidget(txtSql, 2, 0, 1, 4);
    DBGrid1 = named(new DataGrid(right), "DBGrid1");
    // The order of these rows is itself edited, by inserting and moving them, so a click on a
    // header must not sort them.
    DBGrid1->setSortingEnabled(false);
    form->addWidget(DBGrid1, 3, 0, 1, 4);
    form->setRowStretch(2, 2);
    form->setRowStretch(3, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    split->addWidget(DBGrid21);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setSizes({200, 660});
    root->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnAdd = named(new QPushButton(QStringLiteral("新  增(F1)"), this), "btnAdd");
    btnDelete = named(new QPushButton(QStringLiteral("删  除(F2)"), this), "btnDelete");
    btnDeleteLine = named(new QPushButton(QStringLiteral("删除行(F3)"), this), "btnDeleteLine");
    btnSave = named(new QPushButton(QStringLiteral("保 存(F4)"), this), "btnSave");
    btnCancel = named(new QPushButton(QStringLiteral("取 消(Esc)"), this), "btnCancel");
    for (QPushButton* b : {btnAdd, btnDelete, btnDeleteLine, btnSave, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    // The column grid's pop-up menu.
    auto* menu = named(new QMenu(this), "PopupMenu1");
    actInsertLine = named(menu->addAction(QStringLiteral("插入行(&I)")), "N1");
    actDeleteLine = named(menu->addAction(QStringLiteral("删除行(&X)")), "N2");
    actMoveUp = named(menu->addAction(QStringLiteral("上移(&U)")), "N3");
    actMoveDown = named(menu->addAction(QStringLiteral("下移(&D)")), "N4");
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(DBGrid1->mapToGlobal(at)); });
    // The inner view gets menu requests of its own. A scroll area reports their position in
    // viewport coordinates, hence the mapping from the viewport below.
    DBGrid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(DBGrid1->view()->viewport()->mapToGlobal(at)); });

    connect(actInsertLine, &QAction::triggered, this, &TfrmSQLMade::InsertLine);
    connect(actDeleteLine, &QAction::triggered, this, &TfrmSQLMade::DeleteLine);
    connect(actMoveUp, &QAction::triggered, this, [this] { MoveLine(true); });
    connect(actMoveDown, &QAction::triggered, this, [this] { MoveLine(false); });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmSQLMade::AddEntry);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmSQLMade::DeleteEntry);
    connect(btnDeleteLine, &QPushButton::clicked, this, &TfrmSQLMade::DeleteLine);
    connect(btnSave, &QPushButton::clicked, this, &TfrmSQLMade::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnQuery, &QPushButton::clicked, this, &TfrmSQLMade::Search);
    // activated fires only when the operator chooses, even if the same item is chosen again, so
    // picking the current type brings its list back after a search.
    connect(cmbType, &QComboBox::activated, this, [this] { ShowType(cmbType->currentText()); });

    // The entry's controls write into the current entry.
    connect(txtViewID, &QLineEdit::textEdited, this, [this](const QString& t) { writeMaster("DataNo", t); });
    connect(txtName, &QLineEdit::textEdited, this, [this](const QString& t) { writeMaster("Name", t); });
    connect(DBComboBoxType, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { writeMaster("DataType", t); });
    connect(suiDBCheckBox1, &QCheckBox::toggled, this, [this](bool on) { writeMaster("ClientUseFlag", on ? 1 : 0); });
    connect(txtSql, &QPlainTextEdit::textChanged, this, [this] { writeMaster("DataSql", txtSql->toPlainText()); });

    for (QWidget* w : {static_cast<QWidget*>(txtViewID), static_cast<QWidget*>(txtName),
                       static_cast<QWidget*>(txtSql), static_cast<QWidget*>(suiEditKeyword)})
        w->installEventFilter(this);
    DBGrid1->view()->installEventFilter(this);

    // openMaster, AddEntry and a click in the list can all move the current row; this one
    // connection keeps the right side in step with them.
    connect(m_master.get(), &DataSet::currentChanged, this, [this] { masterMoved(); });
    DBGrid21->setDataSet(m_master.get());
    DBGrid1->setDataSet(m_detail.get());
    buildGrids();
    resize(900, 620);
}

// The datasets are members and are destroyed before the child widgets, which the widget base class
// deletes afterwards. A grid still attached would then hold a dataset that is gone.
TfrmSQLMade::~TfrmSQLMade() {
    // The grids stop watching the datasets before they go.
    DBGrid21->setDataSet(nullptr);
    DBGrid1->setDataSet(nullptr);
}

void TfrmSQLMade::buildGrids() {
    DBGrid21->setColumns({GridColumn::forField(QStringLiteral("Name"), QStringLiteral("名称"), 180)});
    const struct {
        const char* field;
        const char* caption;
        int width;
    } cols[] = {{"SerialNo", "序号", 45},     {"SqFieldName", "字段名", 120}, {"SqCFieldName", "中文名", 120},
                {"FieldWidth", "宽度", 50},   {"ReadFlag", "只读", 45},      {"VisibleFlag", "可见", 45},
                {"FixFlag", "固定", 45},      {"KeyFlag", "主键", 45}};
    QVector<GridColumn> columns;
    for (const auto& c : cols)
        columns << GridColumn::forField(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
    DBGrid1->setColumns(columns);
}

// ---- showing and closing -----------------------------------------------------------------

void TfrmSQLMade::FormShow() {
    // The maintainer's tool: no module rights check, no initialisation pass
    // and no log; only the entries of the chosen kind. However it was opened,
    // it stays shut to all but a logged-in system administrator. Its own
    // texts speak the operator's language like any window's; the entries'
    // names and statements are data and stay as stored.
    const auto* owner = qobject_cast<const TfrmRoot*>(parentWidget());
    // An owner that is not a TfrmRoot, or no owner, is judged with an empty module number.
    if (!MaySqlDictionaryEditor(owner ? owner->strModuleNo : QString())) {
        // Makes FormClose skip remembering the search text: the box was never filled, and saving
        // it would replace the stored text with an empty one.
        m_refused = true;
        OpNoViewRight = true;
        setEnabled(false);
        // Queued, so that the window closes once control is back in the event loop and not in the
        // middle of its own showing; until then it is disabled.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    TranslateComponent();
    try {
        ShowType(cmbType->currentText());
        // With a settings file the search result replaces the list by type loaded just above;
        // without one that list stays.
        if (QFile::exists(UserSettingFileName())) {
            suiEditKeyword->setText(ReadSearchKeyword());
            Search();
        }
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmSQLMade::FormClose() {
    if (m_refused) return;
    try {
        RememberSearchKeyword(suiEditKeyword->text());
    } catch (const DbError&) {
        // The search text is a convenience; a file that cannot be written keeps the old one.
    }
}

// ---- the entries -----------------------------------------------------------------------------

void TfrmSQLMade::openMaster(const Condition& where) {
    // Remembered so that DeleteEntry can read the same list again.
    m_lastWhere = where;
    // Moves of the current row during loading are ignored, and the columns are read once, by the
    // call at the end.
    m_loading = true;
    m_detail->close();
    try {
        OpenSqlDataList(FormConnection(), *m_master, where);
    } catch (...) {
        // Without this reset a failed load would leave the guard set, and later typing and row
        // moves would have no effect. The callers report the error.
        m_loading = false;
        throw;
    }
    m_loading = false;
    masterMoved();
}

void TfrmSQLMade::ShowType(const QString& type) {
    try {
        openMaster(SqlDataTypeCondition(type));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmSQLMade::Search() {
    try {
        openMaster(SqlDataSearchCondition(FormConnection().dialect(), suiEditKeyword->text()));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

// This is the code as it stands in the row now, including what was typed since loading. The key
// the entry was read under is in the kOrigDataNoField column.
QString TfrmSQLMade::currentDataNo() const {
    if (!m_master->isActive() || m_master->currentRow() < 0) return QString();
    return m_master->text(QStringLiteral("DataNo"));
}

void TfrmSQLMade::masterMoved() {
    if (m_loading) return;
    showMasterValues();
    // The columns of the entry now current; unsaved column edits of the previous one go.
    m_detail->close();
    // Stays 0 when there is no current entry or its columns cannot be read, so numbering never
    // carries over from the previous entry.
    MaxSerialNo = 0;
    if (!m_master->isActive() || m_master->currentRow() < 0) return;
    // The columns are stored under the key the entry was loaded with. If "A1" was just retyped as
    // "A2" and not saved, they are still found under "A1"; a null key marks a new entry.
    QVariant orig = m_master->value(QString::fromLatin1(kOrigDataNoField));
    try {
        // A new entry has no columns yet.
        OpenSqlFields(FormConnection(), *m_detail, orig.isNull() ? QString() : orig.toString());
        MaxSerialNo = LastSerialNo(*m_detail);
        m_detail->first();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmSQLMade::showMasterValues() {
    const bool has = m_master->isActive() && m_master->currentRow() >= 0;
    // The earlier state is restored at the end instead of clearing the flag, so a call made during
    // loading does not lift the guard too soon.
    const bool was = m_loading;
    m_loading = true;
    txtViewID->setText(has ? m_master->text(QStringLiteral("DataNo")) : QString());
    txtName->setText(has ? m_master->text(QStringLiteral("Name")) : QString());
    DBComboBoxType->setCurrentText(has ? m_master->text(QStringLiteral("DataType")) : QString());
    suiDBCheckBox1->setChecked(has && m_master->asInt(QStringLiteral("ClientUseFlag")) != 0);
    txtSql->setPlainText(has ? m_master->text(QStringLiteral("DataSql")) : QString());
    for (QWidget* w : {static_cast<QWidget*>(txtViewID), static_cast<QWidget*>(txtName),
                       static_cast<QWidget*>(DBComboBoxType), static_cast<QWidget*>(suiDBCheckBox1),
                       static_cast<QWidget*>(txtSql)})
        w->setEnabled(has);
    if (has) {
        for (const auto& [edit, field] : {std::pair{txtViewID, "DataNo"}, std::pair{txtName, "Name"}}) {
            // Typing is limited to the column's size, so a field of size 20 takes 20 characters; a
            // size of 0 or less sets no such limit and gives 32767, the line edit's own default.
            const int size = m_master->field(m_master->fieldIndex(QLatin1String(field))).size;
            edit->setMaxLength(size > 0 ? size : 32767);
        }
    }
    m_loading = was;
}

void TfrmSQLMade::writeMaster(const char* field, const QVariant& value) {
    if (m_loading || !m_master->isActive() || m_master->currentRow() < 0) return;
    const QString name = QLatin1String(field);
    // An equal value is skipped so that it does not mark the window as changed. A null field is
    // written all the same, which replaces the null by the given value.
    if (m_master->value(name) == value && !m_master->isNull(name)) return;
    try {
        m_master->setValue(name, value);
        blnChange = true;
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存数据失败！"));
    }
}

void TfrmSQLMade::AddEntry() {
    if (!m_master->isActive()) return;
    // Finishes a pending edit of the current row before the cursor leaves it.
    m_master->post();
    m_master->append(); // moves to the new row: its (empty) columns are shown
    // The new entry takes the type chosen in the search bar, not that of the entry shown before.
    m_master->setValue(QStringLiteral("DataType"), cmbType->currentText());
    m_master->setValue(QStringLiteral("ClientUseFlag"), 0);
    // The move to the new row already filled the controls, but before the two defaults were set;
    // this second pass shows them.
    showMasterValues();
    txtViewID->setFocus();
}

void TfrmSQLMade::DeleteEntry() {
    if (!m_master->isActive() || m_master->currentRow() < 0) return;
    if (!AskYesNo(QStringLiteral("被删除的数据将无法恢复。确定要删除吗？"))) return;
    // Null for an entry that was added here and not saved.
    const QVariant orig = m_master->value(QString::fromLatin1(kOrigDataNoField));
    try {
        // An entry never saved has nothing in the database; the one read under
        // its old key is deleted by that key, never by a key typed since.
        if (!orig.isNull()) DeleteSqlDictionaryEntry(FormConnection(), orig.toString());
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("删除数据失败！"));
    }
    try {
        // Runs whether or not the deletion worked, so the list shows what the database holds. It
        // is also what takes a never saved entry off the list.
        openMaster(m_lastWhere);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

// ---- the column rows -------------------------------------------------------------------------

void TfrmSQLMade::DeleteLine() {
    if (!m_detail->isActive() || m_detail->currentRow() < 0) return;
    // A pending edit is completed first, so that remove() works on a settled row.
    m_detail->post();
    m_detail->remove();
}

void TfrmSQLMade::InsertLine() {
    if (!m_detail->isActive()) return;
    try {
        // The row is given the code as typed so far, which may not be saved yet, and the serial
        // number count that masterMoved set for this entry.
        InsertFieldRow(*m_detail, currentDataNo(), MaxSerialNo);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存数据失败！"));
    }
}

void TfrmSQLMade::AppendLine() {
    // Reached from the Down key in eventFilter, which has already checked that there is a current
    // entry.
    if (!m_detail->isActive()) return;
    try {
        AppendFieldRow(*m_detail, currentDataNo(), MaxSerialNo);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存数据失败！"));
    }
}

void TfrmSQLMade::MoveLine(bool up) {
    try {
        MoveFieldRow(*m_detail, up);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存数据失败！"));
    }
}

void TfrmSQLMade::btnSaveClick() {
    if (!m_master->isActive()) return;
    try {
        // Completes the edit in progress first, so that the code read next and the rows handed
        // over include the last change.
        m_master->post();
        const QString entry = currentDataNo();
        QList<SqlFieldRow> rows;
        // Without an open column set or a current entry a null pointer is passed, which stays
        // distinct from an empty list, the case of an entry whose column rows were all deleted.
        const bool withFields = m_detail->isActive() && m_master->currentRow() >= 0;
        if (withFields) rows = SqlFieldRows(*m_detail);
        SaveSqlDictionary(FormConnection(), *m_master, entry, withFields ? &rows : nullptr);
        // Reached only when saving raised no exception; after a failure the window still counts as
        // changed.
        blnChange = false;
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存数据失败！"));
        // Leaving here skips the reload below, so the edited columns stay on the screen for
        // another try.
        return;
    }
    // The columns as saved: renumbered, without the empty rows.
    masterMoved();
}

// ---- keys and mouse ----------------------------------------------------------------------------

bool TfrmSQLMade::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const int key = e->key();
    // Tested before the base class gets the key, so that Enter in the search box starts the search
    // whatever the base does with Enter.
    if (focused == suiEditKeyword && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        Search();
        return true;
    }
    if (TfrmRoot::FormKeyDown(focused, e)) return true;
    // Keeps combinations such as Alt+F4 from being taken for a plain F4 and saving. Shift is not
    // excluded, so Shift+F4 does save.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    switch (key) {
    case Qt::Key_F1:
        AddEntry();
        return true;
    case Qt::Key_F2:
        DeleteEntry();
        return true;
    case Qt::Key_F3:
        DeleteLine();
        return true;
    case Qt::Key_F4:
        btnSaveClick();
        return true;
    default:
        return false;
    }
}

bool TfrmSQLMade::eventFilter(QObject* watched, QEvent* e) {
    // This event means the mouse pointer entering a widget, not the Enter key. It is passed on to
    // the base class afterwards.
    if (e->type() == QEvent::Enter) {
        // Pointing at an edit focuses it; the SQL text is selected whole.
        if (watched == txtViewID || watched == txtName || watched == suiEditKeyword) {
            static_cast<QWidget*>(watched)->setFocus();
        } else if (watched == txtSql) {
            txtSql->setFocus();
            txtSql->selectAll();
        }
    } else if (watched == DBGrid1->view() && e->type() == QEvent::KeyPress) {
        // Down on the last column row (or in an empty grid) adds a row, as grids do.
        auto* k = static_cast<QKeyEvent*>(e);
        // With 5 rows this applies when row 4, the last one, is current; on rows 0 to 3 the key
        // just moves down. A current entry is required because a column row belongs to one.
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier && m_detail->isActive() &&
            m_master->currentRow() >= 0 &&
            (m_detail->isEmpty() || m_detail->currentRow() == m_detail->rowCount() - 1)) {
            AppendLine();
            // Stops the key here, so the view does not also move its cursor after the new row was
            // added.
            return true;
        }
    }
    return TfrmRoot::eventFilter(watched, e);
}
