#include "LiveViewDisplay.h"
#include "CameraJpeg.h"

#include "Device.h"
#include "DeviceUtil.h"
#include "HttpExchange.h"
#include "Logging.h"
#include "event/LiveViewResponseStatusEvent.h"

#include <QJsonArray>
#include <QScopedValueRollback>
#include <QTransform>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The camera names the stream; anything but an HTTP address (a local file, say) is
// refused like a failed start.
bool isStreamAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

const QString &okText()
{
    static const QString text = QLatin1String(LiveViewResponseStatusEvent::OK);
    return text;
}

const QString &waitingText()
{
    static const QString text = QLatin1String(LiveViewResponseStatusEvent::WAITING);
    return text;
}

} // namespace

LiveViewDisplay::LiveViewDisplay(QObject *parent)
    : QObject(parent)
{
    // One worker: at most one picture is decoded per tick, and a covered layer has two
    // ticks to finish.
    m_decoder.setMaxThreadCount(1);

    m_liveViewResponseStatusBadLimitTimer.setInterval(LIVEVIEW_RESPONSE_STATUS_BAD_LIMIT);
    connect(&m_liveViewResponseStatusBadLimitTimer, &QTimer::timeout, this,
            &LiveViewDisplay::onStatusTimer);
    m_clock.start();

    m_liveViewStartRetryTimer.setSingleShot(true);
    m_liveViewStartRetryTimer.setInterval(LIVE_VIEW_START_RETRY_TIME);
    connect(&m_liveViewStartRetryTimer, &QTimer::timeout, this, [this] {
        qCDebug(lcLiveView) << "LiveViewDisplay.onLiveViewStartRetryTimer";
        if (m_forceStopped)
            return forceStop();
        startLiveView();
    });

    m_liveViewStreamForceTimeoutTimer.setSingleShot(true);
    m_liveViewStreamForceTimeoutTimer.setInterval(LIVE_VIEW_STREAM_FORCE_TIMEOUT_TIME);
    connect(&m_liveViewStreamForceTimeoutTimer, &QTimer::timeout, this, [this] {
        qCDebug(lcLiveView) << "LiveViewDisplay.onLiveViewStreamForceTimeout";
        if (m_forceStopped)
            return forceStop();
        restart();
    });

    connect(&m_jpegRefreshTimer, &QTimer::timeout, this, &LiveViewDisplay::onJpegRefresh);

    m_packetDeadlineTimer.setSingleShot(true);
    m_packetDeadlineTimer.setInterval(LIVE_VIEW_PACKET_DEADLINE);
    connect(&m_packetDeadlineTimer, &QTimer::timeout, this, &LiveViewDisplay::onPacketDeadline);
}

// Going away tells the camera nothing: the application may be shutting down.
LiveViewDisplay::~LiveViewDisplay()
{
    closeStream();
    cancelDecodes();
    m_decoder.waitForDone();
}

QImage LiveViewDisplay::decodeJpeg(const QByteArray &jpeg, const std::atomic<bool> &cancelled)
{
    return decodeJpeg(jpeg, QSizeF(), false, QImage(), cancelled);
}

QImage LiveViewDisplay::decodeJpeg(const QByteArray &jpeg, QSizeF area, bool cover, QImage reuse,
                                   const std::atomic<bool> &cancelled)
{
    return CameraJpeg::decode(jpeg, CameraJpeg::LIVE_VIEW, area, cover, std::move(reuse),
                              cancelled);
}

QImage LiveViewDisplay::decodeJpeg(const QByteArray &jpeg, QSizeF area, bool cover, QImage reuse,
                                   const std::atomic<bool> &cancelled,
                                   const LiveViewAids::Request &aids, LiveViewAids::Result *found)
{
    return CameraJpeg::decode(jpeg, CameraJpeg::LIVE_VIEW, area, cover, std::move(reuse),
                              cancelled, aids, found);
}

void LiveViewDisplay::setExposureAids(bool histogram, bool clipping, bool peaking)
{
    m_aids.histogram = histogram;
    m_aids.clipping = clipping;
    m_aids.peaking = peaking;
}

void LiveViewDisplay::cancelDecodes()
{
    m_waitingDecode.reset();
    if (m_runningDecode)
        m_runningDecode->store(true);
}

void LiveViewDisplay::init(Device *device)
{
    qCDebug(lcLiveView) << "LiveViewDisplay.init";
    m_refreshInterval = DeviceUtil::jpegRefreshInterval();
    m_forceStopped = false;
    m_quickFailures = 0;
    if (m_device != device) {
        disconnect(m_startLiveviewListening);
        m_device = device;
    }
}

void LiveViewDisplay::startLiveView()
{
    qCDebug(lcLiveView) << "LiveViewDisplay.startLiveView";
    if (m_forceStopped)
        return forceStop();
    if (!m_device) {
        qCWarning(lcLiveView) << "LiveViewDisplay.startLiveView without a device";
        return;
    }
    reportStatus(waitingText());
    if (!m_startLiveviewListening) {
        m_startLiveviewListening = m_device->listenOnce(
            QLatin1String(ApiCallEvent::START_LIVEVIEW), this, [this](const ApiCallEvent &event) {
                m_startLiveviewListening = {};
                const QString address
                    = event.success ? event.result().toArray().at(0).toString() : QString();
                onStartLiveview(event.success, address);
            });
    }
    startStatusTimer();
    m_device->startLiveview();
}

void LiveViewDisplay::onStartLiveview(bool success, const QString &address)
{
    qCDebug(lcLiveView).noquote() << "LiveViewDisplay.onStartLiveview " + address;
    if (m_forceStopped)
        return forceStop();
    const QUrl url(address);
    if (success && isStreamAddress(url)) {
        openStream(url);
        return;
    }
    m_liveViewStartRetryTimer.start();
}

void LiveViewDisplay::openStream(const QUrl &url)
{
    if (m_forceStopped)
        return forceStop();
    // Every stream is read from its first byte, also after a restart mid-packet.
    m_loadedStepNumber = LOADED_NOTHING;
    auto *exchange
        = new HttpExchange(HttpExchange::Method::Get, url, {}, MAX_UNREAD_STREAM_BYTES, this);
    exchange->setIdleTimeout(LIVE_VIEW_STREAM_TIMEOUT);
    exchange->setStreaming(true);
    m_liveViewUrlStream = exchange;
    connect(exchange, &HttpExchange::answered, this, [this] { onStreamFinished(QString()); });
    connect(exchange, &HttpExchange::failed, this, &LiveViewDisplay::onStreamFinished);
    QIODevice *stream = exchange->stream();
    connect(stream, &QIODevice::readyRead, this, [this, stream] { readStream(stream); });
    exchange->start();
    if (!m_liveViewStreamForceTimeoutTimer.isActive())
        m_liveViewStreamForceTimeoutTimer.start();
    m_streamOpened.start();
    m_packetFrom = m_clock.elapsed();
    m_packetDeadlineTimer.start(LIVE_VIEW_PACKET_DEADLINE);
}

void LiveViewDisplay::onStreamFinished(const QString &message)
{
    // A transport error, the idle time-out, or the camera ending the stream: the live
    // view must not stay dead in either case.
    qCDebug(lcLiveView).noquote() << "LiveViewDisplay.onStreamFinished " + message;
    if (m_forceStopped)
        return forceStop();
    restart();
}

const QByteArray &LiveViewDisplay::getJpegByteArray()
{
    pullStream();
    return m_jpegData;
}

// While a stream flows, its bytes wait in the connection until a tick (or a reader of the
// frame buffer) looks, and every packet complete by then is taken in order: one wake-up
// per tick instead of one per packet, and the tick still hands over the newest picture.
void LiveViewDisplay::pullStream()
{
    if (m_reading || !m_liveViewUrlStream || m_forceStopped)
        return;
    // An exchange closed meanwhile is only deleted later.
    m_liveViewUrlStream->pull();
}

void LiveViewDisplay::readStream(QIODevice *stream)
{
    if (m_forceStopped)
        return forceStop();
    m_liveViewStreamForceTimeoutTimer.stop();
    if (!stream || !stream->isOpen())
        return;
    const QScopedValueRollback reading(m_reading, true);
    // Every complete packet that is there: taking one per arrival would let a burst
    // leave a growing backlog behind the picture.
    while (takeStep(stream)) { }
}

bool LiveViewDisplay::takeStep(QIODevice *stream)
{
    const qint64 available = stream->bytesAvailable();
    switch (m_loadedStepNumber) {
    case LOADED_NOTHING: {
        if (available < COMMON_HEADER_SIZE)
            return false;
        stream->read(m_commonHeader.data(), COMMON_HEADER_SIZE);
        const auto *h = reinterpret_cast<const uchar *>(m_commonHeader.data());
        if (h[0] != 0xFF || h[1] != 0x01) {
            qCDebug(lcLiveView) << "LiveViewDisplay.Common Header is strange";
            restart();
            return false;
        }
        m_loadedStepNumber = LOADED_COMMON_HEADER;
        return true;
    }
    case LOADED_COMMON_HEADER: {
        if (available < PAYLOAD_HEADER_SIZE)
            return false;
        stream->read(m_payloadHeader.data(), PAYLOAD_HEADER_SIZE);
        const auto *h = reinterpret_cast<const uchar *>(m_payloadHeader.data());
        if (h[0] != 0x24 || h[1] != 0x35 || h[2] != 0x68 || h[3] != 0x79) {
            qCDebug(lcLiveView) << "LiveViewDisplay.Payload Header is strange";
            restart();
            return false;
        }
        m_jpegSize = h[4] * 65536 + h[5] * 256 + h[6];
        m_paddingSize = h[7];
        m_loadedStepNumber = LOADED_PAYLOAD_HEADER;
        return true;
    }
    case LOADED_PAYLOAD_HEADER:
        if (available < m_jpegSize)
            return false;
        // Refilled in place: resize keeps the capacity of earlier pictures.
        m_jpegData.resize(m_jpegSize);
        if (m_jpegSize != 0) {
            stream->read(m_jpegData.data(), m_jpegSize);
            reportStatus(okText());
            if (m_forceStopped)
                return false;
            // The next "WAITING" only 500 ms after this picture.
            if (m_liveViewResponseStatusBadLimitTimer.isActive())
                m_statusFrom = m_clock.elapsed();
        }
        m_loadedStepNumber = LOADED_JPEG_DATA;
        return true;
    case LOADED_JPEG_DATA:
        if (available < m_paddingSize)
            return false;
        stream->skip(m_paddingSize);
        m_packetFrom = m_clock.elapsed();
        if (!m_jpegRefreshTimer.isActive()) {
            m_jpegRefreshTimer.setInterval(m_refreshInterval);
            m_jpegRefreshTimer.start();
            // From here on the ticks take the bytes in (pullStream).
            if (m_liveViewUrlStream && stream == m_liveViewUrlStream->stream())
                m_liveViewUrlStream->setReadHold(true);
        }
        m_loadedStepNumber = LOADED_NOTHING;
        return true;
    }
    return false;
}

void LiveViewDisplay::restart()
{
    // A stream that failed before a single packet (refused, not a stream, out of step
    // from its first byte) will most likely fail again at once; restarting without a
    // pause would flood the camera with requests for as long as that lasts.
    // The refresh timer runs from a stream's first whole packet until the next stop.
    // A peer that sends a packet and then fails, again and again, is paced the same way
    // from its second quick failure on; one glitch of a good stream restarts at once.
    const bool fruitless = !m_jpegRefreshTimer.isActive();
    const bool quick
        = m_streamOpened.isValid() && m_streamOpened.elapsed() < LIVE_VIEW_QUICK_FAILURE_TIME;
    m_quickFailures = fruitless || quick ? m_quickFailures + 1 : 0;
    stop();
    if (fruitless || m_quickFailures >= 2) {
        startStatusTimer();
        m_liveViewStartRetryTimer.start();
        return;
    }
    startLiveView();
}

void LiveViewDisplay::stop()
{
    m_liveViewStreamForceTimeoutTimer.stop();
    m_liveViewStartRetryTimer.stop();
    m_liveViewResponseStatusBadLimitTimer.stop();
    m_jpegRefreshTimer.stop();
    m_packetDeadlineTimer.stop();
    m_streamOpened.invalidate();
    disconnect(m_startLiveviewListening);
    m_startLiveviewListening = {};
    closeStream();
    if (m_device)
        m_device->stopLiveview();
}

void LiveViewDisplay::closeStream()
{
    if (HttpExchange *exchange = std::exchange(m_liveViewUrlStream, nullptr)) {
        exchange->abort();
        exchange->deleteLater();
    }
}

void LiveViewDisplay::forceStop()
{
    qCDebug(lcLiveView) << "LiveViewDisplay.forceStop";
    setGridON(false);
    m_forceStopped = true;
    if (m_device)
        m_device->forceStop();
    stop();
    cancelDecodes();
    for (int i = 0; i < 3; ++i) {
        ++m_layerGeneration[i];
        m_layers[i] = Layer();
    }
    Q_EMIT displayChanged();
}

void LiveViewDisplay::reportStatus(const QString &status)
{
    Q_EMIT liveViewResponseStatusUpdate(status);
}

void LiveViewDisplay::startStatusTimer()
{
    m_statusFrom = m_clock.elapsed();
    m_liveViewResponseStatusBadLimitTimer.start(LIVEVIEW_RESPONSE_STATUS_BAD_LIMIT);
}

void LiveViewDisplay::onStatusTimer()
{
    const qint64 now = m_clock.elapsed();
    const qint64 left = LIVEVIEW_RESPONSE_STATUS_BAD_LIMIT - (now - m_statusFrom);
    if (left > 0) { // a picture came meanwhile
        m_liveViewResponseStatusBadLimitTimer.start(int(left));
        return;
    }
    m_statusFrom = now;
    if (m_liveViewResponseStatusBadLimitTimer.interval() != LIVEVIEW_RESPONSE_STATUS_BAD_LIMIT)
        m_liveViewResponseStatusBadLimitTimer.start(LIVEVIEW_RESPONSE_STATUS_BAD_LIMIT);
    reportStatus(waitingText());
}

void LiveViewDisplay::onPacketDeadline()
{
    const qint64 left = LIVE_VIEW_PACKET_DEADLINE - (m_clock.elapsed() - m_packetFrom);
    if (left > 0) {
        m_packetDeadlineTimer.start(int(left));
        return;
    }
    qCDebug(lcLiveView) << "LiveViewDisplay.onPacketDeadline";
    if (m_forceStopped)
        return forceStop();
    restart();
}

// --- display -------------------------------------------------------------------------

void LiveViewDisplay::onJpegRefresh()
{
    if (m_forceStopped)
        return forceStop();
    pullStream();
    if (m_forceStopped)
        return forceStop();
    if (!m_jpegRefreshTimer.isActive())
        return; // the stream failed: restarted, the screen keeps its picture
    collectDecoded();
    resourceLayer(m_order[2], m_jpegData);
    m_order = {m_order[1], m_order[2], m_order[0]}; // the bottom layer comes to the top
    updateGrid();
    Q_EMIT displayChanged();
}

void LiveViewDisplay::resourceLayer(int index, const QByteArray &bytes)
{
    Layer &layer = m_layers[index];
    const quint64 generation = ++m_layerGeneration[index];
    // The picture dropped a tick ago has left the screen by now (the one dropped here
    // is still on it until the next frame): that one is decoded over, if nothing else
    // holds it.
    QImage reuse = std::exchange(m_recycled[0], std::move(m_recycled[1]));
    m_recycled[1] = std::exchange(layer.picture, QImage());
    layer.aids = LiveViewAids::Result();
    // The layer's own buffer is reused unless a decode still reads the old bytes.
    if (!layer.source.isDetached())
        layer.source = QByteArray();
    layer.source.resize(bytes.size());
    if (bytes.isEmpty())
        return;
    std::memcpy(layer.source.data(), bytes.constData(), bytes.size());
    LiveViewAids::Request aids = m_aids;
    aids.stripe = LiveViewAids::STRIPE_WIDTH * m_devicePixelRatio;
    aids.quarterTurn = m_rotation == 90 || m_rotation == -90;
    DecodeJob job {index,
                   generation,
                   layer.source,
                   m_size * m_devicePixelRatio,
                   m_scaleMode == ScaleMode::Zoom,
                   std::move(reuse),
                   aids};
    if (m_runningDecode) {
        m_waitingDecode = std::move(job); // an older waiting picture is stale now
        QMutexLocker lock(&m_decodedLock);
        if (m_decoded) // finished meanwhile: the waiting one starts now
            QMetaObject::invokeMethod(this, &LiveViewDisplay::collectDecoded, Qt::QueuedConnection);
        else
            m_decodedWanted = true;
    } else {
        startDecode(std::move(job));
    }
}

void LiveViewDisplay::startDecode(DecodeJob job)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_runningDecode = cancelled;
    // Covered by two layers that show pictures, this one cannot show before the next tick.
    int covering = 0;
    for (int i = 0; i < 3; ++i)
        covering += i != job.index && !m_layers[i].picture.isNull();
    {
        QMutexLocker lock(&m_decodedLock);
        m_decodedWanted = covering < 2;
    }
    m_decoder.start([this, job = std::move(job), cancelled, decode = m_decode]() mutable {
        QImage picture;
        LiveViewAids::Result aids;
        if (!cancelled->load() && m_layerGeneration[job.index].load() == job.generation) {
            picture = decode ? decode(job.jpeg, *cancelled)
                             : decodeJpeg(job.jpeg, job.area, job.cover, std::move(job.reuse),
                                          *cancelled, job.aids, &aids);
        }
        // Always answers, so that the next waiting picture can start.
        QMutexLocker lock(&m_decodedLock);
        m_decoded = Decoded {job.index, job.generation, std::move(picture), aids};
        if (std::exchange(m_decodedWanted, false))
            QMetaObject::invokeMethod(this, &LiveViewDisplay::collectDecoded, Qt::QueuedConnection);
    });
}

void LiveViewDisplay::collectDecoded()
{
    std::optional<Decoded> done;
    {
        QMutexLocker lock(&m_decodedLock);
        done = std::exchange(m_decoded, std::nullopt);
    }
    if (done)
        onDecoded(done->index, done->generation, done->picture, done->aids);
}

void LiveViewDisplay::onDecoded(int index, quint64 generation, const QImage &picture,
                                const LiveViewAids::Result &aids)
{
    m_runningDecode.reset();
    if (m_waitingDecode) {
        DecodeJob next = std::move(*m_waitingDecode);
        m_waitingDecode.reset();
        startDecode(std::move(next));
    }
    if (m_forceStopped || m_layerGeneration[index].load() != generation || picture.isNull())
        return;
    m_layers[index].picture = picture;
    m_layers[index].aids = aids;
    if (visibleLayer() == index) {
        updateGrid();
        Q_EMIT displayChanged();
    }
}

int LiveViewDisplay::visibleLayer() const
{
    for (int i = 2; i >= 0; --i) {
        if (!m_layers[m_order[i]].picture.isNull())
            return m_order[i];
    }
    return -1;
}

void LiveViewDisplay::setJpegScaleModeToLetterBox()
{
    if (m_scaleMode == ScaleMode::LetterBox)
        return;
    m_scaleMode = ScaleMode::LetterBox;
    updateGrid();
    Q_EMIT scaleModeChanged();
    Q_EMIT displayChanged();
}

void LiveViewDisplay::setJpegScaleModeToZoom()
{
    if (m_scaleMode == ScaleMode::Zoom)
        return;
    m_scaleMode = ScaleMode::Zoom;
    updateGrid();
    Q_EMIT scaleModeChanged();
    Q_EMIT displayChanged();
}

void LiveViewDisplay::setGridON(bool on)
{
    if (m_gridON == on)
        return;
    m_gridON = on;
    updateGrid();
    Q_EMIT gridONChanged();
    Q_EMIT displayChanged();
}

void LiveViewDisplay::setGeometry(QSizeF size, int rotation)
{
    if (m_size == size && m_rotation == rotation)
        return;
    m_size = size;
    m_rotation = rotation;
    updateGrid();
    Q_EMIT displayChanged();
}

void LiveViewDisplay::setDevicePixelRatio(qreal ratio)
{
    if (ratio <= 0 || qFuzzyCompare(m_devicePixelRatio, ratio))
        return;
    m_devicePixelRatio = ratio;
    updateGrid();
    Q_EMIT displayChanged();
}

QRectF LiveViewDisplay::pictureRect(QSize pictureSize) const
{
    if (pictureSize.isEmpty() || m_size.isEmpty())
        return {};
    const qreal sx = m_size.width() / pictureSize.width();
    const qreal sy = m_size.height() / pictureSize.height();
    const qreal scale = m_scaleMode == ScaleMode::LetterBox ? std::min(sx, sy) : std::max(sx, sy);
    const QSizeF drawn(pictureSize.width() * scale, pictureSize.height() * scale);
    return {QPointF((m_size.width() - drawn.width()) / 2, (m_size.height() - drawn.height()) / 2),
            drawn};
}

void LiveViewDisplay::updateGrid()
{
    if (!m_gridON)
        return;
    const int visible = visibleLayer();
    if (visible < 0)
        return;
    const QRectF local = pictureRect(m_layers[visible].picture.size());
    if (local.isEmpty())
        return;
    // The picture's bounds on the screen, in device pixels. The turned display covers
    // its parent, so its centre sits at the centre of the parent.
    const bool quarterTurn = m_rotation == 90 || m_rotation == -90;
    const QSizeF parent = quarterTurn ? m_size.transposed() : m_size;
    QTransform toParent;
    toParent.translate(parent.width() / 2, parent.height() / 2);
    toParent.rotate(m_rotation);
    toParent.translate(-m_size.width() / 2, -m_size.height() / 2);
    const QRectF onScreen
        = (toParent * QTransform::fromScale(m_devicePixelRatio, m_devicePixelRatio)).mapRect(local);
    const QRectF bounds = quarterTurn
        ? QRectF(onScreen.y(), onScreen.x(), onScreen.height(), onScreen.width())
        : onScreen;
    if (bounds == m_gridBounds)
        return;
    m_gridBounds = bounds;

    const qreal k = 1.0 / m_devicePixelRatio; // device pixels to layout units
    const qreal x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    const auto horizontal = [&](qreal at) {
        return QLineF(x * k, at * k, (x + w) * k, at * k);
    };
    const auto vertical = [&](qreal at) {
        return QLineF(at * k, y * k, at * k, (y + h) * k);
    };
    m_grid.hLine1 = horizontal(y + h * 0.333333);
    m_grid.hLine2 = horizontal(y + h * 0.666667);
    m_grid.vLine1 = vertical(x + w * 0.333333);
    m_grid.vLine2 = vertical(x + w * 0.666667);
}
