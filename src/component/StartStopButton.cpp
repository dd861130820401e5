#include "StartStopButton.h"

#include "component/I18n.h"

StartStopButton::StartStopButton(bool enabled, QObject *parent)
    : QObject(parent)
    , m_enabled(enabled)
{ }

void StartStopButton::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

QString StartStopButton::label() const
{
    return I18n::text(QLatin1String(m_started ? "STOP" : "START"));
}

QString StartStopButton::stateName(const char *stopped, const char *started) const
{
    return QLatin1String(m_started ? started : stopped);
}

void StartStopButton::setStarted(bool started)
{
    if (m_started == started)
        return;
    m_started = started;
    Q_EMIT startedChanged();
}

void StartStopButton::click()
{
    if (m_enabled)
        Q_EMIT tapped();
}
