#pragma once
#include "cameraremoteapi/DeviceDescription.h"

#include <QMetaType>
#include <QString>

// Outcome of one discovery run; deviceDescriptionXML is set on FOUND only.
struct SSDPEvent
{
    static constexpr const char *FOUND = "FOUND";
    static constexpr const char *NOT_FOUND = "NOT_FOUND";

    QString type;
    DeviceDescription deviceDescriptionXML;
};
Q_DECLARE_METATYPE(SSDPEvent)
