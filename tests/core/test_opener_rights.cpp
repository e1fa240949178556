// The right a road inherits from the window it belongs to: a window's own
// guarded action as its rights check tagged it, and a dialog's road as the
// window that opened it grants it.

#include "core/Messages.h"
#include "core/ui/OpenerRights.h"
#include "core/ui/Root.h"

#include <gtest/gtest.h>

#include <QAction>
#include <memory>

namespace {

// The rights check's mark on the window's action: 1 granted, 0 refused, -1 never judged.
void tag(TfrmRoot& form, const char* action, int value) {
    if (value >= 0) form.findChild<QAction*>(QString::fromLatin1(action))->setProperty("Tag", value);
}

struct OpenerCase {
    const char* name;
    bool hasOpener;
    int openerTag;  // the opening window's bExcel
    bool viaDialog; // the dialog was opened from a dialog of the window
    int middleTag;  // that middle dialog's own bExcel
    bool granted;
};

TEST(OpenerRightsTest, ADialogsRoadFollowsTheWindowThatOpenedIt) {
    const OpenerCase cases[] = {
        {"granted window", true, 1, false, -1, true},
        {"refused window", true, 0, false, -1, false},
        {"window never judged (no module)", true, -1, false, -1, true},
        {"dialog of a dialog of a refused window", true, 0, true, -1, false},
        {"dialog of a dialog of a granted window", true, 1, true, -1, true},
        {"dialog of a judged dialog", true, 1, true, 0, false},
        {"no opener", false, -1, false, -1, false},
    };
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<TfrmRootSui>(nullptr, QStringLiteral("frmOpener"));
        tag(*window, "bExcel", c.openerTag);
        TfrmRootDialog* middle = nullptr;
        if (c.viaDialog) {
            middle = new TfrmRootDialog(window.get(), QStringLiteral("frmMiddle"));
            tag(*middle, "bExcel", c.middleTag);
        }
        QWidget* owner = !c.hasOpener ? nullptr : middle ? static_cast<QWidget*>(middle) : window.get();
        auto* dialog = new TfrmRootDialog(owner, QStringLiteral("frmPicked"));
        std::unique_ptr<TfrmRootDialog> orphan(c.hasOpener ? nullptr : dialog);
        // The dialog's own action, never judged, counts for nothing.
        tag(*dialog, "bExcel", 1);
        EXPECT_EQ(OpenerGrants(dialog, QStringLiteral("bExcel")), c.granted);
        // Another action of the same window is judged on its own.
        EXPECT_EQ(OpenerGrants(dialog, QStringLiteral("bPrint")), c.hasOpener);
    }
}

TEST(OpenerRightsTest, AWindowsOwnActionIsJudgedByItsTagAlone) {
    TfrmRootSui window(nullptr, QStringLiteral("frmOwn"));
    tag(window, "bAdd", 1);
    tag(window, "bEdit", 0);
    // A dialog the window owns has its own actions of the same names.
    auto* dialog = new TfrmRootDialog(&window, QStringLiteral("frmOwned"));
    tag(*dialog, "bEdit", 1);
    EXPECT_TRUE(FormGrants(&window, QStringLiteral("bAdd")));
    EXPECT_FALSE(FormGrants(&window, QStringLiteral("bEdit")));
    EXPECT_TRUE(FormGrants(&window, QStringLiteral("bDeleteOrder"))); // never judged
    EXPECT_FALSE(FormGrants(nullptr, QStringLiteral("bAdd")));
}

TEST(OpenerRightsTest, ARefusedRoadSaysSoAndAGrantedOneIsSilent) {
    QStringList messages;
    SetMessageHandler([&](int, const QString&, const QString& message, int, const QString&) {
        messages << message;
        return 1;
    });
    EXPECT_TRUE(GrantedOrRefused(true));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(GrantedOrRefused(false));
    SetMessageHandler(nullptr);
    EXPECT_EQ(messages, QStringList({QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!")}));
}

} // namespace
