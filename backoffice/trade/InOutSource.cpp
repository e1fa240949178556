// "选单": the sources a receipt or delivery is offered, and the load of a
// source's open lines into the document being entered.

#include "backoffice/documents/CSLines.h"
#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/documents/Units.h"
#include "backoffice/trade/InOutKinds.h"
#include "core/PriceDate.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"

namespace {

// Field-change hooks silenced for the load (the window's lookups and line
// arithmetic): nothing is looked up or recomputed while rows are written,
// and they listen again on every way out.
class HooksSuspended {
  public:
    explicit HooksSuspended(std::initializer_list<DataSet*> sets) : m_sets(sets) {
        for (DataSet* ds : m_sets)
            ds->suspendHooks();
    }
    ~HooksSuspended() {
        for (DataSet* ds : m_sets)
            ds->resumeHooks();
    }
    HooksSuspended(const HooksSuspended&) = delete;
    HooksSuspended& operator=(const HooksSuspended&) = delete;

  private:
    QList<DataSet*> m_sets;
};

void postPending(DataSet& ds) {
    if (ds.isActive() && (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert)) ds.post();
}

void setIf(DataSet& ds, const QString& field, const QVariant& v) {
    if (ds.hasField(field)) ds.setValue(field, v);
}

// Opens a dictionary statement (ending before its WHERE, or holding "%s")
// under the condition; an ORDER BY is added after an appended condition.
void openKeyed(DataSet& ds, Connection& c, const QString& key, const Condition& where,
               const QString& orderBy = QString()) {
    const QString text = ReadModuleSQL(c, key).trimmed();
    if (text.isEmpty()) throw DbError(QStringLiteral("no statement under the key %1").arg(key));
    if (StatementPlaceholderAt(text) >= 0) {
        ds.open(c, text, where);
        return;
    }
    QString sql = text + QStringLiteral(" WHERE ") + where.text();
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    ds.open(c, sql, where.values());
}

} // namespace

Condition SourcePickerCondition(const InOutKind& kind, const QString& partnerNo, const QString& storeNo) {
    Condition where;
    // The partner column comes from the settings, never from what was typed.
    if (!partnerNo.trimmed().isEmpty())
        where =
            Condition(QStringLiteral("a.") + kind.settings().partnerNo + QStringLiteral("=?"), {partnerNo});
    if (!storeNo.trimmed().isEmpty()) where &= Condition(QStringLiteral("a.StoreNo=?"), {storeNo});
    // The approval test first, where the picker recognises it (and locks its status box).
    where &= Condition(QStringLiteral("CheckFlag=1 AND COALESCE(FinishFlag,0)=0 AND COALESCE(a.StopFlag,0)=0 "
                                      "AND COALESCE(RedFlag,0)<>1 AND COALESCE(HasRed,0)<>1"));
    return where;
}

bool LoadLinesFromSource(Connection& c, DocumentEngine& e, const InOutKind& kind, int type,
                         const QString& sourceNo) {
    const InOutSettings& s = kind.settings();
    if (type != 1 && type != 2) return false;
    const QStringList& keys = type == 1 ? s.orderKeys : s.returnKeys;
    DataSet& master = e.master();
    DataSet& lines = e.lines();
    DataSet& cs = e.colourSize();
    HooksSuspended quiet({&master, &lines, &cs});

    // Choosing a source always replaces every line and colour-size row.
    postPending(lines);
    postPending(cs);
    lines.disableControls();
    struct ControlsBack {
        DataSet& ds;
        ~ControlsBack() { ds.enableControls(); }
    } controlsBack{lines};
    DeleteAllRows(lines);
    if (cs.isActive()) DeleteAllRows(cs);
    e.intSeria = 0;

    DataSet source;
    openKeyed(source, c, keys.value(0), Condition(QStringLiteral("a.OrderNo=?"), {sourceNo}));
    if (source.isEmpty()) return false;

    if (master.isEmpty())
        master.append();
    else if (master.state() == DataSetState::Browse)
        master.edit();
    for (const QString& f :
         {s.partnerNo, s.partnerName, QStringLiteral("StoreNo"), QStringLiteral("StoreName"),
          QStringLiteral("DepartmentNo"), QStringLiteral("DepartmentName"), QStringLiteral("EmployeeNo"),
          QStringLiteral("EmployeeName")})
        if (source.hasField(f)) setIf(master, f, source.value(f));
    setIf(master, QStringLiteral("BillOrderNo"), sourceNo);
    setIf(master, QStringLiteral("Memo"),
          (type == 1 ? s.orderMemo : s.returnMemo) + sourceNo + QStringLiteral("》生成"));
    master.post();
    const QString orderNo =
        master.hasField(QStringLiteral("OrderNo")) ? master.text(QStringLiteral("OrderNo")) : QString();

    // The open lines and open colour-size rows: ordered less delivered, above 0.
    const QString open = QStringLiteral("(ABS(a.Quantity)-ABS(COALESCE(a.%1,0)))>0").arg(s.storeQtyField);
    DataSet sourceLines, sourceCS;
    openKeyed(sourceLines, c, keys.value(1), Condition(QStringLiteral("a.OrderNo=? AND ") + open, {sourceNo}),
              QStringLiteral("a.SerialNo"));
    openKeyed(sourceCS, c, keys.value(2), Condition(QStringLiteral("a.OrderNo=? AND ") + open, {sourceNo}));

    // A receipt from an order costs what the order pays; a receipt from a
    // return and every delivery line go at the goods' current cost.
    const bool currentCost = s.sales || type == 2;
    static const char* const copied[] = {
        "GoodsNo",   "GoodsCode", "GoodsName",  "CSOptions",    "BarCode",     "Model",       "BaseUnit",
        "SmallUnit", "BigUnit",   "BigUnitQty", "SmallUnitQty", "ProduceArea", "ProduceName", "OrigPrice",
        "Price",     "DisCount",  "TaxRate",    "Unit",         "MixUnit",     "UnitRate",    "UnitPrice"};
    for (int r = 0; r < sourceLines.rowCount(); ++r) {
        sourceLines.setCurrentRow(r);
        const QString goods = sourceLines.text(QStringLiteral("GoodsNo"));
        const int sourceSerial = int(sourceLines.asInt(QStringLiteral("SerialNo")));
        const Decimal price = sourceLines.asDecimal(QStringLiteral("Price"));
        const Decimal cost = currentCost ? GetPriceByMethod(c, QString(), goods, pmCostPrice) : price;

        e.appendLine();
        const int serial = e.intSeria;
        setIf(lines, QStringLiteral("OrderNo"), orderNo);
        Decimal quantity =
            sourceLines.asDecimal(QStringLiteral("Quantity")) -
            (sourceLines.hasField(s.storeQtyField) ? sourceLines.asDecimal(s.storeQtyField) : Decimal());
        const bool coloursAndSizes = sourceLines.hasField(QStringLiteral("CSOptions")) &&
                                     sourceLines.asInt(QStringLiteral("CSOptions")) > 0;
        if (coloursAndSizes && cs.isActive())
            quantity = CopyOpenCSRows(orderNo, goods, cs, sourceCS, serial, sourceSerial);
        for (const char* name : copied) {
            const QString f = QString::fromLatin1(name);
            if (sourceLines.hasField(f)) setIf(lines, f, sourceLines.value(f));
        }
        setIf(lines, QStringLiteral("Quantity"), quantity.toVariant());
        // The unit columns show the open quantity in the line's unit.
        if (lines.hasField(QStringLiteral("UnitQuantity"))) {
            const UnitRatio ratio = LineUnitRatio(lines);
            if (!ratio.isZero()) {
                const Decimal unitQty = ratio.times(quantity);
                setIf(lines, QStringLiteral("UnitRate"), ratio.value().toVariant());
                lines.setValue(QStringLiteral("UnitQuantity"), unitQty.toVariant());
                setIf(lines, QStringLiteral("MixUnit"),
                      UnitNumberText(unitQty) + (lines.hasField(QStringLiteral("Unit"))
                                                     ? lines.text(QStringLiteral("Unit"))
                                                     : QString()));
            }
        }
        const Decimal amount = quantity * price;
        const Decimal tax = amount * sourceLines.asDecimal(QStringLiteral("TaxRate")) / Decimal(100);
        setIf(lines, QStringLiteral("CKPrice"), cost.toVariant());
        setIf(lines, s.amountField, amount.toVariant());
        setIf(lines, QStringLiteral("TaxAmount"), tax.toVariant());
        setIf(lines, QStringLiteral("Amount"), (amount + tax).toVariant());
        setIf(lines, QStringLiteral("CKAmount"), (quantity * cost).toVariant());
        setIf(lines, QStringLiteral("RelatedOrderNo"), sourceNo);
        setIf(lines, QStringLiteral("OrderSerialNo"), sourceSerial);
        // A line without colours and sizes keeps its one "001" row.
        if (!coloursAndSizes) KeepDefaultCSRow(lines, cs, orderNo);
        lines.post();
    }
    lines.first();
    if (cs.isActive() && !cs.isEmpty()) cs.first();
    return true;
}
