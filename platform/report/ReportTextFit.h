#pragma once
// How a wrapping text object's text fills its box: broken into lines that fit
// the box's width as the renderer draws them (its inner margin off each
// side), a word that is wider than the box broken anywhere, and the height
// those lines need as the renderer stacks them. The layout grows the object's
// band by what it lacks, so a value is printed whole rather than cut at its box.

#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QString>

// The margin the renderer keeps between a text and its box's left and right sides, mm.
inline constexpr double kReportTextPadMm = 0.5;
// The air a box of wrapped lines keeps above and below them together, mm.
inline constexpr double kReportTextAirMm = 0.5;

// The font the renderer draws an object's text in; the measuring here uses the same.
QFont ReportFont(const ReportObject& object);

// The text with a line break wherever it wraps within widthMm (the box's
// width); the breaks the text already has are kept. Removing the added breaks
// gives the text back. Without fonts (no GUI application) the text comes back
// unchanged.
QString WrapReportText(const ReportObject& object, const QString& text, double widthMm);

// The height, mm, of one line of the text (lines broken by "\n") as the
// renderer draws it, with its font's leading as the air to the next: the
// tallest line, for a character the object's font lacks is drawn in a
// fallback font whose lines may be taller. The renderer stacks the lines of a
// wrapped text at this pitch, one below the other. 0 without fonts.
double ReportLineHeightMm(const ReportObject& object, const QString& text);

// The height, mm, that a text of that many lines of that pitch needs in its box.
inline double ReportTextHeightMm(double lineHeightMm, int lines) {
    return lines <= 0 || lineHeightMm <= 0 ? 0 : lineHeightMm * lines + kReportTextAirMm;
}
