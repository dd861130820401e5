#pragma once
#include <QHostAddress>
#include <QString>
#include <QUrl>
#include <optional>

// What kind of phone the application runs on, for the live view's refresh interval;
// how a camera's text is shown; and which addresses a camera may send the application to.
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

    // The address `url` names: an address literal, or the loopback for "localhost"; nullopt
    // for any other name, since a camera names itself by its address.
    static std::optional<QHostAddress> hostAddress(const QUrl &url);
    // Whether `url` names the host at `address`. A camera serves its description, its
    // remote API, its live view and its postviews itself, so every address it gives must
    // name the host that answered the search; addresses are compared, not texts (an IPv4
    // address and its IPv6-mapped form are one, and so are 127.0.0.1 and ::1).
    static bool namesHost(const QUrl &url, const QHostAddress &address);
};
