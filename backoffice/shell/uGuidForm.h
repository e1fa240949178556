#pragma once
// The guide page "导航窗体" (frmGuidForm): a banner, a navigation bar with one
// group per module, each with the tree of its main menu, and the tile page of
// the chosen module. It keeps no list of modules of its own: every tree leaf
// and every tile runs the main-menu item of its name and shows exactly what
// the menu shows. It also edits the look of itself and of the tile pages,
// kept in ConfigServer.ini ([MainForm], [TileColor], [ZCDHColor]).

#include "backoffice/shell/RootFram.h"
#include "core/ui/Root.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TImageEx;

// Copies the sub-items of a menu under a tree node: one node per visible
// item with a caption (its name kept on the node), sub-items below their
// item's node. Separators below are hidden in the menu, and so is every
// submenu that holds nothing but separators. True when something other than
// separators was found.
bool AddActionsToTree(const QList<QAction*>& subItems, QTreeWidgetItem* parent);
bool AddMenuToTree(QAction* item, QTreeWidgetItem* parent);
// The name a tree node carries (empty for the root).
QString TreeNodeName(const QTreeWidgetItem* node);

// The navigation bar: group headers in bar order, the active group's tree
// below its header, collapsible, with a customisation menu of its groups.
class TNavBar : public QWidget {
    Q_OBJECT
  public:
    explicit TNavBar(QWidget* parent = nullptr);
    struct Group {
        QString name;    // "bgJB"
        QString caption; // "资料管理"
        QPushButton* header = nullptr;
        QTreeWidget* tree = nullptr;
        bool hidden = false;
        bool customisable = true; // offered in the customisation menu
    };
    QList<Group> groups;
    QPushButton* btnCollapse;
    void addGroup(const QString& name, const QString& caption, const QString& treeName);
    Group* group(const QString& name);
    void setGroupHidden(const QString& name, bool hidden);
    void setActive(const QString& name);
    QString active() const { return m_active; }
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    // The customisation menu: one check item per offered group.
    QMenu* customisationMenu();
    // The four style items: gradient start and end of each.
    struct Style {
        QColor start, end;
    };
    Style stThirdGroupBackGround{QColor(0xf3, 0xf6, 0xfa), QColor(0xe2, 0xe9, 0xf2)};
    Style stThirdGroupHeader{QColor(0xe8, 0xf0, 0xfa), QColor(0xc6, 0xd7, 0xec)};
    Style stThirdGroupHeaderHotTracked{QColor(0xff, 0xf4, 0xd6), QColor(0xff, 0xd9, 0x8a)};
    Style stThirdGroupHeaderPressed{QColor(0xff, 0xd0, 0x8a), QColor(0xf9, 0xb0, 0x4a)};
    void applyStyles();

  signals:
    void groupClicked(const QString& name);

  private:
    void relayout();
    QString m_active;
    bool m_collapsed = false;
    QMenu* m_custom = nullptr;
};

class TfrmGuidForm : public TfrmRootMDI {
    Q_OBJECT
  public:
    explicit TfrmGuidForm(QWidget* owner = nullptr);

    QWidget* suiImagePanel1; // the banner
    QLabel* Image1;          // the logo
    TImageEx *imgHelp, *imgYS;
    TNavBar* ZCDHMain;
    QTabWidget* MainForm;
    QWidget* TabSheet1;
    QStackedWidget* pages; // the tile pages, one in front
    QMenu* pmColor;
    QMenu* pmBanner; // "更换图片"

    // The embedded page of a navigation group, by its name ("frmFramJH1").
    TfrmRootFram* page(const QString& objectName) const;
    TfrmRootFram* frontPage() const;

    // Runs the main-menu item of the tile's name (ignoring case); nothing when there is none.
    void Myclick(const QString& tileName);
    void ClickMainItem(const QString& name);
    void groupClick(const QString& group);

    // Where the menu lives and how an item runs; the main window by default.
    TileHost host;
    // The colour dialog; empty when cancelled. Tests put their own here.
    static std::function<std::optional<QColor>(const QColor& initial)> chooseColor;
    // The picture file dialog; empty when cancelled.
    static std::function<QString()> choosePicture;

    // The colour items of pmColor: pick, store, apply (cancel changes nothing).
    void chooseColorFor(const QString& section, const QString& key);
    void replaceBanner();
    void loadBannerPictures();

  protected:
    void FormShow() override;

  private:
    void applyZcdhColors();
    void resetupHomeTiles();
    QHash<QString, TfrmRootFram*> m_pages;
};

// The banner picture's file: a replaced one in the data folder wins over the
// program's own; empty when neither exists.
QString BannerPictureFile(const QString& dataFolder, const QString& programFolder);
// Our own pictures for the banner and its buttons, drawn when the files are missing.
QPixmap DrawnBanner(QSize size);
QPixmap DrawnBannerButton(const QString& kind, bool hot);
