/*
 * Reads and writes the single row of till parameters and offers it for editing in a dialog.
 * ReadTillParameters and SaveTillParameters exchange a map keyed by column name in lower case;
 * FormShow spreads it over the controls and typedValues gathers it again. A column missing from
 * the map is left out of the write. Saving passes the operator's right, the receipt layout and the
 * typed numbers in that order, and the first one that fails ends it before the database is
 * written.
 */
#include "backoffice/retail/uSHOPSysSet.h"

#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/TypedNumber.h"
#include "core/db/Decimal.h"
#include "core/ui/RightAtAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

#include <climits>

// Each key is both the stored value and the text given to TranslateText. Changing one would orphan
// rows that hold the old text: FormShow would no longer find their layout. The order is that of
// the combo box, and the first is proposed when no row exists yet.
const QStringList& ReceiptLayoutKeys() {
    static const QStringList keys = {QStringLiteral("品名+数量+单价+金额"), QStringLiteral("代码+数量+单价+金额"),
                                     QStringLiteral("条码+数量+单价+金额")};
    return keys;
}

// Reading and saving both run over this list, so a column left out here is neither loaded nor
// written. Its 21 names are the dialog's five texts, thirteen flags and three numbers. The
// spelling here goes into the SQL; its lower-case form is the map key.
const QStringList& TillParameterColumns() {
    static const QStringList columns = {
        QStringLiteral("Header"),         QStringLiteral("HeaderExplain"),  QStringLiteral("Footer"),
        QStringLiteral("FooterExplain"),  QStringLiteral("PrintContent"),   QStringLiteral("PrintDiscount"),
        QStringLiteral("PrintCardNo"),    QStringLiteral("PrintOrderNo"),   QStringLiteral("PrintDisAmount"),
        QStringLiteral("PrintPOSEmployee"), QStringLiteral("AmountPoint"),  QStringLiteral("PerJFAmount"),
        QStringLiteral("SPNotDiscount"),  QStringLiteral("VIPNotDiscount"), QStringLiteral("DiscountAdd"),
        QStringLiteral("PrintTwo"),       QStringLiteral("ManuDownCX"),     QStringLiteral("BackFlag"),
        QStringLiteral("BackDays"),       QStringLiteral("LowMinStock"),    QStringLiteral("HasGuid")};
    return columns;
}

// An empty map means that the table has no row yet, which FormShow uses to choose the default
// layout. A null column still gets its entry, so the two cases stay apart.
QVariantMap ReadTillParameters(Connection& c) {
    QVariantMap row;
    // Values are fetched by position below, which works because the SELECT names the columns in
    // list order. The row limit comes from the dialect, as databases write it differently.
    QSqlQuery q = c.query(QStringLiteral("SELECT %1 FROM QTSysSet %2")
                              .arg(TillParameterColumns().join(QStringLiteral(", ")), c.dialect().limit(1)));
    if (!q.next()) return row;
    for (int i = 0; i < TillParameterColumns().size(); ++i)
        row.insert(TillParameterColumns()[i].toLower(), q.value(i));
    return row;
}

// Accepts a partial map: columns without an entry keep their stored value, and keys outside the
// column list are ignored. Errors pass to the caller.
void SaveTillParameters(Connection& c, const QVariantMap& values) {
    QStringList columns;
    QVariantList bound;
    // Names and values grow together, so the nth placeholder gets the nth value. A map with
    // "backflag" and "header" gives Header=?, BackFlag=?, in list order and not in map order.
    for (const QString& col : TillParameterColumns()) {
        const auto it = values.constFind(col.toLower());
        if (it == values.constEnd()) continue;
        columns << col;
        bound << it.value();
    }
    // Without this an empty map would produce an UPDATE with nothing after SET.
    if (columns.isEmpty()) return;
    // The test for the row and the write that depends on it share one transaction; an exception on
    // the way leaves before the commit.
    TransactionGuard tx(c);
    // One row for the whole company: the first save makes it, every later one changes it.
    if (c.exists(QStringLiteral("SELECT 1 FROM QTSysSet"))) {
        QStringList sets;
        for (const QString& col : columns)
            sets << col + QStringLiteral("=?");
        // No WHERE is needed, as the table holds one row. The statement is finished before the
        // commit.
        c.exec(QStringLiteral("UPDATE QTSysSet SET ") + sets.join(QStringLiteral(", ")), bound).finish();
    } else {
        // The list of question marks is as long as the list of columns: three columns give "?, ?,
        // ?".
        c.exec(QStringLiteral("INSERT INTO QTSysSet(%1) VALUES(%2)")
                   .arg(columns.join(QStringLiteral(", ")),
                        QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
               bound)
            .finish();
    }
    tx.commit();
}

namespace {

// Pairs a check box with its column; the box still belongs to the dialog.
struct FlagBinding {
    QCheckBox* box;
    const char* column;
};

} // namespace

TfrmSHOPSysSet::TfrmSHOPSysSet(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmSHOPSysSet")) {
    setWindowTitle(QStringLiteral("零售店参数设置"));
    auto* layout = new QVBoxLayout(this);
    // The small helpers name each control after its member, so it can be found by object name.
    const auto lineEdit = [](QWidget* parent, const char* name) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto check = [](QWidget* parent, const char* name, const QString& text) {
        auto* b = new QCheckBox(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // The label takes the widget that holds the grid as its parent, so each grid must be created
    // on its group box before this is called.
    const auto caption = [](QGridLayout* grid, int row, int col, const QString& text, const char* name) {
        auto* l = new QLabel(text, grid->parentWidget());
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, col, Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    auto* grpPrint = new QGroupBox(QStringLiteral("打印内容"), this);
    grpPrint->setObjectName(QStringLiteral("grpPrintContent"));
    auto* g1 = new QGridLayout(grpPrint);
    caption(g1, 0, 0, QStringLiteral("报表标题"), "lblHeader");
    suidbHeader = lineEdit(grpPrint, "suidbHeader");
    g1->addWidget(suidbHeader, 0, 1);
    caption(g1, 1, 0, QStringLiteral("附属说明"), "lblHeaderExplain");
    suidbHeaderExplain = lineEdit(grpPrint, "suidbHeaderExplain");
    g1->addWidget(suidbHeaderExplain, 1, 1);
    caption(g1, 2, 0, QStringLiteral("报表脚注"), "lblFooter");
    suidbFooter = lineEdit(grpPrint, "suidbFooter");
    g1->addWidget(suidbFooter, 2, 1);
    caption(g1, 3, 0, QStringLiteral("附属脚注"), "lblFooterExplain");
    suidbFooterExplain = lineEdit(grpPrint, "suidbFooterExplain");
    g1->addWidget(suidbFooterExplain, 3, 1);
    caption(g1, 4, 0, QStringLiteral("小票内容"), "lblPrintContent");
    suidbPrintContent = new QComboBox(grpPrint);
    suidbPrintContent->setObjectName(QStringLiteral("suidbPrintContent"));
    g1->addWidget(suidbPrintContent, 4, 1);
    layout->addWidget(grpPrint);

    auto* grpOptions = new QGroupBox(QStringLiteral("打印选项"), this);
    grpOptions->setObjectName(QStringLiteral("grpPrintOptions"));
    auto* g2 = new QGridLayout(grpOptions);
    suidbPrintDiscount = check(grpOptions, "suidbPrintDiscount", QStringLiteral("打印折扣"));
    suidbPrintVIPCards = check(grpOptions, "suidbPrintVIPCards", QStringLiteral("打印会员卡号"));
    suidbPrintOrderNo = check(grpOptions, "suidbPrintOrderNo", QStringLiteral("打印流水号"));
    suidbPrintDiscAmount = check(grpOptions, "suidbPrintDiscAmount", QStringLiteral("打印优惠金额"));
    suidbPrintPosEmployee = check(grpOptions, "suidbPrintPosEmployee", QStringLiteral("打印导购员"));
    int i = 0;
    for (QCheckBox* b : {suidbPrintDiscount, suidbPrintVIPCards, suidbPrintOrderNo, suidbPrintDiscAmount,
                         suidbPrintPosEmployee}) {
        // Three boxes to a row: the fourth, with i = 3, starts row 1 at column 0.
        g2->addWidget(b, i / 3, i % 3);
        ++i;
    }
    layout->addWidget(grpOptions);

    auto* grpOther = new QGroupBox(QStringLiteral("其它设置"), this);
    grpOther->setObjectName(QStringLiteral("grpOther"));
    auto* g3 = new QGridLayout(grpOther);
    caption(g3, 0, 0, QStringLiteral("金额小数位数"), "lblAmountPoint");
    suidbAmountPonit = lineEdit(grpOther, "suidbAmountPonit");
    g3->addWidget(suidbAmountPonit, 0, 1);
    caption(g3, 0, 2, QStringLiteral("每一积分金额"), "lblPerAmount");
    suidbPerAmount = lineEdit(grpOther, "suidbPerAmount");
    g3->addWidget(suidbPerAmount, 0, 3);
    suidbSPNotDiscount = check(grpOther, "suidbSPNotDiscount", QStringLiteral("促销商品不积分"));
    suidbVIPNotDiscount = check(grpOther, "suidbVIPNotDiscount", QStringLiteral("会员价销售不积分"));
    suiDBDiscountAdd = check(grpOther, "suiDBDiscountAdd", QStringLiteral("会员折上折"));
    suiDBPrintTwo = check(grpOther, "suiDBPrintTwo", QStringLiteral("打印小票两次"));
    suiDBManuDownCX = check(grpOther, "suiDBManuDownCX", QStringLiteral("手动下载促销方案"));
    suiDBLowMinStock = check(grpOther, "suiDBLowMinStock", QStringLiteral("前台连网模式下负库存提示"));
    suiDBHasGuid = check(grpOther, "suiDBHasGuid", QStringLiteral("销售必需选导购员"));
    i = 0;
    for (QCheckBox* b : {suidbSPNotDiscount, suidbVIPNotDiscount, suiDBDiscountAdd, suiDBPrintTwo, suiDBManuDownCX,
                         suiDBLowMinStock, suiDBHasGuid}) {
        // Row 0 holds the two number fields, so the boxes start in row 1, two to a row, each
        // across two of the four columns. With i = 3 the box lands in row 2, column 2.
        g3->addWidget(b, 1 + i / 2, (i % 2) * 2, 1, 2);
        ++i;
    }
    // The first free row below the boxes, with a half-filled row counted as full: seven boxes fill
    // rows 1 to 4, and 1 + 8 / 2 gives 5.
    const int backRow = 1 + (i + 1) / 2;
    suidbBack = check(grpOther, "suidbBack", QStringLiteral("按单退货"));
    g3->addWidget(suidbBack, backRow, 0, 1, 2);
    // Caption, edit and unit share one widget, so they stay together in the right half of the row
    // beside their check box.
    auto* days = new QWidget(grpOther);
    auto* daysRow = new QHBoxLayout(days);
    daysRow->setContentsMargins(0, 0, 0, 0);
    lblBackDays = new QLabel(QStringLiteral("销售后的X天内允许退换货"), days);
    lblBackDays->setObjectName(QStringLiteral("lblBackDays"));
    suiDBBackDays = lineEdit(days, "suiDBBackDays");
    suiDBBackDays->setMaximumWidth(60);
    lblDays = new QLabel(QStringLiteral("天"), days);
    lblDays->setObjectName(QStringLiteral("lblDays"));
    daysRow->addWidget(lblBackDays);
    daysRow->addWidget(suiDBBackDays);
    daysRow->addWidget(lblDays);
    daysRow->addStretch(1);
    g3->addWidget(days, backRow, 2, 1, 2);
    layout->addWidget(grpOther);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    suibtSave = new QPushButton(QStringLiteral("保存"), this);
    suibtSave->setObjectName(QStringLiteral("suibtSave"));
    suibtCancel = new QPushButton(QStringLiteral("取消"), this);
    suibtCancel->setObjectName(QStringLiteral("suibtCancel"));
    bottom->addWidget(suibtSave);
    bottom->addWidget(suibtCancel);
    layout->addLayout(bottom);

    // Wide enough for the longest English captions of the check boxes.
    resize(680, 560);
    // The toggled signal also fires when the program changes the box, but not when the state stays
    // the same; FormShow therefore calls suidbBackClick itself as well.
    connect(suidbBack, &QCheckBox::toggled, this, [this] { suidbBackClick(); });
    connect(suibtSave, &QPushButton::clicked, this, [this] { RunAction([this] { suibtSaveClick(); }); });
    connect(suibtCancel, &QPushButton::clicked, this, [this] { reject(); });
}

namespace {

// The one pairing of boxes and columns, used by FormShow to tick them and by typedValues to read
// them. A name must match TillParameterColumns apart from case, or its box would be neither loaded
// nor saved.
QList<FlagBinding> flagBindings(const TfrmSHOPSysSet& d) {
    return {{d.suidbPrintDiscount, "PrintDiscount"},  {d.suidbPrintVIPCards, "PrintCardNo"},
            {d.suidbPrintOrderNo, "PrintOrderNo"},    {d.suidbPrintDiscAmount, "PrintDisAmount"},
            {d.suidbPrintPosEmployee, "PrintPOSEmployee"}, {d.suidbSPNotDiscount, "SPNotDiscount"},
            {d.suidbVIPNotDiscount, "VIPNotDiscount"}, {d.suiDBDiscountAdd, "DiscountAdd"},
            {d.suiDBPrintTwo, "PrintTwo"},            {d.suiDBManuDownCX, "ManuDownCX"},
            {d.suiDBLowMinStock, "LowMinStock"},      {d.suiDBHasGuid, "HasGuid"},
            {d.suidbBack, "BackFlag"}};
}

// A null or absent value shows as an empty field, so it can be told from a stored 0.
QString numberText(const QVariant& v) {
    return v.isNull() ? QString() : Decimal::fromVariant(v).toString();
}

} // namespace

// Fills the controls from the stored row each time the form is shown. With no row the texts and
// numbers are blank, the boxes unticked and the first layout selected.
void TfrmSHOPSysSet::FormShow() {
    TfrmRootDialog::FormShow();
    QVariantMap row;
    try {
        row = ReadTillParameters(FormConnection());
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        // Parameters that could not be read are never saved over by blanks.
        suibtSave->setEnabled(false);
        return;
    }
    // A key that is not in the map gives an empty text.
    const auto text = [&](const char* col) { return row.value(QString::fromLatin1(col).toLower()).toString(); };
    suidbHeader->setText(text("Header"));
    suidbHeaderExplain->setText(text("HeaderExplain"));
    suidbFooter->setText(text("Footer"));
    suidbFooterExplain->setText(text("FooterExplain"));
    // The layouts are shown in the operator's language and stored as their keys.
    suidbPrintContent->clear();
    for (const QString& key : ReceiptLayoutKeys())
        suidbPrintContent->addItem(TranslateText(key), key);
    // A stored layout that is not among the keys gives -1, which leaves the combo box without a
    // choice; suibtSaveClick then refuses to save until the operator picks one.
    const int stored = ReceiptLayoutKeys().indexOf(text("PrintContent"));
    suidbPrintContent->setCurrentIndex(row.isEmpty() ? 0 : stored);
    // Only the value 1 ticks a box; null, absent and any other number leave it clear.
    for (const FlagBinding& f : flagBindings(*this))
        f.box->setChecked(row.value(QString::fromLatin1(f.column).toLower()).toInt() == 1);
    suidbAmountPonit->setText(numberText(row.value(QStringLiteral("amountpoint"))));
    suidbPerAmount->setText(numberText(row.value(QStringLiteral("perjfamount"))));
    suiDBBackDays->setText(numberText(row.value(QStringLiteral("backdays"))));
    suidbBackClick();
}

// Changes only whether the days can be typed. The number stays in its field while the box is off,
// and typedValues still reads it.
void TfrmSHOPSysSet::suidbBackClick() {
    const bool on = suidbBack->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblBackDays, suiDBBackDays, lblDays})
        w->setEnabled(on);
}

// Collects the controls into the map that SaveTillParameters takes. A filled refusal text is the
// sign that a number was turned down; the map is then incomplete and must not be saved. Either
// pointer may be null.
QVariantMap TfrmSHOPSysSet::typedValues(QString* refusal, QLineEdit** refused) const {
    QVariantMap v;
    v.insert(QStringLiteral("header"), suidbHeader->text());
    v.insert(QStringLiteral("headerexplain"), suidbHeaderExplain->text());
    v.insert(QStringLiteral("footer"), suidbFooter->text());
    v.insert(QStringLiteral("footerexplain"), suidbFooterExplain->text());
    v.insert(QStringLiteral("printcontent"), suidbPrintContent->currentData().toString());
    // An unticked box is written as 0 rather than left out, or clearing a flag would never reach
    // the table.
    for (const FlagBinding& f : flagBindings(*this))
        v.insert(QString::fromLatin1(f.column).toLower(), f.box->isChecked() ? 1 : 0);
    // A text that is not a number is refused with its field's caption, never
    // dropped: the value stored before would stay without a word.
    const auto number = [&](const char* col, QLineEdit* e, bool whole, const char* caption) {
        const QString t = e->text().trimmed();
        // An empty field counts as accepted but adds no entry, so its column is not part of the
        // write.
        if (t.isEmpty()) return true;
        // Read as every typed number is; a whole number past 32 bits is no setting.
        TypedNumberRules rules;
        rules.wholeOnly = whole;
        const TypedNumber n = ReadTypedNumber(t, rules);
        // The value is looked at only after the text has parsed. For whole numbers the 32-bit
        // range is tested too: 2147483647 passes, 2147483648 is refused.
        bool ok = n.ok() && (!whole || (n.value >= Decimal(INT_MIN) && n.value <= Decimal(INT_MAX)));
        // A Decimal counts in units of 1/kOne, so dividing gives the number itself: 7 is held as 7
        // * kOne units. The division leaves no remainder because only whole numbers get here, and
        // the range test above makes the step to int lossless.
        if (ok && whole)
            v.insert(QString::fromLatin1(col).toLower(), int(n.value.units() / Decimal::kOne));
        else if (ok)
            v.insert(QString::fromLatin1(col).toLower(), QVariant::fromValue(n.value));
        if (!ok) {
            if (refusal)
                *refusal =
                    Bracketed(QString::fromUtf8(caption)) + TranslateText(QStringLiteral("必须是数字。"));
            // Handed back so that the caller can put the cursor into the field at fault.
            if (refused) *refused = e;
        }
        return ok;
    };
    // The chain stops at the first refusal, so the message and the field returned belong to the
    // topmost wrong number and are not overwritten by a later one.
    if (number("AmountPoint", suidbAmountPonit, true, "金额小数位数") &&
        number("PerJFAmount", suidbPerAmount, false, "每一积分金额"))
        number("BackDays", suiDBBackDays, true, "销售后的X天内允许退换货");
    return v;
}

// Each check returns with the dialog open and the typed values in place, so the operator can
// correct them and save again.
void TfrmSHOPSysSet::suibtSaveClick() {
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bEdit"))) return;
    // Empty when nothing is selected, as after loading a layout that is not among the keys.
    if (suidbPrintContent->currentText().trimmed().isEmpty()) {
        ShowInfo(TranslateText(QStringLiteral("请选择")) + QStringLiteral("【") +
                 TranslateText(QStringLiteral("打印内容")) + QStringLiteral("】"));
        return;
    }
    QString refusal;
    QLineEdit* refused = nullptr;
    const QVariantMap values = typedValues(&refusal, &refused);
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        if (refused) refused->setFocus();
        return;
    }
    // A database error thrown here goes up to the RunAction around the click, so accept is not
    // reached and the dialog stays open.
    SaveTillParameters(FormConnection(), values);
    accept();
}
