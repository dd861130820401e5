/*
 * Keeps a run of pictures in memory, newest at the front, with an index to the one shown. Fetched
 * and saved pictures both end in add(), which trims the run and keeps the index on the viewed
 * picture; a saved one without a decoded image first passes through a decoder that takes one at a
 * time. The full-screen flag decides whether a new picture takes over the display or just shifts
 * the index. State is changed before its signal is sent, so that QML reads the new values.
 */
#include "PostviewView.h"

#include "I18n.h"
#include "ImageFileUtil.h"
#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "ane/intent/IntentANE.h"
#include "event/ModeEvent.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

PostviewView::PostviewView(QObject *parent)
    : QObject(parent)
    , m_savedDecoder(new JpegDecoder(CameraJpeg::POSTVIEW, this))
{
    connect(m_savedDecoder, &JpegDecoder::decoded, this, [this](const QImage &picture) {
        // The slot is emptied before the next decode is tried, because decodeNextSaved() returns
        // at once while it is full.
        if (std::optional<Entry> entry = std::exchange(m_savedDecoding, std::nullopt)) {
            entry->picture.image = picture;
            add(std::move(*entry));
        }
        decodeNextSaved();
    });
    connect(m_savedDecoder, &JpegDecoder::failed, this, [this] {
        // A picture that cannot be decoded is dropped, and the waiting one gets its turn.
        m_savedDecoding.reset();
        decodeNextSaved();
    });
    connect(&m_fetcher, &PostviewFetcher::pictureFetched, this, &PostviewView::onPictureFetched);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int side
        = screen ? drawnSide(screen->size(), screen->devicePixelRatio()) : drawnSide(QSize(), 1);
    m_drawnSide = side;
    m_fetcher.setDrawnArea(QSizeF(side, side));
}

int PostviewView::drawnSide(QSize size, qreal devicePixelRatio)
{
    // A 400x800 screen at ratio 2.5 gives 2000, unless SHOWN_SIDE is smaller.
    const qreal side = std::max(size.width(), size.height()) * devicePixelRatio;
    // Written as a negation so that a NaN ratio takes the fallback too, along with an empty or
    // invalid size.
    if (!(side >= 1))
        return SHOWN_SIDE;
    return int(std::min<qreal>(SHOWN_SIDE, std::ceil(side)));
}

QString PostviewView::thumbnailLabel() const
{
    return I18n::text(QStringLiteral("ACCESSIBLE_POSTVIEW_THUMBNAIL"));
}

QString PostviewView::fullScreenLabel() const
{
    return I18n::text(QStringLiteral("ACCESSIBLE_POSTVIEW"));
}

QString PostviewView::saveLabel() const
{
    return I18n::text(QStringLiteral("SAVE"));
}

QString PostviewView::savedLabel() const
{
    return I18n::text(QStringLiteral("SAVED"));
}

QString PostviewView::closeLabel() const
{
    return I18n::text(QStringLiteral("CLOSE"));
}

QString PostviewView::olderLabel() const
{
    return I18n::text(QStringLiteral("POSTVIEW_OLDER"));
}

QString PostviewView::newerLabel() const
{
    return I18n::text(QStringLiteral("POSTVIEW_NEWER"));
}

QString PostviewView::dismissLabel() const
{
    return I18n::text(QStringLiteral("POSTVIEW_DISMISS"));
}

QString PostviewView::runPositionLabel() const
{
    return m_run.empty() ? QString()
                         : QStringLiteral("%1 / %2").arg(m_index + 1).arg(m_run.size());
}

bool PostviewView::showsThumbnailOver(const QString &state)
{
    static const QStringList shooting {
        QLatin1String(ModeEvent::NORMAL), QLatin1String(ModeEvent::INTERVAL),
        QLatin1String(ModeEvent::MOTION_DETECTOR), QLatin1String(ModeEvent::BRACKETING),
        QLatin1String(ModeEvent::SMART_WATCH)};
    return shooting.contains(state);
}

void PostviewView::onPictureFetched(const PostviewFetcher::Picture &picture)
{
    qCDebug(lcView) << "PostviewView.onPictureFetched" << picture.fileName;
    // The empty path marks the picture as not yet saved, which lets save() write it later.
    add(Entry {picture, ExifSummary::read(picture.jpeg), QString()});
}

void PostviewView::addSavedPicture(const QByteArray &bytes, const QImage &shown,
                                   const QString &path)
{
    if (path.isEmpty() || bytes.isEmpty())
        return;
    PostviewFetcher::Picture picture {bytes, shown, QFileInfo(path).fileName()};
    Entry entry {picture, ExifSummary::read(bytes), path};
    if (!shown.isNull()) {
        add(std::move(entry));
        return;
    }
    // Replaces a picture still waiting, which then does not join the run; the one being decoded is
    // not disturbed.
    m_savedWaiting = std::move(entry);
    decodeNextSaved();
}

void PostviewView::decodeNextSaved()
{
    if (m_savedDecoding || !m_savedWaiting)
        return;
    m_savedDecoding = std::exchange(m_savedWaiting, std::nullopt);
    m_savedDecoder->setArea(QSizeF(m_drawnSide, m_drawnSide));
    // If the decoder does not accept the bytes, the slot must be freed here, or later saved
    // pictures would wait behind it.
    if (!m_savedDecoder->decode(m_savedDecoding->picture.jpeg))
        m_savedDecoding.reset();
}

void PostviewView::add(Entry entry)
{
    // Counted before the move below, which takes the byte array and image out of the entry.
    m_runBytes += entry.bytes();
    m_run.push_front(std::move(entry));
    // The full view stays on the picture it shows; otherwise the newest is shown.
    if (m_fullScreen)
        ++m_index;
    else
        m_index = 0;
    // At least one picture stays, even if it alone exceeds the byte limit; this also keeps the
    // index of the last but one valid.
    while (m_run.size() > 1
           && (int(m_run.size()) > MAX_RUN_PICTURES || m_runBytes > MAX_RUN_BYTES)) {
        // The oldest goes, unless it is the one being looked at: then the one before it.
        const size_t drop = m_index == int(m_run.size()) - 1 ? m_run.size() - 2 : m_run.size() - 1;
        // Subtracted before the erase, while the entry still exists, so the total keeps matching
        // the run.
        m_runBytes -= m_run[drop].bytes();
        m_run.erase(m_run.begin() + qsizetype(drop));
        // Dropping a newer neighbour moves the viewed picture forward: with 31 pictures and index
        // 30, entry 29 goes and the index becomes 29.
        if (int(drop) < m_index)
            --m_index;
    }
    Q_EMIT runChanged();
    if (!m_fullScreen) {
        Q_EMIT pictureChanged();
        Q_EMIT savedChanged();
        setThumbnailShown(true);
    } else {
        Q_EMIT pictureChanged(); // the position among the run's pictures moved
    }
}

void PostviewView::setThumbnailShown(bool shown)
{
    if (shown == m_thumbnailShown)
        return;
    m_thumbnailShown = shown;
    Q_EMIT thumbnailShownChanged();
}

void PostviewView::dismissThumbnail()
{
    setThumbnailShown(false);
}

void PostviewView::showIndex(int index)
{
    // The inner qMax keeps the upper bound at 0 for an empty run. Stepping past either end lands
    // on the current index and changes nothing.
    index = qBound(0, index, qMax(0, int(m_run.size()) - 1));
    if (index == m_index)
        return;
    m_index = index;
    // Each picture starts unmagnified instead of inheriting the zoom of the last one.
    setZoom(1);
    Q_EMIT pictureChanged();
    Q_EMIT savedChanged();
}

void PostviewView::showOlder()
{
    if (m_fullScreen)
        showIndex(m_index + 1);
}

void PostviewView::showNewer()
{
    if (m_fullScreen)
        showIndex(m_index - 1);
}

void PostviewView::openFullScreen()
{
    if (m_run.empty() || m_fullScreen)
        return;
    qCDebug(lcView) << "PostviewView.openFullScreen";
    setThumbnailShown(false);
    setZoom(1);
    m_fullScreen = true;
    Q_EMIT fullScreenChanged();
}

void PostviewView::closeFullScreen()
{
    if (!m_fullScreen)
        return;
    m_fullScreen = false;
    Q_EMIT fullScreenChanged();
    // Back to the newest, which the thumbnail shows.
    if (m_index != 0) {
        // A picture that arrived during the full view has raised the index, so it is found here
        // and gets its thumbnail. If the newest was already on view, the thumbnail stays hidden.
        m_index = 0;
        Q_EMIT pictureChanged();
        Q_EMIT savedChanged();
        setThumbnailShown(true);
    }
}

void PostviewView::zoomBy(qreal factor)
{
    if (factor > 0)
        setZoom(m_zoom * factor);
}

void PostviewView::setZoom(qreal zoom)
{
    // Bounded before the comparison, so a pinch beyond a limit sends no further signals once the
    // limit is reached.
    const qreal bounded = qBound<qreal>(1, zoom, MAX_ZOOM);
    if (qFuzzyCompare(bounded, m_zoom))
        return;
    m_zoom = bounded;
    Q_EMIT zoomChanged();
}

void PostviewView::save()
{
    if (!shown() || isSaved())
        return;
    // shown() gives a const entry, so the run is indexed again to record the path; the check above
    // has proved the index valid.
    Entry &entry = m_run[size_t(m_index)];
    const QFileInfo name(entry.picture.fileName);
    std::optional<QString> path;
    if (entry.picture.fileName.isEmpty())
        path = ImageFileUtil::saveByteArray(entry.picture.jpeg, true);
    else
        path = ImageFileUtil::saveByteArrayAs(entry.picture.jpeg, name.completeBaseName(),
                                              QLatin1Char('.') + name.suffix());
    qCDebug(lcView) << "PostviewView.save" << path.value_or(QString());
    IntentANE *bridge = SorvaneAndroid::getIntentANE();
    if (!path) {
        bridge->callToastMakeText(I18n::text(QStringLiteral("SAVE_CAPTURE_IMAGE_FAIL")), false);
        return;
    }
    // Set only after a successful write, so a failed save can be tried again while a second save
    // of the same picture returns early.
    entry.savedPath = *path;
    Q_EMIT savedChanged();
    bridge->callMediaScannerConnectionScanFile(*path, QLatin1String(MIME_TYPE));
    bridge->callToastMakeText(I18n::text(QStringLiteral("SAVE_CAPTURE_IMAGE_COMPLETE")), false);
}

void PostviewView::forceStop()
{
    m_fetcher.forceStop();
    // An open full-screen view stays open, as only the thumbnail is hidden.
    setThumbnailShown(false);
}
