#pragma once
// The bill-of-material report "物料清单" (TfrmSCBom): every product as a tree
// of its components, with the chosen node's goods, stock and cost beside it,
// and the editor of one product's components "物料维护" (TfrmSetBom), whose
// "确定" replaces them in one transaction and refuses a bill that would
// contain its own product.

#include "backoffice/warehouse/BomTree.h"
#include "core/ui/Root.h"

#include <QVector>
#include <functional>

class DataGrid;
class DataSet;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TfrmSetBom : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSetBom(QWidget* owner = nullptr);
    QString strGoodsNo, strGoodsCode, strGoodsName, strGoodsModel;
    bool blnOK = false;

    QLabel *lblGoodsCode, *lblGoodsName, *lblGoodsModel;
    DataGrid* dbgGoodsCombine;
    DataSet* dtsGoodsCombine;
    QPushButton *suiButton1, *suiButton2; // "确定", "取消"

    // Puts the goods into the current row with quantity 1; a goods already in
    // the bill is refused with "商品" + its name + " 已存在！" and the row removed.
    virtual void AddComponentGoods(const QString& goodsNo);
    // The component by the text of its name, then of its code (the goods
    // selector when neither matches).
    void LookupComponentByText(const QString& text);
    void N1Click(); // "删除行"
    // "确定": the rows replace the product's bill in one transaction; false
    // (with the message shown) when refused or failed.
    bool suiButton1Click();

  protected:
    void FormShow() override;

  private:
    int m_quiet = 0;
};

class TfrmSCBom : public TfrmRootMDI {
    Q_OBJECT
  public:
    explicit TfrmSCBom(QWidget* owner = nullptr);

    QLineEdit *suiEdtGoodsCode, *suiEdtGoodsName;
    QPushButton *suiBtQuery, *suiButton1; // "查 询", "物料清单维护"
    QTreeWidget* suitreeBase;
    QLabel *lblCode, *lblName, *lblType, *lblModel, *lblUnit, *lblCost, *lblStock, *lblCQuantity;
    bool blnCPriceRight = false;

    // The nodes shown, in tree order (the tree items carry their index).
    const QVector<BomNode>& nodes() const { return m_nodes; }
    // Runs the editor modally; tests replace it.
    std::function<void(TfrmSetBom& editor)> runEditor;

    void suiBtQueryClick();
    void suitreeBaseClick();
    void suiButton1Click(); // "物料清单维护": under the window's bEdit

  protected:
    void FormShow() override;

  private:
    QVector<BomNode> m_nodes;
};
