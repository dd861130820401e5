#pragma once
#include "LiveViewModeView.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class CaptureButton;
class SorvaneAndroid;

// Saves the live view frame the phone has just received, byte for byte, as a ".jpg" in
// the picture folder. A tap disables the capture button and, CAPTURE_DELAY_MS later,
// copies the frame buffer (the camera's JPEG: unrotated, without the grid, whatever the
// panel shows) and saves it; the button is enabled again then. An empty buffer (before
// the first picture) is a failed save. Nothing runs on its own, so there is no stop.
class LiveViewCaptureMode : public LiveViewModeView
{
    Q_OBJECT
    Q_MOC_INCLUDE("component/CaptureButton.h")
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(CaptureButton *captureButton READ captureButton CONSTANT)
public:
    static constexpr int CAPTURE_DELAY_MS = 20;

    LiveViewCaptureMode(SorvaneAndroid *app, QObject *parent = nullptr);

    CaptureButton *captureButton() const { return m_captureButton; }

    void enableShootButton() override;
    void onVolumeButtonEvent(const QString &type) override;

public Q_SLOTS:
    void resize(qreal width, qreal height);

Q_SIGNALS:
    // The path of the saved picture; empty when nothing was written.
    void captureFinished(const QString &path);

private:
    void onCaptureButtonTapped();
    void onCaptureTimer();

    CaptureButton *m_captureButton;
    QTimer m_captureTimer;
};
