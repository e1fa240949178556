#pragma once
// The sale screen's answer to the selling logic's questions: the pick lists,
// the one-value input dialog and the message boxes of the till.

#include "pos/sale/SaleModel.h"

class QWidget;

namespace pos {

class ScreenSaleAsk : public SaleAsk {
  public:
    explicit ScreenSaleAsk(QWidget* owner) : m_owner(owner) {}
    void show(SaleMessage kind, const QString& text) override;
    bool confirm(const QString& question) override;
    bool pickGoods(DataSet& goods) override;
    bool pickColorSize(int type, const QString& goodsName, DataSet& choices) override;
    bool enterNumber(const QString& caption, const QString& prompt, double& value) override;
    bool enterText(const QString& caption, const QString& prompt, QString& value, bool password = false) override;

  private:
    QWidget* m_owner;
};

} // namespace pos
