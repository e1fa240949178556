// The shown texts the phrase table lacks, with their English (see
// WindowPhrases.h). Grouped by the windows that show them; each key once.

#include "core/WindowPhrases.h"

#include <QHash>

// clang-format off
const WindowPhraseRow kWindowPhrases[] = {
    // The document windows: selectors, messages of the document engine, line entry and bill import.
    {"单据选择", "Select Document"},
    {"保存界面", "Save Layout"},
    {"单位选择", "Select Unit"},
    {"确定[F5]", "OK[F5]"},
    {"税率不能为负数", "The tax rate cannot be negative."},
    {"没有找到该条形码！", "This barcode was not found!"},
    {"该单已冲红，不能反审核。", "This bill has been reversed and cannot be anti-audited."},
    {"该单未审核，不能冲红。", "This bill is not audited and cannot be reversed."},
    {"空单不能操作！", "An empty bill cannot be processed!"},
    {"空单不能保存！", "An empty bill cannot be saved!"},
    {"该单已被他人修改，请取消后重新修改。", "This bill has been changed by someone else. Cancel and edit it again."},
    {"找不到列：", "Column not found: "},
    {"单号不允许重复，而您输入的单号已经存在。", "Bill numbers must be unique, and the number you entered already exists."},
    {"删除单据失败！，原因：", "Deleting the bill failed! Reason: "},
    {"冲红单据", "Reversal of bill"},
    {"请输入条形码！", "Please enter a barcode!"},
    {"请输入数量！", "Please enter a quantity!"},
    {"单据不是在编辑状态，不能输入货品！", "The bill is not being edited; goods cannot be entered!"},
    {"导入数据失败！原因：", "Importing the data failed! Reason: "},
    {"导入失败！原因：", "Import failed! Reason: "},
    {"以下款号可能存在重复数据，请认真检查（款号相同名称、单位、价格等不同）", "The following styles may be repeated; please check them (same style with a different name, unit, price, etc.)"},
    {"以下商品可能存在空值，请认真检查（款号名称、颜色、尺码是否为空）", "The following goods may have empty values; please check them (style name, colour or size empty)"},
    {"转出帐户与转入帐户不能相同！", "The paying and receiving accounts cannot be the same!"},
    {"对不起，您没有权限使用该功能，请与系统管理员联系。", "Sorry, you have no right to use this function. Please contact the system administrator."},
    {"该商品为非折扣商品，不能打折扣！", "This goods item takes no discount!"},
    {"价格大于最高进价,最高进价为：", "The price is above the highest purchase price, which is: "},
    {"拷贝单", "Copy Bill"},
    {"单据名称", "Document Name"},
    {"红单", "Red Bill"},
    {"已冲红", "Reversed"},
    {"请选择盘点仓库！", "Please choose the warehouse to count!"},
    {"盘点文件", "Count File"},
    {"查询商品", "Find Goods"},
    {"请输入要查询的商品编号或名称", "Enter the code or name of the goods to find"},

    // Every window's maintainer menu, also the title of the language editor: the
    // English the menu shows once the window is set up.
    {"模块语言修改", "Setting the language"},
    {"查漏自动增加", "Increased leak"},

    // The goods windows: the goods editor, the custom barcodes and their picker, the photos and the labels.
    {"颜色规格选项", "Color/Size Options"},
    {"需要颜色和尺码", "Colors and sizes"},
    {"只需要尺码", "Sizes only"},
    {"只需要颜色", "Colors only"},
    {"都不需要", "Neither"},
    {"打开数据失败！原因：", "Opening the data failed! Reason: "},
    {"记录不存在或已被删除。", "The record does not exist or has been deleted."},
    {"选颜色", "Select Color"},
    {"选尺码", "Select Size"},
    {"服装图片管理", "Goods Photos"},
    {"图片格式不正确！", "The picture format is not valid!"},
    {"皮料", "Leather"},
    {"输入编号或名称按回车", "Type a code or name and press Enter"},
    // Client relations: the share and move wizards, the client record editors and the client process pages.
    {"信用等级", "Credit Level"},
    {"完  成", "Finish"},
    {"客户代码", "Client Code"},
    {"客户区域", "Client Area"},
    {"客户来源", "Client Source"},
    {"客户状态", "Client Status"},
    {"客户等级", "Client Level"},
    {"客户类型", "Client Kind"},
    {"客户需求描述", "Client Needs"},
    {"操作员代码", "Operator Code"},
    {"查询客户", "Find Clients"},
    {"行业类型", "Industry"},
    {"转移原因", "Reason"},
    {"选择所属用户", "Clients Of Operator"},
    {"请选择客户", "Please choose clients."},
    {"请选择需共享的目的操作员", "Please choose the operators to share with."},
    {"请选择需转移的目的操作员", "Please choose the operators to hand over to."},
    {"共享完毕", "Sharing finished."},
    {"共享失败！原因：", "Sharing failed! Reason: "},
    {"转移资料完毕", "Hand-over finished."},
    {"转移资料失败！原因：", "Hand-over failed! Reason: "},
    {"确实要转移客户资料？", "Really hand over these clients?"},
    {"操作员：", "Operator: "},
    {"共享客户", "Share Clients"},
    {"编辑联系记录", "Edit Contact Record"},
    {"编辑联系人", "Edit Contact Person"},
    {"销售机会编辑", "Edit Sale Chance"},
    {"客户服务记录", "Client Service Record"},
    {"客户回访记录编辑", "Edit Return Visit"},
    {"客户相关合同编辑", "Edit Contract"},
    {"终止合作编辑", "Edit End Of Cooperation"},
    {"联系日期", "Contact Date"},
    {"下次联系日期", "Next Contact"},
    {"反馈信息", "Feedback"},
    {"职务", "Position"},
    {"主联系人", "Main Contact"},
    {"创建日期", "Created"},
    {"预计成交日期", "Expected Closing"},
    {"预计金额", "Expected Amount"},
    {"报价差额", "Quote Difference"},
    {"我方报价人", "Our Quoter"},
    {"客户报价人", "Client's Quoter"},
    {"是否已完成", "Finished"},
    {"描述", "Description"},
    {"服务日期", "Service Date"},
    {"服务天数", "Service Days"},
    {"解决方法", "Solution"},
    {"回访日期", "Visit Date"},
    {"回访时间", "Visit Time"},
    {"回访类型", "Visit Type"},
    {"签订日期", "Signed"},
    {"终止日期", "End Date"},
    {"我方签订人", "Our Signer"},
    {"客户签订人", "Client's Signer"},
    {"联系人方式不能为空", "The contact means cannot be empty."},
    {"联系性质名称不能为空", "The contact kind cannot be empty."},
    {"联系人编号不能为空", "The person's code cannot be empty."},
    {"联系人名称不能为空", "The person's name cannot be empty."},
    {"受理人编号不能为空", "The operator who took it cannot be empty."},
    {"服务内容不能为空", "The service content cannot be empty."},
    {"回访内容不能为空", "The visit content cannot be empty."},
    {"主题不能为空", "The subject cannot be empty."},
    {"机会等级不能为空", "The chance level cannot be empty."},
    {"合同主题不能为空", "The contract subject cannot be empty."},
    {"合同内容不能为空", "The contract content cannot be empty."},
    {"终止原因不能为空", "The reason cannot be empty."},
    {"保存失败，已存在相同编号", "Saving failed: the same number already exists."},
    {"已存在该商品！", "These goods are already listed!"},
    {"我方报价", "Our Quote"},
    {"客户报价", "Client's Quote"},
    {"记录编号", "Record No."},
    {"机会编号", "Chance No."},
    {"服务编号", "Service No."},
    {"回访编号", "Visit No."},
    {"合同编号", "Contract No."},
    {"终止编号", "Stop No."},
    {"变更编号", "Change No."},
    {"变更日期", "Change Date"},
    {"变更类型", "Change Type"},
    {"原经手人", "Previous Operator"},
    {"新经手人", "New Operator"},
    {"变更原因", "Reason"},
    {"联系人编码", "Person No."},
    {"记录编号已用完：", "The record numbers are used up: "},
    {"客户进程管理", "Client Process"},
    {"联系记录", "Contact Records"},
    {"销售机会", "Sale Chances"},
    {"服务记录", "Service Records"},
    {"回访记录", "Return Visits"},
    {"相关合同", "Contracts"},
    {"终止合作", "End Of Cooperation"},
    {"联 系 记 录", "Contact Records"},
    {"联 系 人", "Contact Persons"},
    {"销 售 机 会", "Sale Chances"},
    {"服 务 记 录", "Service Records"},
    {"回 访 记 录", "Return Visits"},
    {"相 关 合 同", "Contracts"},
    {"终 止 客 户", "Stopped"},
    {"经手人变更记录", "Owner Changes"},
    {"移交客户", "Hand Over Client"},
    {"系统管理员不能移交客户，请共享客户！", "An administrator cannot hand over clients; please share them."},
    {"请在本单位信息中设置机构标志", "Please set the organisation flag in the company information."},
};
// clang-format on

const int kWindowPhraseCount = int(sizeof(kWindowPhrases) / sizeof(kWindowPhrases[0]));

namespace {

struct WindowPhraseIndex {
    QHash<QString, QString> english;
    WindowPhraseIndex() {
        english.reserve(kWindowPhraseCount);
        for (int i = 0; i < kWindowPhraseCount; ++i) {
            const QString key = QString::fromUtf8(kWindowPhrases[i].chinese);
            if (!english.contains(key)) english.insert(key, QString::fromUtf8(kWindowPhrases[i].english));
        }
    }
};

} // namespace

const QString* FindWindowPhrase(const QString& chinese) {
    static const WindowPhraseIndex index;
    const auto it = index.english.constFind(chinese);
    return it == index.english.constEnd() || it->isEmpty() ? nullptr : &*it;
}
