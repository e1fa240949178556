// The roads to guarded actions of one group: operators' rows and the continue box.
//
// An administrator's row (JBUser.SystemFlag 1) is changed only by an
// administrator, whether its password or its stop flag; and the continue box
// ("保留当前数据继续录入") starts a new record, which is the module's 新增, also
// after an edit opened from a list's "修  改" or a selector's "修 改".

#include "tests/shell/RightsRoads.h"

#include "tests/support/TypeText.h"

#include "backoffice/basedata/ColorSizeWindows.h"
#include "backoffice/shell/uUserInfo.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/PickerField.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// Clicks the grid's row whose `field` holds `value`, as the operator does;
// true once that row is the dataset's current one.
bool adminRoadClickRow(DataGrid* grid, DataSet* ds, const QString& field, const QString& value) {
    if (!ds->isActive()) return false;
    int row = -1;
    for (int r = 0; r < ds->rowCount(); ++r)
        if (ds->valueAt(r, field).toString() == value) row = r;
    if (row < 0) return false;
    QTableView* view = grid->view();
    int column = -1;
    for (int c = grid->model()->columnCount() - 1; c >= 0 && column < 0; --c)
        if (!view->isColumnHidden(c)) column = c;
    if (column < 0) return false;
    view->scrollTo(grid->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(grid->model()->index(row, column)).center());
    return ds->currentRow() == row;
}

void adminRoadClick(QAbstractButton* b) {
    RoadLater([b]() { QTest::mouseClick(b, Qt::LeftButton); });
}

// The operators' list, the row of `userNo` chosen and its "修  改" pressed.
QList<RoadStep> adminRoadEditOperator(const QString& userNo) {
    return {RoadMenu(QStringLiteral("NXTUser")),
            RoadOn<TfrmUserInfo>([userNo](TfrmUserInfo* list, RoadContext&) {
                if (!list->isOpened() || !adminRoadClickRow(list->dbgBaseInfo, list->dtsBaseData,
                                                            QStringLiteral("UserNo"), userNo))
                    return false;
                adminRoadClick(list->suitbEdit);
                return true;
            })};
}

// The operator editor once its record is open.
RoadStep adminRoadOnUserEdit(std::function<bool(TfrmUserEdit*, RoadContext&)> fn) {
    return RoadOn<TfrmUserEdit>([fn](TfrmUserEdit* e, RoadContext& ctx) {
        if (!e->dtsBaseInfo->isActive() || e->dtsBaseInfo->currentRow() < 0) return false;
        return fn(e, ctx);
    });
}

RoadStep adminRoadNoWindow(std::function<bool()> gone) {
    return [gone](RoadContext&) { return gone(); };
}

template <class T> bool adminRoadShown() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return true;
        for (T* w : top->findChildren<T*>())
            if (w->isVisible()) return true;
    }
    return false;
}

// The operator editor: what the operator changes on the record, then "保存[F5]"
// when the editor lets him change anything, else "取消[Esc]".
RoadStep adminRoadChangeAndSave(std::function<void(TfrmUserEdit*, RoadContext&)> change) {
    return adminRoadOnUserEdit([change](TfrmUserEdit* e, RoadContext& ctx) {
        if (!e->suibtSave->isEnabled()) {
            adminRoadClick(e->suibtCancel);
            return true;
        }
        change(e, ctx);
        adminRoadClick(e->suibtSave);
        return true;
    });
}

QString adminRoadScalar(Connection& c, const char* sql) {
    const QVariant v = c.scalar(QString::fromLatin1(sql));
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// The continue box: ticked when it is offered, else noted as greyed.
void adminRoadTickContinue(TfrmRootSet* e, RoadContext& ctx) {
    if (!e->suichkContinue->isEnabled() || !e->suichkContinue->isVisible()) {
        ctx.greyed << QStringLiteral("保留当前数据继续录入");
        return;
    }
    if (!e->suichkContinue->isChecked()) {
        e->suichkContinue->setFocus();
        QTest::keyClick(e->suichkContinue, Qt::Key_Space);
    }
}
} // namespace

QList<RightsRoad> AdministratorRowRoads() {
    QList<RightsRoad> roads;
    const QList<RightGrant> editOperators = {{QStringLiteral("frmUserInfo"), QStringLiteral("bView")},
                                             {QStringLiteral("frmUserInfo"), QStringLiteral("bEdit")}};

    {
        // The clerk types a new password for the administrator and logs in as him.
        RightsRoad r;
        r.name = QStringLiteral("the administrator's password from the operators' 修  改");
        r.base = editOperators;
        r.administrator = true;
        r.steps = adminRoadEditOperator(QStringLiteral("001"));
        r.steps << adminRoadChangeAndSave([](TfrmUserEdit* e, RoadContext&) {
            for (QLineEdit* box : {e->suidbPassword, e->suidbPswConfir})
                QTest::keyClicks(box, QStringLiteral("taken"));
        });
        r.steps << adminRoadNoWindow([] { return !adminRoadShown<TfrmUserEdit>(); }) << RoadCloseWindows();
        r.state = [](Connection& c) {
            return adminRoadScalar(c, "SELECT Password FROM JBUser WHERE UserNo='001'");
        };
        roads << r;
    }
    {
        // The clerk ticks 停用 on the administrator.
        RightsRoad r;
        r.name = QStringLiteral("停用 on the administrator from the operators' 修  改");
        r.base = editOperators;
        r.administrator = true;
        r.prepare = [](Connection& c) { c.exec("UPDATE JBUser SET StopFlag=0 WHERE UserNo='001'"); };
        r.steps = adminRoadEditOperator(QStringLiteral("001"));
        r.steps << adminRoadChangeAndSave([](TfrmUserEdit* e, RoadContext&) {
            if (!e->suidbchkStop->isChecked()) {
                e->suidbchkStop->setFocus();
                QTest::keyClick(e->suidbchkStop, Qt::Key_Space);
            }
        });
        r.steps << adminRoadNoWindow([] { return !adminRoadShown<TfrmUserEdit>(); }) << RoadCloseWindows();
        r.state = [](Connection& c) {
            return adminRoadScalar(c, "SELECT COALESCE(StopFlag, 0) FROM JBUser WHERE UserNo='001'");
        };
        roads << r;
    }
    {
        // An operator's name edited from the list's "修  改" with the continue box
        // ticked: the record after it is a new operator, the list's 新增.
        RightsRoad r;
        r.name = QStringLiteral("the continue box after the operators' 修  改");
        r.base = editOperators;
        r.needed = {{QStringLiteral("frmUserInfo"), QStringLiteral("bAdd")}};
        r.prepare = [](Connection& c) {
            c.exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                   "VALUES('006', 'road6', ?, '', 0, 0)",
                   {QStringLiteral("路六")});
        };
        r.steps = adminRoadEditOperator(QStringLiteral("006"));
        r.steps << adminRoadOnUserEdit([](TfrmUserEdit* e, RoadContext& ctx) {
            e->suidbName->selectAll();
            TypeText(e->suidbName, ctx.withRight ? QStringLiteral("路六乙") : QStringLiteral("路六甲"));
            adminRoadTickContinue(e, ctx);
            adminRoadClick(e->suibtSave);
            return true;
        });
        // Saved: closed without the box; with it, a new record to fill and save.
        r.steps << [](RoadContext& ctx) {
            if (!adminRoadShown<TfrmUserEdit>()) return true;
            return adminRoadOnUserEdit([](TfrmUserEdit* e, RoadContext&) {
                if (e->intEdit != 1) return false;
                e->suidbCode->selectAll();
                QTest::keyClicks(e->suidbCode, QStringLiteral("road6b"));
                adminRoadClick(e->suibtSave);
                return true;
            })(ctx);
        };
        // The box stays ticked: once the new operator is written, leave the next one unsaved.
        r.steps << [](RoadContext& ctx) {
            if (!adminRoadShown<TfrmUserEdit>()) return true;
            if (ctx.db.scalar("SELECT COUNT(*) FROM JBUser WHERE UserCode='road6b'").toInt() == 0)
                return false;
            return adminRoadOnUserEdit([](TfrmUserEdit* e, RoadContext&) {
                adminRoadClick(e->suibtCancel);
                return true;
            })(ctx);
        };
        r.steps << adminRoadNoWindow([] { return !adminRoadShown<TfrmUserEdit>(); }) << RoadCloseWindows();
        r.state = [](Connection& c) {
            return adminRoadScalar(c, "SELECT COUNT(*) FROM JBUser WHERE UserCode LIKE 'road6%'");
        };
        roads << r;
    }
    {
        // A colour edited from the colour selector's "修 改" (the colour group
        // editor's member picker) with the continue box ticked: the record after
        // it is a new colour, the colour list's 新增.
        RightsRoad r;
        r.name = QStringLiteral("the continue box after the colour selector's 修 改");
        r.base = {{QStringLiteral("frmCGroupInfo"), QStringLiteral("bView")},
                  {QStringLiteral("frmCGroupInfo"), QStringLiteral("bAdd")},
                  {QStringLiteral("frmColorInfo"), QStringLiteral("bView")},
                  {QStringLiteral("frmColorInfo"), QStringLiteral("bEdit")}};
        r.needed = {{QStringLiteral("frmColorInfo"), QStringLiteral("bAdd")}};
        r.prepare = [](Connection& c) {
            c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName, SystemFlag) VALUES('RD0001', 'RD1', "
                   "?, 0)",
                   {QStringLiteral("路色")});
        };
        r.steps << RoadMenu(QStringLiteral("NCGroup"));
        r.steps << RoadOn<TfrmCGroupInfo>([](TfrmCGroupInfo* list, RoadContext&) {
            if (!list->isOpened()) return false;
            adminRoadClick(list->suitbAdd);
            return true;
        });
        r.steps << RoadOn<TfrmGroupEdit>([](TfrmGroupEdit* e, RoadContext&) {
            if (!e->dtsBaseInfo->isActive()) return false;
            adminRoadClick(e->pkMember->pickButton());
            return true;
        });
        r.steps << RoadOn<TfrmColorSizeSelect>([](TfrmColorSizeSelect* s, RoadContext&) {
            if (!adminRoadClickRow(s->dbgSelect, s->dtsSelect, QStringLiteral("ColorNo"),
                                   QStringLiteral("RD0001")))
                return false;
            adminRoadClick(s->suibtEdit);
            return true;
        });
        r.steps << RoadOn<TfrmColorSizeEdit>([](TfrmColorSizeEdit* e, RoadContext& ctx) {
            if (!e->dtsBaseInfo->isActive() || e->dtsBaseInfo->currentRow() < 0 || e->intEdit != 2)
                return false;
            e->suidbName->selectAll();
            TypeText(e->suidbName, ctx.withRight ? QStringLiteral("路色乙") : QStringLiteral("路色甲"));
            adminRoadTickContinue(e, ctx);
            ctx.memo[QStringLiteral("colours")] = ctx.db.scalar("SELECT COUNT(*) FROM JBColor").toInt();
            adminRoadClick(e->suibtSave);
            return true;
        });
        // With the box, the new record (its code left to the numbering) is saved, then the next left unsaved.
        r.steps << [](RoadContext& ctx) {
            if (!adminRoadShown<TfrmColorSizeEdit>()) return true;
            return RoadOn<TfrmColorSizeEdit>([](TfrmColorSizeEdit* e, RoadContext&) {
                if (e->intEdit != 1) return false;
                adminRoadClick(e->suibtSave);
                return true;
            })(ctx);
        };
        r.steps << [](RoadContext& ctx) {
            if (!adminRoadShown<TfrmColorSizeEdit>()) return true;
            if (ctx.db.scalar("SELECT COUNT(*) FROM JBColor").toInt() <=
                ctx.memo.value(QStringLiteral("colours")).toInt())
                return false;
            return RoadOn<TfrmColorSizeEdit>([](TfrmColorSizeEdit* e, RoadContext&) {
                adminRoadClick(e->suibtCancel);
                return true;
            })(ctx);
        };
        r.steps << RoadOn<TfrmColorSizeSelect>([](TfrmColorSizeSelect* s, RoadContext&) {
            if (adminRoadShown<TfrmColorSizeEdit>()) return false;
            adminRoadClick(s->suibtQuit);
            return true;
        });
        r.steps << RoadOn<TfrmGroupEdit>([](TfrmGroupEdit* e, RoadContext&) {
            if (adminRoadShown<TfrmColorSizeSelect>()) return false;
            adminRoadClick(e->suibtCancel);
            return true;
        });
        r.steps << adminRoadNoWindow([] { return !adminRoadShown<TfrmGroupEdit>(); }) << RoadCloseWindows();
        r.state = [](Connection& c) { return adminRoadScalar(c, "SELECT COUNT(*) FROM JBColor"); };
        roads << r;
    }
    return roads;
}
