#include "backoffice/trade/InOutKinds.h"

// Settings and the life cycle are filled in by the trade documents' work.

InOutKind::InOutKind(const InOutSettings& s) : m_s(s) {}
bool InOutKind::supports(Operation) const { return false; }
QString InOutKind::validate(const DataSet&, const DataSet&) const { return QString(); }
QString InOutKind::validateFocus(const DataSet&, const DataSet&) const { return QString(); }
void InOutKind::save(DocumentContext& ctx) const { DocumentKind::save(ctx); }
void InOutKind::approve(DocumentContext&) const {}
void InOutKind::unApprove(DocumentContext&) const {}
void InOutKind::red(DocumentContext&) const {}

const InOutKind& PurchaseReceiptKind() {
    static const InOutKind k{InOutSettings{}};
    return k;
}
const InOutKind& SalesDeliveryKind() {
    static const InOutKind k{InOutSettings{}};
    return k;
}
Condition SourcePickerCondition(const InOutKind&, const QString&, const QString&) { return Condition(); }
bool LoadLinesFromSource(Connection&, DocumentEngine&, const InOutKind&, int, const QString&) { return false; }
