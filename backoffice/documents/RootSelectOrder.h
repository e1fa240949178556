#pragma once
// The document picker: a modal window listing documents of one kind (master
// grid) with the lines of the highlighted one (detail grid), filtered by the
// document dates, a number fragment and the approval status, or by the
// shared filter dialog. Its result is one document number.
//
// The opener's protocol: create the kind's picker, clear strwhereExplain,
// set strWhere (the standing condition), exec(), read strOrderNo (empty:
// nothing chosen). A kind's picker only names its two dictionary keys,
// strMDataSQL and strDDataSQL, after the base's construction.

#include "backoffice/documents/SelectOrderConditions.h"
#include "core/db/Condition.h"
#include "core/ui/Root.h"

class DataGrid;
class DataSet;
class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmRootSelectOrder : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmRootSelectOrder(QWidget* owner = nullptr,
                                 const QString& formName = QStringLiteral("frmRootSelectOrder"));
    ~TfrmRootSelectOrder() override;

    // ---- set by the opener ----------------------------------------------------------------
    Condition strWhere;      // always part of the list's condition; empty: every document
    QString strwhereExplain; // the advanced query's readable condition
    // ---- result ------------------------------------------------------------------------------
    QString strOrderNo; // the chosen document's number; empty when nothing was chosen
    // ---- read from the dictionary when shown --------------------------------------------
    QString strMSQL, strDSQL;
    QString strBeginDate, strEndDate;

    // ---- components (objectName = member name) ------------------------------------------
    QLineEdit *dbtBeginDate, *dbtEndDate, *edtOrderNo;
    QComboBox* suicmbStatus; // "未审核", "已审核", "全部"
    QPushButton* btQuery;    // "查找"
    DataGrid *dbgMain, *dbgDetail;
    DataSet *dtsMain, *dtsDetail, *dtsQuery;
    QPushButton *btSelect, *suiButton3, *suiButton4, *suiButton5, *suiButton6;
    QMenu *suiMainMenu, *suiDetailGridMenu;
    QAction *MenuItem1, *MenuItem2, *N1, *N2;

    // ---- operations ----------------------------------------------------------------------------
    void IniForm() override;
    bool CheckModuleRights() override; // never refused
    void btQueryClick();               // "查找"; also Enter in the number and date edits
    void suiButton3Click();            // "高级查询"
    void btSelectClick();              // "选择"; also double click or Enter in the list
    void suiButton5Click();            // "导出": under the opening window's export right
    void suiButton6Click();            // "退出"
    PickerStatus status() const;
    // The condition the list was last opened under.
    const Condition& listCondition() const { return m_listCondition; }
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  protected:
    void FormShow() override;
    void FormClose() override {}
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildFrame();
    // Opens the list under the condition; false (with the message) when the
    // statement fails, the previous list then stays.
    bool openMain(const Condition& where);
    void fillDetail();
    void translateMain();
    // The list's caption of a column of its statement (untranslated); empty when none.
    QString columnCaption(const QString& column);
    void saveLayout(DataGrid* grid, const QString& dataNo);
    void editColumns(const QString& dataNo);
    Condition m_listCondition;
    bool m_detailFollows = false;
};
