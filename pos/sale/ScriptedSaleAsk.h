#pragma once
// A SaleAsk that answers from queues filled in advance and records every
// message and question: the logic's tests use it in place of the dialogs.
// An empty queue answers "no choice" / "no" / "cancelled".

#include "pos/sale/SaleModel.h"

#include <QPair>
#include <QQueue>
#include <QStringList>

namespace pos {

class ScriptedSaleAsk : public SaleAsk {
  public:
    // Row to choose in the next goods list (-1: leave without a choice), or
    // the value of a column to locate (GoodsCode, then BarCode, then GoodsName).
    QQueue<int> goodsRows;
    QQueue<QString> goodsCodes;
    // Colour or size numbers to choose, in order ("" leaves without a choice).
    QQueue<QString> colorSizes;
    QQueue<bool> answers;
    QQueue<double> numbers;
    QQueue<QString> texts;

    QStringList messages;  // every message shown, in order
    QStringList questions; // every question asked
    QList<SaleMessage> kinds;
    int goodsLists = 0;      // goods lists shown
    int colorSizeLists = 0;  // colour and size lists shown

    void show(SaleMessage kind, const QString& text) override {
        kinds << kind;
        messages << text;
    }
    bool confirm(const QString& question) override {
        questions << question;
        return answers.isEmpty() ? false : answers.dequeue();
    }
    bool pickGoods(DataSet& goods) override {
        ++goodsLists;
        if (!goodsCodes.isEmpty()) {
            const QString code = goodsCodes.dequeue();
            return goods.locate(QStringLiteral("GoodsCode"), code) || goods.locate(QStringLiteral("BarCode"), code) ||
                   goods.locate(QStringLiteral("GoodsName"), code);
        }
        if (goodsRows.isEmpty())
            return false;
        const int row = goodsRows.dequeue();
        return row >= 0 && goods.setCurrentRow(row);
    }
    bool pickColorSize(int, const QString&, DataSet& choices) override {
        ++colorSizeLists;
        if (colorSizes.isEmpty())
            return false;
        const QString no = colorSizes.dequeue();
        return !no.isEmpty() && choices.locate(choices.field(0).name, no);
    }
    bool enterNumber(const QString&, const QString& prompt, double& value) override {
        questions << prompt;
        if (numbers.isEmpty())
            return false;
        value = numbers.dequeue();
        return true;
    }
    bool enterText(const QString&, const QString& prompt, QString& value, bool) override {
        questions << prompt;
        if (texts.isEmpty())
            return false;
        value = texts.dequeue();
        return true;
    }
    bool saw(const QString& text) const { return messages.contains(text); }
};

} // namespace pos
