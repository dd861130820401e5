#pragma once
#include <QString>

// What kind of phone the application runs on, for the live view's refresh interval.
class DeviceUtil
{
public:
    static bool isIOSDevice(const QString &manufacturer);
    // The refresh interval for the given platform descriptions, in milliseconds.
    static int jpegRefreshInterval(const QString &manufacturer, const QString &osDescription);
    static int jpegRefreshInterval();
};
