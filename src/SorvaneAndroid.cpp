#include "SorvaneAndroid.h"

#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/Device.h"

namespace {
IntentANE *&bridge()
{
    static IntentANE *b = nullptr;
    return b;
}
} // namespace

SorvaneAndroid::SorvaneAndroid(QObject *parent) : QObject(parent) { }

SorvaneAndroid::~SorvaneAndroid() = default;

void SorvaneAndroid::setDevice(Device *device)
{
    if (m_device == device)
        return;
    m_device = device;
    Q_EMIT deviceChanged();
}

IntentANE *SorvaneAndroid::getIntentANE()
{
    if (!bridge())
        bridge() = new IntentANE(createPlatformIntentExtension());
    return bridge();
}

void SorvaneAndroid::setIntentANE(IntentANE *intentANE)
{
    bridge() = intentANE;
}
