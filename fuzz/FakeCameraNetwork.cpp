#include "FakeCameraNetwork.h"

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

void FakeReply::answer(int status, const QByteArray &body, qsizetype piece)
{
    if (isFinished())
        return;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QByteArray("Status"));
    setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    Q_EMIT metaDataChanged();
    // As the HTTP stack does: one readyRead and one downloadProgress per piece that came.
    piece = qMax<qsizetype>(1, piece);
    for (qsizetype at = 0; at < body.size() && isRunning(); at += piece) {
        m_body += body.mid(at, piece);
        Q_EMIT readyRead();
        Q_EMIT downloadProgress(m_body.size(), body.size());
    }
    if (!isRunning())
        return; // aborted by a listener
    if (status >= 400)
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
