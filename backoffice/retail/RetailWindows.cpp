#include "backoffice/retail/RetailWindows.h"

#include "backoffice/retail/clients/ShareMoveClient.h"
#include "backoffice/retail/clients/uClientManage.h"
#include "backoffice/retail/clients/uKHBaseData.h"
#include "backoffice/retail/promotions/uQTCXOrder.h"
#include "backoffice/retail/sms/uSendMsg1.h"
#include "backoffice/retail/sms/uSendMsgSet.h"
#include "backoffice/retail/uOASend.h"

const WindowList& RetailWindows() {
    static const WindowList windows = {
        {QStringLiteral("frmClientManage"), [](QWidget* owner) { return new TfrmClientManage(owner); }},
        {QStringLiteral("frmKHBaseData"), [](QWidget* owner) { return new TfrmKHBaseData(owner); }},
        {QStringLiteral("frmShareClient"), [](QWidget* owner) { return new TfrmShareClient(owner); }},
        {QStringLiteral("frmMoveClient"), [](QWidget* owner) { return new TfrmMoveClient(owner); }},
        {QStringLiteral("frmOASend"), [](QWidget* owner) { return new TfrmOASend(owner); }},
        {QStringLiteral("frmSendMsgSet"), [](QWidget* owner) { return new TfrmSendMsgSet(owner); }},
        {QStringLiteral("frmSendMsg1"), [](QWidget* owner) { return new TfrmSendMsg1(owner); }},
        {QStringLiteral("frmQTCXOrder"), [](QWidget* owner) { return new TfrmQTCXOrder(owner); }},
    };
    return windows;
}
