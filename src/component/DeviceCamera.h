#pragma once
#include "PhoneCamera.h"

#include <QCameraDevice>
#include <QMediaCaptureSession>

class QCamera;

// A real camera through Qt Multimedia: a QCamera in a capture session whose video sink
// is the video picture's. The capture size is the camera's format nearest to the one
// asked for (by area, then by how close 12 fps is to its frame-rate range).
class DeviceCamera : public PhoneCamera
{
    Q_OBJECT
public:
    DeviceCamera(const QCameraDevice &device, QObject *parent = nullptr);
    ~DeviceCamera() override;

    void requestCaptureSize(const QSize &size, int framesPerSecond) override;
    QSize size() const override { return m_size; }
    void attach(QVideoSink *sink) override;
    QVideoSink *sink() const override { return m_sink; }

private:
    QCamera *m_camera;
    QMediaCaptureSession m_session;
    QVideoSink *m_sink = nullptr;
    QSize m_size;
};
