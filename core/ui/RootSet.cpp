#include "core/ui/RootSet.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/ui/DataControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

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
    // The record's condition, its key bound.
    const Condition where =
        intEdit == 1 ? Condition(QStringLiteral("1=2")) : Condition::equals(strTableKey, strKeyValue);
    const QString sql = strBaseSQL.contains(QLatin1String("%s"), Qt::CaseInsensitive)
                            ? FillStatement(strBaseSQL, where)
                            : strBaseSQL + QStringLiteral(" AND ") + where.text();
    try {
        dtsBaseInfo->open(RecordConnection(), sql, where.values());
    } catch (const DbError& e) {
        ShowError(QStringLiteral("打开数据失败！原因："), e.message());
        return;
    }
    if (intEdit == 1) dtsBaseInfo->append();
    suibtSave->setEnabled(intEdit != 3);
    SetEditControlsEnabled();
    if (intLanguage == 1) TranslateComponent();
}

void TfrmRootSet::SetEditControlsEnabled() {
    const bool on = intEdit != 3;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (dynamic_cast<DataAwareControl*>(w) || qobject_cast<QCheckBox*>(w)) w->setEnabled(on);
    }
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
    return ds.isModified();
}

void TfrmRootSet::PrepareRecord(Connection&) {}

void TfrmRootSet::SaveDetails(Connection&) {}

bool TfrmRootSet::SaveRecord() {
    CommitControlEdits();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive()) return false;
    ds.post();
    if (!HasUnsavedChanges()) return false;
    if (!IsSafeIdentifier(strTableName) || !IsSafeIdentifier(strTableKey))
        throw DbError(QStringLiteral("invalid table or key name: %1.%2").arg(strTableName, strTableKey));

    Connection& c = RecordConnection();
    const bool adding = intEdit == 1;
    const QString keyBefore = strKeyValue;
    const std::unique_ptr<DataSet> before = ds.clone();
    QString key;
    try {
        TransactionGuard guard(c);
        // The table's lock, held until the commit: the numbers below and the
        // descendants' checks of unique values see every other save complete.
        TakeUnderLock(c, strTableName, [] {});
        if (ds.hasField(QStringLiteral("DownLogNo")))
            ds.setValue(QStringLiteral("DownLogNo"), NextChangeNo(c, strTableName, QStringLiteral("DownLogNo")));
        if (adding) {
            key = NextSerialNo(c, strTableName, strTableKey, 6);
            if (key.isEmpty()) throw DbError(TranslateText(QStringLiteral("无法生成新的编号！")));
            ds.setValue(strTableKey, key);
        } else {
            key = ds.text(strTableKey);
        }
        PrepareRecord(c);
        ds.post();
        ds.applyToTable(c, strTableName, {strTableKey});
        strKeyValue = key;
        SaveDetails(c);
        guard.commit();
    } catch (...) {
        // Nothing was written: the record stays as it was typed, to be saved again.
        ds.copyFrom(*before);
        strKeyValue = keyBefore;
        throw;
    }
    intEdit = 2; // the record exists now; AddData starts the next one
    SendRefreshList(parentWidget(), key);
    emit recordSaved(key);
    WriteUserLog(strCurUserName,
                 TranslateText(adding ? QStringLiteral("新增") : QStringLiteral("修改")) + QLatin1Char(' ') +
                     ModuleCaption());
    return true;
}

void TfrmRootSet::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    try {
        SaveRecord();
    } catch (const DbError& e) {
        ShowError(QStringLiteral("保存失败！"), e.message());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("保存失败！"), QString::fromUtf8(e.what()));
    }
}

void TfrmRootSet::AddData() {
    if (strOrgDptNo.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请在本单位信息中设置机构标志。"));
        return;
    }
    strKeyValue.clear();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive()) IniForm();
    if (!ds.isActive()) return;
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
    if (ds.state() != DataSetState::Insert) {
        ds.post();
        ds.append();
    }
    intEdit = 1;
    CopyCurrentRow(*dts, ds);
    // The key and change number are the next save's to give.
    ds.setValue(strTableKey, QVariant());
    if (ds.hasField(QStringLiteral("DownLogNo"))) ds.setValue(QStringLiteral("DownLogNo"), QVariant());
    suibtSave->setEnabled(true);
    SetEditControlsEnabled();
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
    }
    TfrmRootDialog::closeEvent(e);
}
