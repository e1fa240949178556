#pragma once
// The per-form component texts of table JBCompent: read for one form, and
// collected by the maintainer's "查漏自动增加" tool. The widget walk that
// translates a window lives with the base form (core/ui/FormTranslationUi.cpp).
//
// The rows live where the program says (SetTranslationConnection); in the back
// office, in the account database: on the data module's translation connection
// (PconTrans) when it has been opened, else on the main connection.

#include "core/db/Connection.h"

#include <QList>
#include <QString>
#include <QVariant>

// The connection that holds JBCompent: the one the program named, else the
// back office's (its translation connection when open, else its main one).
Connection& TranslationConnection();
// Names the program's connection that holds JBCompent (the till's local file);
// nullptr returns to the back office's rule. The connection must outlive its use.
void SetTranslationConnection(Connection* c);

struct CompentRow {
    QString moduleNo;
    QString otherObj; // the component's objectName within the form
    QString strChina;
    QString strEnglish;
    int intTop = 0;
    int intWidth = 0;
    int intHeight = 0;
    int intLeft = 0;
    QVariant serialNo; // item number of a combo box item; Null for other components
};

// Every row of the form, in the order they were added. Errors reach the caller.
QList<CompentRow> ReadCompentRows(Connection& c, const QString& moduleNo);

// True when the form already has a row for the component. Errors reach the caller.
bool CompentRowExists(Connection& c, const QString& moduleNo, const QString& otherObj);

// Adds one row for the component unless the form has one already. A failing
// lookup throws DbError; a failing insert is ignored (and, inside a
// transaction, undone by a savepoint without harming it). True when a row was added.
bool AddCompentRow(Connection& c, const QString& moduleNo, const QString& name, const QString& text, int left,
                   int height, int width, int top);

// The Chinese text of item `serialNo` of combo box `comboName` among a form's
// rows; a Null QString when no row matches.
QString CompentComboCaption(const QList<CompentRow>& rows, const QString& comboName, int serialNo);
// True when any row belongs to the combo box.
bool HasCompentRowsFor(const QList<CompentRow>& rows, const QString& comboName);
