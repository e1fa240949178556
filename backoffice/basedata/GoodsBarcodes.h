#pragma once
// Custom barcodes: the barcodes of a goods variant (goods, colour, size) that
// a business keeps of its own, beside the generated ones of the goods save
// (GoodsData.h). They are JBClothBarcode rows that carry a BarNo, unique
// among all rows; a generated row carries none (Null), whoever wrote it (the
// goods save, the bill import, the opening stock). So the custom-barcode
// save deletes only rows by a BarNo it was given, and never a row without
// one. A new row's BarNo is the largest plus one, taken under the counter's
// lock inside the saving transaction, so two workstations never take the
// same number. No window needed; every value is bound.

#include "core/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

// One row of the custom-barcode grid.
struct CustomBarcodeRow {
    QString goodsNo;
    QString goodsCode; // for the messages
    QString colorNo;
    QString sizeNo;
    QString barCode;
    QVariant barNo; // Null for a row not stored yet
};

// Rows without goods (no GoodsNo, or no code) are no rows: they go first.
void DropRowsWithoutGoods(QVector<CustomBarcodeRow>& rows);
// The first row without a barcode ("【code】:【条码】不能为空。") or without a
// colour or size ("【code】:【颜色, 尺码】不能为空。") refuses the save; an
// empty text when every row is complete.
QString CheckCustomBarcodes(const QVector<CustomBarcodeRow>& rows);
// Told how many rows of how many are done; returning false stops the work
// (where it can stop: a read, not a save).
using CustomBarcodeProgress = std::function<bool(int done, int total)>;

// Stores exactly the rows given, in one transaction: each row with a BarNo
// replaces the stored row of that number (a row stored as given is left
// alone), each row without one is added under the next number. Every goods
// whose barcodes changed (the new goods of a row and the one it had) gets a
// new change number (RaiseGoodsChangeNo) in the same transaction, so the
// tills' next download takes its barcodes. After the commit the new rows hold
// their numbers; after a failure nothing is written and the rows are as they
// were. The rows go in batches of several to a statement, and progress is
// told after each batch. Throws DbError.
void SaveCustomBarcodes(Connection& c, QVector<CustomBarcodeRow>& rows,
                        const CustomBarcodeProgress& progress = {});
// "删除条码": deletes the stored barcode of that number and raises its goods'
// change number, in one transaction; a Null number deletes nothing. Returns
// the rows deleted.
int DeleteCustomBarcode(Connection& c, const QVariant& barNo);
// Gives the goods (repeats and empty keys ignored) one new change number
// (DownLogNo, NextChangeNo of JBGoods), inside the caller's transaction
// (throws DbError without one): whatever writes a goods' barcodes calls it
// for those goods, once per batch, before its commit.
void RaiseGoodsChangeNo(Connection& c, const QStringList& goodsNos);
