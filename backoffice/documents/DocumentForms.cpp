/*
 * Compares a module number with a form name, ignoring case.
 */
#include "DocumentForms.h"

namespace DocumentForms {
bool IsForm(const QString& moduleNo, const QString& form) {
    return moduleNo.compare(form, Qt::CaseInsensitive) == 0;
}
} // namespace DocumentForms
