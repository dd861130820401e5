/*
 * Turns a button tap or the volume-up key into one saved live view frame. The key goes through the
 * button's click() instead of starting a capture itself, so both share the path from
 * onCaptureButtonTapped() through the single-shot timer to onCaptureTimer(), which saves and
 * reports.
 */
#include "LiveViewCaptureMode.h"

#include "CapturedPicture.h"
#include "UiLogging.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/CaptureButton.h"
#include "component/I18n.h"
#include "event/VolumeButtonEvent.h"
#include "mode/ViewState.h"

LiveViewCaptureMode::LiveViewCaptureMode(SorvaneAndroid *app, QObject *parent)
    : LiveViewModeView(app, "LIVEVIEW_CAPTURE", ViewState::PORTRAIT, parent)
    , m_captureButton(new CaptureButton(this))
{
    m_captureTimer.setSingleShot(true);
    m_captureTimer.setInterval(CAPTURE_DELAY_MS);
    connect(&m_captureTimer, &QTimer::timeout, this, &LiveViewCaptureMode::onCaptureTimer);
    connect(m_captureButton, &CaptureButton::tapped, this,
            &LiveViewCaptureMode::onCaptureButtonTapped);
}

void LiveViewCaptureMode::enableShootButton()
{
    qCDebug(lcMode) << "LiveViewCaptureMode.enableShootButton";
    // A capture under way keeps the button until it has saved.
    if (!m_captureTimer.isActive())
        m_captureButton->setEnabled(true);
}

void LiveViewCaptureMode::onVolumeButtonEvent(const QString &type)
{
    if (type != QLatin1String(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN))
        return;
    qCDebug(lcMode) << "LiveViewCaptureMode.onVolumeUpButtonDown";
    m_captureButton->click();
}

void LiveViewCaptureMode::onCaptureButtonTapped()
{
    qCDebug(lcMode) << "LiveViewCaptureMode.onCaptureButtonTapped";
    // Disabled before the delay starts, so a second tap cannot restart the timer; onCaptureTimer()
    // enables it again whether or not the save worked.
    m_captureButton->setEnabled(false);
    m_captureTimer.start();
}

void LiveViewCaptureMode::onCaptureTimer()
{
    // A copy: the buffer is refilled by the next packet.
    LiveView *panel = liveView();
    // Without a panel the bytes are empty and go through the same save call.
    const QByteArray jpeg = panel ? QByteArray(panel->getJpegByteArray()) : QByteArray();
    const std::optional<QString> file = CapturedPicture::save(jpeg, true);
    m_captureButton->setEnabled(true);
    // pictureSaved is emitted only for a written file, while captureFinished follows every
    // attempt, so a listener can rely on it to learn that the capture is over.
    if (file)
        Q_EMIT pictureSaved(jpeg, QImage(), *file);
    Q_EMIT captureFinished(file.value_or(QString()));
}

void LiveViewCaptureMode::resize(qreal width, qreal height)
{
    updateViewState(width, height);
}
