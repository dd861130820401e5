/*
 * Holds the state and the enabled flag behind a start/stop button; a click becomes tapped while
 * enabled and leaves the state for the owner to change.
 */
#include "MotionDetectorShootButton.h"

#include "I18n.h"

void MotionDetectorShootButton::setMotionDetectorState(const char *state)
{
    if (m_state == QLatin1String(state))
        return;
    m_state = QLatin1String(state);
    // The label property is notified by this signal too.
    Q_EMIT motionDetectorStateChanged();
}

void MotionDetectorShootButton::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

QString MotionDetectorShootButton::label() const
{
    return I18n::text(isStarted() ? QStringLiteral("STOP") : QStringLiteral("START"));
}

void MotionDetectorShootButton::click()
{
    if (m_enabled)
        Q_EMIT tapped();
}
