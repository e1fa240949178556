/*
 * Asks how the till is to sell, and in which language. Either mode button sets intOptions and then
 * accepts the dialog, and the two function keys press those same buttons; leaving in another way
 * keeps the 0 set when the form was shown. The language acts at once and apart from the mode: it
 * is set, written to the till's ini file and applied to the open dialog.
 */
#include "pos/uLoginOptions.h"

#include "core/ProAndFunc.h"
#include "core/ui/FormTranslationUi.h"
#include "pos/PosGlobals.h"
#include "pos/uRootInput.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pos {

TfrmLoginOptions::TfrmLoginOptions(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmLoginOptions")) {
    setWindowTitle(QStringLiteral("登录模式"));
    auto* layout = new QVBoxLayout(this);
    LoginPhoto = new QLabel(this);
    LoginPhoto->setObjectName(QStringLiteral("LoginPhoto"));
    LoginPhoto->setAlignment(Qt::AlignCenter);
    layout->addWidget(LoginPhoto);
    // Each call appends to the layout, so the order of the calls is the order on screen; the mode
    // buttons are therefore created first and added between the notes.
    auto addNote = [&](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        layout->addWidget(l);
    };
    btnOnline = new QPushButton(QStringLiteral("连网模式[F4]"), this);
    btnOnline->setObjectName(QStringLiteral("btnOnline"));
    btnOffline = new QPushButton(QStringLiteral("断网模式[F5]"), this);
    btnOffline->setObjectName(QStringLiteral("btnOffline"));
    addNote("Label1", "连网模式下，在后台可以实时看到前台的销售情况，后台修改的资料能在前台及时反映出来。");
    layout->addWidget(btnOnline);
    addNote("Label2", "断网模式下，在后台不能及时看到前台的销售情况。前台必须上传后台才能看到前台的销售情况。");
    addNote("Label3", "后台修改的基本资料必须下载到本地后才能反映出来。");
    layout->addWidget(btnOffline);
    addNote("Label4", "首次使用系统时必须是连网模式");
    suiRadioGroupLanguage = new QGroupBox(this);
    suiRadioGroupLanguage->setObjectName(QStringLiteral("suiRadioGroupLanguage"));
    auto* langs = new QHBoxLayout(suiRadioGroupLanguage);
    rbChinese = new QRadioButton(QStringLiteral("中文"), suiRadioGroupLanguage);
    rbChinese->setObjectName(QStringLiteral("rbChinese"));
    rbEnglish = new QRadioButton(QStringLiteral("English"), suiRadioGroupLanguage);
    rbEnglish->setObjectName(QStringLiteral("rbEnglish"));
    for (QRadioButton* r : {rbChinese, rbEnglish}) {
        // Keeps both captions out of the translation, so each language stays named in itself.
        r->setProperty("tessNoTranslate", true);
        langs->addWidget(r);
    }
    layout->addWidget(suiRadioGroupLanguage);
    connect(btnOnline, &QPushButton::clicked, this, [this] {
        intOptions = 1;
        accept();
    });
    connect(btnOffline, &QPushButton::clicked, this, [this] {
        intOptions = 2;
        accept();
    });
    // Connected to clicked, not toggled: the setChecked in FormShow emits toggled as well, and
    // would write the ini file whenever the dialog is shown.
    connect(rbChinese, &QRadioButton::clicked, this, [this] { chooseLanguage(0); });
    connect(rbEnglish, &QRadioButton::clicked, this, [this] { chooseLanguage(1); });
    setMinimumWidth(460);
}

void TfrmLoginOptions::FormShow() {
    TfrmRootDialog::FormShow();
    // Reset on each showing, so an earlier choice is not reported again after a cancel.
    intOptions = 0;
    const QPixmap picture = LoadSysFilePicture(QStringLiteral("LoginPhoto"));
    if (!picture.isNull()) LoginPhoto->setPixmap(picture);
    (intPosLanguage == 1 ? rbEnglish : rbChinese)->setChecked(true);
    btnOnline->setFocus();
}

bool TfrmLoginOptions::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if (e->key() == Qt::Key_F4) {
        btnOnline->click();
        return true;
    }
    if (e->key() == Qt::Key_F5) {
        btnOffline->click();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

// 0 is Chinese and 1 English, as FormShow reads them. The language must be set before
// TranslateWidgetTexts, which is not told which one to use.
void TfrmLoginOptions::chooseLanguage(int language) {
    SetPosLanguage(language);
    WriteIniString(strPosIniFile, QStringLiteral("Language"), QStringLiteral("LanguageFlag"),
                   QString::number(language));
    TranslateWidgetTexts(this);
}

} // namespace pos
