/*
 * Makes the sale dialogs' buttons and sets a pair of them at the right of a row; the stretch added
 * before them takes up the spare width.
 */
#include "pos/sale/ui/DialogButtons.h"

#include <QBoxLayout>
#include <QPushButton>

namespace pos {

QPushButton* SaleDialogButton(QWidget* parent, const QString& name, const QString& caption, bool takesFocus) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!takesFocus) b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void AddButtonRow(QBoxLayout* layout, QPushButton* first, QPushButton* second) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    layout->addLayout(row);
}

} // namespace pos
