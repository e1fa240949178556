/*
 * Holds the goods list window, the goods editor it opens, and the two-list picker the editor uses
 * for a goods item's own colours and sizes. The editor's controls work on the record in
 * dtsBaseInfo, and intEdit sets its mode: 1 is a new record, 3 is viewing only. IniForm prepares
 * each showing, since the list keeps one editor and uses it again. A save runs from the typed
 * values through the checks to SaveRecord, with PrepareRecord leaving in m_before what SaveDetails
 * needs. The global blnBirthAlarm decides whether colours and sizes come from the pickers or from
 * shared groups.
 */
#include "backoffice/basedata/GoodsWindows.h"

#include "backoffice/basedata/CategoryLists.h"
#include "backoffice/basedata/ColorSizeWindows.h"
#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/basedata/GridTitles.h"
#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/basedata/ReportShortcuts.h"
#include "backoffice/basedata/StoreWindows.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/db/Decimal.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DetailSection.h"
#include "core/ui/NestedAdd.h"
#include "core/ui/PickerField.h"
#include "core/ui/TypeBase.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

const QString kGoodsNo = QStringLiteral("GoodsNo");
const QString kGoodsCode = QStringLiteral("GoodsCode");
const QString kGoodsName = QStringLiteral("GoodsName");
const QString kGoodsTypeNo = QStringLiteral("GoodsTypeNo");
const QString kGoodsTypeName = QStringLiteral("GoodsTypeName");
const QString kCombineFlag = QStringLiteral("CombineFlag");
// The group number that stands for "no colours" or "no sizes". IniForm keeps it out of both group
// lists, and applyOption writes it when the option does not need a group.
const QString kNoGroup = QStringLiteral("001");

// The prices each viewing right hides.
const QStringList kCostPrices = {QStringLiteral("CostPrice")};
// Masking looks the controls up by these names, so each must equal a field name from
// goodsFields(); the four levels come from the loop there.
const QStringList kBuyPrices = {QStringLiteral("BRefPrice"),    QStringLiteral("MaxBPrice"),
                                QStringLiteral("BPriceLevel1"), QStringLiteral("BPriceLevel2"),
                                QStringLiteral("BPriceLevel3"), QStringLiteral("BPriceLevel4")};

// Pages of the editor, in tab order.
enum Page { Basic, ColorSize, Prices, Combine, Discount };

QVector<PageField> goodsFields() {
    using C = FieldControl;
    // The last three values are page, row and column. Row 1 of the first page is left free for the
    // category and the brand, which the constructor places itself, and rows 1 to 4 of the price
    // page are left for the price levels added below.
    QVector<PageField> f = {
        {kGoodsCode, "商品编号", "lblGoodsCode", "suidbCode", C::Edit, Basic, 0, 0},
        {kGoodsName, "商品名称", "lblGoodsName", "suidbName", C::Edit, Basic, 0, 1},
        {"BarCode", "条码编号", "lblBarCode", "suidbBarCode", C::Edit, Basic, 2, 0},
        {"Clolor", "皮料种类", "lblClolor", "suidbClolor", C::Edit, Basic, 2, 1},
        {"BaseUnit", "基本单位", "lblBaseUnit", "suidbBaseUnit", C::Edit, Basic, 3, 0},
        {"CSOptions", "颜色规格选项", "lblCSOptions", "cmbCSOptions", C::Combo, Basic, 3, 1},
        {"CGroupNo", "颜 色 组", "lblCGroup", "cmbCGroup", C::Lookup, Basic, 4, 0},
        {"SGroupNo", "尺 码 组", "lblSGroup", "cmbSGroup", C::Lookup, Basic, 4, 1},
        {"BarcodeType", "条码格式", "lblBarcodeType", "cmbBarcodeType", C::Combo, Basic, 5, 0},
        {"Season", "季    节", "lblSeason", "suidbSeason", C::Edit, Basic, 5, 1},
        {"BRefPrice", "参考进价", "lblBRefPrice", "suidbBRefPrice", C::Edit, Basic, 6, 0},
        {"SRefPrice", "参考销价", "lblSRefPrice", "suidbSRefPrice", C::Edit, Basic, 6, 1},
        {"YearBy", "年份", "lblYearBy", "suidbYearBy", C::Edit, Basic, 7, 0},
        {"Memo", "备    注", "lblMemo", "suidbMemo", C::Memo, Basic, 8, 0},
        {"MaxBPrice", "最高进价", "lblMaxBPrice", "suidbMaxBPrice", C::Edit, Prices, 0, 0},
        {"MinSPrice", "最低销价", "lblMinSPrice", "suidbMinSPrice", C::Edit, Prices, 0, 1},
        {"CostPrice", "成 本 价", "lblCostPrice", "suidbCostPrice", C::Edit, Prices, 5, 0},
        {"MemberPrice", "会 员 价", "lblMemberPrice", "suidbMemberPrice", C::Edit, Prices, 5, 1},
    };
    // This caption is fixed when the editor is built. IniForm sets it again at each showing, so
    // both places must use the same rule.
    const QString sale = intSalePriceType == 4 ? QStringLiteral("折扣级别") : QStringLiteral("销价级别");
    // One row for each level: i = 2 gives BPriceLevel2 on the left and SPriceLevel2 on the right
    // of row 2, with matching label and control names. IniForm finds the sale captions again
    // through the field names formed here.
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        f.append(PageField(QStringLiteral("BPriceLevel") + n, QStringLiteral("进价级别") + n,
                           QStringLiteral("lblBPriceLevel") + n, QStringLiteral("suidbBPriceLevel") + n,
                           C::Edit, Prices, i, 0));
        f.append(PageField(QStringLiteral("SPriceLevel") + n, sale + n, QStringLiteral("lblSPriceLevel") + n,
                           QStringLiteral("suidbSPriceLevel") + n, C::Edit, Prices, i, 1));
    }
    return f;
}

QPushButton* smallButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default, so Enter typed in an edit field could otherwise
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- the goods' own colours and sizes ---------------------------------------------------------------

TGoodsPickList::TGoodsPickList(bool colour, QWidget* parent) : QWidget(parent), m_colour(colour) {
    // One class serves both lists: m_colour chooses the table in load() and is passed to the
    // in-use check in moveBack().
    setObjectName(colour ? QStringLiteral("pickColors") : QStringLiteral("pickSizes"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("编号/名称"), this));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    search->addWidget(edtSearch, 1);
    outer->addLayout(search);
    auto* lists = new QHBoxLayout;
    lstSource = new QListWidget(this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstChosen = new QListWidget(this);
    lstChosen->setObjectName(QStringLiteral("lstChosen"));
    btIn = smallButton(QStringLiteral(">"), "btIn", this);
    btAllIn = smallButton(QStringLiteral(">>"), "btAllIn", this);
    btBack = smallButton(QStringLiteral("<"), "btBack", this);
    btAllBack = smallButton(QStringLiteral("<<"), "btAllBack", this);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btIn, btAllIn, btBack, btAllBack}) {
        b->setFixedWidth(40);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    lists->addWidget(lstSource, 1);
    lists->addLayout(buttons);
    lists->addWidget(lstChosen, 1);
    outer->addLayout(lists, 1);

    connect(btIn, &QPushButton::clicked, this, [this] { moveIn(false); });
    connect(btAllIn, &QPushButton::clicked, this, [this] { moveIn(true); });
    connect(btBack, &QPushButton::clicked, this, [this] { moveBack(false); });
    connect(btAllBack, &QPushButton::clicked, this, [this] { moveBack(true); });
    // setEditable() disables only the buttons, so a double click has to ask the button's state;
    // without this test a goods item that is only viewed could still be changed.
    connect(lstSource, &QListWidget::itemDoubleClicked, this, [this] {
        if (btIn->isEnabled()) moveIn(false);
    });
    connect(lstChosen, &QListWidget::itemDoubleClicked, this, [this] {
        if (btBack->isEnabled()) moveBack(false);
    });
    // The first row whose code, else whose name, is the typed text (case ignored).
    connect(edtSearch, &QLineEdit::textChanged, this, [this](const QString& typed) {
        const QString t = typed.trimmed();
        if (t.isEmpty()) return;
        // Codes are tried over the whole list before any name. If a row named "10" stands above a
        // row with the code "10", typing 10 selects the row with the code. Only the left list is
        // searched, so an entry already chosen is not found.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < lstSource->count(); ++i) {
                // load() stores code and name here in that order, which is why the pass number
                // serves as the index. The name is the stored one, not the form that
                // ShownColorSizeName gives for display.
                const QStringList parts = lstSource->item(i)->data(Qt::UserRole + 1).toStringList();
                if (parts.value(pass).compare(t, Qt::CaseInsensitive) == 0) {
                    lstSource->setCurrentRow(i);
                    return;
                }
            }
    });
}

// Fills both lists afresh from the database, so moves not yet saved are lost. The order of the
// chosen keys is kept on the right side.
void TGoodsPickList::load(Connection& c, const QStringList& chosen) {
    const QString table = m_colour ? QStringLiteral("JBColor") : QStringLiteral("JBSize");
    const QString prefix = m_colour ? QStringLiteral("Color") : QStringLiteral("Size");
    lstSource->clear();
    lstChosen->clear();
    QHash<QString, QListWidgetItem*> byKey;
    // For colours this becomes SELECT ColorNo, ColorCode, ColorName FROM JBColor ORDER BY
    // ColorCode. The inserted names come from the two fixed pairs above, not from input.
    QSqlQuery q =
        c.query(QStringLiteral("SELECT %1No, %1Code, %1Name FROM %2 ORDER BY %1Code").arg(prefix, table));
    QList<QListWidgetItem*> items;
    while (q.next()) {
        auto* item = new QListWidgetItem(q.value(1).toString() + QStringLiteral("  ") +
                                         ShownColorSizeName(q.value(2).toString()));
        // The key goes with the item from list to list, so chosenKeys() and moveBack() can read it
        // without going back to the table.
        item->setData(Qt::UserRole, q.value(0).toString());
        item->setData(Qt::UserRole + 1, QStringList{q.value(1).toString(), q.value(2).toString()});
        byKey.insert(q.value(0).toString(), item);
        items << item;
    }
    // The chosen ones in their order; the system entry "001" is no choice of its own.
    for (const QString& key : chosen)
        if (QListWidgetItem* item = byKey.take(key)) lstChosen->addItem(item);
    // take() removed each chosen entry from byKey, so a key given twice is added once and an
    // unknown key is skipped. What is left goes to the source list; walking items instead of the
    // hash keeps the order by code, as a QHash has none.
    for (QListWidgetItem* item : items)
        if (byKey.contains(item->data(Qt::UserRole).toString())) lstSource->addItem(item);
    // With a first row selected, the single-move buttons work without a click in the list.
    if (lstSource->count() > 0) lstSource->setCurrentRow(0);
    if (lstChosen->count() > 0) lstChosen->setCurrentRow(0);
}

// Returns the keys from top to bottom, so the order on screen is the order the save gets.
QStringList TGoodsPickList::chosenKeys() const {
    QStringList keys;
    for (int i = 0; i < lstChosen->count(); ++i)
        keys << lstChosen->item(i)->data(Qt::UserRole).toString();
    return keys;
}

// Only the pointer is kept, so the connection has to outlive its use here. An empty number stands
// for a goods item not saved yet.
void TGoodsPickList::setGoods(Connection* c, const QString& goodsNo) {
    m_connection = c;
    m_goodsNo = goodsNo;
}

void TGoodsPickList::setEditable(bool editable) {
    for (QPushButton* b : {btIn, btAllIn, btBack, btAllBack})
        b->setEnabled(editable);
}

// Moves the current entry, or all of them from the top so that their order stays. changed() is
// sent once for the whole move, and not at all when nothing was moved.
void TGoodsPickList::moveIn(bool all) {
    bool moved = false;
    while (lstSource->count() > 0) {
        const int row = all ? 0 : lstSource->currentRow();
        if (row < 0) break;
        // takeItem() gives up ownership of the item and addItem() takes it over, so the same item
        // with its stored key moves across.
        lstChosen->addItem(lstSource->takeItem(row));
        moved = true;
        if (!all) break;
    }
    if (moved) emit changed();
}

// Unlike moving in, moving back asks the database first, because a colour or size the goods
// already uses has to stay. Until setGoods() has given a connection, it does nothing.
void TGoodsPickList::moveBack(bool all) {
    if (!m_connection) return;
    QVector<int> rows;
    if (all) {
        for (int i = 0; i < lstChosen->count(); ++i)
            rows << i;
    } else if (lstChosen->currentRow() >= 0) {
        rows << lstChosen->currentRow();
    }
    QStringList keys;
    for (int r : rows)
        keys << lstChosen->item(r)->data(Qt::UserRole).toString();
    QStringList free;
    try {
        // The query comes before any item is moved, so an error leaves both lists as they were.
        free = KeysToMoveBack(*m_connection, m_goodsNo, keys, m_colour);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    // One in use stays, without a word.
    bool moved = false;
    // Runs from the end because takeItem() shifts the rows below it. To free rows 1 and 2 of four,
    // row 2 goes first and row 1 is still at its place.
    for (int i = lstChosen->count() - 1; i >= 0; --i)
        if (free.contains(lstChosen->item(i)->data(Qt::UserRole).toString())) {
            lstSource->addItem(lstChosen->takeItem(i));
            moved = true;
        }
    if (moved) {
        // Entries come back at the end of the source list. Sorting goes by the shown text, which
        // begins with the code.
        lstSource->sortItems();
        emit changed();
    }
}

// ---- the goods editor -----------------------------------------------------------------------------------

TfrmGoodsEdit::TfrmGoodsEdit(QWidget* owner) : TfrmPagedEdit(owner, QStringLiteral("frmGoodsEdit")) {
    setWindowTitle(QStringLiteral("商品资料编辑"));
    auto list = [this](const char* name) {
        auto* ds = new DataSet(this);
        ds->setObjectName(QString::fromLatin1(name));
        return ds;
    };
    // These three lists only feed the combo boxes. They are created closed here and opened by
    // IniForm, so nothing is read while the editor is being built.
    dtsColorGroup = list("dtsColorGroup");
    dtsSizeGroup = list("dtsSizeGroup");
    dsBrand = list("dsBrand");

    auto* body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(0, 0, 0, 0);
    pgcPages = new QTabWidget(pnlBody);
    pgcPages->setObjectName(QStringLiteral("pgcPages"));
    body->addWidget(pgcPages, 1);
    // The order must follow the enum Page, since pageWidgets is indexed with its values just
    // below. A page put in the middle here has to be put at the same place there.
    const struct {
        const char* name;
        const char* caption;
    } pages[] = {{"tsBasic", "基本信息"},
                 {"tsColorSize", "颜色尺码"},
                 {"tsPrices", "其它价格"},
                 {"tsCombine", "商品组成"},
                 {"tsDiscount", "数量折扣"}};
    QVector<QWidget*> pageWidgets;
    for (const auto& p : pages) {
        auto* page = new QWidget(pgcPages);
        page->setObjectName(QString::fromLatin1(p.name));
        pgcPages->addTab(page, QString::fromUtf8(p.caption));
        pageWidgets << page;
    }
    tsBasic = pageWidgets[Basic];
    tsColorSize = pageWidgets[ColorSize];
    tsPrices = pageWidgets[Prices];
    tsCombine = pageWidgets[Combine];
    tsDiscount = pageWidgets[Discount];
    // The list is indexed by page number. The null entry stands for the colour and size page,
    // which has no field controls; goodsFields() names no page after the prices, so the list can
    // end there.
    PlacePageControls({tsBasic, nullptr, tsPrices}, goodsFields());
    SetCodeNumbering(kGoodsCode, kGoodsCodeWidth);

    // These casts are not checked at run time and rely on the control kinds in goodsFields().
    // Changing a field's kind there means changing the member and its cast here. They also need
    // PlacePageControls to have run.
    suidbCode = static_cast<TsuiDBEdit*>(Control(kGoodsCode));
    suidbName = static_cast<TsuiDBEdit*>(Control(kGoodsName));
    suidbBarCode = static_cast<TsuiDBEdit*>(Control(QStringLiteral("BarCode")));
    cmbCSOptions = static_cast<TsuiDBComboBox*>(Control(QStringLiteral("CSOptions")));
    cmbBarcodeType = static_cast<TsuiDBComboBox*>(Control(QStringLiteral("BarcodeType")));
    cmbCGroup = static_cast<TsuiDBLookupCombo*>(Control(QStringLiteral("CGroupNo")));
    cmbSGroup = static_cast<TsuiDBLookupCombo*>(Control(QStringLiteral("SGroupNo")));
    lblCSOptions = Caption(QStringLiteral("CSOptions"));
    lblCGroup = Caption(QStringLiteral("CGroupNo"));
    lblSGroup = Caption(QStringLiteral("SGroupNo"));
    // The cost price is shown but not typed here; when entry continues after a save,
    // suibtSaveClick starts the next goods at 0.
    static_cast<TsuiDBEdit*>(Control(QStringLiteral("CostPrice")))->setDataReadOnly(true);

    // In the stored number 1 stands for colours, 2 for sizes and 3 for both, and applyOption
    // decides by these same values. The texts may change, the numbers may not.
    cmbCSOptions->addKeyItem(QStringLiteral("需要颜色和尺码"), 3);
    cmbCSOptions->addKeyItem(QStringLiteral("只需要尺码"), 2);
    cmbCSOptions->addKeyItem(QStringLiteral("只需要颜色"), 1);
    cmbCSOptions->addKeyItem(QStringLiteral("都不需要"), 0);
    cmbBarcodeType->addKeyItem(QStringLiteral("货品条码+颜色+尺码"), 1);
    cmbBarcodeType->addKeyItem(QStringLiteral("货品条码+尺码+颜色"), 2);
    cmbCGroup->setListSource(dtsColorGroup, QStringLiteral("CGroupNo"), QStringLiteral("CGroupName"));
    cmbSGroup->setListSource(dtsSizeGroup, QStringLiteral("SGroupNo"), QStringLiteral("SGroupName"));

    // The category and the brand, in row 1 of the first page.
    auto* grid = qobject_cast<QGridLayout*>(tsBasic->layout());
    auto* lblType = new QLabel(QStringLiteral("商品类别"), tsBasic);
    lblType->setObjectName(QStringLiteral("lblGoodsType"));
    pkGoodsType = new TDBPickerField(tsBasic);
    pkGoodsType->setObjectName(QStringLiteral("pkGoodsType"));
    // The picker works with key, code and name, but only key and name are tied to the record; the
    // code field is passed empty in setDataFields.
    pkGoodsType->setLookup(
        {QStringLiteral("JBGoodsType"), kGoodsTypeNo, QStringLiteral("GoodsTypeCode"), kGoodsTypeName});
    pkGoodsType->setConnection(&RecordConnection());
    pkGoodsType->setDataFields(dtsBaseInfo, kGoodsTypeNo, QString(), kGoodsTypeName);
    // Returns nothing when the goods is only viewed, when no list could be created, or when the
    // list was closed without a choice. The unique_ptr deletes the dialog on each of these ways
    // out, though it also has an owner.
    pkGoodsType->setOpener([this](QWidget* owner, const QString&) -> std::optional<PickedRow> {
        if (intEdit == 3) return std::nullopt;
        const std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList(QStringLiteral("frmGoodsType"), owner));
        if (!tree) return std::nullopt;
        tree->exec();
        if (tree->strReturnTypeNo.isEmpty()) return std::nullopt;
        PickedRow row{tree->strReturnTypeNo, QString(), tree->strReturnTypeName};
        // The code only completes the picked row. If it cannot be read, the choice still stands
        // with its key and name.
        try {
            row.code = LookupFieldValue(RecordConnection(), QStringLiteral("JBGoodsType"), kGoodsTypeNo,
                                        QStringLiteral("GoodsTypeCode"), row.key);
        } catch (const DbError&) {
        }
        return row;
    });
    auto* lblBrand = new QLabel(QStringLiteral("品牌名称"), tsBasic);
    lblBrand->setObjectName(QStringLiteral("lblBrand"));
    auto* brandHost = new QWidget(tsBasic);
    auto* brandRow = new QHBoxLayout(brandHost);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(2);
    cmbBrand = new TsuiDBLookupCombo(brandHost);
    cmbBrand->setObjectName(QStringLiteral("cmbBrand"));
    // A goods item may have no brand, so the box has to accept an empty choice.
    cmbBrand->setAllowEmpty(true);
    cmbBrand->setDataField(dtsBaseInfo, QStringLiteral("BrandNo"));
    cmbBrand->setListSource(dsBrand, QStringLiteral("BrandNo"), QStringLiteral("BrandName"));
    btAddBrand = smallButton(QStringLiteral("新增"), "btAddBrand", brandHost);
    brandRow->addWidget(cmbBrand, 1);
    brandRow->addWidget(btAddBrand);
    // Labels stand in grid columns 0 and 2, controls in 1 and 3, to line up with the placed fields
    // around this row.
    if (grid) {
        grid->addWidget(lblType, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(pkGoodsType, 1, 1);
        grid->addWidget(lblBrand, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(brandHost, 1, 3);
        // rowCount() is one past the last used row, so the empty row takes the spare height and
        // the fields stay together at the top.
        grid->setRowStretch(grid->rowCount(), 1);
    }
    if (auto* g = qobject_cast<QGridLayout*>(tsPrices->layout())) g->setRowStretch(g->rowCount(), 1);

    // The goods' own colours and sizes.
    auto* csLayout = new QVBoxLayout(tsColorSize);
    auto* csLists = new QHBoxLayout;
    pickColors = new TGoodsPickList(true, tsColorSize);
    pickSizes = new TGoodsPickList(false, tsColorSize);
    csLists->addWidget(pickColors, 1);
    csLists->addWidget(pickSizes, 1);
    csLayout->addLayout(csLists, 1);
    auto* csButtons = new QHBoxLayout;
    btAddColor = smallButton(QStringLiteral("新增颜色"), "btAddColor", tsColorSize);
    btAddSize = smallButton(QStringLiteral("新增尺码"), "btAddSize", tsColorSize);
    csButtons->addWidget(btAddColor);
    csButtons->addStretch(1);
    csButtons->addWidget(btAddSize);
    csLayout->addLayout(csButtons);
    // Moves between the lists do not touch dtsBaseInfo, so this flag is how HasUnsavedChanges()
    // learns of them. Without it a save after such a move alone would count as "nothing changed".
    for (TGoodsPickList* p : {pickColors, pickSizes})
        connect(p, &TGoodsPickList::changed, this, [this] { m_pickChanged = true; });
    // A colour or size added here is an add of the colour or size list: its
    // right, and never while the goods is only viewed.
    auto quickAdd = [this](bool colour) {
        // The target names the list whose add is being done and the table, key and statement it
        // works on. The maker below must build the editor for the same table, so both depend on
        // the same flag.
        const NestedAddTarget target =
            colour ? NestedAddTarget{QStringLiteral("frmColorInfo"), QStringLiteral("JBColor"),
                                     QStringLiteral("ColorNo"), QStringLiteral("SQLColor")}
                   : NestedAddTarget{QStringLiteral("frmSizeInfo"), QStringLiteral("JBSize"),
                                     QStringLiteral("SizeNo"), QStringLiteral("SQLSize")};
        const auto maker = [colour](QWidget* owner) -> TfrmRootSet* {
            if (colour) return new TfrmColorEdit(owner);
            return new TfrmSizeEdit(owner);
        };
        // No value back means the add did not go ahead, and the lists stay as they are. An empty
        // key is still a value, so it goes on to the reload.
        if (!RunNestedAdd(RecordConnection(), intEdit, target, maker, this)) return;
        // The lists afresh: moves not saved yet are dropped.
        try {
            TGoodsPickList* p = colour ? pickColors : pickSizes;
            const QString groupTable = colour ? QStringLiteral("JBCGroup") : QStringLiteral("JBSGroup");
            const QString group =
                dtsBaseInfo->text(colour ? QStringLiteral("CGroupNo") : QStringLiteral("SGroupNo"));
            // The members are those of the group number in the record, read from the database. A
            // new colour therefore appears on the left and has to be moved over by the operator.
            QStringList members = GoodsGroupMembers(RecordConnection(), groupTable, group);
            // An empty choice is shown as no chosen entries, the same treatment IniForm gives it.
            if (IsEmptyChoice(members)) members.clear();
            p->load(RecordConnection(), members);
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("存取数据库错误！"));
        }
    };
    // quickAdd is copied into the slot because it is a local of the constructor; a reference to it
    // would be invalid by the time the button is clicked.
    connect(btAddColor, &QPushButton::clicked, this, [quickAdd] { quickAdd(true); });
    connect(btAddSize, &QPushButton::clicked, this, [quickAdd] { quickAdd(false); });

    // Components: the goods it is assembled from, written with the goods.
    auto* cbLayout = new QVBoxLayout(tsCombine);
    sectCombine = new TDetailSection(tsCombine);
    sectCombine->setObjectName(QStringLiteral("sectCombine"));
    DetailSectionDef combine;
    combine.table = QStringLiteral("JBGoodsCombine");
    combine.masterKeyField = kGoodsNo;
    // Code, name, model and unit are joined in for display, while JBGoodsCombine itself gives the
    // key, the quantity and the loss rate. The left join keeps a component listed even when its
    // goods row is missing.
    combine.statement = QStringLiteral(
        "SELECT a.CGoodsNo, c.GoodsCode, c.GoodsName, c.Model, c.BaseUnit, a.Quantity, a.LoseRate "
        "FROM JBGoodsCombine a LEFT JOIN JBGoods c ON a.CGoodsNo=c.GoodsNo WHERE a.GoodsNo=? ORDER BY "
        "c.GoodsCode");
    // Only the fields of JBGoodsCombine are written. The joined columns belong to JBGoods and must
    // not be added here.
    combine.writeFields = {QStringLiteral("CGoodsNo"), QStringLiteral("Quantity"),
                           QStringLiteral("LoseRate")};
    auto readOnly = [](GridColumn c) {
        c.readOnly = true;
        return c;
    };
    // The joined columns are read-only because they describe the component goods; quantity and
    // loss rate are what belongs to this combination.
    combine.columns = {
        readOnly(GridColumn::forField(kGoodsCode, QStringLiteral("商品编号"), 100)),
        readOnly(GridColumn::forField(kGoodsName, QStringLiteral("商品名称"), 150)),
        readOnly(GridColumn::forField(QStringLiteral("Model"), QStringLiteral("规格"), 80)),
        readOnly(GridColumn::forField(QStringLiteral("BaseUnit"), QStringLiteral("基本单位"), 70)),
        GridColumn::forField(QStringLiteral("Quantity"), QStringLiteral("数量"), 70),
        GridColumn::forField(QStringLiteral("LoseRate"), QStringLiteral("损耗率(%)"), 80)};
    sectCombine->setDefinition(combine);
    // Registering the section makes the record editor write its rows with the goods, so details()
    // has no need to carry them.
    AddDetailSection(sectCombine);
    cbLayout->addWidget(sectCombine, 1);
    auto* cbButtons = new QHBoxLayout;
    btAddCombine = smallButton(QStringLiteral("选择商品"), "btAddCombine", tsCombine);
    btDelCombine = smallButton(QStringLiteral("删除行"), "btDelCombine", tsCombine);
    cbButtons->addWidget(btAddCombine);
    cbButtons->addWidget(btDelCombine);
    cbButtons->addStretch(1);
    cbLayout->addLayout(cbButtons);
    connect(btAddCombine, &QPushButton::clicked, this, [this] { btAddCombineClick(); });
    connect(btDelCombine, &QPushButton::clicked, this, [this] { sectCombine->removeCurrentRow(); });
    connect(sectCombine->grid(), &DataGrid::cellDoubleClicked, this, [this](int, int) {
        // A double click does not pass through the disabled button, so the section is asked itself
        // whether it may be edited.
        if (sectCombine->isEditable()) btAddCombineClick();
    });

    // Quantity price breaks: from Quantity to EndQty the unit price is Price.
    auto* dcLayout = new QVBoxLayout(tsDiscount);
    sectDiscount = new TDetailSection(tsDiscount);
    sectDiscount->setObjectName(QStringLiteral("sectDiscount"));
    DetailSectionDef breaks;
    breaks.table = QStringLiteral("JBGoodsDiscount");
    breaks.masterKeyField = kGoodsNo;
    // Ordering by the start quantity shows the ranges from low to high, whatever the order in
    // which they were entered.
    breaks.statement = QStringLiteral(
        "SELECT Quantity, EndQty, Price, Amount FROM JBGoodsDiscount WHERE GoodsNo=? ORDER BY Quantity");
    // Amount is read and written although no column shows it.
    breaks.writeFields = {QStringLiteral("Quantity"), QStringLiteral("EndQty"), QStringLiteral("Price"),
                          QStringLiteral("Amount")};
    // An empty start is a start at 0; two rows starting alike refuse the save.
    breaks.emptyFirstValue = 0;
    breaks.firstCaption = QStringLiteral("起始数量");
    breaks.columns = {GridColumn::forField(QStringLiteral("Quantity"), QStringLiteral("Quantity"), 90),
                      GridColumn::forField(QStringLiteral("EndQty"), QStringLiteral("EndQty"), 90),
                      GridColumn::forField(QStringLiteral("Price"), QStringLiteral("Price"), 90)};
    sectDiscount->setDefinition(breaks);
    AddDetailSection(sectDiscount);
    dcLayout->addWidget(sectDiscount, 1);
    auto* dcButtons = new QHBoxLayout;
    auto* btAddDiscount = smallButton(QStringLiteral("Add row"), "btAddDiscount", tsDiscount);
    btDelDiscount = smallButton(QStringLiteral("Delete row"), "btDelDiscount", tsDiscount);
    dcButtons->addWidget(btAddDiscount);
    dcButtons->addWidget(btDelDiscount);
    dcButtons->addStretch(1);
    dcLayout->addLayout(dcButtons);
    connect(btAddDiscount, &QPushButton::clicked, this, [this] {
        // The next range starts after the highest end so far.
        // (The grid holds its numbers as Decimal, which QVariant cannot turn
        // into a double by itself.)
        Decimal from = 1;
        // Starting from 1, ends of 10 and 20 give max(1, 11) = 11 and then max(11, 21) = 21. With
        // no rows, or a closed data set, the first range starts at 1. The highest end counts, so
        // the order of the rows does not matter.
        DataSet* rows = sectDiscount->rows();
        for (int r = 0; rows->isActive() && r < rows->rowCount(); ++r)
            from = std::max(from, Decimal::fromVariant(rows->valueAt(r, QStringLiteral("EndQty"))) + 1);
        sectDiscount->appendRow({{QStringLiteral("Quantity"), from.toString()}});
    });
    connect(btDelDiscount, &QPushButton::clicked, this, [this] { sectDiscount->removeCurrentRow(); });

    // The flags in the bottom bar, before "保留数据继续录入".
    suichkContinue->setText(QStringLiteral("保留数据继续录入"));
    // The flags and the print button need the horizontal layout of the bottom bar. If it is of
    // another kind they are not created, which is why btPrintBarcode is tested before it is
    // connected.
    if (auto* bottom = qobject_cast<QHBoxLayout*>(pnlBottom->layout())) {
        const struct {
            const char* field;
            const char* caption;
            const char* name;
        } flags[] = {{"StopFlag", "停止", "suichkStop"},
                     {"NewFlag", "新商品", "suichkNew"},
                     {"StoreFlag", "非存库商品", "suichkStore"},
                     {"DiscountFlag", "特价商品", "suichkDiscount"},
                     {"IsGift", "礼品", "suichkGift"}};
        // The boxes go in at positions 0 to 4, ahead of what the base put in the bar, so they
        // appear in the order of the table above. The spacing then follows the last of them.
        int at = 0;
        for (const auto& f : flags) {
            auto* box = new TsuiDBCheckBox(QString::fromUtf8(f.caption), pnlBottom);
            box->setObjectName(QString::fromLatin1(f.name));
            box->setDataField(dtsBaseInfo, QString::fromLatin1(f.field));
            // Never narrower than their captions: the dialog widens instead.
            box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            bottom->insertWidget(at++, box);
        }
        bottom->insertSpacing(at, 12);
        suichkContinue->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // "打印条码" stands before the save and cancel buttons.
        btPrintBarcode = new QPushButton(QStringLiteral("打印条码"), pnlBottom);
        btPrintBarcode->setObjectName(QStringLiteral("btPrintBarcode"));
        btPrintBarcode->setAutoDefault(false);
        // The position is looked up at this point because the boxes inserted before it have moved
        // the save button to the right.
        bottom->insertWidget(bottom->indexOf(suibtSave), btPrintBarcode);
    }

    // activated comes from a choice by the operator, not from the value being set by code, so
    // loading a record does not run applyOption through this connection.
    connect(cmbCSOptions, &QComboBox::activated, this, [this](int) { applyOption(); });
    connect(btAddBrand, &QPushButton::clicked, this, [this] { btAddBrandClick(); });
    if (btPrintBarcode)
        connect(btPrintBarcode, &QPushButton::clicked, this, [this] { btPrintBarcodeClick(); });
    resize(720, 470);
}

void TfrmGoodsEdit::btPrintBarcodeClick() {
    // The labels of the goods being edited; a goods item not yet saved has no
    // number and no barcodes, so its list starts empty.
    const QString goodsNo = dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0
                                ? dtsBaseInfo->text(kGoodsNo)
                                : QString();
    // The dialog gets the goods number before exec() runs, since nothing is passed to it
    // afterwards.
    TfrmPrintBarcode dialog(this);
    dialog.strGoodsNo = goodsNo;
    dialog.exec();
}

// COALESCE counts an empty StopFlag as not stopped; a plain comparison with Null would drop such
// brands. Errors go on to the caller, and both callers report them.
void TfrmGoodsEdit::loadBrands() {
    dsBrand->open(RecordConnection(),
                  QStringLiteral("SELECT * FROM JBBrand WHERE COALESCE(StopFlag,0)<>1 ORDER BY BrandCode"));
}

// Prepares one showing in an order that matters: lists first, then the base with the record, then
// the presets, and last the masks and enabled states, which depend on the record and the mode.
void TfrmGoodsEdit::IniForm() {
    Connection& c = RecordConnection();
    try {
        // The three lists are opened in one try block, so an error leaves the later ones unopened.
        // It is reported and the editor still goes on to open.
        dtsColorGroup->open(c, QStringLiteral("SELECT * FROM JBCGroup WHERE CGroupNo<>? ORDER BY CGroupNo"),
                            {kNoGroup});
        dtsSizeGroup->open(c, QStringLiteral("SELECT * FROM JBSGroup WHERE SGroupNo<>? ORDER BY SGroupNo"),
                           {kNoGroup});
        loadBrands();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
    // Cleared for each showing, or moves from the goods edited before would count as changes of
    // this one.
    m_pickChanged = false;
    TfrmPagedEdit::IniForm();
    DataSet& ds = *dtsBaseInfo;
    if (ds.isActive() && intEdit == 1 && ds.currentRow() >= 0) {
        // A category given by the caller becomes the new goods' category. The name is set beside
        // the key so that the picker has a text to show, provided the record has that column.
        if (!strTypeNOValue.isEmpty()) {
            ds.setValue(kGoodsTypeNo, strTypeNOValue);
            if (ds.hasField(kGoodsTypeName)) ds.setValue(kGoodsTypeName, strTypeNameValue);
        }
        // A new goods item starts without colours and sizes, until the operator chooses them.
        if (ds.isNull(QStringLiteral("CSOptions"))) {
            // The three values belong together: option 0 needs neither group, so both get the "no
            // group" number. Left empty, the option would be read by applyOption as 3, which needs
            // both.
            ds.setValue(QStringLiteral("CSOptions"), 0);
            ds.setValue(QStringLiteral("CGroupNo"), kNoGroup);
            ds.setValue(QStringLiteral("SGroupNo"), kNoGroup);
        }
        if (ds.isNull(QStringLiteral("BarcodeType"))) ds.setValue(QStringLiteral("BarcodeType"), 1);
        // Called after the last preset, so that it sees them all; the continued entry in
        // suibtSaveClick does the same.
        RememberPresets();
    }
    // The category may have been set by code just above, so the picker is told to read the record
    // again.
    pkGoodsType->refreshFromData();
    // The sale price levels are discount levels while the account prices by client-level discount.
    const QString sale = intSalePriceType == 4 ? QStringLiteral("折扣级别") : QStringLiteral("销价级别");
    // The captions are set at each showing because the price type or the language may differ from
    // when the editor was built.
    for (int i = 1; i <= 4; ++i)
        if (QLabel* l = Caption(QStringLiteral("SPriceLevel%1").arg(i)))
            l->setText(TranslateText(sale + QString::number(i)));

    // Group management off: the goods' own colours and sizes on their page;
    // on: the option and the shared groups.
    const bool own = blnBirthAlarm;
    // One of the two ways is shown at a time: the page with the own lists, or the option and the
    // group boxes. applyOption leaves at once in the first case, so the hidden boxes do not change
    // the record.
    pgcPages->setTabVisible(ColorSize, own);
    for (QWidget* w : {static_cast<QWidget*>(lblCSOptions), static_cast<QWidget*>(cmbCSOptions),
                       static_cast<QWidget*>(lblCGroup), static_cast<QWidget*>(cmbCGroup),
                       static_cast<QWidget*>(lblSGroup), static_cast<QWidget*>(cmbSGroup)})
        w->setVisible(!own);
    // A new goods item has no number yet, so the pickers get an empty one until suibtSaveClick
    // passes on the number after saving.
    const QString goodsNo = intEdit == 1 ? QString() : ds.text(kGoodsNo);
    if (own) {
        try {
            for (bool colour : {true, false}) {
                TGoodsPickList* p = colour ? pickColors : pickSizes;
                const QString group =
                    ds.text(colour ? QStringLiteral("CGroupNo") : QStringLiteral("SGroupNo"));
                QStringList members =
                    group.isEmpty()
                        ? QStringList()
                        : GoodsGroupMembers(
                              c, colour ? QStringLiteral("JBCGroup") : QStringLiteral("JBSGroup"), group);
                if (IsEmptyChoice(members)) members.clear();
                p->load(c, members);
                // The picker keeps the record connection for its later in-use checks, as
                // moveBack() runs long after this call has ended.
                p->setGoods(&c, goodsNo);
            }
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        }
    }
    // The components page shows only for a goods item whose CombineFlag is not 0. It is decided
    // here from the loaded record, so a later change of the flag shows at the next opening.
    pgcPages->setTabVisible(Combine, ds.isActive() && ds.currentRow() >= 0 && ds.asInt(kCombineFlag) != 0);
    TranslateComboBox(cmbCSOptions);
    TranslateComboBox(cmbBarcodeType);
    // The masks are worked out before SetEditControlsEnabled, which needs the finished m_masked to
    // put them back after the base has set the controls.
    applyPriceMasks();
    applyOption();
    SetEditControlsEnabled();
    pgcPages->setCurrentIndex(Basic);
    suidbCode->setFocus();
    // The captions in the operator's language may need more room than the last showing had.
    if (layout()) layout()->activate();
    // The dialog keeps the size it first opened with; it only grows to show every caption whole.
    const QSize wanted = size().expandedTo(minimumSizeHint());
    // For a dialog of 720 x 470 that needs 800 x 450, expandedTo gives 800 x 470: each direction
    // grows by itself and neither shrinks.
    if (wanted != size()) {
        // Equal minimum and maximum sizes mean a fixed dialog, on which resize() has no effect, so
        // the fixed size itself has to be raised.
        if (minimumSize() == maximumSize())
            setFixedSize(wanted);
        else
            resize(wanted);
    }
}

void TfrmGoodsEdit::applyPriceMasks() {
    // Both start as "not allowed", so an error while reading leaves masked whatever had not been
    // read by then.
    bool cost = false, buy = false;
    try {
        cost = HasModuleRight(RecordConnection(), QStringLiteral("CostPriceView"));
        buy = HasModuleRight(RecordConnection(), QStringLiteral("BPriceView"));
    } catch (const DbError&) {
        // Rights that cannot be read are no rights.
    }
    // Built anew each time, because the editor is reused and rights may have changed since the
    // last showing.
    m_masked.clear();
    if (!cost) m_masked << kCostPrices;
    if (!buy) m_masked << kBuyPrices;
    // setMasked is called for every price in both lists, also with false, so that a mask from an
    // earlier showing is taken off again.
    for (const QStringList* fields : {&kCostPrices, &kBuyPrices})
        for (const QString& f : *fields)
            if (auto* e = qobject_cast<TsuiDBEdit*>(Control(f))) e->setMasked(m_masked.contains(f));
}

// Fits the two group boxes to the chosen option. With option 2 the size box can be used, while the
// colour box is disabled and its group becomes "001".
void TfrmGoodsEdit::applyOption() {
    if (blnBirthAlarm) return;
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive() || ds.currentRow() < 0) return;
    const bool editable = intEdit != 3;
    // An empty option counts as 3, so a record without one keeps both of its groups.
    const qint64 option = ds.isNull(QStringLiteral("CSOptions")) ? 3 : ds.asInt(QStringLiteral("CSOptions"));
    const bool colours = option == 1 || option == 3;
    const bool sizes = option == 2 || option == 3;
    cmbCGroup->setEnabled(colours && editable);
    cmbSGroup->setEnabled(sizes && editable);
    // When only viewing, the boxes are set but the record must stay as it is, so this ends before
    // the groups are written.
    if (!editable) return;
    // Writes only when the value differs, so that opening a goods item already in order does not
    // turn it into a changed one.
    if (!colours && ds.text(QStringLiteral("CGroupNo")) != kNoGroup)
        SetRecordValue(QStringLiteral("CGroupNo"), kNoGroup);
    if (!sizes && ds.text(QStringLiteral("SGroupNo")) != kNoGroup)
        SetRecordValue(QStringLiteral("SGroupNo"), kNoGroup);
}

void TfrmGoodsEdit::SetEditControlsEnabled() {
    // The base goes first, and the goods' own controls and the masks follow. In the other order
    // the base could undo them.
    TfrmPagedEdit::SetEditControlsEnabled();
    const bool editable = intEdit != 3;
    pkGoodsType->setDataReadOnly(!editable);
    for (QPushButton* b : {btAddBrand, btAddColor, btAddSize})
        b->setEnabled(editable);
    // This also decides about double clicks in the lists, as they ask the state of the buttons.
    for (TGoodsPickList* p : {pickColors, pickSizes})
        p->setEditable(editable);
    for (QPushButton* b : {btAddCombine, btDelCombine, btDelDiscount})
        b->setEnabled(editable);
    // The breaks are edited in their grid, the components' quantity and loss rate in theirs.
    sectDiscount->grid()->setReadOnly(!editable);
    sectCombine->grid()->setReadOnly(!editable);
    // A masked price stays read-only in every mode.
    for (const QString& f : m_masked)
        if (auto* e = qobject_cast<TsuiDBEdit*>(Control(f))) e->setMasked(true);
}

bool TfrmGoodsEdit::HasUnsavedChanges() const {
    return m_pickChanged || TfrmPagedEdit::HasUnsavedChanges();
}

GoodsDetails TfrmGoodsEdit::details() const {
    GoodsDetails d;
    // With shared groups both lists stay empty, and the group numbers in the record say which
    // colours and sizes apply. The check, PrepareRecord and SaveDetails each call this again, so
    // they see the lists as they are at that moment.
    if (blnBirthAlarm) {
        d.colours = pickColors->chosenKeys();
        d.sizes = pickSizes->chosenKeys();
    }
    // The breaks and components are detail sections: the record editor writes them.
    return d;
}

void TfrmGoodsEdit::btAddBrandClick() {
    // The brand list's add: its right, and never while the goods is only viewed.
    const std::optional<QString> saved = RunNestedAdd(
        RecordConnection(), intEdit,
        {QStringLiteral("frmBrandInfo"), QStringLiteral("JBBrand"), QStringLiteral("BrandNo"),
         QStringLiteral("SQLBrand")},
        [](QWidget* owner) -> TfrmRootSet* { return new TfrmBrandEdit(owner); }, this);
    // No value means the add did not take place, so neither the list nor the goods' brand is
    // touched.
    if (!saved) return;
    try {
        // The list is read before the new key is set, so that the box can find the brand's name
        // for it.
        loadBrands();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
    // The brand saved there, not whichever the list shows last; a cancel keeps the goods' brand.
    if (!saved->isEmpty()) SetRecordValue(QStringLiteral("BrandNo"), *saved);
    cmbBrand->refreshFromData();
}

void TfrmGoodsEdit::btAddCombineClick() {
    if (intEdit == 3) return;
    // The selector gets this editor as its owner, because it sends each chosen goods item to its
    // owner; event() receives them.
    const std::unique_ptr<TfrmSelectGoods> selector(new TfrmSelectGoods(this));
    // Limits the choice to goods with CombineFlag 1. The prefix a. is the alias of the goods table
    // in the selector's statement.
    selector->strWhereSelect = Condition(QStringLiteral("a.CombineFlag=1"));
    selector->exec(); // every chosen goods item arrives as WM_GOODSCHOSEN
}

// Gives true only when a row was added. A read error is reported, a number without goods ends
// silently, and a refusal by the section is explained below.
bool TfrmGoodsEdit::AddComponentGoods(const QString& goodsNo) {
    DataSet found;
    try {
        found.open(RecordConnection(),
                   QStringLiteral(
                       "SELECT GoodsNo, GoodsCode, GoodsName, Model, BaseUnit FROM JBGoods WHERE GoodsNo=?"),
                   {goodsNo});
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return false;
    }
    if (found.isEmpty()) return false;
    // The descriptive fields are copied into the row because it has not come through the section's
    // joined statement. The quantity starts at 1, and the loss rate is left for the operator to
    // fill in.
    const bool added =
        sectCombine->appendRow({{QStringLiteral("CGoodsNo"), goodsNo},
                                {kGoodsCode, found.value(kGoodsCode)},
                                {kGoodsName, found.value(kGoodsName)},
                                {QStringLiteral("Model"), found.value(QStringLiteral("Model"))},
                                {QStringLiteral("BaseUnit"), found.value(QStringLiteral("BaseUnit"))},
                                {QStringLiteral("Quantity"), 1}});
    // The section can refuse a row because it is not editable or because the goods is already
    // there, so the message about a repeated component is kept for the second case.
    if (!added && sectCombine->isEditable()) ShowInfo(RepeatedComponentText(found.text(kGoodsName)));
    return added;
}

bool TfrmGoodsEdit::event(QEvent* e) {
    // The selector sends these synchronously from its own stack, so each item is added, and a
    // message about it shown, before the next one arrives and before the selector closes.
    if (e->type() == QEvent::Type(WM_GOODSCHOSEN)) {
        AddComponentGoods(static_cast<GoodsChosenEvent*>(e)->goodsNo);
        return true;
    }
    return TfrmPagedEdit::event(e);
}

void TfrmGoodsEdit::PrepareRecord(Connection& c) {
    // The code is settled first, so that the goods record is prepared with the code it will be
    // saved under.
    TakeCodeUnderLock(c);
    // The result is kept in m_before because SaveDetails needs it later in the same save.
    m_before = PrepareGoodsRecord(c, *dtsBaseInfo, details(), CurrentGoodsSaveOptions());
}

void TfrmGoodsEdit::SaveDetails(Connection& c) {
    SaveGoodsDetails(c, *dtsBaseInfo, details(), m_before);
}

void TfrmGoodsEdit::suibtSaveClick() {
    // A disabled button sends no click, but this method can also be called directly.
    if (!suibtSave->isEnabled()) return;
    // A value still being typed has to reach dtsBaseInfo first, or the checks and the save would
    // work with the old one.
    CommitControlEdits();
    if (!FillEmptyCode()) return;
    // An empty code and the name are filled in before the check, so the check sees the record as
    // it will be saved.
    FillGoodsNameFromCategory(*dtsBaseInfo);
    const GoodsCheckFailure failed = CheckGoodsSave(*dtsBaseInfo, details(), CurrentGoodsSaveOptions());
    if (failed.failed()) {
        ShowInfo(failed.text);
        // The focus goes to the field at fault, if it has a control, and the editor stays open
        // with all entries.
        if (QWidget* w = Control(failed.field)) w->setFocus();
        return;
    }
    try {
        // Colours and sizes moved count as a change of the goods (HasUnsavedChanges).
        if (!SaveRecord()) {
            accept(); // nothing changed
            return;
        }
    } catch (const std::exception& e) {
        // The editor stays open after a failed save, and m_pickChanged is still set, so a second
        // try counts the moved colours and sizes again.
        ReportSaveFailure(e);
        return;
    }
    m_pickChanged = false;
    ForgetFilledCode();
    // A new goods item has its number only after the save; from here on the in-use check for
    // moving entries back needs it.
    for (TGoodsPickList* p : {pickColors, pickSizes})
        p->setGoods(&RecordConnection(), dtsBaseInfo->text(kGoodsNo));
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        AddData();
        // The values are adjusted only when AddData has really started a new record; otherwise the
        // goods just saved would lose its code.
        if (dtsBaseInfo->state() == DataSetState::Insert) {
            for (const QString& f : {kGoodsCode, QStringLiteral("BarCode")})
                dtsBaseInfo->setValue(f, QVariant());
            // Code and barcode identify one goods item and the cost belongs to the one just saved,
            // so these do not carry over to the next.
            dtsBaseInfo->setValue(QStringLiteral("CostPrice"), 0);
            RememberPresets();
        }
        // The next goods has no number yet. The chosen entries stay in the lists, as load() is not
        // called here.
        for (TGoodsPickList* p : {pickColors, pickSizes})
            p->setGoods(&RecordConnection(), QString());
        pgcPages->setCurrentIndex(Basic);
        suidbCode->setFocus();
    } else {
        accept();
    }
}

// ---- the goods list ---------------------------------------------------------------------------------

TfrmGoodsInfo::TfrmGoodsInfo(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmGoodsInfo")) {
    setWindowTitle(QStringLiteral("商品资料"));
    strMDataSQL = QStringLiteral("SQLGoods");
    // A condition that holds for every row, so the list starts without a filter.
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("JBGoods");
    strBTableKey = kGoodsNo;
    // The prefix a. is the alias of the goods table and t. further down that of the category, so
    // the statement behind SQLGoods has to keep both.
    strSearchFields = {QStringLiteral("a.GoodsCode"), QStringLiteral("a.GoodsName")};
    strTypeTableName = QStringLiteral("JBGoodsType");
    strBTypeNo = kGoodsTypeNo;
    strBTypeCode = QStringLiteral("GoodsTypeCode");
    strBTypeName = kGoodsTypeName;
    strParentFieldName = QStringLiteral("ParentNo");
    blnTreeByParent = false;
    strTypeFilterField = QStringLiteral("t.AutoCode");

    bQuickSearch = new QAction(QStringLiteral("快速查询"), this);
    bQuickSearch->setObjectName(QStringLiteral("bQuickSearch"));
    bQuickSearch->setCheckable(true);
    suitbHead->insertAction(bPrint, bQuickSearch);
    // The toolbar makes the button when the action is inserted, so it can be found and named only
    // after that.
    if (auto* b = qobject_cast<QToolButton*>(suitbHead->widgetForAction(bQuickSearch)))
        b->setObjectName(QStringLiteral("suitbQuickSearch"));

    pnlQuik = new QWidget(this);
    pnlQuik->setObjectName(QStringLiteral("pnlQuik"));
    auto* row = new QHBoxLayout(pnlQuik);
    row->setContentsMargins(8, 4, 8, 4);
    auto* lblCode = new QLabel(QStringLiteral("商品编号"), pnlQuik);
    lblCode->setObjectName(QStringLiteral("lblQuikCode"));
    suiEdtCode = new QLineEdit(pnlQuik);
    suiEdtCode->setObjectName(QStringLiteral("suiEdtCode"));
    auto* lblName = new QLabel(QStringLiteral("商品名称"), pnlQuik);
    lblName->setObjectName(QStringLiteral("lblQuikName"));
    suiEdtName = new QLineEdit(pnlQuik);
    suiEdtName->setObjectName(QStringLiteral("suiEdtName"));
    btQuickSearch = new QPushButton(QStringLiteral("查 询"), pnlQuik);
    btQuickSearch->setObjectName(QStringLiteral("btQuickSearch"));
    btQuickSearch->setAutoDefault(false);
    row->addWidget(lblCode);
    row->addWidget(suiEdtCode);
    row->addSpacing(12);
    row->addWidget(lblName);
    row->addWidget(suiEdtName);
    row->addWidget(btQuickSearch);
    row->addStretch(1);
    pnlQuik->setVisible(false);
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout())) layout->insertWidget(1, pnlQuik);

    // Hiding the panel does not undo a search; the rows found stay listed.
    connect(bQuickSearch, &QAction::toggled, this, [this](bool on) {
        pnlQuik->setVisible(on);
        if (on) suiEdtCode->setFocus();
    });
    connect(btQuickSearch, &QPushButton::clicked, this, [this] { QuickSearch(); });
    connect(suiEdtCode, &QLineEdit::returnPressed, this, [this] { QuickSearch(); });
    connect(suiEdtName, &QLineEdit::returnPressed, this, [this] { QuickSearch(); });

    // Editing refuses the system goods.
    disconnect(bEdit, &QAction::triggered, this, nullptr);
    // Whatever was connected to this action in this window is cut first; otherwise a click would
    // also open the editor without the check in EditCurrent().
    connect(bEdit, &QAction::triggered, this, [this] { EditCurrent(); });

    // One editor is created with the list and used for each goods item, so state left from one
    // showing has to be reset in its IniForm.
    frmSRootSet = new TfrmGoodsEdit(this);
}

void TfrmGoodsInfo::QuickSearch() {
    // The search looks in every category, whichever the tree shows.
    if (QTreeWidgetItem* root = tvType->topLevelItem(0); root && !strBTypeNoValue.isEmpty()) {
        // setCurrentItem only moves the highlight. Calling tvTypeClick as well does what a click
        // on the root does, so that the category filter is dropped before the search.
        tvType->setCurrentItem(root);
        tvTypeClick(root);
    }
    Condition where;
    try {
        where = GoodsQuickSearchCondition(ListConnection().dialect(), suiEdtCode->text(), suiEdtName->text());
    } catch (const std::invalid_argument& e) {
        // A text that cannot be searched for: said so, nothing queried.
        ShowInfo(QString::fromStdString(e.what()));
        return;
    }
    // Two empty boxes are not treated specially here; the condition is passed on as
    // GoodsQuickSearchCondition made it.
    SearchWith(where);
}

void TfrmGoodsInfo::EditCurrent() {
    // The code is trimmed, so spaces around the stored value do not hide the system goods. Without
    // a current row the test is skipped and bEditExecute decides.
    if (dtsBaseData->isActive() && dtsBaseData->currentRow() >= 0 &&
        dtsBaseData->text(kGoodsCode).trimmed() == kSystemGoodsCode) {
        ShowInfo(QStringLiteral("系统自动生成，不可修改！"));
        return;
    }
    bEditExecute();
}

void TfrmGoodsInfo::bDeleteOrderExecute() {
    const QString key = CurrentKey();
    if (key.isEmpty()) return;
    // The column is tested first, as the flag can be read only if the statement returns it. Both
    // refusals come before the question, so nobody is asked about a deletion that cannot happen.
    if (dtsBaseData->hasField(QStringLiteral("SysFlag")) &&
        dtsBaseData->asInt(QStringLiteral("SysFlag")) == 1) {
        ShowError(QStringLiteral("系统默认，不能删除。"));
        return;
    }
    if (dtsBaseData->text(kGoodsCode).trimmed() == kSystemGoodsCode) {
        ShowInfo(QStringLiteral("系统自动生成，不可修改！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("确实要删除该资料吗？"))) return;
    // Taken before RefreshList() replaces the rows. After deleting row 4 of rows 0 to 4, min(4, 3)
    // puts the cursor on row 3, the new last one.
    const int row = dtsBaseData->currentRow();
    try {
        // DeleteGoods tells an expected refusal by its result and a database failure by an
        // exception, so each gets its own message.
        const GoodsDeleteResult result = DeleteGoods(ListConnection(), key);
        if (result == GoodsDeleteResult::SystemDefault)
            ShowError(GoodsDeleteText(result));
        else if (result != GoodsDeleteResult::Deleted)
            ShowInfo(GoodsDeleteText(result));
    } catch (const DbError& e) {
        // Nothing was removed: the delete rolled back whole.
        ReportActionError(e, QStringLiteral("该记录可能已经发生业务关系！不能删除。"));
    }
    // Runs after a refusal or an error too, so the list shows what the database holds now.
    RefreshList();
    // Back to the place of the deleted row, or the last row.
    if (dtsBaseData->isActive() && dtsBaseData->rowCount() > 0)
        dtsBaseData->setCurrentRow(std::min(row, dtsBaseData->rowCount() - 1));
}

void TfrmGoodsInfo::FormShow() {
    TfrmRootBaseInfo::FormShow();
    // If the list could not be opened, there are no columns to mask or fit.
    if (!isOpened()) return;
    // The masks belong to the fields, so every later opening of the rows keeps them.
    try {
        MaskCostPrice(*dbgBaseInfo, ListConnection(), {QStringLiteral("CostPrice")});
        MaskBuyPrice(*dbgBaseInfo, ListConnection(), {QStringLiteral("BRefPrice")});
    } catch (const DbError&) {
        // An error while reading either right masks both prices, even if the first right had
        // already been read as granted.
        ApplyPriceMask(*dbgBaseInfo, {QStringLiteral("CostPrice"), QStringLiteral("BRefPrice")}, false);
    }
    AddReportShortcuts(*this, {"N175", "N176", "-", "N187", "N188", "N221", "-", "N255", "N256", "-",
                               "NReportStopXS", "NReportNewSale"});
    FitColumnTitles(*dbgBaseInfo);
}
