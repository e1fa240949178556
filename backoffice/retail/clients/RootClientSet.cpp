/*
 * Writes one client-related record, its details and its log line in one transaction, and words the
 * message for a failed save. SaveRecord fixes the key first, then calls PrepareRecord and
 * SaveDetails on the same connection, so what they write commits or rolls back with the row. A
 * failure restores the typed record and its old key before the exception goes on to the caller.
 */
#include "backoffice/retail/clients/RootClientSet.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/SqlHelpers.h"
#include "core/Rights.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

TfrmRootClientSet::TfrmRootClientSet(QWidget* owner, const QString& formName) : TfrmRootSet(owner, formName) {}

bool TfrmRootClientSet::SaveRecord() {
    CommitControlEdits();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive()) return false;
    if (!HasUnsavedChanges()) return false;
    ds.post();
    if (!IsSafeIdentifier(strTableName) || !IsSafeIdentifier(strTableKey))
        throw DbError(QStringLiteral("invalid table or key name: %1.%2").arg(strTableName, strTableKey));

    Connection& c = RecordConnection();
    const bool adding = intEdit == 1;
    const QString keyBefore = strKeyValue;
    // The copy is taken before a new key is put in, so the catch block also takes that key out
    // again.
    const std::unique_ptr<DataSet> before = ds.clone();
    QString key;
    bool logWritten = true;
    QString logError;
    try {
        TransactionGuard guard(c, strTableName);
        if (adding) {
            key = NewRecordKey(c);
            if (key.isEmpty()) throw DbError(TranslateText(QStringLiteral("无法生成新的编号！")));
            ds.setValue(strTableKey, key);
        } else {
            key = ds.text(strTableKey);
        }
        PrepareRecord(c);
        ds.post();
        ds.applyToTable(c, strTableName, {strTableKey});
        // Set before SaveDetails so that an override can refer to a newly numbered record.
        strKeyValue = key;
        SaveDetails(c);
        const QString caption = !strModuleCName.isEmpty()  ? strModuleCName
                                : !m_logCaption.isEmpty() ? m_logCaption
                                                          : windowTitle();
        // A log line that could not be written does not stop the commit; it is reported once the
        // record is saved.
        logWritten = TryWriteUserLog(
            c, strCurUserName, (adding ? QStringLiteral("新增完毕") : QStringLiteral("修改完毕")) + caption, &logError);
        guard.commit();
    } catch (...) {
        ds.copyFrom(*before);
        strKeyValue = keyBefore;
        throw;
    }
    // State 1 means adding, so leaving it makes the next save update this row instead of drawing
    // another key.
    intEdit = 2;
    SendRefreshList(parentWidget(), key);
    emit recordSaved(key);
    if (!logWritten) ShowUserLogFailure(logError);
    return true;
}

QString TfrmRootClientSet::SaveFailureText(const std::exception& e, const QString& duplicateText) {
    if (const auto* db = dynamic_cast<const DbError*>(&e); db && db->isUniqueViolation())
        return TranslateText(duplicateText);
    const QString message =
        dynamic_cast<const DbError*>(&e) ? static_cast<const DbError&>(e).message() : QString::fromUtf8(e.what());
    return TranslateText(QStringLiteral("保存失败！")) + QLatin1Char('\n') + message;
}
