/*
 * Filters the four fixed bracketing types by what the camera supports, then runs the pop-up that
 * picks one. A row tap goes through selectItem(), which stores the type, closes the pop-up and
 * then emits typeSelected(). Every way of opening or closing ends in setPopupOpen(), so
 * popupOpenChanged() fires only on a real change.
 */
#include "BracketingTypeButton.h"

#include "UiLogging.h"
#include "cameraremoteapi/Device.h"
#include "component/I18n.h"

#include <QVariantMap>

BracketingTypeButton::BracketingTypeButton(const Device *device, QObject *parent)
    : QObject(parent)
{
    const bool ev
        = device && device->isApiSupported(QLatin1String(ApiCallEvent::SET_EXPOSURE_COMPENSATION));
    const bool iso
        = device && device->isApiSupported(QLatin1String(ApiCallEvent::SET_ISO_SPEED_RATE));
    for (const BracketingType &type : allTypes(I18n::text(QStringLiteral("STEP")))) {
        const bool isEv = type.value == QLatin1String(BracketingTypeEvent::EXPOSURE_COMPENSATION);
        if (isEv ? ev : iso)
            m_types.append(type);
    }
}

QList<BracketingType> BracketingTypeButton::allTypes(const QString &stepWord)
{
    const QString ev = QLatin1String(BracketingTypeEvent::EXPOSURE_COMPENSATION);
    const QString iso = QLatin1String(BracketingTypeEvent::ISO_SPEED_RATE);
    return {{QStringLiteral("EV \u00b11 ") + stepWord, ev, 1},
            {QStringLiteral("EV \u00b12 ") + stepWord, ev, 2},
            {QStringLiteral("ISO \u00b11 ") + stepWord, iso, 1},
            {QStringLiteral("ISO \u00b12 ") + stepWord, iso, 2}};
}

void BracketingTypeButton::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT visibleChanged();
}

// Both EV rows carry the same value, as do both ISO rows, so a choice is identified by its row
// index and not by its value.
QVariantList BracketingTypeButton::itemList() const
{
    QVariantList list;
    for (const BracketingType &type : m_types)
        list.append(QVariantMap {{QStringLiteral("label"), type.label},
                                 {QStringLiteral("value"), type.value}});
    return list;
}

void BracketingTypeButton::setPopupOpen(bool open)
{
    if (m_popupOpen == open)
        return;
    m_popupOpen = open;
    Q_EMIT popupOpenChanged();
}

void BracketingTypeButton::onButtonTapped()
{
    setPopupOpen(true);
}

void BracketingTypeButton::selectItem(int index)
{
    // An index outside the list, such as -1, counts as a cancel: the pop-up closes, and the
    // earlier choice stays without a signal.
    if (index < 0 || index >= m_types.size()) {
        selectNone();
        return;
    }
    const BracketingType type = m_types.at(index);
    qCDebug(lcView).noquote() << QStringLiteral("BracketingTypeButton.onListChange ") + type.label;
    // Stored before the signals go out, so a receiver of typeSelected() that asks for
    // currentBracketingType() gets the new choice.
    m_current = type;
    setPopupOpen(false);
    Q_EMIT typeSelected(type);
}

void BracketingTypeButton::selectNone()
{
    setPopupOpen(false);
}

void BracketingTypeButton::onPopupClosed()
{
    setPopupOpen(false);
}

void BracketingTypeButton::resize(qreal screenWidth, qreal screenHeight)
{
    // The shorter side counts, so turning the screen keeps the width: 1080 x 1920 and 1920 x 1080
    // both give 864.
    const qreal width = LIST_SCREEN_FRACTION * qMin(screenWidth, screenHeight);
    if (m_listWidth == width)
        return;
    m_listWidth = width;
    Q_EMIT listWidthChanged();
}
