#pragma once
#include <QObject>
#include <QUrl>

class QSoundEffect;

// A short sound that ships with the application, played on the media stream. Every play
// starts it from the beginning, after stopping what it was still playing. On a machine
// without an audio output it stays silent: nothing is opened, nothing is reported. On a
// desktop its loudness follows the bridge extension's media volume (the volume keys).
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
    void followDesktopVolume();

    QSoundEffect *m_effect = nullptr;
    int m_playCount = 0;
};
