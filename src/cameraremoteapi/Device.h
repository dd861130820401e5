#pragma once
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/DeviceStatus.h"
#include "cameraremoteapi/LinkClock.h"
#include "cameraremoteapi/SupportedApi.h"
#include "cameraremoteapi/event/ApiCallEvent.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

class ApiUrlLoader;

// One connected camera: the remote-API channel with its method catalogue, the
// initialisation chain and the event polling that keeps status() current.
//
//   created --init--> initialising --(methods, snapshot[, startRecMode])--> polling
//   polling --answer lists startRecMode--> needs initialising (no more polls)
//   any --forceStop--> force-stopped (nothing sent, nothing reported) --init--> ...
//
// A poll answered sooner than MIN_POLL_SPACING after it was sent is followed by the next
// one only when that spacing is up.
//
// A startLiveview answer whose stream address is not on the camera's own host counts as
// a failed one.
//
// Each failed initialisation step, and each failed poll, is repeated after 500 ms
// for as long as it fails. Outcomes are reported by apiCallEvent() in the order the
// answers arrive; the Device's own handlers see an outcome before any listener.
class Device : public QObject
{
    Q_OBJECT
public:
    static constexpr int DEFAULT_TIMEOUT = 10000;
    static constexpr int LIVEVIEW_START_TIMEOUT = 5000;
    static constexpr int ZOOM_TIMEOUT = 1000;
    static constexpr int ZOOM_1SHOT_TIMEOUT = 290;
    static constexpr int HALF_PRESS_SHUTTER_TIMEOUT = 300;
    static constexpr int SET_TOUCH_AF_POSITION_TIMEOUT = 300;
    static constexpr int NO_TIMEOUT = 0;
    // A request with an idle time-out must also be done within this many of them in all:
    // a camera sends its answer in one piece, so only a peer that drips it comes near.
    static constexpr int OVERALL_DEADLINE_FACTOR = 2;
    // The long poll's answer, once its first byte has come, must be whole within this.
    static constexpr int LONG_POLL_ANSWER_DEADLINE = 20000;
    static constexpr int GET_METHOD_TYPES_ALL_RETRY_TIME = 500;
    static constexpr int GET_EVENT_SNAPSHOT_RETRY_TIME = 500;
    static constexpr int START_REC_MODE_RETRY_TIME = 500;
    static constexpr int GET_EVENT_RETRY_TIME = 500;
    // A camera holds a poll until something changes; a peer that answers at once would
    // otherwise drive an endless request loop. Successive polls leave at least this far
    // apart, which a holding camera never notices.
    static constexpr int MIN_POLL_SPACING = 100;
    static constexpr const char *SERVICE_TYPE_CAMERA = DeviceDescription::SERVICE_TYPE_CAMERA;

    using Handler = std::function<void(const ApiCallEvent &)>;

    explicit Device(const DeviceDescription &description, QObject *parent = nullptr);
    ~Device() override;

    void init();
    void forceStop();
    bool isForceStopped() const { return m_forceStopped; }
    // A long poll of this Device is waiting for its answer.
    bool isPolling() const { return m_pollLoader != nullptr; }
    // A call reported under `key` is on its way and its outcome not yet reported: one
    // who wants the same answer listens for it instead of asking again.
    bool isWaitingFor(const QString &key) const { return m_waiting.value(key) > 0; }

    // nullptr until the first snapshot answer; always present after initialized().
    DeviceStatus *status() const { return m_status.get(); }
    bool isApiSupported(const QString &name) const;
    std::optional<QString> getCameraEndpointURL() const;
    // Whether `url` names the camera's own host, the one its remote-API endpoint names;
    // the camera serves its live view and postviews itself.
    bool isCameraAddress(const QUrl &url) const;
    const DeviceDescription &description() const { return m_description; }

    // Every outcome of `key` until the returned connection is disconnected.
    QMetaObject::Connection listen(const QString &key, QObject *context, Handler handler);
    // The next outcome of `key` only: the register-send-unregister pair of one call.
    QMetaObject::Connection listenOnce(const QString &key, QObject *context, Handler handler);

    void setShootModeToStill();
    void setShootModeToMovie();
    void actTakePicture();
    void awaitTakePicture();
    void startLiveview();
    void stopLiveview();
    void actZoomInStart();
    void actZoomInStop();
    void actZoomOutStart();
    void actZoomOutStop();
    void actZoomIn1Shot();
    void actZoomOut1Shot();
    void actHalfPressShutter();
    void cancelHalfPressShutter();
    void setTouchAFPosition(double x, double y);
    void cancelTouchAFPosition();

    void getSupportedSelfTimer();
    void getAvailableSelfTimer();
    void setSelfTimer(const QString &value);
    void getSupportedExposureMode();
    void getAvailableExposureMode();
    void setExposureMode(const QString &value);
    void getSupportedFocusMode();
    void getAvailableFocusMode();
    void setFocusMode(const QString &value);
    void getSupportedExposureCompensation();
    void getAvailableExposureCompensation();
    void setExposureCompensation(const QString &value);
    void getSupportedFNumber();
    void getAvailableFNumber();
    void setFNumber(const QString &value);
    void getSupportedShutterSpeed();
    void getAvailableShutterSpeed();
    void setShutterSpeed(const QString &value);
    void getSupportedIsoSpeedRate();
    void getAvailableIsoSpeedRate();
    void setIsoSpeedRate(const QString &value);
    void getSupportedWhiteBalance();
    void getAvailableWhiteBalance();
    void setWhiteBalance(const QString &mode, bool colorTemperatureEnabled = false,
                         int colorTemperature = -1);
    void getSupportedStillSize();
    void getAvailableStillSize();
    void setStillSize(const QString &value);
    void getSupportedBeepMode();
    void getAvailableBeepMode();
    void setBeepMode(const QString &value);

    // The exact request body of a call, as it goes on the wire.
    static QByteArray requestBody(const QString &method, const QString &paramsJson);

Q_SIGNALS:
    void apiCallEvent(const ApiCallEvent &event);
    // isWaitingFor(key) turned true or false; sent before the call's outcome.
    void waitingChanged(const QString &key);
    void initialized();
    void needToInitialize();

private:
    friend class ApiUrlLoader; // tells the outcomes

    // Every call goes on the wire once (the HTTP exchange never resends), so a call the
    // user makes is never a second picture or step; a dropped connection is its failure.
    ApiUrlLoader *callApi(const QString &key, const QString &method, const QString &paramsJson,
                          int timeout);
    void callSetting(const char *key, const QString &paramsJson = QStringLiteral("[]"));
    void onUrlLoadComplete(ApiUrlLoader *loader, const QByteArray &body);
    void onUrlLoadIOError(ApiUrlLoader *loader, const QString &message);
    // A call's outcome has come: it is no longer waited for.
    void settled(ApiUrlLoader *loader);
    void dispatch(const ApiCallEvent &event);

    void getMethodTypesAll();
    void getEventSnapshot();
    void startRecMode();
    void getEvent();
    void startPolling();
    void dispatchDeviceInitializedEvent();
    void onGetMethodTypesAll(const ApiCallEvent &event);
    void onGetEventSnapshot(const ApiCallEvent &event);
    void onStartRecMode(const ApiCallEvent &event);
    void onGetEvent(const ApiCallEvent &event);

    DeviceDescription m_description;
    std::optional<QUrl> m_endpoint; // every call goes there: parsed once
    bool m_forceStopped = false;
    std::unique_ptr<DeviceStatus> m_status;
    std::optional<SupportedApi> m_supportedApi;
    // The Device's own listening for its four keys.
    bool m_listensMethodTypes = false;
    bool m_listensSnapshot = false;
    bool m_listensStartRecMode = false;
    bool m_listensGetEvent = false;
    QTimer m_getMethodTypesAllRetryTimer;
    QTimer m_getEventSnapshotRetryTimer;
    QTimer m_startRecModeRetryTimer;
    QTimer m_getEventRetryTimer;
    QTimer m_pollSpacingTimer;
    LinkElapsedTimer m_pollSent;
    // The pending long poll. A camera holds one poll per client and refuses a second
    // (40402), so a stopped Device hangs up its poll instead of leaving it to block the
    // next Device's polling for as long as the camera holds it. Every loader goes away
    // through settled() (or with the Device), which lets go of this one.
    ApiUrlLoader *m_pollLoader = nullptr;
    QHash<QString, int> m_waiting; // calls in flight, by key
};
