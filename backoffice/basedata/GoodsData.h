#pragma once
// Goods as data: the goods save (its checks, then one transaction: defaults,
// the goods' own colour and size groups, the row, its colour-size barcodes,
// its quantity price breaks and its components), the goods delete with
// everything that hangs on it, and the goods list's quick search. No window
// needed: the routines take the connection and values, bind every value and
// throw DbError.
//
// The goods editor saves through its record editor, whose saving transaction
// already holds the goods table's lock and has taken the change number and,
// for a new goods item, its key and code: it calls PrepareGoodsRecord before
// the row is written and SaveGoodsDetails after it. WriteGoods runs the whole
// save on a transaction the caller opened; SaveGoods opens one.
//
// Barcodes. JBClothBarcode holds generated rows (BarNo Null), rebuilt from
// the goods' colour and size groups at every save of the goods, and custom
// rows (BarNo set; see GoodsBarcodes.h), which the goods save never touches.
// Every other writer of generated rows (the bill import, the opening stock)
// leaves BarNo Null too, so "BarNo IS NULL" is what a generated row is.
//
// Own groups. With colour/size group management off (blnBirthAlarm) a goods
// item keeps its colours and sizes in a colour group and a size group of its
// own, named after its code. A group counts as the goods' own only while no
// other goods item uses it: a shared group that merely bears the same name is
// never changed or removed. The own group keeps its key from save to save
// (its members are replaced); a group the goods no longer needs goes once
// the goods row no longer names it.

#include "core/db/Connection.h"
#include "core/db/Condition.h"
#include "core/db/Decimal.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

class DataSet;

// The system goods the promotions create ("优惠返利(买送)"): never edited or
// deleted from the goods list.
inline const QString kSystemGoodsCode = QStringLiteral("ZS001");
// The width of a goods code the save fills in, and of a goods key's serial.
constexpr int kGoodsCodeWidth = 5;
constexpr int kGoodsKeyWidth = 6;

// ---- barcodes ---------------------------------------------------------------------------------

// The colour-size barcode of one variant: the stem followed by the colour and
// size codes as the option (3 colours and sizes, 2 sizes only, 1 colours
// only, 0 neither) and the format (1 colour then size, 2 size then colour)
// say. A format other than 2 counts as 1; an option outside 0-3 as 3.
QString ColorSizeBarcode(const QString& stem, int csOptions, int barcodeType, const QString& colorCode,
                         const QString& sizeCode);

// One generated barcode row.
struct ClothBarcode {
    QString colorNo;
    QString sizeNo;
    QString barCode;
};
// The barcodes the goods' groups give: every colour of the colour group
// (outer, by key) with every size of the size group (inner, by key). None
// for an empty stem or an empty group.
QVector<ClothBarcode> GoodsBarcodes(Connection& c, const QString& stem, int csOptions, int barcodeType,
                                    const QString& cGroupNo, const QString& sGroupNo);
// Replaces the goods' generated barcodes by those its groups give now (the
// stem is the barcode, or the code when the barcode is empty; with no stem
// nothing is deleted or written). Custom rows stay. Inside the caller's
// transaction; returns the rows written (and hands them over when asked).
int CreateClothBarcode(Connection& c, const QString& goodsNo, const QString& goodsCode,
                       const QString& barCode, int csOptions, int barcodeType, const QString& cGroupNo,
                       const QString& sGroupNo, QVector<ClothBarcode>* written = nullptr);

// ---- many new goods at once (the imports) ---------------------------------------------------

struct ColorSizeKind;
struct ColorSizeGroupKind;
// Every colour (size) with its code and its place in the engine's order of
// keys, read in one statement for the barcodes of many new goods.
struct MemberCodes {
    QHash<QString, QString> code;
    QHash<QString, int> rank;
};
MemberCodes ReadMemberCodes(Connection& c, const ColorSizeKind& kind);
// CreateClothBarcode for a goods created in this transaction whose colour and
// size groups are its own with exactly these members (as BuildNewGoodsGroups
// wrote them): the same rows in the same order, worked out from the codes
// read before instead of read per goods, and nothing deleted (a goods not
// stored before has no barcodes).
int CreateNewGoodsClothBarcode(Connection& c, const QString& goodsNo, const QString& stem, int csOptions,
                               int barcodeType, const QStringList& colours, const QStringList& sizes,
                               const MemberCodes& colourCodes, const MemberCodes& sizeCodes,
                               QVector<ClothBarcode>* written = nullptr);
// The rows CreateNewGoodsClothBarcode writes, worked out without writing them.
QVector<ClothBarcode> NewGoodsClothBarcodes(const QString& stem, int csOptions, int barcodeType,
                                            const QStringList& colours, const QStringList& sizes,
                                            const MemberCodes& colourCodes, const MemberCodes& sizeCodes);
// Writes rows several to a statement ("INSERT INTO t(a, b) VALUES (?, ?), (?, ?), ..."),
// `head` being the statement up to VALUES and `values` the rows one after the
// other, `width` values each, in that order.
void InsertRows(Connection& c, const QString& head, int width, const QVariantList& values);
// The rows NewGoodsClothBarcodes works out for many goods created in this
// transaction, written goods by goods in the order given, several rows to a
// statement.
struct GoodsClothBarcodes {
    QString goodsNo;
    QVector<ClothBarcode> rows;
};
void InsertGoodsClothBarcodes(Connection& c, const QVector<GoodsClothBarcodes>& goods);
// Writes the barcodes of goods created in this transaction with both a colour
// and a size group of their own (option 3), goods by goods in the order of
// their keys: for each, the rows NewGoodsClothBarcodes works out, in the same
// order, made by the engine from the stored groups in a few statements
// instead of a statement per goods.
void InsertOwnGroupBarcodes(Connection& c, const QStringList& goodsNos, int barcodeType);

// ---- own colour and size groups -------------------------------------------------------------

// True when a pick list holds no choice: empty, or only the system entry "001".
bool IsEmptyChoice(const QStringList& keys);

struct GoodsGroups {
    int csOptions = 0;
    QString cGroupNo; // "001" without colours
    QString sGroupNo; // "001" without sizes
};
// The goods' option and groups from its chosen colours and sizes (colour and
// size keys in the order chosen): a chosen side gets the goods' own group,
// written here; the other side "001". goodsNo is the stored goods (empty for
// a new one): its current group is reused when it is its own. Inside the
// caller's transaction, before the goods row is written.
GoodsGroups BuildGoodsGroups(Connection& c, const QString& goodsNo, const QString& goodsCode,
                             const QStringList& colours, const QStringList& sizes);
// The same for a goods not stored yet (goodsNo its new key): it has no
// groups, so none are read.
// Many new goods at once (the imports) pass `keys`, which answers whether
// each own group may take the goods' key without a statement per goods.
class GroupKeysTaken;
GoodsGroups BuildNewGoodsGroups(Connection& c, const QString& goodsNo, const QString& goodsCode,
                                const QStringList& colours, const QStringList& sizes,
                                GroupKeysTaken* keys = nullptr);
// The goods' own colour group (size group) with exactly these members: the
// current group when it is named after the code and no other goods uses it,
// else a new group named after the code, keyed like the goods when no group
// has that key yet (else by the group table's next serial). Returns its key.
QString SaveGoodsColorGroup(Connection& c, const QStringList& colours, const QString& goodsCode,
                            const QString& currentGroupNo, const QString& goodsNo,
                            GroupKeysTaken* keys = nullptr);
QString SaveGoodsSizeGroup(Connection& c, const QStringList& sizes, const QString& goodsCode,
                           const QString& currentGroupNo, const QString& goodsNo,
                           GroupKeysTaken* keys = nullptr);

// Which keys the colour and size group tables hold, for one transaction that
// creates the own groups of many goods: a key asked about is looked up
// together with the keys that follow it in its serial (the keys the next new
// goods take), one statement for a chunk of them, and every group created
// through it counts as taken from then on. Every group the transaction
// creates must go through it (pass it to each save of a group).
class GroupKeysTaken {
  public:
    bool taken(Connection& c, const ColorSizeGroupKind& kind, const QString& key);
    void add(const ColorSizeGroupKind& kind, const QString& key);

  private:
    struct Known {
        QSet<QString> asked;
        QSet<QString> taken;
    };
    QHash<QString, Known> m_tables; // by group table
};
// Removes these groups (and their members) where one is named after the code
// and no goods uses it; keys of other groups are passed over. "001" never
// goes. Inside the caller's transaction, after the goods row is written.
void RemoveUnusedOwnGroups(Connection& c, const QString& goodsCode, const QStringList& cGroupNos,
                           const QStringList& sGroupNos);
// The same for every group named after the code that no goods uses (the delete).
void RemoveUnusedGroupsNamed(Connection& c, const QString& goodsCode);

// ---- the save ---------------------------------------------------------------------------------

// One quantity price break: from Quantity to EndQty the unit price is Price.
struct PriceBreak {
    QVariant quantity; // Null counts as 0
    QVariant endQty;
    QVariant price;
    QVariant amount;
};

// One component of an assembled goods item.
struct GoodsComponent {
    QString cGoodsNo; // the component goods
    QString goodsCode;
    QString goodsName;
    QVariant quantity;
    QVariant loseRate; // loss rate in percent
};

// Replaces the components of the product (JBGoodsCombine) by the given ones
// (rows without a component goods are passed over), in the caller's
// transaction. A bill that would hold its own product, directly or through
// the stored bills of its components, is refused (DbError) before anything
// is written.
void replaceComponents(Connection& c, const QString& goodsNo, const QVector<GoodsComponent>& components);
// The first of the components through which the product would contain
// itself (empty: none).
QString ComponentCycleOf(Connection& c, const QString& productNo, const QStringList& components);

// What the goods editor keeps beside the goods row.
struct GoodsDetails {
    // The chosen colours and sizes (keys), read when group management is off.
    QStringList colours;
    QStringList sizes;
    // The price breaks shown; none given leaves the stored ones alone (a
    // detail section of the editor writes them itself).
    std::optional<QVector<PriceBreak>> breaks;
    // The components, given when their page was loaded: they replace the
    // goods' JBGoodsCombine rows. None given leaves the stored ones alone.
    std::optional<QVector<GoodsComponent>> components;
};

struct GoodsSaveOptions {
    bool groupManagementOff = false; // the account's BirthAlarm
};
// The options as the globals hold them now.
GoodsSaveOptions CurrentGoodsSaveOptions();

// A check that refused the save before anything was written: the text to
// show ("【商品名称】不能为空。") and the record's field to focus.
struct GoodsCheckFailure {
    QString text;
    QString field;
    bool failed() const { return !text.isEmpty(); }
};
// A save refused by a check (SaveGoods): DbError with the field to focus.
class GoodsSaveRefused : public DbError {
  public:
    explicit GoodsSaveRefused(const GoodsCheckFailure& f) : DbError(f.text), m_field(f.field) {}
    const QString& field() const { return m_field; }

  private:
    QString m_field;
};

// "商品名称【name】已存在。": a component chosen twice.
QString RepeatedComponentText(const QString& componentName);
// Adds the component to the list unless the list holds it already; then the
// list stays as it was and the text above is returned (else an empty text).
QString AddComponent(QVector<GoodsComponent>& list, const GoodsComponent& component);

// An empty name takes the category's name (GoodsTypeName), trimmed.
void FillGoodsNameFromCategory(DataSet& record);
// The checks before the save, in the order the operator meets them: code
// (unless the save gives one), name, with management on the option and the
// groups it needs, the units and their quantities, and repeated components.
GoodsCheckFailure CheckGoodsSave(const DataSet& record, const GoodsDetails& details,
                                 const GoodsSaveOptions& options, bool codeWillBeGiven = false);

// Inside the saving transaction, before the row is written (its key and
// code already taken): an empty barcode becomes the code, a format 0 or
// empty 1, an empty category Null, empty flags 0; with management off the
// option and groups come from the chosen colours and sizes
// (BuildGoodsGroups), with management on the groups the option does not
// need become "001".
// Returns the groups the stored row named, for SaveGoodsDetails.
struct GoodsGroupsBefore {
    QString goodsNo;
    QString cGroupNo;
    QString sGroupNo;
};
GoodsGroupsBefore PrepareGoodsRecord(Connection& c, DataSet& record, const GoodsDetails& details,
                                     const GoodsSaveOptions& options);
// Inside the saving transaction, after the row is written: the goods' own
// groups it no longer names go, its generated barcodes are rebuilt, its
// price breaks and (when given) components replaced.
void SaveGoodsDetails(Connection& c, const DataSet& record, const GoodsDetails& details,
                      const GoodsGroupsBefore& before);

// The whole save on the caller's open transaction: the goods table's lock,
// the change number, a new goods item's key (and its code when empty),
// PrepareGoodsRecord, the row, SaveGoodsDetails. adding: the record is a new
// goods item. Returns the goods key. The record is left as written.
QString WriteGoods(Connection& c, DataSet& record, const GoodsDetails& details,
                   const GoodsSaveOptions& options, bool adding);
// The goods save as the editor runs it: the name from the category, the
// checks (GoodsSaveRefused), then WriteGoods and the action-log line
// ("新增"/"修改" and the caption) in one transaction. A failure leaves the
// database and the record as they were. Returns the goods key.
QString SaveGoods(Connection& c, DataSet& record, const GoodsDetails& details,
                  const GoodsSaveOptions& options, bool adding,
                  const QString& caption = QStringLiteral("商品资料编辑"));

// Opens the goods row (the list's statement SQLGoods, by key) into the
// record; an empty key opens none and appends a new row.
void OpenGoodsRecord(Connection& c, DataSet& record, const QString& goodsNo);
// "保留数据继续录入": a new row with the values of the current one but the
// key, code, barcode, change number (cleared) and cost price (0).
void PrepareNextGoods(DataSet& record);

// The colours (sizes) of the goods' colour (size) group, by key.
QStringList GoodsGroupMembers(Connection& c, const QString& groupTable, const QString& groupNo);
// True when the colour (colour true) or size may leave the goods' list: a
// goods item not saved yet, an empty key, or nothing using it
// (P_CheckGoodsInUsing).
bool CanMoveBack(Connection& c, const QString& goodsNo, const QString& key, bool colour);
// "<<": the keys that may leave the list, in list order; the others stay.
QStringList KeysToMoveBack(Connection& c, const QString& goodsNo, const QStringList& keys, bool colour);

// ---- the delete -------------------------------------------------------------------------------

enum class GoodsDeleteResult {
    Deleted,
    SystemDefault, // SysFlag 1: "系统默认，不能删除。"
    SystemGoods,   // "ZS001": "系统自动生成，不可修改！"
    InUse,         // stock (foreign keys) or a registered row names it: "该记录可能已经发生业务关系！不能删除。"
    NotFound,
};
// Deletes the goods with its components, unit and colour-size barcodes
// (generated and custom), photos, price breaks, zero stock rows and its own
// colour and size groups, in one transaction (its stock limits go with the
// next stock-limit query). Stock that is not zero (the stock tables' foreign
// keys) or any row of the in-use registry naming the goods (documents, till
// sales, promotions, client records: db/InUseRegistry.h) refuses the whole
// delete. The log line "删除" + caption + key commits with the delete.
GoodsDeleteResult DeleteGoods(Connection& c, const QString& goodsNo,
                              const QString& caption = QStringLiteral("商品资料"));
// The message a refused delete shows (empty for Deleted).
QString GoodsDeleteText(GoodsDeleteResult result);

// ---- the list ---------------------------------------------------------------------------------

// The quick search: code and name, each when not empty, contained in the
// column (case ignored, bound, LIKE's wildcards escaped).
Condition GoodsQuickSearchCondition(const Dialect& d, const QString& code, const QString& name);
