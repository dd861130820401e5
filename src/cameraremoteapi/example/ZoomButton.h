#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class Device;
class SorvaneAndroid;

// A zoom button: a tap moves the lens one step, a hold zooms until release or leave.
//
//   idle --pointerDown--> pressed (long-press timer running)
//   pressed --up/leave before LONG_PRESS_THRESHOLD_TIME--> idle, one 1-shot call
//   pressed --timer fires--> zooming (start call sent)
//   zooming --up/leave--> idle, stop call
// Only the first up or leave after a press counts. Answers are not awaited.
class ZoomButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
    Q_PROPERTY(bool zoomDirectionIsIn READ zoomDirectionIsIn WRITE setZoomDirectionIsIn NOTIFY
                   zoomDirectionIsInChanged)
public:
    static constexpr int LONG_PRESS_THRESHOLD_TIME = 200;

    explicit ZoomButton(SorvaneAndroid *app, QObject *parent = nullptr);

    bool zoomDirectionIsIn() const { return m_zoomDirectionIsIn; }
    void setZoomDirectionIsIn(bool in);

public Q_SLOTS:
    void pointerDown();
    void pointerUp() { endPress(); }
    void pointerLeave() { endPress(); }
    // Ends a press in progress: a pending long press is dropped, a running zoom stopped.
    void forceStop();

Q_SIGNALS:
    void zoomDirectionIsInChanged();

private:
    void onLongPress();
    void endPress();

    SorvaneAndroid *m_app;
    bool m_zoomDirectionIsIn = true;
    QPointer<Device> m_device; // taken afresh at every press
    QTimer m_longPressTimer;
    bool m_pressed = false;
    bool m_ended = false;
};
