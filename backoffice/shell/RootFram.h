#pragma once
// A tile page (TfrmRootFram) and its tile control: tiles laid out in columns,
// small and large, drawn with the colours of the settings file over a
// gradient, each with its picture (or a plain glyph of ours when the picture
// file is missing) and its caption at the bottom. A detail tile shows its
// sub-page in place of the tiles, with a way back.
//
// Every page is one row of the tile table (TilePages.h); SetupTiles binds its
// tiles by name, ignoring case, to the main menu of the window given as the
// menu host: visibility, enabled state, caption and click.

#include "backoffice/shell/TilePages.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;
class QStackedWidget;

class TTileControl : public QWidget {
    Q_OBJECT
  public:
    explicit TTileControl(QWidget* parent = nullptr);

    struct Item {
        QString name;
        QString text;
        int group = -1, place = 0;
        bool large = false;
        bool visible = true;
        bool enabled = true;
        QPixmap picture; // empty: the plain glyph
        std::function<void()> onClick;
    };
    QList<Item> items;
    TileColors colors;

    int indexOf(const QString& name) const; // case ignored; -1 when none
    // The caption a tile draws: its menu item's, without the accelerator mark.
    QString shownText(int index) const;
    // Where a tile is drawn now; empty for a hidden or unplaced tile.
    QRect tileRect(int index) const;
    // Clicks a tile as the mouse does (a hidden or disabled tile does nothing).
    void clickTile(int index);
    void relayout();
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;

  private:
    int tileAt(const QPoint& p) const;
    QVector<QRect> m_rects;
    int m_hot = -1;
};

// Where a tile page finds the main menu and how it runs an item.
struct TileHost {
    QWidget* menuRoot = nullptr;                 // the main window holding the menu bar
    std::function<void(const QString&)> runItem; // runs the item of that name (the guide page's Myclick)
    QString programFolder;                       // holds Image/
    QString iniFile;                             // ConfigServer.ini
};

class TfrmRootFram : public QWidget {
    Q_OBJECT
  public:
    TfrmRootFram(const TilePageDef& page, const TileHost& host, QWidget* parent = nullptr);

    const TilePageDef& page() const { return m_page; }
    QWidget* Panel1;
    QWidget* pnlBotoom; // hidden on every page
    QWidget* pnlMain;
    TTileControl* dtxTile1;
    QPushButton* btnBack; // back from a sub-page to the tiles (hidden on the tiles)

    // The sub-page a detail tile shows (null until first opened).
    TfrmRootFram* detailControl(const QString& tileName) const;
    // Shows the tiles again.
    void showTiles();

  signals:
    void detailShown(TfrmRootFram* sub);

  private:
    void openDetail(int index);
    const TilePageDef& m_page;
    TileHost m_host;
    QStackedWidget* m_stack;
};

// Binds every tile of the control to the menu and applies the colours of
// the settings file; each tile on its own, so a failure costs only that tile.
void SetupTiles(const QString& folder, TTileControl* tiles, const TilePageDef& page, const TileHost& host,
                const std::function<void(int)>& openDetail);
// The state of a menu item by name as the tiles and the guide page see it.
MenuItemState MenuItemStateOf(QWidget* menuRoot, const QString& name);
// The plain glyph a tile without its picture shows.
QPixmap TileGlyph(const QString& caption, QSize size, const QColor& colour);
