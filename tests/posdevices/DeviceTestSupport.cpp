/*
 * Lets a pseudo-terminal pair stand in for a serial device: the constructor opens both ends, the
 * program opens the slave by its path, and the test reads the bytes from the master and the speed
 * from the slave's settings.
 */
#include "tests/posdevices/DeviceTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair() {
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // The slave stays open here too, so the master never sees a hang-up
    // between the program's opens and closes.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    if (m_slave >= 0) close(m_slave);
    if (m_master >= 0) close(m_master);
}

QByteArray PtyPair::read(int quietMs) {
    QByteArray out;
    for (;;) {
        pollfd p{m_master, POLLIN, 0};
        // The wait starts afresh after each chunk, so quietMs limits the gap between bytes, not
        // the whole read.
        if (poll(&p, 1, quietMs) <= 0) break;
        char buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, int(n));
    }
    return out;
}

int PtyPair::baud() const {
    termios t{};
    if (tcgetattr(m_slave, &t) != 0) return 0;
    switch (cfgetospeed(&t)) {
    case B2400: return 2400;
    case B9600: return 9600;
    case B19200: return 19200;
    default: return 0;
    }
}
