#pragma once
// The layout engine: a template and the data a window hands in become pages
// of placed items (texts already evaluated), ready for any paint device.
// It knows nothing of documents or rights: the window names the datasets, the
// variables and the fields to mask.

#include "platform/report/ReportExpression.h"
#include "platform/report/ReportTemplate.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class DataSet;

// A function a template calls with one argument, as in [ChangeToCh([Amount])]:
// it gets the argument's printed text (numbers in their shortest exact form,
// "12" for 12.00; empty for Null) and returns the text to print. It may throw;
// the print then fails with its message.
using ReportFunction = std::function<QString(const QString&)>;

// What a window hands the engine. Dataset and variable names ignore case.
class ReportData {
  public:
    // The dataset stays owned by the caller and must outlive the prepared report's making.
    void addDataset(const QString& name, const DataSet& dataset);
    // A value printed by [name]: a text, number, Decimal or date.
    void setVariable(const QString& name, const QVariant& value);
    QVariant variable(const QString& name) const;
    // "Field" masks the field of that name in every dataset, "dataset.Field" in one.
    // A masked field prints "******", and so does every sum or expression using it.
    void maskField(const QString& field);
    void setMaskedFields(const QStringList& fields);
    // Names a function for the template's expressions (ignoring case); an empty
    // function removes the name. SUM and COUNT stay the engine's own sums.
    void setFunction(const QString& name, ReportFunction function);
    // The function of that name, or null.
    const ReportFunction* function(const QString& name) const;
    // The texts a window shows for the keys a field holds (a type's number
    // shown as its name): the field prints the text of its key, or the key
    // when the window shows none for it.
    void setShownTexts(const QString& dataset, const QString& field, const QHash<QString, QString>& texts);
    const QHash<QString, QString>* shownTexts(const QString& dataset, const QString& field) const;
    // Gives a Text object's whole text (literals and bracketed expressions)
    // before it is read, so a print follows the operator's language.
    void setTextTranslator(std::function<QString(const QString&)> translate);
    const std::function<QString(const QString&)>& textTranslator() const { return m_translate; }

    struct NamedDataSet {
        QString name;
        const DataSet* dataset;
    };
    const QVector<NamedDataSet>& datasets() const { return m_datasets; }
    const DataSet* dataset(const QString& name) const;
    const QVector<QPair<QString, QVariant>>& variables() const { return m_variables; }
    const QStringList& maskedFields() const { return m_masked; }
    bool isMasked(const QString& dataset, const QString& field) const;
    const QVector<QPair<QString, ReportFunction>>& functions() const { return m_functions; }

  private:
    QVector<NamedDataSet> m_datasets;
    QVector<QPair<QString, QVariant>> m_variables;
    QStringList m_masked;
    QVector<QPair<QString, ReportFunction>> m_functions;
    QHash<QString, QHash<QString, QString>> m_shown; // "dataset.field" in lower case
    std::function<QString(const QString&)> m_translate;
};

// One object placed on a page.
struct PreparedItem {
    const ReportObject* object = nullptr; // points into PreparedReport::layout
    QRectF rect;                          // mm from the page's top left corner
    QString text;                         // evaluated text (text, field, expression, barcode)
    // The text is already broken into the lines its box holds (a wrapping
    // text): painted line by line as it stands, never wrapped again.
    bool lines = false;
    // The pitch, mm, at which those lines are drawn one below the other.
    double lineHeight = 0;
};

struct PreparedPage {
    QVector<PreparedItem> items;
};

struct PreparedReport {
    std::shared_ptr<const ReportLayout> layout; // the template the items point into
    QString title;
    QVector<PreparedPage> pages;
    double pageWidth() const { return layout ? layout->pageWidth : 0; }
    double pageHeight() const { return layout ? layout->pageHeight : 0; }
};

// Lays out the report. Throws ReportError (an expression that does not parse,
// a dataset, field, variable or function the data does not have, a function
// that failed) and ReportFormatError (an invalid template).
// A bare name is looked up among the variables the window handed in, then the
// template's own variables (its Variable lines), then the fields.
PreparedReport PrepareReport(const ReportLayout& layout, const ReportData& data, const QString& title = {});

// The printed form of a value with an object's display format.
QString FormatReportValue(const QVariant& value, const ReportObject& object);
