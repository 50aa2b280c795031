/*
 * Listens on a loopback port chosen by the system and gathers every connection's bytes into one
 * request buffer. It replies only when the headers are complete and, if a Content-Length header is
 * present, the whole body has arrived. Each new connection clears the buffer, so request() holds
 * the latest one.
 */
#pragma once
// A small HTTP server on the loopback address for tests: answers every
// request (once its body is complete) with the given bytes, or never
// answers.  The last request is kept whole.

#include <QHostAddress>
#include <QObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

class LoopbackHttp : public QObject {
public:
    explicit LoopbackHttp(QByteArray body, bool answer = true) : m_body(std::move(body)), m_answer(answer)
    {
        // With no port given, the system picks a free one; url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = m_server.nextPendingConnection();
            m_request.clear();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                m_request += s->readAll();
                const qsizetype end = m_request.indexOf("\r\n\r\n");
                if (!m_answer || end < 0)
                    return;
                const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("(?i)content-length:\\s*(\\d+)"))
                                                           .match(QString::fromLatin1(m_request.left(end)));
                // Example: with the blank line at offset 100 and Content-Length 5, the reply waits
                // until the buffer holds 109 bytes (100 + 4 + 5).
                if (length.hasMatch() && m_request.size() - end - 4 < length.captured(1).toLongLong())
                    return;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                         + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                s->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/dip").arg(m_server.serverPort()); }
    const QByteArray &request() const { return m_request; }
    QByteArray requestBody() const { return m_request.mid(m_request.indexOf("\r\n\r\n") + 4); }

private:
    QTcpServer m_server;
    QByteArray m_body;
    bool m_answer;
    QByteArray m_request;
};
