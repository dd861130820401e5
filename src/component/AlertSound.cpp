#include "AlertSound.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "ane/intent/DesktopIntentExtension.h"
#include "ane/intent/IntentANE.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>

namespace {

// Qt's audio on a Linux desktop goes through a PulseAudio server (PipeWire offers one
// too). Without one, asking for the outputs only logs a connection failure, so where no
// server can be reached the sound stays silent without asking.
bool audioServiceReachable()
{
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    for (const QString &path :
         {runtime.isEmpty() ? QString() : runtime + QLatin1String("/pulse/native"),
          QStringLiteral("/run/pulse/native")}) {
        if (!path.isEmpty() && QFileInfo(path).exists())
            return true;
    }
    return false;
#else
    return true;
#endif
}

} // namespace

AlertSound::AlertSound(const QUrl &source, QObject *parent)
    : QObject(parent)
{
    // Without an output the effect would only report errors; a silent mode is the answer.
    if (!audioServiceReachable() || QMediaDevices::audioOutputs().isEmpty()) {
        qCDebug(lcMode) << "AlertSound: no audio output, silent";
        return;
    }
    m_effect = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
    m_effect->setSource(source);
    connect(m_effect, &QSoundEffect::statusChanged, this, [this] {
        if (m_effect->status() == QSoundEffect::Error)
            qCDebug(lcMode) << "AlertSound: cannot play" << m_effect->source();
    });
    followDesktopVolume();
}

AlertSound::~AlertSound() = default;

void AlertSound::followDesktopVolume()
{
    auto *desktop
        = qobject_cast<DesktopIntentExtension *>(SorvaneAndroid::getIntentANE()->extension());
    if (!desktop)
        return;
    m_effect->setVolume(float(desktop->musicVolume()));
    connect(desktop, &DesktopIntentExtension::musicVolumeChanged, this,
            [this, desktop] { m_effect->setVolume(float(desktop->musicVolume())); });
}

void AlertSound::play()
{
    ++m_playCount;
    if (!m_effect || m_effect->status() == QSoundEffect::Error)
        return;
    m_effect->stop();
    m_effect->play();
}

bool AlertSound::isAudible() const
{
    return m_effect && m_effect->status() != QSoundEffect::Error;
}

qreal AlertSound::volume() const
{
    return m_effect ? qreal(m_effect->volume()) : 0.0;
}
