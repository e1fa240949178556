/*
 * Turns what the operator entered in a query panel into bound SQL, along two paths. Inputs without
 * a parameter name become filter rows, which are checked and then built into one condition; inputs
 * with a name become values in a map, checked against the casts of the statement they go to. A
 * statement may use both, and they meet when its condition is filled in and its names are made
 * positional. Date presets take a third way, from a range of days straight to a condition on a
 * module's date fields. Refused input leaves as an exception carrying text for the operator.
 */
#include "backoffice/reports/ReportConditions.h"

#include "core/Globals.h"
#include "core/InputText.h"
#include "core/Language.h"
#include "core/PriceDate.h"
#include "core/TypedNumber.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "platform/db/Dialect.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <stdexcept>

namespace {

// A condition kind's row: DataType and Operator.
struct TagRow {
    int tag;
    int dataType;
    const QString& op;
};

// Null for a tag outside the table, qctNone included, which is how an input is found to give no
// condition. Both date tags map to the same operator because the two ends of a range end up in one
// row.
const TagRow* tagRow(int tag) {
    static const TagRow rows[] = {
        {qctTreeCode, fdtTreeCode, FilterOp::StartsWith},
        {qctNumEqual, fdtNumber, FilterOp::Equal},
        {qctNumNotEqual, fdtNumber, FilterOp::NotEqual},
        {qctNumGreater, fdtNumber, FilterOp::Greater},
        {qctNumLess, fdtNumber, FilterOp::Less},
        {qctNumGreaterOrEqual, fdtNumber, FilterOp::GreaterEqual},
        {qctNumLessOrEqual, fdtNumber, FilterOp::LessEqual},
        {qctTextEqual, fdtText, FilterOp::Equal},
        {qctTextNotEqual, fdtText, FilterOp::NotEqual},
        {qctTextContains, fdtText, FilterOp::Contains},
        {qctTextNotContains, fdtText, FilterOp::NotContains},
        {qctTextEndsWith, fdtText, FilterOp::EndsWith},
        {qctTextStartsWith, fdtText, FilterOp::StartsWith},
        {qctDateFrom, fdtDate, FilterOp::Within},
        {qctDateTo, fdtDate, FilterOp::Within},
    };
    for (const TagRow& r : rows)
        if (r.tag == tag) return &r;
    return nullptr;
}

// The code picked for a category kind.
QString pickedCode(int lookup, const PickedCategoryCodes& codes) {
    switch (lookup) {
    case rlkSupplierType:
        return codes.supplierType;
    case rlkClientType:
        return codes.clientType;
    case rlkGoodsType:
        return codes.goodsType;
    default:
        return QString();
    }
}

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

bool IsQueryConditionTag(int tag) {
    return tagRow(tag) != nullptr;
}

// Walks the inputs once and keeps their order; a date pair stands where its first filled input
// stood.
QVector<FilterRow> QueryPanelRows(const QVector<QueryInputValue>& inputs, const PickedCategoryCodes& codes) {
    QVector<FilterRow> rows;
    for (const QueryInputValue& in : inputs) {
        const QueryInputDef& def = in.def;
        if (!def.parameter.isEmpty()) continue; // a named parameter of the statement, no condition
        int tag = def.tag;
        QString value = in.value;
        QString shown = in.value;
        if (def.control == QueryControl::Edit && IsCategoryLookupKind(def.lookup)) {
            // A category edit filters by the picked category and everything
            // below it, whatever its kind says; a name typed without a pick
            // has no code and gives no condition.
            tag = qctTreeCode;
            // A cleared edit stays empty even if a code from an earlier pick is still held, so
            // clearing the text removes the condition. The name remains in "shown" for the
            // explanation.
            if (!value.isEmpty()) value = pickedCode(def.lookup, codes);
        }
        const TagRow* kind = tagRow(tag);
        // Tested after the category step on purpose: a category without a code has only now become
        // empty and is dropped here.
        if (!kind || def.field.trimmed().isEmpty() || value.isEmpty()) continue;

        if (kind->dataType == fdtDate) {
            // The two inputs of a date pair on one field share one row.
            FilterRow* row = nullptr;
            // At most one row can match, since a date row is added only when this search finds
            // none. Field names must agree exactly, letter case included, for two inputs to pair
            // up.
            for (FilterRow& r : rows)
                if (r.DataType == fdtDate && r.FieldsName == def.field) row = &r;
            if (!row) {
                rows.append(FilterRow{});
                // Taken after the append, which may move the vector's elements; the pointer is not
                // used beyond this input.
                row = &rows.last();
            }
            row->FieldsName = def.field;
            row->CFieldName = def.caption;
            row->DataType = fdtDate;
            row->TypeValue = 2;
            row->Operator = FilterOp::Within;
            (tag == qctDateFrom ? row->CValue1 : row->CValue2) = value;
            // Made anew for each half. With only the start given it reads "2024-03-01 - "; once
            // the end is read too, "2024-03-01 - 2024-03-31".
            row->CValue = row->CValue1 + QStringLiteral(" - ") + row->CValue2;
            continue;
        }

        FilterRow row;
        row.FieldsName = def.field;
        row.CFieldName = def.caption;
        row.DataType = kind->dataType;
        row.Operator = kind->op;
        row.CValue1 = value;
        row.CValue = shown; // a category shows the name picked, its code goes into the condition
        if (tag == qctTextEqual && def.control == QueryControl::KeyList) {
            // The value of a key list is its key, so the text the operator chose has to travel
            // separately.
            row.CValueName = in.shown;
            // A number key (an approval state) compares as the number it is.
            if (def.numberKey) row.DataType = fdtNumber;
        }
        rows.append(row);
    }
    return rows;
}

// Closing comes before the columns are set up, and the rows are computed from the inputs alone, so
// nothing of an earlier query is carried over. The dataset is left on its first row.
void BuildFilterRows(DataSet& rows, const QVector<QueryInputValue>& inputs,
                     const PickedCategoryCodes& codes) {
    if (rows.isActive()) rows.close();
    CreateFilterRowFields(rows);
    for (const FilterRow& r : QueryPanelRows(inputs, codes))
        AppendFilterRow(rows, r);
    rows.first();
}

// Checks run over all rows before any SQL is built. The text checks finish first, so a bad text in
// the last row is reported ahead of a bad number in the first.
Condition QueryPanelCondition(const Dialect& dialect, const QVector<FilterRow>& rows, QString* explain) {
    for (const FilterRow& r : rows) {
        CheckInputText(r.CValue1, r.CFieldName);
        CheckInputText(r.CValue2, r.CFieldName);
    }
    // A number input is read as a parameter's number is, with the same words.
    for (const FilterRow& r : rows)
        if (r.DataType == fdtNumber) ParameterNumber(r.CValue1, r.CFieldName);
    return BuildFilterSQL(dialect, rows, explain);
}

// Reads the dataset back into plain rows, so both forms go through the same checks.
Condition QueryPanelCondition(const Dialect& dialect, const DataSet& rows, QString* explain) {
    return QueryPanelCondition(dialect, FilterRowsOf(rows), explain);
}

// ---- date presets --------------------------------------------------------------------------------

DateRange DatePresetRange(DatePreset preset, const QDateTime& now) {
    switch (preset) {
    case DatePreset::Today:
        return {now.date(), now.date()};
    case DatePreset::ThisWeek:
        return {FirstDayOfWeekOffset(0, now).date(), LastDayOfWeekOffset(0, now).date()};
    case DatePreset::LastWeek:
        return {FirstDayOfWeekOffset(-1, now).date(), LastDayOfWeekOffset(-1, now).date()};
    case DatePreset::ThisMonth:
        return {FirstDayOfMonthOffset(0, now).date(), LastDayOfMonthOffset(0, now).date()};
    case DatePreset::LastMonth:
        return {FirstDayOfMonthOffset(-1, now).date(), LastDayOfMonthOffset(-1, now).date()};
    case DatePreset::ThisYear:
        return {FirstDayOfYearOffset(0, now).date(), LastDayOfYearOffset(0, now).date()};
    case DatePreset::LastYear:
        return {FirstDayOfYearOffset(-1, now).date(), LastDayOfYearOffset(-1, now).date()};
    }
    // Reached only by a value outside the enum; both dates are then invalid.
    return {};
}

QString DatePresetWord(DatePreset preset) {
    switch (preset) {
    case DatePreset::Today:
        return QStringLiteral("今天");
    case DatePreset::ThisWeek:
        return QStringLiteral("本周");
    case DatePreset::LastWeek:
        return QStringLiteral("上周");
    case DatePreset::ThisMonth:
        return QStringLiteral("本月");
    case DatePreset::LastMonth:
        return QStringLiteral("上月");
    case DatePreset::ThisYear:
        return QStringLiteral("本年");
    case DatePreset::LastYear:
        return QStringLiteral("上年");
    }
    return QString();
}

QString DatePresetExplain(DatePreset preset) {
    // Label and word are translated separately, so each needs its own entry in the translations;
    // the brackets and the colon stay as they are.
    return QStringLiteral("【") + TranslateText(QStringLiteral("时间段")) + QStringLiteral(": ") +
           TranslateText(DatePresetWord(preset)) + QStringLiteral("】");
}

QStringList ReadDateConditionFields(Connection& c, const QString& moduleNo) {
    // The table's name is a program constant; anything else is refused.
    const QString table = strFConditionTable.isEmpty() ? QStringLiteral("XTFCondition") : strFConditionTable;
    // A table name cannot be bound as a value and is spliced into the text, hence the check; the
    // module number is bound.
    if (!IsSafeIdentifier(table)) throw DbError(QStringLiteral("invalid table name: %1").arg(table));
    QSqlQuery q = c.query(QStringLiteral("SELECT FieldsName FROM %1 WHERE DataType=3 AND TypeValue=2 AND "
                                         "ModuleNo=? ORDER BY SerialNo")
                              .arg(table),
                          {moduleNo});
    QStringList fields;
    while (q.next()) {
        const QString f = q.value(0).toString().trimmed();
        // A blank name would become " >= ? AND  < ?" in DateFieldsCondition and break the whole
        // statement.
        if (!f.isEmpty()) fields << f;
    }
    return fields;
}

// The end is compared with the day after it, so times on the last day count: 2024-03-01 to
// 2024-03-31 binds "2024-03-01" and "2024-04-01", and 2024-03-31 18:30 is inside. Field names go
// into the SQL as they are, so they must come from the dictionary and not from typed text.
Condition DateFieldsCondition(const QStringList& fields, const DateRange& days) {
    Condition where;
    for (const QString& f : fields)
        where &= Condition(f + QStringLiteral(" >= ? AND ") + f + QStringLiteral(" < ?"),
                           {dayText(days.begin), dayText(days.end.addDays(1))});
    return where;
}

// ---- reports that take named parameters -----------------------------------------------------

PositionalStatement ReportParameterStatement(const QString& statement, const Condition& where,
                                             const QVariantMap& parameters) {
    // The condition is filled in first, so its own "?" already stand in the text when the names
    // become positional; its values are handed over along with the named ones so that both kinds
    // can be put in order.
    return BindNamedParameters(FillStatement(statement, where), parameters, where.values());
}

// Only a parameter standing directly inside the CAST is recognised; one wrapped in another
// expression there gets no limit.
ParameterLimits StatementParameterLimits(const QString& statement) {
    ParameterLimits limits;
    static const QRegularExpression cast(
        QStringLiteral("CAST\\s*\\(\\s*:(\\w+)\\s+AS\\s+(VARCHAR|NUMERIC|DECIMAL)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = cast.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Lower case, because parameter names ignore case; ParameterValueRefusal looks them up the
        // same way.
        const QString name = m.captured(1).toLower();
        const int n = m.captured(3).toInt();
        const bool text = m.captured(2).compare(QLatin1String("VARCHAR"), Qt::CaseInsensitive) == 0;
        QHash<QString, int>& into = text ? limits.textLength : limits.wholeDigits;
        // NUMERIC(18,4) leaves 14 whole digits. Without a scale the fourth capture is empty and
        // reads as 0, so NUMERIC(10) leaves 10.
        const int limit = text ? n : n - m.captured(4).toInt();
        // The narrowest cast decides: with VARCHAR(100) in one place and VARCHAR(50) in another,
        // the limit is 50, whichever comes first.
        if (!into.contains(name) || limit < into.value(name)) into.insert(name, limit);
    }
    return limits;
}

QString ParameterValueRefusal(const ParameterLimits& limits, const QString& parameter, const QVariant& value,
                              const QString& caption) {
    const QString name = parameter.toLower();
    // The type of the bound value picks the check: texts are measured by length, everything else
    // by whole digits.
    if (value.typeId() == QMetaType::QString) {
        QString refusal = NulCharacterRefusal(value.toString(), caption);
        if (refusal.isEmpty())
            refusal = TextLengthRefusal(value.toString(), limits.textLength.value(name), caption);
        return refusal;
    }
    const auto digits = limits.wholeDigits.constFind(name);
    // An uncast parameter or a Null has nothing to exceed.
    if (digits == limits.wholeDigits.cend() || !value.isValid() || value.isNull()) return QString();
    bool ok = false;
    // The bound is a 1 followed by as many zeros as there are whole digits. NUMERIC(5,2) has 3, so
    // the bound is 1000: 999.99 passes, while 1000 and -1000 are refused. A value that cannot be
    // read as a Decimal is refused too and shown as it came.
    const Decimal number = Decimal::fromVariant(value, &ok);
    // A Decimal holds less than 10^13, so a wider whole part takes any.
    if (ok && (*digits >= 13 ||
               number.abs() < Decimal::fromString(QStringLiteral("1") + QString(*digits, QLatin1Char('0')))))
        return QString();
    return Bracketed(caption) + TranslateText(QStringLiteral("数值超出范围：")) +
           (ok ? number.toString() : value.toString());
}

// The order of the cases matters: month pickers and check boxes treat an empty value in their own
// way, and the later cases rely on the value not being empty. An input that reaches the end binds
// its text unchanged.
QVariantMap ReportParameterValues(const QVector<QueryInputValue>& inputs, const PickedCategoryCodes& codes,
                                  const QVariantMap& fixed, const QString& statement) {
    QVariantMap parameters;
    const ParameterLimits limits = StatementParameterLimits(statement);
    // Every input's bound value checked against what the statement takes,
    // once the loop below has made it.
    QList<std::pair<const QueryInputDef*, QString>> bound;
    for (const QueryInputValue& in : inputs) {
        const QueryInputDef& def = in.def;
        if (def.parameter.isEmpty()) continue;
        CheckInputText(in.value, def.caption);
        // Holds the address of the definition inside "inputs", which outlives this list.
        bound.append({&def, def.parameter});
        QString value = in.value;
        if (IsMonthPicker(def)) {
            // A month binds its first moment, and the next month's as <name>End,
            // so a statement takes the month as "F >= :P AND F < :PEnd".
            const QDate day = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
            // 2024-12-17 binds 2024-12-01 00:00 and, as the end, 2025-01-01 00:00. Without a valid
            // date both names are still bound, to Null, so the statement finds a value for each.
            const QDate first = day.isValid() ? QDate(day.year(), day.month(), 1) : QDate();
            parameters.insert(def.parameter, first.isValid() ? QVariant(QDateTime(first, QTime(0, 0))) : QVariant());
            parameters.insert(def.parameter + QStringLiteral("End"),
                              first.isValid() ? QVariant(QDateTime(first.addMonths(1), QTime(0, 0))) : QVariant());
            continue;
        }
        // Stands before the empty test so that a box never binds Null: whatever is not "1", an
        // empty value included, binds "0".
        if (def.control == QueryControl::CheckBox) {
            parameters.insert(def.parameter,
                              value == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
            continue;
        }
        // A category's parameter is the code picked, never the name shown.
        if (def.control == QueryControl::Edit && IsCategoryLookupKind(def.lookup))
            value = value.isEmpty() ? QString() : pickedCode(def.lookup, codes);
        if (value.isEmpty()) {
            // QString("") is empty but not null, so it stays a text; the default QVariant stands
            // for Null.
            parameters.insert(def.parameter, def.emptyAsText ? QVariant(QString("")) : QVariant());
            continue;
        }
        // A date that is no date binds Null, as an empty one does.
        if ((def.tag == qctDateFrom || def.tag == qctDateTo) && !IsDateText(value)) {
            parameters.insert(def.parameter, QVariant());
            continue;
        }
        // Relies on the number tags being one unbroken run, 11 to 16; a new number tag has to lie
        // inside it to be bound as a number.
        if (def.tag >= qctNumEqual && def.tag <= qctNumLessOrEqual) {
            parameters.insert(def.parameter, ParameterNumber(value, def.caption));
            continue;
        }
        if (def.dayBounds && (def.tag == qctDateFrom || def.tag == qctDateTo) && IsDateText(value)) {
            // The last day is taken whole, its last second and fractions too:
            // the end binds the next day's start, which the statements compare with "<".
            const QDate day = QDate::fromString(value, QStringLiteral("yyyy-M-d"));
            // For 2024-03-31 a "from" binds 2024-03-31 00:00 and a "to" binds 2024-04-01 00:00.
            parameters.insert(def.parameter,
                              QDateTime(def.tag == qctDateFrom ? day : day.addDays(1), QTime(0, 0)));
            continue;
        }
        parameters.insert(def.parameter, value);
    }
    // Measures what was bound, not what was typed: a category by its code, a number as its
    // Decimal. The first refusal in panel order is thrown. Without a statement there are no limits
    // to exceed.
    for (const auto& [def, parameter] : bound)
        if (const QString refusal = ParameterValueRefusal(limits, parameter, parameters.value(parameter), def->caption);
            !refusal.isEmpty())
            throw std::invalid_argument(refusal.toStdString());
    // Added last, so a fixed value replaces an input's under the same key, and added after the
    // check above, which does not cover them. The map's keys are case sensitive: spellings
    // differing in case stay two entries.
    for (auto it = fixed.constBegin(); it != fixed.constEnd(); ++it)
        parameters.insert(it.key(), it.value());
    return parameters;
}

// Decided by the format alone: "yyyy-MM" has no "d" and counts as a month, "yyyy-MM-dd" does not,
// and an empty format means a day.
bool IsMonthPicker(const QueryInputDef& def) {
    return def.control == QueryControl::DatePicker && !def.displayFormat.isEmpty() &&
           !def.displayFormat.contains(QLatin1Char('d'));
}

QVariant ParameterNumber(const QString& text, const QString& caption) {
    const TypedNumber n = ReadTypedNumber(text);
    // Asked before the general test so that a number with too many digits is told apart from text
    // that is no number. The message is carried as UTF-8.
    if (n.fault == TypedNumberFault::PastRange)
        throw std::invalid_argument(
            (Bracketed(caption) + TranslateText(QStringLiteral("数值超出范围：")) + text).toStdString());
    if (!n.ok())
        throw std::invalid_argument(
            (Bracketed(caption) + TranslateText(QStringLiteral("您输入的不是数字。"))).toStdString());
    // The exact decimal read: the statements cast it to NUMERIC, where a
    // floating-point number would arrive rounded.
    return n.value.toVariant();
}

// The values are kept because the inner text still holds their placeholders. It becomes a derived
// table, so it must be a single SELECT without a closing semicolon.
PositionalStatement EmptyResultStatement(const PositionalStatement& statement) {
    PositionalStatement out = statement;
    out.sql = QStringLiteral("SELECT * FROM (") + statement.sql + QStringLiteral(") q WHERE 1=0");
    return out;
}

// Name and field are read as Latin-1 and so must be plain ASCII; the caption is UTF-8 because it
// is Chinese. The remaining members keep their defaults, so a parameter name, list items or day
// bounds are set on the result.
QueryInputDef PanelInput(const char* name, const char* field, const char* caption, int tag, int lookup,
                         QueryControl control) {
    QueryInputDef d;
    d.name = QString::fromLatin1(name);
    d.control = control;
    d.field = QString::fromLatin1(field);
    d.caption = QString::fromUtf8(caption);
    d.tag = tag;
    d.lookup = lookup;
    return d;
}
