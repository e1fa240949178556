/*
 * Stores, reads and converts the goods photos for callers that pass the connection in.
 * SetGoodsPhoto only updates, so AddMissingPhotoRows has to have made the row first. The
 * conversions report failure as an empty array, which SetGoodsPhoto would take as "remove the
 * photo", so a caller must test for it in between.
 */
#include "backoffice/basedata/GoodsPhotos.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QSqlQuery>

int AddMissingPhotoRows(Connection& c) {
    // The inner joins skip goods without a group and colours missing from JBColor. With three
    // colours in the group and one row present, two rows are added.
    QSqlQuery q = c.exec(QStringLiteral(
        "INSERT INTO JBGoodsPhoto(GoodsNo, ColorNo) "
        "SELECT a.GoodsNo, b.ColorNo FROM JBGoods a "
        "JOIN JBCGroupDetail b ON b.CGroupNo=a.CGroupNo JOIN JBColor o ON o.ColorNo=b.ColorNo "
        "WHERE NOT EXISTS(SELECT 1 FROM JBGoodsPhoto p WHERE p.GoodsNo=a.GoodsNo AND p.ColorNo=b.ColorNo)"));
    // Read before finish(), because an inactive query reports -1.
    const int added = q.numRowsAffected();
    q.finish();
    return added;
}

namespace {
// A failed read reaches this as a null image, so both callers leave that check to it.
QByteArray encodeJpeg(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(image)) return {};
    return bytes;
}
} // namespace

QByteArray PictureAsJpeg(const QByteArray& picture) {
    QImage image;
    if (!image.loadFromData(picture)) return {};
    return encodeJpeg(image);
}

QByteArray PictureFileAsJpeg(const QString& path) {
    QImageReader reader(path);
    return encodeJpeg(reader.read());
}

bool SetGoodsPhoto(Connection& c, const QString& goodsNo, const QString& colorNo, const QByteArray& jpeg) {
    // The Null carries the byte array type, so the parameter is bound as binary data even without
    // a value.
    const QVariant picture = jpeg.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(jpeg);
    QSqlQuery q = c.exec(QStringLiteral("UPDATE JBGoodsPhoto SET Picture=? WHERE GoodsNo=? AND ColorNo=?"),
                         {picture, goodsNo, colorNo});
    const int changed = q.numRowsAffected();
    q.finish();
    return changed > 0;
}

QByteArray GoodsPhoto(Connection& c, const QString& goodsNo, const QString& colorNo) {
    const QVariant v = c.scalar(
        QStringLiteral("SELECT Picture FROM JBGoodsPhoto WHERE GoodsNo=? AND ColorNo=?"), {goodsNo, colorNo});
    return v.isValid() && !v.isNull() ? v.toByteArray() : QByteArray();
}

bool SavePhotoToFile(const QByteArray& bytes, const QString& path, QString* error) {
    // QSaveFile replaces the target at commit(); if opening, writing or committing fails, a file
    // already there keeps its contents.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}
