#include "DeviceStatus.h"

#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace {

// Spends `budget` on the value's size; false as soon as it runs out or a limit is passed,
// so the walk itself stays within the budget.
bool fitsBudget(const QJsonValue &value, int depth, qsizetype &budget)
{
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
            if (!fitsBudget(element, depth + 1, budget))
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
            if (budget < 0 || !fitsBudget(it.value(), depth + 1, budget))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

// Bytes a kept value takes, estimated from above: two per character of its texts and
// names, and a fixed amount per value, element and member. `value` lies within the
// limits, so the walk is short.
qsizetype retainedSize(const QJsonValue &value)
{
    constexpr qsizetype ITEM_BYTES = 16;
    switch (value.type()) {
    case QJsonValue::String:
        return ITEM_BYTES + 2 * value.toString().size();
    case QJsonValue::Array: {
        qsizetype size = ITEM_BYTES;
        for (const QJsonValue &element : value.toArray())
            size += retainedSize(element);
        return size;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        qsizetype size = ITEM_BYTES;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            size += 2 * it.key().size() + retainedSize(it.value());
        return size;
    }
    default:
        return ITEM_BYTES;
    }
}

// A copy that shares nothing with the answer: a text taken out of a parsed array shares
// that array's storage, with every value the answer held beside it.
QJsonValue detached(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return QJsonValue(value.toString());
    case QJsonValue::Array: {
        QJsonArray copy;
        for (const QJsonValue &element : value.toArray())
            copy.append(detached(element));
        return copy;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QJsonObject copy;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            copy.insert(it.key(), detached(it.value()));
        return copy;
    }
    default:
        return value;
    }
}

bool isKept(const QJsonValue &value)
{
    return !value.isNull() && !value.isUndefined();
}

bool withinValueLimits(const QJsonArray &result)
{
    if (result.size() > DeviceStatus::MAX_SLOT_COUNT)
        return false;
    for (const QJsonValue &value : result) {
        qsizetype budget = DeviceStatus::MAX_VALUE_SIZE;
        if (!fitsBudget(value, 0, budget))
            return false;
    }
    return true;
}

} // namespace

DeviceStatus::DeviceStatus(const QJsonArray &result)
{
    updateValues(result);
}

bool DeviceStatus::accepts(const QJsonArray &result)
{
    if (!withinValueLimits(result))
        return false;
    qsizetype total = 0;
    for (const QJsonValue &value : result)
        total += isKept(value) ? retainedSize(value) : 0;
    return total <= MAX_RETAINED_BYTES;
}

bool DeviceStatus::updateValues(const QJsonArray &result)
{
    if (!withinValueLimits(result))
        return false;
    // What the status would keep: the kept values the answer replaces count no more.
    QVector<qsizetype> sizes(result.size(), 0);
    qsizetype total = m_retainedBytes;
    for (int i = 0; i < result.size(); ++i) {
        const QJsonValue value = result.at(i);
        if (!isKept(value))
            continue;
        sizes[i] = retainedSize(value);
        total += sizes.at(i) - (i < m_slotBytes.size() ? m_slotBytes.at(i) : 0);
    }
    if (total > MAX_RETAINED_BYTES)
        return false;
    for (int i = 0; i < result.size(); ++i) {
        if (m_slots.size() <= i) {
            m_slots.append(std::nullopt);
            m_slotBytes.append(0);
        }
        const QJsonValue value = result.at(i);
        if (isKept(value)) {
            m_slots[i] = detached(value);
            m_slotBytes[i] = sizes.at(i);
        }
    }
    m_retainedBytes = total;
    // Slot 0 only changes with an answer that carries it; an answer without it leaves the
    // list as it was, so the work stays with the answer at hand.
    if (!result.isEmpty() && isKept(result.first()))
        readAvailableApis();
    return true;
}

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
    if (!std::isfinite(value))
        return QStringLiteral("0");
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
    const QJsonObject object = value->toObject();
    const QLatin1String key(name);
    if (!object.contains(key))
        return std::nullopt;
    return toText(object.value(key));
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
