/*
 * Draws a picture that changes while the mouse is over it. ImageExTargetRect does the geometry
 * from plain values, and the widget passes it the current picture, size, layout and hover state at
 * each paint. Entering saves the shown picture and puts the hot one in its place; leaving restores
 * it, with m_active guarding against a second swap.
 */
#include "backoffice/shell/ImageEx.h"

#include <QMouseEvent>
#include <QPainter>

QRect ImageExTargetRect(QSize picture, QSize client, const ImageExLayout& layout, bool hovered) {
    const int w = picture.width(), h = picture.height();
    const int cw = client.width(), ch = client.height();
    int width = 0, height = 0;
    const bool fits = cw >= w && ch >= h;
    // Proportional without stretch only ever shrinks: a picture that fits the client area keeps
    // its own size.
    if ((!layout.stretch && !layout.proportional) || (layout.proportional && !layout.stretch && fits)) {
        width = w;
        height = h;
    } else if (layout.proportional && w > 0 && h > 0) {
        // The longer side is fitted first, then corrected if the other overflows. A 200x100
        // picture in a 300x100 area has r = 2: width 300 would need height 150, so height becomes
        // 100 and width 200; centring then moves it 50 to the right.
        const double r = double(w) / double(h);
        if (w > h) {
            width = cw;
            height = int(cw / r);
            if (height > ch) {
                height = ch;
                width = int(ch * r);
            }
        } else {
            height = ch;
            width = int(ch * r);
            if (width > cw) {
                width = cw;
                height = int(cw / r);
            }
        }
    } else {
        width = cw;
        height = ch;
    }
    QRect r(0, 0, width, height);
    if (layout.center) r.translate((cw - width) / 2, (ch - height) / 2);
    if (hovered) r.translate(-2, -2);
    return r;
}

TImageEx::TImageEx(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void TImageEx::setPicture(const QPixmap& p) {
    m_picture = p;
    pictureChanged();
}

void TImageEx::setStretch(bool on) {
    if (m_layout.stretch == on) return;
    m_layout.stretch = on;
    pictureChanged();
}

void TImageEx::setProportional(bool on) {
    if (m_layout.proportional == on) return;
    m_layout.proportional = on;
    pictureChanged();
}

void TImageEx::setCenter(bool on) {
    if (m_layout.center == on) return;
    m_layout.center = on;
    pictureChanged();
}

void TImageEx::setAutoSize(bool on) {
    m_autoSize = on;
    pictureChanged();
}

QRect TImageEx::TargetRect() const {
    return ImageExTargetRect(m_picture.size(), size(), m_layout, m_active);
}

void TImageEx::pictureChanged() {
    // An empty picture leaves the control's size alone, so it does not collapse to nothing.
    if (m_autoSize && m_picture.width() > 0 && m_picture.height() > 0) resize(m_picture.size());
    update();
}

void TImageEx::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(TargetRect(), m_picture);
}

void TImageEx::enterEvent(QEnterEvent*) {
    if (m_active) return;
    // The swap bypasses setPicture, so an auto-sized control keeps its size while hovered.
    m_saved = m_picture;
    m_picture = m_hot;
    // The pointer is the control's own, so leaving gives back whatever the
    // window under the mouse shows rather than forcing the arrow.
    setCursor(Qt::PointingHandCursor);
    m_active = true;
    update();
    emit OnActiveChange(true);
}

void TImageEx::leaveEvent(QEvent*) {
    if (!m_active) return;
    m_picture = m_saved;
    m_saved = QPixmap();
    unsetCursor();
    // Cleared before the signal, so a receiver that asks isActive() sees the new state.
    m_active = false;
    update();
    emit OnActiveChange(false);
}

void TImageEx::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit mouseDown(e->globalPosition().toPoint());
}

void TImageEx::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing outside the control cancels the click, as with an ordinary button.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}
