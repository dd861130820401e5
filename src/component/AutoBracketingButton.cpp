/*
 * Turns a state name into the inherited started flag, any name but AUTO_BRACKETING_STARTED meaning
 * stopped, and passes its changes on.
 */
#include "AutoBracketingButton.h"

AutoBracketingButton::AutoBracketingButton(QObject *parent)
    : StartStopButton(false, parent)
{
    connect(this, &StartStopButton::startedChanged, this,
            &AutoBracketingButton::autoBracketingStateChanged);
}

void AutoBracketingButton::setAutoBracketingState(const char *state)
{
    setStarted(QLatin1String(state) == QLatin1String(AUTO_BRACKETING_STARTED));
}
