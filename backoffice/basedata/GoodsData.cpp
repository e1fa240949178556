/*
 * Saves, copies, searches and deletes goods together with what hangs on them: generated
 * colour-size barcodes, own colour and size groups, price breaks and components. A save runs from
 * SaveGoods (fill, check, transaction, log) through WriteGoods, which takes the change number and
 * key, prepares the record, writes the row and then the details. That order matters: groups must
 * exist before the row names them, and old groups can only be dropped once the row no longer does.
 * Functions for new goods work from member lists and codes held in memory, so a run over many
 * goods asks the database less.
 */
#include "backoffice/basedata/GoodsData.h"

#include "backoffice/basedata/ColorSizeData.h"
#include "core/Globals.h"
#include "core/InputText.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "db/InUseRegistry.h"
#include "db/Procedures.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <QSqlQuery>

// Rows written several to a statement ("INSERT INTO t(a, b) VALUES (?, ?), (?, ?), ..."):
// a goods' barcodes and group members are a handful of rows each, and an
// import writes them for thousands of goods. A statement per row costs the
// server a round trip each, and SQLite a statement run through the driver
// each, which weighs more than the rows. Up to 32 rows and about 64 values to
// a statement: SQLite names every "?" of a statement by a list walk, so a
// statement's cost grows with the square of its values.
void InsertRows(Connection& c, const QString& head, int width, const QVariantList& values) {
    // A barcode row of 4 values gives 64 / 4 = 16 rows to a statement, a group member of 2 values
    // gives 32. A row wider than 64 values would divide to 0, and the lower bound keeps it at one
    // row so that the loop below still advances.
    const int perStatement = qBound(1, 64 / qMax(1, width), 32);
    // For a width of 2 the repeated text "?, ?, " loses its last two characters and becomes "(?,
    // ?)".
    const QString rowMarks =
        QStringLiteral("(") + QStringLiteral("?, ").repeated(width).chopped(2) + QStringLiteral(")");
    // The width must be 1 or more and the list must hold whole rows, because the division drops a
    // remainder. An empty list gives 0 rows and no statement is sent, so callers need not test for
    // it.
    const qsizetype rows = values.size() / width;
    const auto statementFor = [&](qsizetype count) {
        QStringList marks;
        for (qsizetype i = 0; i < count; ++i)
            marks << rowMarks;
        return head + QStringLiteral(" VALUES ") + marks.join(QStringLiteral(", "));
    };
    // The text of a full statement is the same for every one: made once.
    const QString fullSql = rows >= perStatement ? statementFor(perStatement) : QString();
    for (qsizetype first = 0; first < rows; first += perStatement) {
        // With 40 rows of 4 values the rounds take 16, 16 and 8 rows. Only the last, shorter round
        // needs a text of its own; the full text is left empty when there are fewer rows than one
        // full statement, and then no round asks for it.
        const qsizetype count = qMin<qsizetype>(perStatement, rows - first);
        const QString sql = count == perStatement ? fullSql : statementFor(count);
        c.execReused(sql, values.mid(first * width, count * width)).finish();
    }
}

namespace {

// Used as the table name in statements and also as the name given to TakeUnderLock and
// TransactionGuard, so that change numbers, saves and deletes all go by the same lock.
const QString kGoods = QStringLiteral("JBGoods");
const QString kGoodsNo = QStringLiteral("GoodsNo");
const QString kGoodsCode = QStringLiteral("GoodsCode");
const QString kBarCode = QStringLiteral("BarCode");
const QString kCSOptions = QStringLiteral("CSOptions");
const QString kCGroupNo = QStringLiteral("CGroupNo");
const QString kSGroupNo = QStringLiteral("SGroupNo");
const QString kBarcodeType = QStringLiteral("BarcodeType");

// A column the record was not opened with reads like a blank one. The checks and defaults below
// therefore need no separate test for a missing column, but a required field that is missing is
// refused as empty.
QString textOf(const DataSet& ds, const QString& field) {
    return ds.hasField(field) ? ds.text(field).trimmed() : QString();
}

// Null, or a text of blanks (a Decimal has no text form through QVariant).
bool emptyValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

// Null and "" count as 0.
QVariant orZero(const QVariant& v) {
    return emptyValue(v) ? QVariant(0) : v;
}

// A missing column counts as zero, in line with textOf, which makes a missing unit and a missing
// quantity agree in CheckGoodsSave.
bool nonZero(const DataSet& ds, const QString& field) {
    return ds.hasField(field) && !ds.asDecimal(field).isZero();
}

// A column missing from the record is skipped without an error. Where the value must reach the
// table all the same, the caller has to write it itself, as WriteGoods does for DownLogNo.
void setField(DataSet& ds, const QString& field, const QVariant& v) {
    if (ds.hasField(field)) ds.setValue(field, v);
}

// The keys in the order given, each once, without empty ones.
QStringList distinctKeys(const QStringList& keys) {
    // Keys are compared after trimming: "02", " 01", "02 " and "" give "02", "01". The member
    // inserts rely on this, since a repeated key would write the same group and member pair twice.
    QStringList out;
    QSet<QString> seen;
    for (const QString& k : keys) {
        const QString key = k.trimmed();
        if (key.isEmpty() || seen.contains(key)) continue;
        seen.insert(key);
        out << key;
    }
    return out;
}

// The stored goods' colour and size groups (empty for a goods not stored).
std::pair<QString, QString> storedGroups(Connection& c, const QString& goodsNo) {
    // An empty pair stands both for no key and for a goods not stored yet. isOwnGroup answers
    // false to an empty group number, so such a goods gets new groups.
    if (goodsNo.isEmpty()) return {};
    QSqlQuery& q =
        c.queryReused(QStringLiteral("SELECT CGroupNo, SGroupNo FROM JBGoods WHERE GoodsNo=?"), {goodsNo});
    std::pair<QString, QString> groups;
    if (q.next()) groups = {q.value(0).toString(), q.value(1).toString()};
    q.finish();
    return groups;
}

// The group is the goods' own: named after the code, and no other goods uses it.
bool isOwnGroup(Connection& c, const ColorSizeGroupKind& kind, const QString& groupNo,
                const QString& goodsCode, const QString& goodsNo) {
    // The system group serves every goods without colours or sizes, so it is never anyone's own,
    // whatever its name; taking it for one would let a save rewrite its members.
    if (groupNo.isEmpty() || groupNo == kSystemColorSizeKey) return false;
    // The group's key column has the same name in JBGoods, so %1 serves both tables. No row comes
    // back when the group does not exist or bears another name than the code, and 1 comes back
    // when another goods names it; only a row with 0 means own.
    QSqlQuery& q = c.queryReused(
        QStringLiteral("SELECT CASE WHEN EXISTS(SELECT 1 FROM JBGoods x WHERE x.%1=g.%1 AND x.GoodsNo<>?) "
                       "THEN 1 ELSE 0 END FROM %2 g WHERE g.%1=? AND g.%3=?")
            .arg(kind.keyField, kind.table, kind.nameField),
        {goodsNo, groupNo, goodsCode});
    const bool own = q.next() && q.value(0).toInt() == 0;
    q.finish();
    return own;
}

// The goods' colour-size barcode rows, in the order given.
void insertClothBarcodes(Connection& c, const QString& goodsNo, const QVector<ClothBarcode>& rows) {
    // The values must follow the column list of the statement below, four to a row; InsertRows
    // only counts them and cannot notice a swapped pair.
    QVariantList values;
    values.reserve(rows.size() * 4);
    for (const ClothBarcode& r : rows)
        values << goodsNo << r.barCode << r.colorNo << r.sizeNo;
    InsertRows(c, QStringLiteral("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo)"), 4, values);
}

// Gives the goods a group holding exactly these members and returns its key for the goods row. A
// group that is the goods' own keeps its key and has its members replaced. A group that is shared
// or named otherwise is left as it is and a new one is made, because changing it would change the
// colours or sizes of other goods.
QString saveOwnGroup(Connection& c, const ColorSizeGroupKind& kind, const QStringList& members,
                     const QString& goodsCode, const QString& currentGroupNo, const QString& goodsNo,
                     GroupKeysTaken* keys) {
    QString key;
    if (isOwnGroup(c, kind, currentGroupNo, goodsCode, goodsNo)) {
        key = currentGroupNo;
        c.execReused(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(kind.detailTable, kind.keyField), {key})
            .finish();
    } else {
        // A new own group takes the goods' key when no group has it (one look
        // by the key), else the next serial of the group table.
        bool free = false;
        // With a GroupKeysTaken the answer usually comes from memory, which spares a run over many
        // goods one query each; without one the group table is asked for this single key.
        if (keys) {
            free = !goodsNo.isEmpty() && !keys->taken(c, kind, goodsNo);
        } else if (!goodsNo.isEmpty()) {
            QSqlQuery& q = c.queryReused(
                QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(kind.table, kind.keyField), {goodsNo});
            free = !q.next();
            q.finish();
        }
        key = free ? goodsNo : NextSerialNo(c, kind.table, kind.keyField, kGoodsKeyWidth);
        c.execReused(QStringLiteral("INSERT INTO %1(%2, %3) VALUES(?, ?)")
                         .arg(kind.table, kind.keyField, kind.nameField),
                     {key, goodsCode})
            .finish();
        // The look-ahead in taken() may have noted this very key as free. Without this line a
        // later goods whose own key equals a serial handed out here would be told it is free, and
        // would insert a second group under it.
        if (keys) keys->add(kind, key);
    }
    QVariantList rows;
    for (const QString& member : distinctKeys(members))
        rows << key << member;
    // Runs after the old members were deleted or the new group row was written. An empty member
    // list leaves a group without members, which then yields no barcodes.
    InsertRows(
        c,
        QStringLiteral("INSERT INTO %1(%2, %3)").arg(kind.detailTable, kind.keyField, kind.member->keyField),
        2, rows);
    return key;
}

// Deletes the group only if it is still there, bears the goods' code as its name and is named by
// no goods. The goods row must therefore be updated or deleted first, or its own reference keeps
// the group alive.
void removeGroupIfUnused(Connection& c, const ColorSizeGroupKind& kind, const QString& goodsCode,
                         const QString& groupNo) {
    if (groupNo.isEmpty() || groupNo == kSystemColorSizeKey) return;
    QSqlQuery& q = c.queryReused(QStringLiteral("SELECT 1 FROM %1 g WHERE g.%2=? AND g.%3=? AND NOT EXISTS("
                                                "SELECT 1 FROM JBGoods x WHERE x.%2=g.%2)")
                                     .arg(kind.table, kind.keyField, kind.nameField),
                                 {groupNo, goodsCode});
    const bool unused = q.next();
    q.finish();
    if (!unused) return;
    // The member rows go before the group row, so that at no moment do they name a group that is
    // gone.
    c.execReused(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(kind.detailTable, kind.keyField), {groupNo})
        .finish();
    c.execReused(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(kind.table, kind.keyField), {groupNo})
        .finish();
}

// The key is what a barcode row stores for its colour or size; the code is what goes into the
// barcode's text.
struct CodedKey {
    QString key;
    QString code;
};

// The join leaves out members whose colour or size no longer exists, and the rows come in the
// database's order of the keys. membersInOrder has to give the same result from memory, so a
// change here belongs there too.
QVector<CodedKey> groupMembers(Connection& c, const ColorSizeGroupKind& kind, const QString& groupNo) {
    QVector<CodedKey> out;
    const ColorSizeKind& m = *kind.member;
    QSqlQuery& q = c.queryReused(QStringLiteral("SELECT b.%1, b.%2 FROM %3 a JOIN %4 b ON b.%1=a.%1 "
                                                "WHERE a.%5=? ORDER BY a.%1")
                                     .arg(m.keyField, m.codeField, kind.detailTable, m.table, kind.keyField),
                                 {groupNo});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    q.finish();
    return out;
}

void replaceBreaks(Connection& c, const QString& goodsNo, const QVector<PriceBreak>& breaks) {
    // The stored breaks are replaced as a whole, so an empty list clears them. The caller's
    // transaction keeps the old ones if a later insert fails.
    c.execReused(QStringLiteral("DELETE FROM JBGoodsDiscount WHERE GoodsNo=?"), {goodsNo}).finish();
    for (const PriceBreak& b : breaks) {
        // The grid's empty filler rows are no breaks.
        if (emptyValue(b.quantity) && emptyValue(b.endQty) && emptyValue(b.price)) continue;
        // An empty end quantity stays Null while the other empty numbers become 0: quantity 10 and
        // price 5 with the rest empty is stored as 10, Null, 5, 0.
        c.execReused(QStringLiteral("INSERT INTO JBGoodsDiscount(GoodsNo, Quantity, EndQty, Price, Amount) "
                                    "VALUES(?, ?, ?, ?, ?)"),
                     {goodsNo, orZero(b.quantity), emptyValue(b.endQty) ? QVariant() : b.endQty,
                      orZero(b.price), orZero(b.amount)})
            .finish();
    }
}

// The next change number of the goods (DownLogNo), under the goods table's
// lock as NextChangeNo takes it: the largest plus one, read by the engine's
// MAX on the number column's index.
qint64 nextGoodsChangeNo(Connection& c) {
    return TakeUnderLock(c, kGoods, [&]() -> qint64 {
        QSqlQuery& q = c.queryReused(QStringLiteral("SELECT MAX(DownLogNo) FROM JBGoods"), {});
        // MAX gives one row even for an empty table, with Null in it, hence the test for Null: the
        // first number is then 1. With 41 as the largest the next is 42.
        const qint64 largest = q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() : 0;
        q.finish();
        return largest + 1;
    });
}

} // namespace

// Replaces the whole bill of materials, so a list that is empty or holds only blank keys clears
// it. Blank rows are left out of the check and of the insert alike.
void replaceComponents(Connection& c, const QString& goodsNo, const QVector<GoodsComponent>& components) {
    // A bill that holds its own product, directly or through its components,
    // would make every expansion of it endless: refused before anything is written.
    QStringList wanted;
    for (const GoodsComponent& m : components)
        if (!m.cGoodsNo.trimmed().isEmpty()) wanted << m.cGoodsNo.trimmed();
    if (const QString cycle = ComponentCycleOf(c, goodsNo, wanted); !cycle.isEmpty()) {
        // The key returned is the component entered in this bill, not the deeper one that closes
        // the loop, so the message names a row the user can find in the grid. A component without
        // a stored name is shown by its key.
        QString name = c.scalar(QStringLiteral("SELECT GoodsName FROM JBGoods WHERE GoodsNo=?"), {cycle}).toString();
        if (name.isEmpty()) name = cycle;
        throw DbError(QStringLiteral("商品") + name + QStringLiteral("包含了本商品，物料清单不能循环！"));
    }
    c.execReused(QStringLiteral("DELETE FROM JBGoodsCombine WHERE GoodsNo=?"), {goodsNo}).finish();
    for (const GoodsComponent& m : components) {
        if (m.cGoodsNo.trimmed().isEmpty()) continue;
        c.execReused(QStringLiteral("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity, LoseRate) "
                                    "VALUES(?, ?, ?, ?)"),
                     {goodsNo, m.cGoodsNo.trimmed(), orZero(m.quantity), orZero(m.loseRate)})
            .finish();
    }
}

// Returns the first of the given components that leads back to the product, or an empty text. With
// product A, component B and stored bills B to C and C to A, the walk takes B, then C, then meets
// A and returns B. A product listed as its own component is found at once.
QString ComponentCycleOf(Connection& c, const QString& productNo, const QStringList& components) {
    QHash<QString, QStringList> below;
    // The product's own stored bill is left out because the given list is about to replace it. The
    // other bills are read once, which makes the walks below run without further queries.
    QSqlQuery q =
        c.query(QStringLiteral("SELECT GoodsNo, CGoodsNo FROM JBGoodsCombine WHERE GoodsNo<>?"), {productNo});
    while (q.next())
        below[q.value(0).toString()] << q.value(1).toString();
    for (const QString& first : components) {
        QSet<QString> seen;
        QStringList todo{first};
        while (!todo.isEmpty()) {
            const QString g = todo.takeLast();
            if (g == productNo) return first;
            // A goods reached by two paths is expanded once. This also ends the walk if the stored
            // bills hold a loop that does not touch this product.
            if (seen.contains(g)) continue;
            seen.insert(g);
            todo << below.value(g);
        }
    }
    return QString();
}

// ---- barcodes -------------------------------------------------------------------------------------

QString ColorSizeBarcode(const QString& stem, int csOptions, int barcodeType, const QString& colorCode,
                         const QString& sizeCode) {
    // With stem A100, colour code 01 and size code XL, option 0 gives A100, option 1 gives A10001
    // and option 2 gives A100XL. Options 0 to 2 leave out at least one code, so colours or sizes
    // that differ only in that code share a barcode.
    switch (csOptions) {
    case 0:
        return stem;
    case 1:
        return stem + colorCode;
    case 2:
        return stem + sizeCode;
    default:
        // Every other option value counts as both codes, and only here does the barcode type
        // matter: type 2 gives A100XL01, any other type A10001XL.
        return barcodeType == 2 ? stem + sizeCode + colorCode : stem + colorCode + sizeCode;
    }
}

// Builds the rows without writing them: each colour of the one group with each size of the other,
// so 2 colours and 3 sizes give 6 rows. If either group has no members there are none. The groups
// must already be stored, since their members are read from the database.
QVector<ClothBarcode> GoodsBarcodes(Connection& c, const QString& stem, int csOptions, int barcodeType,
                                    const QString& cGroupNo, const QString& sGroupNo) {
    QVector<ClothBarcode> out;
    if (stem.isEmpty()) return out;
    const QVector<CodedKey> colours = groupMembers(c, ColourGroupKind(), cGroupNo);
    if (colours.isEmpty()) return out;
    const QVector<CodedKey> sizes = groupMembers(c, SizeGroupKind(), sGroupNo);
    for (const CodedKey& colour : colours)
        for (const CodedKey& size : sizes)
            out.push_back({colour.key, size.key,
                           ColorSizeBarcode(stem, csOptions, barcodeType, colour.code, size.code)});
    return out;
}

// Replaces the generated barcodes of a goods and returns how many rows it wrote. The caller's
// transaction has to cover it, or a failed insert would leave the goods without the rows deleted
// before.
int CreateClothBarcode(Connection& c, const QString& goodsNo, const QString& goodsCode,
                       const QString& barCode, int csOptions, int barcodeType, const QString& cGroupNo,
                       const QString& sGroupNo, QVector<ClothBarcode>* written) {
    if (written) written->clear();
    // The goods' barcode comes first, its code second. With neither, the function returns before
    // the delete, so stored rows stay as they are and the result is 0.
    const QString stem = barCode.isEmpty() ? goodsCode : barCode;
    if (stem.isEmpty()) return 0;
    const QVector<ClothBarcode> rows = GoodsBarcodes(c, stem, csOptions, barcodeType, cGroupNo, sGroupNo);
    // Generated rows carry no BarNo; custom rows (BarNo set) are not the save's.
    // "+BarNo": the rows are found by the goods' index; SQLite would take the
    // unique BarNo index for "IS NULL" and walk every generated row of the table.
    c.execReused(QStringLiteral("DELETE FROM JBClothBarcode WHERE GoodsNo=? AND +BarNo IS NULL"), {goodsNo})
        .finish();
    insertClothBarcodes(c, goodsNo, rows);
    if (written) *written = rows;
    return int(rows.size());
}

// Reads a whole colour or size table once, so that barcodes for many new goods can be built
// without a query per goods.
MemberCodes ReadMemberCodes(Connection& c, const ColorSizeKind& kind) {
    MemberCodes out;
    QSqlQuery q = c.query(
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(kind.keyField, kind.codeField, kind.table));
    while (q.next()) {
        const QString key = q.value(0).toString();
        out.code.insert(key, q.value(1).toString());
        // The rank is the size before the insert, so the first key gets 0, the next 1. It keeps
        // the database's own order of the keys, which a text comparison in the program need not
        // match.
        out.rank.insert(key, int(out.rank.size()));
    }
    return out;
}

namespace {
// A group's members as GoodsBarcodes reads them: each key once, those the
// member table holds, in key order.
QVector<CodedKey> membersInOrder(const QStringList& keys, const MemberCodes& codes) {
    QVector<std::pair<int, QString>> ranked;
    // A key without a rank is not in the member table and is dropped, as the join in groupMembers
    // drops it. Ranks differ for each key, so the sort is decided by rank alone.
    for (const QString& key : distinctKeys(keys)) {
        const auto it = codes.rank.constFind(key);
        if (it != codes.rank.cend()) ranked.push_back({it.value(), key});
    }
    std::sort(ranked.begin(), ranked.end());
    QVector<CodedKey> out;
    for (const auto& [rank, key] : ranked)
        out.push_back({key, codes.code.value(key)});
    return out;
}
} // namespace

// Gives from memory what GoodsBarcodes reads from stored groups, and the two must stay in step. A
// list without a known key gives no rows, so for a goods that names the system group the caller
// has to pass that group's members to get the same rows.
QVector<ClothBarcode> NewGoodsClothBarcodes(const QString& stem, int csOptions, int barcodeType,
                                            const QStringList& colours, const QStringList& sizes,
                                            const MemberCodes& colourCodes, const MemberCodes& sizeCodes) {
    QVector<ClothBarcode> rows;
    if (stem.isEmpty()) return rows;
    const QVector<CodedKey> colourMembers = membersInOrder(colours, colourCodes);
    const QVector<CodedKey> sizeMembers = membersInOrder(sizes, sizeCodes);
    for (const CodedKey& colour : colourMembers)
        for (const CodedKey& size : sizeMembers)
            rows.push_back({colour.key, size.key,
                            ColorSizeBarcode(stem, csOptions, barcodeType, colour.code, size.code)});
    return rows;
}

// Only for a goods that has no generated rows yet: nothing is deleted first, so a second call
// would add the rows again. The stem is taken as given, without the fall back to the goods' code
// that CreateClothBarcode makes.
int CreateNewGoodsClothBarcode(Connection& c, const QString& goodsNo, const QString& stem, int csOptions,
                               int barcodeType, const QStringList& colours, const QStringList& sizes,
                               const MemberCodes& colourCodes, const MemberCodes& sizeCodes,
                               QVector<ClothBarcode>* written) {
    if (written) written->clear();
    const QVector<ClothBarcode> rows =
        NewGoodsClothBarcodes(stem, csOptions, barcodeType, colours, sizes, colourCodes, sizeCodes);
    insertClothBarcodes(c, goodsNo, rows);
    if (written) *written = rows;
    return int(rows.size());
}

// Puts the rows of all the goods into one list so that statements fill up across goods: 10 goods
// with 4 barcodes each make 40 rows and go out in 3 statements, where one call per goods would
// need 10. It adds rows and deletes none.
void InsertGoodsClothBarcodes(Connection& c, const QVector<GoodsClothBarcodes>& goods) {
    QVariantList values;
    for (const GoodsClothBarcodes& g : goods)
        for (const ClothBarcode& r : g.rows)
            values << g.goodsNo << r.barCode << r.colorNo << r.sizeNo;
    InsertRows(c, QStringLiteral("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo)"), 4, values);
}

// Lets the database build the barcodes, so the goods rows, their groups and the group members must
// be written before the call. CSOptions is not read and both codes go into each barcode, which
// fits goods with option 3 only. Existing rows are not removed.
void InsertOwnGroupBarcodes(Connection& c, const QStringList& goodsNos, int barcodeType) {
    // The stem as CreateClothBarcode takes it: the barcode, else the code. A
    // missing member code counts as empty, as in ColorSizeBarcode.
    const QString stem = QStringLiteral("COALESCE(NULLIF(g.BarCode, ''), g.GoodsCode)");
    // Joining a Null with || makes the whole text Null, so one member without a code would lose
    // the entire barcode if it were not turned into an empty text here.
    const QString colour = QStringLiteral("COALESCE(k.ColorCode, '')");
    const QString size = QStringLiteral("COALESCE(z.SizeCode, '')");
    // The same order as in ColorSizeBarcode: type 2 puts the size before the colour. A change to
    // one has to be made in the other.
    const QString barcode = barcodeType == 2 ? stem + QStringLiteral(" || ") + size + QStringLiteral(" || ") + colour
                                             : stem + QStringLiteral(" || ") + colour + QStringLiteral(" || ") + size;
    // Some hundreds of rows to a statement: the goods are taken a chunk of
    // bound keys at a time (SQLite names every "?" of a statement by a list
    // walk, so a statement's cost grows with the square of its values).
    constexpr int kChunk = 64;
    // 150 goods go in chunks of 64, 64 and 22. Full chunks have the same statement text, so
    // execReused gets a new one only for the last.
    for (int from = 0; from < goodsNos.size(); from += kChunk) {
        const QStringList chunk = goodsNos.mid(from, kChunk);
        QVariantList values;
        for (const QString& g : chunk)
            values << g;
        const QString sql =
            QStringLiteral("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) "
                           "SELECT g.GoodsNo, %1, k.ColorNo, z.SizeNo FROM JBGoods g "
                           "JOIN JBCGroupDetail cd ON cd.CGroupNo=g.CGroupNo JOIN JBColor k ON k.ColorNo=cd.ColorNo "
                           "JOIN JBSGroupDetail sd ON sd.SGroupNo=g.SGroupNo JOIN JBSize z ON z.SizeNo=sd.SizeNo "
                           "WHERE g.GoodsNo IN (%2) ORDER BY g.GoodsNo, k.ColorNo, z.SizeNo")
                .arg(barcode, QStringLiteral("?, ").repeated(int(chunk.size())).chopped(2));
        c.execReused(sql, values).finish();
    }
}

// ---- own colour and size groups ---------------------------------------------------------------------

bool IsEmptyChoice(const QStringList& keys) {
    // The system key alone means no choice, just like an empty list. Beside another key it counts
    // as an ordinary member, and the goods then gets a group of its own.
    const QStringList k = distinctKeys(keys);
    return k.isEmpty() || (k.size() == 1 && k.first() == kSystemColorSizeKey);
}

namespace {
// Turns the chosen colours and sizes into the three fields the goods row needs. Own groups are
// written at once, so this runs before the goods row is stored and inside the same transaction.
GoodsGroups buildGroups(Connection& c, const QString& goodsNo, const QString& goodsCode,
                        const QStringList& colours, const QStringList& sizes, const QString& currentC,
                        const QString& currentS, GroupKeysTaken* keys = nullptr) {
    GoodsGroups g;
    const bool withColours = !IsEmptyChoice(colours);
    const bool withSizes = !IsEmptyChoice(sizes);
    // Colours count 1 and sizes 2: both give 3, sizes alone 2, colours alone 1, neither 0.
    // ColorSizeBarcode and CheckGoodsSave read the option in the same way.
    g.csOptions = withColours && withSizes ? 3 : withSizes ? 2 : withColours ? 1 : 0;
    g.cGroupNo = withColours ? SaveGoodsColorGroup(c, colours, goodsCode, currentC, goodsNo, keys)
                             : kSystemColorSizeKey;
    g.sGroupNo =
        withSizes ? SaveGoodsSizeGroup(c, sizes, goodsCode, currentS, goodsNo, keys) : kSystemColorSizeKey;
    return g;
}
} // namespace

GoodsGroups BuildGoodsGroups(Connection& c, const QString& goodsNo, const QString& goodsCode,
                             const QStringList& colours, const QStringList& sizes) {
    // The groups are read from the stored row rather than from the caller, so a goods saved again
    // finds its own groups and keeps their keys.
    const auto [currentC, currentS] = storedGroups(c, goodsNo);
    return buildGroups(c, goodsNo, goodsCode, colours, sizes, currentC, currentS);
}

GoodsGroups BuildNewGoodsGroups(Connection& c, const QString& goodsNo, const QString& goodsCode,
                                const QStringList& colours, const QStringList& sizes, GroupKeysTaken* keys) {
    // Empty current groups make saveOwnGroup create new ones without looking for groups to reuse.
    // Passing the same keys object for all goods of a run is what saves the queries.
    return buildGroups(c, goodsNo, goodsCode, colours, sizes, QString(), QString(), keys);
}

QString SaveGoodsColorGroup(Connection& c, const QStringList& colours, const QString& goodsCode,
                            const QString& currentGroupNo, const QString& goodsNo, GroupKeysTaken* keys) {
    return saveOwnGroup(c, ColourGroupKind(), colours, goodsCode, currentGroupNo, goodsNo, keys);
}

QString SaveGoodsSizeGroup(Connection& c, const QStringList& sizes, const QString& goodsCode,
                           const QString& currentGroupNo, const QString& goodsNo, GroupKeysTaken* keys) {
    return saveOwnGroup(c, SizeGroupKind(), sizes, goodsCode, currentGroupNo, goodsNo, keys);
}

namespace {
// The key and the ones after it in its serial (the last kGoodsKeyWidth
// digits counted up), at most `count`, as far as the width allows; just the
// key when it does not end in such a serial.
QStringList keysFrom(const QString& key, int count) {
    // If the width were 4, the key A0098 with a count of 4 would give A0098, A0099, A0100 and
    // A0101. The text before the serial is kept, and zeros fill the number up to the width.
    QStringList out{key};
    if (key.size() < kGoodsKeyWidth) return out;
    const QString head = key.left(key.size() - kGoodsKeyWidth);
    bool ok = false;
    qlonglong serial = key.right(kGoodsKeyWidth).toLongLong(&ok);
    if (!ok) return out;
    while (out.size() < count) {
        const QString next = QString::number(++serial);
        // A serial of all nines has no follower of the same width, so the list ends there; a
        // longer number would be a key of another form.
        if (next.size() > kGoodsKeyWidth) break;
        out << head + next.rightJustified(kGoodsKeyWidth, QLatin1Char('0'));
    }
    return out;
}
} // namespace

// Tells whether a group has this key, asking for up to 64 keys at a time. Goods numbered one after
// the other then cost one query for the first and none for the following 63.
bool GroupKeysTaken::taken(Connection& c, const ColorSizeGroupKind& kind, const QString& key) {
    // Kept by table, because a colour group and a size group may have the same key; saveOwnGroup
    // gives both the goods' key when it is free.
    Known& known = m_tables[kind.table];
    if (!known.asked.contains(key)) {
        // SQLite names every "?" of a statement by a list walk: chunks stay short.
        constexpr int kChunk = 64;
        QStringList ahead;
        // Keys asked before are left out, since add() may have changed their answer since. The
        // wanted key itself comes first and has not been asked, so the IN list is never empty.
        for (const QString& k : keysFrom(key, kChunk))
            if (!known.asked.contains(k)) ahead << k;
        QVariantList values;
        QStringList marks;
        for (const QString& k : ahead) {
            values << k;
            marks << QStringLiteral("?");
        }
        QSqlQuery q = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3)")
                                  .arg(kind.keyField, kind.table, marks.join(QLatin1Char(','))),
                              values);
        while (q.next())
            known.taken.insert(q.value(0).toString());
        // Free keys are noted too: a key that was asked and is not among the taken ones is free,
        // and is not looked up again.
        for (const QString& k : ahead)
            known.asked.insert(k);
    }
    return known.taken.contains(key);
}

// Has to be told of each group written while the object is in use, because a remembered answer is
// never read again from the table.
void GroupKeysTaken::add(const ColorSizeGroupKind& kind, const QString& key) {
    Known& known = m_tables[kind.table];
    known.asked.insert(key);
    known.taken.insert(key);
}

void RemoveUnusedOwnGroups(Connection& c, const QString& goodsCode, const QStringList& cGroupNos,
                           const QStringList& sGroupNos) {
    // Call this after the goods row names its new groups; before that the row still counts as a
    // user and nothing is deleted. System, shared and differently named groups are passed over by
    // removeGroupIfUnused.
    for (const QString& key : distinctKeys(cGroupNos))
        removeGroupIfUnused(c, ColourGroupKind(), goodsCode, key);
    for (const QString& key : distinctKeys(sGroupNos))
        removeGroupIfUnused(c, SizeGroupKind(), goodsCode, key);
}

void RemoveUnusedGroupsNamed(Connection& c, const QString& goodsCode) {
    // An empty code would match groups with an empty name, which belong to no particular goods.
    if (goodsCode.isEmpty()) return;
    for (const ColorSizeGroupKind* kind : {&ColourGroupKind(), &SizeGroupKind()}) {
        QStringList keys;
        QSqlQuery q = c.query(QStringLiteral("SELECT g.%1 FROM %2 g WHERE g.%3=? AND NOT EXISTS("
                                             "SELECT 1 FROM JBGoods x WHERE x.%1=g.%1)")
                                  .arg(kind->keyField, kind->table, kind->nameField),
                              {goodsCode});
        while (q.next())
            keys << q.value(0).toString();
        q.finish();
        // The keys are collected and the query finished before anything is deleted, so rows are
        // not removed from a table still being read. Each group is tested again, which also keeps
        // the system group out.
        for (const QString& key : keys)
            removeGroupIfUnused(c, *kind, goodsCode, key);
    }
}

// ---- the save -----------------------------------------------------------------------------------------

GoodsSaveOptions CurrentGoodsSaveOptions() {
    GoodsSaveOptions o;
    // The global's name does not show it, but here it decides who makes the groups: when true, the
    // save builds own groups from the chosen colours and sizes; when false, it takes the groups
    // named in the record.
    o.groupManagementOff = blnBirthAlarm;
    return o;
}

QString RepeatedComponentText(const QString& componentName) {
    return TranslateText(QStringLiteral("商品名称")) + QStringLiteral("【") + componentName +
           QStringLiteral("】") + TranslateText(QStringLiteral("已存在。"));
}

// An empty result means the component was added. Otherwise the list is unchanged and the text says
// why, with keys compared without surrounding blanks.
QString AddComponent(QVector<GoodsComponent>& list, const GoodsComponent& component) {
    for (const GoodsComponent& m : list)
        if (m.cGoodsNo.trimmed() == component.cGoodsNo.trimmed())
            return RepeatedComponentText(component.goodsName);
    list.push_back(component);
    return QString();
}

void FillGoodsNameFromCategory(DataSet& record) {
    if (!record.isActive() || record.currentRow() < 0) return;
    // A name already entered is kept. SaveGoods calls this before its check, so a goods with a
    // category but no name passes the test for an empty name.
    if (!textOf(record, QStringLiteral("GoodsName")).isEmpty()) return;
    const QString category = textOf(record, QStringLiteral("GoodsTypeName"));
    if (!category.isEmpty()) record.setValue(QStringLiteral("GoodsName"), category);
}

// Changes nothing and returns the first failure found, with the field it belongs to, so the order
// of the tests decides which message the user sees.
GoodsCheckFailure CheckGoodsSave(const DataSet& record, const GoodsDetails& details,
                                 const GoodsSaveOptions& options, bool codeWillBeGiven) {
    auto empty = [](const QString& caption, const QString& field) {
        return GoodsCheckFailure{EmptyFieldText(caption), field};
    };
    // An empty code is accepted only for a new goods, to which WriteGoods gives a code together
    // with the key.
    if (!codeWillBeGiven && textOf(record, kGoodsCode).isEmpty())
        return empty(QStringLiteral("商品编号"), kGoodsCode);
    if (textOf(record, QStringLiteral("GoodsName")).isEmpty())
        return empty(QStringLiteral("商品名称"), QStringLiteral("GoodsName"));
    if (!options.groupManagementOff) {
        if (textOf(record, kCSOptions).isEmpty()) return empty(QStringLiteral("颜色尺码选项"), kCSOptions);
        // Option 1 needs a colour group, 2 a size group, 3 both. With group management off none of
        // this is tested, as PrepareGoodsRecord then sets the option and both groups itself.
        const qint64 option = record.asInt(kCSOptions);
        if ((option == 1 || option == 3) && textOf(record, kCGroupNo).isEmpty())
            return empty(QStringLiteral("颜色组"), kCGroupNo);
        if ((option == 2 || option == 3) && textOf(record, kSGroupNo).isEmpty())
            return empty(QStringLiteral("尺码组"), kSGroupNo);
    }
    const bool small = !textOf(record, QStringLiteral("SmallUnit")).isEmpty();
    const bool big = !textOf(record, QStringLiteral("BigUnit")).isEmpty();
    if ((small || big) && textOf(record, QStringLiteral("BaseUnit")).isEmpty())
        return {TranslateText(QStringLiteral("大件或小件单位不为空时，基本单位不能为空！")),
                QStringLiteral("SmallUnit")};
    const QString unitQtyText = TranslateText(QStringLiteral("大件或小件单位不为空时，内装数不能为空！"));
    // Unit and quantity must be given together or not at all. A unit with quantity 0 fails, and so
    // does a quantity of 12 without a unit, because the two sides differ in both cases.
    if (small != nonZero(record, QStringLiteral("SmallUnitQty")))
        return {unitQtyText, QStringLiteral("SmallUnit")};
    if (big != nonZero(record, QStringLiteral("BigUnitQty"))) return {unitQtyText, QStringLiteral("BigUnit")};
    if (details.components) {
        QSet<QString> seen;
        for (const GoodsComponent& m : *details.components) {
            const QString key = m.cGoodsNo.trimmed();
            if (key.isEmpty()) continue;
            if (seen.contains(key)) return {RepeatedComponentText(m.goodsName), QStringLiteral("Components")};
            seen.insert(key);
        }
    }
    return {};
}

// Fills defaults and settles the groups just before the row is written. It needs the key and code
// already set in the record, and returns the groups stored until now so that SaveGoodsDetails can
// drop those given up.
GoodsGroupsBefore PrepareGoodsRecord(Connection& c, DataSet& record, const GoodsDetails& details,
                                     const GoodsSaveOptions& options) {
    const QString goodsNo = textOf(record, kGoodsNo);
    const QString code = textOf(record, kGoodsCode);
    if (textOf(record, kBarCode).isEmpty()) setField(record, kBarCode, code);
    if (record.hasField(kBarcodeType) && record.asInt(kBarcodeType) == 0) record.setValue(kBarcodeType, 1);
    // A category of blanks becomes Null, so the goods is stored without a category rather than
    // with a blank key.
    if (record.hasField(QStringLiteral("GoodsTypeNo")) &&
        textOf(record, QStringLiteral("GoodsTypeNo")).isEmpty() &&
        !record.isNull(QStringLiteral("GoodsTypeNo")))
        record.setValue(QStringLiteral("GoodsTypeNo"), QVariant());
    for (const char* flag : {"StopFlag", "NewFlag", "DiscountFlag", "StoreFlag"}) {
        const QString f = QString::fromLatin1(flag);
        if (record.hasField(f) && record.isNull(f)) record.setValue(f, 0);
    }
    // Must be read before the record goes to the table; afterwards the query would give the new
    // groups, and the old ones could be neither reused nor cleaned up.
    const auto [currentC, currentS] = storedGroups(c, goodsNo);
    if (options.groupManagementOff) {
        const GoodsGroups g =
            buildGroups(c, goodsNo, code, details.colours, details.sizes, currentC, currentS);
        setField(record, kCSOptions, g.csOptions);
        setField(record, kCGroupNo, g.cGroupNo);
        setField(record, kSGroupNo, g.sGroupNo);
    } else {
        // The groups the option does not use are the system ones, as the
        // editor's option list sets them.
        const qint64 option = record.asInt(kCSOptions);
        if ((option == 0 || option == 2) && textOf(record, kCGroupNo) != kSystemColorSizeKey)
            setField(record, kCGroupNo, kSystemColorSizeKey);
        if ((option == 0 || option == 1) && textOf(record, kSGroupNo) != kSystemColorSizeKey)
            setField(record, kSGroupNo, kSystemColorSizeKey);
    }
    return {goodsNo, currentC, currentS};
}

// Runs after the goods row is written, because the test for unused groups reads it. The snapshot
// in before is used only if it was taken for this same goods.
void SaveGoodsDetails(Connection& c, const DataSet& record, const GoodsDetails& details,
                      const GoodsGroupsBefore& before) {
    const QString goodsNo = textOf(record, kGoodsNo);
    if (goodsNo.isEmpty()) throw DbError(QStringLiteral("the goods has no key yet"));
    const QString code = textOf(record, kGoodsCode);
    const QString cGroup = textOf(record, kCGroupNo);
    const QString sGroup = textOf(record, kSGroupNo);
    // The groups the goods named before this save, when it names others now.
    if (before.goodsNo == goodsNo)
        RemoveUnusedOwnGroups(c, code,
                              before.cGroupNo != cGroup ? QStringList{before.cGroupNo} : QStringList(),
                              before.sGroupNo != sGroup ? QStringList{before.sGroupNo} : QStringList());
    // Made anew on every save, since a change of code, barcode, option, type or group members can
    // alter every text. Custom barcodes are not touched.
    CreateClothBarcode(c, goodsNo, code, textOf(record, kBarCode), int(record.asInt(kCSOptions)),
                       int(record.asInt(kBarcodeType)), cGroup, sGroup);
    // Breaks or components that are not set leave the stored ones alone, while a set but empty
    // list deletes them. A caller that did not load them must leave them unset.
    if (details.breaks) replaceBreaks(c, goodsNo, *details.breaks);
    if (details.components) replaceComponents(c, goodsNo, *details.components);
}

// Writes the goods and its details and returns the key. It neither checks the input nor commits:
// SaveGoods does both, and another caller must do so itself. The record is changed on the way and
// is not restored here on failure.
QString WriteGoods(Connection& c, DataSet& record, const GoodsDetails& details,
                   const GoodsSaveOptions& options, bool adding) {
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("the goods save needs an open transaction"));
    if (!record.isActive() || record.currentRow() < 0) throw DbError(QStringLiteral("no goods row to save"));
    // The change number first: it takes the goods table's lock, which the key,
    // the code and every check below then hold.
    const qint64 changeNo = nextGoodsChangeNo(c);
    setField(record, QStringLiteral("DownLogNo"), changeNo);
    QString key;
    if (adding) {
        if (textOf(record, kGoodsCode).isEmpty()) {
            const auto [k, code] =
                NextSerialNoAndCode(c, kGoods, kGoodsNo, kGoodsKeyWidth, kGoodsCode, kGoodsCodeWidth);
            key = k;
            record.setValue(kGoodsCode, code);
        } else {
            key = NextSerialNo(c, kGoods, kGoodsNo, kGoodsKeyWidth);
        }
        // Set before PrepareGoodsRecord, which uses the key for the new groups and the code as the
        // default barcode.
        record.setValue(kGoodsNo, key);
    } else {
        key = textOf(record, kGoodsNo);
        if (key.isEmpty()) throw DbError(QStringLiteral("the goods to save has no key"));
    }
    const GoodsGroupsBefore groupsBefore = PrepareGoodsRecord(c, record, details, options);
    record.post();
    record.applyToTable(c, kGoods, {kGoodsNo});
    // A record opened without the DownLogNo column could not carry the number through setField, so
    // it is written to the row directly.
    if (!record.hasField(QStringLiteral("DownLogNo")))
        c.execReused(QStringLiteral("UPDATE JBGoods SET DownLogNo=? WHERE GoodsNo=?"), {changeNo, key})
            .finish();
    SaveGoodsDetails(c, record, details, groupsBefore);
    return key;
}

QString SaveGoods(Connection& c, DataSet& record, const GoodsDetails& details,
                  const GoodsSaveOptions& options, bool adding, const QString& caption) {
    FillGoodsNameFromCategory(record);
    const GoodsCheckFailure failure =
        CheckGoodsSave(record, details, options, adding && textOf(record, kGoodsCode).isEmpty());
    if (failure.failed()) throw GoodsSaveRefused(failure);
    // Taken after the name was filled in and before WriteGoods changes anything, so a failed save
    // brings back the user's input without the key, code and change number it had been given.
    const std::unique_ptr<DataSet> before = record.clone();
    QString key;
    bool logWritten = true;
    QString logError;
    try {
        TransactionGuard guard(c, kGoods);
        key = WriteGoods(c, record, details, options, adding);
        // A log line that cannot be written does not stop the save. The error is kept and shown
        // only after the commit, so that no message box holds the goods lock while it waits for
        // the user.
        logWritten = TryWriteUserLog(c, strCurUserName,
                                     TranslateText(adding ? QStringLiteral("新增") : QStringLiteral("修改")) +
                                         QLatin1Char(' ') + TranslateText(caption),
                                     &logError);
        guard.commit();
    } catch (...) {
        record.copyFrom(*before);
        throw;
    }
    // The record counts as unchanged only once the commit has succeeded.
    record.acceptChanges();
    if (!logWritten) ShowUserLogFailure(logError);
    return key;
}

void OpenGoodsRecord(Connection& c, DataSet& record, const QString& goodsNo) {
    const QString sql = OpenModuleSQL(c, QStringLiteral("SQLGoods"));
    if (sql.isEmpty()) throw DbError(QStringLiteral("the goods statement SQLGoods is missing"));
    // Without a key the condition 1=2 fetches the columns but no rows, and one new row is appended
    // below. An unknown key also gives no rows, but then none is appended.
    const Condition where = goodsNo.isEmpty()
                                ? Condition(QStringLiteral("1=2"))
                                : Condition::equals(QualifiedKeyColumn(sql, kGoods, kGoodsNo), goodsNo);
    record.open(c, FillStatement(sql, where), where.values());
    if (goodsNo.isEmpty()) record.append();
}

// Starts the next goods as a copy of the current one. Its groups are copied too, but as the new
// key has no stored row, a save with group management off makes new groups instead of sharing the
// old ones.
void PrepareNextGoods(DataSet& record) {
    if (!record.isActive() || record.currentRow() < 0) return;
    if (record.state() != DataSetState::Browse) record.post();
    // Read before the append, which makes the new, empty row the current one.
    QVariantList values;
    for (int f = 0; f < record.fieldCount(); ++f)
        values << record.value(f);
    record.append();
    for (int f = 0; f < record.fieldCount(); ++f)
        record.setValue(f, values[f]);
    // These belong to one goods only. Left empty, the next save with adding set gives a new key,
    // code and change number, and the barcode follows the code.
    for (const QString& f : {kGoodsNo, kGoodsCode, kBarCode, QStringLiteral("DownLogNo")})
        setField(record, f, QVariant());
    setField(record, QStringLiteral("CostPrice"), 0);
}

QStringList GoodsGroupMembers(Connection& c, const QString& groupTable, const QString& groupNo) {
    // Table names are compared without regard to case, and any name other than the size group
    // table's is taken as the colour groups.
    const ColorSizeGroupKind& kind = groupTable.compare(SizeGroupKind().table, Qt::CaseInsensitive) == 0
                                         ? SizeGroupKind()
                                         : ColourGroupKind();
    QStringList out;
    for (const CodedKey& m : groupMembers(c, kind, groupNo))
        out << m.key;
    return out;
}

bool CanMoveBack(Connection& c, const QString& goodsNo, const QString& key, bool colour) {
    // A goods without a key is not stored yet, so nothing can use its colours or sizes.
    if (goodsNo.trimmed().isEmpty() || key.trimmed().isEmpty()) return true;
    // Exactly one of the two keys is passed and the other stays empty, so the procedure is asked
    // about a colour or a size, not about a pair. Only the answer 1 keeps the key in place.
    return P_CheckGoodsInUsing(c, goodsNo, colour ? key : QString(), colour ? QString() : key) != 1;
}

QStringList KeysToMoveBack(Connection& c, const QString& goodsNo, const QStringList& keys, bool colour) {
    QStringList out;
    for (const QString& k : keys)
        if (CanMoveBack(c, goodsNo, k, colour)) out << k;
    return out;
}

// ---- the delete ---------------------------------------------------------------------------------------

GoodsDeleteResult DeleteGoods(Connection& c, const QString& goodsNo, const QString& caption) {
    QString code;
    bool systemFlag = false;
    {
        QSqlQuery q =
            c.query(QStringLiteral("SELECT GoodsCode, SysFlag FROM JBGoods WHERE GoodsNo=?"), {goodsNo});
        if (!q.next()) return GoodsDeleteResult::NotFound;
        code = q.value(0).toString();
        systemFlag = q.value(1).toInt() == 1;
    }
    if (systemFlag) return GoodsDeleteResult::SystemDefault;
    if (code.trimmed() == kSystemGoodsCode) return GoodsDeleteResult::SystemGoods;
    bool logWritten = false;
    QString logError;
    try {
        TransactionGuard guard(c, kGoods);
        // Documents, till sales and client records name goods without a
        // foreign key: the in-use registry answers for them.
        if (!FindInUse(c, QStringLiteral("JBGoods"), goodsNo).isEmpty()) return GoodsDeleteResult::InUse;
        const QVariantList n = {goodsNo};
        // Each statement takes exactly one bound value, the goods' key, and an added one must do
        // the same. CKCurrStoreCS comes before CKCurrStore, whose statement looks for colour-size
        // rows that are not zero.
        for (const char* sql : {
                 "DELETE FROM JBGoodsCombine WHERE GoodsNo=?",
                 "DELETE FROM JBGoodsBarCode WHERE GoodsNo=?",
                 "DELETE FROM JBGoodsPhoto WHERE GoodsNo=?",
                 "DELETE FROM JBGoodsDiscount WHERE GoodsNo=?",
                 "DELETE FROM CKCurrStoreCS WHERE GoodsNo=? AND COALESCE(Quantity,0)=0",
                 "DELETE FROM JBClothBarcode WHERE GoodsNo=?",
                 // A store's row goes with its quantity 0 and no colour-size row left that is not.
                 "DELETE FROM CKCurrStore WHERE GoodsNo=? AND COALESCE(Quantity,0)=0 AND NOT EXISTS("
                 "SELECT 1 FROM CKCurrStoreCS s WHERE s.GoodsNo=CKCurrStore.GoodsNo AND "
                 "s.StoreNo=CKCurrStore.StoreNo AND COALESCE(s.Quantity,0)<>0)",
             })
            c.exec(QString::fromLatin1(sql), n).finish();
        // Stock left (not zero) refuses this one through its foreign keys.
        QSqlQuery q = c.exec(QStringLiteral("DELETE FROM JBGoods WHERE GoodsNo=?"), n);
        const int removed = q.numRowsAffected();
        q.finish();
        // The goods was there when its code was read but has since been deleted elsewhere, so the
        // transaction is left without a commit.
        if (removed == 0) return GoodsDeleteResult::NotFound;
        // Its own groups, once the goods no longer names them.
        RemoveUnusedGroupsNamed(c, code);
        // The log line commits with the delete, or goes with it.
        logWritten = TryWriteUserLog(c, strCurUserName,
                                     TranslateText(QStringLiteral("删除")) + QLatin1Char(' ') +
                                         TranslateText(caption) + goodsNo,
                                     &logError);
        guard.commit();
    } catch (const DbError& e) {
        // Rows that still refer to the goods are reported as in use, an ordinary answer for the
        // user. Other database errors go on to the caller.
        if (e.isForeignKeyViolation()) return GoodsDeleteResult::InUse;
        throw;
    }
    if (!logWritten) ShowUserLogFailure(logError); // shown once the lock is gone
    return GoodsDeleteResult::Deleted;
}

// An empty text means there is nothing to report, as after a successful delete.
QString GoodsDeleteText(GoodsDeleteResult result) {
    switch (result) {
    case GoodsDeleteResult::Deleted:
        return QString();
    case GoodsDeleteResult::SystemDefault:
        return TranslateText(QStringLiteral("系统默认，不能删除。"));
    case GoodsDeleteResult::SystemGoods:
        return TranslateText(QStringLiteral("系统自动生成，不可修改！"));
    case GoodsDeleteResult::InUse:
        return TranslateText(QStringLiteral("该记录可能已经发生业务关系！不能删除。"));
    case GoodsDeleteResult::NotFound:
        return TranslateText(QStringLiteral("记录不存在或已被删除。"));
    }
    return QString();
}

// ---- the list ---------------------------------------------------------------------------------------------

Condition GoodsQuickSearchCondition(const Dialect& d, const QString& code, const QString& name) {
    CheckInputText(code, QStringLiteral("商品编号"));
    CheckInputText(name, QStringLiteral("商品名称"));
    // A blank input adds no condition, so two blank inputs find all goods; with both filled in,
    // both must match. The inputs match anywhere in the field. The statement that takes the
    // condition must give the goods table the alias a.
    Condition where;
    if (!code.trimmed().isEmpty())
        where &=
            Condition(d.likeCI(QStringLiteral("a.GoodsCode")), {Dialect::containsPattern(code.trimmed())});
    if (!name.trimmed().isEmpty())
        where &=
            Condition(d.likeCI(QStringLiteral("a.GoodsName")), {Dialect::containsPattern(name.trimmed())});
    return where;
}
