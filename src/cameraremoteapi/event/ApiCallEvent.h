/*
 * Carries the outcome of a remote-API request as a plain value: a text key, a success flag and the
 * parsed answer. A receiver compares type with the constants below to learn which request the
 * event belongs to, looks at success, and reads the payload through result(). The keys tell
 * outcomes apart and need not equal a method name of the camera: getMethodTypesAll stands for a
 * request whose answer is that of getMethodTypes. A default-built event has an empty type, no
 * success and no answer.
 */
#pragma once
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <optional>

// Outcome of one remote-API request; its type is the request's method key.
struct ApiCallEvent
{
    // Holds text, not a pointer to one of the constants, so it is matched by content; the
    // comparison is case-sensitive.
    QString type;
    // Starts false, so an event whose sender fills in nothing reads as a failure.
    bool success = false;
    // The whole parsed answer; nullopt after a transport failure or an unparsable answer.
    std::optional<QJsonValue> json;

    // The answer's "result" array (or "results" for getMethodTypes); empty when absent.
    QJsonValue result() const;

    // These are static constexpr members and therefore inline: they need no definition in a source
    // file and add nothing to the size of an event.
    static constexpr const char *GET_METHOD_TYPES_ALL = "getMethodTypesAll";
    static constexpr const char *GET_EVENT_SNAPSHOT = "getEventSnapshot";
    static constexpr const char *START_REC_MODE = "startRecMode";
    // Kept apart from getEventSnapshot, so a receiver can tell the outcome of one request from
    // that of the other.
    static constexpr const char *GET_EVENT = "getEvent";
    // The target mode is part of the key, so a handler knows which of the two switches finished
    // without looking into the answer.
    static constexpr const char *SET_SHOOT_MODE_TO_STILL = "setShootModeToStill";
    static constexpr const char *SET_SHOOT_MODE_TO_MOVIE = "setShootModeToMovie";
    static constexpr const char *ACT_TAKE_PICTURE = "actTakePicture";
    static constexpr const char *AWAIT_TAKE_PICTURE = "awaitTakePicture";
    static constexpr const char *START_LIVEVIEW = "startLiveview";
    static constexpr const char *STOP_LIVEVIEW = "stopLiveview";
    // Direction and movement are both part of the key: in and out each have a start, a stop and a
    // one-shot form, which makes six keys.
    static constexpr const char *ACT_ZOOM_IN_START = "actZoomInStart";
    static constexpr const char *ACT_ZOOM_IN_STOP = "actZoomInStop";
    static constexpr const char *ACT_ZOOM_OUT_START = "actZoomOutStart";
    static constexpr const char *ACT_ZOOM_OUT_STOP = "actZoomOutStop";
    static constexpr const char *ACT_ZOOM_IN_1SHOT = "actZoomIn1Shot";
    static constexpr const char *ACT_ZOOM_OUT_1SHOT = "actZoomOut1Shot";
    static constexpr const char *ACT_HALF_PRESS_SHUTTER = "actHalfPressShutter";
    static constexpr const char *CANCEL_HALF_PRESS_SHUTTER = "cancelHalfPressShutter";
    static constexpr const char *SET_TOUCH_AF_POSITION = "setTouchAFPosition";
    static constexpr const char *CANCEL_TOUCH_AF_POSITION = "cancelTouchAFPosition";

    // From here on the keys come in threes for each setting: supported values, available values,
    // and the change itself. A new setting needs its own three texts, since two equal texts could
    // not be told apart by type.
    static constexpr const char *GET_SUPPORTED_SELF_TIMER = "getSupportedSelfTimer";
    static constexpr const char *GET_AVAILABLE_SELF_TIMER = "getAvailableSelfTimer";
    static constexpr const char *SET_SELF_TIMER = "setSelfTimer";
    static constexpr const char *GET_SUPPORTED_EXPOSURE_MODE = "getSupportedExposureMode";
    static constexpr const char *GET_AVAILABLE_EXPOSURE_MODE = "getAvailableExposureMode";
    static constexpr const char *SET_EXPOSURE_MODE = "setExposureMode";
    static constexpr const char *GET_SUPPORTED_FOCUS_MODE = "getSupportedFocusMode";
    static constexpr const char *GET_AVAILABLE_FOCUS_MODE = "getAvailableFocusMode";
    static constexpr const char *SET_FOCUS_MODE = "setFocusMode";
    static constexpr const char *GET_SUPPORTED_EXPOSURE_COMPENSATION
        = "getSupportedExposureCompensation";
    static constexpr const char *GET_AVAILABLE_EXPOSURE_COMPENSATION
        = "getAvailableExposureCompensation";
    static constexpr const char *SET_EXPOSURE_COMPENSATION = "setExposureCompensation";
    static constexpr const char *GET_SUPPORTED_FNUMBER = "getSupportedFNumber";
    static constexpr const char *GET_AVAILABLE_FNUMBER = "getAvailableFNumber";
    static constexpr const char *SET_FNUMBER = "setFNumber";
    static constexpr const char *GET_SUPPORTED_SHUTTER_SPEED = "getSupportedShutterSpeed";
    static constexpr const char *GET_AVAILABLE_SHUTTER_SPEED = "getAvailableShutterSpeed";
    static constexpr const char *SET_SHUTTER_SPEED = "setShutterSpeed";
    static constexpr const char *GET_SUPPORTED_ISO_SPEED_RATE = "getSupportedIsoSpeedRate";
    static constexpr const char *GET_AVAILABLE_ISO_SPEED_RATE = "getAvailableIsoSpeedRate";
    static constexpr const char *SET_ISO_SPEED_RATE = "setIsoSpeedRate";
    static constexpr const char *GET_SUPPORTED_WHITE_BALANCE = "getSupportedWhiteBalance";
    static constexpr const char *GET_AVAILABLE_WHITE_BALANCE = "getAvailableWhiteBalance";
    static constexpr const char *SET_WHITE_BALANCE = "setWhiteBalance";
    static constexpr const char *GET_SUPPORTED_STILL_SIZE = "getSupportedStillSize";
    static constexpr const char *GET_AVAILABLE_STILL_SIZE = "getAvailableStillSize";
    static constexpr const char *SET_STILL_SIZE = "setStillSize";
    static constexpr const char *GET_SUPPORTED_BEEP_MODE = "getSupportedBeepMode";
    static constexpr const char *GET_AVAILABLE_BEEP_MODE = "getAvailableBeepMode";
    static constexpr const char *SET_BEEP_MODE = "setBeepMode";
};
// Lets the event travel inside a QVariant. The macro has to stay outside any namespace and after
// the complete struct.
Q_DECLARE_METATYPE(ApiCallEvent)
