#include "FakeCameraNetwork.h"

#include "cameraremoteapi/NetworkAccess.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstring>

FakeReply::FakeReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                     const QByteArray &requestBody, QObject *parent)
    : QNetworkReply(parent)
    , m_requestBody(requestBody)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_method
        = QJsonDocument::fromJson(requestBody).object().value(QLatin1String("method")).toString();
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

QList<FakeReply *> FakeCameraNetwork::pending() const
{
    QList<FakeReply *> open;
    for (const auto &reply : m_replies) {
        if (reply && reply->isRunning())
            open.append(reply);
    }
    return open;
}

FakeReply *FakeCameraNetwork::oldest(const QString &method) const
{
    for (FakeReply *reply : pending()) {
        if (method.isEmpty() || reply->method() == method)
            return reply;
    }
    return nullptr;
}

FakeReply *FakeCameraNetwork::oldestGet() const
{
    for (FakeReply *reply : pending()) {
        if (reply->operation() == GetOperation)
            return reply;
    }
    return nullptr;
}

QNetworkReply *FakeCameraNetwork::createRequest(Operation operation, const QNetworkRequest &request,
                                                QIODevice *outgoingData)
{
    const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
    auto *reply = new FakeReply(operation, request, body, this);
    ++m_requestCount;
    m_replies.removeIf([](const QPointer<FakeReply> &r) { return r.isNull() || r->isFinished(); });
    m_replies.append(reply);
    return reply;
}

FakeCameraNetwork *FakeCameraNetwork::install()
{
    static FakeCameraNetwork *network = [] {
        auto *n = new FakeCameraNetwork;
        setNetworkAccessManager(n);
        return n;
    }();
    return network;
}

DeviceDescription FakeCameraNetwork::cameraDescription()
{
    static const QByteArray xml = R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
 <device>
  <av:X_ScalarWebAPI_DeviceInfo xmlns:av="urn:schemas-sony-com:av">
   <av:X_ScalarWebAPI_ServiceList>
    <av:X_ScalarWebAPI_Service>
     <av:X_ScalarWebAPI_ServiceType>camera</av:X_ScalarWebAPI_ServiceType>
     <av:X_ScalarWebAPI_ActionList_URL>http://127.0.0.1:9/sony</av:X_ScalarWebAPI_ActionList_URL>
    </av:X_ScalarWebAPI_Service>
   </av:X_ScalarWebAPI_ServiceList>
  </av:X_ScalarWebAPI_DeviceInfo>
 </device>
</root>)";
    return *DeviceDescription::parse(xml);
}

void FakeCameraNetwork::settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
