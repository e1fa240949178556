#pragma once
// How a goods line of a bill gets its goods and its opening prices: a code,
// name or barcode typed into the line (LookupGoodsByText), goods chosen in
// the multi-goods selector (WMGoodsChosen, once per chosen goods), or the
// barcode and import paths; all of them end in FillLineFromGoods.
//
// The opening price depends on the kind of document and on the account's
// purchase and sale price options; each option is one row of a table of
// price rules tried in order, the first price that is not 0 winning. Every
// partner and goods number is a bound value.

#include "backoffice/documents/LineArithmetic.h"
#include "core/db/Condition.h"

#include <QString>
#include <QVector>
#include <functional>

// ---- prices ------------------------------------------------------------------------------------

enum class PriceRule {
    BuyRef,
    LastBuy,
    SupplierLevel,
    BuyFromCost,
    SaleRef,
    LastSale,
    ClientLevel,
    SaleFromCost
};

// One value of the purchase option (intBuyPriceType) or the sale option
// (intSalePriceType): its text and the rules it tries, in order.
struct PriceOption {
    int value;
    const char* text;
    QVector<PriceRule> rules;
};
// The purchase options 0 to 3; any other value is the last one (cost price).
const QVector<PriceOption>& BuyPriceOptions();
// The sale options 0 to 4; a value outside them is "成本价" (3). Under 4 the
// client's level price becomes the line's discount on the sales order and the delivery.
const QVector<PriceOption>& SalePriceOptions();
const PriceOption& BuyPriceOption(int value);
const PriceOption& SalePriceOption(int value);

// Where the price rules read: the account, the directory (CPriceX, CPriceY
// of the account's AccountInfo row, read afresh at every use) and the options.
struct PriceContext {
    Connection* account = nullptr;
    Connection* msdb = nullptr; // null: the cost factors are 1
    int accountNo = 0;
    int buyPriceType = 0;
    int salePriceType = 0;
};

// The price rules; `goods` is positioned on the goods row. Each gives 0 when nothing applies.
Decimal BuyRefPrice(const DataSet& goods);
Decimal SaleRefPrice(const DataSet& goods);
// The price of the goods on the latest receipt (or delivery) of the partner,
// approved or not; on one day, the highest document number.
Decimal LastBuyPriceOf(Connection& c, const QString& supplierNo, const QString& goodsNo);
Decimal LastSalePriceOf(Connection& c, const QString& clientNo, const QString& goodsNo);
// The goods' BPriceLevel<n> (SPriceLevel<n>) of the partner's PriceLevel n;
// 0 for level 0, an unknown partner, or a level the goods have no column for.
Decimal SupplierLevelPrice(Connection& c, const DataSet& goods, const QString& supplierNo);
Decimal ClientLevelPrice(Connection& c, const DataSet& goods, const QString& clientNo);
// CostPrice × CPriceX (CPriceY); a Null factor or no account row counts as 1.
Decimal BuyPriceFromCost(const PriceContext& ctx, const DataSet& goods);
Decimal SalePriceFromCost(const PriceContext& ctx, const DataSet& goods);

Decimal RunPriceRule(const PriceContext& ctx, PriceRule rule, const DataSet& goods, const QString& partnerNo);
Decimal BuyPriceOf(const PriceContext& ctx, const DataSet& goods, const QString& supplierNo);
Decimal SalePriceOf(const PriceContext& ctx, const DataSet& goods, const QString& clientNo);

// ---- the line entry ------------------------------------------------------------------------------

class LineEntry : public LineArithmetic {
  public:
    // `lines` the bill's lines, `master` its master row, `detailCS` its
    // colour-size rows (may be null). The context's account connection
    // also answers the goods look-ups.
    LineEntry(DataSet& lines, DataSet& master, DataSet* detailCS, const QString& moduleNo,
              const PriceContext& prices);

    DataSet& master() const { return m_master; }
    PriceContext& prices() { return m_prices; }

    // One goods chosen in the selector (its GoodsNo as text): fills the
    // current line when the goods exists, then moves to the next line,
    // appending one after the last.
    void WMGoodsChosen(const QString& goodsNo);
    // The change handler of GoodsCode and GoodsName: a code, name or barcode
    // of active goods fills the line; otherwise the goods selector opens preset with the text.
    void LookupGoodsByText(const QString& field);
    // Fills the current line from the current row of `goods`; returns the
    // line's SerialNo (0 when `goods` is empty).
    virtual int FillLineFromGoods(DataSet& goods, const QString& barCode);
    // Runs at the end of every successful fill: the window's afterFillLine
    // when it set one (a stock-take reads the line's book stock there).
    virtual void AfterFillLine() {
        if (afterFillLine) afterFillLine();
    }
    std::function<void()> afterFillLine;
    // Asked before a goods fills the current line: false leaves the line as
    // it was (the window has said why), and the fill returns 0.
    std::function<bool(const DataSet& goods)> mayFillLine;
    void SetLinePrices(DataSet& goods);
    // The master's store into the line, when the line has StoreNo and StoreName.
    void CopyStoreToLine();
    // The ellipsis of the GoodsCode column: clears the code, which opens the
    // goods selector. Nothing on a read-only grid.
    void GoodsCodeButtonClick(bool gridReadOnly);
    // Appends a line with the next SerialNo.
    virtual void AppendLine();

    // Opens the multi-goods selector preset with the text under the standing
    // condition; its choices come back through WMGoodsChosen. By default
    // TfrmSelectGoods, owned by the active window.
    std::function<void(const QString& text, const Condition& where)> openGoodsSelector;

  protected:
    void RunRule(LineRule rule, const QString& column) override;

  private:
    DataSet& m_master;
    DataSet* m_detailCS;
    PriceContext m_prices;
};
