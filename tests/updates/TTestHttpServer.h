#pragma once

// A minimal HTTP server on 127.0.0.1 for the update check: answers every GET with one fixed
// status and body, and remembers the paths it was asked for.

#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

class TTestHttpServer {
public:
    TTestHttpServer(int status, QByteArray body) : m_status(status), m_body(std::move(body)) {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { Accept(); });
        // Port 0 lets the system choose a free port, which Base() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString Base() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    const QStringList& Paths() const { return m_paths; }

private:
    void Accept() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request[socket] += socket->readAll();
                if (!m_request[socket].contains("\r\n\r\n")) return;
                // The second space-separated field of the request line, "GET /path HTTP/1.1", is
                // the path.
                m_paths << QString::fromLatin1(m_request[socket].split(' ').value(1));
                m_request.remove(socket);
                // Content-Length and Connection: close let the client know where the body ends;
                // "X" stands as the reason phrase.
                socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                              " X\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                              "Content-Length: " +
                              QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
    QStringList m_paths;
    QHash<QTcpSocket*, QByteArray> m_request;
};
