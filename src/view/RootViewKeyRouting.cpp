// The bridge's status events: watch messages to the smart watch mode, volume keys to the
// modes that take them, network events left alone.
#include "RootView.h"

#include "UiLogging.h"
#include "ane/intent/IntentANE.h"
#include "event/ModeEvent.h"
#include "event/VolumeButtonEvent.h"
#include "mode/ModeView.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// Turns the bridge's string pairs into typed events for the current mode. onBridgeStatus() sorts
// by level: a watch message is decoded and passed on only in SMART_WATCH, network changes and
// repeats are dropped, and the rest is read as a volume key. The decoder checks the raw text
// before parsing, since QUrlQuery reports no error for malformed pairs.
bool isTouchType(const QString &type)
{
    return type == QLatin1String(SmartWatchEvent::TOUCH_ACTION_PRESS)
        || type == QLatin1String(SmartWatchEvent::TOUCH_ACTION_LONGPRESS)
        || type == QLatin1String(SmartWatchEvent::TOUCH_ACTION_RELEASE);
}

// Gives -1 for an absent or non-integer coordinate: 12 stays 12, while 12.5 becomes -1.
qint32 touchPoint(const QUrlQuery &query, const char *name)
{
    bool ok = false;
    const int value = query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded).toInt(&ok);
    return ok ? value : -1;
}

} // namespace

std::optional<SmartWatchEvent> RootView::decodeSmartWatchMessage(const QString &message)
{
    // Every pair must be name=value with a name, and every escape complete.
    static const QRegularExpression pair(QStringLiteral("^[^=&]+=[^=&]*$"));
    // Matches a percent sign without two hex digits after it: %2 and %zz match, %20 does not.
    static const QRegularExpression badEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (message.isEmpty() || badEscape.match(message).hasMatch())
        return std::nullopt;
    for (const QString &item : message.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // One bad pair rejects the whole message. a=1&&b= passes, with b empty; b alone, =1 and
        // a=1=2 do not.
        if (!pair.match(item).hasMatch())
            return std::nullopt;
    }
    // Form encoding: a blank travels as "+", a plus sign as "%2B".
    QString encoded = message;
    // Replaced before decoding, or a real plus sign would become a blank as well: a+b%2Bc must
    // give "a b+c".
    const QUrlQuery query(encoded.replace(QLatin1Char('+'), QLatin1String("%20")));
    SmartWatchEvent event;
    event.type = query.queryItemValue(QStringLiteral("actionType"), QUrl::FullyDecoded);
    if (event.type.isEmpty())
        return std::nullopt;
    event.smartWatchModelName
        = query.queryItemValue(QStringLiteral("smartWatchModelName"), QUrl::FullyDecoded);
    if (isTouchType(event.type)) {
        event.touchPointX = touchPoint(query, "touchPointX");
        event.touchPointY = touchPoint(query, "touchPointY");
    }
    return event;
}

void RootView::onBridgeStatus(const QString &code, const QString &level)
{
    if (code.isNull() || level.isNull())
        return;
    if (level == QLatin1String(SMART_WATCH_SEND_STRING)) {
        const std::optional<SmartWatchEvent> event = decodeSmartWatchMessage(code);
        if (!event) {
            qCDebug(lcView) << "RootView: malformed watch message ignored";
            return;
        }
        // In other states the message is dropped, and the return below keeps it from being read as
        // a key.
        if (m_state == QLatin1String(ModeEvent::SMART_WATCH))
            modeOf(m_state)->onSmartWatchEvent(*event);
        return;
    }
    if (level == QLatin1String(IntentANE::WIFI_STATE_CHANGED_ACTION)
        || level == QLatin1String(IntentANE::NETWORK_STATE_CHANGED_ACTION))
        return;
    if (level == QLatin1String(IntentANE::ACTION_MULTIPLE))
        return;
    // Two yes-or-no tests choose among four types, so anything that is not a volume key has to be
    // filtered out above.
    const bool up = code == QLatin1String(IntentANE::KEYCODE_VOLUME_UP);
    const bool down = level == QLatin1String(IntentANE::ACTION_DOWN);
    const char *type = up
        ? (down ? VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN : VolumeButtonEvent::VOLUME_UP_BUTTON_UP)
        : (down ? VolumeButtonEvent::VOLUME_DOWN_BUTTON_DOWN
                : VolumeButtonEvent::VOLUME_DOWN_BUTTON_UP);
    static const QStringList keyStates {
        QLatin1String(ModeEvent::NORMAL), QLatin1String(ModeEvent::LIVEVIEW_CAPTURE),
        QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE), QLatin1String(ModeEvent::MOTION_DETECTOR),
        QLatin1String(ModeEvent::SMART_WATCH)};
    // In states outside the list, such as INTERVAL and BRACKETING, the keys do nothing.
    if (keyStates.contains(m_state))
        modeOf(m_state)->onVolumeButtonEvent(QLatin1String(type));
}
