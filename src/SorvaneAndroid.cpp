/*
 * Gives the rest of the program the current device, the shared settings, the device language and
 * the intent bridge; the bridge is one process-wide pointer, made on first request unless
 * setIntentANE supplied it earlier.
 */
#include "SorvaneAndroid.h"

#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/Device.h"
#include "component/ScreenControl.h"
#include "component/Setting.h"

#include <QLocale>

namespace {
// Returns a reference, so that getter and setter change the same pointer.
IntentANE *&bridge()
{
    static IntentANE *b = nullptr;
    return b;
}
} // namespace

SorvaneAndroid::SorvaneAndroid(QObject *parent)
    : QObject(parent)
    , m_screenControl(new ScreenControl(this))
{ }

SorvaneAndroid::~SorvaneAndroid() = default;

void SorvaneAndroid::setDevice(Device *device)
{
    // Setting the same device again emits nothing.
    if (m_device == device)
        return;
    m_device = device;
    Q_EMIT deviceChanged();
}

Setting *SorvaneAndroid::setting()
{
    return Setting::getInstance();
}

QString SorvaneAndroid::deviceLanguage()
{
    // "ja_JP.UTF-8:en" -> "ja"; "C" and "POSIX" name no language.
    const QString language = qEnvironmentVariable("LANGUAGE").section(QLatin1Char(':'), 0, 0);
    const QString name
        = language.isEmpty() || language == QLatin1String("C") || language == QLatin1String("POSIX")
        ? QLocale::system().name()
        : language;
    // Both cuts are needed: eo.UTF-8 has no underscore, and de_DE has no dot.
    return name.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('.'), 0, 0).toLower();
}

IntentANE *SorvaneAndroid::getIntentANE()
{
    if (!bridge())
        bridge() = new IntentANE(createPlatformIntentExtension());
    return bridge();
}

// Passing null makes the next getIntentANE create a new bridge.
void SorvaneAndroid::setIntentANE(IntentANE *intentANE)
{
    bridge() = intentANE;
}
