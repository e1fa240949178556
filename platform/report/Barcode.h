#pragma once
// Barcodes of print templates, encoded by Zint and drawn as vector bars, so
// they stay sharp at any printer resolution.

#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

struct BarcodeShape {
    struct Label {
        QPointF position; // baseline point in symbol units
        double size = 0;  // font size in symbol units
        int hAlign = 0;   // 0 centre, 1 left, 2 right
        QString text;
    };
    QVector<QRectF> bars; // in symbol units
    QVector<Label> labels;
    QSizeF size;   // the whole symbol in symbol units
    QString error; // why the data could not be encoded (then nothing else is set)
    bool isValid() const { return error.isEmpty(); }
};

// Code 128 takes Latin-1 text; EAN-13 takes 12 digits (the check digit is
// added) or 13 digits (the check digit is verified).
BarcodeShape EncodeBarcode(BarcodeType type, const QString& data);

// Draws the symbol stretched into target (device coordinates); the human
// readable line uses the family of font. An invalid symbol draws its data as text.
void DrawBarcode(QPainter& painter, const QRectF& target, const BarcodeShape& shape, const QFont& font,
                 const QString& data);
