#include "ApiUrlLoader.h"

#include "HttpExchange.h"

ApiUrlLoader::ApiUrlLoader(HttpExchange *exchange, const QString &apiMethodName, QObject *parent)
    : QObject(parent)
    , m_apiMethodName(apiMethodName)
{
    exchange->setParent(this);
    // An HTTP error status still carries the camera's body (an HTML page or a JSON
    // error); the body decides. Only a failed transport, or an answer abandoned
    // half-way, is an I/O error.
    connect(exchange, &HttpExchange::answered, this,
            [this](const QByteArray &body) { Q_EMIT complete(this, body); });
    connect(exchange, &HttpExchange::failed, this,
            [this](const QString &message) { Q_EMIT ioError(this, message); });
    exchange->start();
}
