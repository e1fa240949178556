/*
 * Shows a page of clickable tiles that stand for main-menu items, with nested detail pages behind
 * some of them. SetupTiles fills the tile control's items from a page definition, binds each to
 * its menu item and calls relayout, which computes one rectangle per item under the same index.
 * Painting, hover and clicks work from those rectangles, so relayout must run after the items
 * change. A click runs the tile's onClick, which either starts the menu item through the host or
 * has the page open a detail page in its stack.
 */
#include "backoffice/shell/RootFram.h"

#include "backoffice/shell/MenuRegistry.h"
#include "core/Globals.h"
#include "core/Language.h"

#include <QAction>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Pixels. A large tile is as wide as two small ones and their gap: 2 * 120 + 8 = 248.
constexpr int kSmall = 120, kGap = 8, kMargin = 16, kHeader = 8;

QColor or_(const std::optional<QColor>& c, const QColor& fallback) {
    return c ? *c : fallback;
}
} // namespace

// ---- the tile control --------------------------------------------------------------------------

TTileControl::TTileControl(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events arrive only while a button is held, and the hover border would
    // not follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

int TTileControl::indexOf(const QString& name) const {
    for (int i = 0; i < items.size(); ++i)
        if (items[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TTileControl::relayout() {
    // Columns in group order; in a column small tiles go two a row, a large
    // tile takes a row of its own, in place order.
    m_rects = QVector<QRect>(items.size());
    // Tiles that are invisible or have a negative group never enter a column; they keep the null
    // rectangle, which painting and hit testing skip.
    QList<int> groups;
    for (const Item& it : items)
        if (it.visible && it.group >= 0 && !groups.contains(it.group)) groups << it.group;
    std::sort(groups.begin(), groups.end());
    int x = kMargin;
    for (int g : groups) {
        QList<int> members;
        for (int i = 0; i < items.size(); ++i)
            if (items[i].visible && items[i].group == g) members << i;
        // A stable sort, so tiles with the same place keep their order in items.
        std::stable_sort(members.begin(), members.end(),
                         [&](int a, int b) { return items[a].place < items[b].place; });
        int y = kMargin + kHeader, col = 0;
        for (int i : members) {
            if (items[i].large) {
                // A lone small tile leaves its row half filled, and the large one must start below
                // it. Small, large, small gives tops of 24, 152 and 280; the half row stays empty.
                if (col) y += kSmall + kGap;
                m_rects[i] = QRect(x, y, 2 * kSmall + kGap, kSmall);
                y += kSmall + kGap;
                col = 0;
            } else {
                m_rects[i] = QRect(x + col * (kSmall + kGap), y, kSmall, kSmall);
                if (++col == 2) {
                    col = 0;
                    y += kSmall + kGap;
                }
            }
        }
        // The column width of 248 plus a space of 24, so columns start at x = 16, 288, 560.
        x += 2 * kSmall + kGap + 3 * kGap;
    }
    // The minimum size makes the surrounding scroll area scroll; with its resizable setting it
    // would otherwise squeeze the control to the viewport and cut tiles off.
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

// Null rectangles add nothing to the union, so hidden tiles take no room. With no tile laid out,
// right() and bottom() are -1 and the result is 15 by 15.
QSize TTileControl::sizeHint() const {
    QRect all;
    for (const QRect& r : m_rects)
        all |= r;
    return QSize(all.right() + kMargin, all.bottom() + kMargin);
}

// The bound is that of m_rects, not of items: an item added since the last relayout gets a null
// rectangle and is not painted.
QRect TTileControl::tileRect(int index) const {
    return index >= 0 && index < m_rects.size() ? m_rects[index] : QRect();
}

int TTileControl::tileAt(const QPoint& p) const {
    for (int i = 0; i < m_rects.size(); ++i)
        if (!m_rects[i].isNull() && m_rects[i].contains(p)) return i;
    return -1;
}

// Takes the result of tileAt as it is: -1, for a gap between tiles, ends at the first test.
void TTileControl::clickTile(int index) {
    if (index < 0 || index >= items.size()) return;
    const Item& it = items[index];
    if (!it.visible || !it.enabled || !it.onClick) return;
    const auto click = it.onClick; // the click may rebuild the tiles
    click();
}

void TTileControl::mouseMoveEvent(QMouseEvent* e) {
    const int hot = tileAt(e->position().toPoint());
    // Repaints when the pointer enters another tile or a gap, not on every move within one tile.
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
}

void TTileControl::leaveEvent(QEvent*) {
    m_hot = -1;
    update();
}

void TTileControl::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) clickTile(tileAt(e->position().toPoint()));
}

void TTileControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, or_(colors.dhForm2, QColor(0xf4, 0xf7, 0xfb)));
    back.setColorAt(1, or_(colors.dhForm3, QColor(0xdc, 0xe6, 0xf2)));
    p.fillRect(rect(), back);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(9);
    p.setFont(font);
    for (int i = 0; i < items.size(); ++i) {
        const QRect r = tileRect(i);
        if (r.isNull()) continue;
        const Item& it = items[i];
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        if (it.large) {
            g.setColorAt(0, or_(colors.btLOne, QColor(0x2f, 0x7f, 0xc8)));
            g.setColorAt(1, or_(colors.btLThree, QColor(0x1d, 0x5a, 0x96)));
        } else {
            g.setColorAt(0, or_(colors.btOne, QColor(0xff, 0xff, 0xff)));
            g.setColorAt(1, or_(colors.btThree, QColor(0xe3, 0xec, 0xf6)));
        }
        QPainterPath path;
        // The half-pixel inset puts the one-pixel border on pixel centres, so antialiasing does
        // not smear it over two rows.
        path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.fillPath(path, g);
        QColor border = it.large ? or_(colors.btLTwo, QColor(0x17, 0x4a, 0x7c))
                                 : or_(colors.btTwo, QColor(0xb7, 0xc8, 0xdc));
        // A disabled tile under the pointer keeps its own border colour, though the line still
        // becomes thicker.
        if (i == m_hot && it.enabled) border = or_(colors.dhForm1, QColor(0xff, 0x9a, 0x1f));
        p.setPen(QPen(border, i == m_hot ? 2 : 1));
        p.drawPath(path);
        const QColor textColour = or_(colors.btFont, it.large ? QColor(Qt::white) : QColor(Qt::black));
        // The caption is aligned to the bottom of this strip and grows upwards when it wraps. In a
        // tile with its top at 24 the picture covers 38 to 85 and the strip starts at 103, so they
        // do not overlap.
        const QRect textRect(r.left() + 4, r.bottom() - 40, r.width() - 8, 38);
        const QRect picRect(r.center().x() - 24, r.top() + 14, 48, 48);
        if (!it.picture.isNull())
            p.drawPixmap(picRect, it.picture);
        else
            p.drawPixmap(picRect, TileGlyph(shownText(i), picRect.size(),
                                            it.large ? QColor(Qt::white) : QColor(0x2f, 0x7f, 0xc8)));
        // A tile whose window is not in the program yet reads greyed; header tiles never do.
        p.setPen(it.enabled || IsHeaderTile(it.name) ? textColour : QColor(0x90, 0x90, 0x90));
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, shownText(i));
    }
}

QString TTileControl::shownText(int index) const {
    return index >= 0 && index < items.size() ? WithoutAccelerator(items[index].text) : QString();
}

QPixmap TileGlyph(const QString& caption, QSize size, const QColor& colour) {
    QPixmap pm(size);
    // A new pixmap holds undefined pixels, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(3, 3, -3, -3);
    p.drawRoundedRect(r, 8, 8);
    QString letter;
    // Takes the first letter or digit and skips punctuation and spaces; a Chinese character counts
    // as a letter. A caption with neither leaves the frame empty.
    for (QChar c : caption)
        if (c.isLetterOrNumber()) {
            letter = c.toUpper();
            break;
        }
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(size.height() / 2);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, letter);
    return pm;
}

// ---- binding -----------------------------------------------------------------------------------

MenuItemState MenuItemStateOf(QWidget* menuRoot, const QString& name) {
    MenuItemState s;
    const MenuItemDef* def = FindMenuItemDef(name);
    QAction* a = FindMenuAction(menuRoot, name);
    // Both the table row and the action are needed; if either is missing, the state goes back with
    // its defaults.
    if (!def || !a) return s;
    s.exists = true;
    s.visible = a->isVisible();
    s.enabled = MenuItemEnabled(*def);
    s.caption = a->text();
    return s;
}

// Works in two passes: the first creates all items, so that item i belongs to page.tiles[i] and
// the list no longer grows while the second pass holds references into it. Calling it again
// replaces the old tiles.
void SetupTiles(const QString& folder, TTileControl* tiles, const TilePageDef& page, const TileHost& host,
                const std::function<void(int)>& openDetail) {
    tiles->colors = ReadTileColors(host.iniFile);
    tiles->items.clear();
    for (const TileDef& def : page.tiles) {
        TTileControl::Item it;
        it.name = QString::fromUtf8(def.name);
        it.text = TranslateText(QString::fromUtf8(def.caption));
        it.group = def.group;
        it.place = def.place;
        it.large = def.large;
        it.visible = false;
        tiles->items << it;
    }
    for (int i = 0; i < tiles->items.size(); ++i) {
        // Each tile on its own: whatever goes wrong with one leaves the others bound.
        TTileControl::Item& it = tiles->items[i];
        const TileDef& def = page.tiles[size_t(i)];
        try {
            const TileState s = BindTile(def, MenuItemStateOf(host.menuRoot, it.name), intLanguage);
            it.visible = s.visible;
            it.enabled = s.enabled;
            it.text = s.caption;
            const QString name = it.name;
            // A tile with a sub-page can be clicked whatever the state of its menu item, but
            // whether it is visible still comes from the binding. A tile with neither a sub-page
            // nor a menu item to run gets no onClick, and clicking it does nothing.
            if (def.subPage && *def.subPage) {
                it.enabled = true;
                // Captures the index, not the item, because the reference would dangle once the
                // items are rebuilt.
                it.onClick = [openDetail, i] {
                    if (openDetail) openDetail(i);
                };
            } else if (s.runsMenuItem) {
                const auto run = host.runItem;
                it.onClick = [run, name] {
                    if (run) run(name);
                };
            }
            const QString file = TilePicturePath(host.programFolder, folder, def.index);
            if (QFileInfo::exists(file)) it.picture = QPixmap(file); // unreadable: the glyph
        } catch (const std::exception&) {
            // The exception may have come after the binding made the tile visible, so it is hidden
            // again.
            it.visible = false;
        }
    }
    // Runs after all bindings, since visibility decides which tiles get a place.
    tiles->relayout();
}

// ---- the page ----------------------------------------------------------------------------------

TfrmRootFram::TfrmRootFram(const TilePageDef& page, const TileHost& host, QWidget* parent)
    : QWidget(parent), m_page(page), m_host(host) {
    setObjectName(QString::fromUtf8(page.className).replace(QLatin1String("Tfrm"), QLatin1String("frm")));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);
    auto* lay = new QVBoxLayout(Panel1);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_stack = new QStackedWidget(Panel1);
    lay->addWidget(m_stack, 1);
    pnlMain = new QWidget(m_stack);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* mainLay = new QVBoxLayout(pnlMain);
    mainLay->setContentsMargins(0, 0, 0, 0);
    // Wide pages scroll rather than cut off their last columns.
    auto* scroll = new QScrollArea(pnlMain);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    dtxTile1 = new TTileControl(scroll);
    dtxTile1->setObjectName(QStringLiteral("dtxTile1"));
    scroll->setWidget(dtxTile1);
    mainLay->addWidget(scroll);
    m_stack->addWidget(pnlMain);
    pnlBotoom = new QWidget(Panel1);
    pnlBotoom->setObjectName(QStringLiteral("pnlBotoom"));
    pnlBotoom->setVisible(false);
    lay->addWidget(pnlBotoom);
    btnBack = new QPushButton(QStringLiteral("← ") + TranslateText(QStringLiteral("返回")), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setVisible(false);
    btnBack->setFlat(true);
    // Inserted at position 0, so the button sits above the stack although it is created last.
    lay->insertWidget(0, btnBack, 0, Qt::AlignLeft);
    connect(btnBack, &QPushButton::clicked, this, &TfrmRootFram::showTiles);
    SetupTiles(QString::fromUtf8(page.folder), dtxTile1, page, m_host, [this](int i) { openDetail(i); });
}

// Looks at direct children of the stack only: a detail page has a stack of its own, and a page
// nested there could carry the same name.
TfrmRootFram* TfrmRootFram::detailControl(const QString& tileName) const {
    return m_stack->findChild<TfrmRootFram*>(tileName + QStringLiteral("DetailControl"),
                                             Qt::FindDirectChildrenOnly);
}

// The detail page stays in the stack, and openDetail finds it again instead of building a new one.
void TfrmRootFram::showTiles() {
    m_stack->setCurrentWidget(pnlMain);
    btnBack->setVisible(false);
}

void TfrmRootFram::openDetail(int index) {
    const TileDef& def = m_page.tiles[size_t(index)];
    const QString name = QString::fromUtf8(def.name);
    TfrmRootFram* sub = detailControl(name);
    if (!sub) {
        const TilePageDef* subPage = FindTilePage(QString::fromUtf8(def.subPage));
        // An unknown sub-page leaves the current page showing, with no message.
        if (!subPage) return;
        sub = new TfrmRootFram(*subPage, m_host, this);
        // Replaces the name the constructor set from the class name; detailControl searches for
        // this one, for example "N206DetailControl" for a tile "N206".
        sub->setObjectName(name + QStringLiteral("DetailControl"));
        // Adding the page makes it a child of the stack instead of this widget, which the
        // direct-children search in detailControl depends on.
        m_stack->addWidget(sub);
    }
    m_stack->setCurrentWidget(sub);
    btnBack->setVisible(true);
    // Sent on every opening, for a reused page as well as a new one, and after the page has become
    // the current one.
    emit detailShown(sub);
}
