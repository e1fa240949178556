#include "backoffice/warehouse/StockBillForm.h"

#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/warehouse/WarehouseSelect.h"
#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSqlQuery>

TfrmStockBill::TfrmStockBill(const StockBillKind& kind, QWidget* owner)
    : TfrmRootOrderBill(kind, owner), m_stock(kind) {
    const StockBillSettings& s = settings();
    int row = 2;
    if (s.transfer) {
        suidbOutStoreName = dataEdit("suidbOutStoreName", QStringLiteral("OutStoreName"), 7);
        addHeaderField(QStringLiteral("lblOutStoreName"), QStringLiteral("调出仓库"), suidbOutStoreName, row,
                       0);
        suidbInStoreName = dataEdit("suidbInStoreName", QStringLiteral("InStoreName"), 8);
        addHeaderField(QStringLiteral("lblInStoreName"), QStringLiteral("调入仓库"), suidbInStoreName, row,
                       1);
    } else {
        suidbStoreName = dataEdit("suidbStoreName", QStringLiteral("StoreName"), 3);
        addHeaderField(QStringLiteral("lblStoreName"), s.storeCaption, suidbStoreName, row, 0);
    }
    if (s.otherInOut) {
        // The class (keys 0 in, 1 out) narrows the business types.
        suiCmbStoreType = new TsuiDBComboBox(pnlMain);
        suiCmbStoreType->setObjectName(QStringLiteral("suiCmbStoreType"));
        suiCmbStoreType->addKeyItem(QStringLiteral("入库类"), 0);
        suiCmbStoreType->addKeyItem(QStringLiteral("出库类"), 1);
        suiCmbStoreType->setDataField(dtsMain, QStringLiteral("InOutFlag"));
        addHeaderField(QStringLiteral("lblStoreType"), QStringLiteral("出入库类型"), suiCmbStoreType, 1, 3);
        suidblkbInOutType = new TsuiDBComboBox(pnlMain);
        suidblkbInOutType->setObjectName(QStringLiteral("suidblkbInOutType"));
        suidblkbInOutType->setProperty("tessNoTranslate", true); // the types' own names
        suidblkbInOutType->setDataField(dtsMain, QStringLiteral("InOutTypeNo"));
        addHeaderField(QStringLiteral("lblInOutType"), QStringLiteral("出入库业务类型"), suidblkbInOutType,
                       row, 1);
        m_classHook = dtsMain->addFieldHook([this](DataSet& m, int field) {
            if (m_quiet || m.field(field).name.compare(QLatin1String("InOutFlag"), Qt::CaseInsensitive) != 0)
                return;
            RunAction([this] { suiCmbStoreTypeChange(); });
        });
    }
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    addHeaderField(QStringLiteral("lblDepartment"), QStringLiteral("部  门"), suidbDepartment, row, 2);
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    addHeaderField(QStringLiteral("lblCounterMan"), QStringLiteral("业务员"), suidbCounterMan, row, 3);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备  注"), suidbMemo, row + 1, 0, 4);

    for (QWidget* e : std::initializer_list<QWidget*>{suidbStoreName, suidbOutStoreName, suidbInStoreName,
                                                      suidbDepartment, suidbCounterMan})
        if (e) e->setMinimumWidth(110);
    dbOrderDate->setMinimumWidth(150);
    dbCheckDate->setMinimumWidth(150);

    // The approval panel and the red reversal.
    pnlBottom->show();
    bRed->setVisible(true);

    if (s.transfer) {
        N20 = suiOrderMenu->addAction(QStringLiteral("条码打印"));
        N20->setObjectName(QStringLiteral("N20"));
        connect(N20, &QAction::triggered, this, [this] { RunAction([this] { N20Click(); }); });
    }
    // After the base's save (connected first): a refused save moves the focus.
    connect(bSave, &QAction::triggered, this, [this] { RunAction([this] { afterSave(); }); });

    runPicker = [](TfrmRootSelectOrder& picker) {
        picker.exec();
        return picker.strOrderNo;
    };
    runLabels = [](TfrmRootDialog& dialog) { dialog.exec(); };
    resize(980, 620);
}

TsuiDBEdit* TfrmStockBill::dataEdit(const char* name, const QString& field, int tag) {
    auto* e = new TsuiDBEdit(pnlMain);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(dtsMain, field);
    if (tag) e->setProperty("Tag", tag);
    return e;
}

int TfrmStockBill::currentClass() const {
    if (!dtsMain->isActive() || dtsMain->isEmpty() || !dtsMain->hasField(QStringLiteral("InOutFlag")) ||
        dtsMain->isNull(QStringLiteral("InOutFlag")))
        return -1;
    return int(dtsMain->asInt(QStringLiteral("InOutFlag")));
}

void TfrmStockBill::suiCmbStoreTypeChange() {
    if (!suidblkbInOutType) return;
    const int cls = currentClass();
    // The list is read again with the class bound; a stored type of the
    // other class is not in it and shows empty.
    QStringList names;
    QVariantList keys;
    Connection& c = FormConnection();
    if (c.isOpen()) {
        QSqlQuery q = cls < 0 ? c.query(QStringLiteral("SELECT STInOutTypeNo, Name FROM JBSTInOutType "
                                                       "ORDER BY STInOutTypeNo"))
                              : c.query(QStringLiteral("SELECT STInOutTypeNo, Name FROM JBSTInOutType "
                                                       "WHERE InOutFlag = ? ORDER BY STInOutTypeNo"),
                                        {cls});
        while (q.next()) {
            keys << q.value(0).toString();
            names << q.value(1).toString();
        }
    }
    ++m_quiet;
    suidblkbInOutType->setKeyItems(names, keys);
    // A type of the other class is no type of this document.
    if (engine().state() != ToolbarState::Browse && dtsMain->isActive() && !dtsMain->isEmpty()) {
        const QString type = dtsMain->text(QStringLiteral("InOutTypeNo"));
        if (!type.isEmpty() && !keys.contains(type)) {
            if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
            dtsMain->setValue(QStringLiteral("InOutTypeNo"), QVariant());
        }
        m_typeOpen = cls >= 0;
    }
    suidblkbInOutType->refreshFromData();
    --m_quiet;
    suidblkbInOutType->setEnabled(engine().state() != ToolbarState::Browse && m_typeOpen);
}

void TfrmStockBill::AfterEngineStep() {
    TfrmRootOrderBill::AfterEngineStep();
    if (!suiCmbStoreType) return;
    const bool entering = engine().state() != ToolbarState::Browse;
    if (!entering) m_typeOpen = false;
    if (!m_quiet) {
        ++m_quiet;
        // The list of the shown document's class, so its type shows its name.
        const bool open = m_typeOpen;
        suiCmbStoreTypeChange();
        m_typeOpen = open;
        --m_quiet;
    }
    suiCmbStoreType->setEnabled(entering);
    suidblkbInOutType->setEnabled(entering && m_typeOpen);
}

void TfrmStockBill::FormShow() {
    TfrmRootOrderBill::FormShow();
    if (suiCmbStoreType) {
        TranslateComboBoxEh(suiCmbStoreType);
        suiCmbStoreType->setMinimumWidth(110);
        suidblkbInOutType->setMinimumWidth(110);
    }
}

void TfrmStockBill::bAddExecute() {
    TfrmRootOrderBill::bAddExecute();
    if (!suiCmbStoreType || engine().state() != ToolbarState::New) return;
    // A new document starts without a class; the type waits for it.
    m_typeOpen = false;
    suiCmbStoreType->setEnabled(true);
    suidblkbInOutType->setEnabled(false);
}

void TfrmStockBill::bEditExecute() {
    TfrmRootOrderBill::bEditExecute();
    if (!suiCmbStoreType || engine().state() == ToolbarState::Browse) return;
    // The type opens again when the class is chosen anew.
    m_typeOpen = false;
    suiCmbStoreType->setEnabled(true);
    suidblkbInOutType->setEnabled(false);
}

void TfrmStockBill::afterSave() {
    if (engine().state() == ToolbarState::Browse) return; // saved
    const QString focus = m_stock.validateFocus(*dtsMain, *dtsDetail);
    if (focus.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(focus)) w->setFocus();
}

void TfrmStockBill::bQueryExecute() {
    std::unique_ptr<TfrmRootSelectOrder> picker(CreateWarehousePicker(settings().picker, this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    picker->strWhere = Condition();
    const QString number = runPicker(*picker);
    picker->strOrderNo.clear();
    picker.reset();
    if (number.isEmpty()) return;
    strMTableIDValue = number;
    ReopenBill();
}

void TfrmStockBill::N20Click() {
    const QString number =
        dtsMain->isActive() && !dtsMain->isEmpty() ? dtsMain->text(QStringLiteral("OrderNo")) : QString();
    const bool rows =
        !number.isEmpty() &&
        FormConnection().exists(QStringLiteral("SELECT 1 FROM CKMoveDetailCS WHERE OrderNo=?"), {number});
    if (!rows) {
        ShowInfo(QStringLiteral("没有数据。"));
        return;
    }
    QPointer<TfrmPrintBarcode> dialog = new TfrmPrintBarcode(this);
    dialog->strBTableDetail = QStringLiteral("CKMoveDetail");
    dialog->strBTableDetailCS = QStringLiteral("CKMoveDetailCS");
    dialog->strBOrderNo = number;
    runLabels(*dialog);
    delete dialog.data();
}

TfrmInitStoreGoods::TfrmInitStoreGoods(QWidget* owner) : TfrmStockBill(InitStoreKind(), owner) {}
TfrmCKMove::TfrmCKMove(QWidget* owner) : TfrmStockBill(StockMoveKind(), owner) {}
TfrmCKOtherInOut::TfrmCKOtherInOut(QWidget* owner) : TfrmStockBill(OtherInOutKind(), owner) {}
TfrmCKLose::TfrmCKLose(QWidget* owner) : TfrmStockBill(StockLoseKind(), owner) {}
