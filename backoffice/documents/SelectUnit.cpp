/*
 * Shows a small modal list of unit names and returns the one picked. ChooseUnitByDialog creates
 * the dialog, adds a row per unit, runs it and reads the result; a double click and Enter both end
 * in ChooseCurrent, the one place that sets the result.
 */
#include "backoffice/documents/SelectUnit.h"

#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

TfrmSelectUnit::TfrmSelectUnit(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmSelectUnit")) {
    setWindowTitle(QStringLiteral("单位选择"));
    // The list is held in memory: a fresh, empty one each time the dialog is made.
    dtsSelectUnit = new DataSet(this);
    dtsSelectUnit->setObjectName(QStringLiteral("dtsSelectUnit"));
    FieldDef unitName;
    unitName.name = QStringLiteral("UnitName");
    unitName.size = 20;
    dtsSelectUnit->createFields({unitName});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    dbgSelectUnit = new DataGrid(this);
    dbgSelectUnit->setObjectName(QStringLiteral("dbgSelectUnit"));
    dbgSelectUnit->setDataSet(dtsSelectUnit);
    dbgSelectUnit->setColumns(
        {GridColumn::forField(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 196)});
    dbgSelectUnit->setReadOnly(true);
    // Without sorting, the units stay in the order in which they were offered.
    dbgSelectUnit->setSortingEnabled(false);
    layout->addWidget(dbgSelectUnit);
    connect(dbgSelectUnit, &DataGrid::cellDoubleClicked, this, [this](int, int) { ChooseCurrent(); });
    resize(224, 220);
}

void TfrmSelectUnit::AddUnit(const QString& unitName) {
    dtsSelectUnit->append();
    dtsSelectUnit->setValue(QStringLiteral("UnitName"), unitName);
    dtsSelectUnit->post();
    // Goes back to the top after each row, so the dialog opens on the first unit offered.
    dtsSelectUnit->first();
}

void TfrmSelectUnit::ChooseCurrent() {
    // With no current row the dialog stays open and blnSelect stays false.
    if (dtsSelectUnit->isEmpty() || dtsSelectUnit->currentRow() < 0) return;
    blnSelect = true;
    strSelectValue = dtsSelectUnit->text(QStringLiteral("UnitName"));
    accept();
}

bool TfrmSelectUnit::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The focus may sit on a widget inside the grid, so its descendants count too.
    if (enter && focused && (focused == dbgSelectUnit || dbgSelectUnit->isAncestorOf(focused))) {
        ChooseCurrent();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

QString ChooseUnitByDialog(const QStringList& units) {
    // Released on every way out.
    auto dialog = std::make_unique<TfrmSelectUnit>(QApplication::activeWindow());
    for (const QString& u : units)
        dialog->AddUnit(u);
    dialog->exec();
    // Read while the dialog still exists. An empty list of units can only give an empty answer.
    return dialog->blnSelect ? dialog->strSelectValue : QString();
}
