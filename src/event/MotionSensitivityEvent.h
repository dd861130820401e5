#pragma once
#include <QtGlobal>

// The sensitivity slider moved to a new position. Travels as the signal
// change(quint32 selectedSensitivityFilterColor) of the sensitivity panel; the colour is
// the position's opaque grey from the panel's table.
struct MotionSensitivityEvent
{
    static constexpr const char *CHANGE = "CHANGE";

    quint32 selectedSensitivityFilterColor = 0;
};
