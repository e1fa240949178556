#pragma once
// The hover picture: a picture that swaps to its hot picture while the mouse
// is over it, drawn 2 pixels up and left then, with the hand pointer. The
// guide page's banner buttons (help, colour settings) are made of it.
//
// Palette realisation and progressive display of a loading picture have no
// counterpart in Qt's painting and are left out.

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>

// Where the picture is drawn inside the control's client area: the picture's
// own size, a proportional fit (lengths truncated), or the whole client
// area; centred when asked; 2 pixels up and left while hovered.
struct ImageExLayout {
    bool stretch = false;
    bool proportional = false;
    bool center = false;
};
QRect ImageExTargetRect(QSize picture, QSize client, const ImageExLayout& layout, bool hovered);

class TImageEx : public QWidget {
    Q_OBJECT
  public:
    explicit TImageEx(QWidget* parent = nullptr);

    // The picture shown now (the hot picture while hovered).
    QPixmap Picture() const { return m_picture; }
    // Assigning while hovered is undone on leave: the normal picture returns.
    void setPicture(const QPixmap& p);
    QPixmap HotPicture() const { return m_hot; }
    void setHotPicture(const QPixmap& p) { m_hot = p; }

    void setStretch(bool on);
    void setProportional(bool on);
    void setCenter(bool on);
    // With AutoSize the control takes the picture's size, keeping its position.
    void setAutoSize(bool on);
    bool isActive() const { return m_active; }
    QRect TargetRect() const;

  signals:
    void OnActiveChange(bool active);
    void clicked();
    void mouseDown(QPoint globalPos);

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void pictureChanged();
    QPixmap m_picture, m_hot, m_saved;
    ImageExLayout m_layout;
    bool m_autoSize = false;
    bool m_active = false;
};
