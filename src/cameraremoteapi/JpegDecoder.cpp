#include "JpegDecoder.h"

#include <QMutex>
#include <QThreadPool>
#include <cstring>

// What a worker shares with the decoder: cleared when the decoder goes, so a late result
// has nowhere to go. The mutex orders "post the result" against "the decoder goes away".
struct JpegDecoder::Link
{
    QMutex mutex;
    JpegDecoder *decoder = nullptr;
};

namespace {

// The workers of every decoder of the run. Two: the postview decodes beside a mode's
// frames. Never waited for (it is not destroyed), so quitting does not wait for a decode.
QThreadPool &decodePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool();
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

JpegDecoder::JpegDecoder(const CameraJpeg::Limits &limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_link(std::make_shared<Link>())
{
    m_link->decoder = this;
}

JpegDecoder::~JpegDecoder()
{
    if (m_cancelled)
        m_cancelled->store(true);
    QMutexLocker lock(&m_link->mutex);
    m_link->decoder = nullptr;
}

void JpegDecoder::setArea(QSizeF area, bool cover)
{
    m_area = area;
    m_cover = cover;
}

QImage JpegDecoder::decodeNow(const QByteArray &jpeg)
{
    return CameraJpeg::decode(jpeg, CameraJpeg::LIVE_VIEW);
}

void JpegDecoder::cancel()
{
    if (m_cancelled)
        m_cancelled->store(true);
    m_cancelled.reset();
    ++m_generation;
    m_busy = false;
}

bool JpegDecoder::decode(const QByteArray &jpeg)
{
    if (m_busy)
        return false;
    // The bytes go into a buffer of our own, reused once the last decode let go of it,
    // so the live view may refill its frame buffer in place meanwhile.
    if (!m_source.isDetached())
        m_source = QByteArray();
    m_source.resize(jpeg.size());
    if (!jpeg.isEmpty())
        std::memcpy(m_source.data(), jpeg.constData(), size_t(jpeg.size()));
    return start(m_source);
}

bool JpegDecoder::decodeShared(const QByteArray &jpeg)
{
    return !m_busy && start(jpeg);
}

bool JpegDecoder::start(const QByteArray &jpeg)
{
    m_busy = true;
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    decodePool().start([link = m_link, cancelled = m_cancelled, generation = m_generation,
                        limits = m_limits, area = m_area, cover = m_cover, jpeg] {
        if (cancelled->load())
            return;
        const QImage picture = CameraJpeg::decode(jpeg, limits, area, cover, QImage(), *cancelled);
        QMutexLocker lock(&link->mutex);
        if (!link->decoder || cancelled->load())
            return;
        // Posted while the decoder is known to live; its destruction drops the event.
        QMetaObject::invokeMethod(
            link->decoder,
            [decoder = link->decoder, generation, picture] {
                if (generation != decoder->m_generation)
                    return;
                decoder->m_busy = false;
                decoder->m_cancelled.reset();
                if (picture.isNull())
                    Q_EMIT decoder->failed();
                else
                    Q_EMIT decoder->decoded(picture);
            },
            Qt::QueuedConnection);
    });
    return true;
}
