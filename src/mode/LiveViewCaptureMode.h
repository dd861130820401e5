#pragma once
#include "ModeView.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class CaptureButton;
class SorvaneAndroid;
class ZoomButton;

// Saves the live view frame the phone has just received, byte for byte, as a ".jpg" in
// the picture folder. A tap disables the capture button and, CAPTURE_DELAY_MS later,
// copies the frame buffer (the camera's JPEG: unrotated, without the grid, whatever the
// panel shows) and saves it; the button is enabled again then. An empty buffer (before
// the first picture) is a failed save. Nothing runs on its own, so there is no stop.
class LiveViewCaptureMode : public ModeView
{
    Q_OBJECT
    Q_MOC_INCLUDE("cameraremoteapi/example/ZoomButton.h")
    Q_MOC_INCLUDE("component/CaptureButton.h")
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(CaptureButton *captureButton READ captureButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomInButton READ zoomInButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomOutButton READ zoomOutButton CONSTANT)
    Q_PROPERTY(QString modeName READ modeName CONSTANT)
    Q_PROPERTY(QString viewState READ viewState NOTIFY viewStateChanged)
public:
    static constexpr int CAPTURE_DELAY_MS = 20;

    LiveViewCaptureMode(SorvaneAndroid *app, QObject *parent = nullptr);

    CaptureButton *captureButton() const { return m_captureButton; }
    ZoomButton *zoomInButton() const { return m_zoomInButton; }
    ZoomButton *zoomOutButton() const { return m_zoomOutButton; }
    QString modeName() const;
    QString viewState() const { return m_viewState; }

    void enableShootButton() override;
    void onVolumeButtonEvent(const QString &type) override;

public Q_SLOTS:
    void resize(qreal width, qreal height);

Q_SIGNALS:
    void viewStateChanged();
    // The path of the saved picture; empty when nothing was written.
    void captureFinished(const QString &path);

private:
    void onCaptureButtonTapped();
    void onCaptureTimer();

    CaptureButton *m_captureButton;
    ZoomButton *m_zoomInButton;
    ZoomButton *m_zoomOutButton;
    QTimer m_captureTimer;
    QString m_viewState;
};
