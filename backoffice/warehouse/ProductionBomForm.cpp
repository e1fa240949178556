/*
 * Shows bills of materials as a tree and lets the user replace the components of one goods item.
 * TfrmSCBom keeps the nodes from BuildBomTree in m_nodes and stores each node's index in its tree
 * item, so that a selection leads back to the node and its goods' details. Its maintenance button
 * opens TfrmSetBom for the selected goods. The editor loads the components into a dataset, fills a
 * row when a code is typed, and on confirmation writes the whole list in one transaction. Its
 * blnOK then tells the tree to rebuild.
 */
#include "backoffice/warehouse/ProductionBomForm.h"

#include "backoffice/basedata/GoodsData.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/warehouse/MrpBalance.h"
#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/OpenerRights.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QLabel* bomLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("tessNoTranslate", true); // goods data, not texts of the program
    return l;
}
} // namespace

// ---- the editor -----------------------------------------------------------------------------

TfrmSetBom::TfrmSetBom(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmSetBom")) {
    // Only the widgets are built here. The caller sets strGoodsNo and the three head texts before
    // showing the window, because FormShow reads them to load the rows.
    setObjectName(QStringLiteral("frmSetBom"));
    setWindowTitle(QStringLiteral("物料维护"));
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    lblGoodsCode = bomLabel(this, "lblGoodsCode");
    lblGoodsName = bomLabel(this, "lblGoodsName");
    lblGoodsModel = bomLabel(this, "lblGoodsModel");
    for (QLabel* l : {lblGoodsCode, lblGoodsName, lblGoodsModel})
        head->addWidget(l);
    head->addStretch(1);
    v->addLayout(head);
    dtsGoodsCombine = new DataSet(this);
    // The order of the fields must match the SELECT in FormShow, which copies its columns by
    // position: 0 is CGoodsNo, 5 Quantity and 6 LoseRate.
    dtsGoodsCombine->createFields(
        {productionField("CGoodsNo", FieldType::Text), productionField("GoodsCode", FieldType::Text),
         productionField("GoodsName", FieldType::Text, true), productionField("Model", FieldType::Text, true),
         productionField("BaseUnit", FieldType::Text, true), productionField("Quantity", FieldType::Decimal),
         productionField("LoseRate", FieldType::Decimal)});
    dbgGoodsCombine = new DataGrid(this);
    dbgGoodsCombine->setObjectName(QStringLiteral("dbgGoodsCombine"));
    dbgGoodsCombine->setDataSet(dtsGoodsCombine);
    const auto column = [](const char* field, const char* caption, int width, bool readOnly) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.readOnly = readOnly;
        return c;
    };
    // Only code, quantity and loss rate can be typed; the other columns are filled from JBGoods.
    // CGoodsNo has no column, yet it is the key that gets saved.
    const GridColumn code = column("GoodsCode", "商品代码", 100, false);
    const GridColumn name = column("GoodsName", "商品名称", 150, true);
    const GridColumn model = column("Model", "规格", 80, true);
    const GridColumn unit = column("BaseUnit", "基本单位", 70, true);
    const GridColumn qty = column("Quantity", "数量", 70, false);
    const GridColumn lose = column("LoseRate", "损耗率(%)", 80, false);
    dbgGoodsCombine->setColumns({code, name, model, unit, qty, lose});
    v->addWidget(dbgGoodsCombine, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    suiButton1 = new QPushButton(QStringLiteral("确定"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton2 = new QPushButton(QStringLiteral("取消"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    v->addLayout(buttons);
    auto* menu = new QMenu(this);
    QAction* n1 = menu->addAction(QStringLiteral("删除行"));
    n1->setObjectName(QStringLiteral("N1"));
    dbgGoodsCombine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgGoodsCombine, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(dbgGoodsCombine->mapToGlobal(p)); });
    connect(n1, &QAction::triggered, this, [this] { RunAction([this] { N1Click(); }); });
    // The window closes only after a successful save; a failed one leaves it open with the rows as
    // typed.
    connect(suiButton1, &QPushButton::clicked, this, [this] {
        RunAction([this] {
            if (suiButton1Click()) close();
        });
    });
    // Cancelling leaves blnOK at the false that FormShow set, so the opener does not rebuild its
    // tree.
    connect(suiButton2, &QPushButton::clicked, this, [this] { close(); });
    // A code typed into a row finds its goods.
    dtsGoodsCombine->addFieldHook([this](DataSet& d, int field) {
        // The hook also runs for values the program sets itself. While m_quiet is above zero it
        // does nothing; otherwise AddComponentGoods, which writes GoodsCode, would start another
        // lookup from inside the first.
        if (m_quiet || d.field(field).name.compare(QLatin1String("GoodsCode"), Qt::CaseInsensitive) != 0)
            return;
        const QString text = d.text(QStringLiteral("GoodsCode")).trimmed();
        if (!text.isEmpty()) RunAction([this, text] { LookupComponentByText(text); });
    });
    resize(640, 400);
}

// Each showing drops the rows left in the dataset and reads them again, so edits that were not
// saved do not come back.
void TfrmSetBom::FormShow() {
    TfrmRootDialog::FormShow();
    blnOK = false;
    lblGoodsCode->setText(strGoodsCode);
    lblGoodsName->setText(strGoodsName);
    lblGoodsModel->setText(strGoodsModel);
    // A counter and not a flag, so a quiet section may lie inside another one without ending it
    // early.
    ++m_quiet;
    dtsGoodsCombine->disableControls();
    while (!dtsGoodsCombine->isEmpty()) {
        dtsGoodsCombine->first();
        dtsGoodsCombine->remove();
    }
    // The LEFT JOIN keeps a component whose goods row is missing. It appears without code and name
    // but still carries its CGoodsNo, so saving the list does not lose it.
    QSqlQuery q = FormConnection().query(
        QStringLiteral(
            "SELECT a.CGoodsNo, c.GoodsCode, c.GoodsName, c.Model, c.BaseUnit, a.Quantity, a.LoseRate "
            "FROM JBGoodsCombine a LEFT JOIN JBGoods c ON c.GoodsNo = a.CGoodsNo "
            "WHERE a.GoodsNo = ? ORDER BY c.GoodsCode, a.CGoodsNo"),
        {strGoodsNo});
    while (q.next()) {
        dtsGoodsCombine->append();
        for (int i = 0; i < 7; ++i)
            dtsGoodsCombine->setValue(i, q.value(i));
        dtsGoodsCombine->post();
    }
    dtsGoodsCombine->first();
    dtsGoodsCombine->enableControls();
    --m_quiet;
}

// Looks for an exact name first, then an exact code, and takes the first hit: a text that is one
// item's name and another's code gives the item with that name. Only when both fail does
// LookupGoods offer a choice. Stopped goods are left out each time, and an empty StopFlag counts
// as not stopped.
void TfrmSetBom::LookupComponentByText(const QString& text) {
    Connection& c = FormConnection();
    for (const char* column : {"GoodsName", "GoodsCode"}) {
        // Only the two column names from the list above are put into the statement; the typed text
        // is bound.
        const QVariant found =
            c.scalar(QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE COALESCE(StopFlag,0)=0 AND %1=?")
                         .arg(QLatin1String(column)),
                     {text});
        if (found.isValid() && !found.isNull()) {
            AddComponentGoods(found.toString());
            return;
        }
    }
    // When nothing is chosen the row stays as it was typed.
    DataSet chosen;
    if (LookupGoods(QStringLiteral("GoodsCode"), text, Condition(QStringLiteral("COALESCE(a.StopFlag,0)=0")),
                    chosen) &&
        chosen.isActive() && !chosen.isEmpty())
        AddComponentGoods(chosen.text(QStringLiteral("GoodsNo")));
}

// Puts the goods into the current row, replacing what it held, and takes the row out again if the
// list already has that goods. A key that JBGoods does not know changes nothing.
void TfrmSetBom::AddComponentGoods(const QString& goodsNo) {
    QSqlQuery q = FormConnection().query(
        QStringLiteral("SELECT GoodsNo, GoodsCode, GoodsName, Model, BaseUnit FROM JBGoods WHERE GoodsNo=?"),
        {goodsNo});
    if (!q.next()) return;
    DataSet& d = *dtsGoodsCombine;
    ++m_quiet;
    // A typed code usually means the row is already being edited, and then it is used as it is;
    // only a browsed row has to be opened, and an empty list needs a new one.
    if (d.isEmpty())
        d.append();
    else if (d.state() == DataSetState::Browse)
        d.edit();
    d.setValue(QStringLiteral("CGoodsNo"), q.value(0));
    d.setValue(QStringLiteral("GoodsCode"), q.value(1));
    d.setValue(QStringLiteral("GoodsName"), q.value(2));
    d.setValue(QStringLiteral("Model"), q.value(3));
    d.setValue(QStringLiteral("BaseUnit"), q.value(4));
    // The quantity goes back to 1 even when an existing row gets other goods, while its loss rate
    // is kept.
    d.setValue(QStringLiteral("Quantity"), 1);
    d.post();
    // The row just posted counts itself, so 1 is the normal result. With goods A in the first row
    // and A typed into the second, the count is 2 and the current row, the second, is removed.
    int same = 0;
    for (int r = 0; r < d.rowCount(); ++r)
        if (d.valueAt(r, QStringLiteral("CGoodsNo")).toString() == goodsNo) ++same;
    --m_quiet;
    if (same > 1) {
        ShowInfo(QStringLiteral("商品") + q.value(2).toString() + QStringLiteral(" 已存在！"));
        d.remove();
    }
}

void TfrmSetBom::N1Click() {
    if (!dtsGoodsCombine->isEmpty()) dtsGoodsCombine->remove();
}

bool TfrmSetBom::suiButton1Click() {
    DataSet& d = *dtsGoodsCombine;
    // A row still being edited is posted first, so its last value is among those read below.
    if (d.state() != DataSetState::Browse) d.post();
    // The full list is handed over, not the changes. Rows whose code never led to goods have no
    // CGoodsNo and are left out, and the list may be empty.
    QVector<GoodsComponent> rows;
    for (int r = 0; r < d.rowCount(); ++r) {
        GoodsComponent m;
        m.cGoodsNo = d.valueAt(r, QStringLiteral("CGoodsNo")).toString();
        m.quantity = d.valueAt(r, QStringLiteral("Quantity"));
        m.loseRate = d.valueAt(r, QStringLiteral("LoseRate"));
        if (!m.cGoodsNo.trimmed().isEmpty()) rows << m;
    }
    Connection& c = FormConnection();
    try {
        // The commit is the last step, so an error in replaceComponents skips it. The handler then
        // reports the error and returns false, and blnOK stays false.
        TransactionGuard tx(c);
        replaceComponents(c, strGoodsNo, rows);
        tx.commit();
    } catch (const DbError& e) {
        ReportActionError(e);
        return false;
    }
    blnOK = true;
    return true;
}

// ---- the tree -------------------------------------------------------------------------------

TfrmSCBom::TfrmSCBom(QWidget* owner) : TfrmRootMDI(owner, QStringLiteral("frmSCBom")) {
    // The tree stays empty until FormShow runs the first query.
    setObjectName(QStringLiteral("frmSCBom"));
    setWindowTitle(QStringLiteral("物料清单"));
    auto* v = new QVBoxLayout(this);
    auto* query = new QHBoxLayout;
    suiEdtGoodsCode = new QLineEdit(this);
    suiEdtGoodsCode->setObjectName(QStringLiteral("suiEdtGoodsCode"));
    suiEdtGoodsName = new QLineEdit(this);
    suiEdtGoodsName->setObjectName(QStringLiteral("suiEdtGoodsName"));
    auto* lc = new QLabel(QStringLiteral("成品编号"), this);
    auto* ln = new QLabel(QStringLiteral("成品名称"), this);
    suiBtQuery = new QPushButton(QStringLiteral("查 询"), this);
    suiBtQuery->setObjectName(QStringLiteral("suiBtQuery"));
    suiButton1 = new QPushButton(QStringLiteral("物料清单维护"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    query->addWidget(lc);
    query->addWidget(suiEdtGoodsCode);
    query->addWidget(ln);
    query->addWidget(suiEdtGoodsName);
    query->addWidget(suiBtQuery);
    query->addStretch(1);
    query->addWidget(suiButton1);
    v->addLayout(query);
    auto* body = new QHBoxLayout;
    suitreeBase = new QTreeWidget(this);
    suitreeBase->setObjectName(QStringLiteral("suitreeBase"));
    suitreeBase->setHeaderHidden(true);
    suitreeBase->setProperty("tessNoTranslate", true);
    body->addWidget(suitreeBase, 1);
    auto* details = new QWidget(this);
    auto* form = new QFormLayout(details);
    lblCode = bomLabel(details, "lblCode");
    lblName = bomLabel(details, "lblName");
    lblType = bomLabel(details, "lblType");
    lblModel = bomLabel(details, "lblModel");
    lblUnit = bomLabel(details, "lblUnit");
    lblCost = bomLabel(details, "lblCost");
    lblStock = bomLabel(details, "lblStock");
    lblCQuantity = bomLabel(details, "lblCQuantity");
    form->addRow(QStringLiteral("编号"), lblCode);
    form->addRow(QStringLiteral("名称"), lblName);
    form->addRow(QStringLiteral("类别"), lblType);
    form->addRow(QStringLiteral("规格"), lblModel);
    form->addRow(QStringLiteral("单位"), lblUnit);
    form->addRow(QStringLiteral("成本价"), lblCost);
    form->addRow(QStringLiteral("库存数"), lblStock);
    form->addRow(QStringLiteral("组成数"), lblCQuantity);
    details->setMinimumWidth(220);
    body->addWidget(details);
    v->addLayout(body, 1);
    connect(suiBtQuery, &QPushButton::clicked, this, [this] { RunAction([this] { suiBtQueryClick(); }); });
    connect(suiButton1, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton1Click(); }); });
    // This signal also follows the keyboard, so the details match the current item however it was
    // reached.
    connect(suitreeBase, &QTreeWidget::currentItemChanged, this,
            [this] { RunAction([this] { suitreeBaseClick(); }); });
    // The opening of the editor can be replaced by another function. It must return only when the
    // editor is finished, because suiButton1Click reads blnOK right after it.
    runEditor = [](TfrmSetBom& editor) { editor.exec(); };
    resize(820, 520);
}

void TfrmSCBom::FormShow() {
    TfrmRootMDI::FormShow();
    // The right is read once per showing and must be known before the query, since any later
    // selection uses it to show or hide the cost price.
    blnCPriceRight = HasModuleRight(FormConnection(), QStringLiteral("CostPriceView"));
    // Maintaining a bill rewrites it: a change, under the window's right to change.
    suiButton1->setEnabled(FormGrants(this, QStringLiteral("bEdit")));
    suiBtQueryClick();
}

void TfrmSCBom::suiBtQueryClick() {
    Connection& c = FormConnection();
    // The old items go before m_nodes is replaced: they hold indexes into it, and against the new
    // list those would lead to other goods.
    suitreeBase->clear();
    m_nodes = BuildBomTree(c, suiEdtGoodsCode->text(), suiEdtGoodsName->text());
    WriteBomWorkRows(c, m_nodes);
    // parents[d] is the latest item at depth d, so nodes must come with each parent before its
    // children. For depths 0, 1, 2, 1 the fourth node goes under parents[0], and the resize to 2
    // then forgets the item at depth 2. A node deeper than the known parents is placed at the top
    // level.
    QVector<QTreeWidgetItem*> parents;
    for (int i = 0; i < m_nodes.size(); ++i) {
        const BomNode& n = m_nodes[i];
        QTreeWidgetItem* item = n.root || n.depth == 0 || parents.size() < n.depth
                                    ? new QTreeWidgetItem(suitreeBase)
                                    : new QTreeWidgetItem(parents[n.depth - 1]);
        item->setText(0, n.caption);
        item->setData(0, Qt::UserRole, i);
        parents.resize(n.depth + 1);
        parents[n.depth] = item;
    }
    suitreeBase->expandAll();
}

void TfrmSCBom::suitreeBaseClick() {
    QTreeWidgetItem* item = suitreeBase->currentItem();
    // There may be no current item, as after the tree is cleared; the labels then keep their
    // texts.
    if (!item) return;
    const BomNode& n = m_nodes.value(item->data(0, Qt::UserRole).toInt());
    // The stock is summed over all the CKCurrStore rows of the goods. It is a subquery because a
    // join would repeat the goods once per stock row.
    QSqlQuery q = FormConnection().query(
        QStringLiteral(
            "SELECT a.GoodsCode, a.GoodsName, a.Model, a.BaseUnit, c.GoodsTypeName, a.CostPrice, "
            "(SELECT SUM(s.Quantity) FROM CKCurrStore s WHERE s.GoodsNo = a.GoodsNo) "
            "FROM JBGoods a LEFT JOIN JBGoodsType c ON c.GoodsTypeNo = a.GoodsTypeNo WHERE a.GoodsNo = ?"),
        {n.goodsNo});
    const bool found = q.next();
    // When the goods row is not found every text is empty, so no details of the item selected
    // before remain.
    const auto text = [&](int i) { return found ? q.value(i).toString() : QString(); };
    lblCode->setText(text(0));
    lblName->setText(text(1));
    lblModel->setText(text(2));
    lblUnit->setText(text(3));
    lblType->setText(text(4));
    // Without the cost right a found goods shows asterisks; one not found shows nothing in either
    // case.
    lblCost->setText(!found           ? QString()
                     : blnCPriceRight ? Decimal::fromVariant(q.value(5)).toString()
                                      : QStringLiteral("******"));
    lblStock->setText(found ? Decimal::fromVariant(q.value(6)).toString() : QString());
    // This quantity comes from the node and not from the goods, because the same goods may stand
    // in several bills with different amounts. A root is part of no bill here and shows none.
    lblCQuantity->setText(n.root ? QString() : n.quantity.toString());
}

void TfrmSCBom::suiButton1Click() {
    QTreeWidgetItem* item = suitreeBase->currentItem();
    if (!item) return;
    // FormShow already disables the button without this right; the test here also covers a call
    // that does not come through the button.
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bEdit")))) return;
    // An item without children is turned away, so a first component cannot be entered from here.
    if (item->childCount() == 0) {
        ShowInfo(QStringLiteral("该商品不包含物料，不能进行物料清单维护"));
        return;
    }
    const BomNode n = m_nodes.value(item->data(0, Qt::UserRole).toInt());
    TfrmSetBom editor(this);
    editor.strGoodsNo = n.goodsNo;
    // The labels already describe the selected item, as suitreeBaseClick filled them when it
    // became current.
    editor.strGoodsCode = lblCode->text();
    editor.strGoodsName = lblName->text();
    editor.strGoodsModel = lblModel->text();
    runEditor(editor);
    // Rebuilding clears the tree and with it the selection, so it is done only after a save.
    if (editor.blnOK) suiBtQueryClick();
}
