#pragma once
#include "PickerModeView.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ExposureModeButton;
class MobileShootButton;
class SorvaneAndroid;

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
    Q_PROPERTY(MobileShootButton *shootButton READ shootButton CONSTANT)
    Q_PROPERTY(ExposureModeButton *exposureModeButton READ exposureModeButton CONSTANT)
public:
    NormalMode(SorvaneAndroid *app, QObject *parent = nullptr);

    MobileShootButton *shootButton() const { return m_shootButton; }
    ExposureModeButton *exposureModeButton() const { return m_exposureModeButton; }

    void enableShootButton() override;
    void forceStop() override;
    void onVolumeButtonEvent(const QString &type) override;

protected:
    void setLeadVisible(bool visible) override;
    void resizeLead(qreal width, qreal height) override;

private:
    MobileShootButton *m_shootButton;
    ExposureModeButton *m_exposureModeButton;
};
