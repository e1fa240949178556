#pragma once
// The pickers of the stock documents, as configuration over the picker base
// (TfrmRootSelectOrder): each names its caption and its two dictionary keys
// (documents, their lines). They serve the documents' "查询单".

#include <QString>
#include <QVector>

class QWidget;
class TfrmRootSelectOrder;

struct WarehousePickerDef {
    QString className; // TfrmSelectCKMove
    QString formName;  // frmSelectCKMove (its object and module name)
    QString caption;   // "选择仓库调拨单"
    QString masterKey; // SQLSelectCKMove
    QString detailKey; // SQLSelectCKMoveDetail
};
const QVector<WarehousePickerDef>& WarehousePickerDefs();
const WarehousePickerDef* WarehousePickerByClass(const QString& className);

// A new picker of the class name, owned by `owner`; null for an unknown name.
TfrmRootSelectOrder* CreateWarehousePicker(const QString& className, QWidget* owner);
