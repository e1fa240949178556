/*
 * Holds one replaceable in-use check for the whole process and hands each question to it on the
 * caller's connection.
 */
#include "core/BaseDataInUse.h"

#include <utility>

namespace {
InUseCheck& installedCheck() {
    static InUseCheck check;
    return check;
}
} // namespace

// Passing an empty function takes the check out again.
void SetInUseCheck(InUseCheck check) {
    installedCheck() = std::move(check);
}

bool HasInUseCheck() {
    return static_cast<bool>(installedCheck());
}

void RefuseIfInUse(Connection& c, const QString& baseTable, const QString& key) {
    if (const InUseCheck& check = installedCheck()) check(c, baseTable, key);
}
