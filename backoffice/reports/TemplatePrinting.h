#pragma once
// Printing through the print templates from every window's print menu.
//
// The print menu (core/ui/DictionaryGrid.h) reads the chosen template by
// module and number and hands it, with the window and its report variables,
// to the template printer installed here. The printer loads the template,
// gives it the window's data and prints it: to the preview, or with preview
// off all pages once to the default printer.
//
// What a window hands its prints:
// - its datasets: every open DataSet the window owns (its own, not those of
//   dialogs it has opened) that has an object name; templates refer to them by
//   that name ("dtsBaseData.ColorName");
// - the fields to mask: the price fields it names in the dynamic properties
//   "slstCostPriceFields" (masked without the right "CostPriceView") and
//   "slstBuyPriceFields" (without "BPriceView"), every column its grids
//   show masked, and every cost field of its datasets by the one list of
//   cost fields (core/CostFields.h). A masked field prints "******", and so
//   does every group or footer sum over it, and the amount in words;
// - its report variables (TfrmRoot::SetReportVariables): "操作员" and any a
//   window adds. A variable given as a report expression text ("'张三'")
//   prints as the text between the quotes.
//
// This header includes nothing of the report engine, so it can sit beside
// the print menu's header.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class QWidget;

// Makes the print menus print. Call once at start, before any window prints.
void InstallTemplatePrinting();

// Prints one template for the window. The template's text must be one of ours;
// a damaged one, or one naming data the window does not have, is reported
// with "打印失败！" and its reason. False when nothing was shown or printed.
bool PrintFormTemplate(QWidget* form, const QString& reportName, const QByteArray& report,
                       const QVariantMap& variables, bool preview);
