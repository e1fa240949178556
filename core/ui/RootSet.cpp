#include "core/ActionErrors.h"
#include "core/AddRights.h"
#include "core/ui/RootSet.h"

#include "core/Globals.h"
#include "core/InputText.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/ui/DataControls.h"
#include "core/ui/DetailSection.h"
#include "core/ui/PickerField.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/uSelect.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSet>
#include <optional>

namespace {
// While it lives, the controls bound to the dataset wait; they follow every
// change at once when it ends (one refresh instead of one per value).
class QuietControls {
  public:
    explicit QuietControls(DataSet& ds) : m_ds(ds) { m_ds.disableControls(); }
    ~QuietControls() { m_ds.enableControls(); }
    QuietControls(const QuietControls&) = delete;
    QuietControls& operator=(const QuietControls&) = delete;

  private:
    DataSet& m_ds;
};
const QString kNoRightText = QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!");
const QString kAdministratorOnlyText = QStringLiteral("对不起，只有系统管理员有该权限！");
} // namespace

void SendRefreshList(QObject* owner, const QString& keyValue) {
    if (!owner) return;
    RefreshListEvent e(keyValue);
    QCoreApplication::sendEvent(owner, &e);
}

TfrmRootSet::TfrmRootSet(QWidget* owner, const QString& formName) : TfrmRootDialog(owner, formName) {
    dtsBaseInfo = new DataSet(this);
    dtsBaseInfo->setObjectName(QStringLiteral("dtsBaseInfo"));
    dts = new DataSet(this);
    dts->setObjectName(QStringLiteral("dts"));
    buildFrame();
}

TfrmRootSet::~TfrmRootSet() = default;

void TfrmRootSet::buildFrame() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    pnlBody = new QWidget(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    layout->addWidget(pnlBody, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 4, 0, 0);
    suichkContinue = new QCheckBox(QStringLiteral("保留当前数据继续录入"), pnlBottom);
    suichkContinue->setObjectName(QStringLiteral("suichkContinue"));
    suibtSave = new QPushButton(QStringLiteral("保存[F5]"), pnlBottom);
    suibtSave->setObjectName(QStringLiteral("suibtSave"));
    suibtCancel = new QPushButton(QStringLiteral("取消[Esc]"), pnlBottom);
    suibtCancel->setObjectName(QStringLiteral("suibtCancel"));
    suibtSave->setAutoDefault(false);
    suibtCancel->setAutoDefault(false);
    bottom->addWidget(suichkContinue);
    bottom->addStretch(1);
    bottom->addWidget(suibtSave);
    bottom->addWidget(suibtCancel);
    layout->addWidget(pnlBottom);

    connect(suibtSave, &QPushButton::clicked, this, [this] { suibtSaveClick(); });
    connect(suibtCancel, &QPushButton::clicked, this, [this] { suibtCancelClick(); });
}

QString TfrmRootSet::ModuleCaption() const {
    return strModuleCName.isEmpty() ? windowTitle() : strModuleCName;
}

// ---- rights -------------------------------------------------------------------------------------

QString TfrmRootSet::RightsModule() const {
    if (!strRightModuleNo.isEmpty()) return strRightModuleNo;
    // An opener that named none: the list or selector the editor belongs to.
    if (auto* selector = qobject_cast<const TfrmSelect*>(parentWidget())) return selector->strRightModuleNo;
    if (auto* list = qobject_cast<const TfrmRootBaseInfo*>(parentWidget())) return list->strModuleNo;
    return QString();
}

bool TfrmRootSet::MayAddRecords() const {
    const QString module = RightsModule();
    // As the module's own window grants its toolbar's 新增 (one answer for every road to the add).
    return module.isEmpty() || OperatorMayAdd(RecordConnection(), module);
}

bool TfrmRootSet::OperatorIsAdministrator() const {
    // Nobody logged in (the account's own set-up) is asked nothing, as a window's rights check is not.
    if (strCurUserName.isEmpty() && strCurUserNo.isEmpty()) return true;
    return IsSystemAdminNo(RecordConnection(), strCurUserNo);
}

bool TfrmRootSet::IsAdministratorsRow() const {
    const DataSet& ds = *dtsBaseInfo;
    if (strAdministratorFlag.isEmpty() || !ds.isActive() || ds.currentRow() < 0 ||
        !ds.hasField(strAdministratorFlag) || ds.isNull(strAdministratorFlag))
        return false;
    return ds.asInt(strAdministratorFlag) == 1;
}

QStringList TfrmRootSet::ContinuedFields() const {
    QStringList fields;
    for (QWidget* w : findChildren<QWidget*>()) {
        auto* control = dynamic_cast<DataAwareControl*>(w);
        if (!control || control->dataSet() != dtsBaseInfo || control->dataField().isEmpty()) continue;
        fields << control->dataField();
        if (auto* picker = qobject_cast<TDBPickerField*>(w)) {
            if (!picker->codeField().isEmpty()) fields << picker->codeField();
            if (!picker->nameField().isEmpty()) fields << picker->nameField();
        }
    }
    return fields;
}

// ---- showing ------------------------------------------------------------------------------------

void TfrmRootSet::showEvent(QShowEvent* e) {
    m_shownOnce = false; // every showing reads the record afresh
    TfrmRootDialog::showEvent(e);
}

void TfrmRootSet::FormShow() {
    // No rights check, no open-log line: the opener has checked its rights.
    ApplyImeName(strImeName);
    if (OpNoViewRight) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    IniForm();
}

void TfrmRootSet::IniForm() {
    TfrmRootDialog::IniForm();
    dtsBaseInfo->close();
    if (!IsSafeIdentifier(strTableKey) || !IsSafeIdentifier(strTableName)) {
        ShowError(QStringLiteral("存取数据库错误！"),
                  QStringLiteral("invalid table or key name: %1.%2").arg(strTableName, strTableKey));
        return;
    }
    // The record's condition, its key bound and named as the statement names
    // the table, so a joined table's column of the same name is no ambiguity.
    const Condition where = intEdit == 1 ? Condition(QStringLiteral("1=2"))
                                         : Condition::equals(QualifiedKeyColumn(strBaseSQL, strTableName, strTableKey),
                                                             strKeyValue);
    const QString sql = StatementPlaceholderAt(strBaseSQL) >= 0
                            ? FillStatement(strBaseSQL, where)
                            : strBaseSQL + QStringLiteral(" AND ") + where.text();
    try {
        dtsBaseInfo->open(RecordConnection(), sql, where.values());
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        return;
    }
    if (intEdit == 1) dtsBaseInfo->append();
    try {
        m_mayAdd = MayAddRecords();
        // An administrator's row is shown, not edited, to anyone else.
        if (intEdit == 2 && IsAdministratorsRow() && !OperatorIsAdministrator()) {
            ShowInfo(kAdministratorOnlyText);
            intEdit = 3;
        }
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        m_mayAdd = false;
        if (intEdit == 2 && IsAdministratorsRow()) intEdit = 3;
    }
    for (const QPointer<TDetailSection>& section : m_sections) {
        if (!section) continue;
        try {
            section->open(RecordConnection(), intEdit == 1 ? QString() : strKeyValue);
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        }
    }
    suibtSave->setEnabled(intEdit != 3);
    SetEditControlsEnabled();
    if (intLanguage == 1) TranslateComponent();
}

void TfrmRootSet::SetEditControlsEnabled() {
    const bool on = intEdit != 3;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (dynamic_cast<DataAwareControl*>(w) || qobject_cast<QCheckBox*>(w)) w->setEnabled(on);
    }
    for (const QPointer<TDetailSection>& section : m_sections)
        if (section) section->setEditable(on);
    // The continue box starts new records: only for an operator who may add them.
    suichkContinue->setEnabled(on && m_mayAdd);
    if (!m_mayAdd) suichkContinue->setChecked(false);
}

// ---- the description table ----------------------------------------------------------------------

QGridLayout* TfrmRootSet::PlaceFields(const QVector<EditorField>& fields, QWidget* container) {
    QWidget* host = container ? container : pnlBody;
    if (!m_fieldGrid) {
        m_fieldGrid = new QGridLayout(host);
        m_fieldGrid->setContentsMargins(12, 12, 12, 4);
        m_fieldGrid->setHorizontalSpacing(10);
        m_fieldGrid->setVerticalSpacing(10);
        m_fieldGrid->setColumnStretch(1, 1);
    }
    for (const EditorField& f : fields) {
        const int row = int(m_fields.size());
        QWidget* on = m_fieldGrid->parentWidget() ? m_fieldGrid->parentWidget() : host;
        auto* label = new QLabel(f.caption, on);
        label->setObjectName(f.labelName.isEmpty() ? QStringLiteral("lbl") + f.field : f.labelName);
        auto* edit = new TsuiDBEdit(on);
        edit->setObjectName(f.editName.isEmpty() ? QStringLiteral("suidb") + f.field : f.editName);
        edit->setDataField(dtsBaseInfo, f.field);
        if (!f.placeholder.isEmpty()) edit->setPlaceholderText(TranslateText(f.placeholder));
        m_fieldGrid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        m_fieldGrid->addWidget(edit, row, 1);
        m_fields << f;
        m_fieldEdits.insert(f.field.toLower(), edit);
        m_fieldLabels.insert(f.field.toLower(), label);
    }
    return m_fieldGrid;
}

TsuiDBEdit* TfrmRootSet::FieldEdit(const QString& field) const {
    return m_fieldEdits.value(field.toLower());
}

QLabel* TfrmRootSet::FieldLabel(const QString& field) const {
    return m_fieldLabels.value(field.toLower());
}

bool TfrmRootSet::CheckRequiredFields() {
    CommitControlEdits();
    if (!dtsBaseInfo->isActive()) return true;
    for (const EditorField& f : m_fields) {
        if (!f.required || !dtsBaseInfo->text(f.field).trimmed().isEmpty()) continue;
        ShowInfo(f.missingText.isEmpty() ? EmptyFieldText(f.caption) : f.missingText);
        if (TsuiDBEdit* edit = FieldEdit(f.field)) edit->setFocus();
        return false;
    }
    return true;
}

void TfrmRootSet::CheckUniqueFields(Connection& c) {
    const DataSet& ds = *dtsBaseInfo;
    for (const EditorField& f : m_fields) {
        if (!f.unique || !ds.hasField(f.field)) continue;
        const QString value = ds.text(f.field).trimmed();
        if (value.isEmpty()) continue;
        if (!IsSafeIdentifier(f.field)) throw DbError(QStringLiteral("invalid column name: %1").arg(f.field));
        // The row itself is left out by its key (a new row has none yet in the table).
        if (c.exists(QStringLiteral("SELECT 1 FROM %1 WHERE UPPER(TRIM(%2))=UPPER(TRIM(?)) AND %3<>?")
                         .arg(strTableName, f.field, strTableKey),
                     {value, ds.text(strTableKey)}))
            throw DbError(Bracketed(f.caption) + value + QLatin1Char(' ') + TranslateText(QStringLiteral("已存在。")),
                          QString(), DbFailure::UniqueViolation);
    }
}

QString TfrmRootSet::FieldCaption(const QString& field) const {
    for (const EditorField& f : m_fields)
        if (f.field.compare(field, Qt::CaseInsensitive) == 0) return f.caption;
    return field;
}

void TfrmRootSet::CheckRecordTexts() const {
    const DataSet& ds = *dtsBaseInfo;
    for (int f = 0; f < ds.fieldCount(); ++f) {
        if (ds.field(f).type != FieldType::Text) continue;
        const QVariant v = ds.value(f);
        if (!v.isValid() || v.isNull()) continue;
        const QString text = v.toString();
        const QString caption = FieldCaption(ds.field(f).name);
        QString refusal = NulCharacterRefusal(text, caption);
        if (refusal.isEmpty()) refusal = TextLengthRefusal(text, ds.field(f).size, caption);
        if (!refusal.isEmpty()) throw DbError(refusal);
    }
}

void TfrmRootSet::AddDetailSection(TDetailSection* section) {
    if (!section) return;
    m_sections << section;
}

// ---- saving -------------------------------------------------------------------------------------

void TfrmRootSet::CommitControlEdits() {
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* control = dynamic_cast<DataAwareControl*>(w)) control->commitEdit();
}

bool TfrmRootSet::HasUnsavedChanges() const {
    const DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive()) return false;
    if (ds.state() == DataSetState::Insert) {
        // A new row counts once something was put into it.
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const QVariant v = ds.value(f);
            if (v.isValid() && !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                return true;
        }
        return false;
    }
    for (const QPointer<TDetailSection>& section : m_sections)
        if (section && section->isModified()) return true;
    return ds.isModified();
}

QString TfrmRootSet::NewRecordKey(Connection& c) {
    return NextSerialNo(c, strTableName, strTableKey, 6);
}

void TfrmRootSet::PrepareRecord(Connection&) {}

void TfrmRootSet::SaveDetails(Connection&) {}

bool TfrmRootSet::SaveRecord() {
    CommitControlEdits();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive()) return false;
    // Asked before posting: a posted new row counts as a change even when
    // nothing was typed into it, and would be written empty.
    if (!HasUnsavedChanges()) return false;
    const bool adding = intEdit == 1;
    // Saving a new record is the module's 新增, whichever road opened the editor.
    // Asked over the record's connection, taken up again once when the server
    // dropped the session while the editor stood open, as the save itself is.
    bool mayAdd = true, administrator = true;
    WriteAfterReconnect(RecordConnection(), [&] {
        mayAdd = !adding || MayAddRecords();
        administrator = strAdministratorFlag.isEmpty() || OperatorIsAdministrator();
    });
    if (!mayAdd) throw DbError(TranslateText(kNoRightText));
    if (!administrator && !IsSafeIdentifier(strAdministratorFlag))
        throw DbError(QStringLiteral("invalid column name: %1").arg(strAdministratorFlag));
    ds.post();
    // A pasted NUL or a text past its column is named by its caption here,
    // before the connection or the engine would refuse it in their own words.
    CheckRecordTexts();
    if (!IsSafeIdentifier(strTableName) || !IsSafeIdentifier(strTableKey))
        throw DbError(QStringLiteral("invalid table or key name: %1.%2").arg(strTableName, strTableKey));

    Connection& c = RecordConnection();
    const QString keyBefore = strKeyValue;
    const std::unique_ptr<DataSet> before = ds.clone();
    QString key;
    bool logWritten = true;
    QString logError;
    // The controls show the record as saved (or as it was) once the save is over.
    std::optional<QuietControls> quiet(std::in_place, ds);
    // A session the server dropped while the editor stood open is taken up
    // again once and the record saved over the new connection.
    WriteAfterReconnect(c, [&] {
        try {
            // The table's lock, held until the commit: the numbers below and the
            // descendants' checks of unique values see every other save complete.
            TransactionGuard guard(c, strTableName);
            // The tills download by the table's change number, whatever columns the list shows.
            QString changeColumn;
            for (const QString& col : c.columns(strTableName))
                if (col.compare(QLatin1String("DownLogNo"), Qt::CaseInsensitive) == 0) changeColumn = col;
            qint64 changeNo = 0;
            if (!changeColumn.isEmpty()) {
                changeNo = NextChangeNo(c, strTableName, changeColumn);
                if (ds.hasField(changeColumn)) ds.setValue(changeColumn, changeNo);
            }
            if (adding) {
                key = NewRecordKey(c);
                if (key.isEmpty()) throw DbError(TranslateText(QStringLiteral("无法生成新的编号！")));
                ds.setValue(strTableKey, key);
            } else {
                key = ds.text(strTableKey);
            }
            PrepareRecord(c);
            CheckUniqueFields(c);
            // An administrator's row, as stored now, and the mark itself are an administrator's to write.
            if (!administrator &&
                ((!adding && c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                          .arg(strAdministratorFlag, strTableName, strTableKey),
                                      {key})
                                     .toInt() == 1) ||
                 IsAdministratorsRow()))
                throw DbError(TranslateText(kAdministratorOnlyText));
            ds.post();
            ds.applyToTable(c, strTableName, {strTableKey});
            if (!changeColumn.isEmpty())
                c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
                           .arg(strTableName, changeColumn, strTableKey),
                       {changeNo, key})
                    .finish();
            strKeyValue = key;
            SaveDetails(c);
            for (const QPointer<TDetailSection>& section : m_sections)
                if (section) section->write(c, key);
            // The log line commits with the record: one write transaction per save,
            // which is what several workstations saving at once wait for.
            logWritten =
                TryWriteUserLog(c, strCurUserName,
                                TranslateText(adding ? QStringLiteral("新增") : QStringLiteral("修改")) +
                                    QLatin1Char(' ') + ModuleCaption(),
                                &logError);
            guard.commit();
        } catch (...) {
            // Nothing was written: the record stays as it was typed, to be saved again.
            ds.copyFrom(*before);
            strKeyValue = keyBefore;
            throw;
        }
    });
    quiet.reset();
    for (const QPointer<TDetailSection>& section : m_sections)
        if (section) section->acceptChanges();
    intEdit = 2; // the record exists now; AddData starts the next one
    SendRefreshList(parentWidget(), key);
    emit recordSaved(key);
    if (!logWritten) ShowUserLogFailure(logError); // shown once the lock is gone
    return true;
}

void TfrmRootSet::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    try {
        SaveRecord();
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
    }
}

bool TfrmRootSet::AddData() {
    // The next record is a new one: the module's 新增, as its toolbar's.
    try {
        if (!MayAddRecords()) {
            ShowInfo(kNoRightText);
            return false;
        }
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return false;
    }
    if (strOrgDptNo.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请在本单位信息中设置机构标志。"));
        return false;
    }
    strKeyValue.clear();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive()) IniForm();
    if (!ds.isActive()) return false;
    CommitControlEdits();
    // The buffer: the current row's values, with every column of the record.
    QVector<FieldDef> fields;
    for (int f = 0; f < ds.fieldCount(); ++f)
        fields << ds.field(f);
    dts->close();
    dts->createFields(fields);
    dts->append();
    if (ds.currentRow() >= 0) CopyCurrentRow(ds, *dts);
    dts->post();
    // Only what the operator sees in a box goes along: a column without one
    // (an administrator's mark, a system row's flag, a balance) would make
    // the new record something nobody typed.
    QSet<QString> kept;
    for (const QString& f : ContinuedFields())
        kept.insert(f.toLower());
    kept.remove(strTableKey.toLower());
    kept.remove(QStringLiteral("downlogno"));
    intEdit = 1;
    {
        // The controls follow the new record once, not once per column.
        QuietControls quiet(ds);
        if (ds.state() != DataSetState::Insert) {
            ds.post();
            // The record saved is written: the next one starts alone, so a long
            // entry session does not carry (and copy at every save) all before it.
            if (!ds.isModified()) ds.createFields(fields);
            ds.append();
        }
        const int from = dts->currentRow() >= 0 ? dts->rawIndexOf(dts->currentRow()) : -1;
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const int sf = dts->fieldIndex(ds.field(f).name);
            const bool keep = from >= 0 && sf >= 0 && kept.contains(ds.field(f).name.toLower());
            ds.setValue(f, keep ? dts->storedValue(from, sf) : QVariant());
        }
    }
    suibtSave->setEnabled(true);
    SetEditControlsEnabled();
    return true;
}

// ---- keys and closing -------------------------------------------------------------------------------

bool TfrmRootSet::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if (TfrmRootDialog::FormKeyDown(focused, e)) return true;
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        if (suibtSave->isEnabled() && suibtSave->isVisible()) suibtSave->click();
        return true;
    }
    return false;
}

void TfrmRootSet::closeEvent(QCloseEvent* e) {
    CommitControlEdits();
    if (HasUnsavedChanges()) {
        if (!AskYesNo(QStringLiteral("数据没有保存，确实要退出吗？"))) {
            e->ignore();
            return;
        }
        focusNextChild();
        dtsBaseInfo->cancelAll();
        for (const QPointer<TDetailSection>& section : m_sections)
            if (section) section->cancelChanges();
    }
    TfrmRootDialog::closeEvent(e);
}
