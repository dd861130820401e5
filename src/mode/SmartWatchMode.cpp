/*
 * Relays live view pictures to a watch on a timer and turns the watch's touches into shots and
 * zoom steps. A tick hands the newest frame to the decoder, whose signal leads to composing,
 * marking and broadcasting. One decode runs at a time, so slow decoding skips frames instead of
 * queueing them. Shots and zoom steps each have a pending guard that drops repeats. Ticks and
 * results do nothing useful until enableShootButton has cleared m_stopped, which the constructor
 * already does.
 */
#include "SmartWatchMode.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/JpegDecoder.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/I18n.h"
#include "component/MobileShootButton.h"
#include "component/ScreenControl.h"
#include "component/Setting.h"
#include "event/VolumeButtonEvent.h"

#include <QPainter>
#include <QPainterPath>

SmartWatchMode::SmartWatchMode(SorvaneAndroid *app, QObject *parent)
    : LiveViewModeView(app, "SMART_WATCH", ViewState::PORTRAIT, parent)
    , m_shootButton(new MobileShootButton(app, this))
    , m_decoder(new JpegDecoder(CameraJpeg::LIVE_VIEW, this))
{
    connect(m_decoder, &JpegDecoder::decoded, this, &SmartWatchMode::onFrameDecoded);
    // A failed decode takes the same path as a null image, so the decoding flag is cleared and
    // later ticks can go on.
    connect(m_decoder, &JpegDecoder::failed, this, [this] { onFrameDecoded(QImage()); });
    connect(m_shootButton, &MobileShootButton::alertRequested, this,
            &SmartWatchMode::alertRequested);
    // A shot that failed before its picture was asked for ends with an alert only. Queued:
    // a failed picture alerts first and finishes right after, and its mark must be drawn.
    connect(m_shootButton, &MobileShootButton::alertRequested, this, &SmartWatchMode::dropWatchShot,
            Qt::QueuedConnection);
    connect(app->setting(), &Setting::smartWatchModelNameChanged, this,
            &SmartWatchMode::smartWatchModelNameChanged);
    if (IntentANE *bridge = SorvaneAndroid::getIntentANE(); bridge && bridge->extension()) {
        connect(bridge->extension(), &IntentExtension::broadcastReceiversChanged, this,
                &SmartWatchMode::watchConnectionChanged);
    }
    // The mode runs from construction on. A virtual call made here reaches this class's own
    // version, which needs the shoot button created above.
    enableShootButton();
}

QString SmartWatchMode::watchConnectionLabel() const
{
    IntentANE *bridge = SorvaneAndroid::getIntentANE();
    IntentExtension *extension = bridge ? bridge->extension() : nullptr;
    if (!extension)
        return {};
    // A taken channel is reported before the count is looked at, so it wins over any number of
    // receivers.
    if (extension->broadcastChannelTaken())
        return I18n::text(QStringLiteral("SMART_WATCH_CHANNEL_TAKEN"));
    const int count = extension->broadcastReceiverCount();
    // A negative count gives no text, which keeps it apart from 0, a real answer meaning that no
    // watch is connected.
    if (count < 0)
        return {};
    if (count == 0)
        return I18n::text(QStringLiteral("SMART_WATCH_NONE_CONNECTED"));
    return I18n::text(QStringLiteral("SMART_WATCH_CONNECTED")).arg(count);
}

bool SmartWatchMode::watchChannelTaken() const
{
    IntentANE *bridge = SorvaneAndroid::getIntentANE();
    return bridge && bridge->extension() && bridge->extension()->broadcastChannelTaken();
}

SmartWatchMode::~SmartWatchMode()
{
    // A decode under way is dropped with the decoder, not waited for.
    forceStop();
}

QString SmartWatchMode::outputToLabel() const
{
    return I18n::text(QStringLiteral("OUTPUT_TO"));
}

QString SmartWatchMode::smartWatchMN2Label() const
{
    return I18n::text(QLatin1String(Setting::SMART_WATCH_MN2));
}

QString SmartWatchMode::smartWatchSW2Label() const
{
    return I18n::text(QLatin1String(Setting::SMART_WATCH_SW2));
}

QString SmartWatchMode::smartWatchModelName() const
{
    return app()->setting()->smartWatchModelName();
}

void SmartWatchMode::enableShootButton()
{
    qCDebug(lcMode) << "SmartWatchMode.enableShootButton";
    m_stopped = false;
    app()->screenControl()->requestKeepScreenOn();
    // A shot of an earlier run whose answer will never come no longer blocks the watch.
    dropWatchShot();
    m_shootButton->reset();
    if (!m_broadcastTimer) {
        m_broadcastTimer = std::make_unique<QTimer>();
        m_broadcastTimer->setInterval(BROADCAST_INTERVAL);
        connect(m_broadcastTimer.get(), &QTimer::timeout, this, &SmartWatchMode::onBroadcastTick);
    }
    m_decoding = false;
    // Calling this while already running leaves the timer's current interval alone instead of
    // starting it over.
    if (!m_broadcastTimer->isActive())
        m_broadcastTimer->start();
}

void SmartWatchMode::forceStop()
{
    qCDebug(lcMode) << "SmartWatchMode.forceStop";
    m_stopped = true;
    app()->screenControl()->withdrawKeepScreenOn();
    m_decoder->cancel();
    m_decoding = false;
    m_broadcastTimer.reset();
    stopZooming();
}

void SmartWatchMode::onBroadcastTick()
{
    if (m_stopped)
        return forceStop();
    LiveView *panel = liveView();
    if (m_decoding || !panel)
        return;
    const QByteArray &frame = panel->getJpegByteArray();
    if (frame.isEmpty())
        return;
    // Decoded at the size it is drawn on the watch; the decoder copies the bytes, since
    // the live view refills its frame buffer in place while the decode runs.
    m_decoder->setArea(pictureSize(smartWatchModelName()));
    // The decoder's answer becomes the flag: if it did not take the frame, the flag stays false
    // and the next tick tries again.
    m_decoding = m_decoder->decode(frame);
}

QImage SmartWatchMode::decodeFrame(const QByteArray &jpeg, QSize target)
{
    // A stop flag that is never set, so this decode runs to its end in the caller's thread, apart
    // from the decoder used for the broadcasts.
    const std::atomic<bool> never {false};
    return CameraJpeg::decode(jpeg, CameraJpeg::LIVE_VIEW, target, false, QImage(), never);
}

void SmartWatchMode::onFrameDecoded(const QImage &frame)
{
    // A decode started before the last stop was cancelled and reports nothing.
    if (m_stopped)
        return forceStop();
    if (frame.isNull()) {
        qCDebug(lcMode) << "SmartWatchMode: a frame that does not decode is skipped";
        // Returning before the mark counters are touched means that a bad frame does not use up
        // one of the marked pictures.
        m_decoding = false;
        return;
    }
    // The model is read again because it may have changed since the decode began. The frame is
    // scaled into whatever size applies now, so a frame decoded for the other model still fits the
    // new picture.
    const QSize target = pictureSize(smartWatchModelName());
    QList<const QImage *> marks;
    if (m_successCount > 0) {
        // The list holds addresses of images cached in m_marks, which outlive the composing below.
        marks.append(&mark(true, target));
        --m_successCount;
    }
    if (m_failureCount > 0) {
        marks.append(&mark(false, target));
        --m_failureCount;
    }
    const QImage picture = composePicture(frame, target, marks);
    // `frame` is the decoder's only copy; it goes when this handler returns.
    SorvaneAndroid::getIntentANE()->callBroadCastBitmap(picture, QLatin1String(SEND_BITMAP), true);
    Q_EMIT pictureBroadcast(picture);
    m_decoding = false;
}

QSize SmartWatchMode::pictureSize(const QString &modelName)
{
    return modelName == QLatin1String(Setting::SMART_WATCH_MN2) ? QSize(128, 128) : QSize(220, 176);
}

QRectF SmartWatchMode::frameRect(QSize frame, QSize target)
{
    if (frame.isEmpty() || target.isEmpty())
        return {};
    // A frame wider than it is high is scaled to the target's width, any other to its height. For
    // 640 x 360 on 128 x 128 the scale is 0.2, giving 128 x 72 drawn at x 0 and y (128 - 72) / 2 =
    // 28.
    const qreal scale = frame.width() > frame.height() ? qreal(target.width()) / frame.width()
                                                       : qreal(target.height()) / frame.height();
    const qreal width = frame.width() * scale;
    const qreal height = frame.height() * scale;
    return {qMax<qreal>(0, (target.width() - width) / 2),
            qMax<qreal>(0, (target.height() - height) / 2), width, height};
}

QImage SmartWatchMode::composePicture(const QImage &frame, QSize target,
                                      const QList<const QImage *> &marks)
{
    QImage picture(target, QImage::Format_RGB32);
    // QColor ignores the alpha bits of a plain QRgb, so the colour is opaque although its top byte
    // is zero.
    picture.fill(QColor(BACKGROUND_COLOR));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frameRect(frame.size(), target), frame);
    for (const QImage *mark : marks)
        painter.drawImage(MARK_POSITION, MARK_POSITION, *mark);
    return picture;
}

QImage SmartWatchMode::makeMark(bool success, QSize target)
{
    // A disc of a fifth of the shorter side, readable on a watch and small on the frame.
    const int side = qMax(16, qMin(target.width(), target.height()) / 5);
    QImage mark(side, side, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    painter.setPen(QPen(QColor(255, 255, 255), s / 16));
    painter.setBrush(success ? QColor(0x2e, 0x9e, 0x44) : QColor(0xd3, 0x2f, 0x2f));
    // The outline is s / 16 wide and half of it falls outside the ellipse, so an inset of s / 32
    // on every side keeps the stroke just within the image.
    painter.drawEllipse(QRectF(s / 32, s / 32, s - s / 16, s - s / 16));
    painter.setPen(QPen(Qt::white, s / 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (success) {
        QPainterPath tick;
        tick.moveTo(s * 0.27, s * 0.52);
        tick.lineTo(s * 0.44, s * 0.69);
        tick.lineTo(s * 0.74, s * 0.34);
        painter.drawPath(tick);
    } else {
        painter.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        painter.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
    }
    return mark;
}

const QImage &SmartWatchMode::mark(bool success, QSize target)
{
    // The second index is 0 for the MN2 size and 1 for any other. Each slot is drawn once and
    // reused without checking its size, so targets must come from pictureSize, which yields just
    // two sizes.
    QImage &mark = m_marks[success][target != pictureSize(QLatin1String(Setting::SMART_WATCH_MN2))];
    if (mark.isNull())
        mark = makeMark(success, target);
    return mark;
}

void SmartWatchMode::onVolumeButtonEvent(const QString &type)
{
    if (type != QLatin1String(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN))
        return;
    qCDebug(lcMode) << "SmartWatchMode.onVolumeUpButtonDown";
    if (m_shootButton->isEnabled())
        m_shootButton->click();
}

void SmartWatchMode::onSmartWatchEvent(const SmartWatchEvent &event)
{
    qCDebug(lcMode) << "SmartWatchMode.onSmartWatchEvent" << event.type;
    if (event.type == QLatin1String(SmartWatchEvent::TOUCH_ACTION_RELEASE))
        onWatchTouchRelease();
    else if (event.type == QLatin1String(SmartWatchEvent::SWIPE_DIRECTION_UP))
        zoomOneStep(true);
    else if (event.type == QLatin1String(SmartWatchEvent::SWIPE_DIRECTION_DOWN))
        zoomOneStep(false);
}

void SmartWatchMode::onWatchTouchRelease()
{
    // While a watch shot awaits its outcome the button may still be enabled (it first
    // switches the camera to stills); further taps must not send request after request.
    if (!m_shootButton->isEnabled() || m_watchShotPending)
        return;
    m_watchShotPending = true;
    // Connected for this shot alone and before the click, so shots released from the phone leave
    // no mark on the watch and an outcome reported during the click is still caught.
    m_watchShotConnection = connect(m_shootButton, &MobileShootButton::finished, this,
                                    &SmartWatchMode::onWatchShootFinished);
    m_shootButton->click();
}

void SmartWatchMode::onWatchShootFinished(bool success)
{
    dropWatchShot();
    qCDebug(lcMode) << "SmartWatchMode.onShootFinished" << success;
    // Setting both counters lets a new outcome replace what is left of the previous one: a failure
    // after a success clears the remaining ticks, so a tick and a cross never share a picture.
    m_successCount = success ? SHOW_SUCCESS_OR_FAIL_LABEL_ON_SW_FRAME_COUNT : 0;
    m_failureCount = success ? 0 : SHOW_SUCCESS_OR_FAIL_LABEL_ON_SW_FRAME_COUNT;
}

void SmartWatchMode::dropWatchShot()
{
    // Without this the next watch shot would add a second connection, and one outcome would be
    // handled twice. Disconnecting an empty connection does nothing, so the call is fine when no
    // shot is pending.
    disconnect(m_watchShotConnection);
    m_watchShotPending = false;
}

void SmartWatchMode::zoomOneStep(bool in)
{
    Device *device = app()->device();
    if (!device)
        return;
    // The guard holds for one device. After a switch to another camera the comparison fails and
    // its first swipe goes through; if the old device is deleted, the QPointer turns null by
    // itself.
    if (m_zoomInFlight == device)
        return;
    // A listener left on an earlier device would otherwise clear the guard when its late answer
    // came, while the new device's step was still open.
    disconnect(m_zoomConnection);
    m_zoomInFlight = device;
    const char *key = in ? ApiCallEvent::ACT_ZOOM_IN_1SHOT : ApiCallEvent::ACT_ZOOM_OUT_1SHOT;
    // Listening begins before the request is sent, so the answer that frees the guard cannot be
    // missed.
    m_zoomConnection = device->listenOnce(
        QLatin1String(key), this, [this](const ApiCallEvent &) { m_zoomInFlight = nullptr; });
    if (in)
        device->actZoomIn1Shot();
    else
        device->actZoomOut1Shot();
}

void SmartWatchMode::selectOutput(const QString &modelName)
{
    if (modelName != QLatin1String(Setting::SMART_WATCH_MN2)
        && modelName != QLatin1String(Setting::SMART_WATCH_SW2))
        return;
    qCDebug(lcMode) << "SmartWatchMode.onOutputChange" << modelName;
    // Nothing else is updated here: the setting's change signal is passed on by the constructor's
    // connection, and the next tick reads the new model for its picture size.
    app()->setting()->setSmartWatchModelName(modelName);
}

void SmartWatchMode::resize(qreal width, qreal height)
{
    updateViewState(width, height);
}
