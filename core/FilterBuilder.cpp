#include "core/FilterBuilder.h"

#include "core/InputText.h"
#include "core/Language.h"
#include "core/TypedNumber.h"
#include "core/db/DataSet.h"
#include "platform/db/Dialect.h"

#include <QDate>
#include <stdexcept>
#include <utility>

namespace {

QString Tr(const QString& text) { return TranslateText(text); }

[[noreturn]] void Refuse(const QString& message) { throw std::invalid_argument(message.toStdString()); }

// The number as bound: the exact decimal the one reader of typed numbers
// read, as text (the statement casts it to NUMERIC).
QString NumberValue(const QString& text) {
    const TypedNumber n = ReadTypedNumber(text);
    if (!n.ok()) Refuse(Tr(QStringLiteral("您输入的不是数字。")) + " " + text);
    return n.value.toString();
}

QDate ParseDate(const QString& text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d")); }

QString DateValue(const QString& text) {
    const QDate d = ParseDate(text);
    if (!d.isValid())
        Refuse(Tr(QStringLiteral("请输入")) + "【" + Tr(QStringLiteral("开始日期")) + ", " +
               Tr(QStringLiteral("结束日期")) + "】 " + text);
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The day after a date text "yyyy-MM-dd", in the same form.
QString DayAfter(const QString& day) {
    return QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
}

[[noreturn]] void UnknownOperator(const FilterRow& row) {
    Refuse(QStringLiteral("%1: %2 (%3)").arg(Tr(QStringLiteral("比较符")), row.Operator, row.FieldsName));
}

// The comparison of one row, and its part of the explanation (without the brackets).
Condition RowCondition(const Dialect& dialect, const FilterRow& row, QString* explain) {
    const QString& f = row.FieldsName;
    if (f.trimmed().isEmpty())
        Refuse(Tr(QStringLiteral("请选择")) + "【" + Tr(QStringLiteral("条件项目")) + "】");
    const QString& v = row.CValue1;
    const QString c = Tr(row.CFieldName);
    QString s = row.CValue;
    if (s.isEmpty())
        s = row.CValue2.isEmpty() ? v : v + " - " + row.CValue2;
    const QString& op = row.Operator;

    switch (row.DataType) {
    case fdtText: {
        // Text comparisons ignore case on both engines; the "not" forms count an
        // empty field as one that neither equals nor contains the value.
        const QString like = dialect.likeCI(f);
        const QString notLike = "NOT (" + dialect.likeCI("COALESCE(" + f + ",'')") + ")";
        if (op == FilterOp::Equal) {
            *explain = c + " = " + (row.CValueName.isEmpty() ? s : row.CValueName);
            return Condition(like, {Dialect::escapeLike(v)});
        }
        if (op == FilterOp::NotEqual) {
            *explain = c + " <> " + s;
            return Condition(notLike, {Dialect::escapeLike(v)});
        }
        QString pattern;
        QString text = like;
        if (op == FilterOp::Contains) {
            pattern = Dialect::containsPattern(v);
        } else if (op == FilterOp::NotContains) {
            pattern = Dialect::containsPattern(v);
            text = notLike;
        } else if (op == FilterOp::EndsWith) {
            pattern = Dialect::endsPattern(v);
        } else if (op == FilterOp::StartsWith) {
            pattern = Dialect::startsPattern(v);
        } else {
            UnknownOperator(row);
        }
        *explain = c + " " + Tr(op) + " " + s;
        return Condition(text, {pattern});
    }
    case fdtNumber: {
        static const QList<QPair<QString, QString>> ops = {
            {FilterOp::Greater, ">"}, {FilterOp::Less, "<"},     {FilterOp::GreaterEqual, ">="},
            {FilterOp::LessEqual, "<="}, {FilterOp::Equal, "="}, {FilterOp::NotEqual, "<>"}};
        for (const auto& [key, sign] : ops) {
            if (op != key)
                continue;
            // Bound as text and cast, so an integer column is compared with the
            // exact number (never a value rounded to the column's type).
            const QString n = NumberValue(v);
            // A number picked from a list (an approval state) shows its name.
            const QString shown = op == FilterOp::Equal && !row.CValueName.isEmpty() ? row.CValueName : s;
            *explain = c + " " + sign + " " + shown;
            return Condition(f + " " + sign + " CAST(? AS NUMERIC)", {n});
        }
        UnknownOperator(row);
    }
    case fdtDate: {
        // Whole days as a half-open range on the field itself, "F >= begin AND
        // F < the day after the end", so that an index on the field serves and
        // a moment late on the last day still counts. The bound dates are
        // texts "yyyy-MM-dd": the engines compare them with a stored date or
        // date-time as the start of that day.
        if (op == FilterOp::Within) {
            // A range without an end is its one day; one without a begin
            // (a panel's begin date left out) runs up to its end.
            const bool hasBegin = !v.trimmed().isEmpty();
            const bool hasEnd = !row.CValue2.trimmed().isEmpty();
            const QString after = DayAfter(DateValue(hasEnd ? row.CValue2 : v));
            *explain = Tr(QStringLiteral("时间段")) + "：" + s;
            if (!hasBegin && hasEnd)
                return Condition(f + " < ?", {after});
            return Condition(f + " >= ? AND " + f + " < ?", {DateValue(v), after});
        }
        if (op == FilterOp::Equal) {
            const QString day = DateValue(v);
            *explain = c + " = " + s;
            return Condition(f + " >= ? AND " + f + " < ?", {day, DayAfter(day)});
        }
        UnknownOperator(row);
    }
    case fdtTreeCode:
        // The category and every category below it.
        *explain = c + " " + Tr(FilterOp::Within) + " " + s;
        return Condition(dialect.likeCI(f), {Dialect::startsPattern(v)});
    case fdtExactText:
    case fdtExactValue:
        // Bound as text: the engine compares it as the column's type (a flag or a key).
        *explain = c + "：" + s;
        return Condition(f + "=?", {v});
    default:
        Refuse(QStringLiteral("DataType %1 (%2)").arg(row.DataType).arg(f));
    }
}

QString Text(const DataSet& ds, int row, const char* field) {
    const int i = ds.fieldIndex(QLatin1String(field));
    if (i < 0)
        return QString();
    const QVariant v = ds.valueAt(row, i);
    return v.isNull() ? QString() : v.toString();
}

int Number(const DataSet& ds, int row, const char* field, int fallback) {
    const QString t = Text(ds, row, field).trimmed();
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

QVector<FilterOperatorItem> FilterOperatorsFor(int dataType, int* defaultIndex) {
    QVector<FilterOperatorItem> items;
    int def = 0;
    switch (dataType) {
    case fdtText:
        items = {{"=", FilterOp::Equal},
                 {Tr(FilterOp::Contains), FilterOp::Contains},
                 {"<>", FilterOp::NotEqual},
                 {Tr(FilterOp::NotContains), FilterOp::NotContains},
                 {Tr(FilterOp::EndsWith), FilterOp::EndsWith},
                 {Tr(FilterOp::StartsWith), FilterOp::StartsWith}};
        def = 1;
        break;
    case fdtNumber:
        items = {{"=", FilterOp::Equal},         {">", FilterOp::Greater}, {">=", FilterOp::GreaterEqual},
                 {"<", FilterOp::Less},          {"<=", FilterOp::LessEqual}, {"<>", FilterOp::NotEqual}};
        break;
    case fdtDate:
        items = {{Tr(FilterOp::Within), FilterOp::Within}};
        break;
    case fdtTreeCode:
    case fdtExactText:
    case fdtExactValue:
        items = {{"=", FilterOp::Equal}};
        break;
    default:
        break;
    }
    if (defaultIndex)
        *defaultIndex = items.isEmpty() ? -1 : def;
    return items;
}

bool IsOrConnector(const QString& andOr) {
    const QString t = andOr.trimmed();
    return t == kFilterOr || t == QStringLiteral("或") || t.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0 ||
           t.compare(Tr(kFilterOr), Qt::CaseInsensitive) == 0;
}

Condition BuildFilterSQL(const Dialect& dialect, const QVector<FilterRow>& rows, QString* explain) {
    QVector<Condition> groups; // the AND-groups that "或者" separates
    Condition group;
    QString text;
    // A value holding a NUL is refused naming its condition, before any SQL.
    for (const FilterRow& row : rows) {
        CheckInputText(row.CValue1, row.CFieldName);
        CheckInputText(row.CValue2, row.CFieldName);
    }
    for (int i = 0; i < rows.size(); ++i) {
        const FilterRow& row = rows[i];
        const bool isOr = IsOrConnector(row.AndOr);
        QString part;
        const Condition c = RowCondition(dialect, row, &part);
        // The first row's connector joins it to nothing.
        if (i > 0 && isOr) {
            groups << group;
            group = c;
        } else {
            group &= c;
        }
        if (text.isEmpty())
            text = "【";
        else
            text += Tr(row.AndOr.trimmed().isEmpty() ? kFilterAnd : row.AndOr.trimmed()) + "【";
        text += part + "】 ";
    }
    if (!group.isEmpty())
        groups << group;
    Condition where;
    for (const Condition& g : groups)
        where = where || g;
    if (groups.size() > 1)
        where = Condition("(" + where.text() + ")", where.values());
    if (explain)
        *explain = text;
    return where;
}

Condition BuildFilterSQL(const Dialect& dialect, const DataSet& rows, QString* explain) {
    return BuildFilterSQL(dialect, FilterRowsOf(rows), explain);
}

QVector<FilterRow> FilterRowsOf(const DataSet& ds) {
    QVector<FilterRow> rows;
    if (!ds.isActive())
        return rows;
    for (int r = 0; r < ds.rowCount(); ++r) {
        FilterRow row;
        row.FieldsName = Text(ds, r, "FieldsName");
        row.CFieldName = Text(ds, r, "CFieldName");
        row.DataType = Number(ds, r, "DataType", 0);
        row.TypeValue = Number(ds, r, "TypeValue", 0);
        row.Operator = Text(ds, r, "Operator");
        row.OperatorC = Text(ds, r, "OperatorC");
        row.AndOr = Text(ds, r, "AndOr");
        row.CValue1 = Text(ds, r, "CValue1");
        row.CValue2 = Text(ds, r, "CValue2");
        row.CValue = Text(ds, r, "CValue");
        row.CValueName = Text(ds, r, "CValueName");
        rows << row;
    }
    return rows;
}

void CreateFilterRowFields(DataSet& rows) {
    auto text = [](const char* name, int size) {
        FieldDef f;
        f.name = QLatin1String(name);
        f.size = size;
        return f;
    };
    auto integer = [](const char* name) {
        FieldDef f;
        f.name = QLatin1String(name);
        f.type = FieldType::Integer;
        return f;
    };
    rows.createFields({text("FieldsName", 200), text("CFieldName", 100), integer("DataType"), integer("TypeValue"),
                       text("Operator", 20), text("OperatorC", 40), text("AndOr", 20), text("CValue1", 400),
                       text("CValue2", 400), text("CValue", 800), text("CValueName", 800)});
}

void AppendFilterRow(DataSet& rows, const FilterRow& row) {
    // A typed value the row cannot hold is refused naming its condition,
    // before the row is added.
    for (const auto& [name, value] : {std::pair{"CValue1", &row.CValue1}, {"CValue2", &row.CValue2}}) {
        const int f = rows.fieldIndex(QLatin1String(name));
        CheckInputText(*value, row.CFieldName, f >= 0 ? rows.field(f).size : 0);
    }
    rows.append();
    auto set = [&](const char* name, const QVariant& v) {
        if (rows.hasField(QLatin1String(name)))
            rows.setValue(QLatin1String(name), v);
    };
    set("FieldsName", row.FieldsName);
    set("CFieldName", row.CFieldName);
    set("DataType", row.DataType);
    set("TypeValue", row.TypeValue);
    set("Operator", row.Operator);
    set("OperatorC", row.OperatorC);
    set("AndOr", row.AndOr);
    set("CValue1", row.CValue1);
    set("CValue2", row.CValue2.isEmpty() ? QVariant() : QVariant(row.CValue2));
    set("CValue", row.CValue);
    if (!row.CValueName.isEmpty())
        set("CValueName", row.CValueName);
    rows.post();
}

bool IsNumberText(const QString& text) {
    return ReadTypedNumber(text).ok();
}

bool IsDateText(const QString& text) { return ParseDate(text).isValid(); }
