#pragma once

// Volume key events that the root view delivers to the active mode, as a call of the
// mode's onVolumeButtonEvent(const QString &type).
struct VolumeButtonEvent
{
    static constexpr const char *VOLUME_UP_BUTTON_DOWN = "VOLUME_UP_BUTTON_DOWN";
    static constexpr const char *VOLUME_UP_BUTTON_UP = "VOLUME_UP_BUTTON_UP";
    static constexpr const char *VOLUME_DOWN_BUTTON_DOWN = "VOLUME_DOWN_BUTTON_DOWN";
    static constexpr const char *VOLUME_DOWN_BUTTON_UP = "VOLUME_DOWN_BUTTON_UP";
};
