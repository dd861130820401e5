// What the camera's answers tell the view: the banner when the camera falls silent, and
// the lens position shown for a moment after it moved.
#include "RootView.h"

#include "UiLogging.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceStatus.h"
#include "cameraremoteapi/event/ApiCallEvent.h"
#include "component/I18n.h"
#include "event/ModeEvent.h"

// Judges from the camera's answers whether it is still there and where its lens stands. The
// arrival, successful calls and good live view statuses all restart one clock through
// noteCameraAnswered(), which also takes the banner down; the periodic check only reads that clock
// and raises the banner.
QString RootView::cameraNotAnsweringLabel() const
{
    return I18n::text(QStringLiteral("CAMERA_NOT_ANSWERING"));
}

QString RootView::reconnectLabel() const
{
    return I18n::text(QStringLiteral("RECONNECT"));
}

void RootView::reconnectFromBanner()
{
    qCDebug(lcView) << "RootView.reconnectFromBanner";
    onModeSelected(QLatin1String(ModeEvent::DEVICE_RECONNECT));
}

void RootView::onDeviceAnswer(const ApiCallEvent &event)
{
    // A failed call does not restart the clock, so a run of failures lets the banner come up.
    if (!event.success)
        return;
    noteCameraAnswered();
    if (event.type == QLatin1String(ApiCallEvent::GET_EVENT)
        || event.type == QLatin1String(ApiCallEvent::GET_EVENT_SNAPSHOT))
        updateZoomPosition();
}

void RootView::noteCameraAnswered()
{
    m_sinceAnswer.start();
    setCameraNotAnswering(false);
}

void RootView::checkCameraSilence()
{
    if (m_sinceAnswer.isValid() && m_sinceAnswer.hasExpired(CAMERA_SILENCE_MS))
        setCameraNotAnswering(true);
}

void RootView::setCameraNotAnswering(bool notAnswering)
{
    if (m_cameraNotAnswering == notAnswering)
        return;
    qCDebug(lcView) << "RootView.cameraNotAnswering" << notAnswering;
    m_cameraNotAnswering = notAnswering;
    Q_EMIT cameraNotAnsweringChanged();
}

void RootView::updateZoomPosition()
{
    const DeviceStatus *status = m_device ? m_device->status() : nullptr;
    const auto text = status ? status->zoomPosition() : std::nullopt;
    bool ok = false;
    const int position = text ? text->toInt(&ok) : -1;
    // Text that is absent, not a number or outside 0 to 100 becomes -1: 100 is kept, 101 is not.
    const int known = ok && position >= 0 && position <= 100 ? position : -1;
    if (known == m_zoomPosition)
        return;
    // The first position is where the lens already was: nothing moved, nothing to show.
    const bool moved = m_zoomPosition >= 0 && known >= 0;
    m_zoomPosition = known;
    // From 40 to 55 the bar shows; from -1 to 40, or 40 to -1, it does not. The timer changes
    // before the signal because zoomBarShown() reads it.
    if (moved)
        m_zoomBarHide.start();
    else
        m_zoomBarHide.stop();
    Q_EMIT zoomPositionChanged();
}
