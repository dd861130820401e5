/*
 * Runs the shared part of a setting picker: the item list, the pop-up state and the sending of a
 * choice. Subclasses supply buildList(), currentValue() and sendSetCall(), and fill the list
 * through setItems(). The camera is looked up through the app at each use, so a changed or absent
 * device is noticed. A chosen value goes out as a set call, and a failed answer comes back as
 * alertRequested.
 */
#include "PickerButton.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "cameraremoteapi/DeviceUtil.h"
#include "component/I18n.h"

#include <QVariantMap>

// The setMethod pointer is kept without copying its text, so it must outlive the picker; a string
// literal does.
PickerButton::PickerButton(SorvaneAndroid *app, const QString &caption, const char *setMethod,
                           bool wideList, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_caption(caption)
    , m_setMethod(setMethod)
    , m_wideList(wideList)
{ }

void PickerButton::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    Q_EMIT captionChanged();
}

void PickerButton::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT visibleChanged();
}

QVariantList PickerButton::itemList() const
{
    return m_itemList;
}

void PickerButton::setItems(const QList<PickerItem> &items)
{
    if (items.size() > MAX_ITEM_COUNT)
        return;
    QList<PickerItem> shown = items;
    // Labels are cut before the comparison below, because m_items holds cut labels; comparing raw
    // ones would report a change each time a long label came in.
    for (PickerItem &item : shown)
        item.label = DeviceUtil::displayText(item.label);
    if (m_items == shown)
        return;
    m_items = shown;
    m_itemList.clear();
    m_itemList.reserve(m_items.size());
    for (const PickerItem &item : std::as_const(m_items))
        m_itemList.append(QVariantMap {{QStringLiteral("label"), item.label},
                                       {QStringLiteral("value"), item.value}});
    Q_EMIT itemListChanged();
}

std::optional<QStringList> PickerButton::splitCandidates(const QString &candidates)
{
    // Pieces are one more than commas: 999 commas make 1000 pieces and pass, 1000 commas are
    // refused. An empty text yields one empty piece, not an empty list.
    if (candidates.count(QLatin1Char(',')) >= MAX_ITEM_COUNT)
        return std::nullopt;
    return candidates.split(QLatin1Char(','));
}

void PickerButton::setPopupOpen(bool open)
{
    if (m_popupOpen == open)
        return;
    m_popupOpen = open;
    qCDebug(lcView) << "PickerButton.popupOpen" << m_caption << open;
    Q_EMIT popupOpenChanged();
}

Device *PickerButton::device() const
{
    return m_app->device();
}

DeviceStatus *PickerButton::status() const
{
    Device *d = device();
    return d ? d->status() : nullptr;
}

int PickerButton::currentItemIndex() const
{
    // No device, no status and no current value all end as -1. With duplicate values the first
    // match wins.
    const DeviceStatus *s = status();
    const auto current = s ? currentValue(*s) : std::nullopt;
    if (!current)
        return -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).value == *current)
            return i;
    }
    return -1;
}

void PickerButton::onButtonTapped()
{
    if (m_items.isEmpty()) {
        // Nothing to choose from: the pop-up stays shut and the next tap finds the list.
        setPopupOpen(false);
        // Runs after the pop-up is shut, since the list may be filled during this call.
        buildList();
        return;
    }
    setPopupOpen(true);
}

void PickerButton::selectItem(int index)
{
    if (index < 0 || index >= m_items.size()) {
        selectNone();
        return;
    }
    const QString value = m_items.at(index).value;
    if (Device *d = device()) {
        const auto current = d->status() ? currentValue(*d->status()) : std::nullopt;
        // An unknown current value counts as different, so the choice is still sent.
        if (!current || *current != value) {
            qCDebug(lcView).noquote()
                << metaObject()->className() + QStringLiteral(".set ") + value;
            // Registered before the call is sent, so that even an immediate answer finds its
            // listener.
            d->listenOnce(QLatin1String(m_setMethod), this, [this](const ApiCallEvent &event) {
                if (!event.success)
                    Q_EMIT alertRequested(
                        I18n::text(QStringLiteral("JUST_NO_RESPONSE_FROM_DEVICE")), true);
            });
            sendSetCall(*d, value);
        }
    }
    // The pop-up closes without waiting for the camera's answer; a failure shows up later as the
    // alert.
    setPopupOpen(false);
}

void PickerButton::selectNone()
{
    setPopupOpen(false);
}

void PickerButton::onPopupClosed()
{
    setPopupOpen(false);
}

void PickerButton::resize(qreal screenWidth, qreal screenHeight)
{
    if (!m_wideList)
        return;
    // A 1080 x 1920 screen gives 864 in either orientation. Pickers without a wide list returned
    // above and keep the width 0.
    const qreal width = WIDE_LIST_SCREEN_FRACTION * qMin(screenWidth, screenHeight);
    if (m_listWidth == width)
        return;
    m_listWidth = width;
    Q_EMIT listWidthChanged();
}
