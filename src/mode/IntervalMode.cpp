/*
 * Runs the series from four single-shot timers and a slot for one outstanding camera request.
 * shoot() arms the interval timer, then goes through sendForShootMode() to send(); the camera's
 * answer returns through onOwnAnswer() to onSetShootModeToStill() or onActTakePicture(), which go
 * on, retry or count the picture. Timer handlers and answers check m_forceStopped before acting,
 * and m_series tells the current series from earlier ones. Due times are nanoseconds on m_clock,
 * which the constructor starts before anything can read it.
 */
#include "IntervalMode.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "ane/intent/IntentANE.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/I18n.h"
#include "component/IntervalShootButton.h"
#include "component/IntervalTimerSetting.h"
#include "component/ModeButton.h"
#include "component/ScreenControl.h"
#include "event/IntervalTimeEvent.h"

IntervalMode::IntervalMode(SorvaneAndroid *app, QObject *parent)
    : LiveViewModeView(app, "INTERVAL", ViewState::PORTRAIT, parent)
    , m_shootButton(new IntervalShootButton(this))
    , m_setting(new IntervalTimerSetting(this))
    , m_currentIntervalTime(IntervalTime(0))
{
    m_clock.start();
    // Qt's default coarse timers may be off by about 5 percent, some 3 s on a one-minute interval,
    // hence the precise type.
    for (QTimer *timer :
         {&m_intervalTimer, &m_waitIdleTimer, &m_shootRetryDelayTimer, &m_shootModeRetryTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    m_waitIdleTimer.setInterval(WAIT_IDLE_TIME);
    m_shootRetryDelayTimer.setInterval(SHOOT_RETRY_DELAY_TIME);
    connect(&m_intervalTimer, &QTimer::timeout, this, &IntervalMode::onIntervalTime);
    connect(&m_waitIdleTimer, &QTimer::timeout, this, &IntervalMode::onWaitIdleTime);
    connect(&m_shootRetryDelayTimer, &QTimer::timeout, this, &IntervalMode::onShootRetryDelay);
    connect(&m_shootModeRetryTimer, &QTimer::timeout, this, [this] {
        if (!m_forceStopped)
            sendSetShootModeToStill();
    });
    connect(m_shootButton, &StartStopButton::tapped, this, &IntervalMode::onShootButtonTapped);
    m_shootButton->followPictureRequests(app);
    connect(m_setting, &IntervalTimerSetting::intervalTimeSelected, this,
            &IntervalMode::onIntervalTimeSelected);
    connect(app, &SorvaneAndroid::deviceChanged, this,
            [this] { m_shootButton->setEnabled(this->app()->device() != nullptr); });
    m_shootButton->setEnabled(app->device() != nullptr);
}

IntervalMode::~IntervalMode() = default;

QString IntervalMode::intervalTimeCaption() const
{
    return I18n::text(QStringLiteral("INTERVAL_TIME"));
}

QString IntervalMode::shootSuccessCountCaption() const
{
    return I18n::text(QStringLiteral("SHOOT_SUCCESS_COUNT"));
}

void IntervalMode::showDefaultParts()
{
    qCDebug(lcMode) << "IntervalMode.showDefaultParts";
    m_shootButton->setIntervalState(QLatin1String(IntervalShootButton::INTERVAL_STOPPED));
    m_shootButton->setEnabled(app()->device() != nullptr);
    setStatus(false, m_intervalTimeLabel, m_shootSuccessCountLabel);
    if (ModeButton *selector = modeButton())
        selector->setEnabled(true);
    setSettingButtonEnabled(true);
}

void IntervalMode::onShootButtonTapped()
{
    if (!m_shootButton->isStarted()) {
        start();
        return;
    }
    qCDebug(lcMode) << "IntervalMode.stop";
    m_shootButton->setIntervalState(QLatin1String(IntervalShootButton::INTERVAL_STOPPED));
    // Kept before the reset because forceStop() zeroes the counter too, and seriesEnded has to
    // carry the real number.
    const int taken = m_shootSuccessCount;
    m_shootSuccessCount = 0;
    setStatus(m_statusVisible, m_intervalTimeLabel, QStringLiteral("0"));
    forceStop();
    Q_EMIT seriesEnded(taken);
}

void IntervalMode::start()
{
    qCDebug(lcMode) << "IntervalMode.start" << m_currentIntervalTime.seconds();
    app()->screenControl()->requestKeepScreenOn();
    m_holdsKeepScreenOn = true;
    m_shootButton->setIntervalState(QLatin1String(IntervalShootButton::INTERVAL_STARTED));
    // Must be cleared before shoot(), which returns at once while it is set. Raising m_series
    // makes any answer or queued failure of an earlier series stale, and a deferred send left from
    // that series is dropped; shoot() defers again if the old request is still out.
    m_forceStopped = false;
    ++m_series;
    m_sendDeferred = false;
    m_previousShootInProgress = false;
    m_shootSuccessCount = 0;
    setStatus(true, m_currentIntervalTime.timeLabel(), QStringLiteral("0"));
    if (ModeButton *selector = modeButton())
        selector->setEnabled(false);
    setSettingButtonEnabled(false);
    Q_EMIT seriesStarted();
    shoot(m_clock.nsecsElapsed());
}

void IntervalMode::forceStop()
{
    qCDebug(lcMode) << "IntervalMode.forceStop";
    // Only our own request: another mode may hold one by now.
    if (m_holdsKeepScreenOn) {
        app()->screenControl()->withdrawKeepScreenOn();
        m_holdsKeepScreenOn = false;
    }
    // A request still out is deliberately left in m_pendingKey: onOwnAnswer() frees the slot when
    // the answer comes, and until then a new series has to hold back its first send.
    m_forceStopped = true;
    stopTimers();
    m_countdown.stop();
    stopZooming();
    m_shootSuccessCount = 0;
    setStatus(false, m_intervalTimeLabel, m_shootSuccessCountLabel);
    showDefaultParts();
}

void IntervalMode::stopTimers()
{
    for (QTimer *timer :
         {&m_intervalTimer, &m_waitIdleTimer, &m_shootRetryDelayTimer, &m_shootModeRetryTimer})
        timer->stop();
}

// Sets dueNs to fromNs plus the period and starts the timer with what is left of it, rounded to
// the nearest millisecond. With a step due at 1000 ms, a period of 3000 and the clock at 1004.3,
// the due time is 4000 and the timer gets 2996. A due time already past gives 0, which fires on
// the next pass of the event loop.
void IntervalMode::startTimer(QTimer &timer, qint64 fromNs, int periodMs, qint64 &dueNs)
{
    dueNs = fromNs + qint64(periodMs) * 1000000;
    const qint64 remainingNs = dueNs - m_clock.nsecsElapsed();
    timer.start(static_cast<int>(qMax<qint64>(0, (remainingNs + 500000) / 1000000)));
}

// Picks the moment the next period counts from. For a step due at 10000 ms, firing at 10180 gives
// 10000, so the 180 ms are made up; firing at 10400 is beyond MAX_LATENESS_CARRIED and gives
// 10400.
qint64 IntervalMode::stepMoment(qint64 dueNs) const
{
    const qint64 nowNs = m_clock.nsecsElapsed();
    return qAbs(nowNs - dueNs) <= qint64(MAX_LATENESS_CARRIED) * 1000000 ? dueNs : nowNs;
}

void IntervalMode::shoot(qint64 stepNs)
{
    if (m_forceStopped) {
        stopTimers();
        return;
    }
    // Stays true through failures and retries until onActTakePicture() reports success;
    // onIntervalTime() relies on it to hold back the next step.
    m_previousShootInProgress = true;
    // First thing after the timer fired: whatever follows must not delay the next one.
    if (!intervalImmediately()) {
        const int intervalMs = static_cast<int>(m_currentIntervalTime.seconds() * 1000);
        startTimer(m_intervalTimer, stepNs, intervalMs, m_intervalDueNs);
        // The remaining time is passed rather than intervalMs because part of the interval may
        // already have gone by when the step ran late.
        m_countdown.start(m_intervalTimer.remainingTime(), intervalMs);
    }
    m_sinceShot.start();
    // Steps of one series wait for the previous picture, so a request found here belongs to an
    // earlier series. onOwnAnswer() sends the deferred one once that answer is in.
    if (requestInFlight()) {
        m_sendDeferred = true;
        return;
    }
    sendForShootMode();
}

void IntervalMode::sendForShootMode()
{
    Device *device = app()->device();
    const DeviceStatus *status = device ? device->status() : nullptr;
    const auto shootMode = status ? status->currentShootMode() : std::nullopt;
    // A missing device or an unknown shoot mode is an empty optional and compares unequal, so it
    // takes the other branch; send() then reports a missing device as a failure.
    if (shootMode == QLatin1String(DeviceStatus::SHOOT_MODE_STILL))
        sendTakePicture();
    else
        sendSetShootModeToStill();
}

void IntervalMode::sendTakePicture()
{
    send(app()->device(), ApiCallEvent::ACT_TAKE_PICTURE);
}

void IntervalMode::sendSetShootModeToStill()
{
    m_sinceShootModeRequest.start();
    send(app()->device(), ApiCallEvent::SET_SHOOT_MODE_TO_STILL);
}

// Not a plain query: it also releases a slot that can no longer be answered, otherwise a new
// series would wait on it forever.
bool IntervalMode::requestInFlight()
{
    // A camera replaced or stopped since will never answer.
    if (!m_pendingKey.isEmpty()
        && (m_callDevice != app()->device() || !m_callDevice || m_callDevice->isForceStopped())) {
        disconnect(m_callConnection);
        m_callConnection = {};
        m_pendingKey.clear();
    }
    return !m_pendingKey.isEmpty();
}

void IntervalMode::send(Device *device, const char *key)
{
    const QString type = QLatin1String(key);
    // Reported from the event loop rather than by a direct call, so the caller finishes first.
    if (!device) {
        // No camera to ask: the same outcome as a request that found none.
        QTimer::singleShot(0, this, [this, type, series = m_series] {
            // The flag alone is not enough: a stop followed by a new start clears it again, but
            // m_series has moved on by then.
            if (series != m_series || m_forceStopped)
                return;
            if (type == QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE))
                onActTakePicture(false);
            else
                onSetShootModeToStill(false);
        });
        return;
    }
    // Registered right before sending, unregistered by the answer.
    m_callDevice = device;
    m_callConnection = connect(device, &Device::apiCallEvent, this, &IntervalMode::onOwnAnswer);
    // Key and series are stored before the device is called, so an answer emitted during the call
    // would already be matched.
    m_pendingKey = type;
    m_pendingSeries = m_series;
    if (type == QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE))
        device->actTakePicture();
    else
        device->setShootModeToStill();
}

void IntervalMode::onOwnAnswer(const ApiCallEvent &event)
{
    if (event.type != m_pendingKey)
        return;
    // The slot is freed before any handler runs, because a successful mode change sends the
    // picture request right away; clearing afterwards would wipe that new request.
    disconnect(m_callConnection);
    m_callConnection = {};
    m_pendingKey.clear();
    if (m_forceStopped) {
        stopTimers();
        return;
    }
    // Example: series 3 is stopped with its picture request out and series 4 starts, deferring its
    // send. The answer arrives tagged 3, is not counted, and series 4 sends now.
    if (m_pendingSeries != m_series) {
        // An earlier series' answer; this series' own request may go now.
        if (std::exchange(m_sendDeferred, false))
            sendForShootMode();
        return;
    }
    if (event.type == QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE))
        onActTakePicture(event.success);
    else
        onSetShootModeToStill(event.success);
}

void IntervalMode::onSetShootModeToStill(bool success)
{
    qCDebug(lcMode) << "IntervalMode.onSetShootModeToStill" << success;
    if (success) {
        sendTakePicture();
        return;
    }
    const qint64 since = m_sinceShootModeRequest.isValid() ? m_sinceShootModeRequest.elapsed()
                                                           : SHOOT_MODE_RETRY_FLOOR;
    // Spaces requests by SHOOT_MODE_RETRY_FLOOR from send to send: a failure after 50 ms waits
    // another 150, one after 900 ms is retried at once.
    m_shootModeRetryTimer.start(static_cast<int>(qMax<qint64>(0, SHOOT_MODE_RETRY_FLOOR - since)));
}

void IntervalMode::onActTakePicture(bool success)
{
    qCDebug(lcMode) << "IntervalMode.onActTakePicture" << success;
    if (!success) {
        SorvaneAndroid::getIntentANE()->callToastMakeText(
            I18n::text(QStringLiteral("NO_RESPONSE_FROM_DEVICE")), false);
        // m_previousShootInProgress is still true, so an interval timer firing during this delay
        // only re-arms its check and the retry stays with this timer.
        startTimer(m_shootRetryDelayTimer, m_clock.nsecsElapsed(), SHOOT_RETRY_DELAY_TIME,
                   m_retryDueNs);
        return;
    }
    m_previousShootInProgress = false;
    ++m_shootSuccessCount;
    setStatus(m_statusVisible, m_intervalTimeLabel, QString::number(m_shootSuccessCount));
    if (intervalImmediately())
        shootOnIdle();
}

void IntervalMode::shootOnIdle()
{
    if (m_forceStopped)
        return;
    Device *device = app()->device();
    const DeviceStatus *status = device ? device->status() : nullptr;
    const auto cameraStatus = status ? status->cameraStatus() : std::nullopt;
    const bool idle = cameraStatus == QLatin1String(DeviceStatus::CAMERA_STATUS_IDLE);
    // An unknown status counts as not idle. A picture confirmed 60 ms after its step is under
    // MINIMUM_SHOT_SPACING, so even an idle camera is looked at again only after WAIT_IDLE_TIME.
    if (idle && (!m_sinceShot.isValid() || m_sinceShot.elapsed() >= MINIMUM_SHOT_SPACING)) {
        shoot(m_clock.nsecsElapsed());
        return;
    }
    m_waitIdleTimer.start();
}

void IntervalMode::onWaitIdleTime()
{
    if (m_forceStopped) {
        stopTimers();
        return;
    }
    shootOnIdle();
}

void IntervalMode::onIntervalTime()
{
    if (m_forceStopped) {
        stopTimers();
        return;
    }
    // With a 5 s interval and a picture confirmed after 6.3 s, the checks at 5 and 6 s re-arm the
    // timer and the one at 7 s shoots; the next interval then counts from 7 s.
    if (m_previousShootInProgress) {
        startTimer(m_intervalTimer, stepMoment(m_intervalDueNs), COMPLETION_CHECK_TIME,
                   m_intervalDueNs);
        return;
    }
    shoot(stepMoment(m_intervalDueNs));
}

void IntervalMode::onShootRetryDelay()
{
    if (m_forceStopped) {
        stopTimers();
        return;
    }
    qCDebug(lcMode) << "IntervalMode.onShootRetryDelay";
    shoot(stepMoment(m_retryDueNs));
}

QString IntervalMode::countdownCaption() const
{
    return I18n::text(QStringLiteral("NEXT_PICTURE"));
}

void IntervalMode::onSettingButtonTapped()
{
    // Start disables the button, so the setting cannot be opened while a series runs, even if the
    // slot is called directly.
    if (!m_settingButtonEnabled)
        return;
    m_setting->open(m_currentIntervalTime);
}

void IntervalMode::onIntervalTimeSelected(const IntervalTimeEvent &event)
{
    qCDebug(lcMode) << "IntervalMode.onIntervalTimeSelected" << event.selectedTime.seconds();
    m_currentIntervalTime = event.selectedTime;
    Q_EMIT settingButtonChanged();
}

void IntervalMode::setSettingButtonEnabled(bool enabled)
{
    updateValue(m_settingButtonEnabled, enabled, &IntervalMode::settingButtonChanged);
}

// The three values share one signal, emitted once and only when something changed. Callers pass
// the member itself to leave a label as it is.
void IntervalMode::setStatus(bool visible, const QString &intervalLabel, const QString &countLabel)
{
    if (m_statusVisible == visible && m_intervalTimeLabel == intervalLabel
        && m_shootSuccessCountLabel == countLabel)
        return;
    m_statusVisible = visible;
    m_intervalTimeLabel = intervalLabel;
    m_shootSuccessCountLabel = countLabel;
    Q_EMIT statusChanged();
}

void IntervalMode::resize(qreal width, qreal height)
{
    updateViewState(width, height);
}
