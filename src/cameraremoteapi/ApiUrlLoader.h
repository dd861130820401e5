#pragma once
#include "cameraremoteapi/HttpExchange.h"

#include <QString>

class Device;

// One remote-API request in flight: the exchange itself, carrying the method key its
// outcome is reported under, and telling its Device that outcome without a connection.
// One object per call, not a loader around an exchange: the app makes one for every
// call, the long poll included.
class ApiUrlLoader : public HttpExchange
{
public:
    // Far above any answer a camera gives; a larger one is a failed request.
    static constexpr qint64 MAX_ANSWER_BYTES = 4 * 1024 * 1024;

    // A POST of `body` to `url` for `device` (its parent); start() sends it. An HTTP error
    // status still carries the camera's body (an HTML page or a JSON error), which is
    // handed on, and the body decides. Only a failed transport, or an answer abandoned
    // half-way, is an I/O error.
    ApiUrlLoader(const QUrl &url, const QByteArray &body, const QString &apiMethodName,
                 Device *device);

    QString apiMethodName() const { return m_apiMethodName; }
    // Nothing of this call is told any more.
    void forget() { m_device = nullptr; }

protected:
    void onAnswered(const QByteArray &body) override;
    void onFailed(const QString &message) override;

private:
    QString m_apiMethodName;
    Device *m_device;
};
