#pragma once
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

// Flips through the pictures of a series as a movie, at a chosen rate. Pictures are
// decoded ahead on a worker at the size they are drawn, a bounded number of them, so a
// series of any length starts at once; a picture that does not decode is passed over.
// When the decoder cannot keep up, the movie waits for the next picture instead of
// skipping, so every picture is seen.
//
//   paused --play--> playing --tick: next picture decoded--> shown, position + 1
//   playing --last picture shown / pause--> paused;  seek: the picture there, paused or not
class TimeLapsePlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the time-lapse")
    Q_PROPERTY(int count READ count NOTIFY seriesChanged)
    Q_PROPERTY(int position READ position NOTIFY positionChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(int rate READ rate WRITE setRate NOTIFY rateChanged)
    Q_PROPERTY(QList<int> rates READ rates CONSTANT)
    Q_PROPERTY(QImage frame READ frame NOTIFY frameChanged)
    // "12 / 500": the picture shown, counted from 1, out of all.
    Q_PROPERTY(QString positionLabel READ positionLabel NOTIFY positionChanged)
    // Device pixels the picture is drawn into (a square of the screen's longer side unless
    // set); pictures decode no larger.
    Q_PROPERTY(QSizeF drawnSize READ drawnSize WRITE setDrawnSize NOTIFY drawnSizeChanged)
public:
    static constexpr int DEFAULT_RATE = 24;
    static constexpr int AHEAD_PICTURES = 24;
    static constexpr qint64 AHEAD_BYTES = qint64(96) * 1024 * 1024;
    // The picture is never decoded larger than this on a side, whatever the screen.
    static constexpr int MAX_DRAWN_SIDE = 2048;

    explicit TimeLapsePlayer(QObject *parent = nullptr);
    ~TimeLapsePlayer() override;

    // The pictures (file paths, in order) to play; shows the first one, paused.
    void setPictures(const QStringList &pictures);
    // One more picture at the end of a series still running.
    void appendPicture(const QString &picture);

    int count() const { return int(m_pictures.size()); }
    int position() const { return m_position; }
    bool isPlaying() const { return m_tick.isActive(); }
    int rate() const { return m_rate; }
    void setRate(int rate);
    static QList<int> rates() { return {12, 24, 30}; }
    QImage frame() const { return m_frame; }
    QString positionLabel() const;
    QSizeF drawnSize() const { return m_drawnSize; }
    void setDrawnSize(QSizeF size);

public Q_SLOTS:
    void play();
    void pause();
    void togglePlaying();
    void seek(int position);
    // Drops the pictures and every decode, for a closed player.
    void clear();

Q_SIGNALS:
    void seriesChanged();
    void positionChanged();
    void playingChanged();
    void rateChanged();
    void frameChanged();
    void drawnSizeChanged();

private:
    struct Link;
    void onTick();
    void pump();
    void onDecoded(quint64 generation, int index, const QImage &picture);
    bool showIfReady(int index);
    void restartDecoding();

    QStringList m_pictures;
    int m_position = -1;
    int m_wanted = -1; // a picture asked for by seek or start, shown once decoded
    int m_rate = DEFAULT_RATE;
    QSizeF m_drawnSize{1024, 768};
    QImage m_frame;
    // Decoded pictures after the one shown; a null one did not decode.
    QHash<int, QImage> m_ahead;
    qint64 m_aheadBytes = 0;
    int m_inFlight = -1;
    quint64 m_generation = 0;
    std::shared_ptr<Link> m_link;
    QTimer m_tick;
};
