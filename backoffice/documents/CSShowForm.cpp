/*
 * Spreads the quantity of one goods item over colour-size grids, lets the main grid be edited and
 * writes it back into the caller's rows. IniForm reads the opener's fields, so they must be set
 * before it runs; it loads three matrices over the same colours and sizes, and showGrid draws
 * each. Row 0 and column 0 of a grid hold the names, so grid cell (r, c) is matrix cell (r-1,
 * c-1). Typed text goes through editCellChanged into m_edit, and btnOKClick checks and saves that
 * matrix, not the grid. Two flags stop the grids' own signals from coming back as user input:
 * m_filling while cells are drawn, m_following while selections are matched.
 */
#include "backoffice/documents/CSShowForm.h"

#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QColor kTotalColour(255, 251, 240); // cream

// Cells of the edit grid take digits, ".", "-" only; the keys that move
// between cells reach the dialog before the delegate's own handling.
class QuantityDelegate : public QStyledItemDelegate {
  public:
    using KeyHandler = std::function<bool(QLineEdit*, QKeyEvent*)>;
    QuantityDelegate(QObject* parent, KeyHandler handler)
        : QStyledItemDelegate(parent), m_handler(std::move(handler)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The pattern limits the characters, not their order: "1-2" passes here and is left
            // for btnOKClick to refuse. An empty text passes too and clears the cell.
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), edit));
            edit->setAlignment(Qt::AlignCenter);
        }
        return w;
    }

  protected:
    // The handler is asked before the base class, whose own treatment of Enter would commit and
    // close the editor without moving on. True from the handler means the key is used up.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            if (auto* edit = qobject_cast<QLineEdit*>(object))
                if (m_handler(edit, static_cast<QKeyEvent*>(event))) return true;
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    KeyHandler m_handler;
};

// The built-in headers are hidden because showGrid puts the names into row 0 and column 0 as
// ordinary cells. Editing starts switched off; showGrid turns it on for an editable matrix.
QTableWidget* makeGrid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setDefaultSectionSize(64);
    g->verticalHeader()->setDefaultSectionSize(24);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// True for an empty text, since no character offends.
bool isAcceptedCharacter(const QString& text) {
    for (QChar ch : text)
        if (!ch.isDigit() && ch != u'.' && ch != u'-') return false;
    return true;
}

} // namespace

TfrmCSShowForm::TfrmCSShowForm(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmCSShowForm")) {
    // Opened from a line or a report that was already checked; it keeps no log of its own.
    blnSkipRightsCheck = true;
    blnSkipOpenLog = true;
    setWindowTitle(QStringLiteral("颜色尺码明细"));

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    grdEditQty = makeGrid(this, "grdEditQty");
    // A view does not own its delegate, so the grid is also given as its parent and destroys it.
    // While an editor is open its keys come through editorKey; otherwise they reach the grid and
    // are handled in eventFilter.
    grdEditQty->setItemDelegate(new QuantityDelegate(
        grdEditQty, [this](QLineEdit* edit, QKeyEvent* e) { return editorKey(edit, e); }));
    grdEditQty->installEventFilter(this);
    left->addWidget(grdEditQty, 1);

    // Builds a titled side panel and hands its grid back through the reference, so both side grids
    // exist before the signal loop further down connects them.
    auto panel = [this, left](const char* name, const char* titleName, const QString& title,
                              QTableWidget*& grid, const char* gridName) {
        auto* p = new QWidget(this);
        p->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 4, 0, 0);
        auto* caption = new QLabel(title, p);
        caption->setObjectName(QString::fromLatin1(titleName));
        l->addWidget(caption);
        grid = makeGrid(p, gridName);
        grid->installEventFilter(this);
        l->addWidget(grid, 1);
        left->addWidget(p, 1);
        return p;
    };
    pnlStock = panel("pnlStock", "lblStock", QStringLiteral("库存数量"), grdStock, "grdStock");
    PanelNotOutStoreQty = panel("PanelNotOutStoreQty", "lblNotOutStoreQty", QStringLiteral("未发货数量"),
                                StringGridNotOutStoreQty, "StringGridNotOutStoreQty");

    auto* bottom = new QHBoxLayout;
    chkSizeHor = new QCheckBox(QStringLiteral("尺码横排，颜色码竖排"), this);
    chkSizeHor->setObjectName(QStringLiteral("chkSizeHor"));
    chkSizeHor->setChecked(true);
    CheckBox1 = new QCheckBox(QStringLiteral("库存数量"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("图片"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    btnOK = new QPushButton(QStringLiteral("确定[F5]"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消[Esc]"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Push buttons in a dialog are auto-default, and Enter could press one; here Enter moves
    // between cells.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    bottom->addWidget(chkSizeHor);
    bottom->addWidget(CheckBox1);
    bottom->addWidget(CheckBox2);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    left->addLayout(bottom);

    pnlPhoto = new QWidget(this);
    pnlPhoto->setObjectName(QStringLiteral("pnlPhoto"));
    auto* photoLayout = new QVBoxLayout(pnlPhoto);
    photoLayout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(pnlPhoto);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setMinimumSize(180, 220);
    photoLayout->addWidget(Image1);
    outer->addWidget(pnlPhoto);
    pnlPhoto->hide();

    connect(btnOK, &QPushButton::clicked, this, &TfrmCSShowForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
    // The check boxes are connected by clicked, not toggled, so a setChecked from code does not
    // run these handlers.
    connect(chkSizeHor, &QCheckBox::clicked, this, &TfrmCSShowForm::chkSizeHorClick);
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmCSShowForm::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TfrmCSShowForm::CheckBox2Click);
    // cellChanged also fires when code fills a cell, which is why editCellChanged looks at
    // m_filling first.
    connect(grdEditQty, &QTableWidget::cellChanged, this, &TfrmCSShowForm::editCellChanged);
    // Each grid passes itself as the source, so followCell knows which way to carry the selection.
    for (QTableWidget* g : {grdEditQty, grdStock, StringGridNotOutStoreQty})
        connect(g, &QTableWidget::currentCellChanged, this,
                [this, g](int row, int col) { followCell(g, row, col); });
    resize(560, 300);
}

QObject* TfrmCSShowForm::csDetailObject() const {
    return dtsCSDetail.data();
}

// An object that is no DataSet becomes null here; IniForm then leaves the edit matrix unfilled.
void TfrmCSShowForm::setCSDetailObject(QObject* o) {
    dtsCSDetail = qobject_cast<DataSet*>(o);
}

QString TfrmCSShowForm::fieldName() const {
    return strFieldName.isEmpty() ? QStringLiteral("Quantity") : strFieldName;
}

void TfrmCSShowForm::IniForm() {
    TfrmRootDialog::IniForm();
    // The results are cleared first, so a cancelled dialog cannot show the total of an earlier
    // run.
    blnOK = false;
    dblTotalQty = 0;
    TotalQty = Decimal();
    Connection& c = FormConnection();
    // The side grids carry the quantity their statements deliver.
    const bool sideGrids =
        blnStockVisible && fieldName().compare(QStringLiteral("Quantity"), Qt::CaseInsensitive) == 0;
    RunAction([&] {
        const QVector<CSAxisEntry> colours = GoodsColours(c, strGoodsNo);
        const QVector<CSAxisEntry> sizes = GoodsSizes(c, strGoodsNo);
        // All three matrices get the same axes in the same order. That makes one grid position
        // mean the same colour and size in each, which followCell relies on.
        m_edit = CSMatrix(colours, sizes);
        m_stock = CSMatrix(colours, sizes);
        m_unshipped = CSMatrix(colours, sizes);
        if (dtsCSDetail) m_edit.fillFrom(*dtsCSDetail, fieldName(), intSerailNo);
        if (sideGrids) {
            DataSet stock;
            // For a single store the stock rows are taken as they are; for all stores they are
            // summed, so that a colour and size gives one row for its cell.
            if (!strStoreNo.isEmpty())
                stock.open(c,
                           QStringLiteral("SELECT GoodsNo, ColorNo, SizeNo, Quantity FROM CKCurrStoreCS "
                                          "WHERE GoodsNo=? AND StoreNo=?"),
                           {strGoodsNo, strStoreNo});
            else
                stock.open(
                    c,
                    QStringLiteral("SELECT GoodsNo, ColorNo, SizeNo, SUM(Quantity) AS Quantity "
                                   "FROM CKCurrStoreCS WHERE GoodsNo=? GROUP BY GoodsNo, ColorNo, SizeNo"),
                    {strGoodsNo});
            // The stock rows have no SerialNo column, so they are matched by colour and size alone
            // and the 0 plays no part.
            m_stock.fillFrom(stock, QStringLiteral("Quantity"), 0);
            // In a database without this table the matrix keeps its empty cells and no statement
            // is run.
            if (blnShowWillOutQty && c.hasTable(QStringLiteral("XSOrderDetailCS"))) {
                // Each row counts what was ordered less what was shipped, with Null taken as 0:
                // rows of 10 ordered with 4 shipped and 5 ordered with Null shipped give 6 + 5 =
                // 11. The conditions on b and c also drop rows that found no partner in the left
                // joins.
                QString sql = QStringLiteral(
                    "SELECT b.GoodsNo, a.ColorNo, a.SizeNo, "
                    "SUM(COALESCE(a.Quantity,0)-COALESCE(a.OutStoreQty,0)) AS Quantity "
                    "FROM XSOrderDetailCS a "
                    "LEFT JOIN XSOrderDetail b ON b.OrderNo=a.OrderNo AND b.SerialNo=a.SerialNo "
                    "LEFT JOIN XSOrder c ON c.OrderNo=a.OrderNo "
                    "WHERE COALESCE(c.CheckFlag,0)=1 AND b.GoodsNo=?");
                QVariantList values{strGoodsNo};
                if (!strStoreNo.isEmpty()) {
                    // The placeholders are positional, so this condition and its value must both
                    // be added after those of GoodsNo.
                    sql += QStringLiteral(" AND c.StoreNo=?");
                    values << strStoreNo;
                }
                sql += QStringLiteral(" GROUP BY b.GoodsNo, a.ColorNo, a.SizeNo");
                DataSet unshipped;
                unshipped.open(c, sql, values);
                m_unshipped.fillFrom(unshipped, QStringLiteral("Quantity"), 0);
            }
        }
    });
    const bool editable = intState == 1 || intState == 2;
    showGrid(grdEditQty, m_edit, editable);
    showGrid(grdStock, m_stock, false);
    showGrid(StringGridNotOutStoreQty, m_unshipped, false);
    btnOK->setEnabled(editable);
    pnlStock->setVisible(sideGrids);
    PanelNotOutStoreQty->setVisible(sideGrids && blnShowWillOutQty);
    CheckBox1->setVisible(sideGrids);
    resizeForPanels();
    // Grid cell (1, 1) is the first data cell. Goods without colours or without sizes have none,
    // hence the test.
    if (m_edit.dataRows() > 0 && m_edit.dataColumns() > 0) grdEditQty->setCurrentCell(1, 1);
    grdEditQty->setFocus();
}

// Picks the height by the panels shown: 236 for the edit grid alone, 500 with the stock, 700 with
// the quantities not shipped as well. The width is raised to 560 if smaller and otherwise kept.
void TfrmCSShowForm::resizeForPanels() {
    int h = 236;
    if (pnlStock->isVisible()) {
        h = 300 + 200;
        if (PanelNotOutStoreQty->isVisible()) h += 200;
    }
    resize(qMax(width(), 560), h);
}

// Rebuilds a grid from its matrix. Three colours down and two sizes across give 1 + 3 + 1 = 5 rows
// and 1 + 2 + 1 = 4 columns, names and totals included. m_filling is set throughout, because each
// cell put into the edit grid would otherwise be reported as an edit.
void TfrmCSShowForm::showGrid(QTableWidget* grid, const CSMatrix& m, bool editable) {
    m_filling = true;
    // The old items must go before the new layout is drawn: showTotals reuses any item it finds at
    // a total's position, and after a swap that could be a former data cell.
    grid->clear();
    grid->setRowCount(m.gridRows());
    grid->setColumnCount(m.gridColumns());
    auto header = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        return item;
    };
    grid->setItem(0, 0, header(QString()));
    for (int c = 0; c < m.dataColumns(); ++c)
        grid->setItem(0, c + 1, header(ShownColorSizeName(m.columnHeader(c))));
    for (int r = 0; r < m.dataRows(); ++r)
        grid->setItem(r + 1, 0, header(ShownColorSizeName(m.rowHeader(r))));
    const QString total = TranslateText(QStringLiteral("合计"));
    if (m.hasTotalColumn()) grid->setItem(0, m.gridColumns() - 1, header(total));
    if (m.hasTotalRow()) grid->setItem(m.gridRows() - 1, 0, header(total));
    for (int r = 0; r < m.dataRows(); ++r)
        for (int c = 0; c < m.dataColumns(); ++c) {
            // The cell's text is shown rather than its number, so an entry that is no number
            // survives a swap of rows and columns and can still be corrected.
            auto* item = new QTableWidgetItem(m.cellText(r, c));
            item->setTextAlignment(Qt::AlignCenter);
            item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                    : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid->setItem(r + 1, c + 1, item);
        }
    // AnyKeyPressed opens an editor on the first typed character, so eventFilter has to drop
    // unwanted characters before the grid sees them.
    grid->setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                         QAbstractItemView::EditKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
    showTotals(grid, m);
    m_filling = false;
}

// Refreshes the totals without touching the data cells. The flag is put back to its earlier value,
// not to false, because showGrid calls this in the middle of its own filling while editCellChanged
// calls it outside one.
void TfrmCSShowForm::showTotals(QTableWidget* grid, const CSMatrix& m) {
    const bool was = m_filling;
    m_filling = true;
    auto totalCell = [grid](int row, int col, const QString& text) {
        QTableWidgetItem* item = grid->item(row, col);
        // Total cells are created on the first call after a rebuild; later calls change their text
        // and keep the colours. They lack the editable flag, so no editor opens on them.
        if (!item) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(kTotalColour);
            item->setForeground(Qt::black);
            grid->setItem(row, col, item);
        }
        item->setText(text);
    };
    // With one data row and three columns there is no total row: lastRow is 1 and lastCol is 4.
    // The row total and the grand total then fall on the same cell, and both are the same sum.
    const int lastRow = m.gridRows() - 1, lastCol = m.gridColumns() - 1;
    if (m.hasTotalRow())
        for (int c = 0; c < m.dataColumns(); ++c)
            totalCell(lastRow, c + 1, CSMatrix::totalText(m.columnTotal(c)));
    if (m.hasTotalColumn())
        for (int r = 0; r < m.dataRows(); ++r)
            totalCell(r + 1, lastCol, CSMatrix::totalText(m.rowTotal(r)));
    // The bottom-right cell holds the grand total; a single cell is its own total.
    if (m.hasTotalRow() || m.hasTotalColumn())
        totalCell(lastRow, lastCol, CSMatrix::totalText(m.grandTotal()));
    m_filling = was;
}

// Takes an edit of the main grid into m_edit. The upper bounds matter as much as the lower ones,
// since a total row or column sits just past the data.
void TfrmCSShowForm::editCellChanged(int row, int col) {
    if (m_filling) return;
    if (row < 1 || col < 1 || row > m_edit.dataRows() || col > m_edit.dataColumns()) return;
    m_edit.setCellText(row - 1, col - 1, grdEditQty->item(row, col)->text());
    // Only the totals are refreshed: a full showGrid would delete the very item whose change is
    // being reported.
    showTotals(grdEditQty, m_edit);
}

// Swaps rows and columns of all three matrices together, so their positions keep matching. The
// quantities stay where they are in the matrices; only the reading of row and column changes, and
// the grids are drawn anew from them.
void TfrmCSShowForm::chkSizeHorClick() {
    const bool across = chkSizeHor->isChecked();
    for (CSMatrix* m : {&m_edit, &m_stock, &m_unshipped})
        m->setSizesAcross(across);
    const bool editable = intState == 1 || intState == 2;
    showGrid(grdEditQty, m_edit, editable);
    showGrid(grdStock, m_stock, false);
    showGrid(StringGridNotOutStoreQty, m_unshipped, false);
    if (m_edit.dataRows() > 0 && m_edit.dataColumns() > 0) {
        // The former position would now stand for another colour and size, so the selection starts
        // over at the first data cell.
        grdEditQty->setCurrentCell(1, 1);
        grdEditQty->setFocus();
    }
}

// The panel for quantities not shipped goes with the stock panel: it appears only beside it, and
// only if the opener asked for it.
void TfrmCSShowForm::CheckBox1Click() {
    pnlStock->setVisible(!pnlStock->isVisible());
    PanelNotOutStoreQty->setVisible(blnShowWillOutQty && pnlStock->isVisible());
    resizeForPanels();
}

// Loads the photo at once when the panel is opened; otherwise it would wait for the next move to
// another cell. When the panel is closed, ShowColorPhoto returns without a query.
void TfrmCSShowForm::CheckBox2Click() {
    pnlPhoto->setVisible(CheckBox2->isChecked());
    const int row = grdEditQty->currentRow(), col = grdEditQty->currentColumn();
    // Names and totals belong to no single cell of the matrix, so colourAt must not be asked for
    // them.
    if (row >= 1 && col >= 1 && row <= m_edit.dataRows() && col <= m_edit.dataColumns())
        ShowColorPhoto(strGoodsNo, m_edit.colourAt(row - 1, col - 1).no);
}

void TfrmCSShowForm::ShowColorPhoto(const QString& goodsNo, const QString& colorNo) {
    if (!CheckBox2->isChecked() || goodsNo.isEmpty() || colorNo.isEmpty()) return;
    RunAction([&] {
        const QVariant picture = FormConnection().scalar(
            QStringLiteral("SELECT Picture FROM JBGoodsPhoto WHERE GoodsNo=? AND ColorNo=?"),
            {goodsNo, colorNo});
        QImage image;
        if (!picture.isNull()) image.loadFromData(picture.toByteArray());
        // A missing or unreadable picture clears the label, so the photo of the previous colour
        // does not stay beside the new one.
        Image1->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    });
}

// Carries the selection from one grid to the others. Setting a current cell fires the same signal
// in the target grid, and m_following ends that echo at the first step. A negative position means
// that the grid has no current cell, as after a rebuild.
void TfrmCSShowForm::followCell(QTableWidget* from, int row, int col) {
    if (m_following || row < 0 || col < 0) return;
    m_following = true;
    if (from == grdEditQty) {
        // A side grid may be smaller than the edit grid, for instance before it is filled, so each
        // target's size is checked.
        if (blnStockVisible)
            for (QTableWidget* g : {grdStock, StringGridNotOutStoreQty})
                if (row < g->rowCount() && col < g->columnCount()) g->setCurrentCell(row, col);
        if (row >= 1 && col >= 1 && row <= m_edit.dataRows() && col <= m_edit.dataColumns())
            ShowColorPhoto(strGoodsNo, m_edit.colourAt(row - 1, col - 1).no);
    } else if (row < grdEditQty->rowCount() && col < grdEditQty->columnCount()) {
        grdEditQty->setCurrentCell(row, col);
    }
    m_following = false;
}

// Moves one cell and stops at the edges without wrapping. A missing selection or one on the names
// counts from row or column 1. The far edge includes the totals: with three sizes across the
// columns run from 0 to 4, and Enter in column 4 stays there.
void TfrmCSShowForm::moveInGrid(QTableWidget* grid, int key) {
    int row = qMax(1, grid->currentRow()), col = qMax(1, grid->currentColumn());
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        col = qMin(col + 1, grid->columnCount() - 1);
        break;
    case Qt::Key_Left:
        col = qMax(col - 1, 1);
        break;
    case Qt::Key_Up:
        row = qMax(row - 1, 1);
        break;
    case Qt::Key_Down:
        row = qMin(row + 1, grid->rowCount() - 1);
        break;
    default:
        return;
    }
    grid->setCurrentCell(row, col);
}

// Returns true when the key has moved the selection and the editor must not see it. Enter, Up and
// Down leave the cell wherever the cursor is. With "12" and the cursor after the 1, Left first
// goes to the start of the text and the next Left leaves the cell.
bool TfrmCSShowForm::editorKey(QLineEdit* edit, QKeyEvent* k) {
    const int key = k->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Left && key != Qt::Key_Right &&
        key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && k->modifiers() == Qt::NoModifier) {
        // Inside the text the arrows move the cursor, at its ends they leave the cell.
        if (key == Qt::Key_Left && edit->cursorPosition() > 0) return false;
        if (key == Qt::Key_Right && edit->cursorPosition() < edit->text().size()) return false;
    }
    // Moving on commits the cell and closes its editor, which gives the grid the focus back.
    moveInGrid(grdEditQty, key);
    return true;
}

// Handles keys while a grid itself has the focus and no editor is open.
bool TfrmCSShowForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return TfrmRootDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    const bool move = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Left ||
                      key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    auto* grid = qobject_cast<QTableWidget*>(watched);
    if (!grid) return TfrmRootDialog::eventFilter(watched, e);
    if (move) {
        moveInGrid(grid, key);
        // The key stops here, or the table's own navigation would act on it as well.
        return true;
    }
    // Typed characters other than digits, "." and "-" are dropped; other keys (Esc, F5) go on.
    const QString typed = k->text();
    // The test for a printable first character lets control characters such as that of Esc pass,
    // and Ctrl or Alt combinations are left alone too.
    if (grid == grdEditQty && !typed.isEmpty() && typed.at(0).isPrint() &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !isAcceptedCharacter(typed))
        return true;
    return false;
}

bool TfrmCSShowForm::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        // F5 goes through the button, so a view-only dialog saves nothing; the key counts as used
        // either way.
        if (btnOK->isEnabled()) btnOK->click();
        return true;
    }
    // The grids keep Enter and the arrows for moving between cells.
    if (focused &&
        (focused == grdEditQty || focused == grdStock || focused == StringGridNotOutStoreQty ||
         focused->parentWidget() == grdEditQty->viewport()) &&
        e->key() != Qt::Key_Escape)
        return false;
    return TfrmRootDialog::FormKeyDown(focused, e);
}

// Saves in a fixed order: take over the open editor, check every cell, write the rows, then set
// the results and close. Leaving at an earlier step keeps the dialog open and blnOK false.
void TfrmCSShowForm::btnOKClick() {
    if (!btnOK->isEnabled()) return;
    // A cell still being typed in counts.
    const QModelIndex current = grdEditQty->currentIndex();
    // Setting the item's text runs editCellChanged at once, so the typed value is already in
    // m_edit when the cells are checked below.
    if (auto* editor = qobject_cast<QLineEdit*>(grdEditQty->indexWidget(current)))
        if (QTableWidgetItem* item = grdEditQty->item(current.row(), current.column()))
            item->setText(editor->text());
    if (const auto bad = m_edit.firstBadCell()) {
        const QString where = m_edit.colourAt(bad->first, bad->second).name + QLatin1Char('/') +
                              m_edit.sizeAt(bad->first, bad->second).name;
        ShowError(QStringLiteral("【") + where + QStringLiteral(": ") +
                  m_edit.cellText(bad->first, bad->second) + QStringLiteral("】") +
                  TranslateText(QStringLiteral("不是数字。")));
        // The matrix counts from 0 without the names, hence one more for the grid's row and
        // column.
        grdEditQty->setCurrentCell(bad->first + 1, bad->second + 1);
        grdEditQty->setFocus();
        return;
    }
    // The pointer turns null by itself if the caller's dataset is destroyed while the dialog is
    // open.
    if (!dtsCSDetail) return;
    bool done = false;
    RunAction([&] {
        TotalQty = m_edit.saveTo(*dtsCSDetail, fieldName(), strOrderNo, intSerailNo, strGoodsNo);
        // Reached only when saveTo has returned; if it throws, done stays false and no result is
        // reported.
        done = true;
    });
    if (!done) return;
    // The results must be in place before accept ends the modal run, because the opener reads them
    // right after it.
    dblTotalQty = TotalQty.toDouble();
    blnOK = true;
    accept();
}

// ---- registration --------------------------------------------------------------------------

const WindowList& ColorSizeWindows() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const WindowList windows = {
        {"frmCSShowForm", [](QWidget* owner) -> QWidget* { return new TfrmCSShowForm(owner); }},
    };
    return windows;
}
