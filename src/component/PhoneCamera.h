#pragma once
#include <QObject>
#include <QSize>

class QVideoSink;

// The phone's own camera as the side-by-side capture uses it: asked for a capture size
// and frame rate, it reports the size it really uses and delivers video frames into a
// sink. Two kinds: the system's default video input (DeviceCamera) and a moving test
// pattern of our own (TestPatternCamera), which a desktop without a camera, CI and the
// demo choose with the command-line option --test-camera.
class PhoneCamera : public QObject
{
    Q_OBJECT
public:
    // No real sensor is larger; a request beyond this is cut to it.
    static constexpr int MAX_SIDE = 8192;

    using QObject::QObject;

    // Whether the phone offers a camera to the application: the test pattern when it
    // was chosen, else any video input that Qt Multimedia lists.
    static bool isSupported();
    static void setTestPatternChosen(bool chosen);
    static bool testPatternChosen();
    // The default camera; nullptr when there is none.
    static PhoneCamera *createDefault(QObject *parent = nullptr);

    // Asks for a capture size and frame rate; size() then gives what is really used.
    virtual void requestCaptureSize(const QSize &size, int framesPerSecond) = 0;
    virtual QSize size() const = 0;
    // Starts delivering frames into `sink` (nullptr: stops); the sink is not owned.
    virtual void attach(QVideoSink *sink) = 0;
    virtual QVideoSink *sink() const = 0;

    // A requested size within 1 .. MAX_SIDE on each side.
    static QSize boundedSize(const QSize &size);
};
