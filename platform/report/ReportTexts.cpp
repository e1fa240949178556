/*
 * Turns the report engine's Chinese captions and printed texts into English when intLanguage is 1,
 * and hands them back unchanged otherwise. ReportText looks up one caption, asking the program's
 * phrase table before the engine's own table here. TranslateReportText cuts a printed text into
 * literals and bracketed expressions, tries the whole sentence in the own table, and failing that
 * sends each literal through TranslateLiteral, which ends in ReportText. The expressions are
 * carried through untouched, so the result can still be evaluated by the engine.
 */
#include "platform/report/ReportTexts.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "platform/report/ReportExpression.h"

#include <QHash>

namespace {

// Built on the first call and kept for the life of the program. Keys must be written exactly as
// they are looked up: without blanks at either end or a caption's final colon, and with %1, %2
// where a whole sentence has expressions.
const QHash<QString, QString>& OwnEnglish() {
    static const QHash<QString, QString> table = [] {
        static const char* const rows[][2] = {
            // The designer: objects, bands and their properties.
            {"上", "Top"},
            {"下", "Bottom"},
            {"左", "Left"},
            {"右", "Right"},
            {"上边距", "Top margin"},
            {"下边距", "Bottom margin"},
            {"左边距", "Left margin"},
            {"右边距", "Right margin"},
            {"下划线", "Underline"},
            {"粗体", "Bold"},
            {"斜体", "Italic"},
            {"字体", "Font"},
            {"字号", "Size"},
            {"字段", "Field"},
            {"文本", "Text"},
            {"表达式", "Expression"},
            {"直线", "Line"},
            {"矩形", "Rectangle"},
            {"图片", "Picture"},
            {"条码", "Barcode"},
            {"对象", "Object"},
            {"区域", "Band"},
            {"新增区域", "Add band"},
            {"报表标题", "Report title"},
            {"页眉", "Page header"},
            {"页脚", "Page footer"},
            {"分组头", "Group header"},
            {"分组尾", "Group footer"},
            {"主项数据", "Master data"},
            {"明细数据", "Detail data"},
            {"报表合计", "Report summary"},
            {"数据集", "Dataset"},
            {"关联字段", "Key field"},
            {"主项关联字段", "Master key field"},
            {"分组条件", "Group condition"},
            {"分组级别", "Group level"},
            {"每组新页", "New page for each group"},
            {"左对齐", "Left"},
            {"居中", "Centre"},
            {"右对齐", "Right"},
            {"顶端", "Top"},
            {"底端", "Bottom"},
            {"水平对齐", "Horizontal"},
            {"垂直对齐", "Vertical"},
            {"自动换行", "Word wrap"},
            {"边框", "Frame"},
            {"线宽", "Line width"},
            {"原样", "As stored"},
            {"小数位数", "Decimals"},
            {"日期格式", "Date format"},
            {"条码类型", "Barcode type"},
            {"载入图片...", "Load picture..."},
            {"页面设置", "Page"},
            {"纸张宽度", "Paper width"},
            {"纸张高度", "Paper height"},
            {"高度", "Height"},
            {"宽度", "Width"},
            {"类型", "Kind"},
            {"内容", "Content"},
            {"报表名称", "Report name"},
            {"双击字段放到所选区域", "Double-click a field to place it on the selected band"},
            {"变量", "Variables"},
            {"名称", "Name"},
            {"值", "Value"},
            {"新增变量", "Add variable"},
            {"删除变量", "Delete variable"},
            {"变量名须以字母开头，只含字母、数字和下划线，且不能重复。",
             "A variable name starts with a letter, holds only letters, digits and \"_\", and is not used "
             "twice."},
            // The template manager.
            {"打印报表", "Print templates"},
            {"选择模板", "Choose a template"},
            {"删除失败！", "Delete failed!"},
            {"导入失败！", "Import failed!"},
            {"导出失败！", "Export failed!"},
            {"导出成功！", "Exported."},
            {"打印失败！", "Printing failed!"},
            {"您确实要删除该报表吗？", "Do you really want to delete this template?"},
            {"该文件不是打印报表文件。", "This file is not a print template file."},
            // The preview.
            {"打印预览", "Print preview"},
            {"保存为PDF", "Save as PDF"},
            {"放大", "Zoom in"},
            {"缩小", "Zoom out"},
            {"适合宽度", "Fit width"},
            {"整页", "Whole page"},
            {"首页", "First page"},
            {"上一页", "Previous page"},
            {"下一页", "Next page"},
            {"末页", "Last page"},
            // The texts of the shipped print templates the phrase table lacks.
            {"第%1页 共%2页", "Page %1 of %2"},
            {"合计金额（大写）", "Amount in words"},
            {"合计金额", "Total amount"},
            {"签收人", "Received By"},
            {"打印员", "Printed by"},
            {"打印日期", "Printed on"},
        };
        QHash<QString, QString> out;
        // insert overwrites, so if a Chinese key were listed twice the later row would win.
        for (const auto& row : rows)
            out.insert(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]));
        return out;
    }();
    return table;
}

} // namespace

// value() gives a null string for an unknown key, which TranslateReportText tests with isEmpty.
// The key is not trimmed here; the caller does that.
QString ReportOwnEnglish(const QString& chinese) {
    return OwnEnglish().value(chinese);
}

// TranslateText handing back its input is taken to mean that the phrase table has no entry, and
// only then is the own table asked. That lookup ignores outer blanks, so a hit comes back without
// them.
QString ReportText(const QString& chinese) {
    if (intLanguage != 1) return chinese;
    const QString translated = TranslateText(chinese);
    if (translated != chinese) return translated;
    const QString own = OwnEnglish().value(chinese.trimmed());
    return own.isEmpty() ? chinese : own;
}

QString ReportText(const char* chinese) {
    return ReportText(QString::fromUtf8(chinese));
}

namespace {

// One literal of a printed text: its stem in English, the colon of a
// caption written the English way; unchanged when nothing knows the stem.
QString TranslateLiteral(const QString& literal) {
    // Each line by itself: a column title's levels stand on lines of their own.
    if (literal.contains(QLatin1Char('\n'))) {
        // The pieces hold no line break any more, so the recursion goes one level deep and the
        // number of lines stays the same.
        QStringList lines = literal.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = TranslateLiteral(line);
        return lines.join(QLatin1Char('\n'));
    }
    // start and end enclose the text without its outer blanks. For a literal of blanks only they
    // meet, the stem is empty and the literal is returned as it is.
    qsizetype start = 0, end = literal.size();
    while (start < end && literal[start].isSpace())
        ++start;
    while (end > start && literal[end - 1].isSpace())
        --end;
    QString stem = literal.mid(start, end - start);
    if (stem.isEmpty() || stem.contains(QLatin1String("[["))) return literal;
    bool colon = false;
    // Takes off the full-width colon (U+FF1A) as well as the ASCII one, and repeated ones too,
    // since the tables hold captions without them. However many are removed, a single ": " is put
    // back.
    while (stem.endsWith(QChar(0xFF1A)) || stem.endsWith(QLatin1Char(':'))) {
        stem.chop(1);
        colon = true;
    }
    if (stem.isEmpty()) return literal;
    const QString english = ReportText(stem);
    // Returns the literal rather than the stem, so an unknown caption keeps its own colon and
    // blanks.
    if (english == stem) return literal;
    // With the own table's English, "  签收人：" has start 2 and stem "签收人", and becomes "  Received
    // By: ".
    QString out = literal.left(start) + english;
    if (colon) out += QStringLiteral(": ");
    // A colon's blank already follows; a trailing blank of the literal stays otherwise.
    if (!colon || end == literal.size()) out += literal.mid(end);
    return out;
}

} // namespace

QString TranslateReportText(const QString& text) {
    if (intLanguage != 1 || text.isEmpty()) return text;
    // The literals and the expressions, as the engine reads them: "[["
    // is a literal bracket, brackets nest, and quoted texts hold no brackets.
    QStringList literals, expressions;
    // Collects the current literal until an expression ends it.
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Both brackets are kept, because the result is parsed again when printed and a single "["
        // would open an expression there.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            literal += QStringLiteral("[[");
            i += 2;
            continue;
        }
        // An index at or past the end means the bracket is never closed; the rest of the text then
        // belongs to the literal, as the engine prints it.
        const int j = ClosingBracketOf(text, i);
        if (j >= text.size()) {
            literal += text.mid(i);
            break;
        }
        // Stored even when empty, for instance when the text starts with an expression. This keeps
        // literals[e] directly before expressions[e].
        literals << literal;
        literal.clear();
        expressions << text.mid(i, j - i + 1);
        i = j + 1;
    }
    // The piece after the last expression, possibly empty, so there is always one literal more
    // than there are expressions; the loops below index by that.
    literals << literal;

    // The whole text, its expressions as %1, %2 ..., when the engine's own
    // table knows it (a sentence whose words move in English).
    if (!expressions.isEmpty() && expressions.size() < 10) {
        // At most nine expressions reach this point, so each mark has one digit and replacing "%1"
        // cannot hit the start of a "%10". "第[PAGE#]页 共[TOTALPAGES]页" gives the literals "第", "页
        // 共", "页" and the pattern "第%1页 共%2页"; its English "Page %1 of %2" is then filled to "Page
        // [PAGE#] of [TOTALPAGES]".
        QString pattern = literals[0];
        for (int e = 0; e < expressions.size(); ++e)
            pattern += QLatin1Char('%') + QString::number(e + 1) + literals[e + 1];
        const QString english = ReportOwnEnglish(pattern.trimmed());
        if (!english.isEmpty()) {
            QString out = english;
            for (int e = 0; e < expressions.size(); ++e)
                out.replace(QLatin1Char('%') + QString::number(e + 1), expressions[e]);
            return out;
        }
    }
    QString out;
    // No whole sentence was found: the pieces are joined again in their old order, so words cannot
    // move across an expression on this path.
    for (int e = 0; e < literals.size(); ++e) {
        out += TranslateLiteral(literals[e]);
        if (e < expressions.size()) out += expressions[e];
    }
    return out;
}
