#pragma once
// The colour-size quantity dialog: the quantity of one document line spread
// over the colours and sizes of its goods, with the current stock of each
// colour and size and, for sales orders, the quantities approved orders have
// not shipped yet beside it, and the photo of the selected colour.
//
// The opener sets the public fields (or the properties of the same names, as
// a window that knows the dialog only by its form name "frmCSShowForm" does),
// shows it modally and reads blnOK and the total. "确定[F5]" writes the
// matrix into the caller's colour-size rows (dtsCSDetail, edited in place,
// not owned); a cell that is no number is refused with a message and the
// dialog stays open, so no row is lost to a typing slip. Cancelling leaves the
// rows untouched.

#include "backoffice/documents/CSMatrix.h"
#include "core/ui/Root.h"
#include "core/ui/WindowCatalog.h"

#include <QPointer>

class DataSet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmCSShowForm : public TfrmRootDialog {
    Q_OBJECT
    Q_PROPERTY(int intState MEMBER intState)
    Q_PROPERTY(bool blnStockVisible MEMBER blnStockVisible)
    Q_PROPERTY(bool blnShowWillOutQty MEMBER blnShowWillOutQty)
    Q_PROPERTY(QString strOrderNo MEMBER strOrderNo)
    Q_PROPERTY(int intSerailNo MEMBER intSerailNo)
    Q_PROPERTY(QString strGoodsNo MEMBER strGoodsNo)
    Q_PROPERTY(QString strStoreNo MEMBER strStoreNo)
    Q_PROPERTY(QString strFieldName MEMBER strFieldName)
    Q_PROPERTY(QObject* dtsCSDetail READ csDetailObject WRITE setCSDetailObject)
    Q_PROPERTY(bool blnOK MEMBER blnOK)
    Q_PROPERTY(double dblTotalQty MEMBER dblTotalQty)
  public:
    explicit TfrmCSShowForm(QWidget* owner = nullptr);

    // ---- set by the opener ------------------------------------------------------------------
    int intState = 0; // 0 view only; 1 the document is new; 2 it is being edited
    bool blnStockVisible = true;
    bool blnShowWillOutQty = false;
    QString strOrderNo; // OrderNo of the rows the dialog adds
    int intSerailNo = 0;
    QString strGoodsNo;
    QString strStoreNo; // empty: all stores together
    QPointer<DataSet> dtsCSDetail;
    QString strFieldName; // "Quantity" when empty

    // ---- results ------------------------------------------------------------------------------
    bool blnOK = false;
    double dblTotalQty = 0;
    Decimal TotalQty; // the same total, exact

    // ---- components ---------------------------------------------------------------------------
    QTableWidget *grdEditQty, *grdStock, *StringGridNotOutStoreQty;
    QWidget *pnlStock, *PanelNotOutStoreQty, *pnlPhoto;
    QLabel* Image1;
    QPushButton *btnOK, *btnCancel;
    QCheckBox *chkSizeHor, *CheckBox1, *CheckBox2;

    const CSMatrix& editMatrix() const { return m_edit; }

    void IniForm() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
    void btnOKClick();
    void chkSizeHorClick();
    void CheckBox1Click();
    void CheckBox2Click();
    void ShowColorPhoto(const QString& goodsNo, const QString& colorNo);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QObject* csDetailObject() const;
    void setCSDetailObject(QObject* o);
    void showGrid(QTableWidget* grid, const CSMatrix& m, bool editable);
    void showTotals(QTableWidget* grid, const CSMatrix& m);
    void editCellChanged(int row, int col);
    void moveInGrid(QTableWidget* grid, int key);
    bool editorKey(QLineEdit* edit, QKeyEvent* k);
    void followCell(QTableWidget* from, int row, int col);
    void resizeForPanels();
    QString fieldName() const;

    CSMatrix m_edit, m_stock, m_unshipped;
    bool m_filling = false;
    bool m_following = false;
};

// The dialogs of the documents area that other areas open by form name
// (CreateRegisteredForm). They are no modules of their own: the windows that
// open them checked the rights already.
const WindowList& ColorSizeWindows();
