#pragma once
// Expressions of print templates: what stands between "[" and "]" in a text
// object, and the whole text of field and expression objects. Parsed once into
// a tree; names are bound to datasets, fields and variables by the engine
// before the rows are walked.

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

// A template that cannot be printed with the data handed in (a bad
// expression, an unknown dataset, field or variable).
class ReportError : public std::runtime_error {
  public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

enum class SpecialValue { Page, TotalPages, Date, Time, Line };

struct ExprNode {
    enum class Kind { Number, String, Reference, Special, Aggregate, Call, Binary, Negate };
    Kind kind = Kind::Number;
    QVariant constant;     // Number (Decimal) and String
    QString dataset, name; // Reference: dataset empty for a bare name
    SpecialValue special = SpecialValue::Page;
    QString function;                      // Aggregate: SUM or COUNT (upper case); Call: the name as written
    QChar op;                              // Binary: + - * /
    std::unique_ptr<ExprNode> left, right; // Binary; Negate, Aggregate and Call (its argument) use left

    // Set by the engine when it binds names (see ReportEngine.cpp).
    int slot = -1;       // Reference: dataset slot, -1 for a handed variable, -2 for a template variable
    int index = -1;      // Reference: field or variable index; Aggregate: accumulator id; Call: function id
    bool masked = false; // Reference to a masked field
};

using ExprPtr = std::unique_ptr<ExprNode>;

// Parses one expression; throws ReportError naming the text.
ExprPtr ParseExpression(const QString& text);

// A text object's content: literal pieces and expressions.
struct TextPart {
    QString literal;
    ExprPtr expr; // null for a literal piece
};
// "Total: [SUM(a.Amount)] yuan" -> literal, expression, literal. "[[" stands
// for a literal "[". An unclosed "[" is literal text. Brackets nest inside an
// expression: "[ChangeToCh([Amount])]" is one expression.
QVector<std::shared_ptr<TextPart>> ParseTextTemplate(const QString& text);
// The index of the "]" closing the expression whose "[" stands at `open`
// (brackets nest, and brackets inside quoted texts do not count), or the
// text's length when it is never closed.
int ClosingBracketOf(const QString& text, int open);

// Calls fn on every node of the tree, parents first.
void VisitNodes(ExprNode& node, const std::function<void(ExprNode&)>& fn);

// Result of evaluating: a value, or masked ("******" when printed).
struct ExprValue {
    QVariant value;
    bool masked = false;
};

inline const QString kReportMaskedText = QStringLiteral("******");
