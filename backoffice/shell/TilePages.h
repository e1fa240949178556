#pragma once
// The tile pages as data: every page of tiles the guide page shows (the home
// page, one page per module and the sub-pages a detail tile opens), each with
// its picture folder and its tiles; and the rules that bind a tile to the
// main-menu item of its name. Nothing here draws: the tile control
// (TileControl.h) shows what these rules decide.

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

struct TileDef {
    int index;           // position in the page: the picture is "<index>.png"
    const char* name;    // the main-menu item it stands for (case ignored)
    const char* caption; // its own caption, replaced by the menu item's
    int group;           // column; -1 places it nowhere
    int place;           // row in the column
    bool large;          // double width, large-tile colours
    const char* subPage; // the page a detail tile opens; empty for a plain tile
};

struct TilePageDef {
    const char* className; // "TfrmFramJH"
    const char* folder;    // below Image/ of the program folder, "/" separated
    std::vector<TileDef> tiles;
};

// Every page, the home page first.
const std::vector<TilePageDef>& TilePages();
const TilePageDef* FindTilePage(const QString& className);

// The home page's three column-header tiles, shown without a menu item.
bool IsHeaderTile(const QString& name);
// Their English texts.
QString HeaderTileEnglish(const QString& name);

// What the main menu says about an item, as a tile needs it.
struct MenuItemState {
    bool exists = false;
    bool visible = false;
    bool enabled = false;
    QString caption; // as the menu shows it, accelerator mark included
};

// What a tile shows and does after binding.
struct TileState {
    bool visible = false;
    bool enabled = false;
    QString caption;
    bool runsMenuItem = false; // a click runs the menu item (a detail tile opens its sub-page)
};

// A tile bound to its menu item: the item's visibility and caption; a click
// runs the item unless the tile opens a sub-page. Without an item the tile
// is hidden, except the header tiles, which keep their own caption (English
// in language 1).
TileState BindTile(const TileDef& tile, const MenuItemState& item, int language);

// The picture file of a tile: <program folder>/Image/<folder>/<index>.png.
QString TilePicturePath(const QString& programFolder, const QString& folder, int index);

// ---- colours as the settings file keeps them ------------------------------------------
// One of the sixteen basic names ("clBlack" ... "clWhite") or "$" followed by
// eight hexadecimal digits of 0x00BBGGRR. Anything else reads as not set.
std::optional<QColor> ColorFromText(const QString& text);
QString ColorToText(const QColor& colour);

// The tile colours of [TileColor]; a missing key leaves the control's default.
struct TileColors {
    std::optional<QColor> btOne, btTwo, btThree;     // small tiles: start, border, end
    std::optional<QColor> btLOne, btLTwo, btLThree;  // large tiles
    std::optional<QColor> btFont;                    // text (black when not set)
    std::optional<QColor> dhForm1, dhForm2, dhForm3; // focus, background start and end
};
TileColors ReadTileColors(const QString& iniFile);
