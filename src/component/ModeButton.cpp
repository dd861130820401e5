/*
 * Builds the list of modes from what the camera's API and the phone support, and keeps the state
 * of the callout that shows it. The constructor runs buildList() once; that function takes the API
 * question as a callable, so it needs no camera itself. Later calls go through private setters
 * that emit only on a real change. A choice leaves as modeSelected, and nothing here switches the
 * mode.
 */
#include "ModeButton.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "component/I18n.h"
#include "component/PhoneCamera.h"
#include "event/ModeEvent.h"

#include <QVariantMap>
#include <algorithm>

namespace {
QList<ModeButton::Entry> entriesFor(SorvaneAndroid *app, bool phoneOffersCamera)
{
    const Device *device = app ? app->device() : nullptr;
    // Without an app or a device every API question is answered no, which drops bracketing but
    // keeps the unconditional modes.
    return ModeButton::buildList(
        [device](const QString &name) { return device && device->isApiSupported(name); },
        phoneOffersCamera);
}
} // namespace

ModeButton::ModeButton(SorvaneAndroid *app, bool phoneOffersCamera, QObject *parent)
    : QObject(parent)
    , m_entries(entriesFor(app, phoneOffersCamera))
    , m_label(I18n::text(QStringLiteral("MODE")))
{ }

QList<ModeButton::Entry>
ModeButton::buildList(const std::function<bool(const QString &)> &isApiSupported,
                      bool phoneOffersCamera)
{
    // Bracketing needs the exposure mode plus at least one value to vary: setExposureMode with
    // setIsoSpeedRate is enough, setIsoSpeedRate alone is not.
    const bool bracketing = isApiSupported(QStringLiteral("setExposureMode"))
        && (isApiSupported(QStringLiteral("setExposureCompensation"))
            || isApiSupported(QStringLiteral("setIsoSpeedRate"))
            || isApiSupported(QStringLiteral("setWhiteBalance")));
    // Row order here becomes list order, and so the meaning of the index given to chooseEntry().
    const std::pair<const char *, bool> offers[] = {
        {ModeEvent::NORMAL, true},
        {ModeEvent::LIVEVIEW_CAPTURE, true},
        {ModeEvent::W_LIVEVIEW_CAPTURE, phoneOffersCamera},
        {ModeEvent::INTERVAL, true},
        {ModeEvent::MOTION_DETECTOR, true},
        {ModeEvent::BRACKETING, bracketing},
        {ModeEvent::SMART_WATCH, true},
        {ModeEvent::PHONE_CAMERA, phoneOffersCamera},
        {ModeEvent::DEVICE_RECONNECT, true},
    };
    QList<Entry> entries;
    for (const auto &[mode, offered] : offers) {
        if (offered)
            entries.append({I18n::text(QLatin1String(mode)), QLatin1String(mode)});
    }
    return entries;
}

bool ModeButton::phoneOffersCamera()
{
    return PhoneCamera::isSupported();
}

QVariantList ModeButton::list() const
{
    QVariantList rows;
    for (const Entry &entry : m_entries)
        rows.append(QVariantMap {{QStringLiteral("label"), entry.label},
                                 {QStringLiteral("value"), entry.value}});
    return rows;
}

void ModeButton::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Closed before enabledChanged goes out, so its listeners do not find a disabled button with
    // an open callout.
    if (!enabled)
        setCalloutOpen(false);
    Q_EMIT enabledChanged();
}

void ModeButton::open()
{
    if (m_enabled)
        setCalloutOpen(true);
}

void ModeButton::close()
{
    setCalloutOpen(false);
}

void ModeButton::chooseEntry(int index)
{
    setSelectedIndex(index >= 0 && index < m_entries.size() ? index : -1);
    // An index outside the list ends here with the callout left as it was.
    if (m_selectedIndex < 0)
        return;
    const QString mode = m_entries.at(m_selectedIndex).value;
    qCDebug(lcView) << "ModeButton.onListTap" << mode;
    // Slots connected directly run while the index is still set and the callout still open; both
    // are reset afterwards.
    Q_EMIT modeSelected(mode);
    // No selection stays behind, so the same entry can be chosen again at once.
    setSelectedIndex(-1);
    setCalloutOpen(false);
}

void ModeButton::resize(qreal screenWidth, qreal screenHeight)
{
    // The shorter side keeps the width the same after a rotation: 1080 x 1920 and 1920 x 1080 both
    // give 864.
    const qreal width = LIST_WIDTH_RATIO * std::min(screenWidth, screenHeight);
    if (qFuzzyCompare(m_listWidth, width))
        return;
    m_listWidth = width;
    Q_EMIT listWidthChanged();
}

void ModeButton::setSelectedIndex(int index)
{
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

void ModeButton::setCalloutOpen(bool open)
{
    if (m_calloutOpen == open)
        return;
    m_calloutOpen = open;
    Q_EMIT calloutOpenChanged();
}
