/*
 * Holds the button's state and enabled flag, notifies only on real changes, and turns a click into
 * tapped() without touching the state.
 */
#include "AutoBracketingButton.h"

#include "component/I18n.h"

AutoBracketingButton::AutoBracketingButton(QObject *parent)
    : QObject(parent)
{ }

void AutoBracketingButton::setAutoBracketingState(const char *state)
{
    const QString text = QLatin1String(state);
    if (m_state == text)
        return;
    m_state = text;
    Q_EMIT autoBracketingStateChanged();
}

void AutoBracketingButton::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

QString AutoBracketingButton::accessibleName() const
{
    // Names what a tap will do, not the current state: "STOP" while started.
    return I18n::text(isStarted() ? QStringLiteral("STOP") : QStringLiteral("START"));
}

void AutoBracketingButton::click()
{
    if (m_enabled)
        Q_EMIT tapped();
}
