/*
 * Lists the camera's exposure modes under translated names while keeping the camera's own word as
 * the value to send. The constructor shows the button and builds the list only if the camera
 * supports setting the mode.
 */
#include "ExposureModeButton.h"

#include "SorvaneAndroid.h"
#include "component/I18n.h"

ExposureModeButton::ExposureModeButton(SorvaneAndroid *app, QObject *parent)
    : PickerButton(app, QString(), ApiCallEvent::SET_EXPOSURE_MODE, true, parent)
{
    Device *d = device();
    if (d && d->isApiSupported(QLatin1String(ApiCallEvent::SET_EXPOSURE_MODE))) {
        setVisible(true);
        buildList();
    }
}

QString ExposureModeButton::geti18nExposureMode(const QString &mode)
{
    QString key = QStringLiteral("EXPOSURE_MODE_") + mode;
    // Only the first blank is replaced, which is enough for two-word modes; the mode itself stays
    // unchanged for the fallback.
    const qsizetype blank = key.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        key[blank] = QLatin1Char('_');
    return I18n::find(key.toUpper()).value_or(mode);
}

void ExposureModeButton::buildList()
{
    const DeviceStatus *s = status();
    const auto candidates = s ? s->exposureModeCandidates() : std::nullopt;
    const auto pieces = candidates && !candidates->trimmed().isEmpty()
        ? splitCandidates(*candidates)
        : std::nullopt;
    // Without usable candidates the present list stays as it is, rather than being emptied.
    if (!pieces)
        return;
    QList<PickerItem> items;
    for (const QString &candidate : *pieces) {
        if (candidate == QLatin1String("Aperture") || candidate == QLatin1String("Shutter"))
            continue;
        items.append({geti18nExposureMode(candidate), candidate});
    }
    setItems(items);
}

std::optional<QString> ExposureModeButton::currentValue(const DeviceStatus &status) const
{
    return status.currentExposureMode();
}

void ExposureModeButton::sendSetCall(Device &device, const QString &value)
{
    device.setExposureMode(value);
}
