#pragma once
// The legacy Chinese code page GBK, both ways. Everything inside the program
// and every file it owns is UTF-8; GBK is only for the devices and the
// outside files that need it (label software's text files, count files).
// The conversion goes through Qt's encoders by name, which ICU provides.

#include <QByteArray>
#include <QString>
#include <stdexcept>

class GbkError : public std::runtime_error {
  public:
    explicit GbkError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The text in GBK. A character GBK has no code for becomes "?"; *lossless
// (when given) tells whether every character had one. Throws GbkError when
// this Qt has no GBK encoder.
QByteArray ToGbk(const QString& text, bool* lossless = nullptr);
// GBK bytes as text. A byte sequence that is not GBK becomes U+FFFD; *valid
// (when given) tells whether all of it was GBK. Throws GbkError when this Qt
// has no GBK decoder.
QString FromGbk(const QByteArray& bytes, bool* valid = nullptr);
