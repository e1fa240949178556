#pragma once
// The pieces of a print template's text (docs/report-templates.md) that the
// generated system templates share: numbers and attribute values as the
// text writes them, literal texts, column titles and one object's line.

#include <QString>

namespace templatetext {

// The paper of the generated templates: A4 with 10 mm margins, turned when
// the columns need the room; lengths in millimetres.
inline constexpr double kPortraitWidth = 190;
inline constexpr double kLandscapeWidth = 277;
inline constexpr double kPixelsPerMm = 4;
inline constexpr double kMinColumnMm = 8;
inline constexpr double kRowMm = 6;

// A length as the text writes it: up to three places, no trailing zeros.
QString Number(double v);
// An attribute value: quoted when it holds a blank, a quote, "=", a
// backslash or "#", or is empty.
QString Value(const QString& v);
// Literal text inside a Text object: "[" starts an expression there.
QString Literal(const QString& text);
// A column title on paper: its levels ("|" between them) side by side; the
// field's name when the caption is empty.
QString TitleText(const QString& caption, const QString& fieldName);
// The same title with each level on a line of its own: a printed English page
// translates each line by itself, as the grid translates each level.
QString TitleLines(const QString& caption, const QString& fieldName);

// How wide a text prints, in millimetres, at a font size in points: a
// Chinese (wide) character one em, any other at most 0.62 em. Generous, so a
// column sized by it holds the text whole.
double TextWidthMm(const QString& text, double points, bool bold = false);

// The widest value a column of that field shows in practice, by the field's
// meaning: a full document number ("…OrderNo"), an operator's name
// ("Operator", "CheckMan"), a date, an amount or quantity of millions, a code,
// a name. Empty when the field's width is its caption's (a memo).
QString WidestValue(const QString& fieldName);

// Whether a field holds money by its name (an amount, a price, a settled or
// adjusted sum): printed with two places, right-aligned.
bool IsMoneyField(const QString& fieldName);
// Whether it holds a quantity: right-aligned as it is.
bool IsQuantityField(const QString& fieldName);

// The room a printed column needs: its caption in Chinese and in English (the
// English title may wrap onto a second line; each line of a title is
// translated and measured by itself) and its widest value, at the size of the
// print, with the inner margins.
double ColumnNeedMm(const QString& title, const QString& fieldName, double points);

struct Box {
    double x, y, w, h;
};
// One object's statement: keyword, box, text and further attributes.
QString Object(const char* keyword, const Box& b, const QString& text, const QString& attributes = QString());

} // namespace templatetext
