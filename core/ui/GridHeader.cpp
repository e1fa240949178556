/*
 * Paints the grid's horizontal title bar and turns a title click into a signal that carries the
 * keyboard modifiers. A caption is split at "|" into levels; groupRun finds the neighbouring
 * sections that share a prefix, levelRect turns that run into a rectangle, and paintSection draws
 * one section's slice of it. Captions and colours are read from the model while painting, whereas
 * the level count and sort marks are held here and request a repaint when they are set. The press
 * and release handlers share m_clickModifiers and work as a pair.
 */
#include "core/ui/GridHeader.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kTitleBackground(0xEE, 0xF2, 0xF7);
const QColor kTitleLine(0xC3, 0xCB, 0xD6);
const QColor kTitleText(0x22, 0x2B, 0x36);
const QColor kMarkColor(0x1F, 0x5F, 0xBF);

// Groups are compared by their whole prefix, not by the part at one level: "A|X|1" and "C|X|1"
// give the keys "A|X" and "C|X" at level 1, so the two X cells stay apart.
QString joinLevels(const QStringList& parts, int count) {
    return QStringList(parts.mid(0, count)).join(QLatin1Char('|'));
}
} // namespace

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // QHeaderView emits sectionClicked only while its sections are clickable, and
    // mouseReleaseEvent depends on that signal.
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignCenter);
    setMinimumSectionSize(16);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void GridHeader::setLevelCount(int levels) {
    // Kept at 1 or more because levelRect divides the height by this count.
    levels = qMax(1, levels);
    if (levels == m_levels) return;
    m_levels = levels;
    updateGeometry();
    viewport()->update();
}

void GridHeader::setSortMarks(const QHash<int, SortMark>& marks) {
    m_marks = marks;
    viewport()->update();
}

QStringList GridHeader::levelsOf(int logicalIndex) const {
    if (!model()) return {};
    const QString caption = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    return caption.split(QLatin1Char('|'));
}

int GridHeader::levelHeight() const {
    return fontMetrics().height() + 8;
}

QSize GridHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // With a font 16 pixels high a level takes 24, so two levels ask for 48.
    s.setHeight(m_levels * levelHeight());
    return s;
}

void GridHeader::groupRun(int visual, int level, int* firstVisual, int* lastVisual) const {
    const QStringList parts = levelsOf(logicalIndex(visual));
    const QString key = joinLevels(parts, level + 1);
    // A caption that ends at this level is a leaf with a cell of its own: at level 0 "金额" has one
    // part, which is not more than 1, so it does not join the run of "金额|含税".
    auto sameGroup = [&](int v) {
        const int l = logicalIndex(v);
        if (l < 0 || isSectionHidden(l)) return false;
        const QStringList p = levelsOf(l);
        return p.size() > level + 1 && joinLevels(p, level + 1) == key;
    };
    int a = visual;
    while (a > 0 && sameGroup(a - 1))
        --a;
    int b = visual;
    while (b + 1 < count() && sameGroup(b + 1))
        ++b;
    *firstVisual = a;
    *lastVisual = b;
}

QRect GridHeader::levelRect(int logicalIndex, int level) const {
    const int v = visualIndex(logicalIndex);
    if (v < 0 || isSectionHidden(logicalIndex)) return {};
    const QStringList parts = levelsOf(logicalIndex);
    const int h = levelHeight();
    const int total = height() > 0 ? height() : m_levels * h;
    const int rowH = total / m_levels;
    // A caption with more parts than levels ends on the last level: "A|B|C" on two levels has its
    // leaf at level 1, where paintSection writes the rest as "B|C".
    const int leafLevel = qMin(int(parts.size()) - 1, m_levels - 1);
    if (level < leafLevel) {
        int a = v, b = v;
        groupRun(v, level, &a, &b);
        const int x0 = sectionViewportPosition(this->logicalIndex(a));
        const int x1 = sectionViewportPosition(this->logicalIndex(b)) + sectionSize(this->logicalIndex(b));
        return QRect(x0, level * rowH, x1 - x0, rowH);
    }
    // The leaf fills from its own level to the bottom.
    const int top = leafLevel * rowH;
    // Using total - top also hands the leaf the remainder of the division: at 61 pixels and two
    // levels rowH is 30, the leaf of a two-part caption gets 31 and a one-part caption gets all
    // 61.
    return QRect(sectionViewportPosition(logicalIndex), top, sectionSize(logicalIndex), total - top);
}

QColor GridHeader::titleColorOf(int logicalIndex) const {
    if (!model()) return {};
    const QVariant v = model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole);
    return v.canConvert<QColor>() ? v.value<QColor>() : QColor();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    const QStringList parts = levelsOf(logicalIndex);
    const int leafLevel = qMin(int(parts.size()) - 1, m_levels - 1);
    const QColor own = titleColorOf(logicalIndex);
    for (int level = 0; level <= leafLevel; ++level) {
        QRect cell = levelRect(logicalIndex, level);
        cell.setY(cell.y() + rect.y());
        // Each section paints only its own slice of a group's cell, so the group's
        // centred text comes out whole when all slices are drawn.
        const QRect slice = cell.intersected(QRect(rect.x(), cell.y(), rect.width(), cell.height()));
        painter->setClipRect(slice);
        const bool leaf = level == leafLevel;
        painter->fillRect(slice, leaf && own.isValid() ? own : kTitleBackground);
        painter->setPen(kTitleLine);
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        painter->drawLine(cell.topRight(), cell.bottomRight());
        QString text = leaf ? QStringList(parts.mid(leafLevel)).join(QLatin1Char('|')) : parts.value(level);
        QRect textRect = cell.adjusted(3, 0, -3, 0);
        if (leaf) {
            const SortMark mark = m_marks.value(logicalIndex);
            if (mark.order > 0) {
                QString markText = mark.ascending ? QStringLiteral("▲") : QStringLiteral("▼");
                if (m_marks.size() > 1) markText += QString::number(mark.order);
                // With a text area 100 wide and w at 20, 100 exceeds 48, so both sides give up 20
                // and the title stays centred in 60. At a width of 40 only the right side gives
                // way.
                const int w = fontMetrics().horizontalAdvance(markText) + 4;
                QRect markRect = textRect;
                markRect.setLeft(textRect.right() - w);
                painter->setPen(kMarkColor);
                QFont small = font();
                small.setBold(false);
                painter->setFont(small);
                painter->drawText(markRect, Qt::AlignRight | Qt::AlignVCenter, markText);
                painter->setFont(font());
                // Keep the title centred in the cell while leaving the mark room.
                if (textRect.width() > 2 * w + 8)
                    textRect.adjust(w, 0, -w, 0);
                else
                    textRect.setRight(markRect.left());
            }
        }
        painter->setPen(kTitleText);
        text = fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignCenter, text);
    }
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent* e) {
    m_clickModifiers = e->modifiers();
    QHeaderView::mousePressEvent(e);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* e) {
    // A modifier counts when it is held at the press or at the release.
    m_clickModifiers |= e->modifiers();
    const int pressed = logicalIndexAt(e->position().toPoint());
    bool clicked = false;
    // The base class decides whether the release is a click or the end of a resize or move. It
    // emits sectionClicked during its own handler, so this short-lived connection has set the flag
    // by the time the handler returns.
    QMetaObject::Connection c =
        connect(this, &QHeaderView::sectionClicked, this, [&clicked](int) { clicked = true; });
    QHeaderView::mouseReleaseEvent(e);
    disconnect(c);
    if (clicked && pressed >= 0) emit titleClicked(pressed, m_clickModifiers);
    m_clickModifiers = {};
}
