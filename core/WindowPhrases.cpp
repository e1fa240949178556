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
    // The home screens: the notice board, personal memos, the guide page, the tile pages and the desktop.
    {"请输入执行时间！", "Please enter the due time!"},
    {"执行状态", "Status"},
    {"公告编号", "Notice No."},
    {"备忘录编号", "Memo No."},
    {"返回", "Back"},
    {"我的工作台-工作备忘录", "My Workbench - Work Memos"},
    {"基本资料-图形导航", "Base Data - Graphic Guide"},
    {"前台管理-图形导航", "Front Desk - Graphic Guide"},
    {"采购管理-图形导航", "Purchase - Graphic Guide"},
    {"销售管理-图形导航", "Sales - Graphic Guide"},
    {"仓库管理-图形导航", "Warehouse - Graphic Guide"},
    {"客户管理-图形导航", "Clients - Graphic Guide"},
    {"财务管理-图形导航", "Finance - Graphic Guide"},
    {"报表中心-图形导航", "Report Centre - Graphic Guide"},
    {"系统管理-图形导航", "System - Graphic Guide"},
    {"辅助功能-图形导航", "Tools - Graphic Guide"},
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
