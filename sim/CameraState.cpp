/*
 * Holds the simulated camera's state and answers the remote API methods that only read or set it.
 * The constructor builds a method table that backs knows(), methodTypes() and the list of what is
 * available in remote shooting. call() handles the special methods itself, hands the rest to
 * callSetting(), and returns nullopt for a method that neither answers. Setters and timers
 * announce new state through changed(), and eventSlots() renders the current state as a getEvent
 * answer. Pictures, zoom and battery drain advance on timers, so they need a running event loop.
 */
#include "CameraState.h"

#include "SimLogging.h"

#include <QJsonObject>
#include <algorithm>

namespace camsim {

namespace {

// These strings are initialised in the order they are written. SETTINGS below copies four of them,
// so they must stay above it in this file.
const QString SHOOT_MODE = QStringLiteral("ShootMode");
const QString SELF_TIMER = QStringLiteral("SelfTimer");
const QString EXPOSURE_COMPENSATION = QStringLiteral("ExposureCompensation");
const QString WHITE_BALANCE = QStringLiteral("WhiteBalance");
const QString COLOR_TEMPERATURE_MODE = QStringLiteral("Color Temperature");
constexpr int COLOR_TEMPERATURE_MAX = 9900;
constexpr int COLOR_TEMPERATURE_MIN = 2500;
constexpr int COLOR_TEMPERATURE_STEP = 100;
// Compared as numbers in callSetting(): 0, 2 and 10 are accepted and 5 is refused with error 3.
const QList<int> SELF_TIMER_CANDIDATES {0, 2, 10};

// Order of the settings in getMethodTypes and in the available list.
const QStringList SETTINGS {SHOOT_MODE,
                            SELF_TIMER,
                            QStringLiteral("ExposureMode"),
                            QStringLiteral("FocusMode"),
                            EXPOSURE_COMPENSATION,
                            QStringLiteral("FNumber"),
                            QStringLiteral("ShutterSpeed"),
                            QStringLiteral("IsoSpeedRate"),
                            WHITE_BALANCE,
                            QStringLiteral("StillSize"),
                            QStringLiteral("BeepMode")};

// Available outside remote shooting.
const QStringList BASIC_METHODS {
    QStringLiteral("getVersions"),        QStringLiteral("getMethodTypes"),
    QStringLiteral("getApplicationInfo"), QStringLiteral("getAvailableApiList"),
    QStringLiteral("getEvent"),           QStringLiteral("startRecMode"),
    QStringLiteral("stopRecMode")};

// Leave the available list in movie mode (beside every setting's setter).
const QStringList STILL_ONLY_METHODS {QStringLiteral("actTakePicture"),
                                      QStringLiteral("awaitTakePicture")};

// JSON has a single number type, so whole numbers have to be told apart by value. toInteger()
// gives 0 for a number with a fraction: 2.5 is compared with 0 and fails, while 2.0 is compared
// with 2 and passes. A text such as "2" already fails at isDouble().
bool isWholeNumber(const QJsonValue &v)
{
    return v.isDouble() && v.toDouble() == static_cast<double>(v.toInteger());
}

QJsonArray toJson(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

} // namespace

// Copies the start state out of the configuration. Note the inversion: needsStartRecMode true
// means that remote shooting is off at first. A negative picture count becomes 0, and the battery
// level is held within 0 to 100, so 130 starts as 100.
CameraState::CameraState(const SimulatorConfig &config, QObject *parent)
    : QObject(parent)
    , m_exposureCompensation(config.exposureCompensation)
    , m_maxExposureCompensation(config.maxExposureCompensation)
    , m_minExposureCompensation(config.minExposureCompensation)
    , m_stepIndexOfExposureCompensation(config.stepIndexOfExposureCompensation)
    , m_whiteBalanceMode(config.whiteBalanceMode)
    , m_whiteBalanceModes(config.whiteBalanceModes)
    , m_inRemoteShooting(!config.needsStartRecMode)
    , m_pictureDurationMs(config.pictureDurationMs)
    , m_pictureConfirmMs(config.pictureConfirmMs)
    , m_reportsReadout(config.reportsReadout)
    , m_picturesLeft(qMax(0, config.picturesLeft))
    , m_batteryPercent(qBound(0, config.batteryPercent, 100))
    , m_touchFocusSucceeds(config.touchFocusSucceeds)
{
    // Eight settings share the text form of a current value and its candidates. The other three in
    // SETTINGS (self timer, exposure compensation, white balance) have members of their own and
    // special branches in callSetting(). A new text setting needs an entry here as well as its
    // name in SETTINGS. The start value is not checked against the candidates.
    m_text[SHOOT_MODE] = {config.shootMode, {QStringLiteral("still"), QStringLiteral("movie")}};
    m_text[QStringLiteral("ExposureMode")] = {config.exposureMode, config.exposureModeCandidates};
    m_text[QStringLiteral("FocusMode")]
        = {QStringLiteral("AF-S"),
           {QStringLiteral("AF-S"), QStringLiteral("AF-C"), QStringLiteral("MF")}};
    m_text[QStringLiteral("FNumber")]
        = {QStringLiteral("4.0"),
           {QStringLiteral("2.8"), QStringLiteral("4.0"), QStringLiteral("5.6"),
            QStringLiteral("8.0"), QStringLiteral("11")}};
    m_text[QStringLiteral("ShutterSpeed")]
        = {QStringLiteral("1/125"),
           {QStringLiteral("1/1000"), QStringLiteral("1/500"), QStringLiteral("1/250"),
            QStringLiteral("1/125"), QStringLiteral("1/60"), QStringLiteral("1/30"),
            QStringLiteral("1/15"), QStringLiteral("1/8"), QStringLiteral("1/4"),
            QStringLiteral("0.5\""), QStringLiteral("1\"")}};
    m_text[QStringLiteral("IsoSpeedRate")] = {config.isoSpeedRate, config.isoSpeedRateCandidates};
    m_text[QStringLiteral("StillSize")]
        = {QStringLiteral("20M"),
           {QStringLiteral("20M"), QStringLiteral("10M"), QStringLiteral("5M")}};
    m_text[QStringLiteral("BeepMode")]
        = {QStringLiteral("On"),
           {QStringLiteral("On"), QStringLiteral("Off"), QStringLiteral("Shutter Only")}};

    const QStringList none;
    const QStringList intResult {QStringLiteral("int")};
    // Each row is the name, the parameter types and the result types, where a trailing * marks a
    // list. The order of the rows is the order in which methodTypes() and the remote shooting list
    // name the methods. A row only declares a method; its answer has to be written in call(), in
    // callSetting() or by the caller.
    m_methods = {
        {QStringLiteral("getVersions"), none, {QStringLiteral("string*")}},
        {QStringLiteral("getMethodTypes"),
         {QStringLiteral("string")},
         {QStringLiteral("string"), QStringLiteral("string*"), QStringLiteral("string*"),
          QStringLiteral("string")}},
        {QStringLiteral("getApplicationInfo"),
         none,
         {QStringLiteral("string"), QStringLiteral("string")}},
        {QStringLiteral("getAvailableApiList"), none, {QStringLiteral("string*")}},
        {QStringLiteral("getEvent"), {QStringLiteral("bool")}, {QStringLiteral("json*")}},
        {QStringLiteral("startRecMode"), none, intResult},
        {QStringLiteral("stopRecMode"), none, intResult},
        {QStringLiteral("actTakePicture"), none, {QStringLiteral("string*")}},
        {QStringLiteral("awaitTakePicture"), none, {QStringLiteral("string*")}},
        {QStringLiteral("startLiveview"), none, {QStringLiteral("string")}},
        {QStringLiteral("stopLiveview"), none, intResult},
        {QStringLiteral("actZoom"),
         {QStringLiteral("string"), QStringLiteral("string")},
         intResult},
        {QStringLiteral("actHalfPressShutter"), none, intResult},
        {QStringLiteral("cancelHalfPressShutter"), none, intResult},
        {QStringLiteral("setTouchAFPosition"),
         {QStringLiteral("double"), QStringLiteral("double")},
         {QStringLiteral("int"), QStringLiteral("json")}},
        {QStringLiteral("cancelTouchAFPosition"), none, intResult},
    };
    // Adds get, getSupported, getAvailable and set for each setting: 11 settings give 44 rows
    // behind the 16 fixed ones. The names are put together the same way as in callSetting(), so
    // both places have to change together.
    for (const QString &s : SETTINGS) {
        QString type = QStringLiteral("string");
        if (s == SELF_TIMER || s == EXPOSURE_COMPENSATION)
            type = QStringLiteral("int");
        else if (s == WHITE_BALANCE)
            type = QStringLiteral("json");
        QStringList setParams {type};
        QStringList available {type, type + u'*'};
        QStringList supported {type + u'*'};
        // White balance is read as one JSON object but set with three separate values: mode,
        // whether a temperature is given, and the temperature.
        if (s == WHITE_BALANCE)
            setParams = {QStringLiteral("string"), QStringLiteral("bool"), QStringLiteral("int")};
        // Exposure compensation has a range instead of a list of candidates: getAvailable answers
        // four numbers (current, max, min, step), and getSupported answers max, min and step, each
        // in a list of its own.
        if (s == EXPOSURE_COMPENSATION) {
            available = {type, type, type, type};
            supported = {type + u'*', type + u'*', type + u'*'};
        }
        m_methods.append({QStringLiteral("get") + s, none, {type}});
        m_methods.append({QStringLiteral("getSupported") + s, none, supported});
        m_methods.append({QStringLiteral("getAvailable") + s, none, available});
        m_methods.append({QStringLiteral("set") + s, setParams, intResult});
    }
    // Has to come after the loop above, so that the generated setting methods can be left out too,
    // for example "setFNumber". knows() then returns false for such a method and methodTypes()
    // does not list it.
    m_methods.erase(
        std::remove_if(m_methods.begin(), m_methods.end(),
                       [&](const MethodType &m) { return config.methodsLeftOut.contains(m.name); }),
        m_methods.end());

    // An interval of 0 or less means that the battery does not drain.
    if (m_reportsReadout && config.batteryDrainMs > 0) {
        m_batteryTimer.setInterval(config.batteryDrainMs);
        connect(&m_batteryTimer, &QTimer::timeout, this, [this] {
            // The level stops falling at 1. With the defaults, 80 becomes 79 after one minute, and
            // a level configured as 0 stays 0.
            if (m_batteryPercent <= 1)
                return;
            --m_batteryPercent;
            Q_EMIT changed();
        });
        m_batteryTimer.start();
    }
    m_zoomTimer.setInterval(ZOOM_STEP_INTERVAL);
    connect(&m_zoomTimer, &QTimer::timeout, this, &CameraState::zoomStep);
    // One single-shot timer serves both phases of a picture: beginPicture() starts it for the
    // capture, and the handler below starts it again for the saving.
    m_pictureTimer.setSingleShot(true);
    m_pictureTimer.setTimerType(Qt::PreciseTimer);
    // The status tells which phase has just ended. With a duration of 400 ms and no confirm time
    // set, capturing takes 200 ms and saving 200 ms; a confirm time of 1000 ms lengthens only the
    // capture.
    connect(&m_pictureTimer, &QTimer::timeout, this, [this] {
        if (m_cameraStatus == QLatin1String("StillCapturing")) {
            setCameraStatus(QStringLiteral("StillSaving"));
            // Subtracting the half, instead of halving again, keeps the total exact for odd
            // durations: 401 ms is split into 200 and 201.
            m_pictureTimer.start(m_pictureDurationMs - m_pictureDurationMs / 2);
            m_picturesLeft = qMax(0, m_picturesLeft - 1);
            // The number is raised before it is sent, so the first picture is number 1. The signal
            // comes at the end of the capture, while the camera is still saving.
            Q_EMIT pictureCaptured(++m_picturesTaken);
        } else {
            setCameraStatus(QStringLiteral("IDLE"));
        }
    });
}

// Builds a refusal. An empty text stands for the usual text of the code, so callers here can write
// just error(3).
CameraState::Answer CameraState::error(int code, const QString &text)
{
    Answer a;
    a.errorCode = code;
    a.errorText = text.isEmpty() ? errorText(code) : text;
    return a;
}

// A code without a text of its own gives "Any". That includes code 1, so a caller that wants
// another wording for it has to pass the text to error().
QString CameraState::errorText(int code)
{
    switch (code) {
    case 3:
        return QStringLiteral("Illegal Argument");
    case 12:
        return QStringLiteral("No Such Method");
    case 14:
        return QStringLiteral("Unsupported Version");
    case 40400:
        return QStringLiteral("Shooting fail");
    case 40401:
        return QStringLiteral("Camera Not Ready");
    case 40402:
        return QStringLiteral("Already Running Polling Api");
    case 40403:
        return QStringLiteral("Still Capturing Not Finished");
    default:
        return QStringLiteral("Any");
    }
}

// Tells whether the camera has the method at all, not whether it offers it now; availableApiList()
// answers the second question.
bool CameraState::knows(const QString &method) const
{
    return std::any_of(m_methods.cbegin(), m_methods.cend(),
                       [&](const MethodType &m) { return m.name == method; });
}

// Each entry is itself a list of four, for example ["getFNumber", [], ["string"], "1.0"].
QJsonArray CameraState::methodTypes() const
{
    QJsonArray entries;
    for (const MethodType &m : m_methods)
        entries.append(QJsonArray {m.name, toJson(m.params), toJson(m.results), "1.0"});
    return entries;
}

// Worked out afresh at each call from the remote shooting state and the shoot mode, so there is no
// stored list to keep in step when either changes.
QStringList CameraState::availableApiList() const
{
    if (!m_inRemoteShooting)
        return BASIC_METHODS;
    // Any mode other than "still" counts as movie here.
    const bool movie = shootMode() != QLatin1String("still");
    QStringList names;
    for (const MethodType &m : m_methods) {
        // startRecMode disappears once remote shooting is on, which is how a client can see that
        // the switch has happened.
        if (m.name == QLatin1String("startRecMode"))
            continue;
        // setShootMode stays listed in movie mode, as a client could not get back to still without
        // it. The look into SETTINGS spares methods that merely begin with "set":
        // "setTouchAFPosition" leaves "TouchAFPosition", which is no setting, so it stays too.
        const bool setter = m.name.startsWith(QLatin1String("set")) && m.name != "setShootMode"
            && SETTINGS.contains(m.name.mid(3));
        if (movie && (setter || STILL_ONLY_METHODS.contains(m.name)))
            continue;
        names.append(m.name);
    }
    return names;
}

// Answers a method from the state alone. nullopt means that the method is not answered here:
// getMethodTypes, getEvent, the picture methods and the live view methods all end that way, and
// the caller has to deal with them. Neither knows() nor availableApiList() is consulted, so a
// caller that wants a method refused on those grounds must check before calling.
std::optional<CameraState::Answer> CameraState::call(const QString &method,
                                                     const QJsonArray &params)
{
    // The result is a list of return values, and here the single value is itself a list:
    // [["1.0"]]. The explicit QJsonValue keeps the inner list as one element; a lone array in
    // braces could be taken as a copy, which would lose a level.
    if (method == QLatin1String("getVersions"))
        return Answer {{QJsonValue(QJsonArray {"1.0"})}};
    if (method == QLatin1String("getApplicationInfo"))
        return Answer {{"Remote Shooting", "2.1.0"}};
    if (method == QLatin1String("getAvailableApiList"))
        return Answer {{QJsonValue(toJson(availableApiList()))}};
    // Repeating either call is harmless: the state stays, no changed() goes out, and the answer is
    // still 0.
    if (method == QLatin1String("startRecMode") || method == QLatin1String("stopRecMode")) {
        setInRemoteShooting(method == QLatin1String("startRecMode"));
        return Answer {{0}};
    }
    if (method == QLatin1String("actZoom"))
        return zoom(params);
    // Accepted without any effect: the focus status reported by eventSlots() does not move.
    if (method == QLatin1String("actHalfPressShutter")
        || method == QLatin1String("cancelHalfPressShutter"))
        return Answer {{0}};
    if (method == QLatin1String("setTouchAFPosition"))
        return setTouchFocus(params);
    if (method == QLatin1String("cancelTouchAFPosition"))
        return cancelTouchFocus(params);
    return callSetting(method, params);
}

// Finds the setting by building its four method names and comparing them whole, so a partly
// matching name is not accepted. Falls out of the loop with nullopt when no setting matches. Each
// accepted set emits changed(), even if the value is the same as before.
std::optional<CameraState::Answer> CameraState::callSetting(const QString &method,
                                                            const QJsonArray &params)
{
    for (const QString &s : SETTINGS) {
        const bool set = method == QLatin1String("set") + s;
        if (!set && method != QLatin1String("get") + s
            && method != QLatin1String("getSupported") + s
            && method != QLatin1String("getAvailable") + s)
            continue;
        // The three reading forms take no parameters; any parameter is an illegal argument.
        if (!set && !params.isEmpty())
            return error(3);
        const bool supported = method.startsWith(QLatin1String("getSupported"));
        const bool available = method.startsWith(QLatin1String("getAvailable"));
        if (s == EXPOSURE_COMPENSATION) {
            if (set)
                return setExposureCompensation(params);
            if (supported)
                return Answer {{QJsonArray {m_maxExposureCompensation},
                                QJsonArray {m_minExposureCompensation},
                                QJsonArray {m_stepIndexOfExposureCompensation}}};
            if (available)
                return Answer {{m_exposureCompensation, m_maxExposureCompensation,
                                m_minExposureCompensation, m_stepIndexOfExposureCompensation}};
            return Answer {{m_exposureCompensation}};
        }
        if (s == WHITE_BALANCE) {
            if (set)
                return setWhiteBalance(params);
            // The temperature is reported only while the colour temperature mode is on. In other
            // modes it reads -1, although the stored value is kept for later.
            const QJsonObject current {
                {"whiteBalanceMode", m_whiteBalanceMode},
                {"colorTemperature",
                 m_whiteBalanceMode == COLOR_TEMPERATURE_MODE ? m_colorTemperature : -1}};
            if (supported)
                return Answer {{QJsonValue(whiteBalanceCandidates())}};
            if (available)
                return Answer {{current, whiteBalanceCandidates()}};
            return Answer {{current}};
        }
        if (s == SELF_TIMER) {
            QJsonArray candidates;
            for (int c : SELF_TIMER_CANDIDATES)
                candidates.append(c);
            if (set) {
                // Real cameras want the number itself; a text "2" is refused.
                if (params.size() != 1 || !isWholeNumber(params[0])
                    || !SELF_TIMER_CANDIDATES.contains(params[0].toInt()))
                    return error(3);
                m_selfTimer = params[0].toInt();
                Q_EMIT changed();
                return Answer {{0}};
            }
            if (supported)
                return Answer {{QJsonValue(candidates)}};
            if (available)
                return Answer {{m_selfTimer, candidates}};
            return Answer {{m_selfTimer}};
        }
        // A reference, so that the assignment below reaches the stored setting.
        TextSetting &t = m_text[s];
        if (set) {
            // The text must equal a candidate exactly, including case: for the shoot mode "movie"
            // passes and "Movie" gives error 3. A refused value leaves the setting as it was.
            if (params.size() != 1 || !params[0].isString()
                || !t.candidates.contains(params[0].toString()))
                return error(3);
            t.current = params[0].toString();
            Q_EMIT changed();
            return Answer {{0}};
        }
        if (supported)
            return Answer {{QJsonValue(toJson(t.candidates))}};
        if (available)
            return Answer {{t.current, toJson(t.candidates)}};
        return Answer {{t.current}};
    }
    return std::nullopt;
}

// Takes the index, with both limits included: with the default range, 9 and -9 are accepted and 10
// gives error 3.
CameraState::Answer CameraState::setExposureCompensation(const QJsonArray &params)
{
    if (params.size() != 1 || !isWholeNumber(params[0]))
        return error(3);
    const int index = params[0].toInt();
    if (index < m_minExposureCompensation || index > m_maxExposureCompensation)
        return error(3);
    m_exposureCompensation = index;
    Q_EMIT changed();
    return Answer {{0}};
}

// All checks come before the first assignment, so a refused call changes nothing. The third
// parameter must be a whole number even when the flag is false, but its value is then ignored:
// ["Daylight", false, -1] is accepted.
CameraState::Answer CameraState::setWhiteBalance(const QJsonArray &params)
{
    if (params.size() != 3 || !params[0].isString() || !params[1].isBool()
        || !isWholeNumber(params[2]) || !m_whiteBalanceModes.contains(params[0].toString()))
        return error(3);
    const QString mode = params[0].toString();
    // A temperature goes only with the colour temperature mode and must lie on a step: 5500 is
    // accepted, 5550 and 10000 are refused. With the flag false, that mode comes back with the
    // temperature stored last.
    if (params[1].toBool()) {
        const int t = params[2].toInt();
        if (mode != COLOR_TEMPERATURE_MODE || t < COLOR_TEMPERATURE_MIN || t > COLOR_TEMPERATURE_MAX
            || t % COLOR_TEMPERATURE_STEP != 0)
            return error(3);
        m_colorTemperature = t;
    }
    m_whiteBalanceMode = mode;
    Q_EMIT changed();
    return Answer {{0}};
}

QJsonArray CameraState::whiteBalanceCandidates() const
{
    QJsonArray list;
    for (const QString &m : m_whiteBalanceModes) {
        QJsonArray range;
        // The order is max, min, step. The other modes keep an empty list, which says that they
        // take no temperature.
        if (m == COLOR_TEMPERATURE_MODE)
            range = {COLOR_TEMPERATURE_MAX, COLOR_TEMPERATURE_MIN, COLOR_TEMPERATURE_STEP};
        list.append(QJsonObject {{"whiteBalanceMode", m}, {"colorTemperatureRange", range}});
    }
    return list;
}

// Checks the direction for every movement, so a stop needs a valid "in" or "out" as well, though
// it ends the movement whichever is given.
CameraState::Answer CameraState::zoom(const QJsonArray &params)
{
    if (params.size() != 2 || !params[0].isString() || !params[1].isString())
        return error(3);
    const QString direction = params[0].toString();
    const QString movement = params[1].toString();
    if (direction != QLatin1String("in") && direction != QLatin1String("out"))
        return error(3);
    const int sign = direction == QLatin1String("in") ? 1 : -1;
    // The position first moves one timer interval after the start, in zoomStep(). A second start
    // with the other direction turns the movement round.
    if (movement == QLatin1String("start")) {
        m_zoomDirection = sign;
        m_zoomTimer.start();
    } else if (movement == QLatin1String("stop")) {
        m_zoomDirection = 0;
        m_zoomTimer.stop();
    } else if (movement == QLatin1String("1shot")) {
        const int before = m_zoomPosition;
        // Held within 0 to 100. At 100 a further "in" changes nothing and emits nothing, yet it is
        // answered with 0 like any other.
        m_zoomPosition = std::clamp(m_zoomPosition + sign * ZOOM_1SHOT_STEP, 0, 100);
        if (m_zoomPosition != before)
            Q_EMIT changed();
    } else {
        return error(3);
    }
    return Answer {{0}};
}

// Takes the point as two percentages of the frame, fractions allowed, with 0 and 100 included. A
// focus that fails is not an API error: the answer is still 0, with AFResult false, and the point
// stays set with the status "Failed".
CameraState::Answer CameraState::setTouchFocus(const QJsonArray &params)
{
    const auto inRange = [](const QJsonValue &v) {
        return v.isDouble() && v.toDouble() >= 0 && v.toDouble() <= 100;
    };
    if (params.size() != 2 || !inRange(params[0]) || !inRange(params[1]))
        return error(3);
    m_touchPosition = QPointF(params[0].toDouble(), params[1].toDouble());
    m_focusStatus = m_touchFocusSucceeds ? QStringLiteral("Focused") : QStringLiteral("Failed");
    qCInfo(lcSim).noquote() << "touch focus at" << params[0].toDouble() << params[1].toDouble()
                            << m_focusStatus;
    Q_EMIT changed();
    return Answer {{0, QJsonObject {{"AFResult", m_touchFocusSucceeds}, {"AFType", "Touch"}}}};
}

// Succeeds also when no point is set, but emits changed() only when there was one to remove, so
// that a needless cancel does not look like news.
CameraState::Answer CameraState::cancelTouchFocus(const QJsonArray &params)
{
    if (!params.isEmpty())
        return error(3);
    qCInfo(lcSim) << "touch focus cancelled";
    const bool wasSet = m_touchPosition.has_value();
    m_touchPosition.reset();
    m_focusStatus = QStringLiteral("Not Focusing");
    if (wasSet)
        Q_EMIT changed();
    return Answer {{0}};
}

// One timer tick of a started zoom. The clamp shortens the last step to end exactly on 0 or 100;
// the tick after that finds no movement and stops the timer.
void CameraState::zoomStep()
{
    const int next = std::clamp(m_zoomPosition + m_zoomDirection * ZOOM_STEP, 0, 100);
    if (next == m_zoomPosition) {
        m_zoomTimer.stop(); // at the end of the range; stop still has to be sent
        return;
    }
    m_zoomPosition = next;
    Q_EMIT changed();
}

// Gives the whole state as one list in which the position tells the meaning, so an entry must keep
// its index. Slots that are not filled stay null. It is a plain snapshot: waiting for a change or
// leaving out unchanged slots is not done here.
QJsonArray CameraState::eventSlots() const
{
    QJsonArray list;
    for (int i = 0; i < EVENT_SLOT_COUNT; ++i)
        list.append(QJsonValue::Null);
    // Builds the common form of a text setting. The member names are passed in because they differ
    // for each setting, for example "currentFNumber" and "fNumberCandidates".
    const auto text = [this](const QString &name, const char *type, const char *current,
                             const char *candidates) {
        const TextSetting &t = m_text[name];
        return QJsonObject {
            {"type", type}, {current, t.current}, {candidates, toJson(t.candidates)}};
    };
    list[0] = QJsonObject {{"type", "availableApiList"}, {"names", toJson(availableApiList())}};
    list[1] = QJsonObject {{"type", "cameraStatus"}, {"cameraStatus", m_cameraStatus}};
    list[2] = QJsonObject {{"type", "zoomInformation"},
                           {"zoomPosition", m_zoomPosition},
                           {"zoomNumberBox", 1},
                           {"zoomIndexCurrentBox", 0},
                           {"zoomPositionCurrentBox", m_zoomPosition}};
    list[3] = QJsonObject {{"type", "liveviewStatus"}, {"liveviewStatus", m_liveViewRunning}};
    list[4] = QJsonObject {{"type", "focusStatus"}, {"focusStatus", m_focusStatus}};
    list[5] = QJsonArray {};
    list[6] = QJsonArray {};
    // Without the readout this slot stays an empty list, while slots 11, 27 and 28 stay null. With
    // it, the list is replaced just below by one holding a single memory card.
    list[10] = QJsonArray {};
    if (m_reportsReadout) {
        list[10] = QJsonArray {QJsonObject {{"type", "storageInformation"},
                                            {"storageID", "Memory Card 1"},
                                            {"recordTarget", true},
                                            {"numberOfRecordableImages", m_picturesLeft},
                                            {"recordableTime", -1},
                                            {"storageDescription", "SD"}}};
        list[27] = text(QStringLiteral("FNumber"), "fNumber", "currentFNumber",
                        "fNumberCandidates");
        list[28] = text(QStringLiteral("FocusMode"), "focusMode", "currentFocusMode",
                        "focusModeCandidates");
        list[11] = QJsonObject {
            {"type", "batteryInfo"},
            {"batteryInfo", QJsonArray {QJsonObject {{"batteryID", "1"},
                                                     {"status", "active"},
                                                     {"levelNumer", m_batteryPercent},
                                                     {"levelDenom", 100}}}}};
    }
    list[18] = text(QStringLiteral("ExposureMode"), "exposureMode", "currentExposureMode",
                    "exposureModeCandidates");
    list[21] = text(SHOOT_MODE, "shootMode", "currentShootMode", "shootModeCandidates");
    list[25] = QJsonObject {{"type", "exposureCompensation"},
                            {"currentExposureCompensation", m_exposureCompensation},
                            {"maxExposureCompensation", m_maxExposureCompensation},
                            {"minExposureCompensation", m_minExposureCompensation},
                            {"stepIndexOfExposureCompensation", m_stepIndexOfExposureCompensation}};
    list[29] = text(QStringLiteral("IsoSpeedRate"), "isoSpeedRate", "currentIsoSpeedRate",
                    "isoSpeedRateCandidates");
    list[32] = text(QStringLiteral("ShutterSpeed"), "shutterSpeed", "currentShutterSpeed",
                    "shutterSpeedCandidates");
    list[33]
        = QJsonObject {{"type", "whiteBalance"},
                       {"currentWhiteBalanceMode", m_whiteBalanceMode},
                       {"currentColorTemperature",
                        m_whiteBalanceMode == COLOR_TEMPERATURE_MODE ? m_colorTemperature : -1}};
    // Stays an empty list while no point is set; currentSet says the same as a boolean.
    QJsonArray touchAt;
    if (m_touchPosition)
        touchAt = {m_touchPosition->x(), m_touchPosition->y()};
    list[34] = QJsonObject {{"type", "touchAFPosition"},
                            {"currentSet", m_touchPosition.has_value()},
                            {"currentTouchCoordinates", touchAt}};
    return list;
}

// Starts a picture and returns at once; the end of the capture is reported by pictureCaptured().
// Returns false, with nothing changed, while an earlier picture is still being captured or saved,
// or outside still mode.
bool CameraState::beginPicture()
{
    if (m_cameraStatus != QLatin1String("IDLE") || shootMode() != QLatin1String("still"))
        return false;
    setCameraStatus(QStringLiteral("StillCapturing"));
    // A confirm time of 0 is a valid setting and still goes through the timer, so StillCapturing
    // is always reported first. Only a negative value selects half the duration.
    m_pictureTimer.start(m_pictureConfirmMs >= 0 ? m_pictureConfirmMs : m_pictureDurationMs / 2);
    return true;
}

// Like the three setters below, does nothing when the value is already set, so changed() goes out
// only for a real change.
void CameraState::setInRemoteShooting(bool on)
{
    if (on == m_inRemoteShooting)
        return;
    m_inRemoteShooting = on;
    Q_EMIT changed();
}

// Unlike the remote setShootMode, this takes the text without checking it against the candidates.
void CameraState::setShootMode(const QString &mode)
{
    TextSetting &t = m_text[SHOOT_MODE];
    if (t.current == mode)
        return;
    t.current = mode;
    Q_EMIT changed();
}

void CameraState::setLiveViewRunning(bool running)
{
    if (running == m_liveViewRunning)
        return;
    m_liveViewRunning = running;
    Q_EMIT changed();
}

void CameraState::setCameraStatus(const QString &status)
{
    if (status == m_cameraStatus)
        return;
    m_cameraStatus = status;
    Q_EMIT changed();
}

// Halts zoom and picture. The status is set directly rather than through setCameraStatus(), so no
// changed() is emitted, and a picture still being captured is dropped without pictureCaptured().
// Settings, counts and the remote shooting state are kept.
void CameraState::stop()
{
    m_zoomTimer.stop();
    m_zoomDirection = 0;
    m_pictureTimer.stop();
    m_cameraStatus = QStringLiteral("IDLE");
}

} // namespace camsim
