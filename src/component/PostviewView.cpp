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
{
    m_thumbnailHide.setSingleShot(true);
    m_thumbnailHide.setInterval(THUMBNAIL_SHOWN_MS);
    connect(&m_thumbnailHide, &QTimer::timeout, this, &PostviewView::thumbnailShownChanged);
    connect(&m_fetcher, &PostviewFetcher::pictureFetched, this, &PostviewView::onPictureFetched);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int side
        = screen ? drawnSide(screen->size(), screen->devicePixelRatio()) : drawnSide(QSize(), 1);
    m_fetcher.setDrawnArea(QSizeF(side, side));
}

int PostviewView::drawnSide(QSize size, qreal devicePixelRatio)
{
    const qreal side = std::max(size.width(), size.height()) * devicePixelRatio;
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
    if (m_fullScreen) {
        m_next = picture;
        return;
    }
    show(picture);
}

void PostviewView::show(const PostviewFetcher::Picture &picture)
{
    m_current = picture;
    const bool wasSaved = isSaved();
    m_savedPath.clear();
    Q_EMIT pictureChanged();
    if (wasSaved)
        Q_EMIT savedChanged();
    m_thumbnailHide.start();
    Q_EMIT thumbnailShownChanged();
}

void PostviewView::hideThumbnail()
{
    if (!m_thumbnailHide.isActive())
        return;
    m_thumbnailHide.stop();
    Q_EMIT thumbnailShownChanged();
}

void PostviewView::openFullScreen()
{
    if (!m_current || m_fullScreen)
        return;
    qCDebug(lcView) << "PostviewView.openFullScreen";
    hideThumbnail();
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
    if (std::optional<PostviewFetcher::Picture> next = std::exchange(m_next, std::nullopt))
        show(*next);
}

void PostviewView::zoomBy(qreal factor)
{
    if (factor > 0)
        setZoom(m_zoom * factor);
}

void PostviewView::setZoom(qreal zoom)
{
    const qreal bounded = qBound<qreal>(1, zoom, MAX_ZOOM);
    if (qFuzzyCompare(bounded, m_zoom))
        return;
    m_zoom = bounded;
    Q_EMIT zoomChanged();
}

void PostviewView::save()
{
    if (!m_current || isSaved())
        return;
    const QFileInfo name(m_current->fileName);
    std::optional<QString> path;
    if (m_current->fileName.isEmpty())
        path = ImageFileUtil::saveByteArray(m_current->jpeg, true);
    else
        path = ImageFileUtil::saveByteArrayAs(m_current->jpeg, name.completeBaseName(),
                                              QLatin1Char('.') + name.suffix());
    qCDebug(lcView) << "PostviewView.save" << path.value_or(QString());
    IntentANE *bridge = SorvaneAndroid::getIntentANE();
    if (!path) {
        bridge->callToastMakeText(I18n::text(QStringLiteral("SAVE_CAPTURE_IMAGE_FAIL")), false);
        return;
    }
    m_savedPath = *path;
    Q_EMIT savedChanged();
    bridge->callMediaScannerConnectionScanFile(*path, QLatin1String(MIME_TYPE));
    bridge->callToastMakeText(I18n::text(QStringLiteral("SAVE_CAPTURE_IMAGE_COMPLETE")), false);
}

void PostviewView::forceStop()
{
    m_fetcher.forceStop();
    m_next.reset();
    hideThumbnail();
}
