#pragma once

class Device;

// Camera lifecycle events: the Device reports INITIALIZED and NEED_TO_INITIALIZE as
// signals of its own; READY is the connection screen's hand-over and carries the Device.
struct DeviceEvent
{
    static constexpr const char *INITIALIZED = "INITIALIZED";
    static constexpr const char *NEED_TO_INITIALIZE = "NEED_TO_INITIALIZE";
    static constexpr const char *READY = "READY";
};
