#pragma once
// The goods selectors: TfrmSelectGoodsOne picks one goods item for a lookup
// (LookupGoods); TfrmSelectGoods picks several and hands each to the form that
// opened it as a WM_GOODSCHOSEN event. Both list the rows of SQLSelectGoods
// (the goods table aliased "a", so the lookups' stop filter "a.StopFlag"
// applies) beside the goods category tree, and both mask the cost price and
// the purchase price for operators without the rights to see them.

#include "core/ui/uSelect.h"

#include <QEvent>
#include <QPointer>
#include <QStringList>

class QItemSelection;

// Sent by TfrmSelectGoods to its owner once for every chosen goods item,
// synchronously: the owner has handled one item before the next is sent. The
// key travels as text, whole: goods keys are digit texts that may begin with
// zeros and need not fit any integer.
inline constexpr int WM_GOODSCHOSEN = QEvent::User + 1112;

class GoodsChosenEvent : public QEvent {
  public:
    explicit GoodsChosenEvent(const QString& goodsNo)
        : QEvent(QEvent::Type(WM_GOODSCHOSEN)), goodsNo(goodsNo) {}
    QString goodsNo; // GoodsNo of the chosen row
};

// What both goods selectors share: the statement, the columns, the category
// tree and the price masks.
class GoodsSelectorBase : public TfrmSelect {
    Q_OBJECT
  public:
    GoodsSelectorBase(QWidget* owner, const QString& formName);
    void IniForm() override;

  protected:
    // Masks the cost and purchase prices unless the operator may see them;
    // when the rights cannot be read, they stay masked.
    void MaskPrices();
    // The goods categories, under a root named for them.
    void LoadTree() override;
};

// Picks one goods item. It has no record editor, so it offers no adding or editing.
class TfrmSelectGoodsOne : public GoodsSelectorBase {
    Q_OBJECT
  public:
    explicit TfrmSelectGoodsOne(QWidget* owner = nullptr);
};

// Picks several goods items (its record editor, the goods editor, adds and
// edits goods): the grid takes several rows (Ctrl and Shift with
// the mouse or the arrows). "选择", a double click or Enter hands the selected
// rows to the owner, in the order they were selected (Enter first adds the
// current row), then closes. With no row selected nothing is handed over.
class TfrmSelectGoods : public GoodsSelectorBase {
    Q_OBJECT
  public:
    explicit TfrmSelectGoods(QWidget* owner = nullptr);

    // The keys of the selected rows, in the order they were selected.
    QStringList SelectedGoodsKeys() const;
    // Adds the current row to the selection (Enter does this before choosing).
    void SelectCurrentRow();
    // "选择": the current row as the single-row result, every selected row to
    // the owner, then close.
    void ChooseSelected();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void trackSelection(const QItemSelection& selected, const QItemSelection& deselected);
    QPointer<QObject> m_owner;
    QStringList m_order; // keys in the order they were selected
};
