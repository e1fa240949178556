/*
 * Turns the shared input dialog into the prompt for the drawer's cash: the constructor fixes the
 * prompt and data type, FormShow opens the drawer if one is configured and fills in a suggested
 * amount.
 */
#include "pos/shift/uGetBoxMoney.h"

#include "core/ProAndFunc.h"
#include "pos/InputRules.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"

#include <QLineEdit>

namespace pos {

TfrmGetBoxMoney::TfrmGetBoxMoney(QWidget* owner) : TfrmRootInput(owner, QStringLiteral("frmGetBoxMoney")) {
    setPrompt(QStringLiteral("钱箱金额"), QStringLiteral("钱箱金额"));
    intDataType = idtDecimal; // an opening cash that is not a number is refused in the dialog
}

void TfrmGetBoxMoney::FormShow() {
    TfrmRootInput::FormShow();
    if (ReadIniString(strPosIniFile, QStringLiteral("HardWareSet"), QStringLiteral("HaveCashBox")) ==
        QLatin1String("Y"))
        OpenCashDrawer();
    // TfrmShowOverMsg stores this key after closing a shift. The text is selected so that typing
    // replaces it.
    suiEdtInput->setText(ReadIniString(strPosIniFile, QStringLiteral("SysSet"), QStringLiteral("OnverBoxAmount")));
    suiEdtInput->selectAll();
    suiEdtInput->setFocus();
}

} // namespace pos
