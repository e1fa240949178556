#pragma once
// The till's serial devices (pole display, a drawer hung on the display's
// port) through one open serial port at a time: com_rest closes it, com_init
// opens a numbered port ("Com1" to "Com4", through the same port map as the
// device files) at a speed, com_send writes bytes to it. The results tell the
// caller whether the call worked; the pole display ignores them. Opening is
// non-blocking: a port that cannot be opened fails at once.

#include <QByteArray>
#include <QString>
#include <functional>

// Closes the open port, if any. Always true.
bool com_rest();
// Opens COM port `port` (1 to 4) at `baud`, 8 data bits, no parity, one stop
// bit; an earlier open port is closed first. The device is the one the port
// map gives for "Com<port>" (section PortMap of the settings file, when one
// is set with SetSerialSettingsFile). False when it cannot be opened.
bool com_init(int port, int baud);
// Sends the bytes to the open port and waits (briefly) until they are written.
// False when no port is open or writing failed.
bool com_send(const char* bytes, int count);
bool com_send(const QByteArray& bytes);

// The settings file whose PortMap the serial ports follow ('' = built-in map).
void SetSerialSettingsFile(const QString& settingsFile);
// The device path of the open port, '' when none; the last open error.
QString SerialPortDevice();
QString SerialLastError();

// Opens the device of "Com<port>" at the speed, sends the bytes and closes it
// again, without touching the port com_init keeps. Throws DeviceError when
// the port cannot be opened or written.
void SendOnceToSerial(int port, int baud, const QByteArray& bytes, const QString& settingsFile = QString());

// Called with the device and speed each time a port has been opened and set
// up (tests look at the line while it is open); nullptr removes it.
void SetSerialOpenHook(std::function<void(const QString& device, int baud)> hook);
