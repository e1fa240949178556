#pragma once
// The till's read-only query windows, opened from the main window's other
// page: the shop's sales with their lines (F9), the goods (F10), the cards
// (F11), the goods under a promotion (F12), the store's stock (Ctrl+K) and
// one notice of the board. Each checks the cashier's right when shown (the
// refusal closes it), shows the selling mode and runs its first query; the
// filters are "contains" matches bound as values (TillQueries.h).

#include "pos/Root.h"
#include "pos/query/TillQueries.h"

class Report;

class Connection;
class DataGrid;
class DataSet;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
struct GridColumn;

namespace pos {

class TfrmTillQuery : public TfrmRootDialog {
    Q_OBJECT
  public:
    // rightId 0: no right needed.
    TfrmTillQuery(QWidget* owner, const QString& formName, const QString& caption, int rightId);
    QLabel* lblMode;
    QPushButton* btnQuery;
    bool blnRefused = false; // the cashier lacked the right; the window closes itself
    // Runs the window's query with the filters as they stand; false after an
    // error box (the grids are then empty).
    virtual bool Query() = 0;

  protected:
    void FormShow() override;
    // Where the window reads: the connection of the mode, or the server.
    virtual Connection& QueryConnection();
    virtual QString RefusalText() const;
    QLineEdit* addFilter(const char* labelName, const char* label, const char* editName);
    QPushButton* addButton(QHBoxLayout* row, const char* name, const char* caption);
    DataGrid* addGrid(DataSet* dataSet, const char* name, const QVector<GridColumn>& columns);
    // A one-grid window's foot: the export button ahead of the mode label,
    // and the grid ("grid", filling the body) which that button exports.
    DataGrid* addExportedGrid(DataSet* dataSet, QPushButton*& exportButton, const QVector<GridColumn>& columns);
    // Opens the statement into the dataset; false after the error box.
    // kept: the statement is run again and again with other values (a sale's
    // lines): the connection keeps it prepared.
    bool openInto(DataSet& dataSet, const TillStatement& statement, bool kept = false);
    void exportGrid(DataGrid* grid, const QString& title);

    QVBoxLayout* body;
    QHBoxLayout* filterRow;
    QHBoxLayout* buttonRow;
    int m_rightId;
};

class TfrmQrySaleDetail : public TfrmTillQuery {
    Q_OBJECT
  public:
    explicit TfrmQrySaleDetail(QWidget* owner = nullptr);
    ~TfrmQrySaleDetail() override;
    QLineEdit *edtBeginDate, *edtEndDate, *edtOrderNo, *edtCashier, *edtEmployee;
    QPushButton *btnExportMaster, *btnExportDetail, *btnPrint;
    DataGrid *gridMaster, *gridDetail;
    DataSet *dtsMaster, *dtsDetail;
    bool Query() override;
    // The lines of the current sale (run whenever the master row changes).
    void OpenDetail();
    // The template of the sale's print by the language: the data folder's
    // SysFile/ copy when the designer saved one, else the program folder's.
    // The report gets the lines as dataset "dtsDetail", the sale as
    // "dtsMaster", and the receipt variables.
    static QString PrintTemplatePath();
    void PrintSale();
    // Ctrl+Alt+Y: the report designer on the same template, in a dialog whose
    // "保存" writes it to the data folder's SysFile/ (where it then wins).
    void DesignPrint();
    void LoadPrint(Report& report, bool templateRequired);

  protected:
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
};

class TfrmQryGoods : public TfrmTillQuery {
    Q_OBJECT
  public:
    explicit TfrmQryGoods(QWidget* owner = nullptr);
    ~TfrmQryGoods() override;
    QLineEdit *edtGoodsCode, *edtBarCode, *edtGoodsName;
    QPushButton* btnExport;
    DataGrid* grid;
    DataSet* dts;
    bool Query() override;
};

class TfrmQryCards : public TfrmTillQuery {
    Q_OBJECT
  public:
    explicit TfrmQryCards(QWidget* owner = nullptr);
    ~TfrmQryCards() override;
    QLineEdit *edtCardsCode, *edtHolder, *edtTelephone;
    QComboBox* cbCardType; // item data: the stored type ('' = any)
    QPushButton* btnExport;
    DataGrid* grid;
    DataSet* dts;
    bool Query() override;
    void LoadCardTypes();

  protected:
    void FormShow() override;
};

class TfrmQrySPGoods : public TfrmTillQuery {
    Q_OBJECT
  public:
    explicit TfrmQrySPGoods(QWidget* owner = nullptr);
    ~TfrmQrySPGoods() override;
    QComboBox* cbSalesType; // "按促销时间", "按促销量", "按限时限量"
    QPushButton* btnExport;
    DataGrid* grid;
    DataSet* dts;
    bool Query() override;
};

class TfrmQryCKCurrStore : public TfrmTillQuery {
    Q_OBJECT
  public:
    explicit TfrmQryCKCurrStore(QWidget* owner = nullptr);
    ~TfrmQryCKCurrStore() override;
    QLineEdit *edtGoodsCode, *edtGoodsName;
    QLabel* lblStore;
    QPushButton* btnExport;
    DataGrid* grid;
    DataSet* dts;
    bool Query() override;

  protected:
    Connection& QueryConnection() override;
    QString RefusalText() const override;
    void FormShow() override;
};

// One notice: the main window sets strAfficheNo before showing it.
class TfrmGG : public TfrmTillQuery {
    Q_OBJECT
  public:
    explicit TfrmGG(QWidget* owner = nullptr);
    ~TfrmGG() override;
    QString strAfficheNo;
    QLineEdit *edtDate, *edtMan, *edtSubject;
    QPlainTextEdit* memContent;
    QPushButton* btnClose;
    DataSet* dts;
    bool Query() override;

  protected:
    Connection& QueryConnection() override;
};

} // namespace pos

namespace pos {

// What the main window opens.
enum class TillQueryKind { Sales, Goods, Cards, PromotionGoods, Stock };
// Opens the query window modally; the stock window only online (offline:
// "该功能只在连网模式下有效！").
void OpenTillQuery(TillQueryKind kind, QWidget* owner);
// Shows one notice of the board.
void ShowNotice(const QString& afficheNo, QWidget* owner);

} // namespace pos
