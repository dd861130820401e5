#pragma once
#include <QObject>
#include <QUrl>

class QSoundEffect;

// A short sound that ships with the application, played on the media stream. A play
// starts it from the beginning, unless it is still sounding: then it plays on to its end.
// On a machine without an audio output it stays silent: nothing is opened, nothing is
// reported. On a desktop its loudness follows the bridge extension's media volume.
class AlertSound : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *DETECTED_SOUND = "qrc:/Sorvane/sound/detected.wav";

    explicit AlertSound(const QUrl &source = QUrl(QLatin1String(DETECTED_SOUND)),
                        QObject *parent = nullptr);
    ~AlertSound() override;

    void play();
    // How often play() was asked for; the witness on a silent machine.
    int playCount() const { return m_playCount; }
    // False when there is no audio output (or the sound cannot be loaded).
    bool isAudible() const;
    qreal volume() const;

private:
    QSoundEffect *makeEffect();

    QUrl m_source;
    QSoundEffect *m_effect = nullptr;
    bool m_audible = false;
    qreal m_desktopVolume = 1.0;
    int m_playCount = 0;
};
