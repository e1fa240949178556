#pragma once
// The windows of stock-taking and of the cost price adjustment:
// "盘点单（方法一）" (TfrmCKCheck), "盘点单（方法二）" (TfrmCKAllCheck),
// "盘点数录入单（方法二）" (TfrmCKInputCheck), "成本调价单" (TfrmCKAdjPrice), the
// recomputation dialog "重算成本" (TfrmAdjCostPrice), and the small dialogs
// "选择盘点方法" (TfrmCheckMethod), "选择操作方式" (TfrmCKCheckOptions) and
// "盘点单检查信息框" (TfrmAllCheckMsg). The windows read input and show
// results; the routines are db/StockTaking.h and db/CostAdjustment.h.

#include "backoffice/documents/RootOrderBill.h"
#include "db/StockTaking.h"

#include <functional>

class QButtonGroup;
class QPushButton;
class QTextEdit;
class TfrmRootSelectOrder;

// A choice among radio buttons: intResult the index chosen at "确定", -1
// when closed otherwise.
class TfrmChoiceDialog : public TfrmRootDialog {
    Q_OBJECT
  public:
    TfrmChoiceDialog(QWidget* owner, const QString& formName, const QString& caption, const QString& question,
                     const QStringList& choices);
    int intResult = -1;
    QButtonGroup* rgrpCheckOptions;
    QPushButton *btnOK, *btnCancel;
};
// "选择盘点方法": partial (0, preselected) or full (1).
TfrmChoiceDialog* NewCheckMethodDialog(QWidget* owner);
// "选择操作方式": accumulate (0, preselected) or overwrite (1).
TfrmChoiceDialog* NewCheckOptionsDialog(QWidget* owner);

// "盘点单检查信息框": the goods possibly missed and over-counted.
class TfrmAllCheckMsg : public TfrmRootDialog {
    Q_OBJECT
  public:
    TfrmAllCheckMsg(QWidget* owner, const QString& storeName, const CountFindings& findings, bool approving);
    bool blnOK = false;
    QTextEdit *memMissed, *memOver;
    QPushButton *btnOK, *btnCancel;
};
// One line of its lists: five blanks, the row number, blanks up to six
// characters, the goods name.
QString CountFindingLine(const CountFinding& f);

class TfrmCountSheet : public TfrmRootOrderBill {
    Q_OBJECT
  public:
    TfrmCountSheet(const DocumentKind& kind, const QString& picker, QWidget* owner);

    TsuiDBEdit *suidbStoreName = nullptr, *suidbDepartment = nullptr, *suidbCounterMan = nullptr,
               *suidbMemo = nullptr, *suidbBeginTime = nullptr, *suidbEndTime = nullptr;
    bool blnHasHint = false;

    // Runs a picker modally and returns the chosen number; tests replace it.
    std::function<QString(TfrmRootSelectOrder& picker)> runPicker;
    // Runs a dialog modally; tests replace it.
    std::function<void(TfrmRootDialog& dialog)> runDialog;

    void bQueryExecute() override;

  protected:
    TsuiDBEdit* dataEdit(const char* name, const QString& field, int tag = 0, bool readOnly = false);
    // The store's unapproved documents (stock-takes too when asked): the
    // hint and the all-documents report, once per window.
    void HintUnapprovedStoreDocs(const QString& storeNo, bool includeCounts, bool always);
    // Puts the goods' book stock on the current line: its colour-size rows
    // (book, counted 0, difference), the line's sums and cost price.
    void FillLineBookStock(const QString& storeNo);
    Connection& conn() { return FormConnection(); }
    // A stock-take's lines take their count ("盘点数量") from the colour-size
    // dialog; a count sheet's its quantity.
    QString CSQuantityField() const override { return m_countField; }

  private:
    QString m_picker;
    QString m_countField;
};

class TfrmCKCheck : public TfrmCountSheet {
    Q_OBJECT
  public:
    explicit TfrmCKCheck(QWidget* owner = nullptr);
    QAction *bImportSet, *bExportSet; // "导入数据集", "导出数据集"

    void bAddExecute() override;
    void bCheckExecute() override;
    void AfterFillLine();
    // The counted quantity changed: the differences, the cost value, the unit quantity.
    void LineFieldChange(const QString& field);
    void suitbRedClick();       // "导出数据集"
    void suitbCopyOrderClick(); // "导入数据集"
};

class TfrmCKAllCheck : public TfrmCountSheet {
    Q_OBJECT
  public:
    explicit TfrmCKAllCheck(QWidget* owner = nullptr);
    QPushButton *suibtCreateGoods, *suibtDistrCheck;

    void bAddExecute() override;
    void bEditExecute() override;
    void bCheckExecute() override;
    void suibtCreateGoodsClick(); // "开始盘点"
    void suibtDistrCheckClick();  // "盘点数据汇总": rewrites the stored sheet, under bEdit, and logs it

  protected:
    void AfterEngineStep() override;
};

class TfrmCKInputCheck : public TfrmCountSheet {
    Q_OBJECT
  public:
    explicit TfrmCKInputCheck(QWidget* owner = nullptr);
    class TsuiDBComboBox* suidbCheckOrderNo;
    // The unapproved whole-store sheets, as the window was shown.
    void LoadWholeSheets();
    void WholeOrderNoChange();

  protected:
    void FormShow() override;
    void AfterEngineStep() override;
};

class TfrmCKAdjPrice : public TfrmCountSheet {
    Q_OBJECT
  public:
    explicit TfrmCKAdjPrice(QWidget* owner = nullptr);
    void AfterFillLine();
    void bCheckExecute() override;
    void bUnCheckExecute() override;

  private:
    // Runs the engine's approval or un-approval with the progress window the
    // recomputation shows: every sale is costed again, which takes a while.
    void withProgress(const std::function<void()>& action);
};

class TfrmAdjCostPrice : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmAdjCostPrice(QWidget* owner = nullptr);
    QPushButton *suiButton1, *suiButton2; // "开始重算", "取消"
    void suiButton1Click();
};
