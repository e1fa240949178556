/*
 * Builds and runs one window for several kinds of stock document, switching parts on by the kind's
 * settings: two stores for a transfer, a class with its business types for other movements, a
 * product with components for assembly and splitting, a file import for opening stock. Field hooks
 * on dtsMain and dtsDetail turn edits into dependent values, and m_quiet or suspended hooks keep
 * the window's own writes from starting them again. For a product, quantity flows down to the
 * component lines and their cost flows back up, with m_oldQty holding the quantity the lines
 * currently stand for.
 */
#include "backoffice/warehouse/StockBillForm.h"

#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/documents/BarcodeEntry.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/warehouse/ComponentLines.h"
#include "backoffice/warehouse/OpeningStockImport.h"
#include "backoffice/warehouse/WarehouseSelect.h"
#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "backoffice/documents/Units.h"
#include "core/SqlHelpers.h"
#include "core/ui/DataControls.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QToolButton>
#include <QMenu>
#include <QPointer>
#include <QSqlQuery>

TfrmStockBill::TfrmStockBill(const StockBillKind& kind, QWidget* owner)
    : TfrmRootOrderBill(kind, owner), m_stock(kind) {
    const StockBillSettings& s = settings();
    // Row is the header row that the kind's own fields start on; a product document needs one row
    // more, so the department, person and memo fields below are placed relative to it.
    int row = 2;
    // A transfer names a store on each side, other kinds have one. The edits a kind does not use
    // stay null, which is why later code tests the pointers first.
    if (s.transfer) {
        suidbOutStoreName = dataEdit("suidbOutStoreName", QStringLiteral("OutStoreName"), 7);
        addHeaderField(QStringLiteral("lblOutStoreName"), QStringLiteral("调出仓库"), suidbOutStoreName, row,
                       0);
        suidbInStoreName = dataEdit("suidbInStoreName", QStringLiteral("InStoreName"), 8);
        addHeaderField(QStringLiteral("lblInStoreName"), QStringLiteral("调入仓库"), suidbInStoreName, row,
                       1);
    } else {
        suidbStoreName = dataEdit("suidbStoreName", QStringLiteral("StoreName"), 3);
        addHeaderField(QStringLiteral("lblStoreName"), s.storeCaption, suidbStoreName, row, 0);
    }
    if (s.otherInOut) {
        // The class (keys 0 in, 1 out) narrows the business types.
        suiCmbStoreType = new TsuiDBComboBox(pnlMain);
        suiCmbStoreType->setObjectName(QStringLiteral("suiCmbStoreType"));
        suiCmbStoreType->addKeyItem(QStringLiteral("入库类"), 0);
        suiCmbStoreType->addKeyItem(QStringLiteral("出库类"), 1);
        suiCmbStoreType->setDataField(dtsMain, QStringLiteral("InOutFlag"));
        addHeaderField(QStringLiteral("lblStoreType"), QStringLiteral("出入库类型"), suiCmbStoreType, 1, 3);
        suidblkbInOutType = new TsuiDBComboBox(pnlMain);
        suidblkbInOutType->setObjectName(QStringLiteral("suidblkbInOutType"));
        suidblkbInOutType->setProperty("tessNoTranslate", true); // the types' own names
        suidblkbInOutType->setDataField(dtsMain, QStringLiteral("InOutTypeNo"));
        addHeaderField(QStringLiteral("lblInOutType"), QStringLiteral("出入库业务类型"), suidblkbInOutType,
                       row, 1);
        m_classHook = dtsMain->addFieldHook([this](DataSet& m, int field) {
            if (m_quiet || m.field(field).name.compare(QLatin1String("InOutFlag"), Qt::CaseInsensitive) != 0)
                return;
            RunAction([this] { suiCmbStoreTypeChange(); });
        });
    }
    if (s.twin) {
        // The product: name with its button, colour, size and quantity.
        suidbGoodsName = dataEdit("suidbGoodsName", QStringLiteral("GoodsName"));
        suitbGoodsName = new QToolButton(pnlMain);
        suitbGoodsName->setObjectName(QStringLiteral("suitbGoodsName"));
        suitbGoodsName->setText(QStringLiteral("…"));
        auto* product = new QWidget(pnlMain);
        auto* pair = new QHBoxLayout(product);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(2);
        pair->addWidget(suidbGoodsName, 1);
        pair->addWidget(suitbGoodsName);
        addHeaderField(QStringLiteral("lblGoodsName"), QStringLiteral("商品名称"), product, 1, 3);
        cmbColor = new TsuiDBComboBox(pnlMain);
        cmbColor->setObjectName(QStringLiteral("cmbColor"));
        cmbColor->setProperty("tessNoTranslate", true);
        cmbColor->setDataField(dtsMain, QStringLiteral("ColorNo"));
        addHeaderField(QStringLiteral("lblColor"), QStringLiteral("颜色"), cmbColor, row, 1);
        cmbSize = new TsuiDBComboBox(pnlMain);
        cmbSize->setObjectName(QStringLiteral("cmbSize"));
        cmbSize->setProperty("tessNoTranslate", true);
        cmbSize->setDataField(dtsMain, QStringLiteral("SizeNo"));
        addHeaderField(QStringLiteral("lblSize"), QStringLiteral("尺码"), cmbSize, row, 2);
        suidbQuantity = dataEdit("suidbQuantity", QStringLiteral("Quantity"));
        addHeaderField(QStringLiteral("lblQuantity"), s.quantityCaption, suidbQuantity, row, 3);
        ++row;
        // The product's cost, from its components' cost: shown, never typed.
        suidbPrice = dataEdit("suidbPrice", QStringLiteral("CKPrice"));
        suidbPrice->setDataReadOnly(true);
        addHeaderField(QStringLiteral("lblPrice"), QStringLiteral("成本价"), suidbPrice, row, 0);
        suidbAmount = dataEdit("suidbAmount", QStringLiteral("CKAmount"));
        suidbAmount->setDataReadOnly(true);
        addHeaderField(QStringLiteral("lblAmount"), QStringLiteral("成本金额"), suidbAmount, row, 1);
        connect(suitbGoodsName, &QToolButton::clicked, this,
                [this] { RunAction([this] { suitbGoodsNameClick(); }); });
        m_classHook = dtsMain->addFieldHook([this](DataSet& m, int field) {
            // PickProductGoods writes GoodsName and Quantity itself, so without the m_quiet test
            // it would call itself and scale the lines it had just filled. In Browse a changed
            // field is no user entry.
            if (m_quiet || engine().state() == ToolbarState::Browse) return;
            const QString name = m.field(field).name;
            if (name.compare(QLatin1String("GoodsName"), Qt::CaseInsensitive) == 0)
                RunAction([this] { PickProductGoods(dtsMain->text(QStringLiteral("GoodsName"))); });
            else if (name.compare(QLatin1String("Quantity"), Qt::CaseInsensitive) == 0)
                RunAction([this] { ScaleComponentLinesToQuantity(); });
        });
        // The master's cost follows the lines' cost.
        dtsDetail->addFieldHook([this](DataSet& l, int field) {
            if (m_quiet || engine().state() == ToolbarState::Browse) return;
            if (l.field(field).name.compare(QLatin1String("CKAmount"), Qt::CaseInsensitive) == 0)
                ProductCostFromLines();
        });
    }
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    addHeaderField(QStringLiteral("lblDepartment"), QStringLiteral("部  门"), suidbDepartment, row, 2);
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    addHeaderField(QStringLiteral("lblCounterMan"), QStringLiteral("业务员"), suidbCounterMan, row, 3);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备  注"), suidbMemo, row + 1, 0, 4);

    for (QWidget* e : std::initializer_list<QWidget*>{suidbStoreName, suidbOutStoreName, suidbInStoreName,
                                                      suidbDepartment, suidbCounterMan})
        if (e) e->setMinimumWidth(110);
    dbOrderDate->setMinimumWidth(150);
    dbCheckDate->setMinimumWidth(150);

    // The approval panel and the red reversal.
    pnlBottom->show();
    bRed->setVisible(true);

    if (s.transfer) {
        // The transfer's own line arithmetic, over what the shared one did:
        // the unit quantity and the quantity by the line's rate (a rate of 0
        // divides nothing), the sale value and the cost value.
        dtsDetail->addFieldHook([this](DataSet& l, int field) {
            if (m_quiet) return;
            TransferLineChange(l, l.field(field).name);
        });
    }
    if (!s.transfer) {
        // A line's cost value follows its quantity and cost price, whichever changed.
        dtsDetail->addFieldHook([this](DataSet& l, int field) {
            if (m_quiet) return;
            const QString f = l.field(field).name;
            if (f.compare(QLatin1String("Quantity"), Qt::CaseInsensitive) != 0 &&
                f.compare(QLatin1String("CKPrice"), Qt::CaseInsensitive) != 0)
                return;
            const Decimal amount =
                l.asDecimal(QStringLiteral("Quantity")) * l.asDecimal(QStringLiteral("CKPrice"));
            // With 3 pieces at 2.5 the value becomes 7.5. An equal value is not written again,
            // since each write runs the hooks; in a product document it is this write of CKAmount
            // that carries the new cost on to ProductCostFromLines.
            if (l.asDecimal(QStringLiteral("CKAmount")) != amount)
                l.setValue(QStringLiteral("CKAmount"), amount.toVariant());
        });
    }
    if (s.transfer || s.opening) {
        // One menu entry serves two jobs, label printing on a transfer and the file import on
        // opening stock; N20Click separates them by the same setting.
        N20 = suiOrderMenu->addAction(s.transfer ? QStringLiteral("条码打印") : QStringLiteral("导入期初"));
        N20->setObjectName(QStringLiteral("N20"));
        connect(N20, &QAction::triggered, this, [this] { RunAction([this] { N20Click(); }); });
    }
    // After the base's save (connected first): a refused save moves the focus.
    connect(bSave, &QAction::triggered, this, [this] { RunAction([this] { afterSave(); }); });

    // The modal steps are held in replaceable function members, so the methods that use them
    // depend on their results alone: an empty order number or an empty path means the user
    // cancelled.
    runPicker = [](TfrmRootSelectOrder& picker) {
        picker.exec();
        return picker.strOrderNo;
    };
    runLabels = [](TfrmRootDialog& dialog) { dialog.exec(); };
    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            TranslateText(QStringLiteral("文件")) +
                                                QStringLiteral(" (*.Txt *.txt)"));
    };
    resize(980, 620);
}

TsuiDBEdit* TfrmStockBill::dataEdit(const char* name, const QString& field, int tag) {
    auto* e = new TsuiDBEdit(pnlMain);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(dtsMain, field);
    // A tag of 0 means no tag, and the property is then left unset.
    if (tag) e->setProperty("Tag", tag);
    return e;
}

// The class of the shown document: 0 in, 1 out, or -1 when there is no record, no such field or no
// value. Null needs its own answer because 0 is a class of its own.
int TfrmStockBill::currentClass() const {
    if (!dtsMain->isActive() || dtsMain->isEmpty() || !dtsMain->hasField(QStringLiteral("InOutFlag")) ||
        dtsMain->isNull(QStringLiteral("InOutFlag")))
        return -1;
    return int(dtsMain->asInt(QStringLiteral("InOutFlag")));
}

void TfrmStockBill::suiCmbStoreTypeChange() {
    if (!suidblkbInOutType) return;
    const int cls = currentClass();
    // The list is read again with the class bound; a stored type of the
    // other class is not in it and shows empty.
    QStringList names;
    QVariantList keys;
    Connection& c = FormConnection();
    if (c.isOpen()) {
        // Without a class every business type is listed; with one, just the types of that class.
        QSqlQuery q = cls < 0 ? c.query(QStringLiteral("SELECT STInOutTypeNo, Name FROM JBSTInOutType "
                                                       "ORDER BY STInOutTypeNo"))
                              : c.query(QStringLiteral("SELECT STInOutTypeNo, Name FROM JBSTInOutType "
                                                       "WHERE InOutFlag = ? ORDER BY STInOutTypeNo"),
                                        {cls});
        while (q.next()) {
            keys << q.value(0).toString();
            names << q.value(1).toString();
        }
    }
    // The list and the field are changed with the hooks quiet, as clearing the type is the
    // window's own correction and no user entry.
    ++m_quiet;
    suidblkbInOutType->setKeyItems(names, keys);
    // A type of the other class is no type of this document.
    if (engine().state() != ToolbarState::Browse && dtsMain->isActive() && !dtsMain->isEmpty()) {
        const QString type = dtsMain->text(QStringLiteral("InOutTypeNo"));
        // For example, a type of class 0 is not among the keys after the class changes to 1, so it
        // is set to null and the user has to choose again.
        if (!type.isEmpty() && !keys.contains(type)) {
            if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
            dtsMain->setValue(QStringLiteral("InOutTypeNo"), QVariant());
        }
        // A chosen class opens the type box. This also happens when the method is called just to
        // refresh the list, so AfterEngineStep keeps the old value around its call.
        m_typeOpen = cls >= 0;
    }
    suidblkbInOutType->refreshFromData();
    --m_quiet;
    suidblkbInOutType->setEnabled(engine().state() != ToolbarState::Browse && m_typeOpen);
}

// Runs after each step of the engine, so the lists, the enabled state and the scaling base match
// the document now shown. The base goes first, as the settings made here build on the state it
// leaves.
void TfrmStockBill::AfterEngineStep() {
    TfrmRootOrderBill::AfterEngineStep();
    if (settings().twin && !m_quiet) {
        ++m_quiet;
        // Passing false loads the lists without touching the record; a step such as opening a
        // document must not replace its colour and size.
        loadProductColorsSizes(false);
        --m_quiet;
        // The components are scaled from the last quantity that was not 0: a
        // step taken while the product's quantity shows 0 (a refused save)
        // keeps it, or the next quantity would scale them from 1.
        const bool shown = dtsMain->isActive() && !dtsMain->isEmpty();
        const Decimal qty = shown ? dtsMain->asDecimal(QStringLiteral("Quantity")) : Decimal();
        // A product quantity of 4 becomes the base for the next scaling; if a refused save then
        // shows 0, the base stays 4. The fallback of 1 is taken when no base is known yet, so the
        // base is not 0.
        if (!qty.isZero())
            m_oldQty = qty;
        else if (m_oldQty.isZero())
            m_oldQty = Decimal(1);
        const bool entering = engine().state() != ToolbarState::Browse;
        suitbGoodsName->setEnabled(entering);
        cmbColor->setEnabled(entering);
        cmbSize->setEnabled(entering);
    }
    if (!suiCmbStoreType) return;
    const bool entering = engine().state() != ToolbarState::Browse;
    // Back in Browse the type closes, so the next entry has to go through the class again.
    if (!entering) m_typeOpen = false;
    if (!m_quiet) {
        ++m_quiet;
        // The list of the shown document's class, so its type shows its name.
        const bool open = m_typeOpen;
        suiCmbStoreTypeChange();
        m_typeOpen = open;
        --m_quiet;
    }
    suiCmbStoreType->setEnabled(entering);
    suidblkbInOutType->setEnabled(entering && m_typeOpen);
}

// Keeps a transfer line's two quantities and two values in step after one of four fields changed;
// changes to other fields are ignored. With UnitRate 12, entering UnitQuantity 24 gives Quantity
// 2, and entering Quantity 3 gives UnitQuantity 36. Quantity 2 at Price 5 gives Amount 10.
void TransferLineChange(DataSet& l, const QString& field) {
    const auto is = [&](const char* f) { return field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0; };
    if (!is("UnitQuantity") && !is("Quantity") && !is("Price") && !is("CKPrice")) return;
    const auto dec = [&](const char* f) { return l.asDecimal(QString::fromLatin1(f)); };
    const Decimal rate = dec("UnitRate");
    // One change is one computation: what is written here runs no hook again.
    l.suspendHooks();
    // The destructor resumes the hooks on every way out, an exception included; left suspended,
    // later edits of the lines would no longer be worked out.
    struct Resume {
        DataSet& d;
        ~Resume() { d.resumeHooks(); }
    } resume{l};
    const auto mix = [&] {
        l.setValue(QStringLiteral("MixUnit"),
                   UnitNumberText(dec("UnitQuantity")) + l.text(QStringLiteral("Unit")));
    };
    // The field just entered leads and the other one is derived, so the user's own number is never
    // overwritten by rounding. With a rate of 0 both quantities stay as they are, and the values
    // below are still computed.
    if (is("UnitQuantity") && !rate.isZero()) {
        l.setValue(QStringLiteral("Quantity"), (dec("UnitQuantity") / rate).toVariant());
        mix();
    } else if (is("Quantity") && !rate.isZero()) {
        l.setValue(QStringLiteral("UnitQuantity"), (dec("Quantity") * rate).toVariant());
        mix();
    }
    l.setValue(QStringLiteral("Amount"), (dec("Quantity") * dec("Price")).toVariant());
    l.setValue(QStringLiteral("CKAmount"), (dec("Quantity") * dec("CKPrice")).toVariant());
}

void TfrmStockBill::suitbGoodsNameClick() {
    if (engine().state() == ToolbarState::Browse || suidbGoodsName->isDataReadOnly()) return;
    PickProductGoods(suidbGoodsName->text());
}

// Puts a product and its components into the document. The choice is limited to goods with
// CombineFlag 1 that are not stopped, and a store must be set first. The master's fields are
// written in either case, emptied if nothing was chosen, while the component lines are filled just
// for a chosen product.
void TfrmStockBill::PickProductGoods(const QString& text) {
    const StockBillSettings& s = settings();
    if (dtsMain->text(QStringLiteral("StoreNo")).trimmed().isEmpty()) {
        ShowInfo(s.splitting ? QStringLiteral("请先选择拆卸仓库！") : QStringLiteral("请先选择组装仓库！"));
        return;
    }
    DataSet found;
    const bool chosen =
        LookupGoods(QStringLiteral("GoodsName"), text,
                    Condition(QStringLiteral("COALESCE(a.CombineFlag,0)=1 AND COALESCE(a.StopFlag,0)=0")),
                    found) &&
        found.isActive() && !found.isEmpty();
    ++m_quiet;
    if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
    const auto copy = [&](const char* f) {
        dtsMain->setValue(QString::fromLatin1(f), chosen && found.hasField(QString::fromLatin1(f))
                                                      ? found.value(QString::fromLatin1(f))
                                                      : QVariant(QString()));
    };
    for (const char* f : {"GoodsCode", "GoodsName", "BaseUnit", "Model"})
        if (dtsMain->hasField(QString::fromLatin1(f))) copy(f);
    dtsMain->setValue(QStringLiteral("GoodsNo"),
                      chosen ? found.value(QStringLiteral("GoodsNo")) : QVariant());
    dtsMain->setValue(QStringLiteral("CKPrice"),
                      chosen ? found.value(QStringLiteral("CostPrice")) : QVariant());
    // The components are filled for one piece, so the quantity and the scaling base both start at
    // 1; entering 5 next then scales the lines from 1 to 5.
    dtsMain->setValue(QStringLiteral("Quantity"), 1);
    m_oldQty = Decimal(1);
    if (chosen) {
        dtsDetail->disableControls();
        // The components come whole: no line rule or unit question on the way.
        dtsDetail->suspendHooks();
        FillComponentLines(*dtsDetail,
                           ProductComponents(FormConnection(), dtsMain->text(QStringLiteral("GoodsNo"))));
        dtsDetail->resumeHooks();
        PadRows(*dtsDetail, 30);
        dtsDetail->first();
        dtsDetail->enableControls();
    }
    // A new product makes the old colour and size meaningless, so true also writes the first entry
    // of each list into the record.
    loadProductColorsSizes(true);
    --m_quiet;
    // The hooks were suspended while the lines were filled, so the product's cost has to be summed
    // by an explicit call. It comes after the cost price was copied from the goods and replaces it
    // by the components' cost.
    ProductCostFromLines();
    SetFooterSums();
}

// Reads the colours and sizes of the product's groups into the two boxes. Without a product or an
// open connection both lists come out empty, so entries of the former product do not stay
// selectable.
void TfrmStockBill::loadProductColorsSizes(bool chooseFirst) {
    QStringList colorNames, sizeNames;
    QVariantList colorKeys, sizeKeys;
    const QString goods =
        dtsMain->isActive() && !dtsMain->isEmpty() ? dtsMain->text(QStringLiteral("GoodsNo")) : QString();
    Connection& c = FormConnection();
    if (!goods.isEmpty() && c.isOpen()) {
        QSqlQuery q = c.query(QStringLiteral("SELECT a.ColorNo, b.ColorName FROM JBCGroupDetail a "
                                             "LEFT JOIN JBColor b ON a.ColorNo = b.ColorNo "
                                             "JOIN JBGoods g ON g.CGroupNo = a.CGroupNo WHERE g.GoodsNo = ? "
                                             "ORDER BY a.ColorNo"),
                              {goods});
        while (q.next()) {
            colorKeys << q.value(0).toString();
            // A colour missing from JBColor, or one without a name, is shown by its number, so the
            // entry is never blank; sizes do the same.
            colorNames << (q.value(1).toString().isEmpty() ? q.value(0).toString() : q.value(1).toString());
        }
        QSqlQuery z = c.query(QStringLiteral("SELECT a.SizeNo, b.SizeName FROM JBSGroupDetail a "
                                             "LEFT JOIN JBSize b ON a.SizeNo = b.SizeNo "
                                             "JOIN JBGoods g ON g.SGroupNo = a.SGroupNo WHERE g.GoodsNo = ? "
                                             "ORDER BY a.SizeNo"),
                              {goods});
        while (z.next()) {
            sizeKeys << z.value(0).toString();
            sizeNames << (z.value(1).toString().isEmpty() ? z.value(0).toString() : z.value(1).toString());
        }
    }
    cmbColor->setKeyItems(colorNames, colorKeys);
    cmbSize->setKeyItems(sizeNames, sizeKeys);
    if (!chooseFirst || !dtsMain->isActive() || dtsMain->isEmpty()) return;
    if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
    // The lists are already in place here, so the refresh at the end finds the key just written
    // and can show its name. An empty list writes an empty text.
    dtsMain->setValue(QStringLiteral("ColorNo"),
                      colorKeys.isEmpty() ? QVariant(QString()) : colorKeys.first());
    dtsMain->setValue(QStringLiteral("SizeNo"), sizeKeys.isEmpty() ? QVariant(QString()) : sizeKeys.first());
    cmbColor->refreshFromData();
    cmbSize->refreshFromData();
}

// Carries a changed product quantity down to the components. When it goes from 2 to 6, the lines
// are scaled with 6 as the new and 2 as the old quantity. A quantity of 0 is refused before
// anything changes, and m_oldQty keeps its value for the next try.
void TfrmStockBill::ScaleComponentLinesToQuantity() {
    const Decimal qty = dtsMain->asDecimal(QStringLiteral("Quantity"));
    if (qty.isZero()) {
        // Scaling to 0 would lose the components' ratios for good.
        ShowInfo(QStringLiteral("成品数量不能为0！"));
        suidbQuantity->setFocus();
        return;
    }
    ++m_quiet;
    dtsDetail->disableControls();
    dtsDetail->suspendHooks();
    ScaleComponentLines(*dtsDetail, qty, m_oldQty);
    dtsDetail->resumeHooks();
    dtsDetail->first();
    dtsDetail->enableControls();
    // Moved on after the scaling, which still needs the former quantity; from now on the lines
    // stand for the new one.
    m_oldQty = qty;
    --m_quiet;
    ProductCostFromLines();
    SetFooterSums();
}

// The product's cost value is the sum of the lines' CKAmount, and its cost price that sum per
// piece, rounded to 6 places: lines of 30 and 20 for 4 pieces give 50 and 12.5. A quantity of 0
// returns early, as it cannot divide.
void TfrmStockBill::ProductCostFromLines() {
    if (!dtsMain->isActive() || dtsMain->isEmpty()) return;
    const Decimal qty = dtsMain->asDecimal(QStringLiteral("Quantity"));
    if (qty.isZero()) return;
    Decimal total;
    for (int r = 0; r < dtsDetail->rowCount(); ++r)
        total += Decimal::fromVariant(dtsDetail->valueAt(r, QStringLiteral("CKAmount")));
    // Quiet while writing, so the master's hook does not take these results for entries.
    ++m_quiet;
    if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
    dtsMain->setValue(QStringLiteral("CKAmount"), total.toVariant());
    dtsMain->setValue(QStringLiteral("CKPrice"), (total / qty).rounded(6).toVariant());
    --m_quiet;
}

void TfrmStockBill::FormShow() {
    TfrmRootOrderBill::FormShow();
    if (suiCmbStoreType) {
        TranslateComboBoxEh(suiCmbStoreType);
        suiCmbStoreType->setMinimumWidth(110);
        suidblkbInOutType->setMinimumWidth(110);
    }
}

void TfrmStockBill::bAddExecute() {
    TfrmRootOrderBill::bAddExecute();
    // The base call may not have led to a new document, so the state is checked before the boxes
    // are changed. They are set after the base, whose engine step sets them as well.
    if (!suiCmbStoreType || engine().state() != ToolbarState::New) return;
    // A new document starts without a class; the type waits for it.
    m_typeOpen = false;
    suiCmbStoreType->setEnabled(true);
    suidblkbInOutType->setEnabled(false);
}

void TfrmStockBill::bEditExecute() {
    TfrmRootOrderBill::bEditExecute();
    // Any state but Browse means that editing has begun; otherwise the boxes stay as the last
    // engine step left them.
    if (!suiCmbStoreType || engine().state() == ToolbarState::Browse) return;
    // The type opens again when the class is chosen anew.
    m_typeOpen = false;
    suiCmbStoreType->setEnabled(true);
    suidblkbInOutType->setEnabled(false);
}

void TfrmStockBill::afterSave() {
    if (engine().state() == ToolbarState::Browse) return; // saved
    // The save was refused: the kind names the control that holds the missing or wrong value,
    // judged from the master and the lines, and it is found by its object name. An empty or
    // unknown name leaves the focus where it is.
    const QString focus = m_stock.validateFocus(*dtsMain, *dtsDetail);
    if (focus.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(focus)) w->setFocus();
}

void TfrmStockBill::bQueryExecute() {
    std::unique_ptr<TfrmRootSelectOrder> picker(CreateWarehousePicker(settings().picker, this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    picker->strWhere = Condition();
    const QString number = runPicker(*picker);
    picker->strOrderNo.clear();
    picker.reset();
    // A cancelled picker leaves the shown document in place. Otherwise the number is set before
    // ReopenBill, which loads the document by it.
    if (number.isEmpty()) return;
    strMTableIDValue = number;
    ReopenBill();
}

void TfrmStockBill::SetsuiToolar() {
    TfrmRootOrderBill::SetsuiToolar();
    // The product's cost follows its components in every state.
    for (TsuiDBEdit* e : {suidbPrice, suidbAmount})
        if (e) e->setDataReadOnly(true);
}

void TfrmStockBill::N20Click() {
    // The import writes into the open document and so needs an edit state, told by the save
    // action. Label printing works from stored rows and needs none.
    if (settings().opening) {
        if (!bSave->isEnabled()) {
            ShowInfo(QStringLiteral("单据不在编辑状态。"));
            return;
        }
        const QString path = chooseImportFile();
        if (!path.isEmpty()) ImportOpeningStock(path);
        return;
    }
    const QString number =
        dtsMain->isActive() && !dtsMain->isEmpty() ? dtsMain->text(QStringLiteral("OrderNo")) : QString();
    const bool rows =
        !number.isEmpty() &&
        FormConnection().exists(QStringLiteral("SELECT 1 FROM CKMoveDetailCS WHERE OrderNo=?"), {number});
    if (!rows) {
        ShowInfo(QStringLiteral("没有数据。"));
        return;
    }
    // The dialog is a child of this window and could be destroyed with it during the modal run;
    // QPointer then becomes null, and deleting null does nothing.
    QPointer<TfrmPrintBarcode> dialog = new TfrmPrintBarcode(this);
    dialog->strBTableDetail = QStringLiteral("CKMoveDetail");
    dialog->strBTableDetailCS = QStringLiteral("CKMoveDetailCS");
    dialog->strBOrderNo = number;
    runLabels(*dialog);
    delete dialog.data();
}

void TfrmStockBill::ImportOpeningStock(const QString& path) {
    // Every field of every line is checked first; then the goods of the
    // whole file are made (or found) in one transaction, and the lines go
    // into the document together, in file order, in a few reads instead of
    // two per line. A file goes in whole or not at all.
    QVector<BarcodeQuantity> rows;
    QString error;
    try {
        const QStringList text = ReadOpeningStockFile(path);
        // A line with a field that cannot be taken stops the import before
        // any goods is made; the check finds which barcodes are known, for
        // the whole file at once.
        QHash<QString, QString> known;
        if (const QString refusal = CheckOpeningStockLines(FormConnection(), text, known); !refusal.isEmpty())
            throw std::runtime_error(refusal.toStdString());
        QVector<OpeningStockLine> lines;
        QVector<BarcodeQuantity> checked;
        for (const QString& line : text) {
            OpeningStockLine l;
            // A line that does not parse as an opening stock line is passed over, while one that
            // parses but has no usable quantity stops the import and is shown as the reason.
            if (!ParseOpeningStockLine(line, l)) continue;
            Decimal qty;
            if (!OpeningStockQuantity(l, qty)) throw std::runtime_error(line.toStdString());
            lines << l;
            checked.push_back({l.barcode, qty});
        }
        // A goods just made has its one barcode at colour and size "001":
        // its lines need not read it back.
        const QHash<QString, QString> made = AddImportedGoodsOfFile(FormConnection(), lines, known);
        // Lines of goods just created get their goods number, colour and size here; the others go
        // on with barcode and quantity alone.
        for (BarcodeQuantity& r : checked)
            if (const auto it = made.constFind(r.barcode); it != made.cend()) {
                r.goodsNo = it.value();
                r.colorNo = r.sizeNo = QStringLiteral("001");
            }
        // Handed over as the last step of the block, so any failure before it leaves rows empty
        // and the document receives no lines.
        rows = checked;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    try {
        if (!rows.isEmpty()) barcodeEntry().AddBarcodesToFreeLines(rows);
    } catch (const std::exception& e) {
        // The first error is kept, as it is the cause to show. Both blocks collect into the same
        // text, so the user gets one message at the end, and the footer is summed again in either
        // case.
        if (error.isEmpty()) error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty())
        ShowError(TranslateText(QStringLiteral("发生错误。")) + QStringLiteral("\r\n") + error);
    SetFooterSums();
}

// Each window class binds the common form to one kind; the kind's settings make the difference,
// and the kind is kept by the form for later checks, so it has to outlive the window.
TfrmInitStoreGoods::TfrmInitStoreGoods(QWidget* owner) : TfrmStockBill(InitStoreKind(), owner) {}
TfrmCKMove::TfrmCKMove(QWidget* owner) : TfrmStockBill(StockMoveKind(), owner) {}
TfrmCKOtherInOut::TfrmCKOtherInOut(QWidget* owner) : TfrmStockBill(OtherInOutKind(), owner) {}
TfrmCKCombine::TfrmCKCombine(QWidget* owner) : TfrmStockBill(CombineKind(), owner) {}
TfrmCKDepart::TfrmCKDepart(QWidget* owner) : TfrmStockBill(DepartKind(), owner) {}
TfrmCKLose::TfrmCKLose(QWidget* owner) : TfrmStockBill(StockLoseKind(), owner) {}
