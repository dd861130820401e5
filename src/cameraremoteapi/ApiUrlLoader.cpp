/*
 * Hands the outcome of one POST to the Device that made it, as a body or as an error text, and
 * stays silent once forget() has cleared the pointer.
 */
#include "ApiUrlLoader.h"

#include "Device.h"

ApiUrlLoader::ApiUrlLoader(const QUrl &url, const QByteArray &body, const QString &apiMethodName,
                           Device *device)
    : HttpExchange(Method::Post, url, body, MAX_ANSWER_BYTES, device)
    , m_apiMethodName(apiMethodName)
    , m_device(device)
{ }

void ApiUrlLoader::onAnswered(const QByteArray &body)
{
    if (m_device)
        m_device->onUrlLoadComplete(this, body);
}

void ApiUrlLoader::onFailed(const QString &message)
{
    if (m_device)
        m_device->onUrlLoadIOError(this, message);
}
