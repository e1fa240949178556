#pragma once
// The advanced filter's translator: condition rows (field, comparison, value,
// connector) become one Condition with bound values, and a readable explanation
// "【caption 包含 value】 或者【caption > 5】 ".
//
// Rows are joined the way the connectors read in SQL: "并且" binds tighter than
// "或者", so A 并且 B 或者 C means (A AND B) OR C. The whole result is one
// bracketed Condition: combined with a list's standing condition through
// Condition's operators, no row joined by "或者" escapes it.
//
// A row's FieldsName is written into the SQL text as it stands: it comes from
// the module's XTFCondition rows (dictionary data shipped with the program),
// never from what the operator typed. Every value is bound.

#include "core/db/Condition.h"

#include <QString>
#include <QVector>

class DataSet;
class Dialect;

// How a field's value compares (XTFCondition.DataType).
enum FilterDataType {
    fdtText = 1,       // text: equals, contains, starts or ends with (case ignored)
    fdtNumber = 2,     // number: = <> > >= < <=
    fdtDate = 3,       // date: within a range of whole days, or on one day
    fdtTreeCode = 4,   // category tree code: the code and everything below it
    fdtExactText = 5,  // one exact text value (a key)
    fdtExactValue = 6, // one exact value (a flag or a key), compared as the column's type
};

// The comparison keys stored in a condition row's Operator.
namespace FilterOp {
inline const QString Equal = QStringLiteral("等于");
inline const QString NotEqual = QStringLiteral("不等于");
inline const QString Contains = QStringLiteral("包含");
inline const QString NotContains = QStringLiteral("不包含");
inline const QString EndsWith = QStringLiteral("左包含");   // "%value"
inline const QString StartsWith = QStringLiteral("右包含"); // "value%"
inline const QString Greater = QStringLiteral("大于");
inline const QString GreaterEqual = QStringLiteral("大于等于");
inline const QString Less = QStringLiteral("小于");
inline const QString LessEqual = QStringLiteral("小于等于");
inline const QString Within = QStringLiteral("属于");
} // namespace FilterOp

// The connectors stored in a condition row's AndOr.
inline const QString kFilterAnd = QStringLiteral("并且");
inline const QString kFilterOr = QStringLiteral("或者");

// One condition row (the shape of table XTFilterTemp).
struct FilterRow {
    QString FieldsName; // column or expression of the module's statement
    QString CFieldName; // caption (Chinese; translated when explained)
    int DataType = fdtText;
    int TypeValue = 1;
    QString Operator;   // a FilterOp key
    QString OperatorC;  // the comparison as shown
    QString AndOr;      // "并且" / "或者" (or their translations); empty = "并且"
    QString CValue1;    // the value used: typed text, picked key or tree code, list key, begin date
    QString CValue2;    // the end date of a date range
    QString CValue;     // the value as shown
    QString CValueName; // optional display value (shown instead of CValue for text equality)
};

// One comparison offered for a data type: shown text and stored key.
struct FilterOperatorItem {
    QString shown; // "=", "<>", ... or the translated word
    QString key;   // a FilterOp key
};

// The comparisons of a data type in their order, and the index of the default one.
QVector<FilterOperatorItem> FilterOperatorsFor(int dataType, int* defaultIndex = nullptr);

// True when a row's connector means "or": "或者", its translation, or "or" in any case.
bool IsOrConnector(const QString& andOr);

// Builds the condition and the explanation of the rows, in order. An empty
// list gives an empty Condition (no restriction) and an empty explanation.
// Throws std::invalid_argument (with a text for the operator) for a number that
// is not one, a date that is not one, or an unknown data type or comparison.
Condition BuildFilterSQL(const Dialect& dialect, const QVector<FilterRow>& rows, QString* explain = nullptr);
// The same over a dataset of condition rows (the XTFilterTemp shape; CValueName optional).
Condition BuildFilterSQL(const Dialect& dialect, const DataSet& rows, QString* explain = nullptr);

// Reads the visible rows of a condition dataset.
QVector<FilterRow> FilterRowsOf(const DataSet& rows);
// Gives an empty dataset the columns of a condition row (no database needed).
void CreateFilterRowFields(DataSet& rows);
// Appends a row to a condition dataset and posts it.
void AppendFilterRow(DataSet& rows, const FilterRow& row);

// A typed number as the one reader of typed numbers takes it (ReadTypedNumber):
// a plain decimal with at most one "." and a sign, "1.5", "-3", " 12 ";
// never "5e1", "nan", "12,5" or "１２".
bool IsNumberText(const QString& text);
// A date in the program's format "yyyy-MM-dd" (one-digit month and day accepted).
bool IsDateText(const QString& text);
