/*
 * Shows the base button's started flag to QML under a state name, worked out at each read, so no
 * second copy of the state can fall out of step.
 */
#pragma once
#include "StartStopButton.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The motion detector's start/stop button, its state named "STOPPED" or "STARTED".
class MotionDetectorShootButton : public StartStopButton
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the motion detector mode")
    Q_PROPERTY(
        QString motionDetectorState READ motionDetectorState NOTIFY motionDetectorStateChanged)
public:
    // The setter compares text, not pointers, so callers may pass an equal string from elsewhere.
    static constexpr const char *STOPPED = "STOPPED";
    static constexpr const char *STARTED = "STARTED";

    explicit MotionDetectorShootButton(QObject *parent = nullptr);

    QString motionDetectorState() const { return stateName(STOPPED, STARTED); }
    void setMotionDetectorState(const char *state);

Q_SIGNALS:
    void motionDetectorStateChanged();
};
