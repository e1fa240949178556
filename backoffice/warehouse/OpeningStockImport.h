#pragma once
// The opening stock's text import ("导入期初"): one line per text line,
// barcode, quantity, price and name separated by commas. The barcode ends at
// the first comma, the quantity at the second, the price at the third; the
// name is the rest of the line and may itself hold commas. A missing comma
// leaves the field it would end empty and passes the rest on, so "B1,5,Coat"
// is B1, 5, no price, Coat. A line without a name is skipped; an empty price
// is "0". The quantity is a decimal number with a point.
//
// A barcode that is not known makes a goods item of it (AddImportedGoods):
// the goods row and its barcode in one transaction, key and change number
// taken under lock; the window makes those of a whole file in one
// transaction (AddImportedGoodsOfFile).
//
// Making a goods item is the goods list's add: an operator without 新增 on
// 商品资料 makes none. AddImportedGoods and AddImportedGoodsOfFile then throw
// AddRightRefused (core/AddRights.h) naming the first barcode they would
// have made, before anything is written.
//
// Before any goods is made every field of the file is checked
// (CheckOpeningStockLines): a line without a barcode, a text holding a NUL
// character, a barcode or a new goods' name longer than its column, or a
// quantity or price that is no number stops the import at that line, and
// nothing of the file is written.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

struct OpeningStockLine {
    QString barcode;
    QString quantity; // as written
    QString price;    // "0" when empty
    QString name;
};

// Splits one text line; false for a line to skip (no name).
bool ParseOpeningStockLine(const QString& line, OpeningStockLine& out);

// The line's quantity; false when it is no decimal number with a point.
bool OpeningStockQuantity(const OpeningStockLine& line, Decimal& quantity);

// The goods of a barcode that JBClothBarcode or JBGoods knows; else a new
// goods item: GoodsCode and BarCode the barcode, the name (the barcode when
// empty), SRefPrice the price, CSOptions 0, BarcodeType 1, colour and size
// groups "001", with its barcode row at colour and size "001" (no BarNo).
// Runs its own transaction; returns the goods' key and whether it was made.
// An empty barcode makes no goods: it throws DbError.
struct ImportedGoods {
    QString goodsNo;
    bool created = false;
};
// `known`, when given, is KnownImportBarcodes' answer for the file: a barcode
// in it is taken from there, one not in it is asked only under the lock. The
// lock is the goods table's, from the transaction's start, so two
// workstations importing one new barcode at once make one goods.
ImportedGoods AddImportedGoods(Connection& c, const QString& barcode, const QString& name,
                               const QString& price, const QHash<QString, QString>* known = nullptr);

// The goods of every line of a file that passed CheckOpeningStockLines, as
// AddImportedGoods makes them, but all in one transaction: the goods of a
// whole file are made or none is. `known` is the check's answer; a barcode
// not in it is asked again under the goods table's lock. Returns barcode ->
// GoodsNo of the goods it made (colour and size "001"). Throws DbError.
QHash<QString, QString> AddImportedGoodsOfFile(Connection& c, const QVector<OpeningStockLine>& lines,
                                               const QHash<QString, QString>& known);

// The goods of those barcodes that JBClothBarcode or JBGoods knows (barcode ->
// GoodsNo), asked as AddImportedGoods asks, in a few statements for a whole file.
QHash<QString, QString> KnownImportBarcodes(Connection& c, const QStringList& barcodes);

// The refusal of the first line (numbered from 1 in the file) whose barcode
// is empty, whose texts hold a NUL character, whose quantity or price is no
// number, or whose barcode or name (for a barcode the account does not know,
// whose goods the import makes) does not fit its column, naming the line and
// the field ("第3行：【数量】必须是数字。"); empty when every line passes. `known` gets
// KnownImportBarcodes' answer for the lines before the refused one (the whole
// file when none is). Writes nothing.
QString CheckOpeningStockLines(Connection& c, const QStringList& text, QHash<QString, QString>& known);

// Reads the import file: UTF-8 when valid, else GBK; a UTF-16 byte-order
// mark selects UTF-16. Throws std::runtime_error when it cannot be read.
QStringList ReadOpeningStockFile(const QString& path);
