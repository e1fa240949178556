#pragma once
// How a wrapping text object's text fills its box: broken into lines that fit
// the box's width as the renderer draws them (its inner margin off each
// side), a word that is wider than the box broken anywhere, and the height
// those lines need. The layout grows the object's band by what it lacks, so a
// value is printed whole rather than cut at its box.

#include "platform/report/ReportTemplate.h"

#include <QString>

// The margin the renderer keeps between a text and its box's left and right sides, mm.
inline constexpr double kReportTextPadMm = 0.5;

// The text with a line break wherever it wraps within widthMm (the box's
// width); the breaks the text already has are kept. Removing the added breaks
// gives the text back. Without fonts (no GUI application) the text comes back
// unchanged.
QString WrapReportText(const ReportObject& object, const QString& text, double widthMm);
// The height, mm, that a text of that many lines needs in the object's font.
double ReportTextHeightMm(const ReportObject& object, int lines);
