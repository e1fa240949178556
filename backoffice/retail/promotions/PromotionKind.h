#pragma once
// The promotion scheme ("促销方案设置", QTCXOrder) as a document kind: a set of
// goods, a validity period and one of nine modes with its figures. The tills
// download approved schemes; approving a price promotion (modes 6, 7 and 8)
// also writes it into the goods master, which the till's line pricing reads,
// and cancelling the approval takes it off again. Approving a buy-and-get-back
// scheme (mode 4) makes sure the rebate goods "ZS001" exists.
//
// Everything here is GUI-free: the window (uQTCXOrder.h) only binds controls
// and calls these routines.

#include "backoffice/documents/DocumentKind.h"
#include "core/db/Decimal.h"

#include <QString>
#include <QVector>

// One promotion mode: its CXFlag and its shown text (the texts of modes 2, 3,
// 4, 7 and 8 end in a blank, which belongs to the text).
struct PromotionMode {
    int flag;
    const char* text;
};
const QVector<PromotionMode>& PromotionModes();
// The price modes, whose approval writes the goods master: 6 time-limited,
// 7 quantity-limited, 8 both.
bool IsGoodsPriceMode(int mode);
// Modes 3, 4 and 5 need both CXQty and GiftQty.
bool NeedsBuyAndGift(int mode);

// The first failed check before saving: its text (empty when the scheme may
// be saved) and the control it focuses (empty: none).
struct PromotionCheck {
    QString text;
    QString focus;
};
PromotionCheck FirstFailedPromotionCheck(const DataSet& master, const DataSet& lines);

class PromotionKind : public DocumentKind {
  public:
    PromotionKind();
    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
};
const PromotionKind& QTCXOrderKind();

// The rebate goods of mode 4 ("ZS001", "优惠返利(买送)"): made when no goods has
// that code, under the goods' key lock inside the caller's transaction (or
// one of its own), so two approvals at once make it once. Returns its GoodsNo.
QString EnsureRebateGoods(Connection& c);

// Writes the promotion of the stored scheme's lines into their goods in one
// statement, in line order: approving, SalesPrice and SalesQty from the line,
// SalesType 1, 2 or 3 by mode, the scheme's dates for modes 6 and 8 (none
// for 7); cancelling, SalesPrice and SalesQty back from the line's Old
// copies, SalesType 0 and no dates, so no till sells the restored price as a
// promotion. Each goods takes a new change number (DownLogNo): the highest
// plus 1, 2, ... in line order, under the goods' change-number lock. Lines
// whose goods no longer exist are left out. Returns how many goods changed.
int WriteGoodsPromotion(Connection& c, const QString& orderNo, int mode, bool approving);

// The discount a newly filled line proposes: the goods' ProduceArea when it
// reads as a number above 0, else 100.
Decimal ProposedLineDiscount(const QVariant& produceArea);

// The promotion columns of the current line from the current goods row
// (which has SRefPrice, SalesPrice, SalesQty and ProduceArea): SPrice and
// OldSPrice the reference sale price, SalesPrice, SalesQty and their Old
// copies the goods' current values, Discount and OldDiscount as proposed.
// The shown goods columns (SRefPrice, BRefPrice) too, where the line has them.
void FillPromotionLine(DataSet& line, const DataSet& goods);

// "加载所有商品": every line of the scheme replaced by one line per goods that
// is not stopped, in goods order, numbered 1, 2, ... and filled as above.
// Returns how many lines there are now (the next line's serial follows it).
int LoadAllGoodsLines(Connection& c, DataSet& lines, const QString& orderNo);
