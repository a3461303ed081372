#pragma once

// Helpers shared by the exporter's tests: log lines at given instants, free
// loopback ports, plain HTTP requests and child processes that always end.

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>

// A seven-field log line at instant `t`, written in local time.
inline QByteArray logLine(qint64 t, const char *event, const QByteArray &client, const QByteArray &key,
                          const char *detail = "PC")
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(t);
    return at.toString("MM/dd/yyyy,HH:mm:ss").toLatin1() + "," + event + "," + client + ",1," + detail + ","
            + key + "\n";
}

inline bool appendTo(const QString &path, const QByteArray &text, QIODevice::OpenMode mode = QIODevice::Append)
{
    QFile f(path);
    return f.open(mode) && f.write(text) == text.size();
}

// A loopback port nobody listens on right now.
inline quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

struct HttpReply
{
    int status = 0;        // 0: no answer
    QByteArray headers;
    QByteArray body;
};

// GET http://127.0.0.1:port/path as HTTP/1.0 (the server closes the
// connection after the answer).
inline HttpReply httpGet(quint16 port, const QByteArray &path, int timeoutMs = 5000)
{
    HttpReply reply;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return reply;
    socket.write("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept: text/plain\r\n\r\n");
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        socket.waitForReadyRead(100);
        data += socket.readAll();
    }
    data += socket.readAll();
    const int split = data.indexOf("\r\n\r\n");
    if (split < 0 || !data.startsWith("HTTP/1."))
        return reply;
    reply.headers = data.left(split);
    reply.body = data.mid(split + 4);
    reply.status = data.mid(9, 3).toInt();
    return reply;
}

// Polls `ready` every 100 ms until it holds or `timeoutMs` has passed.
inline bool waitUntil(const std::function<bool()> &ready, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (ready())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(100);
    }
}

// A program run by a test: ended (TERM, then KILL) when the object goes,
// also when the test fails half-way.
class ChildProcess
{
public:
    ChildProcess() { process.setProcessChannelMode(QProcess::SeparateChannels); }
    ~ChildProcess() { stop(); }
    bool start(const QString &program, const QStringList &args)
    {
        process.start(program, args);
        return process.waitForStarted(10000);
    }
    bool running() const { return process.state() == QProcess::Running; }
    // Its exit code once it has ended by itself (-1 when it has not).
    int waitForExit(int timeoutMs)
    {
        if (!process.waitForFinished(timeoutMs))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // Its exit code after a TERM (-1 when it had to be killed or crashed).
    int stop()
    {
        if (process.state() == QProcess::NotRunning)
            return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QByteArray standardError() { return collectedErr += process.readAllStandardError(); }
    QByteArray standardOutput() { return collectedOut += process.readAllStandardOutput(); }

private:
    QProcess process;
    QByteArray collectedErr;
    QByteArray collectedOut;
};
