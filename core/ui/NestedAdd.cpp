#include "core/ui/NestedAdd.h"

#include "core/ActionErrors.h"
#include "core/AddRights.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/ui/RootSet.h"

#include <memory>

bool MayAddNested(Connection& c, int hostMode, const QString& moduleNo) {
    // A record shown for viewing changes nothing, its lists included.
    if (hostMode == 3) return false;
    try {
        if (OperatorMayAdd(c, moduleNo)) return true;
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return false;
    }
    ShowInfo(QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!"));
    return false;
}

std::optional<QString> RunNestedAdd(Connection& c, int hostMode, const NestedAddTarget& target,
                                    const RecordEditorMaker& maker, QWidget* owner) {
    if (!maker || !MayAddNested(c, hostMode, target.moduleNo)) return std::nullopt;
    const QString statement = OpenModuleSQL(c, target.dataNo); // says so itself when missing
    if (statement.isEmpty()) return std::nullopt;
    const std::unique_ptr<TfrmRootSet> editor(maker(owner));
    if (!editor) return std::nullopt;
    editor->strTableName = target.table;
    editor->strTableKey = target.keyField;
    editor->strBaseSQL = statement; // the editor fills its "%s" with the record's condition
    editor->strKeyValue.clear();
    editor->strTypeNOValue.clear();
    editor->strTypeNameValue.clear();
    editor->intEdit = 1;
    // The editor's own save asks the same list's right, wherever it was opened from.
    editor->strRightModuleNo = target.moduleNo;
    QString saved;
    QObject::connect(editor.get(), &TfrmRootSet::recordSaved, editor.get(),
                     [&saved](const QString& key) { saved = key; });
    editor->exec();
    return saved;
}
