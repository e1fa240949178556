#pragma once
// The title bar of the data grid: bold centred titles on one or more levels
// ("金额|含税" and "金额|不含税" side by side show "金额" once above both), a
// background colour per title, and sort marks (▲ ascending, ▼ descending, with
// the key's order number when several columns sort). A click on a title is
// reported with the keyboard modifiers held at the click, so Ctrl+click can
// add a sort key.

#include <QHash>
#include <QHeaderView>

class GridHeader : public QHeaderView {
    Q_OBJECT
  public:
    explicit GridHeader(QWidget* parent = nullptr);

    // Number of title levels drawn (at least 1).
    void setLevelCount(int levels);
    int levelCount() const { return m_levels; }
    // Sort marks by logical section: order is 1-based; 0 clears.
    struct SortMark {
        int order = 0;
        bool ascending = true;
    };
    void setSortMarks(const QHash<int, SortMark>& marks);
    SortMark sortMark(int logicalIndex) const { return m_marks.value(logicalIndex); }

    // The caption of a section split into its levels.
    QStringList levelsOf(int logicalIndex) const;
    // The rectangle (in this widget) the text of a level of a section occupies:
    // a group level spans every adjacent shown section of the same group.
    QRect levelRect(int logicalIndex, int level) const;

    QSize sizeHint() const override;

  signals:
    void titleClicked(int logicalIndex, Qt::KeyboardModifiers modifiers);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    int levelHeight() const;
    // First and last visual index of the run of shown sections around visual v
    // whose captions share their first (level + 1) parts as a group.
    void groupRun(int visual, int level, int* firstVisual, int* lastVisual) const;
    QColor titleColorOf(int logicalIndex) const;

    int m_levels = 1;
    QHash<int, SortMark> m_marks;
    Qt::KeyboardModifiers m_clickModifiers;
};
