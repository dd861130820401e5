/*
 * Translates the two interval state names into the inherited started flag, and passes that flag's
 * change signal on as intervalStateChanged.
 */
#include "IntervalShootButton.h"

IntervalShootButton::IntervalShootButton(QObject *parent)
    : StartStopButton(true, parent)
{
    connect(this, &StartStopButton::startedChanged, this,
            &IntervalShootButton::intervalStateChanged);
}

void IntervalShootButton::setIntervalState(const QString &state)
{
    if (state == QLatin1String(INTERVAL_STOPPED))
        setStarted(false);
    else if (state == QLatin1String(INTERVAL_STARTED))
        setStarted(true);
}
