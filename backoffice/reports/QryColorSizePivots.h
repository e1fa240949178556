#pragma once
// The five colour-size pivots: report windows whose statement is built in
// code at every showing and query (ColorSizePivot.h), not read from the
// dictionary. They open with their columns and no row, query with the
// panel's or the advanced dialog's condition in the statement's one "%s",
// sum every quantity and amount column in the footer, and print their grid's
// columns as they stand. The stock pivot also shows the goods photo of the
// current row's goods and colour.

#include "backoffice/reports/ColorSizePivot.h"
#include "backoffice/reports/RootReport.h"

class QLabel;

class TfrmColorSizePivot : public TfrmRootReport {
    Q_OBJECT
  public:
    TfrmColorSizePivot(QWidget* owner, const ReportDescription& description, PivotKind kind,
                       const QString& printHeader);

    PivotKind kind() const { return m_kind; }
    const PivotStatement& statement() const { return m_statement; }
    QString printHeader() const { return m_printHeader; }

    bool blnShow = false;         // the window's own opening: no photo lookup meanwhile
    QWidget* pnlPhtoto = nullptr; // the stock pivot's photo panel, hidden at first
    QLabel* Image1 = nullptr;     // the photo

    void IniForm() override;
    void suiBtQueryClick() override;
    void RequeryAdvanced() override;
    void dtsReportAfterOpen() override;
    void OpenDrillDown(int viewType) override;
    // Prints the grid's columns under the window's page header.
    void bPrintExecute();
    // The stock pivot: the photo of the current row (none while blnShow).
    void dtsReportAfterScroll();

  private:
    // Reads the sizes (or warehouses) for the goods inputs and builds the statement.
    void buildStatement();
    void openWith(const Condition& where);
    void setupGrid();
    QString inputText(const char* name) const;

    PivotKind m_kind;
    QString m_printHeader;
    PivotStatement m_statement;
};
