#pragma once
// The till's pick lists of a goods look-up: the goods rows when a text
// matched several goods (TfrmSelectGoods, "选择商品"), and the colours or
// sizes of a goods' group (TfrmSelectColorSize, "选择颜色［name］" /
// "选择尺码［name］").

#include "pos/Root.h"

class DataSet;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pos {

class TfrmSelectGoods : public TfrmRootDialog {
    Q_OBJECT
  public:
    // Shows the rows of `goods`; the chosen row is left current.
    explicit TfrmSelectGoods(DataSet& goods, QWidget* owner = nullptr);
    bool blnSelectGoods = false;
    QTableView* dbgGoods;
    QLineEdit* edtSearch;
    QPushButton *btnSearch, *btnSelect, *btnExit;

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void choose();
    void search();
    DataSet& m_goods;
};

class TfrmSelectColorSize : public TfrmRootDialog {
    Q_OBJECT
  public:
    // choices: the number (first column) and ColorSizeName of each colour or size.
    TfrmSelectColorSize(DataSet& choices, int type, const QString& goodsName, QWidget* owner = nullptr);
    int intType;          // 1 colour, 2 size
    QString strGoodsName; //
    QString strCSNo = QStringLiteral("aaaa");
    QString strColorSizeName; // empty when nothing was chosen
    QTableView* dbgColorSize;

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void choose(int row);
    DataSet& m_choices;
};

} // namespace pos
