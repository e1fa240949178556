#pragma once
// What a report window's query panel means, without a screen: the panel as
// data (one description per input: its control, the field expression it
// filters, the kind of condition, the lookup that fills it, its caption), the
// condition rows the read inputs become (BuildFilterRows), the one Condition
// and explanation those rows give, the date presets of the "时间段" button,
// the date condition a preset gives in advanced mode, and the statement of a
// report that takes its dates as named parameters.
//
// Every value the operator typed or picked is bound: a panel input only ever
// reaches SQL as a value of the Condition. The field expressions come from the
// windows' descriptions and the dictionary, written in portable SQL
// ("COALESCE(CheckFlag,0)", never "IsNull(...)").

#include "core/FilterBuilder.h"
#include "core/SqlHelpers.h"
#include "core/db/Condition.h"
#include "core/ui/QueryLookups.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

class Connection;
class DataSet;
class Dialect;

// The kind of condition a panel input gives (its Tag); other values give none.
enum TQueryConditionTag {
    qctNone = 0,
    qctTreeCode = 4,
    qctNumEqual = 11,
    qctNumNotEqual = 12,
    qctNumGreater = 13,
    qctNumLess = 14,
    qctNumGreaterOrEqual = 15,
    qctNumLessOrEqual = 16,
    qctTextEqual = 21,
    qctTextNotEqual = 22,
    qctTextContains = 23,
    qctTextNotContains = 24,
    qctTextEndsWith = 25,
    qctTextStartsWith = 26,
    qctDateFrom = 31,
    qctDateTo = 32,
};
bool IsQueryConditionTag(int tag);

// The controls a panel input can be.
enum class QueryControl {
    Edit,       // a text edit; with a lookup kind, double click, Enter and its "......." button pick
    Combo,      // a list of texts; the value is the text chosen
    DatePicker, // a date chooser; always a date
    DateEdit,   // a date typed as text; left out while the text is no date
    KeyList,    // a list of entries with keys; the value is the chosen entry's key
    CheckBox,   // a box ticked or not, captioned with the caption; the value is "1" or "0", never a condition
};

// An entry of a Combo (text only) or a KeyList (text and key).
struct QueryListItem {
    QString text; // Chinese; translated when shown
    QString key;
};

// One input of a query panel, in the panel's order.
struct QueryInputDef {
    QString name; // component name ("suiEdtSupplier", "dtpBegin")
    QueryControl control = QueryControl::Edit;
    QString field;   // the field expression filtered, as the report's statement names it
    QString caption; // the condition's caption in the explanation, and the label before the input
    int tag = qctNone;
    int lookup = rlkNone;
    QVector<QueryListItem> items;
    // The keys of a KeyList are numbers (an approval state): compared and bound
    // as numbers, never as texts, so an integer column matches on both engines.
    bool numberKey = false;
    // In a report that takes named parameters: the parameter the input's value
    // fills (":BeginDate"); empty for an input that gives a condition.
    QString parameter;
    // How the parameter binds while the input is empty: an empty text
    // (statements that test "= ''"), or Null (the default).
    bool emptyAsText = false;
    // A date binds as a date-time: a "from" at the start of its day, a "to"
    // at the start of the next day, which a statement compares with "<", so
    // the last day is taken whole.
    bool dayBounds = false;
    // Present (its value read, its parameter bound, filled by a drill-down)
    // but never shown.
    bool hidden = false;
    // How a date picker shows its date ("yyyy-MM" for a month); empty: "yyyy-MM-dd".
    QString displayFormat;
};

// One input of a panel, as a window's description lists it: component
// name, field expression, caption (Chinese), condition tag, lookup kind and
// control.
QueryInputDef PanelInput(const char* name, const char* field, const char* caption, int tag = qctTextContains,
                         int lookup = rlkNone, QueryControl control = QueryControl::Edit);

// An input as the window read it.
struct QueryInputValue {
    QueryInputDef def;
    QString value; // the text, the date as "yyyy-MM-dd", or the chosen key; empty: no condition
    QString shown; // the chosen entry's text of a KeyList
};

// The category codes picked through the category lookups (8, 9, 10).
struct PickedCategoryCodes {
    QString supplierType; // strSupplierTypeNo
    QString clientType;   // strClientTypeNo
    QString goodsType;    // strGoodsTypeNo
};

// The condition rows of the panel, in its order. An input gives a row when its
// field and value are set and its kind is one of the table's; a category edit
// (lookup 8, 9 or 10) always gives a category row, on the code last picked for
// its kind (none while nothing was picked, whatever was typed); the two inputs
// of a date pair on one field share one row.
QVector<FilterRow> QueryPanelRows(const QVector<QueryInputValue>& inputs, const PickedCategoryCodes& codes);
// The same into a condition dataset, emptied first (given the condition row's
// columns when it has none yet).
void BuildFilterRows(DataSet& rows, const QVector<QueryInputValue>& inputs, const PickedCategoryCodes& codes);

// The condition and explanation of panel rows (BuildFilterSQL), after checking
// that every number row holds a number. Throws std::invalid_argument with a
// text for the operator ("【欠款天数】您输入的不是数字。") and builds nothing.
Condition QueryPanelCondition(const Dialect& dialect, const QVector<FilterRow>& rows, QString* explain);
Condition QueryPanelCondition(const Dialect& dialect, const DataSet& rows, QString* explain);

// ---- date presets --------------------------------------------------------------------------
enum class DatePreset { Today, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear, LastYear };

struct DateRange {
    QDate begin;
    QDate end; // the last day, included
};
// The days of a preset, from the server's current date and time: weeks run
// Sunday to Saturday, months and years whole.
DateRange DatePresetRange(DatePreset preset, const QDateTime& serverNow);
// The preset's word ("本周"), Chinese.
QString DatePresetWord(DatePreset preset);
// The explanation a preset gives: "【时间段: 本周】", translated.
QString DatePresetExplain(DatePreset preset);

// The module's date fields for presets in advanced mode: FieldsName of its
// XTFCondition rows with DataType 3 and TypeValue 2, in SerialNo order.
QStringList ReadDateConditionFields(Connection& c, const QString& moduleNo);
// Every field within the days: "F >= ? AND F < ?" per field, joined by AND;
// empty without fields.
Condition DateFieldsCondition(const QStringList& fields, const DateRange& days);

// ---- reports that take named parameters -----------------------------------------------------
// The statement to run: its "%s" filled with the condition, its ":Name"
// parameters bound from the values (names ignore case), every placeholder
// positional. Throws DbError for a parameter without a value.
PositionalStatement ReportParameterStatement(const QString& statement, const Condition& where,
                                             const QVariantMap& parameters);
// The named parameters of the panel's inputs, as the window binds them: a
// category input's is the code picked through its lookup (whatever its text
// says), a check box's "1" or "0", a date of an input with day bounds a
// date-time, a month picker its month (IsMonthPicker), an empty input Null
// or, where the input says so, an empty text, a number input (a number condition kind) its number (ParameterNumber,
// which throws for a text that is none); then the fixed ones (parameters
// without an input).
// With the statement given, every input's value is refused naming its
// caption when the statement cannot take it whole: a text longer than the
// narrowest "CAST(:Name AS VARCHAR(n))" of its parameter ("【商品编号】不能
//超过100个字符。"), a number past the narrowest "CAST(:Name AS
// NUMERIC(p,s))" ("【数量】数值超出范围：…"); PostgreSQL would cut the text, or
// stop with its own English, where SQLite takes it whole.
QVariantMap ReportParameterValues(const QVector<QueryInputValue>& inputs, const PickedCategoryCodes& codes,
                                  const QVariantMap& fixed = {}, const QString& statement = QString());
// What each named parameter of the statement holds where the statement casts
// it (by lower-case name): the narrowest VARCHAR(n) length, and for a number
// the largest whole part NUMERIC(p,s) keeps (10^(p-s), exclusive). A
// parameter the statement never casts so is missing.
struct ParameterLimits {
    QHash<QString, int> textLength;
    QHash<QString, int> wholeDigits;
};
ParameterLimits StatementParameterLimits(const QString& statement);
// The refusal of a value bound to the parameter, naming the caption; empty
// when the statement takes it (or does not limit it).
QString ParameterValueRefusal(const ParameterLimits& limits, const QString& parameter, const QVariant& value,
                              const QString& caption);
// A date picker that shows a month ("yyyy-MM"): its parameter P binds the
// first moment of the month shown, and P + "End" that of the month after it,
// so a statement selects the month as "F >= :P AND F < :PEnd".
bool IsMonthPicker(const QueryInputDef& def);
// The number a typed threshold holds, read as every typed number is
// (ReadTypedNumber: a plain decimal with one "." and a sign, never "12,5",
// "5e1" or "nan"), bound as that exact Decimal. Throws std::invalid_argument
// with a text for the operator when the text is no number ("【库存数量】您输入的
// 不是数字。") or has more digits than a number holds ("【库存数量】数值超出范围：…").
QVariant ParameterNumber(const QString& text, const QString& caption);
// The same statement made to return its columns and no row.
PositionalStatement EmptyResultStatement(const PositionalStatement& statement);
