/*
 * Speaks the camera's remote API and keeps its status current. init() starts a chain: method
 * types, a status snapshot, startRecMode if the camera offers it, then a long poll that renews
 * itself. Each step's handler sends the next call or, on failure, arms a retry timer. callApi()
 * sends, the loader reports to onUrlLoadComplete() or onUrlLoadIOError(), and dispatch() serves
 * the Device's own handler before emitting apiCallEvent. The m_listens flags tell which steps are
 * awaited; m_forceStopped halts everything until the next init().
 */
#include "Device.h"

#include "ApiUrlLoader.h"
#include "DeviceUtil.h"
#include "Logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringBuilder>
#include <algorithm>

namespace {

// Method names and most values are printable ASCII without a quote or a backslash: the
// JSON writer leaves those as they are, so they are quoted without it.
bool isPlain(const QString &text)
{
    // Control characters, DEL and everything beyond ASCII fail here and take the way through the
    // JSON writer. An empty text passes.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\';
    });
}

QString jsonString(const QString &text)
{
    if (isPlain(text))
        return u'"' % text % u'"';
    // A one-element array gives correct escaping; strip the brackets.
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    // For the text a"b the writer gives ["a\"b"]; dropping the first and the last byte leaves
    // "a\"b", quotes included.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString stringParams(const QString &text)
{
    return QLatin1Char('[') + jsonString(text) + QLatin1Char(']');
}

// Parses any JSON value, bare numbers and texts included (QJsonDocument alone takes
// only objects and arrays).
std::optional<QJsonValue> parseJson(const QByteArray &body, QString *message)
{
    // An answer is an object: one parses as it stands, without a copy of it inside a list.
    // The list is a level of nesting more, so a body that might reach the parser's limit
    // takes the long way, as does one that fails (for the same message).
    constexpr qsizetype PARSER_NESTING_LIMIT = 1024;
    // Brackets inside texts are counted too, so the count can exceed the real nesting but not fall
    // short of it. A body that passes is at most 1023 levels deep, hence at most 1024 inside the
    // list, and both ways accept the same bodies.
    if ((body.startsWith('{') || body.startsWith('['))
        && body.count('{') + body.count('[') < PARSER_NESTING_LIMIT) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error == QJsonParseError::NoError)
            return document.isObject() ? QJsonValue(document.object())
                                       : QJsonValue(document.array());
    }
    QJsonParseError error;
    // The body 5 becomes [5] and yields its one value. An empty body becomes [] and 1,2 becomes
    // [1,2]: both parse, but neither holds exactly one value, so both are refused.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || !wrapped.isArray()
        || wrapped.array().size() != 1) {
        *message = error.error != QJsonParseError::NoError ? error.errorString()
                                                           : QStringLiteral("not one value");
        return std::nullopt;
    }
    return wrapped.array().first();
}

} // namespace

Device::Device(const DeviceDescription &description, QObject *parent)
    : QObject(parent)
    , m_description(description)
{
    // Without an endpoint URL m_endpoint stays empty, and callApi() then reports each call as
    // failed instead of sending it.
    if (const std::optional<QString> endpoint = m_description.cameraEndpointUrl())
        m_endpoint = QUrl(*endpoint);
    // Single shot, because each failure arms its timer anew. A repeating timer would go on sending
    // calls while an earlier one is still unanswered.
    for (QTimer *timer : {&m_getMethodTypesAllRetryTimer, &m_getEventSnapshotRetryTimer,
                          &m_startRecModeRetryTimer, &m_getEventRetryTimer, &m_pollSpacingTimer})
        timer->setSingleShot(true);
    m_getMethodTypesAllRetryTimer.setInterval(GET_METHOD_TYPES_ALL_RETRY_TIME);
    m_getEventSnapshotRetryTimer.setInterval(GET_EVENT_SNAPSHOT_RETRY_TIME);
    m_startRecModeRetryTimer.setInterval(START_REC_MODE_RETRY_TIME);
    m_getEventRetryTimer.setInterval(GET_EVENT_RETRY_TIME);
    connect(&m_getMethodTypesAllRetryTimer, &QTimer::timeout, this, [this] {
        qCDebug(lcDevice) << "Device.onGetMethodTypesAllRetryTime";
        if (m_forceStopped)
            return forceStop();
        getMethodTypesAll();
    });
    connect(&m_getEventSnapshotRetryTimer, &QTimer::timeout, this, [this] {
        qCDebug(lcDevice) << "Device.onGetEventSnapshotRetryTime";
        if (m_forceStopped)
            return forceStop();
        getEventSnapshot();
    });
    connect(&m_startRecModeRetryTimer, &QTimer::timeout, this, [this] {
        qCDebug(lcDevice) << "Device.onStartRecModeRetryTime";
        if (m_forceStopped)
            return forceStop();
        startRecMode();
    });
    connect(&m_getEventRetryTimer, &QTimer::timeout, this, [this] {
        if (m_forceStopped)
            return forceStop();
        // Goes through startPolling(), which raises m_listensGetEvent again, whereas the spacing
        // timer calls getEvent() directly because the flag is still up between two good polls.
        startPolling();
    });
    m_pollSpacingTimer.setSingleShot(true);
    connect(&m_pollSpacingTimer, &QTimer::timeout, this, [this] {
        if (m_forceStopped)
            return forceStop();
        getEvent();
    });
}

Device::~Device() = default;

std::optional<QString> Device::getCameraEndpointURL() const
{
    return m_description.cameraEndpointUrl();
}

bool Device::isCameraAddress(const QUrl &url) const
{
    // False without an endpoint, or when no host address can be had from it. onUrlLoadComplete()
    // then turns down every live view answer.
    const std::optional<QHostAddress> camera
        = m_endpoint ? DeviceUtil::hostAddress(*m_endpoint) : std::nullopt;
    return camera && DeviceUtil::namesHost(url, *camera);
}

bool Device::isApiSupported(const QString &name) const
{
    // False for every name until the method types have been answered, as there is no list to look
    // in before that.
    return m_supportedApi && m_supportedApi->isSupported(name);
}

QMetaObject::Connection Device::listen(const QString &key, QObject *context, Handler handler)
{
    // Bound to `context`, so Qt drops the connection when that object is destroyed. The lambda
    // runs for each event, whatever its key, and filters by itself; the returned connection lets a
    // caller stop listening sooner.
    return connect(this, &Device::apiCallEvent, context,
                   [key, handler = std::move(handler)](const ApiCallEvent &event) {
                       if (event.type == key)
                           handler(event);
                   });
}

QMetaObject::Connection Device::listenOnce(const QString &key, QObject *context, Handler handler)
{
    // The lambda has to name its own connection, which exists only after connect() has returned.
    // Both sides therefore share this holder, filled in by the assignment below.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection
        = connect(this, &Device::apiCallEvent, context,
                  [key, connection, handler = std::move(handler)](const ApiCallEvent &event) {
                      if (event.type != key)
                          return;
                      // Disconnected before the handler runs: a handler that sets off another
                      // event with the same key, directly or in a nested event loop, is not
                      // entered twice.
                      QObject::disconnect(*connection);
                      handler(event);
                  });
    return *connection;
}

// --- channel -------------------------------------------------------------------------

QByteArray Device::requestBody(const QString &method, const QString &paramsJson)
{
    // For stopLiveview with [] the body is {"method": "stopLiveview", "params": [], "id": 1,
    // "version": "1.0"}. `paramsJson` goes in as it stands, so it must already be a valid JSON
    // array. The lambda is generic because the quoted name arrives either as a string builder
    // expression or as a QString.
    const auto body = [&paramsJson](const auto &quotedMethod) {
        return QString(u"{\"method\": " % quotedMethod % u", \"params\": " % paramsJson
                       % u", \"id\": 1, \"version\": \"1.0\"}")
            .toUtf8();
    };
    // A plain method name (all of the app's) is quoted in place, without a text of its own.
    return isPlain(method) ? body(u'"' % method % u'"') : body(jsonString(method));
}

// `key` names the outcome for listeners, `method` goes to the camera. They differ where several
// calls share a method: actZoomInStart and actZoomInStop both send actZoom. The result is null
// when nothing was sent; otherwise the loader is a child of this Device and is disposed of by
// settled(), so callers must not delete it.
ApiUrlLoader *Device::callApi(const QString &key, const QString &method, const QString &paramsJson,
                              int timeout)
{
    qCDebug(lcDevice).noquote() << "Device.callApi : " + key;
    // A stopped device sends nothing and reports nothing: unlike a missing endpoint, this brings
    // the caller no failed event.
    if (m_forceStopped) {
        forceStop();
        return nullptr;
    }
    if (!m_endpoint) {
        // Nothing can be sent; the caller still gets its one failed outcome, later, as
        // for any failed request.
        QTimer::singleShot(0, this, [this, key] {
            // The stop may have come between the call and this turn of the event loop, so it is
            // tested again.
            if (m_forceStopped)
                return;
            dispatch(ApiCallEvent {key, false, std::nullopt});
        });
        return nullptr;
    }
    const QByteArray body = requestBody(method, paramsJson);
    // Counts the requests in flight for each key. The signal goes out only on the step from 0 to
    // 1, and settled() sends its counterpart on the way back to 0, so two overlapping calls with
    // one key give one signal each way.
    if (++m_waiting[key] == 1)
        Q_EMIT waitingChanged(key);
    auto *loader = new ApiUrlLoader(*m_endpoint, body, key, this);
    if (timeout == NO_TIMEOUT) {
        // The long poll waits for ever; once its answer has begun, the whole of it must
        // follow soon (a camera sends it in one piece).
        loader->setAnswerDeadline(LONG_POLL_ANSWER_DEADLINE);
    } else {
        loader->setIdleTimeout(timeout);
        loader->setDeadline(OVERALL_DEADLINE_FACTOR * timeout);
    }
    loader->start();
    return loader;
}

void Device::onUrlLoadComplete(ApiUrlLoader *loader, const QByteArray &body)
{
    qCDebug(lcDevice) << "Device.onUrlLoadComplete";
    settled(loader);
    // Cleared before anything below can run. forceStop() would otherwise settle the same loader a
    // second time, and dispatch() may store the next poll's loader here, which a later reset would
    // wipe out.
    if (loader == m_pollLoader)
        m_pollLoader = nullptr;
    if (m_forceStopped) {
        forceStop();
        return;
    }
    // The loader can still be asked for its key, as settled() has only scheduled its deletion. The
    // event starts as failed and keeps that state if the body does not parse.
    ApiCallEvent event {loader->apiMethodName(), false, std::nullopt};
    QString message;
    event.json = parseJson(body, &message);
    if (!event.json) {
        qCDebug(lcDevice).noquote() << "Device.onUrlLoadComplete JSON error: " + message;
    } else {
        const QJsonValue error = event.json->toObject().value(QLatin1String("error"));
        // The body alone decides: {"result": [0]} succeeds, and so does an answer whose error
        // member is null, while {"error": [1, "text"]} fails. The JSON stays in the event either
        // way, so listeners can read the camera's reason.
        event.success = error.isUndefined() || error.isNull();
        // The live view address is taken from the answer, so it must name the same host as the
        // endpoint. Otherwise the call counts as failed, although the answer itself remains in the
        // event.
        if (event.success && event.type == QLatin1String(ApiCallEvent::START_LIVEVIEW)
            && !isCameraAddress(QUrl(event.result().toArray().at(0).toString()))) {
            qCDebug(lcDevice) << "Device.onUrlLoadComplete live view not on the camera";
            event.success = false;
        }
    }
    dispatch(event);
}

// The event carries no JSON, just as after a body that did not parse. A refusal by the camera does
// carry its JSON, which lets a listener tell the two apart.
void Device::onUrlLoadIOError(ApiUrlLoader *loader, const QString &message)
{
    qCDebug(lcDevice).noquote() << "Device.onUrlLoadIOError " + message;
    settled(loader);
    if (loader == m_pollLoader)
        m_pollLoader = nullptr;
    if (m_forceStopped) {
        forceStop();
        return;
    }
    dispatch(ApiCallEvent {loader->apiMethodName(), false, std::nullopt});
}

void Device::settled(ApiUrlLoader *loader)
{
    // Not deleted at once, because the loader may be the very object whose method is calling, and
    // its key is still read below and by the callers.
    loader->deleteLater();
    const auto waiting = m_waiting.find(loader->apiMethodName());
    if (waiting != m_waiting.end() && --*waiting <= 0) {
        // By key: erasing by iterator looks for the next entry, a walk over the table.
        m_waiting.remove(loader->apiMethodName());
        // Sent after the entry is gone, so a listener that looks at the count finds nothing
        // waiting for this key.
        Q_EMIT waitingChanged(loader->apiMethodName());
    }
}

// Because the own handler runs first, m_supportedApi and m_status are up to date when listeners
// hear of the answer. It also means that initialized() is emitted before the apiCallEvent of the
// answer that completed the start. An answer whose flag is down skips the own handler but still
// reaches the listeners.
void Device::dispatch(const ApiCallEvent &event)
{
    // The Device's own handlers were added before anyone else's listeners.
    if (event.type == QLatin1String(ApiCallEvent::GET_METHOD_TYPES_ALL) && m_listensMethodTypes)
        onGetMethodTypesAll(event);
    else if (event.type == QLatin1String(ApiCallEvent::GET_EVENT_SNAPSHOT) && m_listensSnapshot)
        onGetEventSnapshot(event);
    else if (event.type == QLatin1String(ApiCallEvent::START_REC_MODE) && m_listensStartRecMode)
        onStartRecMode(event);
    else if (event.type == QLatin1String(ApiCallEvent::GET_EVENT) && m_listensGetEvent)
        onGetEvent(event);
    Q_EMIT apiCallEvent(event);
}

// May be called repeatedly: the late paths call it again whenever they find the device stopped.
// Requests other than the poll are left to finish; their answers are then settled, which keeps the
// waiting counts right, and dropped before dispatch().
void Device::forceStop()
{
    m_forceStopped = true;
    m_listensMethodTypes = false;
    m_listensSnapshot = false;
    m_listensStartRecMode = false;
    m_listensGetEvent = false;
    m_getMethodTypesAllRetryTimer.stop();
    m_getEventSnapshotRetryTimer.stop();
    m_startRecModeRetryTimer.stop();
    m_getEventRetryTimer.stop();
    m_pollSpacingTimer.stop();
    // Its answer would be dropped anyway; hanging up frees the camera's one poll slot.
    if (m_pollLoader) {
        // Detached first, so that ending the exchange cannot report back here. settled() then does
        // what an answer would have done: it schedules the deletion and lowers the waiting count.
        m_pollLoader->forget();
        settled(m_pollLoader);
        m_pollLoader = nullptr;
    }
}

// --- initialisation and polling ------------------------------------------------------

void Device::init()
{
    qCDebug(lcDevice) << "Device.init";
    // Must be lowered before the first call, since callApi() refuses to send while it is up. This
    // is also how a stopped device is started again.
    m_forceStopped = false;
    m_listensMethodTypes = true;
    getMethodTypesAll();
}

void Device::getMethodTypesAll()
{
    callApi(QLatin1String(ApiCallEvent::GET_METHOD_TYPES_ALL), QStringLiteral("getMethodTypes"),
            QStringLiteral("[\"1.0\"]"), DEFAULT_TIMEOUT);
}

void Device::getEventSnapshot()
{
    qCDebug(lcDevice) << "Device.getEventSnapshot";
    // The same camera method as the long poll in getEvent(). With false the camera answers at once
    // with its present state, with true it holds the answer until something changes. Separate keys
    // keep the two outcomes apart.
    callApi(QLatin1String(ApiCallEvent::GET_EVENT_SNAPSHOT), QStringLiteral("getEvent"),
            QStringLiteral("[false]"), DEFAULT_TIMEOUT);
}

void Device::startRecMode()
{
    qCDebug(lcDevice) << "Device.startRecMode";
    callApi(QLatin1String(ApiCallEvent::START_REC_MODE), QStringLiteral("startRecMode"),
            QStringLiteral("[]"), DEFAULT_TIMEOUT);
}

void Device::getEvent()
{
    // Started before sending, so that onGetEvent() measures the spacing from one request to the
    // next and not from the answer.
    m_pollSent.start();
    // Null when nothing was sent, so forceStop() has no poll to hang up in that case.
    m_pollLoader = callApi(QLatin1String(ApiCallEvent::GET_EVENT), QStringLiteral("getEvent"),
                           QStringLiteral("[true]"), NO_TIMEOUT);
}

void Device::onGetMethodTypesAll(const ApiCallEvent &event)
{
    qCDebug(lcDevice) << "Device.onGetMethodTypesAll";
    if (!event.success) {
        qCDebug(lcDevice).noquote() << "Device.onGetMethodTypesAll error "
                + QJsonDocument(event.json.value_or(QJsonValue()).toObject())
                      .toJson(QJsonDocument::Compact);
        // The flag stays up on failure, so the answer to the repeated call comes to this handler
        // again. The later steps of the chain do the same.
        m_getMethodTypesAllRetryTimer.start();
        return;
    }
    // Lowered once the step is done: a further answer under this key must not start the chain a
    // second time.
    m_listensMethodTypes = false;
    m_supportedApi = SupportedApi(event.result().toArray());
    m_listensSnapshot = true;
    getEventSnapshot();
}

void Device::onGetEventSnapshot(const ApiCallEvent &event)
{
    qCDebug(lcDevice) << "Device.onGetEventSnapshot";
    if (!event.success) {
        qCDebug(lcDevice) << "Device.onGetEventSnapshot error ";
        m_getEventSnapshotRetryTimer.start();
        return;
    }
    // Built aside and moved into m_status only when accepted, so a refused snapshot leaves the
    // previous status untouched.
    auto status = std::make_unique<DeviceStatus>();
    if (!status->updateValues(event.result().toArray())) {
        qCDebug(lcDevice) << "Device.onGetEventSnapshot error status beyond a camera's";
        m_getEventSnapshotRetryTimer.start();
        return;
    }
    m_listensSnapshot = false;
    m_status = std::move(status);
    // While the camera still offers startRecMode it is not yet ready to record. Polling and
    // initialized() then wait for that call's answer, which onStartRecMode() handles.
    if (m_status->isApiAvailable(QLatin1String(ApiCallEvent::START_REC_MODE))) {
        m_listensStartRecMode = true;
        startRecMode();
        return;
    }
    // The poll is under way before initialized() is emitted, so a listener that stops the device
    // in response also hangs up this poll.
    startPolling();
    dispatchDeviceInitializedEvent();
}

void Device::onStartRecMode(const ApiCallEvent &event)
{
    qCDebug(lcDevice).noquote() << QStringLiteral("Device.onStartRecMode success = ")
            + (event.success ? QStringLiteral("true") : QStringLiteral("false"));
    if (!event.success) {
        qCDebug(lcDevice) << "Device.onStartRecMode error";
        m_startRecModeRetryTimer.start();
        return;
    }
    m_listensStartRecMode = false;
    startPolling();
    dispatchDeviceInitializedEvent();
}

void Device::startPolling()
{
    if (m_forceStopped)
        return;
    // Raised before sending, so that onGetEvent() takes the answer. It stays up from poll to poll
    // until the camera needs a new start or the device is stopped.
    m_listensGetEvent = true;
    getEvent();
}

void Device::dispatchDeviceInitializedEvent()
{
    qCDebug(lcDevice) << "Device.dispatchDeviceInitializedEvent";
    // Starting the poll just before this can emit waitingChanged, and a listener may have stopped
    // the device in it. Such a device must not be announced as ready.
    if (m_forceStopped) {
        forceStop();
        return;
    }
    Q_EMIT initialized();
}

void Device::onGetEvent(const ApiCallEvent &event)
{
    if (!event.success) {
        // A failed poll is repeated after a pause and not at once, or an unreachable camera would
        // be asked in a tight loop.
        m_getEventRetryTimer.start();
        return;
    }
    if (!m_status)
        m_status = std::make_unique<DeviceStatus>();
    // An answer beyond what a camera sends counts as a failed one.
    if (!m_status->updateValues(event.result().toArray())) {
        m_getEventRetryTimer.start();
        return;
    }
    // startRecMode on offer again means that the camera has left its recording state. No further
    // poll is sent from here; the receiver of needToInitialize() has to call init() to bring the
    // device back.
    if (m_status->isApiAvailable(QLatin1String(ApiCallEvent::START_REC_MODE))) {
        m_listensGetEvent = false;
        Q_EMIT needToInitialize();
        return;
    }
    // Keeps a camera that answers every poll immediately from being asked without pause. Were the
    // spacing 100 ms and the answer back after 30 ms, the timer would wait the other 70 ms; an
    // answer that took 100 ms or longer is followed by the next poll at once.
    const qint64 early = MIN_POLL_SPACING - m_pollSent.elapsed();
    if (early > 0)
        m_pollSpacingTimer.start(int(early));
    else
        getEvent();
}

// --- catalogue -----------------------------------------------------------------------

#define DEVICE_CALL(name, method, params, timeout)                                                 \
    void Device::name()                                                                            \
    {                                                                                              \
        qCDebug(lcDevice) << "Device." #name;                                                      \
        callApi(QStringLiteral(#name), QStringLiteral(method), QStringLiteral(params), timeout);   \
    }

// The first name becomes both the method and, as text, the key of its event, so renaming one of
// these also changes what listeners must ask for. The second is what the camera is sent. The
// parameters are ready-made JSON arrays, inserted into the body without a check.
DEVICE_CALL(setShootModeToStill, "setShootMode", "[\"still\"]", DEFAULT_TIMEOUT)
DEVICE_CALL(setShootModeToMovie, "setShootMode", "[\"movie\"]", DEFAULT_TIMEOUT)
DEVICE_CALL(actTakePicture, "actTakePicture", "[]", DEFAULT_TIMEOUT)
DEVICE_CALL(awaitTakePicture, "awaitTakePicture", "[]", DEFAULT_TIMEOUT)
DEVICE_CALL(startLiveview, "startLiveview", "[]", LIVEVIEW_START_TIMEOUT)
DEVICE_CALL(stopLiveview, "stopLiveview", "[]", DEFAULT_TIMEOUT)
DEVICE_CALL(actZoomInStart, "actZoom", "[\"in\",\"start\"]", ZOOM_TIMEOUT)
DEVICE_CALL(actZoomInStop, "actZoom", "[\"in\",\"stop\"]", ZOOM_TIMEOUT)
DEVICE_CALL(actZoomOutStart, "actZoom", "[\"out\",\"start\"]", ZOOM_TIMEOUT)
DEVICE_CALL(actZoomOutStop, "actZoom", "[\"out\",\"stop\"]", ZOOM_TIMEOUT)
DEVICE_CALL(actZoomIn1Shot, "actZoom", "[\"in\",\"1shot\"]", ZOOM_1SHOT_TIMEOUT)
DEVICE_CALL(actZoomOut1Shot, "actZoom", "[\"out\",\"1shot\"]", ZOOM_1SHOT_TIMEOUT)
DEVICE_CALL(actHalfPressShutter, "actHalfPressShutter", "[]", HALF_PRESS_SHUTTER_TIMEOUT)
DEVICE_CALL(cancelHalfPressShutter, "cancelHalfPressShutter", "[]", HALF_PRESS_SHUTTER_TIMEOUT)
// Clearing the point is as quick a step for the camera as setting it.
DEVICE_CALL(cancelTouchAFPosition, "cancelTouchAFPosition", "[]", SET_TOUCH_AF_POSITION_TIMEOUT)
#undef DEVICE_CALL

void Device::setTouchAFPosition(double x, double y)
{
    qCDebug(lcDevice) << "Device.setTouchAFPosition";
    // Both coordinates travel as bare JSON numbers, x first. They are sent as given, so the caller
    // keeps them within the range the camera accepts.
    callApi(QLatin1String(ApiCallEvent::SET_TOUCH_AF_POSITION),
            QStringLiteral("setTouchAFPosition"),
            QLatin1Char('[') + DeviceStatus::numberText(x) + QLatin1Char(',')
                + DeviceStatus::numberText(y) + QLatin1Char(']'),
            SET_TOUCH_AF_POSITION_TIMEOUT);
}

// The key serves as the camera's method name too, so an ApiCallEvent constant passed here must be
// spelled exactly as the camera knows the method.
void Device::callSetting(const char *key, const QString &paramsJson)
{
    qCDebug(lcDevice).noquote() << QStringLiteral("Device.") + QLatin1String(key);
    callApi(QLatin1String(key), QLatin1String(key), paramsJson, DEFAULT_TIMEOUT);
}

// Pastes both spellings together: WhiteBalance with WHITE_BALANCE gives
// getSupportedWhiteBalance(), which uses GET_SUPPORTED_WHITE_BALANCE, and the matching
// getAvailable method. The constants must exist in ApiCallEvent under these names.
#define DEVICE_SETTING(Name, KEY)                                                                  \
    void Device::getSupported##Name()                                                              \
    {                                                                                              \
        callSetting(ApiCallEvent::GET_SUPPORTED_##KEY);                                            \
    }                                                                                              \
    void Device::getAvailable##Name()                                                              \
    {                                                                                              \
        callSetting(ApiCallEvent::GET_AVAILABLE_##KEY);                                            \
    }

// Adds a setter for settings whose value is a single text: setFNumber("2.8") sends ["2.8"], quoted
// although it looks like a number.
#define DEVICE_TEXT_SETTING(Name, KEY)                                                             \
    DEVICE_SETTING(Name, KEY)                                                                      \
    void Device::set##Name(const QString &value)                                                   \
    {                                                                                              \
        callSetting(ApiCallEvent::SET_##KEY, stringParams(value));                                 \
    }

// Exposure compensation and white balance get the plain macro, because their setters send other
// parameters than one text and are written out below.
DEVICE_TEXT_SETTING(SelfTimer, SELF_TIMER)
DEVICE_TEXT_SETTING(ExposureMode, EXPOSURE_MODE)
DEVICE_TEXT_SETTING(FocusMode, FOCUS_MODE)
DEVICE_TEXT_SETTING(FNumber, FNUMBER)
DEVICE_TEXT_SETTING(ShutterSpeed, SHUTTER_SPEED)
DEVICE_TEXT_SETTING(IsoSpeedRate, ISO_SPEED_RATE)
DEVICE_TEXT_SETTING(StillSize, STILL_SIZE)
DEVICE_TEXT_SETTING(BeepMode, BEEP_MODE)
DEVICE_SETTING(ExposureCompensation, EXPOSURE_COMPENSATION)
DEVICE_SETTING(WhiteBalance, WHITE_BALANCE)
#undef DEVICE_TEXT_SETTING
#undef DEVICE_SETTING

void Device::setExposureCompensation(const QString &value)
{
    // The index goes on the wire as a bare number. Anything that is not a JSON number
    // is sent as a text instead, so a body is never malformed (the camera refuses it).
    static const QRegularExpression number(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    // "-3" matches and is sent as [-3]. "+3" and "03" are not valid JSON numbers, so they go out
    // as ["+3"] and ["03"].
    const QString params = number.match(value).hasMatch()
        ? QLatin1Char('[') + value + QLatin1Char(']')
        : stringParams(value);
    callSetting(ApiCallEvent::SET_EXPOSURE_COMPENSATION, params);
}

void Device::setWhiteBalance(const QString &mode, bool colorTemperatureEnabled,
                             int colorTemperature)
{
    // Sends the three values in a fixed order, for example ["Manual",true,5500]. The temperature
    // is included even when its flag is false, so the list keeps its length.
    callSetting(ApiCallEvent::SET_WHITE_BALANCE,
                QLatin1Char('[') + jsonString(mode) + QLatin1Char(',')
                    + (colorTemperatureEnabled ? QStringLiteral("true") : QStringLiteral("false"))
                    + QLatin1Char(',') + QString::number(colorTemperature) + QLatin1Char(']'));
}
