/*
 * Feeds the camera's ISO candidates to the picker and to a bracketing series that sets values
 * through the same device call. The picker's item list is the series' input, so updateIsoList()
 * decides what both work with. The series' stop and alert signals are passed on as the button's
 * own.
 */
#include "ISOButton.h"

#include "SorvaneAndroid.h"
#include "component/BracketingSeries.h"

ISOButton::ISOButton(SorvaneAndroid *app, QObject *parent)
    : PickerButton(app, QStringLiteral("ISO"), ApiCallEvent::SET_ISO_SPEED_RATE, false, parent)
    , m_series(new BracketingSeries(
          app,
          {ApiCallEvent::SET_ISO_SPEED_RATE,
           [](const DeviceStatus &s) { return s.currentIsoSpeedRate(); },
           [](Device &d, const QString &value) { d.setIsoSpeedRate(value); }, true},
          this))
{
    connect(m_series, &BracketingSeries::stopped, this, &ISOButton::bracketingStopped);
    connect(m_series, &BracketingSeries::alertRequested, this, &ISOButton::alertRequested);
    showOrHide();
    updateIsoList();
}

void ISOButton::showOrHide()
{
    const DeviceStatus *s = status();
    setVisible(s && s->isApiAvailable(QLatin1String(ApiCallEvent::SET_ISO_SPEED_RATE)));
}

void ISOButton::updateIsoList()
{
    const DeviceStatus *s = status();
    const auto candidates = s ? s->isoSpeedRateCandidates() : std::nullopt;
    // An open pop-up postpones the rebuild without recording the candidates, so the next call
    // after it shuts still sees a change.
    if (!candidates || candidates->trimmed().isEmpty() || *candidates == m_lastCandidates
        || isPopupOpen())
        return;
    // Remembered even when refused, so an oversized offer is not looked at again.
    m_lastCandidates = *candidates;
    const auto pieces = splitCandidates(*candidates);
    if (!pieces)
        return;
    QList<PickerItem> items;
    for (const QString &candidate : *pieces)
        items.append({candidate, candidate});
    setItems(items);
}

std::optional<QString> ISOButton::currentValue(const DeviceStatus &status) const
{
    return status.currentIsoSpeedRate();
}

void ISOButton::sendSetCall(Device &device, const QString &value)
{
    device.setIsoSpeedRate(value);
}

QString ISOButton::isoSpeedRateAtTheStartOfBracketing() const
{
    return m_series->startValue();
}

void ISOButton::startBracketing(const BracketingType &type)
{
    // Refreshed first, so the series starts from the latest candidates; while the pop-up is open
    // the list it shows is used.
    updateIsoList();
    m_series->start(type, items());
}

void ISOButton::stopBracketing()
{
    m_series->stop();
}
