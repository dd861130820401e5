#include "JpegDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutex>
#include <QRunnable>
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

// One worker for every decoder of the run: decodes are short and run one at a time.
QThreadPool &decodePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool();
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

JpegDecoder::JpegDecoder(QObject *parent)
    : QObject(parent)
    , m_link(std::make_shared<Link>())
{
    m_link->decoder = this;
}

JpegDecoder::~JpegDecoder()
{
    QMutexLocker lock(&m_link->mutex);
    m_link->decoder = nullptr;
}

QImage JpegDecoder::decodeNow(const QByteArray &jpeg)
{
    if (jpeg.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MAX_SIDE || size.height() > MAX_SIDE
        || qint64(size.width()) * size.height() > MAX_PIXELS)
        return {};
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    return picture;
}

bool JpegDecoder::decode(const QByteArray &jpeg)
{
    if (m_busy)
        return false;
    m_busy = true;
    // The bytes go into a buffer of our own, reused once the last decode let go of it,
    // so the live view may refill its frame buffer in place meanwhile.
    if (!m_source.isDetached())
        m_source = QByteArray();
    m_source.resize(jpeg.size());
    if (!jpeg.isEmpty())
        std::memcpy(m_source.data(), jpeg.constData(), size_t(jpeg.size()));
    std::shared_ptr<Link> link = m_link;
    decodePool().start([link, jpeg = m_source] {
        const QImage picture = decodeNow(jpeg);
        QMutexLocker lock(&link->mutex);
        if (!link->decoder)
            return;
        // Posted while the decoder is known to live; its destruction drops the event.
        QMetaObject::invokeMethod(
            link->decoder,
            [decoder = link->decoder, picture] {
                decoder->m_busy = false;
                if (picture.isNull())
                    Q_EMIT decoder->failed();
                else
                    Q_EMIT decoder->decoded(picture);
            },
            Qt::QueuedConnection);
    });
    return true;
}
