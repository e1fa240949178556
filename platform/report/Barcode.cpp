/*
 * Turns barcode data into a shape in symbol units and paints that shape onto a QPainter.
 * EncodeBarcode checks the data, has Zint build the symbol as vectors and copies bars and text
 * lines out of it, so the result outlives the Zint symbol. DrawBarcode scales those units to the
 * target box; where the encoder left an error it draws the data as plain text.
 */
#include "platform/report/Barcode.h"

#include <QPainter>
#include <algorithm>
#include <zint.h>

namespace {
// Lets unique_ptr free the Zint symbol on every return path; the vector data hangs off the symbol
// and goes with it.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
} // namespace

BarcodeShape EncodeBarcode(BarcodeType type, const QString& data) {
    BarcodeShape shape;
    if (data.isEmpty()) {
        shape.error = QStringLiteral("no data");
        return shape;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        shape.error = QStringLiteral("out of memory");
        return shape;
    }
    QByteArray bytes;
    if (type == BarcodeType::EAN13) {
        // isDigit also accepts digits of other scripts, which toLatin1 could not carry, so the
        // code limit leaves just 0 to 9.
        for (QChar c : data)
            if (!c.isDigit() || c.unicode() > 127) {
                shape.error = QStringLiteral("EAN-13 takes digits only");
                return shape;
            }
        if (data.size() != 12 && data.size() != 13) {
            shape.error = QStringLiteral("EAN-13 takes 12 or 13 digits");
            return shape;
        }
        // Twelve digits get their check digit from Zint, so 123456789012 becomes 1234567890128;
        // thirteen must already end in the right one, or encoding fails.
        symbol->symbology = data.size() == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
        bytes = data.toLatin1();
    } else {
        symbol->symbology = BARCODE_CODE128;
        for (QChar c : data)
            if (c.unicode() > 255) {
                shape.error = QStringLiteral("Code 128 takes Latin-1 text only");
                return shape;
            }
        bytes = data.toLatin1();
        symbol->input_mode = DATA_MODE;
    }
    symbol->show_hrt = 1;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings and still count as success, provided a vector was made.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        shape.error = QString::fromLatin1(symbol->errtxt);
        if (shape.error.isEmpty()) shape.error = QStringLiteral("cannot encode");
        return shape;
    }
    const zint_vector* v = symbol->vector;
    shape.size = QSizeF(v->width, v->height);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7) shape.bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (const zint_vector_string* s = v->strings; s; s = s->next) {
        BarcodeShape::Label l;
        l.position = QPointF(s->x, s->y);
        l.size = s->fsize;
        l.hAlign = s->halign;
        l.text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        shape.labels.append(l);
    }
    return shape;
}

void DrawBarcode(QPainter& painter, const QRectF& target, const BarcodeShape& shape, const QFont& font,
                 const QString& data) {
    // The size test also keeps the scale factors below from dividing by zero.
    if (!shape.isValid() || shape.size.isEmpty()) {
        painter.setFont(font);
        painter.drawText(target, Qt::AlignCenter, data);
        return;
    }
    const double sx = target.width() / shape.size.width();
    const double sy = target.height() / shape.size.height();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& r : shape.bars)
        painter.drawRect(QRectF(target.left() + r.left() * sx, target.top() + r.top() * sy, r.width() * sx,
                                r.height() * sy));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    for (const auto& l : shape.labels) {
        // The readable line follows the symbol's height, but never runs wider than the symbol.
        QFont f(font.family());
        // With size 10, sx 1 and sy 3 the factor is min(3, 2) = 2, giving 20 pixels; if that text
        // is 120 wide in a box of 100, it shrinks to int(20 * 100 / 120) = 16.
        f.setPixelSize(std::max(1, int(l.size * std::min(sy, sx * 2))));
        QFontMetricsF fm(f, painter.device());
        double w = fm.horizontalAdvance(l.text);
        if (w > target.width() && w > 0) {
            f.setPixelSize(std::max(1, int(f.pixelSize() * target.width() / w)));
            fm = QFontMetricsF(f, painter.device());
            w = fm.horizontalAdvance(l.text);
        }
        painter.setFont(f);
        // drawText starts at the left edge, so centred and right-aligned text is moved back by
        // half or all of its width.
        double x = target.left() + l.position.x() * sx;
        if (l.hAlign == 0)
            x -= w / 2;
        else if (l.hAlign == 2)
            x -= w;
        // Its descenders stay within the box too, as the printed font draws them.
        const double baseline = std::min(target.top() + l.position.y() * sy, target.bottom() - fm.descent());
        painter.drawText(QPointF(x, baseline), l.text);
    }
    painter.restore();
}
