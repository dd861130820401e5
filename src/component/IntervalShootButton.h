#pragma once
#include "StartStopButton.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The interval mode's start/stop button, its state named "INTERVAL_STOPPED" or
// "INTERVAL_STARTED".
class IntervalShootButton : public StartStopButton
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
    Q_PROPERTY(
        QString intervalState READ intervalState WRITE setIntervalState NOTIFY intervalStateChanged)
public:
    static constexpr const char *INTERVAL_STOPPED = "INTERVAL_STOPPED";
    static constexpr const char *INTERVAL_STARTED = "INTERVAL_STARTED";

    explicit IntervalShootButton(QObject *parent = nullptr);

    QString intervalState() const { return stateName(INTERVAL_STOPPED, INTERVAL_STARTED); }
    // Anything but the two state names is ignored.
    void setIntervalState(const QString &state);

Q_SIGNALS:
    void intervalStateChanged();
};
