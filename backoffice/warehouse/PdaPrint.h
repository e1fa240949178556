#pragma once
// The hand-held print server without its window: hand-held terminals in the
// warehouse open a TCP connection, send one line naming a kind of document
// and its number ("2" + a transfer's number + CR LF) and close; the back
// office prints that document with the kind's template on the default
// printer, without any dialog, and writes one log line per request.
//
// The templates are PDAPrint/<kind>.frf in the data folder; one missing there
// is first copied from the default the program ships.

#include "core/db/Connection.h"

#include <QHostAddress>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QTcpServer>
#include <QVector>
#include <functional>

class DataSet;
class QTcpSocket;
class QTimer;

struct PdaPrintKind {
    QChar code;        // the request's first character: '1', '2', '3'
    QString table;     // the master table ("CKMove")
    QString caption;   // the combo's item ("调拨单")
    QString masterKey; // dictionary keys of master, lines and colour-size rows
    QString detailKey;
    QString detailCSKey;
    QString windowName;   // the kind's window, which chooses the template ("frmCKMove")
    QString templateFile; // "CKMove.frf"
};
// Deliveries ("1"), transfers ("2"), method-one stock-takes ("3").
const QVector<PdaPrintKind>& PdaPrintKinds();
const PdaPrintKind* PdaPrintKindForCode(QChar code);
const PdaPrintKind* PdaPrintKindForCaption(const QString& caption);
const PdaPrintKind* PdaPrintKindForWindow(const QString& windowName);

// The template file of the kind's window in the data folder's PDAPrint/,
// copied there from the shipped default when missing. Throws DbError when it
// can be neither found nor made.
QString PdaTemplatePath(const QString& windowName);

// Opens the kind's document `number` (bound, never pasted) read-only: master,
// lines and colour-size rows (sorted by line, colour and size names where it
// has them). Throws DbError, also for a dictionary without the kind's keys.
void OpenPdaDocument(Connection& c, const PdaPrintKind& kind, const QString& number, DataSet& main,
                     DataSet& detail, DataSet& detailCS);

// One request line, processed to its end: the document opened and printed.
// Returns the log line: "打印成功：" + number; "没有可打印的数据。" + number for
// a number the kind does not have (nothing printed); "该模块没有SQL语句！" and
// the line for an unknown kind; otherwise the failure's message. Empty for an
// empty line. Never shows anything.
QString ProcessPDARequest(Connection& c, const QString& line);

// Listens for the terminals. Requests are read on the main thread from each
// connection up to CR LF, decoded from GBK, queued and processed one at a
// time, each to its end, in the order they arrived; nothing is sent back. A
// connection whose line grows past 256 bytes, or that stays silent for 10
// seconds (setSilenceTimeout), is closed with a log line.
class PdaPrintServer : public QObject {
    Q_OBJECT
  public:
    using Processor = std::function<QString(const QString& line)>;
    explicit PdaPrintServer(Processor processor, QObject* parent = nullptr);
    ~PdaPrintServer() override;

    // Stops listening first; false with the reason when the address or port
    // cannot be opened (the server then stays stopped).
    bool start(const QString& address, quint16 port, QString* error = nullptr);
    void stop();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }

    static constexpr int kMaxLineBytes = 256;
    // How long a connection may stay silent before its line is complete.
    void setSilenceTimeout(int ms) { m_silenceMs = ms; }

  signals:
    void logLine(const QString& line);

  private:
    void acceptConnections();
    void readFrom(QTcpSocket* socket);
    void drop(QTcpSocket* socket, const QString& why);
    void processQueue();

    Processor m_processor;
    QTcpServer m_server;
    QQueue<QString> m_queue;
    bool m_processing = false;
    int m_silenceMs = 10000;
};
