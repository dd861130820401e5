/*
 * Keeps two on/off requests and signals their changes; the keep-screen-on one is also passed to
 * the desktop's screen saver over D-Bus. Inhibiting is asynchronous: the reply brings a cookie,
 * which the later release must send back. m_inhibitCookie and m_inhibitPending together ensure
 * that at most one inhibition is held or on its way.
 */
#include "ScreenControl.h"

#include "UiLogging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

namespace {
const QString SCREEN_SAVER_SERVICE = QStringLiteral("org.freedesktop.ScreenSaver");
const QString SCREEN_SAVER_PATH = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage screenSaverCall(const QString &method)
{
    // The interface bears the same name as the service, hence the constant appears twice.
    return QDBusMessage::createMethodCall(SCREEN_SAVER_SERVICE, SCREEN_SAVER_PATH,
                                          SCREEN_SAVER_SERVICE, method);
}
} // namespace

ScreenControl::ScreenControl(QObject *parent)
    : QObject(parent)
{ }

ScreenControl::~ScreenControl()
{
    releaseScreenSaver();
}

void ScreenControl::setKeepScreenOn(bool on)
{
    if (m_keepScreenOn == on)
        return;
    m_keepScreenOn = on;
    qCDebug(lcView) << "ScreenControl.keepScreenOn" << on;
    if (on)
        inhibitScreenSaver();
    else
        releaseScreenSaver();
    Q_EMIT keepScreenOnChanged();
}

void ScreenControl::setLandscapeLocked(bool locked)
{
    if (m_landscapeLocked == locked)
        return;
    m_landscapeLocked = locked;
    qCDebug(lcView) << "ScreenControl.landscapeLocked" << locked;
    Q_EMIT landscapeLockedChanged();
}

void ScreenControl::inhibitScreenSaver()
{
    if (m_inhibitCookie != 0 || m_inhibitPending)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the request still counts as on for keepScreenOn(); only the inhibition
    // is left out.
    if (!bus.isConnected())
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QGuiApplication::applicationDisplayName()
         << QStringLiteral("Camera remote control running unattended");
    // Covers the time before a cookie exists. If the request goes off and on again meanwhile, no
    // second call is sent, and the one reply serves the renewed request.
    m_inhibitPending = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // Cleared before the error check, so that after a refusal a later request can try again.
        m_inhibitPending = false;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            qCDebug(lcView) << "ScreenControl: no screen saver to inhibit:" << reply.error().name();
            return;
        }
        m_inhibitCookie = reply.value();
        // Withdrawn while the answer was on its way.
        if (!m_keepScreenOn)
            releaseScreenSaver();
    });
}

void ScreenControl::releaseScreenSaver()
{
    if (m_inhibitCookie == 0)
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << m_inhibitCookie;
    // Forgotten before the call goes out, so a repeated release sends nothing; the answer is not
    // awaited.
    m_inhibitCookie = 0;
    QDBusConnection::sessionBus().asyncCall(call);
}
