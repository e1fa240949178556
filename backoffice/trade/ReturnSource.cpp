// The order button of a return: the orders it is offered, and the load of
// an order's received lines into the return being entered.

#include "backoffice/documents/CSLines.h"
#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/documents/Units.h"
#include "backoffice/trade/OrderKinds.h"
#include "core/Language.h"
#include "core/PriceDate.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "db/Settlement.h"

namespace {

// Suspends the hooks of the given data sets for one scope and resumes them in the destructor, so
// an early return or an exception resumes them too. It holds bare pointers and owns nothing: the
// sets must outlive it.
class QuietSets {
  public:
    explicit QuietSets(std::initializer_list<DataSet*> sets) : m_sets(sets) {
        for (DataSet* ds : m_sets)
            ds->suspendHooks();
    }
    ~QuietSets() {
        for (DataSet* ds : m_sets)
            ds->resumeHooks();
    }
    // A copy would resume the same hooks a second time when it is destroyed.
    QuietSets(const QuietSets&) = delete;
    QuietSets& operator=(const QuietSets&) = delete;

  private:
    QList<DataSet*> m_sets;
};

// Writes a value only where the set has the field, so one load can serve sales and purchase
// returns whose columns differ. A missing field is passed over without an error.
void put(DataSet& ds, const QString& field, const QVariant& v) {
    if (ds.hasField(field)) ds.setValue(field, v);
}

// Opens a set from the statement stored under a key, limited by a condition. A statement with a
// placeholder goes to open() together with the condition; otherwise WHERE is appended here, so
// such a text must not bring a WHERE or ORDER BY of its own. The orderBy argument counts only in
// that second case.
void openKeyed(DataSet& ds, Connection& c, const QString& key, const Condition& where,
               const QString& orderBy = {}) {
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

// Builds the filter for the orders a return may be made from. A blank partner or store adds no
// restriction. An order whose StopFlag, RedFlag or HasRed is null still qualifies through
// COALESCE, while a null CheckFlag does not, because NULL=1 is not true in SQL.
Condition ReturnOrderPickerCondition(const OrderKind& returnKind, const QString& partnerNo,
                                     const QString& storeNo) {
    Condition where;
    if (!partnerNo.trimmed().isEmpty())
        where = Condition(QStringLiteral("a.") + returnKind.settings().partnerNo + QStringLiteral("=?"),
                          {partnerNo});
    if (!storeNo.trimmed().isEmpty()) where &= Condition(QStringLiteral("a.StoreNo=?"), {storeNo});
    where &=
        Condition(QStringLiteral("CheckFlag=1 AND COALESCE(a.StopFlag,0)=0 AND COALESCE(RedFlag,0)<>1 AND "
                                 "COALESCE(HasRed,0)<>1"));
    return where;
}

// Replaces the return's lines with what is still returnable of one order, and fills the header
// from that order. An empty result means either that the load went through or that the order was
// not found; any other text is the message to show. Quantities and amounts are computed here and
// not copied, because the hooks of all three sets are suspended throughout.
QString LoadReturnLinesFromOrder(Connection& c, DocumentEngine& e, const OrderKind& returnKind,
                                 const QString& orderNo) {
    const OrderSettings& s = returnKind.settings();
    const OrderKind& order = s.sales ? SalesOrderKind() : PurchaseOrderKind();
    const QStringList& keys = order.settings().keys;
    // The order's quantity column already delivered or received; its name comes from the return's
    // settings and is used on the order's lines and colour-size rows alike.
    const QString done = s.storeQtyField;
    DataSet& master = e.master();
    DataSet& lines = e.lines();
    DataSet& cs = e.colourSize();
    QuietSets quiet({&master, &lines, &cs});
    // A row still being edited is posted first, so the deletes below do not meet a half-entered
    // one.
    for (DataSet* ds : {&lines, &cs})
        if (ds->isActive() && (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert))
            ds->post();
    lines.disableControls();
    // Locals are destroyed in reverse order, so the controls are enabled again before the hooks
    // resume, on every way out.
    struct ControlsBack {
        DataSet& ds;
        ~ControlsBack() { ds.enableControls(); }
    } back{lines};

    DataSet source;
    openKeyed(source, c, keys.value(0), Condition(QStringLiteral("a.OrderNo=?"), {orderNo}));
    // Leaves before anything is deleted, so an unknown order number keeps the lines already
    // entered.
    if (source.isEmpty()) return QString();
    DataSet sourceLines, sourceCS;
    // What went back already is not offered again.
    const QString received = QStringLiteral("COALESCE(a.%1,0)-COALESCE(a.ReturnQty,0)>0").arg(done);
    openKeyed(sourceLines, c, keys.value(1),
              Condition(QStringLiteral("a.OrderNo=? AND ") + received, {orderNo}),
              QStringLiteral("a.SerialNo"));
    // Only the received colour-size rows, never an open or non-positive one.
    openKeyed(sourceCS, c, keys.value(2),
              Condition(QStringLiteral("a.OrderNo=? AND COALESCE(a.%1,0)>0").arg(done), {orderNo}));
    const ReturnedColourSizes returned = ReturnedByColourSize(c, s.sales ? rkSales : rkPurchase, orderNo);

    // All reads from the order are finished by now; a statement that fails above throws while the
    // return still has its old lines.
    DeleteAllRows(lines);
    if (cs.isActive()) DeleteAllRows(cs);
    // The line counter starts over with the emptied lines.
    e.intSeria = 0;
    // A header already in edit or insert state is used as it stands.
    if (master.isEmpty())
        master.append();
    else if (master.state() == DataSetState::Browse)
        master.edit();
    for (const QString& f :
         {s.partnerNo, s.partnerName, QStringLiteral("StoreNo"), QStringLiteral("StoreName"),
          QStringLiteral("DepartmentNo"), QStringLiteral("DepartmentName"), QStringLiteral("EmployeeNo"),
          QStringLiteral("EmployeeName"), QStringLiteral("Discount"), QStringLiteral("TaxRate")})
        if (source.hasField(f)) put(master, f, source.value(f));
    put(master, QStringLiteral("ReturnOrderNo"), orderNo);
    put(master, QStringLiteral("Memo"),
        (s.sales ? QStringLiteral("由销售订单《") : QStringLiteral("由进货订单《")) + orderNo +
            QStringLiteral("》生成"));
    master.post();
    // By this point the header names the order and the old lines are gone; only the new lines are
    // missing.
    if (sourceLines.isEmpty())
        return TranslateText(s.sales ? QStringLiteral("该销售订单商品未出库！")
                                     : QStringLiteral("该进货订单商品未入库！"));
    const QString number =
        master.hasField(QStringLiteral("OrderNo")) ? master.text(QStringLiteral("OrderNo")) : QString();

    // Copied as they are from the order line. Quantity, unit quantity and the amounts are left out
    // because they depend on what is still returnable.
    static const char* const copied[] = {
        "GoodsNo",   "GoodsCode", "GoodsName",  "CSOptions",    "BarCode",     "Model",       "BaseUnit",
        "SmallUnit", "BigUnit",   "BigUnitQty", "SmallUnitQty", "ProduceArea", "ProduceName", "OrigPrice",
        "Price",     "DisCount",  "TaxRate",    "Unit",         "UnitRate",    "UnitPrice"};
    for (int r = 0; r < sourceLines.rowCount(); ++r) {
        sourceLines.setCurrentRow(r);
        const QString goods = sourceLines.text(QStringLiteral("GoodsNo"));
        const int sourceSerial = int(sourceLines.asInt(QStringLiteral("SerialNo")));
        const bool coloursAndSizes = sourceLines.hasField(QStringLiteral("CSOptions")) &&
                                     sourceLines.asInt(QStringLiteral("CSOptions")) > 0;
        e.appendLine();
        const int serial = e.intSeria; // the line and its colour-size rows share it
        put(lines, QStringLiteral("OrderNo"), number);
        for (const char* name : copied) {
            const QString f = QString::fromLatin1(name);
            if (sourceLines.hasField(f)) put(lines, f, sourceLines.value(f));
        }
        // For a line with colours and sizes this becomes the sum of its rows. With red M 10
        // received and 4 returned, red L 3 and 3, blue M 5 and 0, the rows give 6, none and 5, and
        // the line gets 11.
        Decimal quantity;
        if (coloursAndSizes && cs.isActive()) {
            for (int k = 0; k < sourceCS.rowCount(); ++k) {
                if (sourceCS.valueAt(k, QStringLiteral("SerialNo")).toInt() != sourceSerial) continue;
                const Decimal q = Decimal::fromVariant(sourceCS.valueAt(k, done)) -
                                  returned.value(sourceSerial)
                                      .value({sourceCS.valueAt(k, QStringLiteral("ColorNo")).toString(),
                                              sourceCS.valueAt(k, QStringLiteral("SizeNo")).toString()});
                // A colour-size that went back completely gets no row.
                if (!(q > Decimal())) continue;
                cs.append();
                put(cs, QStringLiteral("OrderNo"), number);
                put(cs, QStringLiteral("SerialNo"), serial);
                put(cs, QStringLiteral("GoodsNo"), goods);
                for (const char* f : {"ColorNo", "SizeNo", "ColorCode", "ColorName", "SizeCode", "SizeName"})
                    if (sourceCS.hasField(QString::fromLatin1(f)))
                        put(cs, QString::fromLatin1(f), sourceCS.valueAt(k, QString::fromLatin1(f)));
                put(cs, QStringLiteral("Quantity"), q.toVariant());
                cs.post();
                quantity += q;
            }
        } else {
            // Also the way for a colour-size line when the colour-size set is not open. With 8
            // received and 3 returned, 5 remain.
            quantity = sourceLines.asDecimal(done) - sourceLines.asDecimal(QStringLiteral("ReturnQty"));
        }
        put(lines, QStringLiteral("Quantity"), quantity.toVariant());
        // The unit quantity follows the line's own quantity.
        if (lines.hasField(QStringLiteral("UnitQuantity"))) {
            // Taken from the line just filled, so the copying above has to come first. A zero
            // ratio leaves UnitQuantity and MixUnit unset here.
            const UnitRatio ratio = LineUnitRatio(lines);
            if (!ratio.isZero()) {
                const Decimal unitQty = ratio.times(quantity);
                lines.setValue(QStringLiteral("UnitQuantity"), unitQty.toVariant());
                put(lines, QStringLiteral("MixUnit"),
                    UnitNumberText(unitQty) + (lines.hasField(QStringLiteral("Unit"))
                                                   ? lines.text(QStringLiteral("Unit"))
                                                   : QString()));
            }
        }
        const Decimal price = sourceLines.asDecimal(QStringLiteral("Price"));
        const Decimal amount = quantity * price;
        // TaxRate is a percentage. For 6 pieces at 20 with a rate of 13, amount is 120, tax 15.6
        // and the line's Amount 135.6.
        const Decimal tax = amount * sourceLines.asDecimal(QStringLiteral("TaxRate")) / Decimal(100);
        put(lines, s.amountField, amount.toVariant());
        put(lines, QStringLiteral("TaxAmount"), tax.toVariant());
        put(lines, QStringLiteral("Amount"), (amount + tax).toVariant());
        if (s.sales)
            put(lines, QStringLiteral("CKAmount"),
                (quantity * GetPriceByMethod(c, QString(), goods, pmCostPrice)).toVariant());
        put(lines, QStringLiteral("RelateOrderNo"), orderNo);
        // The order line's own serial, which can differ from the new line's serial; together with
        // RelateOrderNo it leads back to the line being returned.
        put(lines, QStringLiteral("OrderSerialNo"), sourceSerial);
        if (!coloursAndSizes) KeepDefaultCSRow(lines, cs, number);
        lines.post();
    }
    lines.first();
    if (cs.isActive() && !cs.isEmpty()) cs.first();
    return QString();
}
