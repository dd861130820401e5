#pragma once
#include <QtGlobal>

// A new motion level threshold was confirmed. Travels as the signal
// selected(int selectedMotionLevelThreshold) of the threshold panel (0 to 9999); the
// motion detector mode takes it and it goes no further.
struct MotionLevelThresholdEvent
{
    static constexpr const char *SELECTED = "SELECTED";

    qint32 selectedMotionLevelThreshold = 0;
};
