/*
 * Turns the text of print templates into expression trees by recursive descent: sums read
 * products, products read signed operands, and those read primaries, which start again at the sum
 * level inside brackets and call arguments. One position moves forward through the text and is
 * shared by all these steps, so each must leave it just behind what it has read. ParseTextTemplate
 * cuts a text into literals and bracketed pieces and sends each piece through ParseExpression. A
 * malformed expression ends in a ReportError, so the caller gets a whole tree or none.
 */
#include "platform/report/ReportExpression.h"

#include "core/db/Decimal.h"

namespace {

// Serves one text and one parseAll call: the position starts at 0 and is not reset.
class Parser {
  public:
    explicit Parser(const QString& text) : m_text(text) {}

    // Whatever is left after a complete sum is an error: "a b" reads a, stops before b and fails,
    // quoting at most ten characters of the rest.
    ExprPtr parseAll() {
        ExprPtr e = parseSum();
        skipBlanks();
        if (m_pos < m_text.size()) fail(QStringLiteral("unexpected '%1'").arg(m_text.mid(m_pos, 10)));
        return e;
    }

  private:
    [[noreturn]] void fail(const QString& why) const {
        throw ReportError(QStringLiteral("Bad report expression \"%1\": %2").arg(m_text, why));
    }
    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Moves past blanks even when c is not there, which does no harm because blanks between tokens
    // have no meaning. Nothing else is consumed on failure, so callers can try one operator after
    // another.
    bool take(QChar c) {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    static bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    // The # lets PAGE# and LINE# be read as one name. parsePrimary then refuses it in function
    // names and in bare names that are not special.
    static bool isNameChar(QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
    }

    QString name() {
        const int start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    ExprPtr binary(QChar op, ExprPtr l, ExprPtr r) {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::Binary;
        n->op = op;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // Groups to the left: the tree built so far becomes the left side of each new node, so 10-4-3
    // is (10-4)-3 and gives 3, not 9. Operands are whole products, which makes * and / bind
    // tighter.
    ExprPtr parseSum() {
        ExprPtr e = parseProduct();
        while (true) {
            if (take(QLatin1Char('+')))
                e = binary(QLatin1Char('+'), std::move(e), parseProduct());
            else if (take(QLatin1Char('-')))
                e = binary(QLatin1Char('-'), std::move(e), parseProduct());
            else
                return e;
        }
    }
    ExprPtr parseProduct() {
        ExprPtr e = parseUnary();
        while (true) {
            if (take(QLatin1Char('*')))
                e = binary(QLatin1Char('*'), std::move(e), parseUnary());
            else if (take(QLatin1Char('/')))
                e = binary(QLatin1Char('/'), std::move(e), parseUnary());
            else
                return e;
        }
    }
    // A minus binds tighter than * and /, so -a*b is (-a)*b. Calling itself allows several signs
    // in a row, as in --3.
    ExprPtr parseUnary() {
        if (take(QLatin1Char('-'))) {
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Kind::Negate;
            n->left = parseUnary();
            return n;
        }
        return parsePrimary();
    }
    // The order of the checks decides what a name means: before "(" it is a call, before "." a
    // dataset, and only then can it be a special value. So a bare Date is the special value
    // whatever fields exist, while a.Date is a field.
    ExprPtr parsePrimary() {
        skipBlanks();
        if (m_pos >= m_text.size()) fail(QStringLiteral("an operand is missing"));
        const QChar c = m_text[m_pos];
        auto n = std::make_unique<ExprNode>();
        if (c == QLatin1Char('(')) {
            ++m_pos;
            ExprPtr e = parseSum();
            if (!take(QLatin1Char(')'))) fail(QStringLiteral("a ')' is missing"));
            return e;
        }
        // "[Amount]" inside an expression is the value of Amount, as the
        // template designer's habit of bracketing names inside functions expects:
        // ChangeToCh([Amount]).
        if (c == QLatin1Char('[')) {
            ++m_pos;
            ExprPtr e = parseSum();
            if (!take(QLatin1Char(']'))) fail(QStringLiteral("a ']' is missing"));
            return e;
        }
        // Two quotes in a row stand for one quote inside the text: 'it''s' gives it's. A quote not
        // followed by another ends the text.
        if (c == QLatin1Char('\'')) {
            ++m_pos;
            QString s;
            while (true) {
                if (m_pos >= m_text.size()) fail(QStringLiteral("unterminated text"));
                const QChar d = m_text[m_pos++];
                if (d == QLatin1Char('\'')) {
                    if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\'')) {
                        s += d;
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                s += d;
            }
            n->kind = ExprNode::Kind::String;
            n->constant = s;
            return n;
        }
        // Takes the whole run of digits and points, so 1.2.3 reaches the conversion as one piece
        // and no part of it is left behind as a separate token.
        if (c.isDigit() || c == QLatin1Char('.')) {
            const int start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            bool ok = false;
            const Decimal d = Decimal::fromString(m_text.mid(start, m_pos - start), &ok);
            if (!ok) fail(QStringLiteral("bad number"));
            n->kind = ExprNode::Kind::Number;
            n->constant = QVariant::fromValue(d);
            return n;
        }
        if (!isNameStart(c)) fail(QStringLiteral("unexpected '%1'").arg(c));
        const QString first = name();
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('(')) {
            if (first.contains(QLatin1Char('#'))) fail(QStringLiteral("unknown function %1").arg(first));
            const QString fn = first.toUpper();
            ++m_pos;
            // The comparison uses the upper-case form, so sum( and Sum( also become aggregates and
            // never a Call to a window's function.
            if (fn == QLatin1String("SUM") || fn == QLatin1String("COUNT")) {
                n->kind = ExprNode::Kind::Aggregate;
                n->function = fn;
            } else {
                // A function the window hands in by name; whether it exists is
                // known only when the engine binds the names.
                n->kind = ExprNode::Kind::Call;
                n->function = first;
                // Caught here so that the message names the function; parseSum would only report
                // an unexpected ')'.
                if (take(QLatin1Char(')'))) fail(QStringLiteral("%1 needs one argument").arg(first));
            }
            n->left = parseSum();
            if (take(QLatin1Char(','))) fail(QStringLiteral("%1 takes one argument").arg(first));
            if (!take(QLatin1Char(')'))) fail(QStringLiteral("a ')' is missing"));
            return n;
        }
        // A blank may stand before the point but not after it: "a .B" parses, "a. B" fails.
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('.')) {
            ++m_pos;
            if (m_pos >= m_text.size() || !isNameStart(m_text[m_pos]))
                fail(QStringLiteral("a field name is missing"));
            n->kind = ExprNode::Kind::Reference;
            n->dataset = first;
            n->name = name();
            return n;
        }
        static const struct {
            const char* name;
            SpecialValue value;
        } specials[] = {{"PAGE#", SpecialValue::Page},
                        {"TOTALPAGES", SpecialValue::TotalPages},
                        {"DATE", SpecialValue::Date},
                        {"TIME", SpecialValue::Time},
                        {"LINE#", SpecialValue::Line}};
        for (const auto& s : specials) {
            if (first.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
                n->kind = ExprNode::Kind::Special;
                n->special = s.value;
                return n;
            }
        }
        if (first.contains(QLatin1Char('#'))) fail(QStringLiteral("unknown name %1").arg(first));
        n->kind = ExprNode::Kind::Reference;
        n->name = first;
        return n;
    }

    QString m_text;
    int m_pos = 0;
};

} // namespace

ExprPtr ParseExpression(const QString& text) {
    if (text.trimmed().isEmpty()) throw ReportError(QStringLiteral("Empty report expression"));
    return Parser(text).parseAll();
}

// Depth starts at 1 for the bracket at open. In "[ChangeToCh([Amount])]" with open 0, the "[" at
// 12 raises it to 2, the "]" at 19 lowers it to 1 and the one at 21 ends the search. A doubled
// quote flips the quoted state twice and so leaves it unchanged.
int ClosingBracketOf(const QString& text, int open) {
    bool quoted = false;
    int depth = 1;
    int j = open + 1;
    for (; j < text.size(); ++j) {
        const QChar d = text[j];
        if (d == QLatin1Char('\'')) quoted = !quoted;
        if (quoted) continue;
        if (d == QLatin1Char('[')) ++depth;
        if (d == QLatin1Char(']') && --depth == 0) break;
    }
    return j;
}

QVector<std::shared_ptr<TextPart>> ParseTextTemplate(const QString& text) {
    QVector<std::shared_ptr<TextPart>> parts;
    QString literal;
    // Runs before each expression and once at the end, so the parts keep the order of the text and
    // no empty literal is stored.
    auto flush = [&] {
        if (literal.isEmpty()) return;
        auto p = std::make_shared<TextPart>();
        p->literal = literal;
        parts.append(p);
        literal.clear();
    };
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Must come before the search for a closing bracket. "[[Amount]]" is therefore the literal
        // "[Amount]]"; an expression that begins with a bracket needs a blank first, as in "[
        // [Amount]]".
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        // Brackets nest: "[ChangeToCh([Amount])]" is one expression.
        const int j = ClosingBracketOf(text, i);
        // Everything from the unclosed bracket on becomes literal, including later pairs: "a [b
        // [c]" stays as it is, because the only "]" closes the inner bracket.
        if (j >= text.size()) {
            literal += text.mid(i);
            break;
        }
        flush();
        auto p = std::make_shared<TextPart>();
        // An empty pair "[]" throws here and does not print as nothing.
        p->expr = ParseExpression(text.mid(i + 1, j - i - 1));
        parts.append(p);
        i = j + 1;
    }
    flush();
    return parts;
}

// The children are read after fn returns, left before right, so changes fn makes to them are seen.
void VisitNodes(ExprNode& node, const std::function<void(ExprNode&)>& fn) {
    fn(node);
    if (node.left) VisitNodes(*node.left, fn);
    if (node.right) VisitNodes(*node.right, fn);
}
