/*
 * Builds the exposure compensation list from the range and step in the camera's status, and
 * supplies the value and set call that the picker base works with. Labels are for display only;
 * the camera is sent the plain index as text.
 */
#include "EVButton.h"

#include "SorvaneAndroid.h"

#include <cmath>

EVButton::EVButton(SorvaneAndroid *app, QObject *parent)
    : PickerButton(app, QStringLiteral("EV"), ApiCallEvent::SET_EXPOSURE_COMPENSATION, false,
                   parent)
{
    showOrHide();
    updateEVList();
}

QString EVButton::createEVLabel(int index, const QString &stepIndex)
{
    double stepSize = 0;
    if (stepIndex == QLatin1String("1"))
        stepSize = 1.0 / 3.0;
    else if (stepIndex == QLatin1String("2"))
        stepSize = 0.5;
    else
        return QString();
    // Rounding to whole tenths comes first, so the sign and both digits agree. Index 2 at step "1"
    // is 6.67 tenths, rounded to 7, so "+0.7"; index -1 gives "-0.3", whose sign would be lost in
    // the 0 before the point.
    const long long tenths = std::llround(index * stepSize * 10);
    const long long size = std::llabs(tenths);
    const QString sign = tenths > 0 ? QStringLiteral("+")
        : tenths < 0                ? QStringLiteral("-")
                                    : QString();
    return sign + QString::number(size / 10) + QLatin1Char('.') + QString::number(size % 10);
}

void EVButton::showOrHide()
{
    const DeviceStatus *s = status();
    setVisible(s && s->isApiAvailable(QLatin1String(ApiCallEvent::SET_EXPOSURE_COMPENSATION)));
}

void EVButton::updateEVList()
{
    const DeviceStatus *s = status();
    if (!s)
        return;
    const auto max = s->maxExposureCompensation();
    const auto min = s->minExposureCompensation();
    const auto stepIndex = s->stepIndexOfExposureCompensation();
    // An open pop-up keeps its rows; as the last range is not updated here, a later call still
    // sees the change.
    if (!max || !min || !stepIndex || isPopupOpen())
        return;
    if (*max == m_lastMax && *min == m_lastMin && *stepIndex == m_lastStepIndex)
        return;
    if (*stepIndex == QLatin1String("0"))
        return;
    bool maxOk = false;
    bool minOk = false;
    const qint64 maxIndex = max->toLongLong(&maxOk);
    const qint64 minIndex = min->toLongLong(&minOk);
    // Each end is checked on its own first, so the width below cannot overflow.
    if (!maxOk || !minOk || maxIndex > MAX_ITEM_COUNT || minIndex < -MAX_ITEM_COUNT
        || maxIndex < minIndex || maxIndex - minIndex >= MAX_ITEM_COUNT)
        return;
    QList<PickerItem> items;
    // Counts down so the highest compensation is on top: a range of -6 to 6 gives 13 rows.
    for (qint64 index = maxIndex; index >= minIndex; --index)
        items.append({createEVLabel(int(index), *stepIndex), QString::number(index)});
    setItems(items);
    // Remembered only once the list is built, so a refused range is looked at again on the next
    // call.
    m_lastMax = *max;
    m_lastMin = *min;
    m_lastStepIndex = *stepIndex;
}

std::optional<QString> EVButton::currentValue(const DeviceStatus &status) const
{
    return status.currentExposureCompensation();
}

void EVButton::sendSetCall(Device &device, const QString &value)
{
    device.setExposureCompensation(value);
}
