/*
 * Builds the scheme window and its picker, binding header controls to the master row and goods
 * lines to the detail rows. CXFlag steers the display: ApplyModeLayout reads it from the master
 * and sets labels, figures and columns, and it runs again on a mode change, on showing, on editing
 * and after an engine step. Filling a line takes two hooks that share m_fillGoods: the first vets
 * the goods and remembers its row, the second copies from it. The two bulk buttons write to the
 * detail rows directly and do nothing unless the bill is being entered.
 */
#include "backoffice/retail/promotions/uQTCXOrder.h"

#include "backoffice/basedata/GoodsData.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/retail/promotions/PromotionKind.h"
#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/TypedNumber.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The label starts without text; ApplyModeLayout writes it, because the wording depends on the
// mode.
QLabel* promoLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The object name is also how focusFailedCheck finds a control, so it has to match the name the
// failed check gives.
TsuiDBEdit* promoFigure(QWidget* parent, const char* name, DataSet* master, const char* field) {
    auto* e = new TsuiDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(master, QString::fromLatin1(field));
    e->setMaximumWidth(90);
    return e;
}

} // namespace

// ---- the picker ---------------------------------------------------------------------------------

TfrmSelectCXOrder::TfrmSelectCXOrder(QWidget* owner)
    : TfrmRootSelectOrder(owner, QStringLiteral("frmSelectCXOrder")) {
    setObjectName(QStringLiteral("frmSelectCXOrder"));
    setWindowTitle(QStringLiteral("选择促销方案"));
    strMDataSQL = QStringLiteral("SQLSelectQTCXOrder");
    strDDataSQL = QStringLiteral("SQLSelectQTCXOrderDetail");
    // Looked up by object name, so a label the base form lacks is simply passed over.
    for (const char* name : {"Label1", "Label2"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->hide();
    dbtBeginDate->hide();
    dbtEndDate->hide();
}

void TfrmSelectCXOrder::IniForm() {
    TfrmRootSelectOrder::IniForm();
    // Without a master statement there is nothing to query, so the fields and the list stay as the
    // base left them.
    if (strMSQL.isEmpty()) return;
    // Every scheme under the opener's condition, whatever its date or status.
    dbtBeginDate->clear();
    dbtEndDate->clear();
    // The enum value serves as the index, so the combo box entries must stand in the order of
    // PickerStatus.
    suicmbStatus->setCurrentIndex(int(PickerStatus::All));
    btQueryClick();
}

// ---- the window ---------------------------------------------------------------------------------

TfrmQTCXOrder::TfrmQTCXOrder(QWidget* owner) : TfrmRootOrderBill(QTCXOrderKind(), owner) {
    setWindowTitle(QStringLiteral("促销方案设置"));
    Label11->setText(QStringLiteral("促销方案设置"));
    slstFieldNames.clear();
    bRed->setVisible(false);
    pnlBarcodeInput->hide();

    suidbMemo = new TsuiDBEdit(pnlMain);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    suidbMemo->setDataField(dtsMain, QStringLiteral("Memo"));
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("促销方案名称"), suidbMemo, 2, 0, 2);

    dbCXFlag = new TsuiDBComboBox(pnlMain);
    dbCXFlag->setObjectName(QStringLiteral("dbCXFlag"));
    QStringList texts;
    QVariantList keys;
    // Both lists grow in the same pass, so the text at a position always belongs to the flag at
    // that position.
    for (const PromotionMode& m : PromotionModes()) {
        texts << QString::fromUtf8(m.text);
        keys << m.flag;
    }
    dbCXFlag->setKeyItems(texts, keys);
    dbCXFlag->setDataField(dtsMain, QStringLiteral("CXFlag"));
    dbCXFlag->setMinimumWidth(160);
    addHeaderField(QStringLiteral("lblCXFlag"), QStringLiteral("促销方式"), dbCXFlag, 2, 2);

    dbdtBegin = new TsuiDBDateEdit(pnlMain);
    dbdtBegin->setObjectName(QStringLiteral("dbdtBegin"));
    dbdtBegin->setDataField(dtsMain, QStringLiteral("BeginDate"));
    addHeaderField(QStringLiteral("lblBegin"), QStringLiteral("开始日期"), dbdtBegin, 3, 0);
    dbdtEnd = new TsuiDBDateEdit(pnlMain);
    dbdtEnd->setObjectName(QStringLiteral("dbdtEnd"));
    dbdtEnd->setDataField(dtsMain, QStringLiteral("EndDate"));
    addHeaderField(QStringLiteral("lblEnd"), QStringLiteral("结束日期"), dbdtEnd, 3, 1);

    // The mode's figures: "买满" CXQty "件" "送" GiftQty "件", "需补加现金" AddMoney, ...
    GroupBox1 = new QGroupBox(pnlMain);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* figures = new QHBoxLayout(GroupBox1);
    figures->setContentsMargins(6, 2, 6, 2);
    Label9 = promoLabel(GroupBox1, "Label9");
    suidbCXQty = promoFigure(GroupBox1, "suidbCXQty", dtsMain, "CXQty");
    lblBuy = promoLabel(GroupBox1, "lblBuy");
    lblGifg = promoLabel(GroupBox1, "lblGifg");
    suiDBGiftQty = promoFigure(GroupBox1, "suiDBGiftQty", dtsMain, "GiftQty");
    lblS = promoLabel(GroupBox1, "lblS");
    lblAddAmount = promoLabel(GroupBox1, "lblAddAmount");
    suidbAddAmt = promoFigure(GroupBox1, "suidbAddAmt", dtsMain, "AddMoney");
    Lable8 = promoLabel(GroupBox1, "Lable8");
    // The order of this list is the order on screen, and the labels of ApplyModeLayout read as a
    // sentence only in that order.
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, suidbCXQty, lblBuy, lblGifg, suiDBGiftQty, lblS,
                                                      lblAddAmount, suidbAddAmt, Lable8})
        figures->addWidget(w);
    figures->addStretch(1);
    pnlMainLayout->addWidget(GroupBox1, 4, 0, 1, 6);

    suiBtDiscount = new QPushButton(QStringLiteral("统一打折"), pnlMain);
    suiBtDiscount->setObjectName(QStringLiteral("suiBtDiscount"));
    suiButton1 = new QPushButton(QStringLiteral("加载所有商品"), pnlMain);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    pnlMainLayout->addWidget(suiBtDiscount, 3, 4);
    pnlMainLayout->addWidget(suiButton1, 3, 5);
    connect(suiBtDiscount, &QPushButton::clicked, this,
            [this] { RunAction([this] { suiBtDiscountClick(); }); });
    connect(suiButton1, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton1Click(); }); });

    // Every change of the mode redoes the layout.
    dtsMain->addFieldHook([this](DataSet& ds, int field) {
        // The hook hears of changes to other master fields too, so the name is compared, in either
        // case.
        if (ds.field(field).name.compare(QLatin1String("CXFlag"), Qt::CaseInsensitive) == 0)
            ApplyModeLayout();
    });
    // A goods already on the scheme is refused; a filled line takes the
    // promotion columns of its goods.
    lineEntry().mayFillLine = [this](const DataSet& goods) {
        // The rebate goods is what a money-back scheme gives, never goods a
        // scheme prices: on a scheme's line a till would sell it at that price.
        if (goods.text(QStringLiteral("GoodsCode")).trimmed() == kSystemGoodsCode) {
            ShowInfo(QStringLiteral("【") + kSystemGoodsCode + QStringLiteral("】") +
                     TranslateText(QStringLiteral("系统自动生成，不可修改！")));
            return false;
        }
        const QString no = goods.text(QStringLiteral("GoodsNo"));
        const int current = dtsDetail->currentRow();
        const int f = dtsDetail->fieldIndex(QStringLiteral("GoodsNo"));
        // The current row is left out, so entering the same goods again on its own line passes.
        // With the goods on row 0 and row 2 being filled, row 0 matches and the fill is refused.
        for (int r = 0; r < dtsDetail->rowCount(); ++r)
            if (r != current && dtsDetail->valueAt(r, f).toString() == no) {
                ShowInfo(QStringLiteral("【") + goods.text(QStringLiteral("GoodsCode")) +
                         QStringLiteral("】") + TranslateText(QStringLiteral("已存在。")));
                return false;
            }
        // A borrowed pointer, not a copy: the goods row must stay alive until afterFillLine has
        // run.
        m_fillGoods = &goods;
        return true;
    };
    lineEntry().afterFillLine = [this] {
        // Used once and then cleared, so a later fill can't read a goods row that is gone; a fill
        // without a remembered row leaves the promotion columns alone.
        if (m_fillGoods) FillPromotionLine(*dtsDetail, *m_fillGoods);
        m_fillGoods = nullptr;
    };
    // Qt calls slots in the order they were connected, and this one must come after the save
    // itself: it takes a bill still in entry to mean that the save failed.
    connect(bSave, &QAction::triggered, this, [this] { RunAction([this] { focusFailedCheck(); }); });

    // The result of exec is ignored; an empty strOrderNo is what tells bQueryExecute that nothing
    // was chosen.
    runPicker = [](TfrmRootSelectOrder& picker) {
        picker.exec();
        return picker.strOrderNo;
    };
    askText = [this](const QString& title, const QString& prompt, bool* ok) {
        return QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), ok);
    };
    resize(980, 620);
}

// Any state but Browse counts, a new scheme as well as a changed one. The cast only gives access
// to engine(); nothing is modified.
bool TfrmQTCXOrder::editing() const {
    return const_cast<TfrmQTCXOrder*>(this)->engine().state() != ToolbarState::Browse;
}

void TfrmQTCXOrder::FormShow() {
    TfrmRootOrderBill::FormShow();
    TranslateComboBoxEh(dbCXFlag);
    ApplyModeLayout();
}

void TfrmQTCXOrder::AfterEngineStep() {
    TfrmRootOrderBill::AfterEngineStep();
    // A discount is a figure of its own here: no line arithmetic follows it.
    lineEntry().handlers().detach(QStringLiteral("Discount"));
    const bool entering = editing();
    suiBtDiscount->setEnabled(entering);
    suiButton1->setEnabled(entering);
    ApplyModeLayout();
}

// Everything that depends on the mode is first put back to hidden, then the mode's case opens what
// it needs. Going from mode 8 to 6 thus hides SalesQty again and leaves SalesPrice open. Without a
// master row the mode is 0, which shows no figures and a read-only SPrice.
void TfrmQTCXOrder::ApplyModeLayout() {
    const int mode =
        dtsMain->isActive() && !dtsMain->isEmpty() ? int(dtsMain->asInt(QStringLiteral("CXFlag"))) : 0;
    const auto say = [](QLabel* l, const char* text) { l->setText(TranslateText(QString::fromUtf8(text))); };
    GroupBox1->hide();
    say(Label9, "买满");
    say(lblAddAmount, "需补加现金");
    for (QWidget* w : std::initializer_list<QWidget*>{lblAddAmount, suidbAddAmt, suiBtDiscount, Lable8})
        w->hide();

    const auto column = [this](const char* field, bool visible, bool readOnly) {
        const int c = dbgDetail->columnOfField(QString::fromLatin1(field));
        // A grid without this column is left as it is.
        if (c < 0) return;
        dbgDetail->setColumnVisible(c, visible);
        dbgDetail->setColumnReadOnly(c, readOnly);
    };
    column("SPrice", true, true);
    for (const char* f : {"SalesPrice", "SalesQty", "Discount"})
        column(f, false, false);

    switch (mode) {
    case 1:
        // The one mode in which SPrice itself can be typed; elsewhere it is shown for reference.
        column("SPrice", true, false);
        break;
    case 2:
        column("Discount", true, false);
        suiBtDiscount->show();
        break;
    case 3:
        // Lable8 stays hidden, so the cash figure has no unit after it. CXQty 3, GiftQty 1 and
        // AddMoney 5 read "买满 3 件 送 1 件 需补加现金 5".
        say(lblBuy, "件");
        say(lblGifg, "送");
        say(lblS, "件");
        lblAddAmount->show();
        suidbAddAmt->show();
        GroupBox1->show();
        break;
    case 4:
        // Here CXQty and GiftQty hold money, not pieces: 100 and 20 read "买满 100 元 送 20 元".
        say(lblBuy, "元");
        say(lblGifg, "送");
        say(lblS, "元");
        GroupBox1->show();
        break;
    case 5:
        // GiftQty is a percentage in this mode: 100 and 90 read "买满 100 元 打折 90 (%)".
        say(lblBuy, "元");
        say(lblGifg, "打折");
        say(lblS, "(%)");
        GroupBox1->show();
        break;
    case 6:
        column("SalesPrice", true, false);
        break;
    case 7:
        column("SalesQty", true, false);
        break;
    case 8:
        column("SalesPrice", true, false);
        column("SalesQty", true, false);
        break;
    case 9: {
        // The three figures become the rates for one, two and three pieces: CXQty 90, GiftQty 80
        // and AddMoney 70. Only "折" goes through translation and "(%)" is added afterwards, so
        // these labels are set directly instead of through say.
        const QString percent = TranslateText(QStringLiteral("折")) + QStringLiteral("(%)");
        say(Label9, "买1件");
        lblBuy->setText(percent);
        say(lblGifg, "买2件");
        lblS->setText(percent);
        say(lblAddAmount, "买3件");
        Lable8->setText(percent);
        for (QWidget* w : std::initializer_list<QWidget*>{lblAddAmount, suidbAddAmt, Lable8})
            w->show();
        GroupBox1->show();
        break;
    }
    default:
        break;
    }
}

void TfrmQTCXOrder::bAddExecute() {
    TfrmRootOrderBill::bAddExecute();
    // When the base has not opened a new bill there is no row to date, and a stored scheme on show
    // must keep its period.
    if (!dtsMain->isActive() || dtsMain->isEmpty() || !editing()) return;
    // A new scheme runs a month from today.
    const QDate today = QDate::currentDate();
    dtsMain->setValue(QStringLiteral("BeginDate"), today);
    // Counted in days, not by calendar month: a scheme begun on 10 May ends on 9 June.
    dtsMain->setValue(QStringLiteral("EndDate"), today.addDays(30));
}

void TfrmQTCXOrder::bEditExecute() {
    TfrmRootOrderBill::bEditExecute();
    ApplyModeLayout();
}

void TfrmQTCXOrder::bQueryExecute() {
    TfrmSelectCXOrder picker(this);
    picker.strwhereExplain.clear();
    picker.strWhere = Condition();
    const QString number = runPicker(picker);
    if (number.isEmpty()) return;
    // Set before ReopenBill, which takes no argument and so needs the number in place.
    strMTableIDValue = number;
    ReopenBill();
}

void TfrmQTCXOrder::focusFailedCheck() {
    if (!editing()) return; // saved
    // The check is run afresh on the data as it stands, only to learn which control to focus.
    const QString focus = FirstFailedPromotionCheck(*dtsMain, *dtsDetail).focus;
    if (focus.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(focus)) w->setFocus();
}

void TfrmQTCXOrder::suiBtDiscountClick() {
    if (!editing()) return;
    bool ok = false;
    const QString input = askText(TranslateText(QStringLiteral("统一折扣")),
                                  TranslateText(QStringLiteral("请输入")) +
                                      Bracketed(QStringLiteral("折扣")) + QStringLiteral("(%)"),
                                  &ok)
                              .trimmed();
    // Cancelling or a blank answer leaves every line as it was.
    if (!ok || input.isEmpty()) return;
    // Read as every typed number is; a rate takes no sign, so "-0" or "-5"
    // never becomes a line's discount.
    TypedNumberRules rules;
    rules.signAllowed = false;
    const TypedNumber read = ReadTypedNumber(input, rules);
    if (!read.ok()) {
        ShowInfo(QStringLiteral("请输入整数！"));
        return;
    }
    const Decimal discount = read.value;
    // The line still being typed is posted first, because the loop below moves the current row
    // away from it.
    if (dtsDetail->state() != DataSetState::Browse) dtsDetail->post();
    const int f = dtsDetail->fieldIndex(QStringLiteral("GoodsNo"));
    dtsDetail->disableControls();
    for (int r = 0; r < dtsDetail->rowCount(); ++r) {
        // A line without goods, such as an empty entry line, gets no discount.
        if (dtsDetail->valueAt(r, f).toString().isEmpty()) continue;
        dtsDetail->setCurrentRow(r);
        dtsDetail->setValue(QStringLiteral("Discount"), discount.toVariant());
        // Each row is posted before the loop moves on, so no change is left pending on a row that
        // is no longer current.
        dtsDetail->post();
    }
    dtsDetail->enableControls();
    dtsDetail->first();
}

void TfrmQTCXOrder::suiButton1Click() {
    if (!editing()) return;
    engine().intSeria =
        LoadAllGoodsLines(FormConnection(), *dtsDetail, dtsMain->text(QStringLiteral("OrderNo")));
    // The lines were replaced without an engine command, so the step that renews buttons, handlers
    // and layout is run by hand.
    AfterEngineStep();
}
