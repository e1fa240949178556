/*
 * Pairs window names with functions that each build a window of one class for a given owner, so a
 * window can be opened by its name without the opener knowing the class. The table holds only
 * names and functions: no window exists until its function is called, and each call builds another
 * one. Record editors such as the card level's are absent because their lists create them.
 */
#include "backoffice/retail/RetailWindows.h"

#include "backoffice/retail/RetailTillLists.h"
#include "backoffice/retail/clients/ShareMoveClient.h"
#include "backoffice/retail/closing/uQTDaySale_Total.h"
#include "backoffice/retail/clients/uClientManage.h"
#include "backoffice/retail/clients/uKHBaseData.h"
#include "backoffice/retail/promotions/uQTCXOrder.h"
#include "backoffice/retail/sms/uSendMsg1.h"
#include "backoffice/retail/sms/uSendMsgSet.h"
#include "backoffice/retail/uOASend.h"
#include "backoffice/retail/uQTOnOverLog.h"
#include "backoffice/retail/uQTSaleOrder.h"
#include "backoffice/retail/uSHOPSysSet.h"

// The table is built at the first call and kept until the program ends, so the reference returned
// stays valid and later calls cost nothing. A new window needs its header above and an entry here.
// The compiler does not check the name text: a misspelt one still builds, and the window is then
// not found under the name expected.
const WindowList& RetailWindows() {
    static const WindowList windows = {
        {QStringLiteral("frmClientManage"), [](QWidget* owner) { return new TfrmClientManage(owner); }},
        {QStringLiteral("frmKHBaseData"), [](QWidget* owner) { return new TfrmKHBaseData(owner); }},
        {QStringLiteral("frmShareClient"), [](QWidget* owner) { return new TfrmShareClient(owner); }},
        {QStringLiteral("frmMoveClient"), [](QWidget* owner) { return new TfrmMoveClient(owner); }},
        {QStringLiteral("frmOASend"), [](QWidget* owner) { return new TfrmOASend(owner); }},
        {QStringLiteral("frmSendMsgSet"), [](QWidget* owner) { return new TfrmSendMsgSet(owner); }},
        {QStringLiteral("frmSendMsg1"), [](QWidget* owner) { return new TfrmSendMsg1(owner); }},
        {QStringLiteral("frmShopInfo"), [](QWidget* owner) { return new TfrmShopInfo(owner); }},
        {QStringLiteral("frmShopTemInfo"), [](QWidget* owner) { return new TfrmShopTemInfo(owner); }},
        {QStringLiteral("frmCashierInfo"), [](QWidget* owner) { return new TfrmCashierInfo(owner); }},
        {QStringLiteral("frmSHOPSysSet"), [](QWidget* owner) { return new TfrmSHOPSysSet(owner); }},
        {QStringLiteral("frmCardType"), [](QWidget* owner) { return new TfrmCardType(owner); }},
        {QStringLiteral("frmCardsInfo"), [](QWidget* owner) { return new TfrmCardsInfo(owner); }},
        {QStringLiteral("frmCardDiscount"), [](QWidget* owner) { return new TfrmCardDiscount(owner); }},
        {QStringLiteral("frmAddCardAmount"), [](QWidget* owner) { return new TfrmAddCardAmount(owner); }},
        {QStringLiteral("frmQTSaleOrder"), [](QWidget* owner) { return new TfrmQTSaleOrder(owner); }},
        {QStringLiteral("frmQTOnOverLog"), [](QWidget* owner) { return new TfrmQTOnOverLog(owner); }},
        {QStringLiteral("frmQTDaySale_Total"), [](QWidget* owner) { return new TfrmQTDaySale_Total(owner); }},
        {QStringLiteral("frmQTCXOrder"), [](QWidget* owner) { return new TfrmQTCXOrder(owner); }},
    };
    return windows;
}
