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
    , m_source(source)
{
    // Without an output the effect would only report errors; a silent mode is the answer.
    if (!audioServiceReachable() || QMediaDevices::audioOutputs().isEmpty()) {
        qCDebug(lcMode) << "AlertSound: no audio output, silent";
        return;
    }
    m_audible = true;
    auto *desktop
        = qobject_cast<DesktopIntentExtension *>(SorvaneAndroid::getIntentANE()->extension());
    if (desktop) {
        m_desktopVolume = desktop->musicVolume();
        connect(desktop, &DesktopIntentExtension::musicVolumeChanged, this, [this, desktop] {
            m_desktopVolume = desktop->musicVolume();
            if (m_effect)
                m_effect->setVolume(float(m_desktopVolume));
        });
    }
    // Loaded now, so the first play does not wait for the file.
    m_effect = makeEffect();
}

AlertSound::~AlertSound() = default;

QSoundEffect *AlertSound::makeEffect()
{
    auto *effect = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
    effect->setSource(m_source);
    effect->setVolume(float(m_desktopVolume));
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
        if (effect->status() != QSoundEffect::Error)
            return;
        qCDebug(lcMode) << "AlertSound: cannot play" << m_source;
        m_audible = false;
    });
    return effect;
}

void AlertSound::play()
{
    ++m_playCount;
    if (!m_audible)
        return;
    // An alert still sounding goes on to its end: restarted at every examined frame (5 a
    // second) it would be cut off before a desktop's output, 100 ms to over 500 ms
    // behind, has played any of it, and the alert would never be heard.
    if (m_effect && m_effect->isPlaying())
        return;
    // A fresh effect for every play: Qt 6.4's PulseAudio output shrinks its buffer on each
    // restart of one effect until, after about ten, nothing sounds. The decoded sound is
    // cached, so a new effect reads no file.
    if (m_effect) {
        m_effect->stop();
        m_effect->deleteLater();
    }
    m_effect = makeEffect();
    m_effect->play();
}

bool AlertSound::isAudible() const
{
    return m_audible;
}

qreal AlertSound::volume() const
{
    return m_audible ? m_desktopVolume : 0.0;
}
