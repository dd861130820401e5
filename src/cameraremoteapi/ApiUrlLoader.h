#pragma once
#include "cameraremoteapi/HttpExchange.h"

#include <QString>

// One remote-API request in flight: the exchange itself, carrying the method key its
// outcome is reported under. One object per call, not a loader around an exchange:
// the app makes one for every call, the long poll included.
class ApiUrlLoader : public HttpExchange
{
public:
    // Far above any answer a camera gives; a larger one is a failed request.
    static constexpr qint64 MAX_ANSWER_BYTES = 4 * 1024 * 1024;

    // A POST of `body` to `url`; start() sends it. An HTTP error status still carries the
    // camera's body (an HTML page or a JSON error): answered() hands it on, and the body
    // decides. Only a failed transport, or an answer abandoned half-way, is failed().
    ApiUrlLoader(const QUrl &url, const QByteArray &body, const QString &apiMethodName,
                 QObject *parent = nullptr)
        : HttpExchange(Method::Post, url, body, MAX_ANSWER_BYTES, parent)
        , m_apiMethodName(apiMethodName)
    { }

    QString apiMethodName() const { return m_apiMethodName; }

private:
    QString m_apiMethodName;
};
