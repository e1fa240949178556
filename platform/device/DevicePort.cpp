/*
 * Turns a port name into a device path and lines into GBK bytes, then appends those bytes to the
 * device. WriteTextToPort runs these steps in that order. No state is kept: each write opens the
 * device and closes it again.
 */
#include "platform/device/DevicePort.h"

#include "core/Gbk.h"
#include "core/ProAndFunc.h"

#include <QFile>

QString DevicePathForPort(const QString& port, const QString& settingsFile) {
    const QString name = port.trimmed();
    if (name.isEmpty()) return {};
    if (!settingsFile.isEmpty()) {
        // The settings entry is looked up before the name is parsed, so it can also serve a port
        // the built-in map lacks, such as COM5.
        const QString mapped = ReadIniString(settingsFile, QStringLiteral("PortMap"), name).trimmed();
        if (!mapped.isEmpty()) return mapped;
    }
    const QString upper = name.toUpper();
    bool ok = false;
    if (upper.startsWith(QLatin1String("COM"))) {
        const int n = upper.mid(3).toInt(&ok);
        // "com3" gives n = 3 and /dev/ttyS2; "COM" or "COM5" falls through to the empty result.
        if (ok && n >= 1 && n <= 4) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    } else if (upper.startsWith(QLatin1String("LPT"))) {
        const int n = upper.mid(3).toInt(&ok);
        if (ok && n >= 1 && n <= 3) return QStringLiteral("/dev/lp%1").arg(n - 1);
    }
    return {};
}

void WriteToDevice(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) throw DeviceError(QStringLiteral("No device file is named."));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw DeviceError(path + QStringLiteral(": ") + f.errorString());
    // A short write counts as a failure, even if some bytes went out.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw DeviceError(path + QStringLiteral(": ") + f.errorString());
    f.close();
}

QByteArray DeviceTextBytes(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        out += ToGbk(line);
        out += "\r\n";
    }
    return out;
}

void WriteTextToPort(const QString& port, const QStringList& lines, const QString& settingsFile) {
    const QString path = DevicePathForPort(port, settingsFile);
    if (path.isEmpty()) throw DeviceError(QStringLiteral("Unknown port: ") + port);
    WriteToDevice(path, DeviceTextBytes(lines));
}
