#pragma once
#include "LiveViewModeView.h"
#include "ViewState.h"
#include "cameraremoteapi/LinkClock.h"
#include "component/Countdown.h"
#include "component/IntervalTime.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class Device;
class IntervalShootButton;
class IntervalTimerSetting;
class ModeButton;
class SorvaneAndroid;
struct ApiCallEvent;
struct IntervalTimeEvent;

// Time-lapse: one picture after another at the chosen interval until the user stops.
//
//   Stopped --tap--> Running: shot step at once
//   shot step: (re)start the interval timer with the full interval, then send
//     actTakePicture (setShootModeToStill first when not in still; its failures resend)
//   interval timer fires: previous picture confirmed -> shot step, else check again
//     after COMPLETION_CHECK_TIME
//   picture fails: toast, shot step again after SHOOT_RETRY_DELAY_TIME
//   minimum interval: no interval timer; after each confirmed picture the shot step
//     runs once the status reads "IDLE", looked at at once and every WAIT_IDLE_TIME
//   Running --tap / forceStop--> Stopped; answers of a stopped series change nothing
//
// Requests go out on the previous request's schedule, not on its answer's, so the time
// the camera needs does not add up over a series; the timer is restarted before the
// request is built so that building and sending it does not either, and from the moment
// the step was due, so that a timer firing late does not either.
class IntervalMode : public LiveViewModeView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_MOC_INCLUDE("component/IntervalShootButton.h")
    Q_MOC_INCLUDE("component/IntervalTimerSetting.h")
    Q_MOC_INCLUDE("component/ModeButton.h")
    Q_PROPERTY(IntervalShootButton *shootButton READ shootButton CONSTANT)
    Q_PROPERTY(IntervalTimerSetting *intervalTimerSetting READ intervalTimerSetting CONSTANT)
    Q_PROPERTY(QString settingButtonLabel READ settingButtonLabel NOTIFY settingButtonChanged)
    Q_PROPERTY(bool settingButtonEnabled READ settingButtonEnabled NOTIFY settingButtonChanged)
    Q_PROPERTY(bool intervalShootStatusGroupVisible READ intervalShootStatusGroupVisible NOTIFY
                   statusChanged)
    Q_PROPERTY(QString intervalTimeLabel READ intervalTimeLabel NOTIFY statusChanged)
    Q_PROPERTY(QString shootSuccessCountLabel READ shootSuccessCountLabel NOTIFY statusChanged)
    Q_PROPERTY(QString intervalTimeCaption READ intervalTimeCaption CONSTANT)
    Q_PROPERTY(QString shootSuccessCountCaption READ shootSuccessCountCaption CONSTANT)
    // The time until the next picture of a running series (not at the minimum interval,
    // which waits for the camera instead).
    Q_PROPERTY(Countdown *countdown READ countdown CONSTANT)
    Q_PROPERTY(QString countdownCaption READ countdownCaption CONSTANT)
public:
    static constexpr int WAIT_IDLE_TIME = 500;
    static constexpr int SHOOT_RETRY_DELAY_TIME = 3500;
    static constexpr int COMPLETION_CHECK_TIME = 1000;
    // Floors against a camera that fails or confirms at once, which would otherwise
    // be asked again in a tight loop.
    static constexpr int SHOOT_MODE_RETRY_FLOOR = 200;
    static constexpr int MINIMUM_SHOT_SPACING = 100;
    // A timer that fires this much late or less still counts from the moment it was
    // due, so its lateness does not add up over a series; later than that (a stalled
    // process), the count-down starts from now rather than catching up in a burst.
    static constexpr int MAX_LATENESS_CARRIED = 250;

    IntervalMode(SorvaneAndroid *app, QObject *parent = nullptr);
    ~IntervalMode() override;

    IntervalShootButton *shootButton() const { return m_shootButton; }
    IntervalTimerSetting *intervalTimerSetting() const { return m_setting; }
    QString settingButtonLabel() const { return m_currentIntervalTime.timeLabelShort(); }
    bool settingButtonEnabled() const { return m_settingButtonEnabled; }
    bool intervalShootStatusGroupVisible() const { return m_statusVisible; }
    QString intervalTimeLabel() const { return m_intervalTimeLabel; }
    QString shootSuccessCountLabel() const { return m_shootSuccessCountLabel; }
    QString intervalTimeCaption() const;
    QString shootSuccessCountCaption() const;

    IntervalTime currentIntervalTime() const { return m_currentIntervalTime; }
    int shootSuccessCount() const { return m_shootSuccessCount; }
    bool previousShootInProgress() const { return m_previousShootInProgress; }
    bool isForceStopped() const { return m_forceStopped; }
    bool intervalImmediately() const { return m_currentIntervalTime.isMinimum(); }
    // The three timers, for watching a series from outside (tests, measurements).
    const QTimer &intervalTimer() const { return m_intervalTimer; }
    const QTimer &waitIdleTimer() const { return m_waitIdleTimer; }
    const QTimer &shootRetryDelayTimer() const { return m_shootRetryDelayTimer; }

    void showDefaultParts() override;
    void forceStop() override;
    bool keepsTimeLapse() const override { return true; }
    Countdown *countdown() { return &m_countdown; }
    QString countdownCaption() const;

public Q_SLOTS:
    void onShootButtonTapped();
    void onSettingButtonTapped();
    void resize(qreal width, qreal height);

Q_SIGNALS:
    void settingButtonChanged();
    void statusChanged();

private:
    void start();
    // `stepNs`: the moment the step was due on m_clock, from which the next interval counts.
    void shoot(qint64 stepNs);
    void startTimer(QTimer &timer, qint64 fromNs, int periodMs, qint64 &dueNs);
    qint64 stepMoment(qint64 dueNs) const;
    void shootOnIdle();
    void onIntervalTime();
    void onWaitIdleTime();
    void onShootRetryDelay();
    void onIntervalTimeSelected(const IntervalTimeEvent &event);
    void sendForShootMode();
    void sendSetShootModeToStill();
    void sendTakePicture();
    void send(Device *device, const char *key);
    bool requestInFlight();
    void onOwnAnswer(const ApiCallEvent &event);
    void onSetShootModeToStill(bool success);
    void onActTakePicture(bool success);
    void stopTimers();
    void setSettingButtonEnabled(bool enabled);
    void setStatus(bool visible, const QString &intervalLabel, const QString &countLabel);

    IntervalShootButton *m_shootButton;
    IntervalTimerSetting *m_setting;

    IntervalTime m_currentIntervalTime;
    int m_shootSuccessCount = 0;
    bool m_previousShootInProgress = false;
    bool m_forceStopped = true;
    Countdown m_countdown;
    bool m_holdsKeepScreenOn = false;
    QTimer m_intervalTimer;
    QTimer m_waitIdleTimer;
    QTimer m_shootRetryDelayTimer;
    QTimer m_shootModeRetryTimer;
    LinkElapsedTimer m_clock;
    qint64 m_intervalDueNs = 0;
    qint64 m_retryDueNs = 0;
    LinkElapsedTimer m_sinceShootModeRequest;
    LinkElapsedTimer m_sinceShot;

    // The one request of this mode in flight, tagged with its series. The answers do
    // not say which request they answer, and a camera answers a request it is too busy
    // for before the one it is busy with; so a series never sends while a request of an
    // earlier one is still out: its send waits for that answer, which changes nothing.
    quint64 m_series = 0;
    QPointer<Device> m_callDevice;
    QMetaObject::Connection m_callConnection;
    QString m_pendingKey; // empty: none in flight
    quint64 m_pendingSeries = 0;
    bool m_sendDeferred = false;

    bool m_settingButtonEnabled = true;
    bool m_statusVisible = false;
    QString m_intervalTimeLabel;
    QString m_shootSuccessCountLabel = QStringLiteral("0");
};
