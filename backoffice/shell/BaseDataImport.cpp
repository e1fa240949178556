/*
 * Imports base data from a workbook or another database into one of the account's tables. A source
 * delivers rows as an ImportTable, ImportTargetFields lists the destinations and AutoMappedField
 * proposes a pairing by title. ImportBaseRows then turns the mapping into a column plan, loads
 * existing codes and lookup names, checks the add rights and writes the rows in batches, falling
 * back to one row at a time if the database refuses something. All of it runs inside one outer
 * transaction, and a refused row is reported without stopping the others.
 */
#include "backoffice/shell/BaseDataImport.h"

#include "backoffice/basedata/ColorSizeData.h"
#include "backoffice/basedata/GoodsData.h"
#include "core/AddRights.h"
#include "core/InputText.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "platform/db/Dialect.h"
#include "platform/excel/WorkbookReader.h"

#include <QDate>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {
QString T(const char* chinese) { return TranslateText(QString::fromUtf8(chinese)); }

// Fields a posting owns, or the import makes itself: never offered.
const QStringList& neverImported() {
    // Applied twice: ImportTargetFields hides these fields, and ImportBaseRows drops them even
    // when a mapping names them. Some, such as DownLogNo, ParentNo and CGroupNo, come back there
    // as columns the import fills itself.
    static const QStringList fields = {
        "CostPrice",  "LastBuyPrice", "LastBuyDate", "CostQty",        "CostAmount",      "PreAmount",
        "NeedRecive", "NeedPay",      "AdvanceAmount", "SaleAmount",   "BuyAmount",       "SplusAmount",
        "SaleCount",  "BuyCount",     "Amount",      "PointTotal",     "TotalSaleCount",  "TotalSaleAmount",
        "DownLogNo",  "ParentNo",     "AutoCode",    "CGroupNo",       "SGroupNo",        "CSOptions",
        "BarcodeType", "SystemFlag",  "Password"};
    return fields;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Ignores case and returns the first match, so of two source columns with the same title the left
// one is used; -1 means absent.
int indexOfName(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (sameName(names[i], name)) return i;
    return -1;
}

// A cell as text, the way the workbook shows it.
QString cellText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double: {
        // Fixed notation keeps a long number out of exponent form, and the padding zeros are then
        // removed: 12.5 goes through "12.500000" to "12.5". For 100 the trimming stops at the
        // point, which is removed next, so the zeros of the number itself stay.
        QString s = QString::number(v.toDouble(), 'f', 6);
        if (s.contains('.')) {
            while (s.endsWith('0')) s.chop(1);
            if (s.endsWith('.')) s.chop(1);
        }
        return s;
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// Carries the refusal of a single row. It does not derive from std::exception, so a handler for
// that type does not catch it and each place that checks rows needs a handler of its own.
struct RowFailure {
    QString reason;
};

// The value a destination column gets from a cell: a blank cell is Null (0 in
// a numeric column); a value that does not convert fails the row.
QVariant convertCell(const QVariant& cell, FieldType type, const QString& caption) {
    const QString text = cellText(cell).trimmed();
    const QString named = QStringLiteral("【") + TranslateText(caption) + QStringLiteral("】");
    switch (type) {
    case FieldType::Integer:
    case FieldType::Decimal:
    case FieldType::Boolean: {
        if (text.isEmpty()) return 0;
        if (type == FieldType::Boolean) {
            static const QStringList yes = {"1", "true", "是", "yes", "y"}, no = {"0", "false", "否", "no", "n"};
            if (yes.contains(text, Qt::CaseInsensitive)) return 1;
            if (no.contains(text, Qt::CaseInsensitive)) return 0;
            throw RowFailure{named + T("必须是数字。")};
        }
        bool ok = false;
        const Decimal d = Decimal::fromString(text, &ok);
        if (!ok) throw RowFailure{named + T("必须是数字。")};
        if (type == FieldType::Integer) {
            // A Decimal counts in fractions of which kOne make a whole, so a remainder means
            // decimal places: "12.5" is refused for an integer column, while "12" passes on as 12.
            if (d.units() % Decimal::kOne != 0) throw RowFailure{named + T("必须是数字。")};
            return QVariant(qlonglong(d.units() / Decimal::kOne));
        }
        // Handed on as text, which keeps the decimal digits exact where a double could not.
        return d.toString();
    }
    case FieldType::DateTime: {
        if (text.isEmpty()) return QVariant();
        // A cell that already holds a date is taken unchanged; only text goes through the formats
        // below, in their order, and the first that fits decides.
        if (cell.typeId() == QMetaType::QDate || cell.typeId() == QMetaType::QDateTime)
            return cell.typeId() == QMetaType::QDate ? QVariant(cell.toDate()) : QVariant(cell.toDateTime());
        for (const char* f : {"yyyy-MM-dd", "yyyy/M/d", "yyyy-M-d", "yyyy.M.d", "yyyyMMdd"}) {
            const QDate d = QDate::fromString(text, QString::fromLatin1(f));
            if (d.isValid()) return d;
        }
        const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid()) return dt;
        throw RowFailure{named + T("不是日期。")};
    }
    default:
        // Trimming serves only the blank test here: a text that is not blank keeps its outer
        // spaces.
        return text.isEmpty() ? QVariant() : QVariant(cellText(cell));
    }
}

// Serves sheets already held in memory as tables: the first row of a sheet gives the column names
// and the rest are data. Cells to the right of the last title are not read.
class WorkbookSource : public ImportSource {
  public:
    explicit WorkbookSource(QVector<WorkbookSheet> sheets) : m_sheets(std::move(sheets)) {}
    QStringList tables() override {
        QStringList out;
        for (const WorkbookSheet& s : m_sheets) out << s.name;
        return out;
    }
    QStringList columns(const QString& table) override { return header(sheet(table)); }
    ImportTable read(const QString& table) override {
        const WorkbookSheet& s = sheet(table);
        ImportTable t;
        t.columns = header(s);
        for (int r = 1; r < s.rowCount(); ++r) {
            QVector<QVariant> row(t.columns.size());
            bool any = false;
            for (int c = 0; c < t.columns.size(); ++c) {
                row[c] = s.cell(r, c);
                if (!cellText(row[c]).trimmed().isEmpty()) any = true;
            }
            if (any) t.rows << row; // rows left blank below the data are no rows
        }
        return t;
    }

  private:
    const WorkbookSheet& sheet(const QString& table) const {
        for (const WorkbookSheet& s : m_sheets)
            if (s.name == table) return s;
        throw DbError(QStringLiteral("no sheet %1").arg(table));
    }
    // Only blank titles at the right end are dropped. One in the middle stays as an empty name,
    // because a name's position in this list is also the column's index in the sheet.
    static QStringList header(const WorkbookSheet& s) {
        QStringList out;
        if (s.rowCount() == 0) return out;
        for (int c = 0; c < s.rows[0].size(); ++c) out << s.text(0, c).trimmed();
        while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    QVector<WorkbookSheet> m_sheets;
};

// Serves the tables of another database. It keeps a reference, so the connection has to outlive
// the source object.
class DatabaseSource : public ImportSource {
  public:
    explicit DatabaseSource(Connection& c) : m_c(c) {}
    QStringList tables() override {
        QStringList out = m_c.tables();
        out.sort(Qt::CaseInsensitive);
        return out;
    }
    QStringList columns(const QString& table) override { return m_c.columns(listed(table)); }
    ImportTable read(const QString& table) override {
        const QString name = listed(table);
        ImportTable t;
        t.columns = m_c.columns(name);
        // The name is one of the source's own tables, checked above.
        QSqlQuery q = m_c.query(QStringLiteral("SELECT * FROM %1").arg(name));
        while (q.next()) {
            QVector<QVariant> row(t.columns.size());
            // Values are matched to names by position, which relies on columns() listing them in
            // the order SELECT * returns them.
            for (int i = 0; i < t.columns.size(); ++i) row[i] = q.value(i);
            t.rows << row;
        }
        return t;
    }

  private:
    // A table name cannot be bound as a parameter and has to be placed in the SQL text. So the
    // caller's text is only compared, and the name used is the source's own spelling, provided it
    // also passes the identifier test.
    QString listed(const QString& table) {
        for (const QString& t : tables())
            if (sameName(t, table) && IsSafeIdentifier(t)) return t;
        throw DbError(QStringLiteral("no table %1 in the source").arg(table));
    }
    Connection& m_c;
};
} // namespace

const QList<ImportKind>& ImportKinds() {
    // The table drives the whole import, so a new kind is mostly a new entry here. Colours and
    // sizes leave code and name fields empty: for them no field is required, and ImportBaseRows
    // chooses the unique field by table name. Kinds marked as category get ParentNo and AutoCode
    // filled in.
    static const QList<ImportKind> kinds = {
        {"商品资料", "SQLGoods", "JBGoods", "GoodsName", "GoodsNo", 6, "GoodsCode", "商品代码", "GoodsName", "商品名称",
         {{"BrandName", "JBBrand", "BrandNo", "BrandCode", 6, false, "frmBrandInfo"},
          {"GoodsTypeName", "JBGoodsType", "GoodsTypeNo", "GoodsTypeCode", 4, true, "frmGoodsType"}},
         false, "frmGoodsInfo"},
        {"客户资料", "SQLClient", "JBClient", "ClientName", "ClientNo", 6, "ClientCode", "客户代码", "ClientName", "客户名称",
         {{"TypeName", "JBClientType", "TypeNo", "TypeCode", 4, true, "frmClientTpye"}},
         false, "frmClientInfo"},
        {"供应商资料", "SQLSupplier", "JBSupplier", "SupplierName", "SupplierNo", 6, "SupplierCode", "供应商代码",
         "SupplierName", "供应商名称",
         {{"SupplierTypeName", "JBSupplierType", "SupplierTypeNo", "SupplierTypeCode", 4, true, "frmSupplierType"}},
         false, "frmSupplierInfo"},
        {"员工资料", "SQLEmployee", "JBEmployee", "EmployeeName", "EmployeeNo", 6, "EmployeeCode", "员工代码",
         "EmployeeName", "员工名称",
         {{"DepartmentName", "JBDepartMent", "DepartmentNo", "DepartmentCode", 4, true, "frmDepartMent"}},
         false, "frmEmployeeInfo"},
        {"商品类别资料", "SQLGoodsType", "JBGoodsType", "GoodsTypeName", "GoodsTypeNo", 4, "GoodsTypeCode", "类别代码",
         "GoodsTypeName", "类别名称", {}, true, "frmGoodsType"},
        {"客户类别资料", "SQLClientType", "JBClientType", "TypeName", "TypeNo", 4, "TypeCode", "类别代码", "TypeName",
         "类别名称", {}, true, "frmClientTpye"},
        {"供应商类别资料", "SQLSupplierType", "JBSupplierType", "SupplierTypeName", "SupplierTypeNo", 4,
         "SupplierTypeCode", "类别代码", "SupplierTypeName", "类别名称", {}, true, "frmSupplierType"},
        {"会员资料", "SQLCards", "QTCards", "HolderNAme", "CardNo", 6, "CardsCode", "卡号", "HolderNAme", "姓名", {}, false,
         "frmCardsInfo"},
        {"颜色资料", "SQLColor", "JBColor", "ColorName", "ColorNo", 6, "", "", "", "", {}, false, "frmColorInfo"},
        {"尺码资料", "SQLSize", "JBSize", "SizeName", "SizeNo", 6, "", "", "", "", {}, false, "frmSizeInfo"},
    };
    return kinds;
}

// Compares with the untranslated caption. The pointer leads into the static list, so it stays
// valid and must not be deleted; null means there is no such kind.
const ImportKind* ImportKindFor(const QString& caption) {
    for (const ImportKind& k : ImportKinds())
        if (k.caption == caption) return &k;
    return nullptr;
}

QList<ImportField> ImportTargetFields(Connection& c, const ImportKind& kind) {
    DataSet fields;
    QList<ImportField> out;
    if (!OpenModuleFields(c, kind.dataNo, fields)) return out;
    const QStringList columns = c.columns(kind.table);
    for (fields.first(); !fields.eof(); fields.next()) {
        if (!fields.asBool(QStringLiteral("ClientVisibleFlag"))) continue;
        const QString name = fields.text(QStringLiteral("SqFieldName"));
        if (sameName(name, kind.keyField) || indexOfName(neverImported(), name) >= 0) continue;
        bool lookup = false;
        for (const ImportLookup& l : kind.lookups)
            if (sameName(l.nameField, name)) lookup = true;
        // A lookup's name is offered although the destination table may not have it: for goods the
        // operator maps BrandName, while the row stores BrandNo. Any other field must be a real
        // column of the table.
        if (!lookup && indexOfName(columns, name) < 0) continue;
        QString caption = fields.text(QStringLiteral("CClientName"));
        if (caption.isEmpty()) caption = name;
        out << ImportField{name, caption};
    }
    return out;
}

// Captions, plain or translated, are tried over the whole list before field names, so a caption
// match on a late field beats a name match on an early one. An empty result means no proposal.
QString AutoMappedField(const QString& sourceColumn, const QList<ImportField>& fields) {
    const QString s = sourceColumn.trimmed();
    if (s.isEmpty()) return QString();
    for (const ImportField& f : fields)
        if (sameName(f.caption, s) || sameName(TranslateText(f.caption), s)) return f.name;
    for (const ImportField& f : fields)
        if (sameName(f.name, s)) return f.name;
    return QString();
}

std::unique_ptr<ImportSource> OpenWorkbookSource(const QString& path) {
    try {
        // The workbook is read completely here, so a file that cannot be read fails at opening, as
        // a DbError like the other source errors.
        return std::make_unique<WorkbookSource>(WorkbookReader::read(path));
    } catch (const std::exception& e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
}

std::unique_ptr<ImportSource> OpenDatabaseSource(Connection& source) {
    return std::make_unique<DatabaseSource>(source);
}

// Works in phases: plan the columns, load what exists, check the rights, write. Refusals of single
// rows end up in the report; a missing required field stops with stopMessage set, and a missing
// add right leaves as an AddRightRefused exception. That exception passes the outer transaction's
// commit by, so nothing of the run is kept.
ImportReport ImportBaseRows(Connection& c, const ImportKind& kind, const ImportTable& source,
                            const QList<ImportMapping>& mapping) {
    ImportReport report;
    // The complete mapping rows, in grid order, whose source column exists.
    QStringList targets;
    QList<int> sourceIndex;
    for (const ImportMapping& m : mapping) {
        if (m.source.trimmed().isEmpty() || m.target.trimmed().isEmpty()) continue;
        const int at = indexOfName(source.columns, m.source);
        // If two mapping rows name the same destination, the first wins; otherwise the INSERT
        // would list that column twice.
        if (at < 0 || indexOfName(targets, m.target) >= 0) continue;
        targets << m.target;
        sourceIndex << at;
    }
    // With no usable pair the report comes back empty and not marked as stopped.
    if (targets.isEmpty()) return report;

    report.lines << QStringLiteral("------------") + T("系统开始检查数据") + QStringLiteral("--------------");
    // Fields are named by the captions the dictionary shows in the destination
    // list, so the operator finds the one a refusal names there, and a workbook
    // column titled so maps itself.
    const QList<ImportField> offered = ImportTargetFields(c, kind);
    auto captionOf = [&](const QString& field) {
        for (const ImportField& f : offered)
            if (sameName(f.name, field)) return f.caption;
        return field;
    };
    // A required field the dictionary shows under no caption of its own is
    // named by the kind's caption for it.
    auto shownCaption = [&](const QString& field, const QString& kindCaption) {
        const QString shown = captionOf(field);
        return sameName(shown, field) ? kindCaption : shown;
    };
    const std::pair<QString, QString> required[] = {{kind.codeField, kind.codeCaption},
                                                     {kind.nameField, kind.nameCaption}};
    // Code and name must both be mapped for the kinds that have them. The loop stops at the first
    // one missing, before any transaction is opened.
    for (const auto& [field, caption] : required) {
        if (field.isEmpty() || indexOfName(targets, field) >= 0) continue;
        report.stopped = true;
        report.stopMessage = T("导入初始化") + T("失败") + QStringLiteral("！") + T("出错原因") +
                             QStringLiteral("：") + T("在目的字段中没有字段") + QStringLiteral("【") +
                             TranslateText(shownCaption(field, caption)) + QStringLiteral("】。");
        report.lines << report.stopMessage;
        return report;
    }
    report.lines << QStringLiteral("------------") + T("检查数据完毕") + QStringLiteral("--------------");
    report.lines << QStringLiteral("--------------") + T("系统开始导入数据") + QStringLiteral("------------");

    // Destination columns with their types (the fixed list of the kind's table).
    DataSet shape;
    // The condition is never true: the query brings no rows, only the names, types and sizes of
    // the columns.
    shape.open(c, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(kind.table));
    struct Column {
        QString name;
        FieldType type;
        int source;   // index into the source row, -1 when the import fills it
        int lookup;   // index into kind.lookups, -1 otherwise
    };
    QList<Column> columns;
    for (int i = 0; i < targets.size(); ++i) {
        const int f = shape.fieldIndex(targets[i]);
        // A lookup's name that is no column of this table has no index in it and drops out here;
        // the next loop adds the number column that stands for it.
        if (f < 0 || sameName(targets[i], kind.keyField) || indexOfName(neverImported(), targets[i]) >= 0) continue;
        columns << Column{shape.field(f).name, shape.field(f).type, sourceIndex[i], -1};
    }
    QList<int> lookupSource; // per lookup: source index, -1 when its name is not mapped
    for (int l = 0; l < kind.lookups.size(); ++l) {
        const int at = indexOfName(targets, kind.lookups[l].nameField);
        lookupSource << (at < 0 ? -1 : sourceIndex[at]);
        // Mapping BrandName adds a column BrandNo with no source of its own; its value is found
        // later through the lookup at index l.
        if (at >= 0) columns << Column{kind.lookups[l].numberField, FieldType::Text, -1, l};
    }
    const bool goods = kind.table == QLatin1String("JBGoods");
    const bool cards = kind.table == QLatin1String("QTCards");
    // Adds a column only if the table has it and the mapping has not supplied it. A mapped
    // CardType or BarCode thus keeps the source's values, and no column is listed twice.
    auto addFixed = [&](const QString& name) {
        if (shape.fieldIndex(name) >= 0 && !std::any_of(columns.begin(), columns.end(), [&](const Column& col) {
                return sameName(col.name, name);
            }))
            columns << Column{name, shape.field(shape.fieldIndex(name)).type, -1, -1};
    };
    if (goods)
        for (const char* n : {"CGroupNo", "SGroupNo", "CSOptions", "BarcodeType", "BarCode"}) addFixed(n);
    if (cards)
        for (const char* n : {"CardType", "SalesType", "Discount"}) addFixed(n);
    const bool changeNumbered = shape.fieldIndex(QStringLiteral("DownLogNo")) >= 0;
    if (changeNumbered) columns << Column{QStringLiteral("DownLogNo"), FieldType::Integer, -1, -1};
    if (kind.category) {
        columns << Column{QStringLiteral("ParentNo"), FieldType::Text, -1, -1};
        columns << Column{QStringLiteral("AutoCode"), FieldType::Text, -1, -1};
    }
    // The order of this list matters: source columns first, then lookups, then the columns the
    // import fills. prepareRow works through it in that order, so every conversion that can refuse
    // a row comes before the first lookup row is written.
    columns << Column{kind.keyField, FieldType::Text, -1, -1};

    QStringList names, marks;
    // Names, placeholders, captions and each row's values all run parallel to the column list;
    // index i means the same column in each of them.
    for (const Column& col : columns) {
        names << col.name;
        marks << QStringLiteral("?");
    }
    // The text of this source column labels a row in the report; without it the label stays empty.
    const int hintAt = indexOfName(targets, kind.hintField) >= 0 ? sourceIndex[indexOfName(targets, kind.hintField)] : -1;
    const QString uniqueField = !kind.codeField.isEmpty() ? kind.codeField
                                : kind.table == QLatin1String("JBColor") ? QStringLiteral("ColorCode")
                                                                         : QStringLiteral("SizeCode");
    const int uniqueAt = indexOfName(targets, uniqueField) >= 0 ? sourceIndex[indexOfName(targets, uniqueField)] : -1;

    TransactionGuard tx(c);
    // One key per source row is drawn in advance and belongs to that row's index. A refused row's
    // key is not given to another, so gaps can occur, and the second attempt uses the same keys as
    // the first.
    const QStringList keys = NextSerialNos(c, kind.table, kind.keyField, kind.keyDigits, int(source.rows.size()));
    qint64 changeNo = changeNumbered ? NextChangeNo(c, kind.table, QStringLiteral("DownLogNo")) : 0;
    // Holds the codes already in the table, trimmed, and later those of the rows just imported. A
    // source with "A01" on two rows thus gets the first in and the second refused as existing.
    QSet<QString> codes;
    {
        QSqlQuery q = c.query(QStringLiteral("SELECT %1 FROM %2").arg(uniqueField, kind.table));
        while (q.next()) codes.insert(q.value(0).toString().trimmed());
    }
    QList<QHash<QString, QString>> lookupNumbers; // per lookup: name -> number
    for (int l = 0; l < kind.lookups.size(); ++l) {
        QHash<QString, QString> numbers;
        if (lookupSource[l] >= 0) {
            const ImportLookup& lk = kind.lookups[l];
            QSqlQuery q = c.query(QStringLiteral("SELECT %1, %2 FROM %3").arg(lk.nameField, lk.numberField, lk.table));
            // If the table holds a name more than once, the first number read is the one used.
            while (q.next())
                if (!numbers.contains(q.value(0).toString())) numbers.insert(q.value(0).toString(), q.value(1).toString());
        }
        lookupNumbers << numbers;
    }
    // The length of each lookup's name, checked with the row's own texts.
    QList<int> lookupNameLengths;
    // The list's own size serves as the index of the lookup at hand, as one entry is added per
    // turn. Unmapped lookups get 0, which is never consulted because they have no column.
    for (const ImportLookup& lk : kind.lookups)
        lookupNameLengths << (lookupSource[lookupNameLengths.size()] >= 0
                                  ? TextColumnLengths(c, lk.table).value(lk.nameField.toLower())
                                  : 0);
    // Used only when rows are written one by one; the batched attempt builds its own statements.
    QSqlQuery insert = c.prepare(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(kind.table, names.join(','), marks.join(',')));
    // Every imported goods is new and takes the colour and size groups "001":
    // their members and every code are read once for the whole run, not per goods.
    QStringList newGoodsColours, newGoodsSizes;
    MemberCodes colourCodes, sizeCodes;
    if (goods) {
        newGoodsColours = ReadGroupMembers(c, ColourGroupKind(), QStringLiteral("001"));
        newGoodsSizes = ReadGroupMembers(c, SizeGroupKind(), QStringLiteral("001"));
        colourCodes = ReadMemberCodes(c, ColourKind());
        sizeCodes = ReadMemberCodes(c, SizeKind());
    }

    // What a refusal names, per column and for the code: found once, not per row.
    QStringList columnCaptions;
    // Columns the import fills itself get an empty caption, since no check ever refuses them.
    for (const Column& col : columns)
        columnCaptions << (col.source >= 0   ? captionOf(col.name)
                           : col.lookup >= 0 ? captionOf(kind.lookups[col.lookup].nameField)
                                             : QString());
    const QString emptyCodeRefusal = QStringLiteral("【") +
                                     TranslateText(shownCaption(kind.codeField, kind.codeCaption)) +
                                     QStringLiteral("】") + T("不能为空。");
    const QString uniqueCaption =
        QStringLiteral("【") + TranslateText(captionOf(uniqueField)) + QStringLiteral("】");
    const QString importedText = T("导入") + QStringLiteral(" ") + T("成功") + QStringLiteral("！");
    const QString failedText = T("导入") + QStringLiteral(" ") + T("失败") + QStringLiteral("！") +
                               QStringLiteral("\n      ") + T("失败原因") + QStringLiteral("：");

    // One row made ready: every field checked before anything of it is written
    // (a refusal is a RowFailure and leaves nothing behind), then the lookup
    // rows it names that are missing written (`created` learns them), and the
    // values of its own row worked out.
    struct ReadyRow {
        QVariantList values;
        QString code; // the unique code, when the kind has one
        QString stem; // the goods' barcodes' stem
    };
    // The checks of one row that write nothing: its code (not one of `taken`)
    // and every text it writes; a refusal is a RowFailure. Returns the code.
    const auto checkRow = [&](const QVector<QVariant>& row, const QSet<QString>& taken) {
        QString code;
        if (uniqueAt >= 0) code = cellText(row.value(uniqueAt)).trimmed();
        if (!kind.codeField.isEmpty() && code.isEmpty()) throw RowFailure{emptyCodeRefusal};
        if (!code.isEmpty() && taken.contains(code))
            throw RowFailure{uniqueCaption + code + QStringLiteral(" ") + T("已存在。")};
        // Every text the row writes, checked before anything of it is
        // written: a NUL, or more than its column holds, fails the row
        // naming the column, alike on both engines.
        for (int i = 0; i < columns.size(); ++i) {
            const Column& col = columns[i];
            // Picks the cell the text comes from: the column's own, or for a lookup the one
            // holding its name. Columns filled by the import have neither and are skipped.
            const int from = col.source >= 0 ? col.source : col.lookup >= 0 ? lookupSource[col.lookup] : -1;
            if (from < 0) continue;
            const QString text = cellText(row.value(from));
            const QString& caption = columnCaptions[i];
            QString refusal = NulCharacterRefusal(text, caption);
            // The length counts only for text columns and not for a blank cell, which is stored as
            // Null. A lookup's name is measured below against the lookup table's column, trimmed,
            // because that is how it would be stored.
            if (refusal.isEmpty() && col.source >= 0 && col.type == FieldType::Text &&
                !text.trimmed().isEmpty())
                refusal = TextLengthRefusal(text, shape.field(shape.fieldIndex(col.name)).size, caption);
            if (refusal.isEmpty() && col.lookup >= 0)
                refusal = TextLengthRefusal(text.trimmed(), lookupNameLengths[col.lookup], caption);
            if (!refusal.isEmpty()) throw RowFailure{refusal};
        }
        return code;
    };
    const auto prepareRow = [&](const QVector<QVariant>& row, const QString& key,
                                QList<QPair<int, QString>>& created) {
        ReadyRow ready;
        ready.code = checkRow(row, codes);
        QVariantList& values = ready.values;
        // Every column appends exactly one value, Null included, so the values stay in step with
        // the placeholders of the INSERT.
        for (int i = 0; i < columns.size(); ++i) {
            const Column& col = columns[i];
            QVariant v;
            if (col.source >= 0) {
                v = convertCell(row.value(col.source), col.type, columnCaptions[i]);
            } else if (col.lookup >= 0) {
                const ImportLookup& lk = kind.lookups[col.lookup];
                const QString name = cellText(row.value(lookupSource[col.lookup])).trimmed();
                if (!name.isEmpty()) { // an empty name stays Null: no nameless lookup row
                    auto it = lookupNumbers[col.lookup].constFind(name);
                    // The comparison is exact, case included, so a name that differs only in case
                    // counts as new.
                    if (it != lookupNumbers[col.lookup].cend()) {
                        v = it.value();
                    } else {
                        // The new lookup row uses its number as its code as well. In a tree list
                        // it also gets ParentNo '0' and its number as AutoCode, the same pattern a
                        // category import gives its own rows.
                        const QString number = NextSerialNo(c, lk.table, lk.numberField, lk.digits);
                        if (lk.tree)
                            c.exec(QStringLiteral(
                                       "INSERT INTO %1(%2, %3, %4, ParentNo, AutoCode) VALUES(?,?,?,'0',?)")
                                       .arg(lk.table, lk.numberField, lk.codeField, lk.nameField),
                                   {number, number, name, number});
                        else
                            c.exec(QStringLiteral("INSERT INTO %1(%2, %3, %4) VALUES(?,?,?)")
                                       .arg(lk.table, lk.numberField, lk.codeField, lk.nameField),
                                   {number, number, name});
                        lookupNumbers[col.lookup].insert(name, number);
                        // Noted so that the one-by-one attempt can take the name out of the cache
                        // again when the row fails and its savepoint undoes the lookup row.
                        created << qMakePair(col.lookup, name);
                        v = number;
                    }
                }
            } else if (sameName(col.name, QStringLiteral("DownLogNo"))) {
                v = changeNo;
            } else if (sameName(col.name, QStringLiteral("ParentNo"))) {
                v = QStringLiteral("0");
            } else if (sameName(col.name, QStringLiteral("AutoCode")) || sameName(col.name, kind.keyField)) {
                v = key;
            } else if (sameName(col.name, QStringLiteral("CGroupNo")) ||
                       sameName(col.name, QStringLiteral("SGroupNo"))) {
                v = QStringLiteral("001");
            } else if (sameName(col.name, QStringLiteral("CSOptions"))) {
                v = 0;
            } else if (sameName(col.name, QStringLiteral("BarcodeType"))) {
                v = 1;
            }
            values << v;
        }
        // Blank values the kind fills in, as the lists and the till expect them.
        auto valueOf = [&](const char* name) -> QVariant* {
            // Returns a pointer into the row's values, null when the column is not part of the
            // plan. It holds because nothing is appended to the list after this point.
            const int at = indexOfName(names, QString::fromLatin1(name));
            return at < 0 ? nullptr : &values[at];
        };
        if (goods) {
            QString goodsCode, barcode;
            if (QVariant* gc = valueOf("GoodsCode")) goodsCode = gc->toString();
            if (QVariant* bc = valueOf("BarCode")) {
                // A blank barcode takes the goods code, and the stem follows the barcode: code
                // "A01" with a blank barcode gives "A01" for both, while barcode "690" gives the
                // stem "690".
                if (bc->toString().isEmpty()) *bc = goodsCode.isEmpty() ? QVariant() : QVariant(goodsCode);
                barcode = bc->toString();
            }
            ready.stem = barcode.isEmpty() ? goodsCode : barcode;
        }
        if (cards) {
            if (QVariant* t = valueOf("CardType"); t && t->toString().isEmpty())
                *t = QStringLiteral("普通会员卡");
            if (QVariant* t = valueOf("SalesType"); t && t->toString().isEmpty())
                *t = QStringLiteral("固定折扣");
            // A blank numeric cell has already become 0, so blank and 0 cannot be told apart here
            // and both end up as 100.
            if (QVariant* d = valueOf("Discount"); d && Decimal::fromVariant(*d) == Decimal()) *d = 100;
        }
        for (QVariant& v : values)
            v = Connection::toBindable(v);
        return ready;
    };
    // Runs after the row's values are complete, so the row carries the change number from before
    // the increment. A refused row does not come here and uses up no number: three good rows
    // starting at 50 get 50, 51 and 52.
    const auto imported = [&](const QString& hint, const QString& code) {
        if (!code.isEmpty()) codes.insert(code);
        ++changeNo;
        ++report.imported;
        report.lines << QStringLiteral("【") + hint + QStringLiteral("】") + importedText;
    };
    const auto refused = [&](const QString& hint, const QString& reason) {
        ++report.failed;
        report.lines << QStringLiteral("【") + hint + QStringLiteral("】") + failedText + reason;
    };

    // Making the rows, and the lookup rows they name that are missing, is the
    // add of those lists, whichever road reaches it: each list is asked once,
    // and without its 新增 the import stops here, naming the first row it
    // would have made, before anything is written.
    const bool mayAddRows = OperatorMayAdd(c, kind.moduleNo);
    bool mayAddAll = mayAddRows;
    QList<bool> mayAddLookup;
    for (int l = 0; l < kind.lookups.size(); ++l) {
        // A lookup that is not mapped can create nothing, so it needs no right and counts as
        // allowed.
        mayAddLookup << (lookupSource[l] < 0 || OperatorMayAdd(c, kind.lookups[l].moduleNo));
        mayAddAll = mayAddAll && mayAddLookup.last();
    }
    // Entered only when some right is missing. The loop goes through the rows without writing, to
    // find the first one that would need that right; if there is none, the import goes on.
    if (!mayAddAll) {
        // Works on copies that grow as the real run's would, so a code repeated in the source is
        // judged here as it is there, while the real sets stay untouched.
        QSet<QString> taken = codes;
        QList<QSet<QString>> knownNames;
        for (const QHash<QString, QString>& numbers : lookupNumbers) {
            QSet<QString> names;
            for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
                names.insert(it.key());
            knownNames << names;
        }
        for (const QVector<QVariant>& row : source.rows) {
            QString code;
            try {
                code = checkRow(row, taken);
                // The converted values are thrown away. Only a refusal matters, because a row that
                // would fail anyway must not be the one that stops the import.
                for (int i = 0; i < columns.size(); ++i)
                    if (columns[i].source >= 0)
                        convertCell(row.value(columns[i].source), columns[i].type, columnCaptions[i]);
            } catch (const RowFailure&) {
                continue; // a row its checks refuse makes nothing
            }
            if (!mayAddRows) {
                // The message names the row by its unique code if it has one, otherwise by the
                // label column.
                if (!code.isEmpty())
                    throw AddRightRefused(AddRefusalText(kind.codeField.isEmpty()
                                                             ? captionOf(uniqueField)
                                                             : shownCaption(kind.codeField, kind.codeCaption),
                                                         code));
                throw AddRightRefused(AddRefusalText(captionOf(kind.hintField),
                                                     hintAt >= 0 ? cellText(row.value(hintAt)) : QString()));
            }
            for (int l = 0; l < kind.lookups.size(); ++l) {
                if (lookupSource[l] < 0) continue;
                const QString name = cellText(row.value(lookupSource[l])).trimmed();
                // A blank name or one that already has a number creates no lookup row, so an
                // operator without that list's right can still import rows that use existing
                // entries.
                if (name.isEmpty() || knownNames[l].contains(name)) continue;
                if (!mayAddLookup[l])
                    throw AddRightRefused(AddRefusalText(captionOf(kind.lookups[l].nameField), name));
                knownNames[l].insert(name);
            }
            if (!code.isEmpty()) taken.insert(code);
        }
    }

    // The rows are written together, under one savepoint, many to a
    // statement: a row its checks refuse has written nothing and is simply
    // left out. A row the database refuses (which the checks cannot foresee)
    // undoes them all, and the rows are taken again one by one, each under a
    // savepoint of its own, so that only that row fails: the rows written and
    // the report are the same either way.
    const qint64 firstChangeNo = changeNo;
    const QSet<QString> codesBefore = codes;
    const QList<QHash<QString, QString>> lookupsBefore = lookupNumbers;
    const ImportReport reportBefore = report;
    bool together = true;
    try {
        TransactionGuard all(c);
        const QString head = QStringLiteral("INSERT INTO %1(%2)").arg(kind.table, names.join(','));
        QVariantList pendingRows;
        int pendingCount = 0;
        QVector<GoodsClothBarcodes> pendingBarcodes;
        // Writes the rows gathered so far and empties the buffers. With 600 accepted rows it runs
        // at 256, at 512 and once more after the loop for the last 88.
        const auto flush = [&] {
            InsertRows(c, head, int(names.size()), pendingRows);
            pendingRows.clear();
            pendingCount = 0;
            // A goods' barcodes after the goods they name.
            InsertGoodsClothBarcodes(c, pendingBarcodes);
            pendingBarcodes.clear();
        };
        for (int r = 0; r < source.rows.size(); ++r) {
            const QVector<QVariant>& row = source.rows[r];
            const QString hint = hintAt >= 0 ? cellText(row.value(hintAt)) : QString();
            QList<QPair<int, QString>> created;
            ReadyRow ready;
            try {
                ready = prepareRow(row, keys[r], created);
            } catch (const RowFailure& f) {
                // A refused row must not have written lookup rows, because this attempt has no
                // savepoint per row to remove them. Should it happen, the exception reaches the
                // outer handler and the rows are taken one by one.
                if (!created.isEmpty()) throw std::runtime_error("a refused row wrote rows");
                refused(hint, f.reason);
                continue;
            }
            pendingRows += ready.values;
            ++pendingCount;
            if (goods)
                pendingBarcodes.push_back(
                    {keys[r], NewGoodsClothBarcodes(ready.stem, 0, 1, newGoodsColours, newGoodsSizes,
                                                    colourCodes, sizeCodes)});
            // Counted as imported before it is written. If a later flush fails, the saved report
            // replaces these entries.
            imported(hint, ready.code);
            if (pendingCount >= 256) flush();
        }
        flush();
        all.commit();
    } catch (...) {
        // The guard went out of scope without its commit, so the batch is undone by the time the
        // restoring below begins. The cause is not reported here; the second attempt meets it
        // again at the row concerned.
        together = false;
    }
    if (!together) {
        changeNo = firstChangeNo;
        codes = codesBefore;
        lookupNumbers = lookupsBefore;
        report = reportBefore;
        for (int r = 0; r < source.rows.size(); ++r) {
            const QVector<QVariant>& row = source.rows[r];
            const QString hint = hintAt >= 0 ? cellText(row.value(hintAt)) : QString();
            const QString key = keys[r];
            QList<QPair<int, QString>> created; // lookup rows this row made
            try {
                // Lookup rows, the row itself and its barcodes share this savepoint, so a failure
                // in any of them leaves none behind and the next row can still be written.
                TransactionGuard sp(c);
                const ReadyRow ready = prepareRow(row, key, created);
                for (int i = 0; i < ready.values.size(); ++i)
                    insert.bindValue(i, ready.values[i]);
                c.execPrepared(insert);
                if (goods)
                    CreateNewGoodsClothBarcode(c, key, ready.stem, 0, 1, newGoodsColours, newGoodsSizes,
                                               colourCodes, sizeCodes);
                sp.commit();
                imported(hint, ready.code);
            } catch (const std::exception& e) {
                // The savepoint took this row's lookup rows with it.
                for (const auto& [l, name] : created)
                    lookupNumbers[l].remove(name);
                // A database error gives its own message text; other exceptions give what().
                // Either way the loop goes on with the next row.
                const auto* db = dynamic_cast<const DbError*>(&e);
                refused(hint, db ? db->message() : QString::fromUtf8(e.what()));
            } catch (const RowFailure& f) {
                for (const auto& [l, name] : created)
                    lookupNumbers[l].remove(name);
                refused(hint, f.reason);
            }
        }
    }
    // Commits even if rows were refused: of 10 rows with 2 refused, 8 stay in the table and the
    // report lists all 10.
    tx.commit();
    report.lines << QStringLiteral("--------------") + T("导入数据完毕") + QStringLiteral("------------");
    return report;
}
