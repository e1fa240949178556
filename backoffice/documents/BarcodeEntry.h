#pragma once
// Filling a goods bill by barcode, without widgets: a scanned or imported
// colour-size barcode, cut by the account's prefix and suffix lengths
// (intBarFirstLen, intBarLastLen), is looked up in JBClothBarcode (goods
// that are stopped are not found); the quantity goes onto the goods' line
// (a new one when the bill has none) and onto its colour-size row. Count
// files of "barcode,quantity" lines are read the same way, and a goods line is
// found by its code or name.
//
// The bill window owns the datasets and calls these routines from its
// barcode panel, its "导入盘点" entry and its "查找商品" entry.

#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class Connection;

// The scanned code without its first `firstLen` and last `lastLen` characters
// (empty when nothing is left).
QString CutBarcode(const QString& scanned, int firstLen, int lastLen);

// What a barcode names: the goods, colour and size, and the goods' columns.
struct BarcodeGoods {
    QString goodsNo, colorNo, sizeNo;
    QString code;      // the barcode as looked up (cut)
    QVariantMap goods; // the JBGoods row, by column name in lower case
};

// One row for BarcodeEntry::AddBarcodesToFreeLines.
struct BarcodeQuantity {
    QString barcode;
    Decimal quantity;
    // The goods, colour and size the caller has just written this barcode
    // for, when it has (an import): the barcode is then only counted, not
    // read back, as long as it names exactly one row.
    QString goodsNo = {}, colorNo = {}, sizeNo = {};
};

class BarcodeEntry {
  public:
    // moduleNo tells the stock-take form ("frmCKCheck"), which counts
    // RealQuantity against the book stock instead of adding Quantity.
    BarcodeEntry(Connection& c, DataSet& master, DataSet& lines, DataSet& csRows, const QString& moduleNo);
    ~BarcodeEntry();
    BarcodeEntry(const BarcodeEntry&) = delete;
    BarcodeEntry& operator=(const BarcodeEntry&) = delete;

    // Fills the current line, which has no goods, from a barcode's goods and
    // returns the line's SerialNo. The bill window hands in its own line entry
    // (prices, units); the default takes the next SerialNo and the goods'
    // number, code, name, unit and colour-size option.
    using LineFiller = std::function<qlonglong(DataSet& lines, const BarcodeGoods& goods)>;
    void setLineFiller(LineFiller filler) { m_filler = std::move(filler); }

    // The goods of a scanned code (cut by the account's lengths); none when unknown or stopped.
    std::optional<BarcodeGoods> FindBarcode(const QString& scanned);
    // Adds the quantity to the goods' line and colour-size row; false after
    // "没有找到该条形码！" when the barcode is unknown (nothing changed).
    bool AddByBarcode(const QString& barcode, Decimal quantity);
    // Goes to the first line without goods (appending one when there is
    // none), adds the barcode there and, on success, moves to the next line
    // (appending one at the end).
    bool AddBarcodeToFreeLine(const QString& barcode, Decimal quantity);
    // Adds many rows, in order, as AddBarcodeToFreeLine one row after the
    // other would (the same lines, colour-size rows, current rows and one
    // "没有找到该条形码！" per unknown barcode), but reads every barcode and
    // its goods in a few statements instead of two per row. Returns how many
    // rows were added.
    int AddBarcodesToFreeLines(const QVector<BarcodeQuantity>& rows);

    // Adds the records of a count file in turn. A line is the barcode, a
    // comma and the quantity; an empty line or one ending with its first comma
    // is skipped; an unknown barcode says so and the import goes on. Every
    // line is checked before the first is added: a NUL or a quantity that is
    // no number refuses the file with "导入数据失败！原因：" and the line and
    // field ("第2行：【数量】必须是数字。"), adding nothing; a database
    // failure stops it there, the lines added before staying.
    // Returns false when it stopped.
    bool ImportCheckLines(const QStringList& records);
    // Reads the file (see ReadCountFile) and imports it; false when it could
    // not be read or the import stopped, after saying so.
    bool ImportCheckFile(const QString& path);

  private:
    void watch(DataSet& ds);
    void rebuildIndex();
    int lineOfGoods(const QString& goodsNo);
    // The row of the colour-size key (see csKey in the source), made current; -1 when none.
    int csRowOf(const QString& key);
    int firstFreeLine();
    void addToRows(qlonglong serial, const BarcodeGoods& hit, Decimal quantity);
    void countToRows(qlonglong serial, const BarcodeGoods& hit, Decimal quantity);
    qlonglong fillLine(const BarcodeGoods& hit);
    // Adds a found barcode's quantity to the goods' line and colour-size row;
    // `full` gives the goods' columns when a new line is filled.
    void addFound(BarcodeGoods hit, const std::function<std::optional<BarcodeGoods>()>& full,
                  Decimal quantity);
    void toFreeLine();
    void toNextLine();

    Connection& m_c;
    DataSet& m_master;
    DataSet& m_lines;
    DataSet& m_cs;
    bool m_stockTake = false;
    LineFiller m_filler;
    // While a batch runs without a filler of the window's: the largest
    // SerialNo of the lines, kept as lines are filled (0 = count again).
    qlonglong m_maxSerial = 0;
    bool m_batch = false;
    // Where each goods' first line and each colour-size row is, rebuilt when
    // the rows changed by other hands.
    bool m_dirty = true;
    int m_selfChange = 0;
    // Visible rows, checked against their keys at every use.
    QHash<QString, int> m_goodsLine;
    QHash<QString, int> m_csRow;
    QList<QMetaObject::Connection> m_watching;
};

// The text of a count file: UTF-16 after its byte-order mark, UTF-8 when the
// bytes are valid UTF-8, else the legacy Chinese code page (GBK), as the
// counting devices write it. Lines
// split at line breaks ("\r\n" or "\n"); nothing else is trimmed.
QStringList DecodeCountFile(const QByteArray& bytes);
// Reads a count file; throws std::runtime_error when it cannot be read.
QStringList ReadCountFile(const QString& path);

// Moves to the first line whose GoodsCode equals the text exactly, else the
// first whose GoodsName does; false (the current line stays) without a match
// or when the lines lack either column.
bool FindGoodsLine(DataSet& lines, const QString& text);

// Enter in the barcode panel: what the panel does next.
enum class BarcodePanelStep {
    Added,         // added; clear the barcode and focus it again (the quantity stays)
    NotFound,      // unknown barcode (said); clear and focus the barcode
    FocusBarcode,  // "请输入条形码！" was shown
    FocusQuantity, // "请输入数量！" was shown
    NotEditing,    // "单据不是在编辑状态，不能输入货品！" was shown
};
// Checks the panel's texts in order and adds the barcode to a free line.
// A quantity that is no number is refused with the message of the count file.
BarcodePanelStep BarcodePanelEnter(BarcodeEntry& entry, const QString& barcodeText,
                                   const QString& quantityText, bool editing);
