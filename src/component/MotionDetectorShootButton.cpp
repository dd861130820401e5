/*
 * Maps the base button's started flag to the motion detector's change signal, and a state name
 * back to that flag.
 */
#include "MotionDetectorShootButton.h"

MotionDetectorShootButton::MotionDetectorShootButton(QObject *parent)
    : StartStopButton(true, parent)
{
    connect(this, &StartStopButton::startedChanged, this,
            &MotionDetectorShootButton::motionDetectorStateChanged);
}

void MotionDetectorShootButton::setMotionDetectorState(const char *state)
{
    // Compared by content; a name other than "STARTED" means stopped.
    setStarted(QLatin1String(state) == QLatin1String(STARTED));
}
