/*
 * Writes numbered picture files into one folder per series and makes space by deleting whole older
 * folders. beginSeries() must come first: it sets the current folder and counts the bytes on disk;
 * add() then checks the picture, calls makeRoom() and writes, keeping a running total instead of
 * recounting. No index is stored: series() and pictures() read the folders back and rely on names
 * sorting by age.
 */
#include "TimeLapseStore.h"

#include "component/DateUtil.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {
constexpr const char *PICTURE_PATTERN = "%1.jpg";
// Zero padding makes name order the order taken: 00007.jpg sorts before 00010.jpg.
constexpr int PICTURE_DIGITS = 5;

qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

bool looksLikeJpeg(const QByteArray &bytes)
{
    // The casts matter where char is signed: there a 0xFF byte would compare as -1.
    return bytes.size() >= 4 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8;
}
} // namespace

TimeLapseStore::TimeLapseStore(QString root)
    : m_root(std::move(root))
    , m_freeSpace([](const QString &path) { return QStorageInfo(path).bytesAvailable(); })
{
}

QString TimeLapseStore::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
           + QStringLiteral("/timelapse");
}

QString TimeLapseStore::beginSeries()
{
    // Cleared first, so after a failure below add() answers NoSeries and does not write to the
    // former series.
    m_current.clear();
    m_currentCount = 0;
    if (!QDir().mkpath(m_root))
        return {};
    const QString base = DateUtil::formatDate(QDateTime::currentDateTime(),
                                              QStringLiteral("YYYYMMDD_JJNNSS"));
    QDir root(m_root);
    // A second series within the same second gets the suffix _1, the next _2.
    for (int suffix = 0; suffix < 1000; ++suffix) {
        const QString name = suffix == 0 ? base : base + QLatin1Char('_') + QString::number(suffix);
        if (root.exists(name))
            continue;
        if (!root.mkdir(name))
            return {};
        m_current = root.filePath(name);
        m_knownBytes = totalBytes();
        return m_current;
    }
    return {};
}

// The picture and the count are checked before makeRoom(), so a refused picture costs no older
// series.
TimeLapseStore::AddResult TimeLapseStore::add(const QByteArray &jpeg, QString *path)
{
    if (m_current.isEmpty() || !QFileInfo(m_current).isDir())
        return AddResult::NoSeries;
    if (!looksLikeJpeg(jpeg) || jpeg.size() > MAX_PICTURE_BYTES)
        return AddResult::NotJpeg;
    if (m_currentCount >= m_maxPictures)
        return AddResult::SeriesFull;
    if (!makeRoom(jpeg.size()))
        return AddResult::DiskFull;

    const QString picturePath = QDir(m_current).filePath(
        QString::fromLatin1(PICTURE_PATTERN)
            .arg(m_currentCount + 1, PICTURE_DIGITS, 10, QLatin1Char('0')));
    QFile file(picturePath);
    // NewOnly fails on an existing file, so no picture is overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return AddResult::WriteFailed;
    }
    // The flush brings out write errors still hidden in the buffer. The partial file is removed
    // and the count stays, so the next picture takes the same number.
    if (file.write(jpeg) != jpeg.size() || !file.flush()) {
        file.close();
        file.remove();
        return AddResult::WriteFailed;
    }
    file.close();
    ++m_currentCount;
    m_knownBytes += jpeg.size();
    if (path)
        *path = picturePath;
    return AddResult::Stored;
}

// Deletes oldest first until both limits hold. With a 1024 MB limit, 1023.9 MB known and 0.3 MB to
// add, a 200 MB oldest series goes and 823.9 MB remain. Returns false when no older series is left
// or one cannot be removed.
bool TimeLapseStore::makeRoom(qint64 bytes)
{
    qint64 &total = m_knownBytes;
    QStringList older = series();
    // Matches because both paths are built by filePath() from the same root.
    older.removeAll(m_current);
    while (total + bytes > m_maxTotalBytes || m_freeSpace(m_root) - bytes < FREE_SPACE_MARGIN) {
        if (older.isEmpty())
            return false;
        const QString oldest = older.takeFirst();
        // Measured before the removal, while the files can still be counted.
        const qint64 freed = folderBytes(oldest);
        if (!QDir(oldest).removeRecursively())
            return false;
        total -= freed;
    }
    return true;
}

QStringList TimeLapseStore::series() const
{
    QDir root(m_root);
    // Names are local date and time with a counter, so the name order is the age order
    // within a day and across days.
    QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                       QDir::Name);
    QStringList folders;
    folders.reserve(names.size());
    for (const QString &name : names)
        folders << root.filePath(name);
    return folders;
}

QStringList TimeLapseStore::pictures(const QString &seriesFolder)
{
    QDir folder(seriesFolder);
    const QStringList names = folder.entryList({QStringLiteral("*.jpg")},
                                               QDir::Files | QDir::NoSymLinks, QDir::Name);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths << folder.filePath(name);
    return paths;
}

bool TimeLapseStore::isWholeJpeg(const QByteArray &bytes)
{
    constexpr int TRAILING_PADDING = 64;
    if (!looksLikeJpeg(bytes))
        return false;
    // For 1000 bytes the search starts at 934, so up to 64 bytes may follow the marker. An earlier
    // end marker, such as an embedded thumbnail's, does not count.
    const qsizetype from = qMax<qsizetype>(2, bytes.size() - TRAILING_PADDING - 2);
    return bytes.indexOf("\xFF\xD9", from) >= 0;
}

qint64 TimeLapseStore::totalBytes() const
{
    qint64 total = 0;
    for (const QString &folder : series())
        total += folderBytes(folder);
    return total;
}
