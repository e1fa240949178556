/*
 * Reads the selected entry's key as text, taking a null combo as no selection.
 */
#include "core/ui/ComboHelpers.h"

#include <QComboBox>

QString GetComboKeyValue(const QComboBox* combo) {
    if (!combo || combo->currentIndex() < 0) return QString();
    const QVariant key = combo->itemData(combo->currentIndex(), Qt::UserRole);
    return key.isValid() ? key.toString() : QString();
}
