/*
 * Holds the state and enabled flag of a start/stop button and signals only real changes. A click
 * leaves the state alone, so the owner has to set it, and the label follows.
 */
#include "IntervalShootButton.h"

#include "component/I18n.h"

IntervalShootButton::IntervalShootButton(QObject *parent)
    : QObject(parent)
{ }

void IntervalShootButton::setIntervalState(const QString &state)
{
    // Unknown strings are dropped, so not started means stopped.
    if (state != QLatin1String(INTERVAL_STOPPED) && state != QLatin1String(INTERVAL_STARTED))
        return;
    if (m_intervalState == state)
        return;
    m_intervalState = state;
    Q_EMIT intervalStateChanged();
}

void IntervalShootButton::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

QString IntervalShootButton::label() const
{
    return I18n::text(QLatin1String(isStarted() ? "STOP" : "START"));
}

void IntervalShootButton::click()
{
    if (m_enabled)
        Q_EMIT clicked();
}
