#pragma once
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "cameraremoteapi/Device.h"

class IntentANE;
class ScreenControl;
class Setting;

// The application object: lives for the whole run and holds the current camera, the
// settings store and the one bridge. Modes and controls read the camera from here at
// the moment of use, so a reconnect (a new Device) needs no re-wiring.
class SorvaneAndroid : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("component/ScreenControl.h")
    QML_ELEMENT
    QML_UNCREATABLE("Built by main and handed to the root view")
    Q_PROPERTY(ScreenControl *screenControl READ screenControl CONSTANT)
public:
    explicit SorvaneAndroid(QObject *parent = nullptr);
    ~SorvaneAndroid() override;

    Device *device() const { return m_device; }
    void setDevice(Device *device);
    // The settings store, opened on first use and kept.
    Setting *setting();
    // Keep-screen-on and orientation lock, for the modes that run unattended.
    ScreenControl *screenControl() const { return m_screenControl; }

    // The device language ("ja", "en", ...): LANGUAGE first, as on Linux, else the
    // system locale (which follows LC_ALL and LANG).
    static QString deviceLanguage();

    // The one bridge, created on first use. Tests install their own beforehand.
    static IntentANE *getIntentANE();
    static void setIntentANE(IntentANE *bridge);

Q_SIGNALS:
    void deviceChanged();

private:
    QPointer<Device> m_device;
    ScreenControl *m_screenControl;
};
