/*
 * Runs one decode at a time and steps a position through the list. pump() picks the next index and
 * hands it to the worker, the worker posts the image to onDecoded(), and that stores it, shows it
 * if it is the one awaited and calls pump() again. m_wanted holds the awaited index; while it is
 * set, timer ticks change nothing. The worker touches none of this state and reaches the player
 * only through Link, under its mutex. A seek outside the read-ahead or a new series raises
 * m_generation, so older results are ignored.
 */
#include "TimeLapsePlayer.h"

#include "TimeLapseStore.h"
#include "cameraremoteapi/CameraJpeg.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QMutex>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

// What a decode shares with the player: cleared when the player goes, so a late picture
// has nowhere to go; `cancelled` ends a decode that a seek made useless.
struct TimeLapsePlayer::Link
{
    QMutex mutex;
    TimeLapsePlayer *player = nullptr;
    std::atomic<bool> cancelled{false};
};

namespace {
// Shared by all players and never deleted. It has a single thread, so a useless decode left
// running would hold up the next one.
QThreadPool &playerPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool();
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// Gives a null image for a file that cannot be opened, is too large or is cut short; showIfReady()
// passes over null pictures. The read is capped too, in case the file grows after the size check.
QImage decodePicture(const QString &path, QSizeF area, const std::atomic<bool> &cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > TimeLapseStore::MAX_PICTURE_BYTES)
        return {};
    const QByteArray jpeg = file.read(TimeLapseStore::MAX_PICTURE_BYTES);
    if (!TimeLapseStore::isWholeJpeg(jpeg))
        return {};
    return CameraJpeg::decode(jpeg, CameraJpeg::POSTVIEW, area, false, QImage(), cancelled);
}
} // namespace

TimeLapsePlayer::TimeLapsePlayer(QObject *parent)
    : QObject(parent)
    , m_link(std::make_shared<Link>())
{
    m_link->player = this;
    // As the full-screen picture is drawn: fitted into the screen's longer side.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // A 1280 x 800 screen at pixel ratio 2 gives 1280 * 2 = 2560, cut to 2048.
        const qreal side = qMin<qreal>(MAX_DRAWN_SIDE, std::max(screen->size().width(),
                                                                screen->size().height())
                                                           * screen->devicePixelRatio());
        if (side >= 1)
            m_drawnSize = QSizeF(side, side);
    }
    m_tick.setTimerType(Qt::PreciseTimer);
    // Whole milliseconds: rate 24 gives 1000 / 24 = 41 ms.
    m_tick.setInterval(1000 / m_rate);
    connect(&m_tick, &QTimer::timeout, this, &TimeLapsePlayer::onTick);
}

TimeLapsePlayer::~TimeLapsePlayer()
{
    m_link->cancelled = true;
    // Waits for a worker that is just posting its result; a later one finds no player and posts
    // nothing.
    QMutexLocker lock(&m_link->mutex);
    m_link->player = nullptr;
}

void TimeLapsePlayer::setPictures(const QStringList &pictures)
{
    pause();
    m_pictures = pictures;
    m_position = -1;
    const bool hadFrame = !m_frame.isNull();
    m_frame = QImage();
    restartDecoding();
    // Must follow restartDecoding(), which resets it to -1.
    m_wanted = m_pictures.isEmpty() ? -1 : 0;
    Q_EMIT seriesChanged();
    Q_EMIT positionChanged();
    if (hadFrame)
        Q_EMIT frameChanged();
    pump();
}

void TimeLapsePlayer::appendPicture(const QString &picture)
{
    m_pictures << picture;
    Q_EMIT seriesChanged();
    Q_EMIT positionChanged();
    // True for the first picture of an empty series, which has to be asked for; later ones only
    // extend the read-ahead.
    if (m_position < 0 && m_wanted < 0)
        m_wanted = 0;
    pump();
}

void TimeLapsePlayer::clear()
{
    setPictures({});
}

void TimeLapsePlayer::setRate(int rate)
{
    if (!rates().contains(rate) || rate == m_rate)
        return;
    m_rate = rate;
    m_tick.setInterval(1000 / m_rate);
    Q_EMIT rateChanged();
}

void TimeLapsePlayer::setDrawnSize(QSizeF size)
{
    if (size.isEmpty() || size == m_drawnSize)
        return;
    m_drawnSize = size;
    Q_EMIT drawnSizeChanged();
    // Pictures already decoded stay; the next ones come at the new size.
}

QString TimeLapsePlayer::positionLabel() const
{
    return QStringLiteral("%1 / %2").arg(m_position + 1).arg(m_pictures.size());
}

void TimeLapsePlayer::play()
{
    if (m_pictures.isEmpty() || isPlaying())
        return;
    // At the end, play means from the start again.
    if (m_position >= count() - 1)
        seek(0);
    // After seek(0) the ticks idle until picture 0 is decoded and shown.
    m_tick.start();
    Q_EMIT playingChanged();
}

void TimeLapsePlayer::pause()
{
    if (!isPlaying())
        return;
    m_tick.stop();
    Q_EMIT playingChanged();
}

void TimeLapsePlayer::togglePlaying()
{
    isPlaying() ? pause() : play();
}

void TimeLapsePlayer::seek(int position)
{
    if (m_pictures.isEmpty())
        return;
    position = qBound(0, position, count() - 1);
    // With 5 shown and 400 awaited, seek(5) must go on, or 400 would still appear.
    if (position == m_position && m_wanted < 0)
        return;
    if (m_ahead.contains(position)) {
        // Forward within what is decoded: keep the rest of the read-ahead.
        m_wanted = position;
        showIfReady(position);
        pump();
        return;
    }
    // Pictures up to the shown one have been dropped, so a step back decodes anew, as does a jump
    // past the read-ahead.
    restartDecoding();
    m_wanted = position;
    pump();
}

void TimeLapsePlayer::restartDecoding()
{
    // Catches results already queued to this thread, which detaching the old link cannot stop.
    ++m_generation;
    m_ahead.clear();
    m_aheadBytes = 0;
    if (m_inFlight >= 0) {
        m_link->cancelled = true;
        // A new link, so the next decode is not cancelled with the old one.
        QMutexLocker lock(&m_link->mutex);
        m_link->player = nullptr;
        // Released first, since replacing m_link may destroy the old Link together with its mutex.
        lock.unlock();
        m_link = std::make_shared<Link>();
        m_link->player = this;
        m_inFlight = -1;
    }
    m_wanted = -1;
}

void TimeLapsePlayer::onTick()
{
    if (m_wanted >= 0)
        return; // still waiting for the picture asked for
    if (m_position >= count() - 1) {
        pause();
        return;
    }
    m_wanted = m_position + 1;
    showIfReady(m_wanted);
    pump();
}

// Returns false when the picture is not decoded yet, leaving m_wanted set for onDecoded(). Null
// pictures are passed over by recursion: if 7 is null and 8 is ready, 8 is shown; if 8 is not
// ready, the position stands at 7 with 8 awaited. A null last picture moves the position but keeps
// the former frame.
bool TimeLapsePlayer::showIfReady(int index)
{
    auto it = m_ahead.find(index);
    if (it == m_ahead.end())
        return false;
    // Copied out because the loop below erases this entry.
    const QImage picture = *it;
    // Everything before the shown picture is done with.
    for (auto i = m_ahead.begin(); i != m_ahead.end();) {
        if (i.key() <= index) {
            m_aheadBytes -= i->sizeInBytes();
            i = m_ahead.erase(i);
        } else {
            ++i;
        }
    }
    if (picture.isNull() && index < count() - 1) {
        // Passed over: the next one takes its place.
        m_position = index;
        m_wanted = index + 1;
        Q_EMIT positionChanged();
        return showIfReady(m_wanted);
    }
    m_wanted = -1;
    m_position = index;
    if (!picture.isNull()) {
        m_frame = picture;
        Q_EMIT frameChanged();
    }
    Q_EMIT positionChanged();
    if (m_position >= count() - 1)
        pause();
    return true;
}

void TimeLapsePlayer::pump()
{
    if (m_inFlight >= 0 || m_pictures.isEmpty())
        return;
    // With 4 shown and none awaited the window is 5 to 29; with 40 awaited it is 40 to 64.
    const int from = m_wanted >= 0 ? m_wanted : m_position + 1;
    int next = -1;
    for (int i = from; i < count() && i <= from + AHEAD_PICTURES; ++i) {
        if (!m_ahead.contains(i)) {
            next = i;
            break;
        }
    }
    // The picture asked for is always decoded; the read-ahead stops at its bound.
    if (next < 0 || (next != m_wanted && m_aheadBytes >= AHEAD_BYTES))
        return;
    m_inFlight = next;
    std::shared_ptr<Link> link = m_link;
    const quint64 generation = m_generation;
    // Path and size are copied in, so the worker does not read the player's members.
    playerPool().start([link, generation, next, path = m_pictures.at(next), area = m_drawnSize] {
        const QImage picture = decodePicture(path, area, link->cancelled);
        // Held across the check and the post, so the player cannot be destroyed between them.
        QMutexLocker lock(&link->mutex);
        if (!link->player)
            return;
        QMetaObject::invokeMethod(
            link->player,
            [player = link->player, generation, next, picture] {
                player->onDecoded(generation, next, picture);
            },
            Qt::QueuedConnection);
    });
}

void TimeLapsePlayer::onDecoded(quint64 generation, int index, const QImage &picture)
{
    // m_inFlight is left alone, as it may already belong to a newer decode.
    if (generation != m_generation)
        return;
    m_inFlight = -1;
    m_ahead.insert(index, picture);
    m_aheadBytes += picture.sizeInBytes();
    if (index == m_wanted)
        showIfReady(index);
    pump();
}
