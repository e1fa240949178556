#pragma once
// Combo boxes whose entries carry a key beside their caption: the key is the
// entry's item data (Qt::UserRole).

#include <QString>

class QComboBox;

// The key of the selected entry; empty when nothing is selected or the entry has no key.
QString GetComboKeyValue(const QComboBox* combo);
