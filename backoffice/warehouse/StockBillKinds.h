#pragma once
// The stock documents as descriptions of one stock bill: opening stock
// (CKInitStore, "期初库存商品录入单"), transfer (CKMove, "仓库调拨单"), other
// stock in and out (CKOtherInOut, "其他出入库单"), loss (CKLose, "报损单"),
// combining (CKCombine, "组装单") and splitting (CKDepart, "拆卸单").
// Each is a row of StockBillSettings (tables, keys, numbering, footer, what a
// red copy negates, its store fields and texts); the life cycle and the
// postings (db/PostingStockBill.h) are StockBillKind's, once for all.

#include "backoffice/documents/DocumentKind.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Everything the stock documents differ in.
struct StockBillSettings {
    QString table;     // CKMove: the master; lines and colour-size rows add "Detail", "DetailCS"
    QString moduleNo;  // frmCKMove
    QString formClass; // TfrmCKMove
    QString caption;   // "仓库调拨单"
    QString picker;    // TfrmSelectCKMove: the picker of "查询单"
    QString storeCaption = QStringLiteral("仓库"); // the store's label and required-field word
    bool transfer = false;   // two stores (OutStoreNo, Tag 7; InStoreNo, Tag 8) and a sale value
    bool otherInOut = false; // the class (InOutFlag) and the business type (InOutTypeNo)
    bool opening = false;    // posts the cost and imports text files
    bool loss = false;       // moves the store's lost quantity
    // Combining and splitting: the product (GoodsNo, ColorNo, SizeNo,
    // Quantity) on the master, its components on the lines.
    bool twin = false;
    bool splitting = false;
    QString quantityCaption;                               // "组装数量" / "拆卸数量"
    QString storeMissing, productMissing, quantityMissing; // the checks' own texts
};

class StockBillKind : public DocumentKind {
  public:
    explicit StockBillKind(const StockBillSettings& s);
    const StockBillSettings& settings() const { return m_s; }

    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    // The control the first failed check focuses (empty: none).
    QString validateFocus(const DataSet& master, const DataSet& lines) const;
    void save(DocumentContext& ctx) const override;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
    void red(DocumentContext& ctx) const override;

  private:
    StockBillSettings m_s;
};

const StockBillKind& InitStoreKind();
const StockBillKind& StockMoveKind();
const StockBillKind& OtherInOutKind();
const StockBillKind& StockLoseKind();
const StockBillKind& CombineKind();
const StockBillKind& DepartKind();
// All of them, in the menu's order; each lives as long as the program.
const QVector<const StockBillKind*>& StockBillKinds();
// The kind of a form name (frmCKMove); null for another.
const StockBillKind* StockBillKindOf(const QString& moduleNo);

// The first failed check: its text (empty when the document may be saved)
// and the control it focuses (empty: none).
struct StockBillCheck {
    QString text;
    QString focus;
};
StockBillCheck FirstFailedStockCheck(const StockBillKind& kind, const DataSet& master, const DataSet& lines);
