#include "NetworkAccess.h"

#include "Logging.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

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
