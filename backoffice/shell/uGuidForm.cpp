/*
 * Builds the guide page: a banner, a side bar of menu groups, a stack of tile pages and a
 * preferences menu. The kGroups table ties a group to its tree, its main-menu item and its page.
 * The constructor makes bar and pages once; FormShow then fills the home tree and applies the
 * stored settings. A click on a group brings its page forward and rebuilds its tree from the live
 * menu, and a double-click on a leaf runs the item through host.runItem. Colour choices are
 * written to the ini file before the display follows.
 */
#include "backoffice/shell/uGuidForm.h"

#include "backoffice/shell/ImageEx.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/uLogoImage.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"

#include <QAction>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

// ---- the menu copied into trees ------------------------------------------------------------------

namespace {
// Holds the action's object name in a node. Items are run by this name, since the node's text is a
// caption that has lost its accelerator and may be translated. The role after it, Qt::UserRole +
// 2, is taken by the image index.
constexpr int kNameRole = Qt::UserRole + 1;
}

// A missing node gives an empty name, which ClickMainItem ignores.
QString TreeNodeName(const QTreeWidgetItem* node) {
    return node ? node->data(0, kNameRole).toString() : QString();
}

// Answers whether the list holds a plain item at some depth, shown or hidden. The walk also
// changes the real menu: it hides the separators, and a submenu made of nothing but separators is
// hidden with them. A caller that only wants a tree therefore still alters the menu bar.
bool AddActionsToTree(const QList<QAction*>& subItems, QTreeWidgetItem* parent) {
    bool result = false;
    for (QAction* a : subItems) {
        const bool separator = a->isSeparator() || a->text() == QLatin1String("-");
        QTreeWidgetItem* node = nullptr;
        // Hidden or nameless entries get no node. Without a parent node nothing below gets one
        // either, but the return value still counts those entries.
        if (!separator && !a->text().isEmpty() && a->isVisible() && parent) {
            node = new QTreeWidgetItem(parent, {WithoutAccelerator(a->text())});
            node->setData(0, kNameRole, a->objectName());
            node->setData(0, Qt::UserRole + 2, a->menu() ? 0 : 2); // selected-image index
        }
        if (a->menu()) {
            // The walk goes on below a submenu without a node, tidying its separators.
            if (!AddActionsToTree(a->menu()->actions(), node))
                a->setVisible(false);
            else
                result = true;
            // A node exists only for an entry that was visible at the start, so this removes a
            // submenu the walk has just hidden. A submenu that stays visible with only hidden
            // items below keeps its childless node.
            if (node && node->childCount() == 0 && !a->isVisible()) delete node;
        } else if (separator) {
            a->setVisible(false);
        } else {
            result = true;
        }
    }
    return result;
}

// The item itself gets no node: its entries hang directly under parent. A null item, as from a
// failed search, or one without a submenu adds nothing and gives false.
bool AddMenuToTree(QAction* item, QTreeWidgetItem* parent) {
    if (!item || !item->menu()) return false;
    return AddActionsToTree(item->menu()->actions(), parent);
}

// ---- the navigation bar ---------------------------------------------------------------------------

TNavBar::TNavBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ZCDHMain"));
    btnCollapse = new QPushButton(this);
    btnCollapse->setObjectName(QStringLiteral("btnCollapse"));
    btnCollapse->setFlat(true);
    btnCollapse->setCursor(Qt::PointingHandCursor);
    connect(btnCollapse, &QPushButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { customisationMenu()->popup(mapToGlobal(p)); });
    // The same width as the open state in setCollapsed; the two numbers must be changed together.
    setFixedWidth(177);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    lay->addWidget(btnCollapse);
}

void TNavBar::addGroup(const QString& name, const QString& caption, const QString& treeName) {
    Group g;
    g.name = name;
    g.caption = caption;
    g.header = new QPushButton(TranslateText(caption), this);
    g.header->setObjectName(name);
    g.header->setToolTip(TranslateText(caption));
    g.header->setCursor(Qt::PointingHandCursor);
    g.header->setCheckable(true);
    g.tree = new QTreeWidget(this);
    g.tree->setObjectName(treeName);
    g.tree->setHeaderHidden(true);
    g.tree->setVisible(false);
    auto* lay = static_cast<QVBoxLayout*>(layout());
    lay->addWidget(g.header);
    // The stretch of 1 gives the open tree the height the headers leave over; hidden trees take no
    // room, so the headers below it move to the bottom.
    lay->addWidget(g.tree, 1);
    // The name is captured and not a pointer to the group, because adding further groups may move
    // the entries of the list. The bar switches to the group before the signal goes out, so a
    // listener fills a tree that is already open.
    connect(g.header, &QPushButton::clicked, this, [this, name] {
        setActive(name);
        emit groupClicked(name);
    });
    groups << g;
    relayout();
}

// The pointer is good only until the next group is added, since the list may move its entries. An
// unknown name gives nullptr.
TNavBar::Group* TNavBar::group(const QString& name) {
    for (Group& g : groups)
        if (g.name == name) return &g;
    return nullptr;
}

void TNavBar::setGroupHidden(const QString& name, bool hidden) {
    if (Group* g = group(name)) g->hidden = hidden;
    relayout();
}

void TNavBar::setActive(const QString& name) {
    m_active = name;
    relayout();
}

// Changes the bar only. The stored preference is written by the preferences menu, so a click on
// the collapse button lasts until FormShow reads the ini file again.
void TNavBar::setCollapsed(bool collapsed) {
    m_collapsed = collapsed;
    setFixedWidth(collapsed ? 34 : 177);
    relayout();
}

// Turns the state (m_active, m_collapsed and each group's hidden flag) into what is seen. The
// setters only change state and call this, so a group flag changed directly shows at the next
// call.
void TNavBar::relayout() {
    btnCollapse->setText(m_collapsed ? QStringLiteral("»") : QStringLiteral("«"));
    for (Group& g : groups) {
        g.header->setVisible(!g.hidden);
        g.header->setChecked(g.name == m_active);
        // The narrow bar has room for one character: 资料管理 shrinks to 资 when it is not translated.
        // The tooltip set in addGroup keeps the full caption.
        g.header->setText(m_collapsed ? TranslateText(g.caption).left(1) : TranslateText(g.caption));
        g.tree->setVisible(!g.hidden && !m_collapsed && g.name == m_active);
    }
    applyStyles();
}

QMenu* TNavBar::customisationMenu() {
    if (!m_custom) m_custom = new QMenu(this);
    // Refilled at each request, so the ticks follow the present state of the groups. clear() also
    // deletes the old actions the menu owns, and their connections with them.
    m_custom->clear();
    for (const Group& g : groups) {
        if (!g.customisable) continue;
        QAction* a = m_custom->addAction(TranslateText(g.caption));
        a->setObjectName(QStringLiteral("cust_") + g.name);
        a->setCheckable(true);
        // Ticked before the signal is connected, otherwise this first setting would already call
        // setGroupHidden. A tick means "shown", hence the negation in both places.
        a->setChecked(!g.hidden);
        const QString name = g.name;
        connect(a, &QAction::toggled, this, [this, name](bool on) { setGroupHidden(name, !on); });
    }
    return m_custom;
}

// Puts the four gradients into one style sheet as text. The sheet does not follow later changes of
// a Style, so this must be called again after one.
void TNavBar::applyStyles() {
    auto grad = [](const Style& s) {
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
            .arg(s.start.name(), s.end.name());
    };
    setAutoFillBackground(true);
    // The order of the rules counts: for equally specific rules the later one wins, so the active
    // header keeps its pressed colours while the mouse is over it.
    setStyleSheet(QStringLiteral("TNavBar { background: %1; }"
                                 "QPushButton { background: %2; border: 1px solid #9fb4cf; padding: 6px;"
                                 " text-align: left; font-weight: bold; }"
                                 "QPushButton:hover { background: %3; }"
                                 "QPushButton:pressed, QPushButton:checked { background: %4; }"
                                 "QTreeWidget { background: %1; border: none; }")
                      .arg(grad(stThirdGroupBackGround), grad(stThirdGroupHeader),
                           grad(stThirdGroupHeaderHotTracked), grad(stThirdGroupHeaderPressed)));
}

// ---- pictures ---------------------------------------------------------------------------------

QString BannerPictureFile(const QString& dataFolder, const QString& programFolder) {
    // The data folder comes first because replaceBanner writes there; the picture beside the
    // program is the fallback. An empty result means neither exists, and the banner is then
    // painted.
    const QString replaced = QDir(dataFolder).filePath(QStringLiteral("Image/MainTop.jpg"));
    // An empty folder must be refused: QDir would take it for the current directory, and a picture
    // lying there by chance would be used.
    if (!dataFolder.isEmpty() && QFileInfo::exists(replaced)) return replaced;
    const QString own = QDir(programFolder).filePath(QStringLiteral("Image/MainTop.jpg"));
    return QFileInfo::exists(own) ? own : QString();
}

QPixmap DrawnBanner(QSize size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    g.setColorAt(0.6, QColor(0x2f, 0x7f, 0xc8));
    g.setColorAt(1, QColor(0x7f, 0xc3, 0xf0));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::NoPen);
    // The circles grow and become less transparent towards the left: the first has radius 40 and
    // alpha 18 and lies 120 from the right edge, the last has radius 190 and alpha 48 at 420.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(255, 255, 255, 18 + 6 * i));
        const int r = 40 + 30 * i;
        p.drawEllipse(QPoint(size.width() - 120 - 60 * i, size.height() / 2 + 20), r, r);
    }
    return pm;
}

QPixmap DrawnBannerButton(const QString& kind, bool hot) {
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(hot ? QColor(0xff, 0xc8, 0x4a) : QColor(255, 255, 255, 210));
    p.setPen(QPen(QColor(0x1d, 0x4e, 0x89), 1.5));
    p.drawEllipse(QRectF(1.5, 1.5, 25, 25));
    if (kind == QLatin1String("Help")) {
        QFont f;
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        const QColor dots[] = {QColor(0xe0, 0x3c, 0x31), QColor(0x2e, 0xa0, 0x43), QColor(0x1f, 0x6f, 0xd1),
                               QColor(0xf2, 0xb1, 0x1b)};
        // Places the dots two by two with a step of 9: i = 1 lies at (15, 6), i = 2 at (6, 15).
        // Every kind other than "Help" gets this picture.
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dots[i]);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(6 + (i % 2) * 9, 6 + (i / 2) * 9, 7, 7));
        }
    }
    return pm;
}

namespace {
class TBanner : public QWidget {
  public:
    explicit TBanner(QWidget* parent) : QWidget(parent) {}
    QPixmap picture;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A stored picture is stretched to the whole panel whatever its proportions, while the
        // painted one is made in the panel's size. The title is written only on the painted one.
        p.drawPixmap(rect(), picture.isNull() ? DrawnBanner(size()) : picture);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        if (picture.isNull())
            p.drawText(rect().adjusted(80, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       strAppTitle.isEmpty() ? QStringLiteral("Tessaly") : strAppTitle);
    }
};

// One row of the group table. An empty string, not a null pointer, marks a value that is not
// there, because the code tests the first character with *row->page and the like.
struct GroupRow {
    const char* name;
    const char* caption;
    const char* tree;
    const char* menuItem; // empty: nothing
    const char* page;     // object name of the page brought to the front
    const char* pageClass;
    const char* tabCaption;
    bool hidden;
};
// The navigation groups in bar order. The network and mobile-office groups
// stay hidden and out of the customisation menu: nothing of the program
// stands behind them.
const GroupRow kGroups[] = {
    {"bgSysMsg", "我的工作台", "suiTreeView1", "", "frmframsysmsg1", "TfrmFramSysMsg",
     "我的工作台-工作备忘录", false},
    {"bgJB", "资料管理", "suiTreeView2", "NJB", "frmFramBaseInfo1", "TfrmFramBaseInfo", "基本资料-图形导航",
     false},
    {"bgQT", "前台管理", "suiTreeView3", "NQT", "frmFramPOSInfo1", "TfrmFramPOSInfo", "前台管理-图形导航",
     false},
    {"bgCK", "采购管理", "suiTreeView4", "NJH", "frmFramJH1", "TfrmFramJH", "采购管理-图形导航", false},
    {"bgXS", "销售管理", "suiTreeView5", "NXS", "frmFramXS1", "TfrmFramXS", "销售管理-图形导航", false},
    {"bgKC", "仓库管理", "suiTreeView6", "NCK", "frmFramCK1", "TfrmFramCK", "仓库管理-图形导航", false},
    {"bgKH", "客户关系管理", "suiTreeView7", "NKH", "frmFramKH1", "TfrmFramKH", "客户管理-图形导航", false},
    {"bgCW", "财务管理", "suiTreeView8", "NCW", "frmFramCW1", "TfrmFramCW", "财务管理-图形导航", false},
    {"bgBB", "报表中心", "suiTreeView9", "NReport", "frmFramReport1", "TfrmFramReport", "报表中心-图形导航",
     false},
    {"bgWL", "网络营销", "suiTreeView10", "", "", "", "", true},
    {"bgYD", "移动互联网办公", "suiTreeView11", "", "", "", "", true},
    {"bgXT", "系统管理", "suiTreeView12", "NXT", "frmFramXT1", "TfrmFramXT", "系统管理-图形导航", false},
    {"bgFZ", "辅助工具", "suiTreeView13", "NFZ", "frmframFZGJ1", "TfrmframFZGJ", "辅助功能-图形导航", false},
};

// Finds the table row by group name; nullptr for a name outside the table, which groupClick takes
// as nothing to do.
const GroupRow* groupRow(const QString& name) {
    for (const GroupRow& g : kGroups)
        if (name == QLatin1String(g.name)) return &g;
    return nullptr;
}

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

// One colour entry of the preferences menu: section and key name the ini value it sets. An empty
// key makes a divider row that is connected to nothing.
struct ColorItem {
    const char* name;
    const char* caption;
    const char* section;
    const char* key;
};
} // namespace

std::function<std::optional<QColor>(const QColor&)> TfrmGuidForm::chooseColor = [](const QColor& initial) {
    // A cancelled dialog gives an invalid colour, which becomes nullopt here so that callers need
    // not know Qt's convention.
    const QColor c = QColorDialog::getColor(initial);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
};
std::function<QString()> TfrmGuidForm::choosePicture = [] {
    // Cancelling gives an empty name, which replaceBanner takes as "keep the picture".
    return QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                        QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp)"));
};

// ---- the guide page ----------------------------------------------------------------------------------

TfrmGuidForm::TfrmGuidForm(QWidget* owner) : TfrmRootMDI(owner, QStringLiteral("frmGuidForm")) {
    setWindowTitle(QStringLiteral("导航窗体"));
    blnSkipRightsCheck = true;
    // The host must be complete before the pages are made at the end of this constructor, since
    // each page receives it there.
    host.menuRoot = owner;
    host.programFolder = programFolder();
    host.iniFile = strIniFileName;
    // A guarded pointer: it becomes null when the window is destroyed, so the stored function
    // cannot follow a dangling one.
    QPointer<QWidget> mainWindow = owner;
    // The single way by which trees, tiles and the help button start a menu item. A TfrmMain
    // decides for itself; with any other owner the action is triggered here, and only when the
    // item is defined, present in the menu and enabled.
    host.runItem = [mainWindow](const QString& name) {
        if (auto* main = qobject_cast<TfrmMain*>(mainWindow.data())) {
            main->runMenuItem(name);
            return;
        }
        const MenuItemDef* def = FindMenuItemDef(name);
        QAction* a = FindMenuAction(mainWindow, name);
        if (def && a && MenuItemEnabled(*def)) a->trigger();
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* banner = new TBanner(this);
    suiImagePanel1 = banner;
    suiImagePanel1->setObjectName(QStringLiteral("suiImagePanel1"));
    suiImagePanel1->setFixedHeight(64);
    suiImagePanel1->setContextMenuPolicy(Qt::CustomContextMenu);
    outer->addWidget(suiImagePanel1);
    auto* bannerLay = new QHBoxLayout(suiImagePanel1);
    bannerLay->setContentsMargins(12, 6, 12, 6);
    Image1 = new QLabel(suiImagePanel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    if (strAppTitle.contains(QStringLiteral("柯岚")) && frmLogoImage)
        Image1->setPixmap(TfrmLogoImage::pictureOf(frmLogoImage->imgKelan_Title).scaledToHeight(48));
    bannerLay->addWidget(Image1);
    bannerLay->addStretch(1);
    imgHelp = new TImageEx(suiImagePanel1);
    imgHelp->setObjectName(QStringLiteral("imgHelp"));
    imgYS = new TImageEx(suiImagePanel1);
    imgYS->setObjectName(QStringLiteral("imgYS"));
    for (TImageEx* b : {imgHelp, imgYS}) {
        b->setFixedSize(32, 32);
        b->setProportional(true);
        b->setStretch(true);
        b->setCenter(true);
        bannerLay->addWidget(b, 0, Qt::AlignTop);
    }
    imgHelp->setToolTip(TranslateText(QStringLiteral("帮助")));
    connect(imgHelp, &TImageEx::clicked, this,
            [this] { RunAction([this] { host.runItem(QStringLiteral("NHelpDocunment")); }); });

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    outer->addLayout(body, 1);
    ZCDHMain = new TNavBar(this);
    body->addWidget(ZCDHMain);
    for (const GroupRow& g : kGroups) {
        ZCDHMain->addGroup(QLatin1String(g.name), QString::fromUtf8(g.caption), QLatin1String(g.tree));
        TNavBar::Group* grp = ZCDHMain->group(QLatin1String(g.name));
        // Set after addGroup has already laid out the bar, so the flags show at the next relayout,
        // such as the one for the following group.
        grp->hidden = g.hidden;
        grp->customisable = !g.hidden;
        QTreeWidget* tree = grp->tree;
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node, int) {
            // A double-click on a branch only opens or closes it. A root left without children
            // passes this test, but it carries no name and so starts nothing.
            if (!node || node->childCount() > 0) return;
            node->setData(0, Qt::UserRole + 2, 2);
            const QString name = TreeNodeName(node);
            // The action carries the name and not the node, so it does not depend on the tree
            // staying as it is while the item runs.
            RunAction([this, name] { ClickMainItem(name); });
        });
        connect(tree, &QTreeWidget::itemCollapsed, this,
                [](QTreeWidgetItem* node) { node->setData(0, Qt::UserRole + 2, 0); });
    }
    ZCDHMain->group(QStringLiteral("bgSysMsg"))->header->setText(QString()); // its caption is hidden
    connect(ZCDHMain, &TNavBar::groupClicked, this,
            [this](const QString& g) { RunAction([this, g] { groupClick(g); }); });

    MainForm = new QTabWidget(this);
    MainForm->setObjectName(QStringLiteral("MainForm"));
    TabSheet1 = new QWidget(MainForm);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* tabLay = new QVBoxLayout(TabSheet1);
    tabLay->setContentsMargins(0, 0, 0, 0);
    pages = new QStackedWidget(TabSheet1);
    tabLay->addWidget(pages);
    MainForm->addTab(TabSheet1, QString());
    body->addWidget(MainForm, 1);

    // The preferences menu.
    pmColor = new QMenu(this);
    pmColor->setObjectName(QStringLiteral("pmColor"));
    static const ColorItem tileItems[] = {
        {"MenuItem1", "小按钮背景色", "TileColor", "BtOne"},
        {"MenuItem2", "小按钮渐变开始颜色", "TileColor", "BtTwo"},
        {"MenuItem3", "小按钮渐变结束颜色", "TileColor", "BtThree"},
        {"MenuItem4", "-------------", "", ""},
        {"MenuItem5", "大按钮背景色", "TileColor", "BtLOne"},
        {"MenuItem6", "大按钮渐变开始颜色", "TileColor", "BtLTwo"},
        {"MenuItem7", "大按钮渐变结束颜色", "TileColor", "BtLThree"},
        {"MenuItem8", "-------------", "", ""},
        {"MenuItem9", "按钮字体颜色", "TileColor", "BtFont"},
        {"MenuItem10", "-------------", "", ""},
    };
    auto addColour = [this](QMenu* menu, const ColorItem& c) {
        QAction* a = menu->addAction(QString::fromUtf8(c.caption));
        a->setObjectName(QLatin1String(c.name));
        // Divider rows keep their place in the menu but get no handler.
        if (!*c.key) return;
        const QString section = QLatin1String(c.section), key = QLatin1String(c.key);
        connect(a, &QAction::triggered, this,
                [this, section, key] { RunAction([&] { chooseColorFor(section, key); }); });
    };
    for (const ColorItem& c : tileItems)
        addColour(pmColor, c);
    QAction* banner11 = pmColor->addAction(QStringLiteral("广告栏图片替换"));
    banner11->setObjectName(QStringLiteral("MenuItem11"));
    connect(banner11, &QAction::triggered, this, [this] { RunAction([this] { replaceBanner(); }); });
    QAction* reload = pmColor->addAction(QStringLiteral("广告栏按钮图替换"));
    reload->setObjectName(QStringLiteral("N1"));
    // Asks for no file: the button pictures are exchanged in the program's Image folder, and this
    // reads them again.
    connect(reload, &QAction::triggered, this, [this] { loadBannerPictures(); });
    static const ColorItem pageItems[] = {
        {"MenuItem12", "-------------", "", ""},
        {"MenuItem13", "导航窗体背景颜色", "TileColor", "MainForm"},
        {"MenuItem14", "--------------", "", ""},
        {"MenuItem15", "导航图背景色", "TileColor", "DHForm1"},
        {"MenuItem16", "导航图渐变开始颜色", "TileColor", "DHForm2"},
        {"MenuItem17", "导航图渐变结束颜色", "TileColor", "DHForm3"},
        {"MenuItem18", "--------------", "", ""},
    };
    for (const ColorItem& c : pageItems)
        addColour(pmColor, c);
    QAction* collapse = pmColor->addAction(QStringLiteral("左侧导航栏默认最小化"));
    collapse->setObjectName(QStringLiteral("MenuItem19"));
    connect(collapse, &QAction::triggered, this, [this] {
        RunAction([this] {
            // A "no" is stored as well, so the same question also switches the setting off, and
            // the bar follows the answer at once.
            const bool yes = AskYesNo(QStringLiteral("是否确定默认最小化左侧菜单导航栏？"));
            WriteIniString(host.iniFile, QStringLiteral("ZCDHColor"), QStringLiteral("ZCDHForm"),
                           yes ? QStringLiteral("True") : QStringLiteral("False"));
            ZCDHMain->setCollapsed(yes);
        });
    });
    QMenu* nav = pmColor->addMenu(QStringLiteral("左侧导航栏颜色设置"));
    nav->menuAction()->setObjectName(QStringLiteral("N2"));
    // The keys must be spelled as in applyZcdhColors, which reads them back. The object names do
    // not tell the purpose: HotButton1 sets the HitButton keys, HotButton2 the HotButton keys.
    static const struct {
        const char* name;
        const char* caption;
        ColorItem start, end;
    } navItems[] = {
        {"itle1",
         "Title颜色设置",
         {"N3", "渐变开始颜色", "ZCDHColor", "TitleColor1"},
         {"N4", "渐变结束颜色", "ZCDHColor", "TitleColor2"}},
        {"Button1",
         "Button背景颜色设置",
         {"N5", "渐变开始颜色", "ZCDHColor", "ButtonColor1"},
         {"N6", "渐变结束颜色", "ZCDHColor", "ButtonColor2"}},
        {"HotButton1",
         "HitButton颜色设置",
         {"N7", "渐变开始颜色", "ZCDHColor", "HitButtonColor1"},
         {"N8", "渐变结束颜色", "ZCDHColor", "HitButtonColor2"}},
        {"HotButton2",
         "HotButton颜色设置",
         {"N9", "渐变开始颜色", "ZCDHColor", "HotButtonColor1"},
         {"N10", "渐变结束颜色", "ZCDHColor", "HotButtonColor2"}},
    };
    for (const auto& n : navItems) {
        QMenu* sub = nav->addMenu(QString::fromUtf8(n.caption));
        sub->menuAction()->setObjectName(QLatin1String(n.name));
        addColour(sub, n.start);
        addColour(sub, n.end);
    }
    QAction* tabbed = pmColor->addAction(QStringLiteral("窗体是否默认自动组合？"));
    tabbed->setObjectName(QStringLiteral("N11"));
    connect(tabbed, &QAction::triggered, this, [this] {
        RunAction([this] {
            const bool yes = AskYesNo(QStringLiteral("是否确定打开软件默认组合窗体界面？"));
            // Only stored; the answer changes nothing on the page that is open.
            WriteIniString(host.iniFile, QStringLiteral("MainForm"), QStringLiteral("MainShowFlag"),
                           yes ? QStringLiteral("True") : QStringLiteral("False"));
        });
    });
    // Must come after all entries have been added. The search goes through the submenus too, and a
    // divider is known by its leading dash, so no real caption may begin with one.
    for (QAction* a : pmColor->findChildren<QAction*>())
        if (a->text().startsWith(QLatin1Char('-'))) a->setEnabled(false); // inert rows
    connect(imgYS, &TImageEx::mouseDown, this, [this](QPoint at) { pmColor->popup(at); });

    pmBanner = new QMenu(this);
    QAction* n118 = pmBanner->addAction(QStringLiteral("更换图片"));
    n118->setObjectName(QStringLiteral("N118"));
    connect(n118, &QAction::triggered, this, [this] { RunAction([this] { replaceBanner(); }); });
    connect(suiImagePanel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmBanner->popup(suiImagePanel1->mapToGlobal(p)); });

    // The pages, each set up once for this guide page.
    for (const GroupRow& g : kGroups) {
        if (!*g.pageClass) continue;
        const TilePageDef* def = FindTilePage(QLatin1String(g.pageClass));
        // A group whose page is not defined gets none; its header then still fills the tree, and
        // the page in front stays there.
        if (!def) continue;
        auto* page = new TfrmRootFram(*def, host, pages);
        page->setObjectName(QLatin1String(g.page));
        pages->addWidget(page);
        m_pages.insert(QLatin1String(g.page), page);
    }
    resize(1000, 640);
}

// Gives null for a name without a page, so the result has to be tested before use.
TfrmRootFram* TfrmGuidForm::page(const QString& objectName) const {
    return m_pages.value(objectName);
}

TfrmRootFram* TfrmGuidForm::frontPage() const {
    return qobject_cast<TfrmRootFram*>(pages->currentWidget());
}

void TfrmGuidForm::Myclick(const QString& tileName) {
    if (host.runItem) host.runItem(tileName);
}

void TfrmGuidForm::ClickMainItem(const QString& name) {
    if (!name.isEmpty() && host.runItem) host.runItem(name);
}

void TfrmGuidForm::groupClick(const QString& group) {
    const GroupRow* row = groupRow(group);
    // A group without a page is left alone altogether: neither its tree nor the tab title is
    // touched.
    if (!row || !*row->page) return;
    if (TfrmRootFram* p = page(QLatin1String(row->page))) {
        p->showTiles();
        pages->setCurrentWidget(p);
    }
    TNavBar::Group* grp = ZCDHMain->group(group);
    // Rebuilt at every click, so the tree follows menu items that were shown or hidden since the
    // last time. clear() frees the old nodes; none may be kept from outside.
    grp->tree->clear();
    auto* root = new QTreeWidgetItem(grp->tree, {TranslateText(QStringLiteral("菜单树"))});
    // Only the home group reaches this with an empty menu item, and it takes the whole menu bar
    // instead of one submenu.
    if (!*row->menuItem) {
        if (QMenuBar* bar = host.menuRoot ? host.menuRoot->findChild<QMenuBar*>() : nullptr)
            AddActionsToTree(bar->actions(), root);
    } else {
        // If the menu has no such action, the tree ends up with its root node alone.
        AddMenuToTree(FindMenuAction(host.menuRoot, QLatin1String(row->menuItem)), root);
    }
    root->setExpanded(true);
    MainForm->setTabText(0, TranslateText(QString::fromUtf8(row->tabCaption)));
}

void TfrmGuidForm::FormShow() {
    // The home group's tree gets the whole main menu (tidying its separators).
    TNavBar::Group* home = ZCDHMain->group(QStringLiteral("bgSysMsg"));
    // Emptied first, so showing the form again does not add a second copy of the menu.
    home->tree->clear();
    auto* root = new QTreeWidgetItem(home->tree, {TranslateText(QStringLiteral("菜单树"))});
    if (QMenuBar* bar = host.menuRoot ? host.menuRoot->findChild<QMenuBar*>() : nullptr)
        AddActionsToTree(bar->actions(), root);
    root->setExpanded(true);
    TfrmRootMDI::FormShow();
    MainForm->setTabText(0, TranslateText(QStringLiteral("我的工作台")));
    // setActive sends no groupClicked, so groupClick does not run; the tree, the tab title and the
    // front page are therefore set by hand here.
    ZCDHMain->setActive(QStringLiteral("bgSysMsg"));
    if (TfrmRootFram* p = page(QStringLiteral("frmframsysmsg1"))) pages->setCurrentWidget(p);
    loadBannerPictures();

    // Group icons from Image/Dico, in name order, when of the list's height.
    const QDir dico(QDir(host.programFolder).filePath(QStringLiteral("Image/Dico")));
    int next = 0;
    for (const QString& f : dico.entryList(QDir::Files, QDir::Name)) {
        const QPixmap icon(dico.filePath(f));
        // Files passed over here do not use up a group, since next counts accepted icons. With
        // heights 16, 32 and 16 the first and third file go to the first two groups. Hidden groups
        // take an icon as well, and icons beyond the last group are ignored.
        if (icon.isNull() || icon.height() != 16) continue;
        if (next < ZCDHMain->groups.size()) ZCDHMain->groups[next].header->setIcon(QIcon(icon));
        ++next;
    }

    // From here on the name page means this colour and hides the method called above. A missing or
    // unreadable entry gives white.
    const auto page =
        ColorFromText(ReadIniString(host.iniFile, QStringLiteral("TileColor"), QStringLiteral("MainForm")));
    pages->setStyleSheet(QStringLiteral("QStackedWidget { background: %1; }")
                             .arg(page ? page->name() : QStringLiteral("white")));
    // Only the exact text "True" collapses the bar; a missing entry leaves it open.
    ZCDHMain->setCollapsed(ReadIniString(host.iniFile, QStringLiteral("ZCDHColor"),
                                         QStringLiteral("ZCDHForm")) == QLatin1String("True"));
    // Without the retail menu its group goes, and cannot be brought back.
    if (QAction* nqt = FindMenuAction(host.menuRoot, QStringLiteral("NQT")); !nqt || !nqt->isVisible()) {
        if (TNavBar::Group* qt = ZCDHMain->group(QStringLiteral("bgQT"))) {
            qt->hidden = true;
            // Clearing this as well keeps the group out of the customisation menu, where a tick
            // would show it again.
            qt->customisable = false;
        }
        ZCDHMain->setGroupHidden(QStringLiteral("bgQT"), true);
    }
    applyZcdhColors();
}

// Each end of a gradient is read on its own: a missing or unreadable key leaves that colour as it
// is, so a single stored key is enough to change one end.
void TfrmGuidForm::applyZcdhColors() {
    auto apply = [this](const char* k1, const char* k2, TNavBar::Style& style) {
        if (auto c =
                ColorFromText(ReadIniString(host.iniFile, QStringLiteral("ZCDHColor"), QLatin1String(k1))))
            style.start = *c;
        if (auto c =
                ColorFromText(ReadIniString(host.iniFile, QStringLiteral("ZCDHColor"), QLatin1String(k2))))
            style.end = *c;
    };
    // Title keys colour the group headers, Button keys the background of the bar and of its trees.
    // The styles change only in memory until applyStyles builds the sheet.
    apply("TitleColor1", "TitleColor2", ZCDHMain->stThirdGroupHeader);
    apply("ButtonColor1", "ButtonColor2", ZCDHMain->stThirdGroupBackGround);
    apply("HotButtonColor1", "HotButtonColor2", ZCDHMain->stThirdGroupHeaderHotTracked);
    apply("HitButtonColor1", "HitButtonColor2", ZCDHMain->stThirdGroupHeaderPressed);
    ZCDHMain->applyStyles();
}

void TfrmGuidForm::chooseColorFor(const QString& section, const QString& key) {
    const auto current = ColorFromText(ReadIniString(host.iniFile, section, key));
    const std::optional<QColor> chosen =
        chooseColor ? chooseColor(current.value_or(Qt::white)) : std::nullopt;
    if (!chosen) return; // cancelled: nothing stored, nothing changed
    // Stored before it is shown, because applyZcdhColors takes its colours from the ini file and
    // not from this value.
    WriteIniString(host.iniFile, section, key, ColorToText(*chosen));
    if (section == QLatin1String("ZCDHColor")) {
        applyZcdhColors();
    } else if (key == QLatin1String("MainForm")) {
        pages->setStyleSheet(QStringLiteral("QStackedWidget { background: %1; }").arg(chosen->name()));
    } else {
        // Every other key concerns the tiles, which take new colours only through a newly made
        // page.
        resetupHomeTiles();
    }
}

void TfrmGuidForm::resetupHomeTiles() {
    TfrmRootFram* home = page(QStringLiteral("frmframsysmsg1"));
    if (!home) return;
    // The old page has to live until the new one is made from its definition, which is why it is
    // released only at the end.
    const TilePageDef& def = home->page();
    // A fresh home page takes the new colours; its sub-pages are made anew when next opened.
    const int at = pages->indexOf(home);
    // Noted before the exchange, because the stack moves to another page by itself when the
    // current one is removed.
    const bool front = pages->currentWidget() == home;
    auto* fresh = new TfrmRootFram(def, host, pages);
    fresh->setObjectName(home->objectName());
    pages->insertWidget(at, fresh);
    pages->removeWidget(home);
    // removeWidget only takes the page out of the stack and does not free it. The deferred
    // deletion lets handlers still running on the page finish first.
    home->deleteLater();
    // Replaces the entry under the same name, so page() no longer hands out the page about to be
    // deleted.
    m_pages.insert(fresh->objectName(), fresh);
    if (front) pages->setCurrentWidget(fresh);
}

void TfrmGuidForm::replaceBanner() {
    const QString chosen = choosePicture ? choosePicture() : QString();
    if (!chosen.isEmpty()) {
        const QString folder = QDir(DataFolder()).filePath(QStringLiteral("Image"));
        QDir().mkpath(folder);
        // The name stays MainTop.jpg whatever type was chosen, as BannerPictureFile looks for this
        // name only. A PNG still loads, since Qt looks at a file's header to find its format.
        const QString target = QDir(folder).filePath(QStringLiteral("MainTop.jpg"));
        // Copied beside it first and then put in its place: the banner in use
        // stays until the new one is whole, also when the file chosen is the
        // banner itself.
        const QString copy = target + QStringLiteral(".new");
        // QFile::copy does not overwrite, so a copy left by an interrupted attempt would make this
        // one fail.
        QFile::remove(copy);
        // This form of rename reports through the code and does not throw. A failed copy is put
        // into the same code, so one branch cleans up and reports both.
        std::error_code replaced;
        if (QFile::copy(chosen, copy))
            std::filesystem::rename(copy.toStdString(), target.toStdString(), replaced);
        else
            replaced = std::make_error_code(std::errc::io_error);
        if (replaced) {
            QFile::remove(copy);
            ShowError(TranslateText(QStringLiteral("文件")) + QStringLiteral("【") + target +
                      QStringLiteral("】"));
            return;
        }
    }
    // Also reached after a cancelled choice, where it just reads the present pictures again.
    loadBannerPictures();
}

void TfrmGuidForm::loadBannerPictures() {
    // Each picture falls back on its own: if only Help1.png is missing, only the hot help button
    // is painted. These files come from the program folder, while the banner may also come from
    // the data folder.
    auto load = [this](const char* file, const QString& kind, bool hot) {
        const QPixmap pm(QDir(host.programFolder).filePath(QStringLiteral("Image/") + QLatin1String(file)));
        return pm.isNull() ? DrawnBannerButton(kind, hot) : pm;
    };
    imgHelp->setPicture(load("Help.png", QStringLiteral("Help"), false));
    imgYS->setPicture(load("Color.png", QStringLiteral("Color"), false));
    imgHelp->setHotPicture(load("Help1.png", QStringLiteral("Help"), true));
    imgYS->setHotPicture(load("Color1.png", QStringLiteral("Color"), true));
    const QString file = BannerPictureFile(DataFolder(), host.programFolder);
    // The cast holds because the constructor put a TBanner into suiImagePanel1. Setting the field
    // does not repaint, hence the update() after it; a null picture makes the banner paint itself.
    static_cast<TBanner*>(suiImagePanel1)->picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    suiImagePanel1->update();
}
