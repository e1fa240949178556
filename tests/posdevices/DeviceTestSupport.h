#pragma once
// A pseudo-terminal pair standing for a serial device: the program opens the
// slave through the port map, the test reads what arrived on the master.

#include <QByteArray>
#include <QString>

class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    bool ok() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    // Everything that arrives until the line has been quiet for quietMs.
    QByteArray read(int quietMs = 150);
    // The output speed the slave's line is set to (e.g. 9600), 0 when unknown.
    int baud() const;

  private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
