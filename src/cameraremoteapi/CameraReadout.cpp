/*
 * Turns the slots of a DeviceStatus into optional values fit to show. ofType() gathers entries by
 * their type member, and shortText() and wholeNumber() accept a member only when it is well
 * formed. The readers below them choose which entry counts, and from() calls each one separately,
 * so one unreadable value leaves the others intact. Nothing is kept between calls.
 */
#include "CameraReadout.h"

#include <QJsonArray>
#include <cmath>

namespace StatusEntries {

QList<QJsonObject> ofType(const DeviceStatus &status, QLatin1String type)
{
    QList<QJsonObject> entries;
    const auto take = [&](const QJsonValue &value) {
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            if (object.value(QLatin1String("type")).toString() == type)
                entries.append(object);
        }
    };
    for (int i = 0; i < status.slotCount(); ++i) {
        const std::optional<QJsonValue> slot = status.slot(i);
        // An absent slot is passed over, and the slots after it are still searched.
        if (!slot)
            continue;
        if (slot->isArray()) {
            for (const QJsonValue &element : slot->toArray())
                take(element);
        } else {
            take(*slot);
        }
    }
    return entries;
}

std::optional<QJsonObject> firstOfType(const DeviceStatus &status, QLatin1String type)
{
    const QList<QJsonObject> entries = ofType(status, type);
    if (entries.isEmpty())
        return std::nullopt;
    return entries.first();
}

std::optional<QString> shortText(const QJsonObject &entry, QLatin1String member, int maxLength)
{
    const QJsonValue value = entry.value(member);
    if (!value.isString())
        return std::nullopt;
    // The length is judged after trimming, so spaces around a text do not count towards
    // `maxLength`.
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text.size() > maxLength)
        return std::nullopt;
    for (const QChar c : text) {
        if (!c.isPrint())
            return std::nullopt;
    }
    return text;
}

std::optional<int> wholeNumber(const QJsonObject &entry, QLatin1String member, int min, int max)
{
    const QJsonValue value = entry.value(member);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range test comes before the cast because converting a double that does not fit an int is
    // undefined. 3.0 passes as 3; 3.5 is refused rather than rounded.
    if (!std::isfinite(number) || number != std::floor(number) || number < min || number > max)
        return std::nullopt;
    return int(number);
}

} // namespace StatusEntries

namespace {
using namespace StatusEntries;

std::optional<QString> currentText(const DeviceStatus &status, const char *type,
                                   const char *member)
{
    const std::optional<QJsonObject> entry = firstOfType(status, QLatin1String(type));
    if (!entry)
        return std::nullopt;
    return shortText(*entry, QLatin1String(member), CameraReadout::MAX_TEXT_LENGTH);
}

std::optional<int> readPicturesLeft(const DeviceStatus &status)
{
    // The card pictures go to; a camera with one card may leave recordTarget out.
    const QList<QJsonObject> storages = ofType(status, QLatin1String("storageInformation"));
    for (const QJsonObject &storage : storages) {
        const QJsonValue target = storage.value(QLatin1String("recordTarget"));
        // A card that says it is not the target is skipped. One that says nothing is accepted only
        // when it is the sole card, since with two there is no telling which one is meant.
        if (target.isBool() && !target.toBool())
            continue;
        if (!target.isBool() && storages.size() > 1)
            continue;
        // The first card that qualifies decides: if its count is unreadable the result is unknown,
        // and no other card's count is shown in its place.
        return wholeNumber(storage, QLatin1String("numberOfRecordableImages"), 0,
                           CameraReadout::MAX_PICTURES_LEFT);
    }
    return std::nullopt;
}

std::optional<int> readBatteryPercent(const DeviceStatus &status)
{
    const std::optional<QJsonObject> entry = firstOfType(status, QLatin1String("batteryInfo"));
    if (!entry)
        return std::nullopt;
    // The levels stand in the entry itself or in its list of batteries; the first one that
    // reads is the one in use.
    QList<QJsonObject> batteries{*entry};
    const QJsonValue list = entry->value(QLatin1String("batteryInfo"));
    if (list.isArray()) {
        for (const QJsonValue &battery : list.toArray()) {
            if (battery.isObject())
                batteries.append(battery.toObject());
        }
    }
    for (const QJsonObject &battery : batteries) {
        // A minimum of 1 rules out a division by zero below, and the denominator is then the upper
        // bound of the numerator, which keeps the result within 0 to 100.
        const std::optional<int> denominator = wholeNumber(
            battery, QLatin1String("levelDenom"), 1, CameraReadout::MAX_BATTERY_DENOMINATOR);
        if (!denominator)
            continue;
        const std::optional<int> numerator
            = wholeNumber(battery, QLatin1String("levelNumer"), 0, *denominator);
        // 3 of 4 gives 75, and 1 of 3 gives 33 after rounding. A battery without a readable
        // numerator is passed over in favour of the next one.
        if (numerator)
            return int(std::lround(100.0 * *numerator / *denominator));
    }
    return std::nullopt;
}
} // namespace

CameraReadout CameraReadout::from(const DeviceStatus &status)
{
    CameraReadout readout;
    readout.picturesLeft = readPicturesLeft(status);
    readout.fNumber = currentText(status, "fNumber", "currentFNumber");
    readout.shutterSpeed = currentText(status, "shutterSpeed", "currentShutterSpeed");
    readout.focusMode = currentText(status, "focusMode", "currentFocusMode");
    readout.batteryPercent = readBatteryPercent(status);
    return readout;
}
