#pragma once

// The shutter release has been answered. Travels as the signal finished(bool success)
// of the shutter button; success is true when the camera accepted the picture.
struct ShootEvent
{
    static constexpr const char *FINISH = "FINISH";
};
