/*
 * Turns a SQL script into single statements for one engine. The script is first cut into batches
 * at GO lines, then each batch is scanned character by character and cut at semicolons outside
 * quotes and comments. Engine tokens are replaced last, in each finished statement, so a semicolon
 * in the dialect's text can't cause a split. The functions share no changing state.
 */
#include "platform/db/SqlScript.h"

#include <QRegularExpression>

QStringList SplitScriptBatches(const QString& script) {
    QStringList batches;
    QString batch;
    const QStringList lines = script.split('\n');
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // GO counts in either case but must fill the line: "go" separates, while " GO" or "GO 5"
        // stays in the batch as text.
        if (line.toUpper() == QLatin1String("GO")) {
            if (!batch.trimmed().isEmpty())
                batches << batch;
            batch.clear();
            continue;
        }
        batch += line;
        batch += '\n';
    }
    if (!batch.trimmed().isEmpty())
        batches << batch;
    return batches;
}

QString ReplaceEngineTokens(const QString& sql, const Dialect& dialect) {
    if (!sql.contains(QLatin1String("{{")))
        return sql;
    QString s = sql;
    s.replace(QLatin1String("{{IDENTITY}}"), dialect.identityColumn());
    s.replace(QLatin1String("{{BLOB}}"), dialect.blobType());
    s.replace(QLatin1String("{{NOW}}"), dialect.now());
    // {{DAYS_SINCE(expr)}}: whole days from the date in expr to the server's today.
    static const QRegularExpression daysSince(QStringLiteral("\\{\\{DAYS_SINCE\\(([^()]*)\\)\\}\\}"));
    // Each replacement shifts the offsets, so the search starts again on the changed text. The
    // expression can't hold parentheses: {{DAYS_SINCE(due)}} captures "due", but
    // {{DAYS_SINCE(f(x))}} doesn't match and stays as it is.
    for (QRegularExpressionMatch m = daysSince.match(s); m.hasMatch(); m = daysSince.match(s))
        s.replace(m.capturedStart(), m.capturedLength(), dialect.daysBetween(m.captured(1), dialect.today()));
    return s;
}

namespace {
bool onlyComments(const QString& stmt) {
    const QStringList lines = stmt.split('\n');
    for (const QString& l : lines) {
        const QString t = l.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1String("--")))
            return false;
    }
    return true;
}
} // namespace

QStringList SplitSqlStatements(const QString& script, const Dialect& dialect) {
    QStringList out;
    for (const QString& batch : SplitScriptBatches(script)) {
        QString cur;
        const int n = batch.size();
        for (int i = 0; i < n; ++i) {
            const QChar c = batch[i];
            if (c == '\'' || c == '"') {
                // Quoted text or identifier: copy through its closing quote ('' doubles).
                const QChar q = c;
                cur += c;
                ++i;
                while (i < n) {
                    cur += batch[i];
                    if (batch[i] == q) {
                        // In 'it''s;' the doubled quote is copied as a pair and the scan goes on,
                        // so only the last quote closes the text. An unclosed quote runs to the
                        // end of the batch.
                        if (i + 1 < n && batch[i + 1] == q) {
                            cur += batch[++i];
                        } else {
                            break;
                        }
                    }
                    ++i;
                }
                continue;
            }
            if (c == '-' && i + 1 < n && batch[i + 1] == '-') {
                while (i < n && batch[i] != '\n')
                    cur += batch[i++];
                if (i < n)
                    cur += '\n';
                continue;
            }
            if (c == '/' && i + 1 < n && batch[i + 1] == '*') {
                const int end = batch.indexOf(QLatin1String("*/"), i + 2);
                const int stop = end < 0 ? n : end + 2;
                cur += batch.mid(i, stop - i);
                // Stops on the comment's last character, because the loop's ++i then moves past
                // it.
                i = stop - 1;
                continue;
            }
            if (c == ';') {
                if (!cur.trimmed().isEmpty() && !onlyComments(cur))
                    out << ReplaceEngineTokens(cur.trimmed(), dialect);
                cur.clear();
                continue;
            }
            cur += c;
        }
        // The end of a batch also ends a statement, so the last one needs no semicolon.
        if (!cur.trimmed().isEmpty() && !onlyComments(cur))
            out << ReplaceEngineTokens(cur.trimmed(), dialect);
    }
    return out;
}
