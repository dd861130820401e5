#include "NetworkAccess.h"

#include <QNetworkAccessManager>

QNetworkAccessManager *networkAccessManager()
{
    // Per thread, since a manager must stay on the thread that uses it; in the
    // application that is the one event thread.
    static thread_local QNetworkAccessManager *manager = [] {
        auto *m = new QNetworkAccessManager();
        m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return m;
    }();
    return manager;
}
