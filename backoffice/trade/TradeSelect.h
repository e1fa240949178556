#pragma once
// The document pickers of the trade documents, as configuration over the
// picker base (TfrmRootSelectOrder): each names its caption and its two
// dictionary keys (documents, their lines). The receipt's and the
// delivery's own pickers serve their "查询单"; the order and return pickers
// serve "选单".

#include <QString>
#include <QVector>

class QWidget;
class TfrmRootSelectOrder;

struct TradePickerDef {
    QString className; // TfrmSelectBOrder
    QString formName;  // frmSelectBOrder (its object and module name)
    QString caption;   // "选择采购订单"
    QString masterKey; // SQLSelectBOrder
    QString detailKey; // SQLSelectBOrderDetail
};
const QVector<TradePickerDef>& TradePickerDefs();
const TradePickerDef* TradePickerByClass(const QString& className);

// A new picker of the class name (TfrmSelectBOrder, TfrmSelectReBOrder,
// TfrmSelectSOrder, TfrmSelectReSOrder, TfrmSelectCKJHOrder,
// TfrmSelectCKXSOrder), owned by `owner`; null for an unknown name.
TfrmRootSelectOrder* CreateTradePicker(const QString& className, QWidget* owner);
