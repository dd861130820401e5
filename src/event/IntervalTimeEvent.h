#pragma once
#include "component/IntervalTime.h"

// The interval picker's choice, confirmed by the user. Travels up as a signal
// intervalTimeSelected(const IntervalTimeEvent &) of the picker; the interval mode takes it.
struct IntervalTimeEvent
{
    static constexpr const char *SELECTED = "SELECTED";

    QString type = QLatin1String(SELECTED);
    IntervalTime selectedTime = IntervalTime(0);
};
Q_DECLARE_METATYPE(IntervalTimeEvent)
