#pragma once
// Goods photos: one photo per goods item and colour of its colour group, in
// JBGoodsPhoto (the photo as a JPEG file's bytes, or Null). The photo window
// adds the missing rows when it opens and writes each change at once. No
// window needed; every value is bound.

#include "core/db/Connection.h"

#include <QByteArray>
#include <QString>

// One empty row for every goods x colour of its colour group that has none
// yet (found by NOT EXISTS). Returns the rows added. Throws DbError.
int AddMissingPhotoRows(Connection& c);

// The picture as a JPEG file's bytes, at the encoder's default quality: a
// JPEG, BMP or any other picture Qt reads. An empty array when the bytes
// are no picture.
QByteArray PictureAsJpeg(const QByteArray& picture);
// The same for a file; an empty array when it cannot be read as a picture.
QByteArray PictureFileAsJpeg(const QString& path);

// Stores the photo of the goods and colour (replacing one there), or removes
// it (an empty array stores Null). Throws DbError; false when the goods and
// colour have no row.
bool SetGoodsPhoto(Connection& c, const QString& goodsNo, const QString& colorNo, const QByteArray& jpeg);
// The stored photo's bytes (empty for none).
QByteArray GoodsPhoto(Connection& c, const QString& goodsNo, const QString& colorNo);
// "另存为": writes the bytes to the file unchanged; false with the reason in *error.
bool SavePhotoToFile(const QByteArray& bytes, const QString& path, QString* error = nullptr);
