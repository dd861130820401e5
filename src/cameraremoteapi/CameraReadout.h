#pragma once
#include "DeviceStatus.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// What the camera reports of itself beside the settings the modes use: pictures left on
// the card, aperture, shutter speed, focus mode and battery level. Read from the status's
// entries by their "type" member, wherever a camera puts them (a slot that is the entry,
// or a list of entries). A value that is missing, of the wrong type, empty, too long or
// out of range stays unknown (nullopt).
struct CameraReadout
{
    // Longer than any aperture, speed or focus mode a camera writes ("1/8000", "AF-S").
    static constexpr int MAX_TEXT_LENGTH = 12;
    static constexpr int MAX_PICTURES_LEFT = 9999999;
    static constexpr int MAX_BATTERY_DENOMINATOR = 10000;

    std::optional<int> picturesLeft;
    std::optional<QString> fNumber;
    std::optional<QString> shutterSpeed;
    std::optional<QString> focusMode;
    std::optional<int> batteryPercent; // 0-100

    static CameraReadout from(const DeviceStatus &status);
    bool operator==(const CameraReadout &o) const
    {
        return picturesLeft == o.picturesLeft && fNumber == o.fNumber
            && shutterSpeed == o.shutterSpeed && focusMode == o.focusMode
            && batteryPercent == o.batteryPercent;
    }
    bool operator!=(const CameraReadout &o) const { return !(*this == o); }
};

namespace StatusEntries {
// The objects whose "type" is `type` among the status's slots, in slot order: a slot that
// is such an object, or such objects inside a slot that is a list (one level, as cameras
// send them). The status bounds the slots and their lists, so this is bounded too.
QList<QJsonObject> ofType(const DeviceStatus &status, QLatin1String type);
std::optional<QJsonObject> firstOfType(const DeviceStatus &status, QLatin1String type);
// A short text member as shown to the user: printable, 1 to `maxLength` characters.
std::optional<QString> shortText(const QJsonObject &entry, QLatin1String member, int maxLength);
// A whole-number member (a JSON number without a fraction) within [min, max].
std::optional<int> wholeNumber(const QJsonObject &entry, QLatin1String member, int min, int max);
} // namespace StatusEntries
