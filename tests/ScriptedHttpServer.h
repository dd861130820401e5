/*
 * Gives tests an HTTP server whose replies the test itself decides. A socket's bytes are buffered
 * until one whole request is in; that request is recorded, shown to onRequest and passed to the
 * responder, whose ScriptedResponse then drives the writing. Each connection serves a single
 * request, so a client must connect again for the next one. Everything runs from socket and timer
 * signals, so the thread that owns the server needs a running event loop.
 */
#pragma once
// A small HTTP peer on 127.0.0.1 for answers the camera simulator does not give: any
// status and body chosen per request, after a delay, or a dropped or held connection.
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

struct ScriptedRequest
{
    QByteArray method;
    QByteArray path;
    QByteArray body;
    int index = 0; // 0 for the first request the server saw
};

struct ScriptedResponse
{
    // Drip: status line and headers at once, then the body one byte per dripIntervalMs.
    // Raw: the body is the whole answer, bytes as they are; the connection stays open
    // unless closeAfterRaw; with rawPiece, they go rawPiece bytes at a time, 1 ms apart.
    enum class Action { Answer, Drop, Hold, Drip, Raw } action = Action::Answer;
    int status = 200;
    QByteArray body;
    // Applies to each action, Drop and Hold included; at 0 the action runs at once, inside the
    // readyRead handler.
    int delayMs = 0;
    // Used by Answer and Drip; Raw sends no headers of its own.
    QByteArray contentType = "application/json";
    int dripIntervalMs = 1000;
    bool closeAfterRaw = false;
    int rawPiece = 0;
};

class ScriptedHttpServer
{
public:
    using Responder = std::function<ScriptedResponse(const ScriptedRequest &)>;

    explicit ScriptedHttpServer(Responder responder)
        : m_responder(std::move(responder))
    {
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
        // Port 0 lets the system pick a free port, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl url(const QString &path = QString()) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    QList<ScriptedRequest> requests() const { return m_requests; }
    // Runs when a whole request has arrived, before it is answered.
    std::function<void(const ScriptedRequest &)> onRequest;

private:
    void accept(QTcpSocket *socket)
    {
        // Shared pointers give each connection its own state, which goes when the socket's handler
        // does.
        auto buffer = std::make_shared<QByteArray>();
        auto handled = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, handled] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            // A request may come in several reads; until the blank line is in, wait for more.
            // Bytes after the handled request are ignored.
            if (*handled || end < 0)
                return;
            // Stays 0 without a Content-Length header, so a plain GET is complete at its blank
            // line.
            qsizetype length = 0;
            for (const QByteArray &line : buffer->left(end).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // With the headers ending at 60 and a length of 12, 76 bytes are needed: 60, the 4 of
            // the blank line, and the body.
            if (buffer->size() < end + 4 + length)
                return;
            *handled = true;
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            ScriptedRequest request {requestLine.value(0), requestLine.value(1),
                                     buffer->mid(end + 4, length), int(m_requests.size())};
            // Recorded before the callbacks run, so requests() already includes it there; its
            // index was the list's size before this append.
            m_requests.append(request);
            if (onRequest)
                onRequest(request);
            respond(socket, m_responder(request));
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    static void respond(QPointer<QTcpSocket> socket, const ScriptedResponse &response)
    {
        // The lambda copies the response, because the reference would dangle once a delay outlasts
        // the caller.
        auto send = [socket, response] {
            if (!socket)
                return;
            switch (response.action) {
            case ScriptedResponse::Action::Hold:
                return;
            case ScriptedResponse::Action::Drop:
                socket->abort();
                return;
            case ScriptedResponse::Action::Raw: {
                if (response.rawPiece <= 0) {
                    socket->write(response.body);
                    // Closes only after the pending bytes are written, unlike abort() above.
                    if (response.closeAfterRaw)
                        socket->disconnectFromHost();
                    return;
                }
                auto *pace = new QTimer(socket);
                auto sent = std::make_shared<qsizetype>(0);
                // A 10-byte body with rawPiece 4 goes as 4, 4 and 2 bytes; the count then reaches
                // 12 and the timer stops.
                QObject::connect(pace, &QTimer::timeout, socket, [socket, pace, sent, response] {
                    socket->write(response.body.mid(*sent, response.rawPiece));
                    socket->flush();
                    *sent += response.rawPiece;
                    if (*sent < response.body.size())
                        return;
                    pace->stop();
                    if (response.closeAfterRaw)
                        socket->disconnectFromHost();
                });
                pace->start(1);
                return;
            }
            case ScriptedResponse::Action::Drip: {
                socket->write("HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n"
                              + "Content-Type: " + response.contentType + "\r\n"
                              + "Content-Length: " + QByteArray::number(response.body.size())
                              + "\r\n\r\n");
                auto *drip = new QTimer(socket);
                auto sent = std::make_shared<qsizetype>(0);
                // The headers promise the full length, so the client keeps waiting. Three bytes at
                // 1000 ms arrive after 1, 2 and 3 s; the fourth tick stops the timer and leaves
                // the connection open.
                QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, sent, response] {
                    if (*sent < response.body.size())
                        socket->write(response.body.mid((*sent)++, 1));
                    else
                        drip->stop();
                });
                drip->start(response.dripIntervalMs);
                return;
            }
            case ScriptedResponse::Action::Answer:
                socket->write("HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n"
                              + "Content-Type: " + response.contentType + "\r\n"
                              + "Content-Length: " + QByteArray::number(response.body.size())
                              + "\r\nConnection: close\r\n\r\n" + response.body);
                socket->disconnectFromHost();
                return;
            }
        };
        // The socket is the timer's context, so a client that disconnects during the delay cancels
        // the answer.
        if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, socket.data(), send);
        else
            send();
    }

    Responder m_responder;
    QList<ScriptedRequest> m_requests;
    QTcpServer m_server; // last: its sockets go before the state their handlers use
};
