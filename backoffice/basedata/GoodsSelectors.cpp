#include "backoffice/basedata/GoodsSelectors.h"

#include "backoffice/basedata/GoodsWindows.h"

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>

namespace {
const QString kGoodsKey = QStringLiteral("GoodsNo");
} // namespace

// ---- what both share ------------------------------------------------------------------------------

GoodsSelectorBase::GoodsSelectorBase(QWidget* owner, const QString& formName) : TfrmSelect(owner, formName) {
    setWindowTitle(QStringLiteral("选择商品"));
    strMDataSQL = QStringLiteral("SQLSelectGoods");
    AddEditSQL = QStringLiteral("SQLGoods");
    strTableKey = kGoodsKey;
    strCodeFieldName = QStringLiteral("GoodsCode");
    strNameFieldName = QStringLiteral("GoodsName");
    strTypeTableName = QStringLiteral("JBGoodsType");
    strBTypeNo = QStringLiteral("GoodsTypeNo");
    strBTypeCode = QStringLiteral("GoodsTypeCode");
    strBTypeName = QStringLiteral("GoodsTypeName");
    strParentFieldName = QStringLiteral("ParentNo");
    blnTreeByParent = false; // one pass in tree-code order
    // The statement joins the category as "t"; its tree code filters the rows.
    strAutoCodeFieldName = QStringLiteral("t.AutoCode");
    resize(940, 520);
}

void GoodsSelectorBase::IniForm() {
    TfrmSelect::IniForm();
    // The sale price as the cost and purchase prices show when they may be seen.
    dbgSelect->setFieldDisplayFormat(QStringLiteral("SRefPrice"), QStringLiteral("0.00"));
    MaskPrices();
}

void GoodsSelectorBase::LoadTree() {
    TfrmSelect::LoadTree();
    if (QTreeWidgetItem* root = suiTreeSelect->topLevelItem(0)) root->setText(0, QStringLiteral("商品类别"));
}

void GoodsSelectorBase::MaskPrices() {
    // The masks belong to the fields, so they hold for the columns of every
    // later opening of the rows too.
    const QStringList cost = {QStringLiteral("CostPrice")};
    const QStringList buy = {QStringLiteral("BRefPrice")};
    try {
        MaskCostPrice(*dbgSelect, FormConnection(), cost);
        MaskBuyPrice(*dbgSelect, FormConnection(), buy);
    } catch (const DbError&) {
        // Rights that cannot be read are no rights.
        ApplyPriceMask(*dbgSelect, cost, false);
        ApplyPriceMask(*dbgSelect, buy, false);
    }
}

// ---- one goods item ---------------------------------------------------------------------------------

TfrmSelectGoodsOne::TfrmSelectGoodsOne(QWidget* owner)
    : GoodsSelectorBase(owner, QStringLiteral("frmSelectGoodsOne")) {
    // No record editor and no rights module: buttons that could only do
    // nothing or refuse are not offered.
    suibtAdd->hide();
    suibtEdit->hide();
    bAdd->setEnabled(false);
    bEdit->setEnabled(false);
}

// ---- several goods items ---------------------------------------------------------------------------

TfrmSelectGoods::TfrmSelectGoods(QWidget* owner)
    : GoodsSelectorBase(owner, QStringLiteral("frmSelectGoods")), m_owner(owner) {
    strRightModuleNo = QStringLiteral("frmGoodsInfo");
    // Adding and editing go through the goods editor, under the goods list's rights.
    strMTableName = QStringLiteral("JBGoods");
    frmSRootSet = new TfrmGoodsEdit(this);

    QTableView* view = dbgSelect->view();
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgSelect->frozenView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmSelectGoods::trackSelection);
    // New rows, new selection (cleared before the grid selects the first row again).
    connect(dtsSelect, &DataSet::aboutToReset, this, [this] { m_order.clear(); });

    // "选择" and a double click hand over every selected row, not only the current one.
    disconnect(suibtSelect, &QPushButton::clicked, this, nullptr);
    disconnect(dbgSelect, &DataGrid::cellDoubleClicked, this, nullptr);
    connect(suibtSelect, &QPushButton::clicked, this, &TfrmSelectGoods::ChooseSelected);
    connect(dbgSelect, &DataGrid::cellDoubleClicked, this, [this](int, int) { ChooseSelected(); });
    // Enter in the grid reaches eventFilter below, which the base installed.
}

void TfrmSelectGoods::trackSelection(const QItemSelection& selected, const QItemSelection& deselected) {
    auto keysOf = [this](const QItemSelection& s) {
        QStringList keys;
        QVector<int> rows;
        for (const QModelIndex& i : s.indexes())
            if (!rows.contains(i.row())) rows << i.row();
        std::sort(rows.begin(), rows.end());
        const int field = dtsSelect->fieldIndex(strTableKey);
        if (field < 0) return keys;
        for (int r : rows)
            if (r >= 0 && r < dtsSelect->rowCount()) keys << dtsSelect->valueAt(r, field).toString();
        return keys;
    };
    for (const QString& k : keysOf(deselected))
        m_order.removeAll(k);
    for (const QString& k : keysOf(selected))
        if (!m_order.contains(k)) m_order << k;
}

QStringList TfrmSelectGoods::SelectedGoodsKeys() const {
    const int field = dtsSelect->fieldIndex(strTableKey);
    if (field < 0 || !dtsSelect->isActive()) return {};
    QVector<int> rows;
    for (const QModelIndex& i : dbgSelect->view()->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()) && i.row() < dtsSelect->rowCount()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    QStringList inGrid;
    for (int r : rows)
        inGrid << dtsSelect->valueAt(r, field).toString();
    // The order of selecting; rows selected in a way not seen follow in grid order.
    QStringList out;
    for (const QString& k : m_order)
        if (inGrid.contains(k) && !out.contains(k)) out << k;
    for (const QString& k : inGrid)
        if (!out.contains(k)) out << k;
    return out;
}

void TfrmSelectGoods::SelectCurrentRow() {
    const int row = dtsSelect->currentRow();
    if (row < 0) return;
    QAbstractItemModel* model = dbgSelect->model();
    dbgSelect->view()->selectionModel()->select(model->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfrmSelectGoods::ChooseSelected() {
    // The current row is the single-row result, as in every selector.
    if (dtsSelect->isActive() && dtsSelect->currentRow() >= 0) {
        auto textOf = [this](const QString& field) {
            return field.isEmpty() || !dtsSelect->hasField(field) ? QString() : dtsSelect->text(field);
        };
        returnKeyValue = textOf(strTableKey);
        returnCodeValue = textOf(strCodeFieldName);
        returnNameValue = textOf(strNameFieldName);
        blnSelect = true;
    }
    const QStringList keys = SelectedGoodsKeys();
    for (const QString& key : keys) {
        if (key.isEmpty()) continue;
        if (!m_owner) break;
        GoodsChosenEvent e(key);
        QCoreApplication::sendEvent(m_owner, &e);
    }
    if (blnSelect)
        accept();
    else
        reject();
}

bool TfrmSelectGoods::eventFilter(QObject* watched, QEvent* e) {
    if (watched == dbgSelect->view() && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SelectCurrentRow();
            ChooseSelected();
            return true;
        }
    }
    return GoodsSelectorBase::eventFilter(watched, e);
}
