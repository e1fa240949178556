#pragma once
// The till's port names ("Com1" to "Com4", "LPT1" to "LPT3", as the settings
// store them) and the device files they stand for, and the writer that sends
// bytes or text lines to such a file. A receipt printer on a parallel or
// serial port takes whatever is written to its device file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

class DeviceError : public std::runtime_error {
  public:
    explicit DeviceError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The device file of a port: Com1-Com4 are /dev/ttyS0-/dev/ttyS3 and LPT1-LPT3
// are /dev/lp0-/dev/lp2 unless section "PortMap" of the settings file names
// another file for the port (key = the port name, matched without regard to
// case). An empty settings file name uses the built-in map only. A port the
// map does not know gives an empty text.
QString DevicePathForPort(const QString& port, const QString& settingsFile = QString());

// Writes the bytes to the device file (opened for writing and appending, as a
// character device is) and flushes it. Throws DeviceError with the file's
// message when it cannot be opened or written.
void WriteToDevice(const QString& path, const QByteArray& bytes);

// The lines as a device prints them: each ended by CR LF, in GBK.
QByteArray DeviceTextBytes(const QStringList& lines);

// Writes the lines to the device file of the port (DeviceTextBytes); throws
// DeviceError when the port is unknown or the file cannot be written.
void WriteTextToPort(const QString& port, const QStringList& lines, const QString& settingsFile = QString());
