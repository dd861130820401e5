#include "SorvaneAndroid.h"

#include "cameraremoteapi/Device.h"

SorvaneAndroid::SorvaneAndroid(QObject *parent) : QObject(parent) { }

SorvaneAndroid::~SorvaneAndroid() = default;

void SorvaneAndroid::setDevice(Device *device)
{
    if (m_device == device)
        return;
    m_device = device;
    Q_EMIT deviceChanged();
}
