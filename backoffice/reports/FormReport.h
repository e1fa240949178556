#pragma once
// What a window hands its prints (TemplatePrinting.h says the rules): its
// named datasets, the fields the operator may not see, its report variables.
// This header includes nothing of the report engine (FormReportPrint.h joins
// the two), so the grid's header can sit beside it.

#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Connection;
class DataSet;
class QWidget;

// The window's named, open datasets (its own, not those of windows it
// opened), each name once, with the field names the designer offers.
QVector<QPair<QString, DataSet*>> FormDatasets(QWidget* form);
QVector<QPair<QString, QStringList>> FormDatasetFields(QWidget* form);
// The fields the window's prints mask for the current operator (strCurUserNo),
// deciding the price rights on the connection: "Field" for a named price
// field (every dataset), "dataset.Field" for a column a grid shows masked and
// for every cost field of a dataset (CostFields.h: by the statement the
// dataset was read from or a grid of it was laid out from, else by name).
// Rights that cannot be read count as not held.
QStringList FormMaskedFields(Connection& c, QWidget* form);
// The value a report variable prints: a report expression text in single
// quotes ("'O''Brien'") gives the text between them; anything else itself.
QVariant ReportVariableValue(const QVariant& value);
// The connection a window works on (TfrmRoot::FormConnection), else the main one.
Connection& FormReportConnection(QWidget* form);
