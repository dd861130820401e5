#pragma once
#include "LiveViewModeView.h"

#include <QObject>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

class CameraVideoItem;
class CaptureButton;
class PhoneCamera;
class QQuickItemGrabResult;
class SorvaneAndroid;

// Side-by-side capture, landscape only: the phone camera's picture fills the left half
// of the capture group (the camera area), the live view the right half, each half
// (long side / 2) x (short side - STATUS_BAR_HEIGHT); a capture saves the group's own
// grab as one PNG of long side x (short side - STATUS_BAR_HEIGHT) screen pixels.
//
//   entered: startSmartPhoneCamera, updateCameraSizeAndPositions, enableShootButton
//   tap: group sized to the two halves --CAPTURE_DELAY_MS--> grab --ready--> save,
//        group size restored, button enabled (no snapshot in GRAB_TIMEOUT_MS: failed save)
//   forceStop: rotate button to (4, 4), camera and video picture released
class WLiveViewCaptureMode : public LiveViewModeView
{
    Q_OBJECT
    Q_MOC_INCLUDE("component/CaptureButton.h")
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(CaptureButton *captureButton READ captureButton CONSTANT)
    Q_PROPERTY(bool cameraInUse READ cameraInUse NOTIFY cameraChanged)
public:
    static constexpr qreal STATUS_BAR_HEIGHT = 20;
    static constexpr int CAPTURE_DELAY_MS = 20;
    static constexpr qreal CAPTURE_SIZE_FACTOR = 1.4;
    static constexpr int FRAMES_PER_SECOND = 12;
    static constexpr qreal ROTATE_BUTTON_MARGIN = 4;
    // A window that stops rendering (hidden, minimised) never delivers the snapshot; the
    // capture then fails instead of keeping the button disabled.
    static constexpr int GRAB_TIMEOUT_MS = 3000;

    using CameraFactory = std::function<PhoneCamera *(QObject *parent)>;

    WLiveViewCaptureMode(SorvaneAndroid *app, QObject *parent = nullptr);
    ~WLiveViewCaptureMode() override;

    // Each half's rectangle for a screen of this size.
    static QRectF getCameraCandidateRect(qreal screenWidth, qreal screenHeight);

    // Tests hand in their own cameras; the default takes the phone's default camera.
    void setCameraFactory(CameraFactory factory) { m_cameraFactory = std::move(factory); }

    CaptureButton *captureButton() const { return m_captureButton; }
    bool cameraInUse() const { return m_camera != nullptr; }
    PhoneCamera *camera() const { return m_camera; }
    CameraVideoItem *video() const { return m_video; }
    // How the camera's picture is stretched onto its half, per axis.
    qreal cameraScaleX() const { return m_cameraScaleX; }
    qreal cameraScaleY() const { return m_cameraScaleY; }

    void enableShootButton() override;
    void startSmartPhoneCamera() override;
    void updateCameraSizeAndPositions() override;
    void forceStop() override;
    void onVolumeButtonEvent(const QString &type) override;

public Q_SLOTS:
    void resize(qreal width, qreal height);

Q_SIGNALS:
    void cameraChanged();
    // The path of the saved picture; empty when nothing was written.
    void captureFinished(const QString &path);

private:
    QRectF candidateRect() const;
    void releaseCamera();
    void sizeCameraArea();
    void onCaptureButtonTapped();
    void onCaptureTimer();
    void finishCapture(const QByteArray &png, const QImage &shown = QImage());
    void restoreCaptureGroupSize();

    CameraFactory m_cameraFactory;
    PhoneCamera *m_camera = nullptr;
    CameraVideoItem *m_video = nullptr;
    qreal m_cameraScaleX = 1;
    qreal m_cameraScaleY = 1;
    CaptureButton *m_captureButton;
    QTimer m_captureTimer;
    QTimer m_grabDeadline;
    QSharedPointer<QQuickItemGrabResult> m_grab;
    bool m_capturing = false;
    qreal m_capturePreviousWidth = 0;
    qreal m_capturePreviousHeight = 0;
    qreal m_width = 0;
    qreal m_height = 0;
};
