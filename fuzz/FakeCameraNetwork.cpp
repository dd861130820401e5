#include "FakeCameraNetwork.h"

#include "cameraremoteapi/NetworkAccess.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <cstring>

void FakeRequest::setRequestBody(const QByteArray &body)
{
    m_requestBody = body;
    m_method = QJsonDocument::fromJson(body).object().value(QLatin1String("method")).toString();
}

FakeReply::FakeReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                     const QByteArray &requestBody, QObject *parent)
    : QNetworkReply(parent)
{
    setRequestBody(requestBody);
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void FakeReply::begin(int status, qint64 length)
{
    if (m_begun)
        return;
    m_begun = true;
    m_status = status;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QByteArray("Status"));
    if (length >= 0)
        setHeader(QNetworkRequest::ContentLengthHeader, length);
    Q_EMIT metaDataChanged();
}

void FakeReply::answer(int status, const QByteArray &body, qsizetype piece)
{
    if (isFinished())
        return;
    begin(status, body.size());
    // As the HTTP stack does: one readyRead and one downloadProgress per piece that came.
    piece = qMax<qsizetype>(1, piece);
    for (qsizetype at = 0; at < body.size() && isRunning(); at += piece) {
        m_body += body.mid(at, piece);
        Q_EMIT readyRead();
        Q_EMIT downloadProgress(m_body.size(), body.size());
    }
    end();
}

void FakeReply::stream(const QByteArray &piece, int status)
{
    if (isFinished())
        return;
    begin(status, -1);
    m_body += piece;
    Q_EMIT readyRead();
    if (isRunning())
        Q_EMIT downloadProgress(m_body.size(), -1);
}

void FakeReply::end()
{
    if (!isRunning())
        return; // aborted by a listener
    if (m_status >= 400)
        finish(ContentNotFoundError, QStringLiteral("HTTP error status"));
    else
        finish(NoError, QString());
}

void FakeReply::drop()
{
    if (!isFinished())
        finish(RemoteHostClosedError, QStringLiteral("Connection closed"));
}

void FakeReply::abort()
{
    if (!isFinished())
        finish(OperationCanceledError, QStringLiteral("Operation canceled"));
}

qint64 FakeReply::bytesAvailable() const
{
    return m_body.size() - m_read + QNetworkReply::bytesAvailable();
}

qint64 FakeReply::readData(char *data, qint64 maxSize)
{
    const qint64 n = qMin(maxSize, qint64(m_body.size()) - m_read);
    if (n <= 0)
        return isFinished() ? -1 : 0;
    if (data) // Qt skips bytes by reading them into nothing
        std::memcpy(data, m_body.constData() + m_read, size_t(n));
    m_read += n;
    return n;
}

void FakeReply::finish(NetworkError error, const QString &message)
{
    if (error != NoError) {
        setError(error, message);
        Q_EMIT errorOccurred(error);
    }
    setFinished(true);
    Q_EMIT finished();
}

FakeConnection::FakeConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &FakeConnection::onReadyRead);
    onReadyRead();
}

bool FakeConnection::isWaiting() const
{
    return m_complete && !m_answered && m_socket
        && m_socket->state() == QAbstractSocket::ConnectedState;
}

void FakeConnection::onReadyRead()
{
    m_in += m_socket->readAll();
    if (m_complete)
        return;
    const qsizetype headEnd = m_in.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    qsizetype length = 0;
    for (const QByteArray &line : m_in.left(headEnd).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (m_in.size() < headEnd + 4 + length)
        return;
    setRequestBody(m_in.mid(headEnd + 4, length));
    m_complete = true;
    Q_EMIT requestComplete();
}

void FakeConnection::answer(int status, const QByteArray &body, qsizetype piece)
{
    answerRaw("HTTP/1.1 " + QByteArray::number(status)
                  + " Status\r\nContent-Type: "
                    "application/json\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body,
              piece);
}

void FakeConnection::answerRaw(const QByteArray &bytes, qsizetype piece)
{
    if (!isWaiting())
        return;
    m_answered = true;
    piece = qMax<qsizetype>(1, piece);
    // Each piece is read before the next is written; the reader may hang up meanwhile,
    // and this connection goes with its socket.
    const QPointer<FakeConnection> self(this);
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        if (!self || !m_socket)
            return;
        m_socket->write(bytes.mid(at, piece));
        m_socket->flush();
        FakeCameraNetwork::settle();
    }
    if (self && m_socket)
        m_socket->disconnectFromHost();
}

void FakeConnection::drop()
{
    if (!isWaiting())
        return;
    m_answered = true;
    m_socket->abort();
}

QList<FakeRequest *> FakeCameraNetwork::pending() const
{
    QList<FakeRequest *> open;
    for (const auto &reply : m_replies) {
        if (reply && reply->isWaiting())
            open.append(reply);
    }
    for (const auto &connection : m_connections) {
        if (connection && connection->isWaiting())
            open.append(connection);
    }
    std::sort(open.begin(), open.end(),
              [](FakeRequest *a, FakeRequest *b) { return a->sequence < b->sequence; });
    return open;
}

FakeRequest *FakeCameraNetwork::oldest(const QString &method) const
{
    for (FakeRequest *request : pending()) {
        if (method.isEmpty() || request->method() == method)
            return request;
    }
    return nullptr;
}

FakeReply *FakeCameraNetwork::oldestGet() const
{
    for (const auto &reply : m_replies) {
        if (reply && reply->isWaiting() && reply->operation() == GetOperation)
            return reply;
    }
    return nullptr;
}

void FakeCameraNetwork::acceptConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new FakeConnection(socket, this);
        connection->sequence = ++m_requestCount;
        m_connections.removeIf([](const QPointer<FakeConnection> &c) { return c.isNull(); });
        m_connections.append(connection);
        // Gone with its socket, once answered or dropped.
        connect(socket, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
    }
}

QNetworkReply *FakeCameraNetwork::createRequest(Operation operation, const QNetworkRequest &request,
                                                QIODevice *outgoingData)
{
    const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
    auto *reply = new FakeReply(operation, request, body, this);
    reply->sequence = ++m_requestCount;
    m_replies.removeIf([](const QPointer<FakeReply> &r) { return r.isNull() || r->isFinished(); });
    m_replies.append(reply);
    return reply;
}

FakeCameraNetwork *FakeCameraNetwork::install()
{
    static FakeCameraNetwork *network = [] {
        auto *n = new FakeCameraNetwork;
        setNetworkAccessManager(n);
        connect(&n->m_server, &QTcpServer::newConnection, n, &FakeCameraNetwork::acceptConnections);
        if (!n->m_server.listen(QHostAddress::LocalHost))
            qFatal("FakeCameraNetwork: cannot listen on loopback");
        return n;
    }();
    return network;
}

DeviceDescription FakeCameraNetwork::cameraDescription()
{
    static const QByteArray xml
        = QByteArray(R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
 <device>
  <av:X_ScalarWebAPI_DeviceInfo xmlns:av="urn:schemas-sony-com:av">
   <av:X_ScalarWebAPI_ServiceList>
    <av:X_ScalarWebAPI_Service>
     <av:X_ScalarWebAPI_ServiceType>camera</av:X_ScalarWebAPI_ServiceType>
     <av:X_ScalarWebAPI_ActionList_URL>http://127.0.0.1:PORT/sony</av:X_ScalarWebAPI_ActionList_URL>
    </av:X_ScalarWebAPI_Service>
   </av:X_ScalarWebAPI_ServiceList>
  </av:X_ScalarWebAPI_DeviceInfo>
 </device>
</root>)")
              .replace("PORT", QByteArray::number(install()->m_server.serverPort()));
    return *DeviceDescription::parse(xml);
}

void FakeCameraNetwork::settle()
{
    // Loopback connections take a few rounds: accept, request, answer, close.
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
