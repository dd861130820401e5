/*
 * Takes one still picture per accepted click and reports the outcome through a toast, an alert and
 * finished(). A camera already in still mode is asked for the picture at once; otherwise the mode
 * is changed first and the picture follows from the successful answer. Both paths meet in
 * takePicture(), whose answer goes to onActTakePicture() and ends in reset().
 */
#include "MobileShootButton.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "ane/intent/IntentANE.h"
#include "component/I18n.h"

MobileShootButton::MobileShootButton(SorvaneAndroid *app, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_label(I18n::text(QStringLiteral("SHOOT")))
{ }

void MobileShootButton::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

void MobileShootButton::setShowSuccessToast(bool show)
{
    if (m_showSuccessToast == show)
        return;
    m_showSuccessToast = show;
    Q_EMIT showSuccessToastChanged();
}

void MobileShootButton::setShowFailureAlert(bool show)
{
    if (m_showFailureAlert == show)
        return;
    m_showFailureAlert = show;
    Q_EMIT showFailureAlertChanged();
}

void MobileShootButton::setLabel(const QString &label)
{
    if (m_label == label)
        return;
    m_label = label;
    Q_EMIT labelChanged();
}

void MobileShootButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void MobileShootButton::reset()
{
    setLabel(I18n::text(QStringLiteral("SHOOT")));
    setEnabled(true);
    setBusy(false);
}

void MobileShootButton::click()
{
    qCDebug(lcView) << "MobileShootButton.click";
    Device *device = m_app->device();
    if (!m_enabled || !device)
        return;
    // Without a status, or with an unknown mode, this is empty and unequal to still, so the click
    // takes the path that sets the mode.
    const auto shootMode = device->status() ? device->status()->currentShootMode() : std::nullopt;
    if (shootMode == QLatin1String(DeviceStatus::SHOOT_MODE_STILL)) {
        setEnabled(false);
        setLabel(I18n::text(QStringLiteral("PROCESSING")));
        takePicture();
        return;
    }
    // Registered before the call goes out, so the listener is in place whenever the answer comes.
    device->listenOnce(
        QLatin1String(ApiCallEvent::SET_SHOOT_MODE_TO_STILL), this,
        [this](const ApiCallEvent &event) {
            qCDebug(lcView) << "MobileShootButton.onSetShootModeToStill" << event.success;
            if (event.success)
                takePicture();
            else
                Q_EMIT alertRequested(I18n::text(QStringLiteral("NO_RESPONSE_FROM_DEVICE")), true);
        });
    device->setShootModeToStill();
}

void MobileShootButton::takePicture()
{
    // Fetched again, since the camera may have gone while the mode change was awaited.
    Device *device = m_app->device();
    if (!device)
        return;
    setBusy(true);
    device->listenOnce(QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE), this,
                       [this](const ApiCallEvent &event) { onActTakePicture(event); });
    device->actTakePicture();
}

void MobileShootButton::onActTakePicture(const ApiCallEvent &event)
{
    qCDebug(lcView) << "MobileShootButton.onActTakePicture" << event.success;
    if (event.success && m_showSuccessToast)
        SorvaneAndroid::getIntentANE()->callToastMakeText(
            I18n::text(QStringLiteral("SHOOT_COMPLETE")), false);
    if (!event.success && m_showFailureAlert)
        Q_EMIT alertRequested(I18n::text(QStringLiteral("NO_RESPONSE_FROM_DEVICE")), true);
    // Emitted before reset(), so directly connected handlers still see the button busy, and a
    // label or enabled flag they change is overwritten right after.
    Q_EMIT finished(event.success);
    reset();
}
