/*
 * Builds the About box and fills it in two steps. The constructor lays out the icon, the captions
 * and empty labels without touching the database. IniForm then sets the title, the edition and the
 * data version, of which the last is read through the main connection; a failed read does not keep
 * the box from opening.
 */
#include "backoffice/shell/uAbout.h"

#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "core/DbAdmin.h"
#include "core/Globals.h"
#include "core/ProAndFunc.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmAbout")) {
    setWindowTitle(QStringLiteral("关于"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgProgram"));
    // Without an application icon the style's computer icon is used, so the picture is not left
    // blank.
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                           : QApplication::windowIcon();
    picture->setPixmap(icon.pixmap(64, 64));
    top->addWidget(picture, 0, Qt::AlignTop);
    auto* grid = new QGridLayout;
    lblSoftwareName = new QLabel(this);
    lblSoftwareName->setObjectName(QStringLiteral("lblSoftwareName"));
    QFont big = lblSoftwareName->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblSoftwareName->setFont(big);
    grid->addWidget(lblSoftwareName, 0, 0, 1, 2);
    auto* edition = new QLabel(QStringLiteral("版  本:"), this);
    lblVesion = new QLabel(this);
    lblVesion->setObjectName(QStringLiteral("lblVesion"));
    grid->addWidget(edition, 1, 0);
    grid->addWidget(lblVesion, 1, 1);
    auto* number = new QLabel(QStringLiteral("版本号:"), this);
    lblVersionNo = new QLabel(this);
    lblVersionNo->setObjectName(QStringLiteral("lblVersionNo"));
    grid->addWidget(number, 2, 0);
    grid->addWidget(lblVersionNo, 2, 1);
    top->addLayout(grid, 1);
    outer->addLayout(top);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("suibtOK"));
    connect(ok, &QPushButton::clicked, this, &TfrmAbout::accept);
    outer->addWidget(ok, 0, Qt::AlignRight);
}

void TfrmAbout::IniForm() {
    TfrmRootDialog::IniForm();
    // strAppTitleText has precedence; strAppTitle is the fallback while it is empty.
    lblSoftwareName->setText(strAppTitleText.isEmpty() ? strAppTitle : strAppTitleText);
    lblVesion->setText(EditionName(12));
    QString version;
    try {
        // The lambda calls MainConnection() itself instead of capturing a reference, so it works
        // on whatever connection is current when it is run.
        version =
            ReadAfterReconnect(MainConnection(), [] { return AccountDataVersionText(MainConnection()); });
    } catch (const std::exception&) {
        // The box shows without the data version.
    }
    // `version` is still empty if the read threw, and the label then shows just "V".
    lblVersionNo->setText(QStringLiteral("V") + version);
}
