#pragma once
#include "PhoneCamera.h"

#include <QPointer>
#include <QTimer>
#include <QVideoSink>

// A camera of our own for machines without one: a moving test pattern (colour bars, a
// box that travels across them and a frame counter) delivered as video frames into the
// sink at the asked frame rate. It takes any size asked for, unless it was made with a
// fixed one, as a real sensor with a single format would be.
class TestPatternCamera : public PhoneCamera
{
    Q_OBJECT
public:
    explicit TestPatternCamera(const QSize &fixedSize = QSize(), QObject *parent = nullptr);

    void requestCaptureSize(const QSize &size, int framesPerSecond) override;
    QSize size() const override { return m_size; }
    void attach(QVideoSink *sink) override;
    QVideoSink *sink() const override { return m_sink; }

    // The picture of frame number `frame`.
    static QImage pattern(const QSize &size, quint64 frame);

private:
    void deliverFrame();

    QSize m_fixedSize;
    QSize m_size {640, 480};
    QPointer<QVideoSink> m_sink;
    QTimer m_frameTimer;
    quint64 m_frame = 0;
};
