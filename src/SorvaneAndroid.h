#pragma once
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "cameraremoteapi/Device.h"

class IntentANE;
class Setting;

// The application object: lives for the whole run and holds the current camera, the
// settings store and the one bridge. Modes and controls read the camera from here at
// the moment of use, so a reconnect (a new Device) needs no re-wiring.
class SorvaneAndroid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by main and handed to the root view")
public:
    explicit SorvaneAndroid(QObject *parent = nullptr);
    ~SorvaneAndroid() override;

    Device *device() const { return m_device; }
    void setDevice(Device *device);
    Setting *setting();

    // The one bridge, created on first use. Tests install their own beforehand.
    static IntentANE *getIntentANE();
    static void setIntentANE(IntentANE *bridge);

Q_SIGNALS:
    void deviceChanged();

private:
    QPointer<Device> m_device;
};
