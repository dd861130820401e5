/*
 * Holds the alert's state and signals only the parts that change.
 */
#include "Alert.h"

#include "UiLogging.h"
#include "component/I18n.h"

Alert::Alert(QObject *parent)
    : QObject(parent)
    , m_closeButtonLabel(I18n::text(QStringLiteral("CLOSE")))
{ }

void Alert::show(const QString &message, bool showCloseButton)
{
    qCDebug(lcView) << "Alert.show" << message;
    if (m_message != message) {
        m_message = message;
        Q_EMIT messageChanged();
    }
    if (m_showCloseButton != showCloseButton) {
        m_showCloseButton = showCloseButton;
        Q_EMIT showCloseButtonChanged();
    }
    // Comes last, so the overlay appears with its message and button already set; while it is
    // showing, a new call just swaps them.
    if (!m_visible) {
        m_visible = true;
        Q_EMIT visibleChanged();
    }
}

void Alert::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    Q_EMIT visibleChanged();
}
