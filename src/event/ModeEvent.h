#pragma once

// The mode selector's choice. Travels up as a signal modeSelected(const QString &mode) of
// the selector; the root view performs the switch. The mode names are also the root
// view's state names.
struct ModeEvent
{
    static constexpr const char *MODE_SELECTED = "MODE_SELECTED";

    static constexpr const char *NORMAL = "NORMAL";
    static constexpr const char *LIVEVIEW_CAPTURE = "LIVEVIEW_CAPTURE";
    static constexpr const char *W_LIVEVIEW_CAPTURE = "W_LIVEVIEW_CAPTURE";
    static constexpr const char *INTERVAL = "INTERVAL";
    static constexpr const char *MOTION_DETECTOR = "MOTION_DETECTOR";
    static constexpr const char *BRACKETING = "BRACKETING";
    static constexpr const char *SMART_WATCH = "SMART_WATCH";
    static constexpr const char *DEVICE_RECONNECT = "DEVICE_RECONNECT";
    static constexpr const char *PHONE_CAMERA = "PHONE_CAMERA";
};
