#pragma once
#include <QString>

// What kind of phone the application runs on, for the live view's refresh interval;
// and how a camera's text is shown.
class DeviceUtil
{
public:
    // Longer texts from the camera are cut to this many characters before they reach a
    // label: a camera word is a few characters, and laying out megabytes would freeze.
    static constexpr int MAX_DISPLAY_TEXT_LENGTH = 64;

    static bool isIOSDevice(const QString &manufacturer);
    // The refresh interval for the given platform descriptions, in milliseconds.
    static int jpegRefreshInterval(const QString &manufacturer, const QString &osDescription);
    static int jpegRefreshInterval();
    // `text` as a label may show it: at most MAX_DISPLAY_TEXT_LENGTH characters, a cut
    // one ending in an ellipsis, never splitting a surrogate pair.
    static QString displayText(const QString &text);
};
