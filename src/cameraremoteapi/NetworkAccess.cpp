#include "NetworkAccess.h"

#include "Logging.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace {

// A request body that can be read once, front to back, and never rewound.
class OneShotUpload : public QIODevice
{
public:
    explicit OneShotUpload(const QByteArray &data, QObject *parent)
        : QIODevice(parent)
        , m_data(data)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // Quietly: QIODevice's own reset warns on a sequential device.
    bool reset() override { return false; }
    qint64 bytesAvailable() const override
    {
        return m_data.size() - m_read + QIODevice::bytesAvailable();
    }
    bool atEnd() const override { return m_read == m_data.size() && QIODevice::atEnd(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_data.size() - m_read);
        std::memcpy(data, m_data.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_data;
    qint64 m_read = 0;
};

} // namespace

namespace {
thread_local QNetworkAccessManager *replacement = nullptr;
}

void setNetworkAccessManager(QNetworkAccessManager *manager)
{
    replacement = manager;
}

QNetworkAccessManager *networkAccessManager()
{
    if (replacement)
        return replacement;
    // Per thread, since a manager must stay on the thread that uses it; in the
    // application that is the one event thread.
    static thread_local QNetworkAccessManager *manager = [] {
        auto *m = new QNetworkAccessManager();
        m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return m;
    }();
    return manager;
}

void abortBeyond(QNetworkReply *reply, qint64 maxBytes)
{
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
            if (received <= maxBytes || !reply->isRunning())
                return;
            qCWarning(lcDevice).noquote() << "abandoning an answer of over" << maxBytes
                                          << "bytes from" << reply->url().toDisplayString();
            reply->abort();
        });
}

void abortAfter(QNetworkReply *reply, int deadlineMs)
{
    // The timer belongs to the reply, so it goes with it.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, deadlineMs] {
        if (!reply->isRunning())
            return;
        qCWarning(lcDevice).noquote() << "abandoning a request unfinished after" << deadlineMs
                                      << "ms:" << reply->url().toDisplayString();
        reply->abort();
    });
    deadline->start(deadlineMs);
}

QNetworkReply *postOnce(QNetworkRequest request, const QByteArray &body)
{
    // Unbuffered with a known length, Qt reads the upload straight from the device, so
    // a resend would have to rewind it and fails; buffered, Qt would keep its own copy
    // and resend that.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto *upload = new OneShotUpload(body, nullptr);
    QNetworkReply *reply = networkAccessManager()->post(request, upload);
    upload->setParent(reply);
    return reply;
}
