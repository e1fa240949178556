#include "core/ui/OpenerRights.h"

#include "core/Messages.h"
#include "core/ui/Root.h"

#include <QAction>

namespace {
// The rights check's mark on the window's own action (not one of a dialog it
// owns); invalid when the check never judged it.
QVariant tagOf(const TfrmRoot* form, const QString& action) {
    const QAction* a = form->findChild<QAction*>(action, Qt::FindDirectChildrenOnly);
    return a ? a->property("Tag") : QVariant();
}
} // namespace

bool FormGrants(const TfrmRoot* form, const QString& action) {
    if (!form) return false;
    const QVariant tag = tagOf(form, action);
    return !tag.isValid() || tag.toInt() == 1;
}

TfrmRoot* OpeningForm(const QWidget* w, const QString& action) {
    TfrmRoot* nearest = nullptr;
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        auto* form = qobject_cast<TfrmRoot*>(p);
        if (!form) continue;
        if (tagOf(form, action).isValid()) return form;
        if (!nearest) nearest = form;
    }
    return nearest;
}

bool OpenerGrants(const QWidget* w, const QString& action) {
    return FormGrants(OpeningForm(w, action), action);
}

bool GrantedOrRefused(bool granted) {
    if (!granted) ShowInfo(QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!"));
    return granted;
}
