/*
 * Keeps one serial port open between calls in a state shared by the whole process, and reports
 * failures as false plus a stored text. com_init fills that state, com_send writes through it and
 * com_rest empties it. SendOnceToSerial shares openPort and writeAll but holds its own port and
 * throws. The settings file must be set before com_init, since the path is resolved only on
 * opening.
 */
#include "platform/device/SerialPort.h"

#include "platform/device/DevicePort.h"

#include <QSerialPort>
#include <functional>
#include <memory>

namespace {

// How long a send may wait for the bytes to leave; a display that does not
// take them must not hold the till.
constexpr int kWriteWaitMs = 1000;

std::function<void(const QString&, int)>& openHook() {
    static std::function<void(const QString&, int)> hook;
    return hook;
}

struct SerialState {
    // Null means no port is open; path counts only while this is set.
    std::unique_ptr<QSerialPort> port;
    QString path;
    QString settingsFile;
    QString lastError;
};

SerialState& state() {
    static SerialState s;
    return s;
}

std::unique_ptr<QSerialPort> openPort(int port, int baud, const QString& settingsFile, QString* error) {
    const QString path = DevicePathForPort(QStringLiteral("Com%1").arg(port), settingsFile);
    if (path.isEmpty()) {
        *error = QStringLiteral("Unknown port: Com%1").arg(port);
        return nullptr;
    }
    auto p = std::make_unique<QSerialPort>();
    p->setPortName(path);
    // QSerialPort opens the device without waiting for a carrier (O_NONBLOCK).
    if (!p->open(QIODevice::ReadWrite)) {
        *error = path + QStringLiteral(": ") + p->errorString();
        return nullptr;
    }
    p->setBaudRate(baud);
    p->setDataBits(QSerialPort::Data8);
    p->setParity(QSerialPort::NoParity);
    p->setStopBits(QSerialPort::OneStop);
    p->setFlowControl(QSerialPort::NoFlowControl);
    // The resolved path travels with the port, so com_init can read it back.
    p->setProperty("tessalyPath", path);
    if (openHook()) openHook()(path, baud);
    return p;
}

bool writeAll(QSerialPort& p, const QByteArray& bytes, QString* error) {
    if (bytes.isEmpty()) return true;
    if (p.write(bytes) != bytes.size()) {
        *error = p.errorString();
        return false;
    }
    // The time limit holds for each wait, not for the whole send: a device that keeps taking some
    // bytes within 1000 ms keeps the loop going.
    while (p.bytesToWrite() > 0) {
        if (!p.waitForBytesWritten(kWriteWaitMs)) {
            *error = p.errorString();
            return false;
        }
    }
    return true;
}

} // namespace

bool com_rest() {
    auto& s = state();
    if (s.port) {
        s.port->close();
        s.port.reset();
    }
    return true;
}

bool com_init(int port, int baud) {
    // Closing first lets the same device be opened again, but a failed open then leaves no port at
    // all.
    com_rest();
    auto& s = state();
    s.lastError.clear();
    s.port = openPort(port, baud, s.settingsFile, &s.lastError);
    s.path = s.port ? s.port->property("tessalyPath").toString() : QString();
    return s.port != nullptr;
}

bool com_send(const QByteArray& bytes) {
    auto& s = state();
    if (!s.port) {
        s.lastError = QStringLiteral("No serial port is open.");
        return false;
    }
    return writeAll(*s.port, bytes, &s.lastError);
}

bool com_send(const char* bytes, int count) {
    // Null or a count of zero or less becomes an empty send, which still fails when no port is
    // open.
    if (!bytes || count <= 0) return com_send(QByteArray());
    return com_send(QByteArray(bytes, count));
}

void SetSerialOpenHook(std::function<void(const QString& device, int baud)> hook) { openHook() = std::move(hook); }

void SetSerialSettingsFile(const QString& settingsFile) { state().settingsFile = settingsFile; }

QString SerialPortDevice() {
    const auto& s = state();
    return s.port ? s.path : QString();
}

QString SerialLastError() { return state().lastError; }

void SendOnceToSerial(int port, int baud, const QByteArray& bytes, const QString& settingsFile) {
    QString error;
    auto p = openPort(port, baud, settingsFile, &error);
    if (!p) throw DeviceError(error);
    // On a throw the unique_ptr destroys the port, which closes it.
    if (!writeAll(*p, bytes, &error)) throw DeviceError(error);
    p->close();
}
