#include "DeviceStatus.h"

#include <QCborArray>
#include <QCborMap>
#include <QJsonObject>
#include <QLocale>
#include <QVarLengthArray>
#include <cmath>

namespace {

// Spends `budget` on the value's size: one per value, element and member, one per character
// of its texts and names; false as soon as it runs out or a limit is passed, so the walk
// itself stays within the budget. `values` counts the values, elements and members met.
bool fitsBudget(const QJsonValue &value, int depth, qsizetype &budget, qsizetype &values)
{
    ++values;
    if (--budget < 0)
        return false;
    switch (value.type()) {
    case QJsonValue::String:
        budget -= value.toString().size();
        return budget >= 0;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        if (depth >= DeviceStatus::MAX_VALUE_DEPTH || array.size() > DeviceStatus::MAX_ITEM_COUNT)
            return false;
        for (const QJsonValue &element : array) {
            if (!fitsBudget(element, depth + 1, budget, values))
                return false;
        }
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (depth >= DeviceStatus::MAX_VALUE_DEPTH || object.size() > DeviceStatus::MAX_ITEM_COUNT)
            return false;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            budget -= it.key().size();
            if (budget < 0 || !fitsBudget(it.value(), depth + 1, budget, values))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

// The bytes a slot value would take once kept, estimated from above: two per character of
// its texts and names, and 16 per value, element and member; nullopt when the value lies
// beyond the limits. One walk gives both: the budget spent is the characters plus the
// values.
std::optional<qsizetype> retainedSize(const QJsonValue &value)
{
    constexpr qsizetype ITEM_BYTES = 16;
    qsizetype budget = DeviceStatus::MAX_VALUE_SIZE;
    qsizetype values = 0;
    if (!fitsBudget(value, 0, budget, values))
        return std::nullopt;
    const qsizetype characters = DeviceStatus::MAX_VALUE_SIZE - budget - values;
    return ITEM_BYTES * values + 2 * characters;
}

// Whether the kept value `kept` already is `value`, compared in place (QJsonValue's own
// comparison makes a string of every text it meets). Lists and objects only: a copy of
// anything else costs no more than the comparison.
bool holds(const QJsonValue &kept, const QJsonValue &value)
{
    if (kept.isArray() && value.isArray())
        return QCborArray::fromJsonArray(kept.toArray())
            == QCborArray::fromJsonArray(value.toArray());
    if (kept.isObject() && value.isObject())
        return QCborMap::fromJsonObject(kept.toObject())
            == QCborMap::fromJsonObject(value.toObject());
    return false;
}

// The lists and objects in `value` made anew; anything else as it is: a text put into a
// list or an object is copied into that one's own storage.
QJsonValue copied(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Array: {
        QJsonArray copy;
        for (const QJsonValue &element : value.toArray())
            copy.append(copied(element));
        return copy;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QJsonObject copy;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            copy.insert(it.key(), copied(it.value()));
        return copy;
    }
    default:
        return value;
    }
}

// A copy that shares nothing with the answer: a text taken out of a parsed array shares
// that array's storage, with every value the answer held beside it.
QJsonValue detached(const QJsonValue &value)
{
    return value.isString() ? QJsonValue(value.toString()) : copied(value);
}

bool isKept(const QJsonValue &value)
{
    return !value.isNull() && !value.isUndefined();
}

} // namespace

// A refused first answer leaves the object without slots, and the getters then return nullopt.
DeviceStatus::DeviceStatus(const QJsonArray &result)
{
    updateValues(result);
}

bool DeviceStatus::accepts(const QJsonArray &result)
{
    return DeviceStatus().updateValues(result);
}

bool DeviceStatus::updateValues(const QJsonArray &result)
{
    if (result.size() > MAX_SLOT_COUNT)
        return false;
    // What the status would keep: the kept values the answer replaces count no more. A
    // slot that brings what is kept already keeps its copy (a camera repeats most slots
    // in every answer).
    enum class Take : char { Nothing, Copy, Same };
    QVarLengthArray<Take, 64> take(result.size());
    QVarLengthArray<qsizetype, 64> sizes(result.size());
    qsizetype total = m_retainedBytes;
    for (int i = 0; i < result.size(); ++i) {
        const QJsonValue value = result.at(i);
        take[i] = Take::Nothing;
        if (!isKept(value))
            continue;
        if (i < m_slots.size() && m_slots.at(i) && holds(*m_slots.at(i), value)) {
            take[i] = Take::Same;
            continue;
        }
        const std::optional<qsizetype> size = retainedSize(value);
        if (!size)
            return false;
        take[i] = Take::Copy;
        sizes[i] = *size;
        total += *size - (i < m_slotBytes.size() ? m_slotBytes.at(i) : 0);
    }
    if (total > MAX_RETAINED_BYTES)
        return false;
    for (int i = 0; i < result.size(); ++i) {
        if (m_slots.size() <= i) {
            m_slots.append(std::nullopt);
            m_slotBytes.append(0);
        }
        if (take.at(i) == Take::Copy) {
            m_slots[i] = detached(result.at(i));
            m_slotBytes[i] = sizes.at(i);
        }
    }
    m_retainedBytes = total;
    // Slot 0 only changes with an answer that carries a new one; an answer without it, or
    // with the same, leaves the list as it was, so the work stays with the answer at hand.
    if (!result.isEmpty() && take.at(0) == Take::Copy)
        readAvailableApis();
    return true;
}

// Needs a filled slot 0, as it dereferences it unchecked; updateValues() calls it just after
// writing that slot. If "names" is neither array nor string, the previous list stays.
void DeviceStatus::readAvailableApis()
{
    const QJsonValue names = m_slots.first()->toObject().value(QLatin1String("names"));
    if (names.isArray()) {
        QStringList list;
        for (const QJsonValue &name : names.toArray())
            list.append(name.toString());
        m_availableApis = list;
    } else if (names.isString()) {
        m_availableApis = names.toString().split(QLatin1Char(','));
    }
}

bool DeviceStatus::isApiAvailable(const QString &name) const
{
    return m_availableApis.contains(name);
}

std::optional<QJsonValue> DeviceStatus::slot(int index) const
{
    if (index < 0 || index >= m_slots.size())
        return std::nullopt;
    return m_slots.at(index);
}

QString DeviceStatus::numberText(double value)
{
    // NaN and infinity have no integer value, so they must not reach the cast below.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Whole numbers print without fraction or exponent, 3.0 as "3". The bound lies just under
    // 2^53, up to which a double holds every integer exactly.
    if (value == std::floor(value) && std::fabs(value) < 9.0e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<QString> DeviceStatus::toText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Array: {
        QStringList parts;
        // An element without a text form becomes an empty part, so the others keep their
        // positions: ["a", null, 3] gives "a,,3". Nested arrays are flattened, and commas inside
        // strings are not escaped.
        for (const QJsonValue &element : value.toArray())
            parts.append(toText(element).value_or(QString()));
        return parts.join(QLatin1Char(','));
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> DeviceStatus::member(int slotIndex, const char *name) const
{
    const auto value = slot(slotIndex);
    if (!value || !value->isObject())
        return std::nullopt;
    // One look-up: an object never holds an undefined member.
    const QJsonValue member = value->toObject().value(QLatin1String(name));
    if (member.isUndefined())
        return std::nullopt;
    return toText(member);
}

std::optional<QString> DeviceStatus::cameraStatus() const
{
    return member(1, "cameraStatus");
}
std::optional<QString> DeviceStatus::zoomPosition() const
{
    return member(2, "zoomPosition");
}
std::optional<QString> DeviceStatus::liveviewStatus() const
{
    return member(3, "liveviewStatus");
}
std::optional<QString> DeviceStatus::currentExposureMode() const
{
    return member(18, "currentExposureMode");
}
// An array of candidates comes back as one comma-joined string.
std::optional<QString> DeviceStatus::exposureModeCandidates() const
{
    return member(18, "exposureModeCandidates");
}
std::optional<QString> DeviceStatus::currentShootMode() const
{
    return member(21, "currentShootMode");
}
std::optional<QString> DeviceStatus::shootModeCandidates() const
{
    return member(21, "shootModeCandidates");
}
// A slot is replaced whole, so the four values read from slot 25 stem from the same answer.
std::optional<QString> DeviceStatus::currentExposureCompensation() const
{
    return member(25, "currentExposureCompensation");
}
std::optional<QString> DeviceStatus::maxExposureCompensation() const
{
    return member(25, "maxExposureCompensation");
}
std::optional<QString> DeviceStatus::minExposureCompensation() const
{
    return member(25, "minExposureCompensation");
}
std::optional<QString> DeviceStatus::stepIndexOfExposureCompensation() const
{
    return member(25, "stepIndexOfExposureCompensation");
}
std::optional<QString> DeviceStatus::currentIsoSpeedRate() const
{
    return member(29, "currentIsoSpeedRate");
}
std::optional<QString> DeviceStatus::isoSpeedRateCandidates() const
{
    return member(29, "isoSpeedRateCandidates");
}
std::optional<QString> DeviceStatus::currentWhiteBalanceMode() const
{
    return member(33, "currentWhiteBalanceMode");
}
