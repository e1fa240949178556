/*
 * Builds the photo window on the report base, with the list of goods and colours on the left and
 * the photo panel on the right. The current row of dtsReport drives the panel: a row change or a
 * reset redraws the photo, and each button first reads its keys from that row. Adding and deleting
 * write the database first and change the loaded row after that has succeeded, so the list does
 * not show a photo that was not stored. Opening inserts the missing rows before the base fills the
 * list.
 */
#include "backoffice/basedata/GoodsPhotoWindows.h"

#include "backoffice/basedata/GoodsPhotos.h"
#include "core/ActionErrors.h"
#include "core/FileFolders.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RightAtAction.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

QString ChooseFile(QWidget* parent, bool save) {
    if (save) {
        const QString name =
            QFileDialog::getSaveFileName(parent, TranslateText(QStringLiteral("另存为")), SaveDialogFolder());
        // A cancelled dialog gives an empty name, which is passed on here too; the caller takes
        // the empty return as "nothing chosen".
        RememberSaveDialogChoice(name);
        return name;
    }
    return QFileDialog::getOpenFileName(parent, TranslateText(QStringLiteral("添加")), QString(),
                                        QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;"
                                                       "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
}

} // namespace

// Both file buttons go through this function instead of calling QFileDialog, so one assignment
// replaces both dialogs.
std::function<QString(QWidget*, bool)> TfrmGoodsPhoto::FileChooser = ChooseFile;

ReportDescription GoodsPhotoDescription() {
    ReportDescription d;
    d.formName = QStringLiteral("frmGoodsPhoto");
    d.caption = QStringLiteral("服装图片管理");
    d.dataNo = QStringLiteral("SQLGoodsPhoto");
    d.viewFormType = 0;
    d.monthDates = false;
    d.datePresets = false;
    d.inputs = {
        PanelInput("suiEdtGoodsCode", "b.GoodsCode", "商品编号"),
        PanelInput("suiEdtGoodsName", "b.GoodsName", "商品名称"),
        PanelInput("suiEdtColorCode", "c.ColorCode", "颜色编号"),
        PanelInput("suiEdtColorName", "c.ColorName", "颜色名称"),
    };
    return d;
}

TfrmGoodsPhoto::TfrmGoodsPhoto(QWidget* owner) : TfrmRootReport(owner, GoodsPhotoDescription()) {
    // The grid on the left, the photo panel on the right.
    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // The grid must still be in the base's layout here. Were it moved into bodyLayout first,
    // replaceWidget would find nothing to replace and body would get no place in the window.
    layout()->replaceWidget(dbgReport, body);
    bodyLayout->addWidget(dbgReport, 1);

    pnlPhoto = new QWidget(body);
    pnlPhoto->setObjectName(QStringLiteral("pnlPhoto"));
    auto* photoLayout = new QVBoxLayout(pnlPhoto);
    imgPhoto = new QLabel(pnlPhoto);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setFrameShape(QFrame::StyledPanel);
    // With a fixed label size the picture is stretched both ways and its proportions are not kept:
    // a 600 x 600 photo fills the same 240 x 300 frame.
    imgPhoto->setScaledContents(true);
    imgPhoto->setFixedSize(240, 300);
    photoLayout->addWidget(imgPhoto);
    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("添加"), pnlPhoto);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnDelete = new QPushButton(QStringLiteral("删除"), pnlPhoto);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnSaveAs = new QPushButton(QStringLiteral("另存为"), pnlPhoto);
    btnSaveAs->setObjectName(QStringLiteral("btnSaveAs"));
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnSaveAs);
    photoLayout->addLayout(buttons);
    photoLayout->addStretch(1);
    bodyLayout->addWidget(pnlPhoto);

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { btnSaveAsClick(); });
    // The photo belongs to one row, so it is redrawn both when the cursor moves and when the rows
    // are replaced; after a reset the row it was read from may be gone.
    connect(dtsReport, &DataSet::currentChanged, this, [this](int) { ShowCurrentPhoto(); });
    connect(dtsReport, &DataSet::reset, this, [this] { ShowCurrentPhoto(); });
}

// The result of RunAction is not looked at: when the missing rows cannot be added, the window
// still opens with the rows there are.
void TfrmGoodsPhoto::IniForm() {
    // Every goods x colour of its group gets its (empty) row before the listing.
    RunAction([&] { AddMissingPhotoRows(FormConnection()); });
    TfrmRootReport::IniForm();
    ShowCurrentPhoto();
}

// Gives false without touching the outputs when there is no current row. Only the goods number has
// to be filled; an empty colour number still counts as a row.
bool TfrmGoodsPhoto::currentKeys(QString* goodsNo, QString* colorNo) const {
    if (!dtsReport->isActive() || dtsReport->currentRow() < 0) return false;
    *goodsNo = dtsReport->text(QStringLiteral("GoodsNo"));
    *colorNo = dtsReport->text(QStringLiteral("ColorNo"));
    return !goodsNo->isEmpty();
}

void TfrmGoodsPhoto::ShowCurrentPhoto() {
    QPixmap photo;
    if (dtsReport->isActive() && dtsReport->currentRow() >= 0) {
        const QByteArray bytes = dtsReport->value(QStringLiteral("Picture")).toByteArray();
        if (!bytes.isEmpty()) photo.loadFromData(bytes, "JPEG");
    }
    // A null pixmap covers no current row, a row without a photo and bytes that cannot be decoded;
    // clearing removes the photo of the row before.
    if (photo.isNull())
        imgPhoto->clear();
    else
        imgPhoto->setPixmap(photo);
}

void TfrmGoodsPhoto::btnAddClick() {
    QString goodsNo, colorNo;
    if (!currentKeys(&goodsNo, &colorNo)) return;
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bAdd"))) return;
    const QString path = FileChooser(this, false);
    if (path.isEmpty()) return;
    // The file is converted before the database is touched, so an unreadable one ends here.
    const QByteArray jpeg = PictureFileAsJpeg(path);
    if (jpeg.isEmpty()) {
        // The stored photo stays.
        ReportActionError(path, TranslateText(QStringLiteral("图片格式不正确！")));
        return;
    }
    if (!RunAction([&] { SetGoodsPhoto(FormConnection(), goodsNo, colorNo, jpeg); })) return;
    // The loaded row takes the same bytes, so the photo can be drawn without querying the list
    // again.
    dtsReport->setValue(QStringLiteral("Picture"), jpeg);
    dtsReport->post();
    ShowCurrentPhoto();
}

void TfrmGoodsPhoto::btnDeleteClick() {
    QString goodsNo, colorNo;
    if (!currentKeys(&goodsNo, &colorNo)) return;
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bDelete"))) return;
    if (!AskYesNo(QStringLiteral("确实要删除该资料吗？"))) return;
    // The empty array makes SetGoodsPhoto store Null. The row itself stays, so the goods and
    // colour remain listed and can get a new photo.
    if (!RunAction([&] { SetGoodsPhoto(FormConnection(), goodsNo, colorNo, QByteArray()); })) return;
    dtsReport->setValue(QStringLiteral("Picture"), QVariant());
    dtsReport->post();
    ShowCurrentPhoto();
}

void TfrmGoodsPhoto::btnSaveAsClick() {
    QString goodsNo, colorNo;
    if (!currentKeys(&goodsNo, &colorNo)) return;
    // Saves the bytes already loaded with the row; a row without a photo ends before any dialog
    // opens.
    const QByteArray bytes = dtsReport->value(QStringLiteral("Picture")).toByteArray();
    if (bytes.isEmpty()) return;
    const QString path = FileChooser(this, true);
    if (path.isEmpty()) return;
    QString error;
    if (!SavePhotoToFile(bytes, path, &error)) ReportActionError(error);
}
