#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The motion detector's start/stop button. Its state is all its face shows: a disc while
// "STOPPED", a square while "STARTED". A tap is announced (tapped); the mode decides.
class MotionDetectorShootButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the motion detector mode")
    Q_PROPERTY(
        QString motionDetectorState READ motionDetectorState NOTIFY motionDetectorStateChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
    // What a tap would do, in the device language, for the accessible name.
    Q_PROPERTY(QString label READ label NOTIFY motionDetectorStateChanged)
public:
    static constexpr const char *STOPPED = "STOPPED";
    static constexpr const char *STARTED = "STARTED";

    using QObject::QObject;

    QString motionDetectorState() const { return m_state; }
    void setMotionDetectorState(const char *state);
    bool isStarted() const { return m_state == QLatin1String(STARTED); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString label() const;

public Q_SLOTS:
    void click();

Q_SIGNALS:
    void tapped();
    void motionDetectorStateChanged();
    void enabledChanged();

private:
    QString m_state = QLatin1String(STOPPED);
    bool m_enabled = true;
};
