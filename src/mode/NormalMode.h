#pragma once
#include "PickerModeView.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ExposureModeButton;
class MobileShootButton;
class SorvaneAndroid;
class ZoomButton;

// Plain remote shooting: shutter, zoom, the exposure-mode picker before the shared
// pickers and labels, all refreshed from every "getEvent" answer while the mode is
// active (enableShootButton .. forceStop).
class NormalMode : public PickerModeView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_MOC_INCLUDE("component/ExposureModeButton.h")
    Q_MOC_INCLUDE("component/MobileShootButton.h")
    Q_MOC_INCLUDE("cameraremoteapi/example/ZoomButton.h")
    Q_PROPERTY(MobileShootButton *shootButton READ shootButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomInButton READ zoomInButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomOutButton READ zoomOutButton CONSTANT)
    Q_PROPERTY(ExposureModeButton *exposureModeButton READ exposureModeButton CONSTANT)
    Q_PROPERTY(QString modeName READ modeName CONSTANT)
public:
    NormalMode(SorvaneAndroid *app, QObject *parent = nullptr);

    MobileShootButton *shootButton() const { return m_shootButton; }
    ZoomButton *zoomInButton() const { return m_zoomInButton; }
    ZoomButton *zoomOutButton() const { return m_zoomOutButton; }
    ExposureModeButton *exposureModeButton() const { return m_exposureModeButton; }
    QString modeName() const;

    void enableShootButton() override;
    void forceStop() override;
    void onVolumeButtonEvent(const QString &type) override;

protected:
    void setLeadVisible(bool visible) override;
    void resizeLead(qreal width, qreal height) override;

private:
    MobileShootButton *m_shootButton;
    ZoomButton *m_zoomInButton;
    ZoomButton *m_zoomOutButton;
    ExposureModeButton *m_exposureModeButton;
};
