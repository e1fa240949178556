/*
 * Runs an import wizard of five stacked pages: kind of source, workbook, database file, server,
 * and the mapping with its result. Leaving a source page checks its input and opens the source,
 * which fills the list of source tables; the mapping page is shown only if both succeed. There a
 * chosen table gives one grid row per source column, and a chosen kind of data gives the target
 * fields that each row's combo offers. The import reads the whole table, passes it on with the
 * mapping and shows the report. The open source and the connection under it are shared state,
 * replaced together on each new connect.
 */
#include "backoffice/shell/uImportBaseInfo.h"

#include "core/ActionErrors.h"
#include "core/AddRights.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Takes UTF-8 literals and translates at the moment of the call, so texts built in the constructor
// keep the language that was active then.
QString T(const char* chinese) { return TranslateText(QString::fromUtf8(chinese)); }

// Auto-default is switched off so that, in a dialog, Enter typed in a field does not press one of
// these buttons.
QPushButton* button(QWidget* owner, const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* lineEdit(QWidget* owner, const char* name) {
    auto* e = new QLineEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
} // namespace

// The page blocks must run in this order: buildPage numbers a page by how many already exist, and
// goNext and goBack move by those numbers.
TfrmImportBaseInfo::TfrmImportBaseInfo(QWidget* owner) : TfrmRootSui(owner, QStringLiteral("frmImportBaseInfo")) {
    setWindowTitle(QStringLiteral("基础资料导入"));
    auto* top = new QVBoxLayout(this);
    suiPageControl1 = new QStackedWidget(this);
    suiPageControl1->setObjectName(QStringLiteral("suiPageControl1"));
    top->addWidget(suiPageControl1);

    // 0: the kind of source.
    {
        QWidget* p = buildPage(QStringLiteral("选择数据源"));
        auto* box = new QGroupBox(QStringLiteral("选择数据源类型"), p);
        box->setObjectName(QStringLiteral("rgSourceType"));
        auto* v = new QVBoxLayout(box);
        rbExcel = new QRadioButton(QStringLiteral("Excel 表格"), box);
        rbExcel->setObjectName(QStringLiteral("rbExcel"));
        rbAccess = new QRadioButton(QStringLiteral("Access 数据库"), box);
        rbAccess->setObjectName(QStringLiteral("rbAccess"));
        rbServer = new QRadioButton(QStringLiteral("SQL Server 数据库"), box);
        rbServer->setObjectName(QStringLiteral("rbServer"));
        for (QRadioButton* r : {rbExcel, rbAccess, rbServer}) v->addWidget(r);
        // The three radio buttons share one parent and therefore exclude each other. With one set
        // from the start, goNext can take "neither Excel nor Access" to mean the server.
        rbExcel->setChecked(true);
        // Index 1 lies between the title and the stretch that buildPage put in, so the body sits
        // at the top. The cast holds because buildPage gives each page a QVBoxLayout.
        static_cast<QVBoxLayout*>(p->layout())->insertWidget(1, box);
    }
    // 1: a workbook.
    auto pathRow = [&](QWidget* p, QGridLayout* g, int row, const QString& caption, QLineEdit* edit,
                       const QString& filter) {
        auto* l = new QLabel(caption, p);
        g->addWidget(l, row, 0, Qt::AlignRight);
        g->addWidget(edit, row, 1);
        auto* pick = new QToolButton(p);
        // The button's name is derived from the edit's, for example "edtExcelPathButton", so the
        // edit must have its name before it is passed in here.
        pick->setObjectName(edit->objectName() + QStringLiteral("Button"));
        pick->setText(QStringLiteral("..."));
        g->addWidget(pick, row, 2);
        // The edit pointer and the filter are captured by copy because the click comes long after
        // this call has returned; references to its parameters would dangle.
        connect(pick, &QToolButton::clicked, this, [this, edit, filter] {
            const QString f = QFileDialog::getOpenFileName(this, QString(), edit->text(), filter);
            // A cancelled dialog returns an empty name, and the path entered before stays.
            if (!f.isEmpty()) edit->setText(f);
        });
    };
    {
        QWidget* p = buildPage(QStringLiteral("从Excel导入"));
        auto* g = new QGridLayout;
        edtExcelPath = lineEdit(p, "edtExcelPath");
        pathRow(p, g, 0, T("文件"), edtExcelPath,
                QStringLiteral("EXCEL ") + T("文件") + QStringLiteral(" (*.xls *.xlsx);;") + T("所有文件") +
                    QStringLiteral(" (*)"));
        static_cast<QVBoxLayout*>(p->layout())->insertLayout(1, g);
    }
    // 2: an embedded database file.
    {
        QWidget* p = buildPage(QStringLiteral("从Access导入"));
        auto* g = new QGridLayout;
        edtAccessPath = lineEdit(p, "edtAccessPath");
        pathRow(p, g, 0, T("文件"), edtAccessPath,
                QStringLiteral("Access ") + T("文件") + QStringLiteral(" (*.db *.mdb);;") + T("所有文件") +
                    QStringLiteral(" (*)"));
        edtAccessPassword = lineEdit(p, "edtAccessPassword");
        edtAccessPassword->setEchoMode(QLineEdit::Password);
        g->addWidget(new QLabel(QStringLiteral("密码"), p), 1, 0, Qt::AlignRight);
        g->addWidget(edtAccessPassword, 1, 1);
        static_cast<QVBoxLayout*>(p->layout())->insertLayout(1, g);
    }
    // 3: another database on a server.
    {
        QWidget* p = buildPage(QStringLiteral("从SQL Server 导入"));
        auto* g = new QGridLayout;
        edtUser = lineEdit(p, "edtUser");
        edtUser->setText(QStringLiteral("sa"));
        edtPassword = lineEdit(p, "edtPassword");
        edtPassword->setEchoMode(QLineEdit::Password);
        edtSeverNAme = lineEdit(p, "edtSeverNAme");
        edtSeverNAme->setText(QStringLiteral("."));
        cmbDataBaseName = new QComboBox(p);
        cmbDataBaseName->setObjectName(QStringLiteral("cmbDataBaseName"));
        // Editable because nothing here fills the list: the database name is typed in.
        cmbDataBaseName->setEditable(true);
        const QPair<QString, QWidget*> rows[] = {{QStringLiteral("服务器名"), edtSeverNAme},
                                                 {QStringLiteral("用户名"), edtUser},
                                                 {QStringLiteral("密码"), edtPassword},
                                                 {QStringLiteral("数据库名称"), cmbDataBaseName}};
        for (int i = 0; i < 4; ++i) {
            g->addWidget(new QLabel(rows[i].first, p), i, 0, Qt::AlignRight);
            g->addWidget(rows[i].second, i, 1);
        }
        static_cast<QVBoxLayout*>(p->layout())->insertLayout(1, g);
    }
    // 4: the mapping and the result.
    {
        QWidget* p = buildPage(QStringLiteral("选择字段"));
        auto* g = new QGridLayout;
        cmbOrignTable = new QComboBox(p);
        cmbOrignTable->setObjectName(QStringLiteral("cmbOrignTable"));
        cmAimbable = new QComboBox(p);
        cmAimbable->setObjectName(QStringLiteral("cmAimbable"));
        // The Chinese caption is stored twice, as the shown text and as the item's data. IniForm
        // later translates the text only; lookups go through the data, so they work in any
        // language.
        for (const ImportKind& k : ImportKinds()) cmAimbable->addItem(k.caption, k.caption);
        g->addWidget(new QLabel(QStringLiteral("源数据表"), p), 0, 0, Qt::AlignRight);
        g->addWidget(cmbOrignTable, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("目的数据表"), p), 0, 2, Qt::AlignRight);
        g->addWidget(cmAimbable, 0, 3);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        dbgFiedls = new QTableWidget(0, 2, p);
        dbgFiedls->setObjectName(QStringLiteral("dbgFiedls"));
        dbgFiedls->setHorizontalHeaderLabels({QStringLiteral("源字段名"), QStringLiteral("目的字段名")});
        dbgFiedls->horizontalHeader()->setStretchLastSection(true);
        dbgFiedls->setColumnWidth(0, 200);
        dbgFiedls->verticalHeader()->setDefaultSectionSize(26);
        auto* result = new QGroupBox(QStringLiteral("导入结果"), p);
        result->setObjectName(QStringLiteral("gbResult"));
        auto* rv = new QVBoxLayout(result);
        memMSG = new QPlainTextEdit(result);
        memMSG->setObjectName(QStringLiteral("memMSG"));
        memMSG->setReadOnly(true);
        rv->addWidget(memMSG);
        auto* body = new QHBoxLayout;
        body->addWidget(dbgFiedls, 1);
        body->addWidget(result, 1);
        auto* v = static_cast<QVBoxLayout*>(p->layout());
        v->insertLayout(1, g);
        v->insertLayout(2, body, 1);
        // Connected only after the kinds have been added, so filling the combo does not trigger
        // cmAimbableChange while the form is still being built. goNext makes that first call
        // instead.
        connect(cmbOrignTable, &QComboBox::currentIndexChanged, this, [this] { cmbOrignTableChange(); });
        connect(cmAimbable, &QComboBox::currentIndexChanged, this, [this] { cmAimbableChange(); });
    }
    resize(820, 520);
}

TfrmImportBaseInfo::~TfrmImportBaseInfo() = default;

// Builds the frame shared by all pages: title, stretch, button row. The caller inserts its body at
// index 1. Sheets and titles are numbered from 1 but buttons from 0: the second page has index 1
// and gets TabSheet2 and lblPage2, with suibtBack1, suibtNext1 and suibtCancel1.
QWidget* TfrmImportBaseInfo::buildPage(const QString& caption) {
    const int index = suiPageControl1->count();
    auto* p = new QWidget(suiPageControl1);
    p->setObjectName(QStringLiteral("TabSheet%1").arg(index + 1));
    auto* v = new QVBoxLayout(p);
    auto* title = new QLabel(caption, p);
    title->setObjectName(QStringLiteral("lblPage%1").arg(index + 1));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    v->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (index > 0) {
        QPushButton* back = button(p, QStringLiteral("上一步"), QStringLiteral("suibtBack%1").arg(index));
        connect(back, &QPushButton::clicked, this, &TfrmImportBaseInfo::goBack);
        buttons->addWidget(back);
    }
    // Only the last page gets the import button in place of "next", so suibtImport is set exactly
    // once.
    if (index < pgFields) {
        QPushButton* next = button(p, QStringLiteral("下一步"), QStringLiteral("suibtNext%1").arg(index));
        connect(next, &QPushButton::clicked, this, &TfrmImportBaseInfo::goNext);
        buttons->addWidget(next);
    } else {
        suibtImport = button(p, QStringLiteral("开始导入"), QStringLiteral("suibtImport"));
        connect(suibtImport, &QPushButton::clicked, this, &TfrmImportBaseInfo::suibtImportClick);
        buttons->addWidget(suibtImport);
    }
    QPushButton* cancel = button(p, QStringLiteral("取消"), QStringLiteral("suibtCancel%1").arg(index));
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    // Adding the page raises the count, which gives the next call its index.
    suiPageControl1->addWidget(p);
    // The title row is the page's caption; the page body goes above the stretch.
    v->removeWidget(title);
    v->insertWidget(0, title);
    return p;
}

void TfrmImportBaseInfo::IniForm() {
    TfrmRootSui::IniForm();
    // The kinds show translated; each is known by its Chinese key.
    for (int i = 0; i < cmAimbable->count(); ++i)
        cmAimbable->setItemText(i, TranslateText(cmAimbable->itemData(i).toString()));
    // The grid's titles are no widgets of their own: translated here.
    dbgFiedls->setHorizontalHeaderLabels({TranslateText(QStringLiteral("源字段名")),
                                          TranslateText(QStringLiteral("目的字段名"))});
    suiPageControl1->setCurrentIndex(pgSource);
}

int TfrmImportBaseInfo::page() const { return suiPageControl1->currentIndex(); }

// Goes to the first page from wherever it is called, because pages 1 to 3 are alternatives and not
// successive steps. From the mapping page the user therefore passes a source page again, and the
// source is reopened.
void TfrmImportBaseInfo::goBack() { suiPageControl1->setCurrentIndex(pgSource); }

void TfrmImportBaseInfo::goNext() {
    const int p = page();
    if (p == pgSource) {
        suiPageControl1->setCurrentIndex(rbExcel->isChecked() ? pgExcel : rbAccess->isChecked() ? pgAccess : pgServer);
        return;
    }
    // The check runs first, so a connection is tried only with complete input. Each of the two
    // shows its own message on failure, and the user stays on the page to correct it.
    if (!validatePage(p) || !connectSource(p)) return;
    suiPageControl1->setCurrentIndex(pgFields);
    // Loads the target fields for the kind already selected. Without this call the combos would
    // offer only the blank entry until the user changed the kind. The grid is still empty at this
    // point, as connectSource cleared it.
    cmAimbableChange();
}

// Shows a message for the first problem found and returns false.
bool TfrmImportBaseInfo::validatePage(int p) {
    if (p == pgExcel || p == pgAccess) {
        const QString path = (p == pgExcel ? edtExcelPath : edtAccessPath)->text().trimmed();
        if (path.isEmpty()) {
            ShowInfo(T("请选择") + (p == pgExcel ? QStringLiteral("【Execl ") : QStringLiteral("【Access ")) + T("文件") +
                     QStringLiteral("】"));
            return false;
        }
        // isFile also refuses a folder, not just a missing path.
        if (!QFileInfo(path).isFile()) {
            ShowError(QStringLiteral("【") + path + QStringLiteral("】") + T("不存在。") +
                      (p == pgAccess ? T("请检查") + QStringLiteral(".") : QString()));
            return false;
        }
        return true;
    }
    // Reached for the server page only. The password is not checked, so an empty one is passed on
    // to the connection attempt.
    if (edtSeverNAme->text().trimmed().isEmpty()) {
        ShowInfo(T("请选择") + QStringLiteral("【") + T("服务器名") + QStringLiteral("】"));
        return false;
    }
    if (edtUser->text().trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(QStringLiteral("用户名")));
        return false;
    }
    if (cmbDataBaseName->currentText().trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(QStringLiteral("数据库名称")));
        return false;
    }
    return true;
}

bool TfrmImportBaseInfo::connectSource(int p) {
    // The source goes before the connection because it may have been built on that connection.
    // Both are dropped before anything new is opened, so a failed attempt does not leave the
    // previous source in use.
    m_source.reset();
    m_sourceDb.reset();
    try {
        if (p == pgExcel) {
            m_source = OpenWorkbookSource(edtExcelPath->text().trimmed());
        } else if (p == pgAccess) {
            const QString path = edtAccessPath->text().trimmed();
            QFile f(path);
            QByteArray head;
            // If the file cannot be opened, head stays empty and the check below refuses it just
            // like a file with the wrong header.
            if (f.open(QIODevice::ReadOnly)) head = f.read(16);
            // Only our own embedded files: a Jet database cannot be read here.
            if (!head.startsWith("SQLite format 3"))
                throw DbError(QStringLiteral("【") + path + QStringLiteral("】") +
                              T("不是有效的数据库文件，只能导入本系统的数据库文件（SQLite）。"));
            m_sourceDb = std::make_unique<Connection>();
            QString error;
            if (!m_sourceDb->openFile(path, false, &error)) throw DbError(error);
            m_source = OpenDatabaseSource(*m_sourceDb);
        } else {
            m_sourceDb = std::make_unique<Connection>();
            if (!ConnectDatabase(*m_sourceDb, edtSeverNAme->text().trimmed(), edtUser->text().trimmed(),
                                 cmbDataBaseName->currentText().trimmed(), edtPassword->text()))
                throw DbError(T("连接数据库失败！"));
            m_source = OpenDatabaseSource(*m_sourceDb);
        }
        const QStringList tables = m_source->tables();
        // Clearing and refilling the combo would otherwise signal index changes and read the
        // columns of the first table at once. As the slot does not run, the selection is set to
        // none and the grid emptied by hand below.
        QSignalBlocker block(cmbOrignTable);
        cmbOrignTable->clear();
        cmbOrignTable->addItems(tables);
        cmbOrignTable->setCurrentIndex(-1);
        dbgFiedls->setRowCount(0);
    } catch (const std::exception& e) {
        // Also covers a failure after the source was opened, such as in tables(): no half-ready
        // source remains for the later steps to find.
        m_source.reset();
        m_sourceDb.reset();
        ShowError(ExceptionText(e));
        return false;
    }
    return true;
}

void TfrmImportBaseInfo::cmbOrignTableChange() {
    // Cleared before the checks, so with no table chosen, or when reading the columns fails, the
    // grid stays empty instead of showing the previous table's columns.
    dbgFiedls->setRowCount(0);
    if (!m_source || cmbOrignTable->currentIndex() < 0) return;
    QStringList columns;
    if (!RunAction([&] { columns = m_source->columns(cmbOrignTable->currentText()); })) return;
    dbgFiedls->setRowCount(int(columns.size()));
    for (int r = 0; r < columns.size(); ++r) {
        auto* item = new QTableWidgetItem(columns[r]);
        // The source column's name is read back from this cell by autoMap and mapping, so the user
        // must not be able to edit it.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        dbgFiedls->setItem(r, 0, item);
        auto* combo = new QComboBox(dbgFiedls);
        combo->setObjectName(QStringLiteral("cmbTarget%1").arg(r));
        dbgFiedls->setCellWidget(r, 1, combo);
    }
    // The order matters: the new combos are empty, and autoMap can only select a field that
    // fillTargets has already put in them.
    fillTargets();
    autoMap();
}

void TfrmImportBaseInfo::cmAimbableChange() {
    const ImportKind* kind = ImportKindFor(cmAimbable->currentData().toString());
    // Cleared first, so if loading fails the fields of the previous kind are not offered for the
    // new one. Only the blank entry is then left, and the import button does nothing.
    m_fields.clear();
    if (kind) RunAction([&] { m_fields = ImportTargetFields(FormConnection(), *kind); });
    fillTargets();
    autoMap();
}

// Refills each row's combo from m_fields while keeping its choice where possible. The choice is
// remembered by field name, not by position: if the new kind has the same field at another place
// it is selected again, and if it lacks the field the row falls back to the blank entry at index
// 0.
void TfrmImportBaseInfo::fillTargets() {
    for (int r = 0; r < dbgFiedls->rowCount(); ++r) {
        auto* combo = qobject_cast<QComboBox*>(dbgFiedls->cellWidget(r, 1));
        if (!combo) continue;
        const QString kept = combo->currentData().toString();
        combo->clear();
        // The blank entry carries an empty name, which means that the column is not imported.
        combo->addItem(QString(), QString());
        for (const ImportField& f : m_fields) combo->addItem(TranslateText(f.caption), f.name);
        const int at = combo->findData(kept);
        combo->setCurrentIndex(at < 0 ? 0 : at);
    }
}

// A row with a match is set to it even if the user had picked something else; a row without one
// keeps what fillTargets preserved. Changing the kind can thus replace a choice made by hand.
void TfrmImportBaseInfo::autoMap() {
    for (int r = 0; r < dbgFiedls->rowCount(); ++r) {
        const QString field = AutoMappedField(dbgFiedls->item(r, 0)->text(), m_fields);
        if (!field.isEmpty()) setTarget(r, field);
    }
}

void TfrmImportBaseInfo::setTarget(int row, const QString& field) {
    auto* combo = qobject_cast<QComboBox*>(dbgFiedls->cellWidget(row, 1));
    if (!combo) return;
    const int at = combo->findData(field);
    // A field the combo does not offer gives -1 and selects the blank entry.
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

// Returns one entry per grid row in grid order, unmapped columns included with an empty target.
QList<ImportMapping> TfrmImportBaseInfo::mapping() const {
    QList<ImportMapping> out;
    for (int r = 0; r < dbgFiedls->rowCount(); ++r) {
        auto* combo = qobject_cast<QComboBox*>(dbgFiedls->cellWidget(r, 1));
        out << ImportMapping{dbgFiedls->item(r, 0)->text(), combo ? combo->currentData().toString() : QString()};
    }
    return out;
}

void TfrmImportBaseInfo::suibtImportClick() {
    const ImportKind* kind = ImportKindFor(cmAimbable->currentData().toString());
    if (!kind || !m_source || cmbOrignTable->currentIndex() < 0) return;
    const QList<ImportMapping> rows = mapping();
    // At least one column must have a target. With three columns and one mapped the import goes
    // on; with none mapped the click has no effect.
    if (std::none_of(rows.begin(), rows.end(), [](const ImportMapping& m) { return !m.target.isEmpty(); })) return;
    memMSG->clear();
    memMSG->appendPlainText(QStringLiteral("------------") + T("系统开始检查数据") + QStringLiteral("--------------"));
    ImportReport report;
    try {
        // The table is read completely before the import starts, so a read error ends the action
        // before ImportBaseRows is called.
        const ImportTable table = m_source->read(cmbOrignTable->currentText());
        report = ImportBaseRows(FormConnection(), *kind, table, rows);
    } catch (const AddRightRefused& e) {
        // A row of a list the operator may not add to: nothing was written.
        ShowError(e.message());
        return;
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("导入失败！"));
        return;
    }
    // The report replaces the starting line. After an exception this is not reached, and the
    // starting line stays in the box.
    memMSG->clear();
    memMSG->setPlainText(report.lines.join('\n'));
    // A stopped import still shows its report lines; the reason comes as a message on top of them.
    if (report.stopped) ShowInfo(report.stopMessage);
}
