#include "WBButton.h"

#include "SorvaneAndroid.h"
#include "component/I18n.h"

#include <QJsonArray>
#include <QJsonObject>

WBButton::WBButton(SorvaneAndroid *app, QObject *parent)
    : PickerButton(app, QStringLiteral("WB"), ApiCallEvent::SET_WHITE_BALANCE, true, parent)
{
    // One request: showOrHide would ask as well when the picker is shown.
    applyVisibility();
    buildList();
}

QString WBButton::geti18nWhiteBalanceMode(const QString &mode)
{
    QString key = QStringLiteral("WHITE_BALANCE_MODE_") + mode;
    key.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char(':'), QLatin1Char('_'));
    return I18n::find(key.toUpper()).value_or(mode);
}

void WBButton::applyVisibility()
{
    const DeviceStatus *s = status();
    setVisible(s && s->isApiAvailable(QLatin1String(ApiCallEvent::SET_WHITE_BALANCE)));
}

void WBButton::showOrHide()
{
    applyVisibility();
    if (isVisible() && items().isEmpty())
        buildList();
}

void WBButton::buildList()
{
    Device *d = device();
    if (!d || m_askedDevice == d)
        return;
    m_askedDevice = d;
    const QString key = QLatin1String(ApiCallEvent::GET_AVAILABLE_WHITE_BALANCE);
    // Another mode's picker may have asked already: its answer is this one's as well (an
    // outcome goes to every listener of the key), and asking again would let each answer
    // leave one more request waiting.
    const bool asked = d->isWaitingFor(key);
    d->listenOnce(key, this,
                  [this](const ApiCallEvent &event) { onGetAvailableWhiteBalance(event); });
    if (!asked)
        d->getAvailableWhiteBalance();
}

void WBButton::onGetAvailableWhiteBalance(const ApiCallEvent &event)
{
    m_askedDevice = nullptr;
    // A failure keeps what there is; with nothing yet, the next refresh or tap asks again.
    if (!event.success || isPopupOpen())
        return;
    QList<PickerItem> items;
    // The modes are the second element of the result. A result of another shape converts to an
    // empty array, so the picker ends up without items and showOrHide may ask again.
    const QJsonArray candidates = event.result().toArray().at(1).toArray();
    if (candidates.size() > MAX_ITEM_COUNT)
        return;
    for (const QJsonValue &candidate : candidates) {
        const QJsonValue mode = candidate.toObject().value(QLatin1String("whiteBalanceMode"));
        if (!mode.isString() || mode.toString() == QLatin1String(COLOR_TEMPERATURE))
            continue;
        items.append({geti18nWhiteBalanceMode(mode.toString()), mode.toString()});
    }
    setItems(items);
}

std::optional<QString> WBButton::currentValue(const DeviceStatus &status) const
{
    return status.currentWhiteBalanceMode();
}

void WBButton::sendSetCall(Device &device, const QString &value)
{
    device.setWhiteBalance(value, false, -1);
}
