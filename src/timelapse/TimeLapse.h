#pragma once
#include "TimeLapsePlayer.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class TimeLapseStore;

// The movie of an interval series, on the spot: while a series runs, every postview the
// camera sends is kept in the cache (TimeLapseStore, written on a worker); the player
// flips through them; Save encodes them into an MP4 in the picture folder on another
// worker, with progress and Cancel, then asks for a media scan and shows a toast, as a
// saved picture does. Nothing of a series reaches the picture folder unless saved.
//
//   idle --beginSeries--> collecting --endSeries--> collecting for POSTVIEW_GRACE_MS
//     (the last picture's postview is still on its way) --> idle;  forceStop: idle at once
//   any --saveMovie--> encoding --done / failed / cancelSave--> not encoding
class TimeLapse : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the interval mode")
    Q_PROPERTY(TimeLapsePlayer *player READ player CONSTANT)
    Q_PROPERTY(bool collecting READ isCollecting NOTIFY collectingChanged)
    Q_PROPERTY(int pictureCount READ pictureCount NOTIFY picturesChanged)
    Q_PROPERTY(bool playerOpen READ isPlayerOpen NOTIFY playerOpenChanged)
    Q_PROPERTY(bool encoding READ isEncoding NOTIFY encodingChanged)
    Q_PROPERTY(qreal encodeProgress READ encodeProgress NOTIFY encodeProgressChanged)
    Q_PROPERTY(QString encodePercentLabel READ encodePercentLabel NOTIFY encodeProgressChanged)
    Q_PROPERTY(QString previewLabel READ previewLabel CONSTANT)
    Q_PROPERTY(QString saveMovieLabel READ saveMovieLabel CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(QString playLabel READ playLabel CONSTANT)
    Q_PROPERTY(QString pauseLabel READ pauseLabel CONSTANT)
    Q_PROPERTY(QString rateCaption READ rateCaption CONSTANT)
    Q_PROPERTY(QString positionCaption READ positionCaption CONSTANT)
public:
    static constexpr int POSTVIEW_GRACE_MS = 16000;
    // Postviews waiting to be written; a disk slower than the camera drops the rest.
    static constexpr int MAX_PENDING_WRITES = 4;
    static constexpr const char *MOVIE_EXTENSION = ".mp4";
    static constexpr const char *MOVIE_MIME_TYPE = "video/mp4";

    // `cacheRoot` holds the series folders (the cache folder's "timelapse" by default),
    // `movieFolder` the saved movies (the picture folder by default).
    explicit TimeLapse(QObject *parent = nullptr, const QString &cacheRoot = {},
                       const QString &movieFolder = {});
    ~TimeLapse() override;

    TimeLapsePlayer *player() { return &m_player; }
    bool isCollecting() const { return m_collecting; }
    int pictureCount() const { return int(m_pictures.size()); }
    QStringList pictures() const { return m_pictures; }
    QString seriesFolder() const { return m_seriesFolder; }
    bool isPlayerOpen() const { return m_playerOpen; }
    bool isEncoding() const { return m_encoding; }
    qreal encodeProgress() const { return m_progress; }
    QString encodePercentLabel() const;
    QString savedMoviePath() const { return m_savedPath; }
    // Pictures of the last saved movie that were not in it (not a JPEG, did not decode).
    int lastSkipped() const { return m_lastSkipped; }

    QString previewLabel() const;
    QString saveMovieLabel() const;
    QString cancelLabel() const;
    QString closeLabel() const;
    QString playLabel() const;
    QString pauseLabel() const;
    QString rateCaption() const;
    QString positionCaption() const;

    // For tests: a smaller cache bound, a probe of the free space.
    TimeLapseStore *storeForTests() { return m_store.get(); }

public Q_SLOTS:
    void beginSeries();
    void endSeries();
    // One postview as the camera sent it; kept only while collecting.
    void addPostview(const QByteArray &jpeg);
    void forceStop();
    void openPlayer();
    void closePlayer();
    void saveMovie();
    void cancelSave();

Q_SIGNALS:
    void collectingChanged();
    void picturesChanged();
    void playerOpenChanged();
    void encodingChanged();
    void encodeProgressChanged();
    // The end of a save: the movie's path, or empty when nothing was saved.
    void movieSaved(const QString &path, int frames, int skipped);

private:
    struct Link;
    void setCollecting(bool collecting);
    void onStored(quint64 series, const QString &path);
    void onEncoded(int outcome, const QString &path, int frames, int skipped);

    std::shared_ptr<TimeLapseStore> m_store;
    std::shared_ptr<Link> m_link;
    QString m_movieFolder;
    TimeLapsePlayer m_player;
    QTimer m_grace;
    bool m_collecting = false;
    quint64 m_series = 0; // counts series, so late writes of an older one are told apart
    QString m_seriesFolder;
    QStringList m_pictures;
    int m_pendingWrites = 0;
    bool m_playerOpen = false;
    bool m_encoding = false;
    qreal m_progress = 0;
    QString m_savedPath;
    int m_lastSkipped = 0;
};
