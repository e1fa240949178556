/*
 * Runs the till's sale screen. A key or a button is turned into a SaleAction, and runAction
 * carries out its method, one at a time, with the rights check and the error handling in one
 * place. The methods work on the header and lines of one SaleModel; those that change what is sold
 * then call RefreshTotals to recalculate and show the sums. The line counter exists both in the
 * screen and in the model and has to be copied between them around calls that use it. The discount
 * box likewise has a remembered text and rate, which show whether something was typed and not yet
 * confirmed. FormShow has to come before any selling, as it starts the sale and attaches the line
 * rules.
 */
#include "pos/uQTSale.h"
#include "pos/FunKeys.h"
#include "pos/uDoubelScreen.h"
#include "pos/uConnectToServer.h"
#include "pos/uDownloadOptions.h"

#include "core/DbAdmin.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/TypedNumber.h"
#include "core/db/DataSetModel.h"
#include "core/db/Decimal.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/InputRules.h"
#include "pos/PosGlobals.h"
#include "pos/PosSettings.h"
#include "pos/data/TillNumbering.h"
#include "pos/data/Upload.h"
#include "pos/devices/Devices.h"
#include "pos/sale/LinePricing.h"
#include "pos/sale/GoodsLookup.h"
#include "pos/sale/SaleModel.h"
#include "pos/sale/ui/SaleGrid.h"
#include "pos/sale/ui/SaleScreenLogic.h"
#include "pos/sale/ui/ScreenSaleAsk.h"
#include "pos/shift/Shift.h"
#include "pos/uRootInput.h"
#include "pos/uShowMessage.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace pos {

namespace {
const QString CRLF = QStringLiteral("\r\n");

// The grid's columns: field, caption, shown.
struct DetailColumn {
    const char* field;
    const char* caption;
    bool shown;
};
// The order here is the order in the grid. buildLayout sets two widths by position, 1 for the bar
// code and 3 for the goods name, so a column put in before them shifts both.
const DetailColumn kDetailColumns[] = {
    {"SerialNo", "序号", true},   {"BarCode", "条形码", true},    {"GoodsCode", "商品编号", false},
    {"GoodsNAme", "商品名称", true}, {"ColorName", "颜色", true},    {"SizeName", "尺码", true},
    {"BaseUnit", "单位", true},   {"OrigPrice", "参考价", false}, {"Price", "价格", true},
    {"Quantity", "数量", true},   {"Discount", "折扣(%)", true},  {"Amount", "金额", true},
    {"Model", "规格", false},     {"Memo", "备注", true},
};

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A value label: its text is data, never translated.
QLabel* valueLabel(QWidget* parent, const char* name) {
    QLabel* l = namedLabel(parent, name);
    l->setProperty("tessNoTranslate", true);
    return l;
}

QString shortestText(double v) {
    return Decimal::fromDouble(v).toString();
}

// No key at all, for the actions whose names begin with "@": they are reached by name only.
const QKeySequence kNoKey;
} // namespace

// A row holds the name, the caption, the default key, the right needed (0 for none), whether the
// method checks that right itself, whether a button is made, and the method. For btZDZK (8, false)
// runAction checks right 8 before the call; for btPrice (9, true) the method asks for right 9
// after its own tests. The name is also the button's object name and the entry looked up among the
// recorded keys, so renaming a row breaks both links.
const QVector<SaleAction>& SaleActions() {
    using T = TfrmQTSale;
    // Static, so the pointers that actionForKey hands out into this list stay valid.
    static const QVector<SaleAction> actions = {
        {"btDGY", "导购员  [F2]", QKeySequence(Qt::Key_F2), 0, false, true, &T::ChooseAssistant},
        {"btZDZK", "整单折 [F3]", QKeySequence(Qt::Key_F3), 8, false, true, &T::WholeSaleDiscount},
        {"btVip", "会员卡  [F4]", QKeySequence(Qt::Key_F4), 0, false, true, &T::AttachCard},
        {"btGoods", "商 品  [F5]", QKeySequence(Qt::Key_F5), 0, false, true, &T::FocusGoods},
        {"btQty", "数  量  [F6]", QKeySequence(Qt::Key_F6), 0, false, true, &T::ChangeQuantity},
        {"btPrice", "单 价  [F7]", QKeySequence(Qt::Key_F7), 9, true, true, &T::ChangePrice},
        {"btdiscount", "折  扣  [F8]", QKeySequence(Qt::Key_F8), 8, true, true, &T::ChangeDiscount},
        {"btGift", "赠 品  [F9]", QKeySequence(Qt::Key_F9), 11, true, true, &T::GiveAway},
        {"btHome", "挂 单  [F10]", QKeySequence(Qt::Key_F10), 0, false, true, &T::Suspend},
        {"btend", "取 单  [F11]", QKeySequence(Qt::Key_F11), 0, false, true, &T::Resume},
        {"btGet", "收 款  [F12]", QKeySequence(Qt::Key_F12), 0, false, true, &T::Pay},
        {"btdeleteLine", "删行[Del]", QKeySequence(Qt::Key_Delete), 0, false, true, &T::DeleteLine},
        {"btdeleteForm", "删单[Ctrl+Del]", QKeySequence(Qt::CTRL | Qt::Key_Delete), 0, false, true,
         &T::DiscardSale},
        {"btMemo", "备 注  [Ctr+N]", QKeySequence(Qt::CTRL | Qt::Key_N), 0, false, true, &T::EditMemo},
        {"btPoint", "积分兑换 [Ctrl+L]", QKeySequence(Qt::CTRL | Qt::Key_L), 0, false, true, &T::PointsExchange},
        {"btSave", " 上传[Ctrl+S]", QKeySequence(Qt::CTRL | Qt::Key_S), 0, false, true, &T::Upload},
        {"btdowlond", "下载[Ctrl+X]", QKeySequence(Qt::CTRL | Qt::Key_X), 0, false, true, &T::Download},
        {"btworkFlag", "切换模式[Ctril+Alt+Z]", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), 0, false, true,
         &T::SwitchMode},
        {"btScreen", "锁屏[Ctrl+K]", QKeySequence(Qt::CTRL | Qt::Key_K), 0, false, true, &T::Lock},
        {"btMinMain", "最小化[Shift+F1]", QKeySequence(Qt::SHIFT | Qt::Key_F1), 0, false, true, &T::MinimiseTill},
        {"btOpenKeyBox", "小键盘[Ctrl+J]", QKeySequence(Qt::CTRL | Qt::Key_J), 0, false, true,
         &T::OpenKeyboardProgram},
        {"btgetMoney", "取款[Ctrl+Q]", QKeySequence(Qt::CTRL | Qt::Key_Q), 13, false, true, &T::WithdrawCash},
        {"btDuScreen", "双 屏 [Ctrl+D]", QKeySequence(Qt::CTRL | Qt::Key_D), 0, false, true, &T::SecondScreen},
        {"btback", "退货[Ctrl+T]", QKeySequence(Qt::CTRL | Qt::Key_T), 10, true, true, &T::Return},
        {"btclose", "退出[Esc]", QKeySequence(Qt::Key_Escape), 0, false, true, &T::Leave},
        {"bthelp", "帮助[F1]", QKeySequence(Qt::Key_F1), 0, false, false, &T::OpenHelp},
    };
    return actions;
}

TfrmQTSale::TfrmQTSale(QWidget* owner) : TfrmRootFullSreen(owner, QStringLiteral("frmQTSale")), m_sale(new SaleModel) {
    setWindowTitle(QStringLiteral("前台销售"));
    // Both point into m_sale, which owns the datasets. They are set before buildLayout, because
    // the grid is bound to the lines there.
    dtsMain = &m_sale->header;
    dtsDetail = &m_sale->lines;
    buildLayout();
    try {
        // The recorded keys are read here once, so a key changed later counts from the next sale
        // screen that is created.
        m_keys = EffectiveFunctionKeys(LoadFunctionKeys(TDMFM::instance().conClient));
    } catch (const std::exception& e) {
        // The screen still works on its own keys.
        ShowError(QStringLiteral("操作失败！"), ExceptionText(e));
    }
    // Installed on the application, since a key press goes first to whichever control has the
    // focus, such as the grid or an edit box.
    qApp->installEventFilter(this);
}

TfrmQTSale::~TfrmQTSale() {
    // Taken off while the object is still whole, so that no event reaches the filter while the
    // base classes are being destroyed.
    qApp->removeEventFilter(this);
}

SaleModel& TfrmQTSale::sale() {
    return *m_sale;
}

// Only builds the widgets; FormShow, NewSale, showCard and RefreshTotals fill in the values. The
// timer is created here too, but runs only from FormShow until Leave.
void TfrmQTSale::buildLayout() {
    auto* outer = new QVBoxLayout(Panel1);
    outer->setContentsMargins(6, 6, 6, 6);

    // Top banner: the selling mode.
    pnlTop = new QWidget(Panel1);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* banner = new QHBoxLayout(pnlTop);
    banner->setContentsMargins(4, 4, 4, 4);
    banner->addWidget(namedLabel(pnlTop, "lblNetMode", QStringLiteral("网络模式:")));
    lblConnectSever = valueLabel(pnlTop, "lblConnectSever");
    banner->addWidget(lblConnectSever);
    banner->addStretch();
    outer->addWidget(pnlTop);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 1);

    // Header strip.
    auto* strip = new QHBoxLayout;
    strip->addWidget(namedLabel(Panel1, "lblOrderNoCaption", QStringLiteral("单据编号:")));
    lblOrderNo = valueLabel(Panel1, "lblOrderNo");
    strip->addWidget(lblOrderNo);
    strip->addSpacing(20);
    strip->addWidget(namedLabel(Panel1, "lblEmployeeCaption", QStringLiteral("导购员:")));
    lblEmployee = valueLabel(Panel1, "lblEmployee");
    strip->addWidget(lblEmployee);
    strip->addSpacing(20);
    strip->addWidget(namedLabel(Panel1, "lblCardCodeCaption", QStringLiteral("会员卡号:")));
    lblCardCode = valueLabel(Panel1, "lblCardCode");
    strip->addWidget(lblCardCode);
    strip->addStretch();
    left->addLayout(strip);

    // The lines: read-only, whole rows, cream alternate rows.
    QVector<GridCaption> columns;
    for (const DetailColumn& c : kDetailColumns)
        columns.append({c.field, c.caption, c.shown});
    dbgDetail = MakeSaleGrid(Panel1, "dbgDetail", *dtsDetail, columns);
    detailModel = qobject_cast<DataSetModel*>(dbgDetail->model());
    dbgDetail->setStyleSheet(QStringLiteral("QTableView { alternate-background-color: #fff8dc; }"));
    dbgDetail->horizontalHeader()->setDefaultSectionSize(72);
    dbgDetail->setColumnWidth(1, 110); // barcode
    dbgDetail->setColumnWidth(3, 150); // goods name
    // A click on a line takes the focus away from the goods box, and blnGoodsFocus records that
    // until focusGoods sets it again.
    connect(dbgDetail, &QTableView::clicked, this, [this] {
        blnGoodsFocus = false;
        dbgDetail->setFocus();
    });
    left->addWidget(dbgDetail, 1);

    // The entry box.
    auto* entry = new QGroupBox(QStringLiteral("输入框"), Panel1);
    entry->setObjectName(QStringLiteral("gbxInput"));
    auto* entryLayout = new QGridLayout(entry);
    entryLayout->addWidget(namedLabel(entry, "lblGoods", QStringLiteral("商  品[F5]:")), 0, 0);
    suiEdtGoods = new QLineEdit(entry);
    suiEdtGoods->setObjectName(QStringLiteral("suiEdtGoods"));
    suiEdtGoods->setToolTip(QStringLiteral("输入商品代码或名称或条形码，按回车(可以在这里扫描输入)"));
    suiEdtGoods->setMinimumWidth(180);
    entryLayout->addWidget(suiEdtGoods, 0, 1);
    btnOK = new QPushButton(QStringLiteral("确定"), entry);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    // The cursor stays in the goods box when this button is clicked, so the next scan lands there.
    btnOK->setFocusPolicy(Qt::NoFocus);
    entryLayout->addWidget(btnOK, 0, 2);
    entryLayout->addWidget(namedLabel(entry, "lblDiscount", QStringLiteral("折  扣[F3]:")), 1, 0);
    suiEdtDiscount = new QLineEdit(entry);
    suiEdtDiscount->setObjectName(QStringLiteral("suiEdtDiscount"));
    suiEdtDiscount->setToolTip(QStringLiteral("在这里输入现售价的折扣率"));
    suiEdtDiscount->setMinimumWidth(80);
    entryLayout->addWidget(suiEdtDiscount, 1, 1);
    entryLayout->addWidget(namedLabel(entry, "lblPercent", QStringLiteral("(%)")), 1, 2);
    // This box and the price box below are hidden and in no layout, yet ScanGoods reads them: "1"
    // means one piece, and an empty price means the goods' own price.
    suiEdtQuntity = new QLineEdit(QStringLiteral("1"), entry);
    suiEdtQuntity->setObjectName(QStringLiteral("suiEdtQuntity"));
    suiEdtQuntity->hide();
    suiEdtPrice = new QLineEdit(entry);
    suiEdtPrice->setObjectName(QStringLiteral("suiEdtPrice"));
    suiEdtPrice->hide();
    // Goes by way of runAction and not straight to ScanGoods, so the click comes under the same
    // lock and error handling as Enter.
    connect(btnOK, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("@scan")); });
    AttachScreenKeyboard({suiEdtGoods, suiEdtDiscount});

    // Last sale and totals.
    auto* last = new QGroupBox(QStringLiteral("上一单信息"), Panel1);
    last->setObjectName(QStringLiteral("gbxLastSale"));
    auto* lastLayout = new QGridLayout(last);
    lastLayout->addWidget(namedLabel(last, "lblPRealCaption", QStringLiteral("上一单应收:")), 0, 0);
    lblPRealAmount = valueLabel(last, "lblPRealAmount");
    lastLayout->addWidget(lblPRealAmount, 0, 1);
    lastLayout->addWidget(namedLabel(last, "lblPClientCaption", QStringLiteral("上一单实收:")), 1, 0);
    lblPClientAmount = valueLabel(last, "lblPClientAmount");
    lastLayout->addWidget(lblPClientAmount, 1, 1);
    lastLayout->addWidget(namedLabel(last, "lblPChangeCaption", QStringLiteral("上一单找零:")), 2, 0);
    lblPChangeAmount = valueLabel(last, "lblPChangeAmount");
    lastLayout->addWidget(lblPChangeAmount, 2, 1);
    lastLayout->addWidget(namedLabel(last, "lblPriceTypeCaption", QStringLiteral("计价方式:")), 3, 0);
    lblPriceType = valueLabel(last, "lblPriceType");
    lastLayout->addWidget(lblPriceType, 3, 1);

    auto* totals = new QGroupBox(QStringLiteral("汇总信息"), Panel1);
    totals->setObjectName(QStringLiteral("gbxTotals"));
    auto* totalsLayout = new QGridLayout(totals);
    totalsLayout->addWidget(namedLabel(totals, "lblTotalQtyCaption", QStringLiteral("总数量:")), 0, 0);
    lblTotalQty = valueLabel(totals, "lblTotalQty");
    totalsLayout->addWidget(lblTotalQty, 0, 1);
    totalsLayout->addWidget(namedLabel(totals, "lblAmountCaption", QStringLiteral("总金额:")), 1, 0);
    lblAmount = valueLabel(totals, "lblAmount");
    lblAmount->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #b00000;"));
    totalsLayout->addWidget(lblAmount, 1, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(entry, 2);
    lower->addWidget(last, 1);
    totals->setMinimumWidth(220);
    lower->addWidget(totals, 1);
    left->addLayout(lower);

    // The side channel: one button per action.
    pnlButtons = new QWidget(Panel1);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setFixedWidth(300);
    // Small type, so the longest caption fits half the channel.
    pnlButtons->setStyleSheet(QStringLiteral("QPushButton { font-size: 11px; padding: 2px 2px; }"));
    for (const SaleAction& a : SaleActions()) {
        if (!a.button) continue;
        auto* b = new QPushButton(QString::fromUtf8(a.caption), pnlButtons);
        b->setObjectName(QString::fromLatin1(a.name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        // The click handler keeps its own copy of the name and finds the action by it, so a button
        // and its key end in the same runAction. The buttons are collected in table order, which
        // is the order layoutButtons places them in.
        const QString name = QString::fromLatin1(a.name);
        connect(b, &QPushButton::clicked, this, [this, name] { runAction(name); });
        m_buttons << b;
    }
    body->addWidget(pnlButtons);

    // Status bar.
    auto* status = new QHBoxLayout;
    status->addWidget(namedLabel(Panel1, "lblShopCaption", QStringLiteral("商店名称:")));
    lblShopName = valueLabel(Panel1, "lblShopName");
    status->addWidget(lblShopName);
    status->addSpacing(30);
    status->addWidget(namedLabel(Panel1, "lblCashierCaption", QStringLiteral("当班收银员:")));
    lblCashierName = valueLabel(Panel1, "lblCashierName");
    status->addWidget(lblCashierName);
    status->addSpacing(30);
    status->addWidget(namedLabel(Panel1, "lblTimeCaption", QStringLiteral("本地时间:")));
    lblTime = valueLabel(Panel1, "lblTime");
    status->addWidget(lblTime);
    status->addStretch();
    outer->addLayout(status);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        lblTime->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    });
}

// Half-width buttons in two columns, the last one across the whole channel.
void TfrmQTSale::layoutButtons() {
    const int count = m_buttons.size();
    if (count == 0) return;
    const int width = pnlButtons->width() / 2;
    // Two buttons share a row, so a row gets twice one button's share of the height. With 25
    // buttons and a panel 800 high: (800 - 50) / 25 = 30, the step is 2 * 30 + 2 = 62, and a
    // button is 60 high with a gap of 2 below it.
    const int step = 2 * ((pnlButtons->height() - 2 * count) / count) + 2;
    const int height = std::max(24, step - 2);
    for (int i = 0; i < count; ++i) {
        QPushButton* b = m_buttons[i];
        // A button hangs below the one two places before it: with a step of 62, buttons 0 and 1
        // are at 2, buttons 2 and 3 at 64.
        const int top = i < 2 ? 2 : m_buttons[i - 2]->y() + step;
        // An even index in the last place means there is no neighbour: of 25 buttons, number 24
        // takes the full width.
        if (i == count - 1 && i % 2 == 0)
            b->setGeometry(0, top, pnlButtons->width(), height);
        else
            b->setGeometry(i % 2 == 1 ? width : 0, top, width, height);
    }
}

// Null for an action without a button, such as bthelp or "@scan"; runAction takes that as nothing
// to forbid it.
QPushButton* TfrmQTSale::actionButton(const QString& name) const {
    for (QPushButton* b : m_buttons)
        if (b->objectName() == name) return b;
    return nullptr;
}

// ---- showing ------------------------------------------------------------------------------------------------

namespace {
// A panel's picture from the program's SysFile folder, stretched over it
// whatever its size; a missing file leaves the panel plain.
void showPanelPicture(QWidget* panel, const QString& name) {
    const QString path = SysFilePicturePath(name);
    if (path.isEmpty() || QPixmap(path).isNull()) return;
    panel->setAttribute(Qt::WA_StyledBackground, true);
    // The "#name" selector limits the picture to the panel itself, as a bare rule would pass on to
    // its children. Forward slashes are needed because a backslash is an escape character in a
    // style sheet.
    panel->setStyleSheet(QStringLiteral("#%1 { border-image: url(\"%2\") 0 0 0 0 stretch stretch; }")
                             .arg(panel->objectName(), QDir::fromNativeSeparators(path)));
}
} // namespace

void TfrmQTSale::FormShow() {
    TfrmRootFullSreen::FormShow();
    showPanelPicture(Panel1, QStringLiteral("SalePhoto"));
    showPanelPicture(pnlTop, QStringLiteral("TopPhoto"));
    if (!CashierHasRight(3)) {
        ShowInfo(QStringLiteral("对不起，您没有权限使用该功能, 请与后台管理员联系！"));
        // The form is still being shown at this point, so the close is queued and runs once
        // control is back in the event loop.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    try {
        NewSale();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
    }
    showMode();
    // Both copies of the counter start equal; from here on each action has to keep them so.
    intSerialNo = m_sale->intSerialNo = 1;
    blnGoodsFocus = true;
    suiEdtQuntity->setText(QStringLiteral("1"));
    putDiscount(QStringLiteral("100"));
    intPosCardPriceMode = 0;
    showCard();
    AttachLineRules(*m_sale, ask(), this);
    lblTime->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    Timer1->start();
    // Done here and not in buildLayout, because the placing depends on the panel's height, which
    // is not settled while the widgets are being built.
    layoutButtons();
    focusGoods();
}

void TfrmQTSale::showMode() {
    // Only 1 counts as online; any other value shows the offline caption.
    lblConnectSever->setText(
        TranslateText(blnPosOnLine == 1 ? QStringLiteral("连网模式") : QStringLiteral("断网模式")));
}

void TfrmQTSale::showCard() {
    lblCardCode->setText(strPosCardCode);
    lblPriceType->setText(TranslateText(strPosCardSalesType));
}

void TfrmQTSale::focusGoods() {
    blnGoodsFocus = true;
    suiEdtGoods->setFocus();
    // With the old text selected, the next scan or typing replaces it instead of adding to it.
    suiEdtGoods->selectAll();
}

// Takes the next bill number from the local database and starts the model on it. An empty number
// is reported before the model is touched, so the sale in hand stays as it was. The entry box and
// the totals are not reset here, which is why Suspend, Pay and DiscardSale call ClearEntry
// afterwards.
bool TfrmQTSale::NewSale() {
    const QString number = NextBillNo(TDMFM::instance().conClient, QStringLiteral("SaleOrder"), strPosShopCode);
    if (number.isEmpty()) {
        ShowError(QStringLiteral("无法生成新的单据编号！"));
        return false;
    }
    m_sale->newSale(number);
    intSerialNo = m_sale->intSerialNo;
    lblOrderNo->setText(number);
    lblShopName->setText(strPosShopName);
    lblCashierName->setText(strPosCashierName);
    lblEmployee->clear();
    return true;
}

// Resets the boxes, the card and total labels and the counter, but not the sale's lines; it
// therefore belongs after NewSale. The figures of the last sale are left standing.
void TfrmQTSale::ClearEntry() {
    suiEdtQuntity->setText(QStringLiteral("1"));
    suiEdtPrice->clear();
    // The box's card-discount mark stays for the life of the screen.
    putDiscount(QStringLiteral("100"));
    intSerialNo = m_sale->intSerialNo = 1;
    suiEdtGoods->clear();
    lblCardCode->clear();
    lblPriceType->clear();
    lblTotalQty->setText(QStringLiteral("0"));
    lblAmount->setText(QStringLiteral("0"));
}

void TfrmQTSale::RefreshTotals() {
    // The screen's counter goes into the model and the model's comes back, as the recalculation
    // may change it. An action whose call changes the model's counter must copy it to the screen
    // before coming here, as Resume, PointsExchange and Return do, or this line overwrites the new
    // value with the old one.
    m_sale->intSerialNo = intSerialNo;
    const SaleTotals t = RecalculateSale(*m_sale, ask());
    intSerialNo = m_sale->intSerialNo;
    lblTotalQty->setText(shortestText(t.quantity));
    lblAmount->setText(shortestText(t.amount));
}

bool TfrmQTSale::hasLines() const {
    return dtsDetail->rowCount() > 0;
}

// ---- keys and actions -------------------------------------------------------------------------------------

const SaleAction* TfrmQTSale::actionForKey(const QKeyEvent* e) const {
    const int key = e->key();
    // A modifier pressed by itself is no action yet: on the way to Ctrl+S, the Ctrl press ends
    // here.
    if (key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
        key == Qt::Key_Meta)
        return nullptr;
    // Without the keypad flag, Del on the number pad matches the same action as the Delete key.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    const QKeySequence pressed(QKeyCombination(mods, Qt::Key(key)));
    // If two actions have the same key, the one earlier in the table answers.
    for (const SaleAction& a : SaleActions())
        if (const QKeySequence k = keyOf(a); !k.isEmpty() && k == pressed) return &a;
    return nullptr;
}

QKeySequence TfrmQTSale::keyOf(const SaleAction& a) const {
    // The table names functions without regard to case.
    const QKeySequence k = m_keys.value(QString::fromLatin1(a.name).toLower());
    return k.isEmpty() ? a.key : k;
}

bool TfrmQTSale::eventFilter(QObject* watched, QEvent* e) {
    // An action's key acts before the control that has the focus sees it,
    // as long as the screen is the window in front.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        auto* w = qobject_cast<QWidget*>(watched);
        // A dialog is a window of its own, so keys pressed in it fail this test and stay with it.
        // The screen may itself be the modal window or there may be none; under another modal
        // window its keys are ignored.
        if (w && w->window() == this && isVisible() &&
            (QApplication::activeModalWidget() == this || QApplication::activeModalWidget() == nullptr)) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (const SaleAction* a = actionForKey(ke)) {
                if (e->type() == QEvent::ShortcutOverride) {
                    // Claimed: the key comes back as a key press, which is ours.
                    e->accept();
                    return true;
                }
                ke->accept();
                // A held key is swallowed without running the action again, so F12 does not start
                // a second payment. The exception is the action whose table key is plain Delete:
                // holding it removes line after line, and as the table's key is tested, this is so
                // under a recorded key too.
                if (!ke->isAutoRepeat() || a->key == QKeySequence(Qt::Key_Delete)) runAction(*a);
                return true;
            }
        }
    }
    return TfrmRootFullSreen::eventFilter(watched, e);
}

bool TfrmQTSale::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    // The screen's own keys, in place of the base form's walk: Enter reaches
    // the goods and discount boxes, the arrows reach the grid.
    const int key = e->key();
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (focused == suiEdtGoods) {
            runAction(QStringLiteral("@scan"));
            return true;
        }
        if (focused == suiEdtDiscount) {
            runAction(QStringLiteral("@discountBox"));
            return true;
        }
        // Enter anywhere else, as in the grid, is left unhandled here.
        return false;
    }
    if (key == Qt::Key_Y && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        // The receipt designer, on the sale in hand.
        DesignReceiptTemplate(*dtsMain, *dtsDetail, this);
        return true;
    }
    // Reached when btclose has been given another key and the event filter no longer matches
    // Escape, so Escape still offers to leave.
    if (key == Qt::Key_Escape) {
        runAction(QStringLiteral("btclose"));
        return true;
    }
    return false;
}

void TfrmQTSale::runAction(const QString& name) {
    if (name == QLatin1String("@scan") || name == QLatin1String("@discountBox")) {
        const bool scan = name == QLatin1String("@scan");
        // Not a row of SaleActions, but of the same shape, so a scan passes through the other
        // runAction with its lock and error handling.
        static const SaleAction scanAction{"@scan", "", kNoKey, 0, false, false, &TfrmQTSale::ScanGoods};
        static const SaleAction boxAction{"@discountBox", "", kNoKey, 0, false, false, nullptr};
        if (scan) {
            runAction(scanAction);
        } else {
            // Enter in the discount box: its leave rule, then back to the goods.
            if (m_inAction) return;
            m_inAction = true;
            try {
                blnGoodsFocus = true;
                applyDiscountBox();
                RefreshTotals();
                focusGoods();
            } catch (const std::exception& e) {
                actionFailed(ExceptionText(e));
            }
            m_inAction = false;
            Q_UNUSED(boxAction);
        }
        return;
    }
    for (const SaleAction& a : SaleActions())
        if (QLatin1String(a.name) == name) {
            runAction(a);
            return;
        }
}

void TfrmQTSale::runAction(const SaleAction& a) {
    // One action at a time: a key pressed while a dialog of another action is
    // open belongs to that dialog.
    if (m_inAction || !a.run) return;
    // A disabled button blocks its key as well; an action without a button is let through.
    if (QPushButton* b = actionButton(QString::fromLatin1(a.name)); b && !b->isEnabled()) return;
    m_inAction = true;
    try {
        // The right is checked here unless the row needs none or its method does the check itself.
        if (a.right == 0 || a.rightInHandler || ensureRight(a.right)) (this->*a.run)();
    } catch (const std::exception& e) {
        actionFailed(ExceptionText(e));
    }
    // Released after the catch, so an action that failed with a standard exception does not leave
    // the screen refusing all later ones.
    m_inAction = false;
}

bool TfrmQTSale::ensureRight(int right) {
    // The refusal box comes with the check.
    return HasPosRight(right);
}

void TfrmQTSale::actionFailed(const QString& message) {
    ShowError(QStringLiteral("操作失败！"), message);
    // The server is probed only after a failure and only in online mode. If it answers, the error
    // was of another kind and the mode stays.
    if (blnPosOnLine == 1 && !ProbeConnection(TDMFM::instance().conServer)) reconnectOrGoOffline();
}

void TfrmQTSale::reconnectOrGoOffline() {
    if (ReconnectServer()) return;
    ShowError(QStringLiteral("连接服务器失败，不能进行【连网销售】！系统进入【断网销售】模式。"));
    // The mode is changed before showMode, which reads it for the banner.
    blnPosOnLine = 0;
    showMode();
}

bool TfrmQTSale::askValue(const QString& title, const QString& prompt, int dataType, QString& text,
                          Decimal& number) {
    TfrmRootInput input(this);
    input.intDataType = dataType;
    input.setPrompt(title, prompt);
    input.exec();
    // Cancelling and confirming an empty entry both give false, and text and number then keep what
    // they held, so callers use them only after true.
    if (!input.blnSave || input.strResult.isEmpty()) return false;
    text = input.strResult;
    number = input.decResult;
    return true;
}

SaleAsk& TfrmQTSale::ask() {
    // Made at the first question and kept, so every caller talks to the same object.
    if (!m_ask) m_ask = std::make_unique<ScreenSaleAsk>(this);
    return *m_ask;
}

// ---- the actions ----------------------------------------------------------------------------------------------

void TfrmQTSale::putDiscount(const QString& rate) {
    putDiscount(rate, ReadTypedNumber(rate).value);
}

void TfrmQTSale::putDiscount(const QString& text, Decimal rate) {
    // Text, rate and box are set together. ScanGoods compares the box with m_discountPut, so
    // setting the box alone would look like a rate typed and not confirmed.
    m_discountPut = text;
    m_discountRate = rate;
    suiEdtDiscount->setText(text);
}

bool TfrmQTSale::applyDiscountBox() {
    QString text = suiEdtDiscount->text();
    Decimal rate;
    // The text goes in as typed and comes back as the rule leaves it, together with the rate read
    // from it. The rule is also told what stood in the box before and whether a card's discount
    // has been put there.
    const bool stands = ApplyDiscountBox(
        *m_sale, ask(), text, suiEdtDiscount->property("cardDiscount").toBool(), m_discountPut, rate);
    // What the rule leaves in the box is the rate that counts from now on,
    // as the rule read it.
    putDiscount(text, rate);
    return stands;
}

bool TfrmQTSale::readEntryNumber(QLineEdit* box, const QString& caption, const QString& fallback,
                                 Decimal& value) {
    // "2" gives 2 and true; an empty box gives 0 and true; "abc" brings a warning, puts the
    // fallback into the box and returns false, which ends the scan before any goods are looked up.
    const QString text = box->text();
    if (text.trimmed().isEmpty()) {
        value = Decimal(); // none given: one piece at the goods' own price
        return true;
    }
    const TypedNumber n = ReadTypedNumber(text);
    if (n.ok()) {
        value = n.value;
        return true;
    }
    ask().show(SaleMessage::Warning, Bracketed(caption) + QStringLiteral(":") + text + CRLF +
                                         TranslateText(QStringLiteral("您输入的不是数字。")));
    box->setText(fallback);
    return false;
}

void TfrmQTSale::ScanGoods() {
    const QString text = suiEdtGoods->text().trimmed();
    if (text.isEmpty()) return;
    // A rate typed into the discount box and not confirmed with Enter (the
    // mouse, the on-screen keyboard) passes the box's rule before it prices
    // the line.
    if (suiEdtDiscount->text() != m_discountPut) applyDiscountBox();
    // When an assistant is required and none is chosen, the scan stops here and the text stays in
    // the goods box, ready to be entered again.
    if (blnPosHasGuid && strPosEmployeeNo.isEmpty()) {
        ShowInfo(TranslateText(QStringLiteral("请选择")) + QStringLiteral("【") + TranslateText(QStringLiteral("导购员")) +
                 QStringLiteral("】"));
        return;
    }
    // The entry box's numbers, each read once: the rate is the one the box's
    // rule read and let stand.
    Decimal quantity, price;
    if (!readEntryNumber(suiEdtQuntity, QStringLiteral("数量"), QStringLiteral("1"), quantity)) return;
    if (!readEntryNumber(suiEdtPrice, QStringLiteral("单价"), QString(), price)) return;
    // Read only after the box's rule has had its chance to run, and before the box is put back to
    // 100 below.
    const double discount = m_discountRate.toDouble();
    m_sale->intSerialNo = intSerialNo;
    // The counters are made equal before the lookup and again after it, in case it has moved the
    // screen's copy. A quantity of zero, from an empty box or a typed 0, is passed as one piece.
    FindSaleGoodsByMode(ask(), text, intSerialNo, *dtsMain, QString(), false, *dtsDetail, discount,
                        price.toDouble(), quantity.isZero() ? 1 : quantity.toDouble());
    m_sale->intSerialNo = intSerialNo;
    focusGoods();
    // A rate normally holds for one entry and then returns to 100. In price mode 1 it stays in the
    // box for the next goods.
    if (intPosCardPriceMode != 1) putDiscount(QStringLiteral("100"));
    suiEdtQuntity->setText(QStringLiteral("1"));
    suiEdtPrice->clear();
    RefreshTotals();
    // The amount is read from the header after RefreshTotals, so the line just entered has been
    // through the recalculation.
    ShowOnCustomerDisplay(1, dtsMain->asDecimal(QStringLiteral("RealAmount")).toDouble());
    update();
}

void TfrmQTSale::ChooseAssistant() {
    TfrmSelectEmployee dialog(this);
    dialog.intDataType = idtText;
    dialog.exec();
    if (!dialog.blnSave || dialog.strResult.isEmpty()) return;
    SetSaleAssistant(*m_sale, dialog.strResult);
    // The label takes the shared employee name, and so is set after SetSaleAssistant, not from the
    // text the dialog returned.
    lblEmployee->setText(strPosEmployeeName);
}

void TfrmQTSale::WholeSaleDiscount() {
    if (!hasLines()) return;
    QString text;
    Decimal rate;
    if (!askValue(QStringLiteral("整单折"), QStringLiteral("折扣"), idtDecimal, text, rate)) return;
    // Only a rate that was applied to the lines goes into the box, where it also counts for the
    // next goods; a refused one leaves box and totals alone.
    if (ApplyWholeSaleDiscount(ask(), *dtsDetail, rate.toDouble())) {
        putDiscount(text, rate);
        RefreshTotals();
    }
    focusGoods();
}

void TfrmQTSale::AttachCard() {
    if (!ChooseSaleCard(this, *m_sale, ask())) return;
    showCard();
    putDiscount(shortestText(fltPosCardDiscount));
    // Handed to the box's rule by applyDiscountBox, so the rule can tell a card's discount from an
    // ordinary rate. Resume sets the same mark.
    suiEdtDiscount->setProperty("cardDiscount", true);
    focusGoods();
}

void TfrmQTSale::FocusGoods() {
    focusGoods();
}

void TfrmQTSale::ChangeQuantity() {
    if (!hasLines()) return;
    // Lines with the flag -2 and gift lines keep their quantity; the key does nothing on them and
    // no message is shown.
    if (dtsDetail->asInt(QStringLiteral("CXFlag")) == -2 ||
        dtsDetail->text(QStringLiteral("Memo")) == QStringLiteral("【礼品】"))
        return;
    QString text;
    Decimal quantity;
    if (askValue(QStringLiteral("商品数量"), QStringLiteral("数量"), idtDecimal, text, quantity))
        SetLineQuantity(*m_sale, ask(), quantity.toDouble());
    RefreshTotals();
    focusGoods();
}

void TfrmQTSale::ChangePrice() {
    if (!hasLines()) return;
    // -1 is the flag of a line outside any promotion. With another value the price is refused
    // before the right is even asked for.
    if (dtsDetail->asInt(QStringLiteral("CXFlag")) != -1) {
        ShowInfo(QStringLiteral("不可以修改促销商品的价格。"));
        return;
    }
    if (!ensureRight(9)) return;
    QString text;
    Decimal price;
    if (askValue(QStringLiteral("单价"), QStringLiteral("单价"), idtDecimal, text, price))
        SetLineValue(*m_sale, QStringLiteral("Price"), price.toVariant());
    RefreshTotals();
    focusGoods();
}

void TfrmQTSale::ChangeDiscount() {
    if (!hasLines()) return;
    if (dtsDetail->asInt(QStringLiteral("CXFlag")) != -1) {
        ShowInfo(QStringLiteral("不可以对促销商品打折。"));
        return;
    }
    if (!ensureRight(8)) return;
    QString text;
    Decimal typed;
    if (askValue(QStringLiteral("折扣"), QStringLiteral("折扣"), idtDecimal, text, typed)) {
        const double rate = typed.toDouble();
        // The lowest rate this cashier may give. With a limit of 85, a rate of 80 is refused while
        // 85 and 90 pass; a limit of 0 or 100 means that none is set.
        if (fltPosPremiumRate != 0 && fltPosPremiumRate != 100 && rate < fltPosPremiumRate) {
            ShowInfo(TranslateText(QStringLiteral("对不起，您的折扣率权限不够。")) + CRLF +
                     TranslateText(QStringLiteral("最低折扣")) + QStringLiteral(":") + shortestText(fltPosPremiumRate) +
                     QStringLiteral("%"));
        } else {
            SetLineValue(*m_sale, QStringLiteral("Discount"), rate);
        }
    }
    RefreshTotals();
    focusGoods();
}

void TfrmQTSale::GiveAway() {
    if (!hasLines()) return;
    // Asked for only once there is a line, so an empty sale brings up no refusal box.
    if (!ensureRight(11)) return;
    GiveLineAway(*m_sale);
    RefreshTotals();
}

void TfrmQTSale::Suspend() {
    if (!hasLines()) return;
    if (!AskYesNo(QStringLiteral("您真的要挂起该单吗？"))) return;
    // If the sale could not be put aside it stays on the screen, and no new number is drawn.
    if (!SuspendCurrentSale(*m_sale)) return;
    NewSale();
    ClearEntry();
    focusGoods();
}

void TfrmQTSale::Resume() {
    // The screen holds one sale at a time, so a suspended one can be fetched only while there are
    // no lines.
    if (hasLines()) {
        ShowInfo(QStringLiteral("销售状态下不可以取单。"));
        return;
    }
    if (!ResumeSuspendedSale(this, *m_sale)) return;
    // Must come before RefreshTotals, which would otherwise write the screen's old counter into
    // the resumed sale.
    intSerialNo = m_sale->intSerialNo;
    lblOrderNo->setText(dtsMain->text(QStringLiteral("OrderNo")));
    RefreshTotals();
    lblEmployee->setText(strPosEmployeeNo.isEmpty() ? QString() : strPosEmployeeName);
    showCard();
    // Only cards of the two discount kinds bring a rate into the box; with another card, or none,
    // it keeps what it shows.
    if (!strPosCardCode.isEmpty() && (strPosCardSalesType == QStringLiteral("累计积分折扣") ||
                                      strPosCardSalesType == QStringLiteral("固定折扣"))) {
        putDiscount(shortestText(fltPosCardDiscount));
        suiEdtDiscount->setProperty("cardDiscount", true);
    }
    focusGoods();
}

void TfrmQTSale::Pay() {
    if (!hasLines()) {
        ShowInfo(QStringLiteral("空单不能收款。"));
        return;
    }
    focusGoods();
    // Recalculated just before the payment, so that the amount asked for is that of the lines as
    // they now stand.
    RefreshTotals();
    PaymentOutcome outcome;
    const bool paid = PaySale(this, *m_sale, outcome);
    // The payment may have turned to offline selling when the server went away.
    showMode();
    if (!paid) return;
    NewSale();
    ClearEntry();
    // Taken from the outcome, because NewSale has already moved the model on to the next sale. The
    // three labels stay until the next payment.
    lblPRealAmount->setText(outcome.payable.trimmed());
    lblPClientAmount->setText(outcome.received.trimmed());
    lblPChangeAmount->setText(outcome.change.trimmed());
    focusGoods();
}

void TfrmQTSale::DeleteLine() {
    if (!hasLines()) return;
    DeleteSaleLine(*m_sale);
    RefreshTotals();
}

void TfrmQTSale::DiscardSale() {
    if (!AskYesNo(QStringLiteral("被删除的数据不能恢复，确认要删除吗？"))) return;
    // The sale is dropped by starting the next one under a new number.
    NewSale();
    ClearEntry();
    focusGoods();
}

void TfrmQTSale::EditMemo() {
    if (!hasLines()) return;
    // This memo text is itself the mark of a gift line, which ChangeQuantity tests too; writing
    // over it would turn the gift into an ordinary line.
    if (dtsDetail->text(QStringLiteral("Memo")) == QStringLiteral("【礼品】")) {
        ShowInfo(QStringLiteral("不能修改赠送商品的备注。"));
        return;
    }
    TfrmMemoInPut memo(this);
    memo.intDataType = idtText;
    memo.exec();
    if (memo.blnSave && !memo.strResult.isEmpty()) SetLineValue(*m_sale, QStringLiteral("Memo"), memo.strResult);
    focusGoods();
}

void TfrmQTSale::PointsExchange() {
    // Silently does nothing unless the card is of the kind that exchanges points for gifts and has
    // points left.
    if (strPosCardCode.isEmpty() || strPosCardSalesType != QStringLiteral("积分兑换礼品") || fltPosCardPoints <= 0)
        return;
    ExchangePoints(*m_sale, ask());
    intSerialNo = m_sale->intSerialNo;
    RefreshTotals();
}

void TfrmQTSale::Upload() {
    if (blnPosOnLine != 1) {
        ShowInfo(QStringLiteral("上传只能在连网模式下操作。"));
        return;
    }
    UploadWithProgress(this);
}

void TfrmQTSale::Download() {
    if (blnPosOnLine != 1) {
        ShowInfo(QStringLiteral("下载只能在连网模式下操作。"));
        return;
    }
    // A temporary dialog is enough, as exec returns only when it has been closed.
    TfrmDownloadOptions(this).exec();
}

void TfrmQTSale::SwitchMode() {
    // The banner is redrawn only if the mode was really switched.
    if (ToggleSaleMode()) showMode();
}

void TfrmQTSale::Lock() {
    LockScreen(this);
}

void TfrmQTSale::MinimiseTill() {
    // The main window shares this full-screen base, so it is minimised along with the sale screen
    // and does not stay behind covering the desktop.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<TfrmRootFullSreen*>(w)) w->showMinimized();
}

void TfrmQTSale::OpenKeyboardProgram() {
    // The same program as the log-in page's keyboard button, from the same setting.
    StartKeyboardProgram(strPosIniFile);
}

void TfrmQTSale::WithdrawCash() {
    QString text;
    Decimal amount;
    if (!askValue(QStringLiteral("取款金额"), QStringLiteral("取款金额"), idtDecimal, text, amount)) return;
    // The amount is booked before the drawer opens: if the database call throws, runAction reports
    // it and the drawer stays shut.
    AddShiftAmount(TDMFM::instance().conClient, strPosShiftNo, false, amount);
    OpenCashDrawer();
}

void TfrmQTSale::SecondScreen() {
    // A new second screen replaces the one shown, owned by the sale screen and
    // not waited for.
    if (auto* old = findChild<TfrmDoubelScreen*>(QStringLiteral("frmDoubelScreen"), Qt::FindDirectChildrenOnly))
        delete old;
    auto* screen = new TfrmDoubelScreen(this);
    // The screen is freed when it is closed, so a closed one does not remain as a child of the
    // sale screen.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
}

void TfrmQTSale::Return() {
    ReturnGoods(this, *m_sale, ask());
    // Copied before RefreshTotals, so that the counter left by the return is not overwritten.
    intSerialNo = m_sale->intSerialNo;
    RefreshTotals();
    focusGoods();
}

void TfrmQTSale::Leave() {
    if (AskYesNo(QStringLiteral("确实退出前台销售吗？"))) {
        // The clock stops only once leaving is confirmed; FormShow starts it again at the next
        // showing.
        Timer1->stop();
        accept();
    }
}

void TfrmQTSale::OpenHelp() {
    const QString file = TillProgramFile(QStringLiteral("HelpFile"), QStringLiteral("Korvan前台说明书.chm"));
    // Checked first, so that a missing file is named with its path; the later message is for a
    // file that exists but that the system could not open.
    if (!QFileInfo::exists(file)) {
        ShowInfo(TranslateText(QStringLiteral("找不到帮助文件：")) + QDir::toNativeSeparators(file));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        ShowError(TranslateText(QStringLiteral("无法打开帮助文件：")) + QDir::toNativeSeparators(file));
}

} // namespace pos
