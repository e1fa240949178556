/*
 * Two pick lists over datasets that the caller opens and owns; both dialogs hold only a reference,
 * so the dataset must outlive them. The goods dialog returns its choice as the current row of that
 * shared dataset plus blnSelectGoods, and its search just moves the current row. The colour and
 * size dialog copies the chosen number and name into strCSNo and strColorSizeName.
 */
#include "pos/sale/ui/uSelectGoods.h"

#include "core/Language.h"
#include "pos/sale/GoodsLookup.h"
#include "pos/sale/ui/DialogButtons.h"
#include "pos/sale/ui/SaleGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pos {

namespace {
} // namespace

// ---- goods ---------------------------------------------------------------------------------------------------

TfrmSelectGoods::TfrmSelectGoods(DataSet& goods, QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmSelectGoods")), m_goods(goods) {
    setWindowTitle(QStringLiteral("选择商品"));
    resize(760, 440);
    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("商品编号或商品名称"));
    btnSearch = SaleDialogButton(this, "btnSearch", "查询");
    searchRow->addWidget(edtSearch, 1);
    searchRow->addWidget(btnSearch);
    layout->addLayout(searchRow);
    dbgGoods = MakeSaleGrid(this, "dbgGoods", goods,
                            {{"GoodsCode", "商品编号"},
                             {"BarCode", "商品条码"},
                             {"GoodsName", "商品名称"},
                             {"Model", "规格"},
                             {"BaseUnit", "单位"},
                             {"SRefPrice", "参考销价"}});
    layout->addWidget(dbgGoods, 1);
    btnSelect = SaleDialogButton(this, "btnSelect", "选 择(Enter)");
    btnExit = SaleDialogButton(this, "btnExit", "退出(Esc)");
    AddButtonRow(layout, btnSelect, btnExit);
    connect(btnSelect, &QPushButton::clicked, this, [this] { choose(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(dbgGoods, &QTableView::doubleClicked, this, [this] { choose(); });
}

// A current row of -1 becomes row 0, so the list opens with the first row selected. The grid gets
// the focus, so Enter chooses straight away.
void TfrmSelectGoods::FormShow() {
    TfrmRootDialog::FormShow();
    edtSearch->setPlaceholderText(TranslateText(QStringLiteral("商品编号或商品名称")));
    dbgGoods->selectRow(std::max(0, m_goods.currentRow()));
    dbgGoods->setFocus();
}

// Enter searches while the search edit has the focus and chooses anywhere else. After a hit
// search() moves the focus to the grid, so a second Enter takes the goods found.
bool TfrmSelectGoods::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (focused == edtSearch)
            search();
        else
            choose();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

// Without a current row the dialog stays open. The row itself is not copied; the caller reads it
// from the dataset.
void TfrmSelectGoods::choose() {
    if (m_goods.currentRow() < 0) return;
    blnSelectGoods = true;
    accept();
}

void TfrmSelectGoods::search() {
    const QString text = edtSearch->text().trimmed();
    if (text.isEmpty()) return;
    // LocateGoodsRow moves the current row of m_goods, and the grid selection follows it here.
    // Without a hit, selection and focus stay put and the text can be corrected.
    if (LocateGoodsRow(m_goods, text)) {
        dbgGoods->selectRow(m_goods.currentRow());
        dbgGoods->setFocus();
    }
}

// ---- colours and sizes ------------------------------------------------------------------------------------

TfrmSelectColorSize::TfrmSelectColorSize(DataSet& choices, int type, const QString& goodsName, QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmSelectColorSize")), intType(type), strGoodsName(goodsName),
      m_choices(choices) {
    resize(360, 420);
    auto* layout = new QVBoxLayout(this);
    // One dialog serves both lists: type 1 heads the column as colour, any other value as size.
    dbgColorSize = MakeSaleGrid(this, "dbgColorSize", choices,
                                {{"ColorSizeName", type == 1 ? "颜色" : "尺码"}});
    layout->addWidget(dbgColorSize);
    // A single click is enough to choose, unlike the double click in the goods list.
    connect(dbgColorSize, &QTableView::clicked, this, [this](const QModelIndex& i) { choose(i.row()); });
}

void TfrmSelectColorSize::FormShow() {
    TfrmRootDialog::FormShow();
    // The caption carries the goods' name, which is data.
    setWindowTitle(TranslateText(intType == 1 ? QStringLiteral("选择颜色") : QStringLiteral("选择尺码")) +
                   QStringLiteral("［") + strGoodsName + QStringLiteral("］"));
    // Stays at this value until choose() replaces it with the number of a row.
    strCSNo = QStringLiteral("aaaa");
    strColorSizeName.clear();
    dbgColorSize->selectRow(0);
    dbgColorSize->setFocus();
}

bool TfrmSelectColorSize::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    Q_UNUSED(focused);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // In an empty list no valid row is current, so choose() ignores the key and the dialog
        // stays open.
        choose(m_choices.currentRow());
        return true;
    }
    // The arrows move through the list; no other key closes it.
    if (e->key() == Qt::Key_Escape) return true;
    return false;
}

void TfrmSelectColorSize::choose(int row) {
    if (row < 0 || row >= m_choices.rowCount()) return;
    // The row is made current first, because value() and text() read from the current row. The
    // number is taken from the first field by position, so the caller's query must put it there.
    m_choices.setCurrentRow(row);
    strCSNo = m_choices.value(0).toString();
    strColorSizeName = m_choices.text(QStringLiteral("ColorSizeName"));
    accept();
}

} // namespace pos
