/*
 * Turns the camera's status into the texts and flags of the strip. A successful getEvent answer
 * leads to refresh, which takes a new readout from the device's status and emits changed only when
 * it differs from the one held. The getters compute from that one readout when called, so their
 * values agree with each other.
 */
#include "ValueStrip.h"

#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/event/ApiCallEvent.h"
#include "component/I18n.h"

ValueStrip::ValueStrip(QObject *parent)
    : QObject(parent)
{
}

void ValueStrip::setDevice(Device *device)
{
    // Without this, a camera followed before would go on triggering refresh beside the new one.
    disconnect(m_connection);
    m_device = device;
    if (device) {
        m_connection = connect(device, &Device::apiCallEvent, this, [this](const ApiCallEvent &e) {
            if (e.success && e.type.startsWith(QLatin1String("getEvent")))
                refresh();
        });
    }
    // A status the device already holds shows at once, without waiting for the next answer.
    refresh();
}

void ValueStrip::refresh()
{
    const DeviceStatus *status = m_device ? m_device->status() : nullptr;
    const CameraReadout readout = status ? CameraReadout::from(*status) : CameraReadout();
    if (readout == m_readout)
        return;
    m_readout = readout;
    Q_EMIT changed();
}

bool ValueStrip::isShown() const
{
    return m_readout != CameraReadout();
}

QString ValueStrip::fNumber() const
{
    return m_readout.fNumber ? QLatin1Char('F') + *m_readout.fNumber : QString();
}

QString ValueStrip::picturesLeft() const
{
    return m_readout.picturesLeft ? QString::number(*m_readout.picturesLeft) : QString();
}

QString ValueStrip::batteryLabel() const
{
    return m_readout.batteryPercent ? QString::number(*m_readout.batteryPercent) + QLatin1Char('%')
                                    : QString();
}

QString ValueStrip::batteryState() const
{
    if (!m_readout.batteryPercent)
        return {};
    // Tested before the warning limit, which covers it too: 5 gives "error", 6 and 20 give
    // "warning", 21 gives an empty text.
    if (*m_readout.batteryPercent <= BATTERY_ERROR_PERCENT)
        return QStringLiteral("error");
    if (*m_readout.batteryPercent <= BATTERY_WARNING_PERCENT)
        return QStringLiteral("warning");
    return {};
}

bool ValueStrip::picturesLeftLow() const
{
    return m_readout.picturesLeft && *m_readout.picturesLeft <= PICTURES_LEFT_WARNING;
}

QString ValueStrip::picturesLeftCaption() const
{
    return I18n::text(QStringLiteral("PICTURES_LEFT"));
}

QString ValueStrip::batteryCaption() const
{
    return I18n::text(QStringLiteral("BATTERY"));
}

QString ValueStrip::accessibleText() const
{
    QStringList parts;
    for (const QString &value : {shutterSpeed(), fNumber(), focusMode()}) {
        if (!value.isEmpty())
            parts << value;
    }
    // Bare numbers would be unclear when heard, so these two carry their captions. A value not
    // reported adds no part, hence no stray comma.
    if (m_readout.picturesLeft)
        parts << picturesLeftCaption() + QLatin1Char(' ') + picturesLeft();
    if (m_readout.batteryPercent)
        parts << batteryCaption() + QLatin1Char(' ') + batteryLabel();
    return parts.join(QLatin1String(", "));
}
