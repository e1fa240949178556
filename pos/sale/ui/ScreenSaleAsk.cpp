/*
 * Puts the selling logic's questions to the cashier. The pick and input methods build a dialog on
 * the stack, block in exec() until it closes, and read its public fields before it is destroyed. A
 * false return means nothing was picked or entered, and the two input methods then leave the
 * caller's value as it was.
 */
#include "pos/sale/ui/ScreenSaleAsk.h"

#include "core/Messages.h"
#include "pos/InputRules.h"
#include "pos/sale/ui/uSelectGoods.h"
#include "pos/uRootInput.h"

#include <QLineEdit>

namespace pos {

void ScreenSaleAsk::show(SaleMessage kind, const QString& text) {
    switch (kind) {
    case SaleMessage::Information:
        ShowInfo(text);
        break;
    case SaleMessage::Brief:
        ShowInfoAutoClose(text);
        break;
    case SaleMessage::Warning:
        ShowWarning(text);
        break;
    case SaleMessage::Error:
        ShowError(text);
        break;
    }
}

bool ScreenSaleAsk::confirm(const QString& question) {
    return AskYesNo(question);
}

bool ScreenSaleAsk::pickGoods(DataSet& goods) {
    TfrmSelectGoods list(goods, m_owner);
    list.exec();
    return list.blnSelectGoods;
}

bool ScreenSaleAsk::pickColorSize(int type, const QString& goodsName, DataSet& choices) {
    // With no rows there is nothing to choose, so no empty list is opened.
    if (choices.rowCount() == 0) return false;
    TfrmSelectColorSize list(choices, type, goodsName, m_owner);
    list.exec();
    // Either sign is enough, so a choice with an empty name still counts if strCSNo differs from
    // "aaaa".
    return !list.strColorSizeName.isEmpty() || list.strCSNo != QStringLiteral("aaaa");
}

bool ScreenSaleAsk::enterNumber(const QString& caption, const QString& prompt, double& value) {
    TfrmRootInput input(m_owner);
    input.intDataType = idtDecimal;
    input.setPrompt(caption, prompt);
    input.exec();
    if (!input.blnSave || input.strResult.trimmed().isEmpty()) return false;
    // The number the dialog read and accepted, not the text read a second way.
    value = input.decResult.toDouble();
    return true;
}

bool ScreenSaleAsk::enterText(const QString& caption, const QString& prompt, QString& value, bool password) {
    TfrmRootInput input(m_owner);
    input.intDataType = idtText;
    input.setPrompt(caption, prompt);
    if (password) input.suiEdtInput->setEchoMode(QLineEdit::Password);
    input.exec();
    // Unlike enterNumber, a saved but empty text is an answer here: value becomes empty and the
    // result is true.
    if (!input.blnSave) return false;
    value = input.strResult;
    return true;
}

} // namespace pos
