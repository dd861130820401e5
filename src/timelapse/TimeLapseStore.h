#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Keeps the postviews of interval series in the cache folder, one folder per series,
// so that a series can be looked at and encoded on the spot. Nothing here reaches the
// picture folder. Bounded in pictures per series, in bytes over every series, and by
// the free space left on the disk; when the cache is full, the oldest other series goes
// first. Not thread-safe: one owner thread (the time-lapse worker) uses it.
class TimeLapseStore
{
public:
    // About 100 minutes at a 2 s interval, or 3000 postviews of ~300 KB: 1 GB is
    // never reached by one series alone at that size.
    static constexpr int MAX_PICTURES_PER_SERIES = 3000;
    static constexpr qint64 MAX_TOTAL_BYTES = qint64(1024) * 1024 * 1024;
    // The phone must keep room for the pictures the camera is taking and for the movie.
    static constexpr qint64 FREE_SPACE_MARGIN = qint64(512) * 1024 * 1024;
    // Past the fetcher's own cap nothing is a postview.
    static constexpr qint64 MAX_PICTURE_BYTES = qint64(8) * 1024 * 1024;

    enum class AddResult { Stored, NoSeries, NotJpeg, SeriesFull, DiskFull, WriteFailed };

    // `root` holds the series folders; by default <cache>/timelapse.
    explicit TimeLapseStore(QString root = defaultRoot());
    static QString defaultRoot();

    // Opens a new series folder (named by the local time, never reusing a name) and
    // makes it the one pictures go to; empty when the folder cannot be made.
    QString beginSeries();
    void endSeries() { m_current.clear(); }
    QString currentSeries() const { return m_current; }

    // Writes one postview as the next picture of the current series. Older series are
    // removed while the cache would pass MAX_TOTAL_BYTES; the current one never is.
    // `path`, when given, receives the written file's path.
    AddResult add(const QByteArray &jpeg, QString *path = nullptr);

    // Starts as a JPEG and ends with its end marker (padding after it allowed): a
    // postview cut short decodes to a half-grey picture, which a movie is better without.
    static bool isWholeJpeg(const QByteArray &bytes);

    // Series folders, oldest first, and the pictures of one, in the order taken.
    QStringList series() const;
    static QStringList pictures(const QString &seriesFolder);
    qint64 totalBytes() const;
    const QString &root() const { return m_root; }

    // For tests: the free bytes the disk reports (QStorageInfo by default).
    void setFreeSpaceProbe(std::function<qint64(const QString &)> probe)
    {
        m_freeSpace = std::move(probe);
    }
    void setMaxTotalBytes(qint64 bytes) { m_maxTotalBytes = bytes; }
    void setMaxPicturesPerSeries(int count) { m_maxPictures = count; }

private:
    bool makeRoom(qint64 bytes);

    QString m_root;
    QString m_current;
    int m_currentCount = 0;
    // Bytes of every series, counted at the series' start and kept up to date after.
    qint64 m_knownBytes = 0;
    qint64 m_maxTotalBytes = MAX_TOTAL_BYTES;
    int m_maxPictures = MAX_PICTURES_PER_SERIES;
    std::function<qint64(const QString &)> m_freeSpace;
};
