/*
 * Keeps three flags, started, enabled and busy, and signals a flag only when its value really
 * changes. Busy is derived: updateBusy() works it out from started, the app's current device and
 * whether that device still waits for a take-picture answer. It stays false until
 * followPictureRequests() has supplied the app; from then on watchDevice() moves the listener
 * along whenever the device changes.
 */
#include "StartStopButton.h"

#include "SorvaneAndroid.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/event/ApiCallEvent.h"
#include "component/I18n.h"

StartStopButton::StartStopButton(bool enabled, QObject *parent)
    : QObject(parent)
    , m_enabled(enabled)
{ }

void StartStopButton::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

QString StartStopButton::label() const
{
    return I18n::text(QLatin1String(m_started ? "STOP" : "START"));
}

QString StartStopButton::stateName(const char *stopped, const char *started) const
{
    return QLatin1String(m_started ? started : stopped);
}

void StartStopButton::setStarted(bool started)
{
    if (m_started == started)
        return;
    m_started = started;
    Q_EMIT startedChanged();
    updateBusy();
}

QString StartStopButton::busyText() const
{
    return m_busy ? I18n::text(QStringLiteral("PROCESSING")) : QString();
}

void StartStopButton::followPictureRequests(SorvaneAndroid *app)
{
    // The first app given is kept; a second call would otherwise stack another deviceChanged
    // connection.
    if (m_app)
        return;
    m_app = app;
    connect(app, &SorvaneAndroid::deviceChanged, this, &StartStopButton::watchDevice);
    watchDevice();
}

void StartStopButton::watchDevice()
{
    disconnect(m_deviceConnection);
    m_deviceConnection = {};
    if (Device *device = m_app->device()) {
        m_deviceConnection = connect(device, &Device::waitingChanged, this, [this](const QString &key) {
            if (key == QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE))
                updateBusy();
        });
    }
    // The new device may already be waiting, and with no device busy must drop to false, so work
    // it out now.
    updateBusy();
}

void StartStopButton::updateBusy()
{
    const Device *device = m_app ? m_app->device() : nullptr;
    const bool busy = m_started && device && !device->isForceStopped()
        && device->isWaitingFor(QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE));
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void StartStopButton::click()
{
    if (m_enabled)
        Q_EMIT tapped();
}
