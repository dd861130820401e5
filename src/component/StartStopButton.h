#pragma once
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SorvaneAndroid;

// The start/stop button of the modes that run a series (interval, motion detector,
// bracketing): its face shows a disc while stopped and a square while started. A tap only
// reports itself (tapped), and only while enabled; the mode decides and sets the state.
// Each mode's button names its two states in its own words. While a series runs and the
// camera has a picture of it on its way, the button is busy (as the shutter of a single
// shot is); a tap still stops the series.
class StartStopButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base of the start/stop buttons")
    Q_PROPERTY(bool started READ isStarted NOTIFY startedChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
    // What a tap would do, for the accessible name: "START" or "STOP" from the bundle.
    Q_PROPERTY(QString label READ label NOTIFY startedChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    // "PROCESSING" from the bundle while busy, else empty: the accessible description.
    Q_PROPERTY(QString busyText READ busyText NOTIFY busyChanged)
public:
    bool isStarted() const { return m_started; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString label() const;
    bool isBusy() const { return m_busy; }
    QString busyText() const;
    // Busy follows the picture requests of `app`'s camera, whichever camera that is.
    void followPictureRequests(SorvaneAndroid *app);

public Q_SLOTS:
    // A tap; ignored while disabled.
    void click();

Q_SIGNALS:
    void startedChanged();
    void enabledChanged();
    void tapped();
    void busyChanged();

protected:
    StartStopButton(bool enabled, QObject *parent);
    // The state word of this button's mode for `started`.
    QString stateName(const char *stopped, const char *started) const;
    void setStarted(bool started);

private:
    void watchDevice();
    void updateBusy();

    SorvaneAndroid *m_app = nullptr;
    QMetaObject::Connection m_deviceConnection;
    bool m_busy = false;
    bool m_started = false;
    bool m_enabled;
};
