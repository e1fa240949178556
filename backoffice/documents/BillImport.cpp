#include "backoffice/documents/BillImport.h"

#include "backoffice/basedata/ColorSizeData.h"
#include "backoffice/basedata/GoodsData.h"
#include "core/AddRights.h"
#include "core/InputText.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/db/DecimalRange.h"
#include "db/PostingStock.h"
#include "platform/excel/WorkbookReader.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <tuple>

namespace {

const QString kNonColor = QStringLiteral("Non-Color");
const QString kNonSize = QStringLiteral("Non-Size");
const QString kSizePrefix = QStringLiteral("尺码");
const QString kOneSize = QStringLiteral("通用码");
const QString kTotals = QStringLiteral("合计");

// A price or quantity cell: a number as the file holds it, a numeric text, or
// 0. A number beyond the range refuses the import naming its column.
Decimal numberOf(const QVariant& cell, const QString& heading) {
    if (!cell.isValid() || cell.isNull()) return Decimal();
    bool ok = false;
    const Decimal d = DecimalFromInput(
        cell.typeId() == QMetaType::QString ? QVariant(cell.toString().trimmed()) : cell, heading, &ok);
    return ok ? d : Decimal();
}

// A row whose cells are all missing or blank text (only text can be blank).
bool rowIsEmpty(const WorkbookSheet& sheet, int row) {
    for (const QVariant& cell : sheet.rows[row]) {
        if (!cell.isValid() || cell.isNull()) continue;
        if (cell.typeId() != QMetaType::QString || !cell.toString().trimmed().isEmpty()) return false;
    }
    return true;
}

// The key of a colour or size by name (the smallest when two share a name).
QString keyByName(Connection& c, const ColorSizeKind& kind, const QString& name) {
    QSqlQuery& q = c.queryReused(
        QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3=?").arg(kind.keyField, kind.table, kind.nameField),
        {name});
    const QString key = q.next() ? q.value(0).toString() : QString();
    q.finish();
    return key;
}

// Every name of the rows the kind lacks is created ("C"/"S" + key as its
// code); returns name -> key for every name of the rows.
QHash<QString, QString> ensureNames(Connection& c, const ColorSizeKind& kind, const QStringList& names,
                                    const QString& codePrefix) {
    QHash<QString, QString> keys;
    for (const QString& name : names) {
        if (keys.contains(name)) continue;
        QString key = keyByName(c, kind, name);
        if (key.isEmpty()) {
            key = NextSerialNo(c, kind.table, kind.keyField, kGoodsKeyWidth);
            c.execReused(QStringLiteral("INSERT INTO %1(%2, %3, %4) VALUES(?, ?, ?)")
                             .arg(kind.table, kind.keyField, kind.codeField, kind.nameField),
                         {key, codePrefix + key, name})
                .finish();
        }
        keys.insert(name, key);
    }
    return keys;
}

// An own group's members as its save writes them: each key once, trimmed, in
// the order given, none empty.
QStringList groupMembers(const QStringList& keys) {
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

// The keys in first-seen order, each once.
void addOnce(QStringList& list, const QString& key) {
    if (!list.contains(key)) list << key;
}

struct StoredGoods {
    QString goodsNo;
    QString barCode;
    int barcodeType = 1;
    QString cGroupNo;
    QString sGroupNo;
};

// The stored goods of these codes (the first by key where two share a code),
// read in chunks of bound values.
QHash<QString, StoredGoods> readAllGoods(Connection& c, const QStringList& codes) {
    QHash<QString, StoredGoods> out;
    // SQLite names every "?" of a statement by a list walk, so a statement's
    // cost grows with the square of its values: many short lists beat few long ones.
    constexpr int kChunk = 64;
    for (int from = 0; from < codes.size(); from += kChunk) {
        const QStringList chunk = codes.mid(from, kChunk);
        QStringList marks;
        QVariantList values;
        for (const QString& code : chunk) {
            marks << QStringLiteral("?");
            values << code;
        }
        QSqlQuery q =
            c.query(QStringLiteral("SELECT GoodsCode, GoodsNo, BarCode, BarcodeType, CGroupNo, SGroupNo "
                                   "FROM JBGoods WHERE GoodsCode IN (%1) ORDER BY GoodsNo")
                        .arg(marks.join(QLatin1Char(','))),
                    values);
        while (q.next()) {
            const QString code = q.value(0).toString();
            if (out.contains(code)) continue;
            StoredGoods g;
            g.goodsNo = q.value(1).toString();
            g.barCode = q.value(2).toString();
            g.barcodeType = q.value(3).isNull() ? 1 : q.value(3).toInt();
            g.cGroupNo = q.value(4).toString();
            g.sGroupNo = q.value(5).toString();
            out.insert(code, g);
        }
    }
    return out;
}

// The option the goods' groups give: 3 colours and sizes, 2 sizes only, 1
// colours only, 0 neither.
int optionOfGroups(const QString& cGroupNo, const QString& sGroupNo) {
    const bool colours = !cGroupNo.isEmpty() && cGroupNo != kSystemColorSizeKey;
    const bool sizes = !sGroupNo.isEmpty() && sGroupNo != kSystemColorSizeKey;
    return colours && sizes ? 3 : sizes ? 2 : colours ? 1 : 0;
}

// An existing goods item meets colours (sizes) its group lacks: its own group
// takes them (its current members kept); a goods without colours ("001")
// gets an own group of the new ones, keeping "001" when the rows list the
// goods without colour too. A group the goods shares with others stays as it
// is: the goods moves to an own group, so no other goods changes. Returns the
// goods' group after.
QString widenGroup(Connection& c, const ColorSizeGroupKind& kind, const StoredGoods& g,
                   const QString& goodsCode, const QString& currentGroupNo, const QStringList& needed,
                   GroupKeysTaken& keys) {
    const bool none = currentGroupNo.isEmpty() || currentGroupNo == kSystemColorSizeKey;
    const QStringList current =
        none ? QStringList{kSystemColorSizeKey} : ReadGroupMembers(c, kind, currentGroupNo);
    QStringList missing;
    for (const QString& key : needed)
        if (!current.contains(key)) missing << key;
    if (missing.isEmpty()) return currentGroupNo;
    QStringList members;
    if (none) {
        if (needed.contains(kSystemColorSizeKey)) members << kSystemColorSizeKey;
    } else {
        members = current;
    }
    members += missing;
    const QString group = &kind == &ColourGroupKind()
                              ? SaveGoodsColorGroup(c, members, goodsCode, currentGroupNo, g.goodsNo, &keys)
                              : SaveGoodsSizeGroup(c, members, goodsCode, currentGroupNo, g.goodsNo, &keys);
    if (group != currentGroupNo)
        c.execReused(QStringLiteral("UPDATE JBGoods SET %1=? WHERE GoodsNo=?").arg(kind.keyField),
                     {group, g.goodsNo})
            .finish();
    return group;
}

// The key after one the counter gave (the organisation's code, then the
// serial of the goods key's width, one more); empty when the serial's width
// is used up, so the counter itself refuses it.
QString followingKey(const QString& key) {
    if (key.size() < kGoodsKeyWidth) return QString();
    bool ok = false;
    const qlonglong serial = key.right(kGoodsKeyWidth).toLongLong(&ok) + 1;
    if (!ok || QString::number(serial).size() > kGoodsKeyWidth) return QString();
    return key.left(key.size() - kGoodsKeyWidth) +
           QStringLiteral("%1").arg(serial, kGoodsKeyWidth, 10, QChar('0'));
}

// The text of a failure, as the operator reads it.
QString reasonOf(const std::exception& e) {
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->message();
    if (const auto* excel = dynamic_cast<const ExcelError*>(&e)) return excel->message();
    if (const auto* range = dynamic_cast<const DecimalRangeError*>(&e)) return range->message();
    return QString::fromUtf8(e.what());
}

} // namespace

QString BillImportSizeName(const QString& heading) {
    const QString h = heading.trimmed();
    if (h == kOneSize) return kNonSize;
    if (h.startsWith(kSizePrefix)) return h.mid(3).trimmed();
    return QString();
}

bool IsBillImportSizeColumn(const QString& heading) {
    const QString h = heading.trimmed();
    return h == kOneSize || h.startsWith(kSizePrefix);
}

QVector<BillImportRow> ReadBillImportSheet(const WorkbookSheet& sheet, BillImportLayout layout) {
    QVector<BillImportRow> rows;
    if (sheet.rowCount() == 0) return rows;
    QHash<QString, int> columns;
    QVector<int> sizeColumns;
    QStringList sizeNames; // of the size columns, in their order
    for (int col = 0; col < sheet.rows[0].size(); ++col) {
        const QString heading = sheet.text(0, col).trimmed();
        if (heading.isEmpty()) continue;
        if (!columns.contains(heading)) columns.insert(heading, col);
        if (layout == BillImportLayout::SizesAcross && IsBillImportSizeColumn(heading)) {
            sizeColumns << col;
            sizeNames << BillImportSizeName(heading);
        }
    }
    QStringList needed = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("基本单位"),
                          QStringLiteral("参考进价"), QStringLiteral("参考销价"), QStringLiteral("颜色")};
    if (layout == BillImportLayout::RowPerSize) needed << kSizePrefix << QStringLiteral("数量");
    for (const QString& heading : needed)
        if (!columns.contains(heading)) throw DbError(TranslateText(QStringLiteral("找不到列：")) + heading);
    const auto text = [&](int row, int col) { return sheet.text(row, col).trimmed(); };
    const auto number = [&](int row, int col) { return numberOf(sheet.cell(row, col), text(0, col)); };
    // The columns once, not per row.
    const int codeCol = columns.value(QStringLiteral("商品编号"));
    const int nameCol = columns.value(QStringLiteral("商品名称"));
    const int unitCol = columns.value(QStringLiteral("基本单位"));
    const int buyCol = columns.value(QStringLiteral("参考进价"));
    const int sellCol = columns.value(QStringLiteral("参考销价"));
    const int colourCol = columns.value(QStringLiteral("颜色"));
    const int sizeCol = columns.value(kSizePrefix);
    const int quantityCol = columns.value(QStringLiteral("数量"));
    for (int r = 1; r < sheet.rowCount(); ++r) try {
        if (rowIsEmpty(sheet, r)) continue;
        BillImportRow row;
        row.sheetRow = r + 1;
        row.goodsCode = text(r, codeCol);
        if (row.goodsCode == kTotals) continue;
        row.goodsName = text(r, nameCol);
        row.baseUnit = text(r, unitCol);
        row.bRefPrice = number(r, buyCol);
        row.sRefPrice = number(r, sellCol);
        row.colorName = text(r, colourCol);
        if (layout == BillImportLayout::RowPerSize) {
            row.sizeName = text(r, sizeCol);
            row.quantity = number(r, quantityCol);
            rows << row;
            continue;
        }
        // Every size column gives a row, an empty cell one with quantity 0.
        for (int k = 0; k < sizeColumns.size(); ++k) {
            BillImportRow sized = row;
            sized.sizeName = sizeNames[k];
            sized.quantity = numberOf(sheet.cell(r, sizeColumns[k]), text(0, sizeColumns[k]));
            rows << sized;
        }
    } catch (const DecimalRangeError& e) {
        // The operator learns the row as well as the column to mend.
        throw DbError(RowRefusal(r + 1, e.message()));
    }
    return rows;
}

QString CheckBillImportRows(const QVector<BillImportRow>& rows) {
    // A goods code with more than one combination of name, unit and prices.
    QMap<QString, QSet<QString>> combinations;
    const BillImportRow* previous = nullptr;
    for (const BillImportRow& r : rows) {
        // A row like the one before (the sizes of one sheet row) adds nothing.
        const bool same = previous && previous->goodsCode == r.goodsCode &&
                          previous->goodsName == r.goodsName && previous->baseUnit == r.baseUnit &&
                          previous->bRefPrice.units() == r.bRefPrice.units() &&
                          previous->sRefPrice.units() == r.sRefPrice.units();
        previous = &r;
        if (same) continue;
        combinations[r.goodsCode].insert(r.goodsName + QChar(0x1f) + r.baseUnit + QChar(0x1f) +
                                         r.bRefPrice.toString() + QChar(0x1f) + r.sRefPrice.toString());
    }
    QStringList repeated;
    for (auto it = combinations.cbegin(); it != combinations.cend(); ++it)
        if (it.value().size() > 1) repeated << it.key();
    QStringList empty;
    for (const BillImportRow& r : rows)
        if (r.goodsCode.isEmpty() || r.goodsName.isEmpty() || r.colorName.isEmpty() || r.sizeName.isEmpty())
            empty << r.goodsCode + r.goodsName;
    QStringList text;
    if (!repeated.isEmpty())
        text << TranslateText(
                    QStringLiteral("以下款号可能存在重复数据，请认真检查（款号相同名称、单位、价格等不同）"))
             << repeated;
    if (!empty.isEmpty())
        text << TranslateText(
                    QStringLiteral("以下商品可能存在空值，请认真检查（款号名称、颜色、尺码是否为空）"))
             << empty;
    return text.join(QLatin1Char('\n'));
}

QString CheckBillImportTexts(Connection& c, const QVector<BillImportRow>& rows) {
    const QHash<QString, int> goods = TextColumnLengths(c, QStringLiteral("JBGoods"));
    const int colourLength =
        TextColumnLengths(c, QStringLiteral("JBColor")).value(QStringLiteral("colorname"));
    const int sizeLength = TextColumnLengths(c, QStringLiteral("JBSize")).value(QStringLiteral("sizename"));
    for (const BillImportRow& r : rows) {
        const struct {
            const QString& text;
            int length;
            QString caption;
        } texts[] = {
            {r.goodsCode, goods.value(QStringLiteral("goodscode")), QStringLiteral("商品编号")},
            {r.goodsName, goods.value(QStringLiteral("goodsname")), QStringLiteral("商品名称")},
            {r.baseUnit, goods.value(QStringLiteral("baseunit")), QStringLiteral("基本单位")},
            {r.colorName, colourLength, QStringLiteral("颜色")},
            {r.sizeName, sizeLength, kSizePrefix},
        };
        for (const auto& t : texts) {
            QString refusal = NulCharacterRefusal(t.text, t.caption);
            if (refusal.isEmpty()) refusal = TextLengthRefusal(t.text, t.length, t.caption);
            if (!refusal.isEmpty()) return RowRefusal(r.sheetRow, refusal);
        }
    }
    return QString();
}

QVector<BillImportLine> WriteBillImportBaseData(Connection& c, const QVector<BillImportRow>& rows) {
    // The tables whose names are looked up before a key is taken are locked
    // first, so two imports at once never both create the same colour, size
    // or goods.
    for (const QString& table :
         {QStringLiteral("JBGoods"), QStringLiteral("JBColor"), QStringLiteral("JBSize")})
        TakeUnderLock(c, table, [] {});

    QStringList colourNames, sizeNames, codes;
    QHash<QString, const BillImportRow*> firstRow;
    for (const BillImportRow& r : rows) {
        addOnce(colourNames, r.colorName);
        addOnce(sizeNames, r.sizeName);
        if (!firstRow.contains(r.goodsCode)) {
            codes << r.goodsCode;
            firstRow.insert(r.goodsCode, &r);
        }
    }
    // Each goods is read before anything is written: the loop below changes
    // no other goods than the one it is at, and no two codes are the same.
    const QHash<QString, StoredGoods> stored = readAllGoods(c, codes);
    // Making goods, colours or sizes is the add of their lists, whoever's road
    // reaches it: without a list's right the import stops here, naming the
    // first row it would make, before anything is written.
    if (!OperatorMayAdd(c, QStringLiteral("frmGoodsInfo")))
        for (const QString& code : codes)
            if (!stored.contains(code))
                throw AddRightRefused(AddRefusalText(QStringLiteral("商品编号"), code));
    for (const auto& [kind, names, moduleNo, caption] :
         {std::tuple{&ColourKind(), &colourNames, QStringLiteral("frmColorInfo"), QStringLiteral("颜色名称")},
          std::tuple{&SizeKind(), &sizeNames, QStringLiteral("frmSizeInfo"), QStringLiteral("尺码名称")}})
        if (!OperatorMayAdd(c, moduleNo))
            for (const QString& name : *names)
                if (keyByName(c, *kind, name).isEmpty()) throw AddRightRefused(AddRefusalText(caption, name));

    // Giving an existing goods item a colour or size its group lacks changes
    // that goods: the goods list's edit. Without it the import stops here,
    // naming the first row that would widen a group, before anything is written.
    if (!OperatorMayTakeAction(c, QStringLiteral("frmGoodsInfo"), QStringLiteral("bEdit"))) {
        QHash<QString, QStringList> members; // a kind's table and group -> its members
        for (const BillImportRow& r : rows) {
            const auto it = stored.constFind(r.goodsCode);
            if (it == stored.cend()) continue;
            for (const auto& [group, groupNo, name, caption] :
                 {std::tuple{&ColourGroupKind(), it->cGroupNo, r.colorName, QStringLiteral("颜色名称")},
                  std::tuple{&SizeGroupKind(), it->sGroupNo, r.sizeName, QStringLiteral("尺码名称")}}) {
                const bool none = groupNo.isEmpty() || groupNo == kSystemColorSizeKey;
                const QString cacheKey = group->table + QChar(0x1f) + (none ? QString() : groupNo);
                if (!members.contains(cacheKey))
                    members.insert(cacheKey, none ? QStringList{kSystemColorSizeKey}
                                                  : ReadGroupMembers(c, *group, groupNo));
                const QString key = keyByName(c, *group->member, name);
                if (!key.isEmpty() && members.value(cacheKey).contains(key)) continue;
                throw AddRightRefused(
                    RowRefusal(r.sheetRow, Bracketed(QStringLiteral("商品编号")) + r.goodsCode + QLatin1Char(' ') +
                                               Bracketed(caption) + name + QStringLiteral("\r\n") +
                                               TranslateText(QStringLiteral(
                                                   "对不起！您没有权限使用该功能，请与系统管理员联系!"))));
            }
        }
    }

    const QHash<QString, QString> colourKeys = ensureNames(c, ColourKind(), colourNames, QStringLiteral("C"));
    const QHash<QString, QString> sizeKeys = ensureNames(c, SizeKind(), sizeNames, QStringLiteral("S"));

    // Each goods' colours and sizes in the rows, by key, in first-seen order.
    QHash<QString, QStringList> goodsColours, goodsSizes;
    for (const BillImportRow& r : rows) {
        addOnce(goodsColours[r.goodsCode], colourKeys.value(r.colorName));
        addOnce(goodsSizes[r.goodsCode], sizeKeys.value(r.sizeName));
    }

    // The codes of every colour and size, for the new goods' barcodes.
    const MemberCodes colourCodes = ReadMemberCodes(c, ColourKind());
    const MemberCodes sizeCodes = ReadMemberCodes(c, SizeKind());

    QHash<QString, StoredGoods> goods;
    // The goods' change numbers: the counter's next, then one more for each
    // further new goods. The goods table stays locked to the end of the
    // transaction, so each is what the counter would have given.
    qint64 nextChangeNo = 0;
    QHash<QString, QString> barcodes; // goods, colour, size -> generated barcode
    QVector<ClothBarcode> written;
    // The goods' keys likewise: the counter's next, then the ones after it.
    QString lastGoodsNo;
    // Whether each new goods' own groups may take its key: known a chunk of
    // the coming keys at a time, and every group this import creates goes
    // through it.
    GroupKeysTaken groupKeys;
    // The goods rows the loop may change, in key order before the first
    // write, as every posting takes them.
    {
        QStringList keys;
        for (const StoredGoods& g : stored)
            keys << g.goodsNo;
        LockGoodsKeys(c, keys);
    }
    // New goods with groups of their own have their barcodes written
    // together, before any other goods' barcodes are, so the rows keep the
    // order goods by goods.
    QStringList ownGroupGoods;
    int ownGroupType = 0;
    // A new goods with colours and sizes whose own groups may take its key
    // (as they do as a rule) is written together with the next ones, many
    // rows to a statement: its two groups, their members and its own row, the
    // same rows BuildNewGoodsGroups and the goods' insert would write. They
    // are written before anything reads those tables: before the joint
    // barcodes, and before any other goods' step.
    struct PendingRows {
        QVariantList colourGroups, sizeGroups, colours, sizes, goods;
    } pending;
    const ColorSizeGroupKind& colourGroup = ColourGroupKind();
    const ColorSizeGroupKind& sizeGroup = SizeGroupKind();
    const auto writePending = [&] {
        if (pending.goods.isEmpty()) return;
        const auto groupHead = [](const ColorSizeGroupKind& kind) {
            return QStringLiteral("INSERT INTO %1(%2, %3)").arg(kind.table, kind.keyField, kind.nameField);
        };
        const auto memberHead = [](const ColorSizeGroupKind& kind) {
            return QStringLiteral("INSERT INTO %1(%2, %3)")
                .arg(kind.detailTable, kind.keyField, kind.member->keyField);
        };
        InsertRows(c, groupHead(colourGroup), 2, pending.colourGroups);
        InsertRows(c, memberHead(colourGroup), 2, pending.colours);
        InsertRows(c, groupHead(sizeGroup), 2, pending.sizeGroups);
        InsertRows(c, memberHead(sizeGroup), 2, pending.sizes);
        InsertRows(c,
                   QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, BaseUnit, "
                                  "BRefPrice, SRefPrice, CSOptions, CGroupNo, SGroupNo, SalesType, StopFlag, "
                                  "DiscountFlag, CombineFlag, StoreFlag, BarcodeType, DownLogNo)"),
                   17, pending.goods);
        pending = PendingRows();
    };
    const auto writeOwnGroupBarcodes = [&] {
        writePending();
        InsertOwnGroupBarcodes(c, ownGroupGoods, ownGroupType);
        ownGroupGoods.clear();
    };
    const auto nextGoodsChangeNo = [&] {
        const qint64 changeNo = nextChangeNo
                                    ? nextChangeNo
                                    : NextChangeNo(c, QStringLiteral("JBGoods"), QStringLiteral("DownLogNo"));
        nextChangeNo = changeNo + 1;
        return changeNo;
    };
    for (const QString& code : codes) {
        StoredGoods g;
        const auto it = stored.constFind(code);
        const bool existing = it != stored.cend();
        if (existing) g = it.value();
        const QStringList colours = goodsColours.value(code);
        const QStringList sizes = goodsSizes.value(code);
        // The key a new goods takes follows the one before; the first, or
        // one past the serial's width, is asked of the table itself.
        if (!existing) {
            g.goodsNo = followingKey(lastGoodsNo);
            if (g.goodsNo.isEmpty()) {
                writePending();
                g.goodsNo =
                    NextSerialNo(c, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), kGoodsKeyWidth);
            }
            lastGoodsNo = g.goodsNo;
            g.barCode = code;
        }
        const bool together = !existing && !IsEmptyChoice(colours) && !IsEmptyChoice(sizes) &&
                              !groupKeys.taken(c, colourGroup, g.goodsNo) &&
                              !groupKeys.taken(c, sizeGroup, g.goodsNo);
        if (!together) writePending();
        if (existing) {
            g.cGroupNo = widenGroup(c, colourGroup, g, code, g.cGroupNo, colours, groupKeys);
            g.sGroupNo = widenGroup(c, sizeGroup, g, code, g.sGroupNo, sizes, groupKeys);
        } else if (together) {
            const BillImportRow& r = *firstRow.value(code);
            g.cGroupNo = g.sGroupNo = g.goodsNo;
            groupKeys.add(colourGroup, g.goodsNo);
            groupKeys.add(sizeGroup, g.goodsNo);
            pending.colourGroups << g.goodsNo << code;
            pending.sizeGroups << g.goodsNo << code;
            for (const QString& key : groupMembers(colours))
                pending.colours << g.goodsNo << key;
            for (const QString& key : groupMembers(sizes))
                pending.sizes << g.goodsNo << key;
            pending.goods << g.goodsNo << code << g.barCode << r.goodsName << r.baseUnit
                          << r.bRefPrice.toVariant() << r.sRefPrice.toVariant() << 3 << g.cGroupNo
                          << g.sGroupNo << 1 << 0 << 0 << 0 << 0 << 1 << nextGoodsChangeNo();
        } else {
            const BillImportRow& r = *firstRow.value(code);
            const GoodsGroups groups = BuildNewGoodsGroups(c, g.goodsNo, code, colours, sizes, &groupKeys);
            g.cGroupNo = groups.cGroupNo;
            g.sGroupNo = groups.sGroupNo;
            c.execReused(
                 QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, BaseUnit, "
                                "BRefPrice, SRefPrice, CSOptions, CGroupNo, SGroupNo, SalesType, StopFlag, "
                                "DiscountFlag, CombineFlag, StoreFlag, BarcodeType, DownLogNo) "
                                "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0, 0, 1, ?)"),
                 {g.goodsNo, code, g.barCode, r.goodsName, r.baseUnit, r.bRefPrice.toVariant(),
                  r.sRefPrice.toVariant(), groups.csOptions, g.cGroupNo, g.sGroupNo, nextGoodsChangeNo()})
                .finish();
        }
        // The option follows the groups (a new goods was written with it);
        // the generated barcodes are rebuilt from them (custom barcodes of
        // the goods stay).
        const int option = optionOfGroups(g.cGroupNo, g.sGroupNo);
        if (existing)
            c.execReused(QStringLiteral("UPDATE JBGoods SET CSOptions=? WHERE GoodsNo=?"),
                         {option, g.goodsNo})
                .finish();
        // A new goods with colours and sizes has its own groups of exactly
        // the rows' keys, just written: its barcodes come from those.
        // The keys of new goods come in rising order, which the joint
        // writing keeps; a key out of that order writes what came before.
        const bool ownGroups =
            !existing && g.cGroupNo != kSystemColorSizeKey && g.sGroupNo != kSystemColorSizeKey;
        if (!ownGroupGoods.isEmpty() &&
            (!ownGroups || g.barcodeType != ownGroupType || g.goodsNo <= ownGroupGoods.last()))
            writeOwnGroupBarcodes();
        if (ownGroups) {
            written = NewGoodsClothBarcodes(g.barCode.isEmpty() ? code : g.barCode, option, g.barcodeType,
                                            colours, sizes, colourCodes, sizeCodes);
            ownGroupGoods << g.goodsNo;
            ownGroupType = g.barcodeType;
        } else {
            CreateClothBarcode(c, g.goodsNo, code, g.barCode, option, g.barcodeType, g.cGroupNo, g.sGroupNo,
                               &written);
        }
        // The goods' generated barcodes are those just written: the smallest
        // where a variant has two.
        for (const ClothBarcode& b : written) {
            const QString key = g.goodsNo + QChar(0x1f) + b.colorNo + QChar(0x1f) + b.sizeNo;
            auto it = barcodes.find(key);
            if (it == barcodes.end())
                barcodes.insert(key, b.barCode);
            else if (b.barCode < it.value())
                it.value() = b.barCode;
        }
        goods.insert(code, g);
    }
    if (!ownGroupGoods.isEmpty()) writeOwnGroupBarcodes();

    QVector<BillImportLine> lines;
    lines.reserve(rows.size());
    for (const BillImportRow& r : rows) {
        BillImportLine line;
        line.goodsCode = r.goodsCode;
        line.colorName = r.colorName;
        line.sizeName = r.sizeName;
        line.goodsNo = goods.constFind(r.goodsCode)->goodsNo;
        line.colorNo = colourKeys.value(r.colorName);
        line.sizeNo = sizeKeys.value(r.sizeName);
        line.quantity = r.quantity;
        line.barCode = barcodes.value(line.goodsNo + QChar(0x1f) + line.colorNo + QChar(0x1f) + line.sizeNo);
        lines << line;
    }
    return lines;
}

BillImportResult ImportBillWorkbook(Connection& c, const QString& fileName, BillImportLayout layout) {
    BillImportResult result;
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return result;
    const QString failed = TranslateText(QStringLiteral("导入失败！原因："));
    QVector<BillImportRow> rows;
    try {
        rows = ReadBillImportSheet(WorkbookReader::readFirstSheet(fileName), layout);
    } catch (const std::exception& e) {
        result.status = BillImportStatus::Failed;
        result.message = failed + reasonOf(e);
        return result;
    }
    result.message = CheckBillImportRows(rows);
    if (!result.message.isEmpty()) {
        result.status = BillImportStatus::Refused;
        return result;
    }
    // A text the database cannot hold refuses the rows before anything is written.
    try {
        result.message = CheckBillImportTexts(c, rows);
    } catch (const std::exception& e) {
        result.status = BillImportStatus::Failed;
        result.message = failed + reasonOf(e);
        return result;
    }
    if (!result.message.isEmpty()) {
        result.status = BillImportStatus::Refused;
        return result;
    }
    try {
        TransactionGuard guard(c);
        result.lines = WriteBillImportBaseData(c, rows);
        guard.commit();
    } catch (const AddRightRefused& e) {
        result.status = BillImportStatus::Refused;
        result.message = e.message();
        return result;
    } catch (const std::exception& e) {
        result.status = BillImportStatus::Failed;
        result.message = failed + reasonOf(e);
        result.lines.clear();
        return result;
    }
    result.status = BillImportStatus::Imported;
    const QString notFound = TranslateText(QStringLiteral("没有找到该条形码！"));
    for (const BillImportLine& line : result.lines)
        if (line.barCode.isEmpty()) result.notices << notFound;
    return result;
}
