/*
 * Collects the postviews of a running series, plays them back and turns them into a movie, with
 * file writing and encoding off the owner's thread. The slots change state on the object's own
 * thread and hand jobs to two single-thread pools; results come back through Link::post(), which
 * queues them on the owner's thread. Store results carry the number of their series, so
 * beginSeries() can start over without waiting for older writes. A save works on its own copy of
 * the picture list, so a series and a save can overlap.
 */
#include "TimeLapse.h"

#include "SorvaneAndroid.h"
#include "TimeLapseEncoder.h"
#include "TimeLapseStore.h"
#include "ane/intent/IntentANE.h"
#include "component/I18n.h"
#include "component/ImageFileUtil.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>
#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcTimeLapse, "sorvane.timelapse", QtWarningMsg)

// What the workers share with the time-lapse: cleared when it goes, so late results have
// nowhere to go; `cancelled` ends a save at its next picture.
struct TimeLapse::Link
{
    QMutex mutex;
    TimeLapse *owner = nullptr;
    std::atomic<bool> cancelled{false};

    template <typename F>
    void post(F &&f)
    {
        // The lock is held while the call is queued, so the destructor cannot clear owner between
        // the test and invokeMethod(). A call still queued when the owner is destroyed is dropped
        // by Qt with the object's other pending events.
        QMutexLocker lock(&mutex);
        if (owner)
            QMetaObject::invokeMethod(owner, std::forward<F>(f), Qt::QueuedConnection);
    }
};

namespace {
// One worker writes the cache in order (a series' folder before its pictures), another
// encodes, so a save in progress never holds up the pictures of a running series.
QThreadPool &singleThreadPool(int which)
{
    static QThreadPool *pools[2] = {nullptr, nullptr};
    static std::once_flag once;
    // The pools are made once and shared by all TimeLapse objects, so a job may outlive the object
    // that started it. That is why jobs hold the store and the link by shared pointer.
    std::call_once(once, [] {
        for (auto &pool : pools) {
            pool = new QThreadPool();
            pool->setMaxThreadCount(1);
        }
    });
    return *pools[which];
}
QThreadPool &storePool() { return singleThreadPool(0); }
QThreadPool &encodePool() { return singleThreadPool(1); }

QString text(const char *key)
{
    return I18n::text(QLatin1String(key));
}
} // namespace

TimeLapse::TimeLapse(QObject *parent, const QString &cacheRoot, const QString &movieFolder)
    : QObject(parent)
    , m_store(std::make_shared<TimeLapseStore>(cacheRoot.isEmpty() ? TimeLapseStore::defaultRoot()
                                                                   : cacheRoot))
    , m_link(std::make_shared<Link>())
    , m_movieFolder(movieFolder)
{
    m_link->owner = this;
    m_grace.setSingleShot(true);
    m_grace.setInterval(POSTVIEW_GRACE_MS);
    // The end of the grace time takes the same path as forceStop(), so the flag and the store are
    // closed in one place.
    connect(&m_grace, &QTimer::timeout, this, &TimeLapse::forceStop);
}

TimeLapse::~TimeLapse()
{
    // The flag is set first, without the lock, so an encode in progress can see it at its next
    // picture. Taking the mutex then waits for a post() already running; later ones find no owner.
    m_link->cancelled = true;
    QMutexLocker lock(&m_link->mutex);
    m_link->owner = nullptr;
}

void TimeLapse::setCollecting(bool collecting)
{
    if (collecting == m_collecting)
        return;
    m_collecting = collecting;
    Q_EMIT collectingChanged();
}

void TimeLapse::beginSeries()
{
    // A grace timer left over from the series before would otherwise end the new one partway
    // through.
    m_grace.stop();
    // With the new number, results still on their way from older series fail the comparison and
    // are ignored, so the pending count can restart at 0.
    ++m_series;
    m_pictures.clear();
    m_seriesFolder.clear();
    m_pendingWrites = 0;
    setCollecting(true);
    Q_EMIT picturesChanged();
    if (m_playerOpen)
        m_player.setPictures({});
    std::shared_ptr<TimeLapseStore> store = m_store;
    std::shared_ptr<Link> link = m_link;
    const quint64 series = m_series;
    storePool().start([store, link, series] {
        // Closes a series still open, as when a new one begins within the grace time. With one
        // thread in the pool, this runs after the old series' queued writes and before the new
        // series' first postview.
        store->endSeries();
        const QString folder = store->beginSeries();
        link->post([owner = link->owner, series, folder] {
            if (series == owner->m_series)
                owner->m_seriesFolder = folder;
        });
    });
}

void TimeLapse::endSeries()
{
    // A second call restarts the timer and so counts the 16 seconds anew. Until it fires,
    // addPostview() goes on accepting pictures.
    if (m_collecting)
        m_grace.start();
}

void TimeLapse::forceStop()
{
    m_grace.stop();
    if (!m_collecting)
        return;
    setCollecting(false);
    std::shared_ptr<TimeLapseStore> store = m_store;
    // Queued behind the writes already waiting, so they reach the store before the series is
    // closed.
    storePool().start([store] { store->endSeries(); });
}

void TimeLapse::addPostview(const QByteArray &jpeg)
{
    if (!m_collecting)
        return;
    // Counts postviews handed to the pool whose results have not come back. With four out, a fifth
    // is dropped, so image data cannot pile up in memory.
    if (m_pendingWrites >= MAX_PENDING_WRITES) {
        qCDebug(lcTimeLapse) << "TimeLapse.addPostview: the disk is behind, postview dropped";
        return;
    }
    ++m_pendingWrites;
    std::shared_ptr<TimeLapseStore> store = m_store;
    std::shared_ptr<Link> link = m_link;
    const quint64 series = m_series;
    storePool().start([store, link, series, jpeg] {
        QString path;
        const TimeLapseStore::AddResult result = store->add(jpeg, &path);
        if (result != TimeLapseStore::AddResult::Stored)
            qCDebug(lcTimeLapse) << "TimeLapse.addPostview: not kept" << int(result);
        // Posted for pictures that were not kept too, because onStored() is what lowers the
        // pending count.
        link->post([owner = link->owner, series, path] { owner->onStored(series, path); });
    });
}

void TimeLapse::onStored(quint64 series, const QString &path)
{
    if (series != m_series)
        return;
    // Lowered before the path is looked at, so a picture that was not kept also frees its place.
    m_pendingWrites = qMax(0, m_pendingWrites - 1);
    if (path.isEmpty())
        return;
    m_pictures << path;
    Q_EMIT picturesChanged();
    // An open player gets just the new picture; a closed one receives the whole list in
    // openPlayer().
    if (m_playerOpen)
        m_player.appendPicture(path);
}

void TimeLapse::openPlayer()
{
    if (m_playerOpen || m_pictures.isEmpty())
        return;
    m_playerOpen = true;
    m_player.setPictures(m_pictures);
    Q_EMIT playerOpenChanged();
}

void TimeLapse::closePlayer()
{
    if (!m_playerOpen)
        return;
    m_playerOpen = false;
    m_player.clear();
    Q_EMIT playerOpenChanged();
}

void TimeLapse::saveMovie()
{
    if (m_encoding || m_pictures.isEmpty())
        return;
    IntentANE *bridge = SorvaneAndroid::getIntentANE();
    // The name is taken before encoding starts, so a save that ends without a movie has to remove
    // it again.
    const std::optional<QString> path = ImageFileUtil::reserveDatedFile(
        QLatin1String(MOVIE_EXTENSION),
        m_movieFolder.isEmpty() ? std::nullopt : std::optional<QString>(m_movieFolder));
    if (!path) {
        if (bridge)
            bridge->callToastMakeText(text("TIMELAPSE_SAVE_FAIL"), false);
        return;
    }
    m_encoding = true;
    m_progress = 0;
    // Clears a cancel left from the save before. m_encoding is false at this point, so no encode
    // of this object is still reading the flag.
    m_link->cancelled = false;
    Q_EMIT encodingChanged();
    Q_EMIT encodeProgressChanged();

    std::shared_ptr<Link> link = m_link;
    // The list and the rate are copied into the job; pictures stored or a rate chosen during the
    // encode do not change this movie.
    encodePool().start([link, pictures = m_pictures, rate = m_player.rate(), path = *path] {
        QSaveFile file(path);
        TimeLapseEncoder::Result result;
        if (file.open(QIODevice::WriteOnly)) {
            int lastPercent = -1;
            result = TimeLapseEncoder::encode(
                pictures, rate, file, link->cancelled, [&](int done, int total) {
                    // Whole percent, rounded down: 3 of 7 is 42. Posting only on a change means
                    // 1000 pictures cause at most 101 posts.
                    const int percent = total > 0 ? done * 100 / total : 100;
                    if (percent == lastPercent)
                        return;
                    lastPercent = percent;
                    link->post([owner = link->owner, percent] {
                        if (!owner->m_encoding)
                            return;
                        owner->m_progress = percent / 100.0;
                        Q_EMIT owner->encodeProgressChanged();
                    });
                });
        } else {
            result.outcome = TimeLapseEncoder::Outcome::WriteFailed;
        }
        // QSaveFile writes to a temporary file and renames it in commit(), so a half-written movie
        // does not appear under the reserved name. Only a finished encode gets as far as commit().
        const bool saved = result.outcome == TimeLapseEncoder::Outcome::Done && file.commit();
        if (!saved) {
            file.cancelWriting();
            file.commit(); // after cancelWriting this discards the temporary file
            QFile::remove(path); // the reserved name
        }
        TimeLapseEncoder::Outcome outcome = result.outcome;
        // An encode that finished but could not be committed is reported as a failed write.
        if (outcome == TimeLapseEncoder::Outcome::Done && !saved)
            outcome = TimeLapseEncoder::Outcome::WriteFailed;
        link->post([owner = link->owner, outcome = int(outcome), path, frames = result.frames,
                    skipped = result.skipped] { owner->onEncoded(outcome, path, frames, skipped); });
    });
}

void TimeLapse::cancelSave()
{
    // This only sets a flag. m_encoding stays true until the worker has wound up and onEncoded()
    // runs, so no new save can start before then.
    if (m_encoding)
        m_link->cancelled = true;
}

void TimeLapse::onEncoded(int outcome, const QString &path, int frames, int skipped)
{
    m_encoding = false;
    m_progress = 0;
    m_lastSkipped = skipped;
    Q_EMIT encodingChanged();
    Q_EMIT encodeProgressChanged();
    IntentANE *bridge = SorvaneAndroid::getIntentANE();
    const auto result = TimeLapseEncoder::Outcome(outcome);
    if (result == TimeLapseEncoder::Outcome::Done) {
        m_savedPath = path;
        qCDebug(lcTimeLapse) << "TimeLapse.onEncoded" << path << frames << skipped;
        if (bridge) {
            bridge->callMediaScannerConnectionScanFile(path, QLatin1String(MOVIE_MIME_TYPE));
            bridge->callToastMakeText(
                skipped > 0 ? text("TIMELAPSE_SAVE_COMPLETE_SKIPPED").arg(frames).arg(skipped)
                            : text("TIMELAPSE_SAVE_COMPLETE").arg(frames),
                false);
        }
        Q_EMIT movieSaved(path, frames, skipped);
        return;
    }
    qCDebug(lcTimeLapse) << "TimeLapse.onEncoded: not saved" << outcome;
    // A cancelled save shows no toast, yet movieSaved still goes out, so receivers learn of the
    // end in each case.
    if (result != TimeLapseEncoder::Outcome::Cancelled && bridge)
        bridge->callToastMakeText(text("TIMELAPSE_SAVE_FAIL"), false);
    Q_EMIT movieSaved(QString(), 0, skipped);
}

QString TimeLapse::encodePercentLabel() const
{
    // Rounding matters: 29 percent is held as 0.29, and 0.29 * 100 comes out just below 29 in
    // floating point.
    return QStringLiteral("%1 %").arg(qRound(m_progress * 100));
}

QString TimeLapse::previewLabel() const { return text("TIMELAPSE_PREVIEW"); }
QString TimeLapse::saveMovieLabel() const { return text("TIMELAPSE_SAVE_MOVIE"); }
QString TimeLapse::cancelLabel() const { return text("CANCEL"); }
QString TimeLapse::closeLabel() const { return text("TIMELAPSE_CLOSE"); }
QString TimeLapse::playLabel() const { return text("TIMELAPSE_PLAY"); }
QString TimeLapse::pauseLabel() const { return text("TIMELAPSE_PAUSE"); }
QString TimeLapse::rateCaption() const { return text("TIMELAPSE_RATE"); }
QString TimeLapse::positionCaption() const { return text("TIMELAPSE_POSITION"); }
