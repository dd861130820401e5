#include "ApiUrlLoader.h"

#include "LongPollRequest.h"
#include "NetworkAccess.h"

#include <QNetworkReply>

ApiUrlLoader::ApiUrlLoader(QNetworkReply *reply, const QString &apiMethodName, QObject *parent)
    : QObject(parent)
    , m_reply(reply)
    , m_apiMethodName(apiMethodName)
{
    m_reply->setParent(this);
    abortBeyond(m_reply, MAX_ANSWER_BYTES);
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        // An HTTP error status still carries the camera's body (an HTML page or a JSON
        // error); the body decides. Only a failed transport, or an answer abandoned
        // half-way, is an I/O error.
        const auto error = m_reply->error();
        const bool transportFailed = error == QNetworkReply::OperationCanceledError
            || m_reply->bytesAvailable() > MAX_ANSWER_BYTES
            || (error != QNetworkReply::NoError
                && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull());
        if (transportFailed)
            Q_EMIT ioError(this, m_reply->errorString());
        else
            Q_EMIT complete(this, m_reply->readAll());
    });
}

ApiUrlLoader::ApiUrlLoader(LongPollRequest *request, const QString &apiMethodName, QObject *parent)
    : QObject(parent)
    , m_apiMethodName(apiMethodName)
{
    request->setParent(this); // going away hangs up
    connect(request, &LongPollRequest::answered, this,
            [this](const QByteArray &body) { Q_EMIT complete(this, body); });
    connect(request, &LongPollRequest::failed, this,
            [this](const QString &message) { Q_EMIT ioError(this, message); });
}

ApiUrlLoader::~ApiUrlLoader()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    if (m_reply->isRunning())
        m_reply->abort();
}
