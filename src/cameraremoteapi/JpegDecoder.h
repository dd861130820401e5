#pragma once
#include "CameraJpeg.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <atomic>
#include <memory>

// Decodes one JPEG from outside at a time on a worker thread (CameraJpeg, within the
// limits it was made with) and reports back on the thread that owns it (decoded or
// failed, queued). Pictures come out as 32-bit RGB, at the size they are drawn in the set
// area, or at full size. Neither cancel() nor destroying the decoder waits for a decode
// under way: it stops at its next read and its result is dropped.
class JpegDecoder : public QObject
{
    Q_OBJECT
public:
    explicit JpegDecoder(const CameraJpeg::Limits &limits = CameraJpeg::LIVE_VIEW,
                         QObject *parent = nullptr);
    explicit JpegDecoder(QObject *parent)
        : JpegDecoder(CameraJpeg::LIVE_VIEW, parent)
    { }
    ~JpegDecoder() override;

    // Where the next pictures are drawn, in device pixels; empty: full size.
    void setArea(QSizeF area, bool cover = false);
    // Starts decoding a copy of `jpeg`; false (and nothing reported) while one is under way.
    bool decode(const QByteArray &jpeg);
    // The same with `jpeg` itself, for bytes nobody writes over meanwhile.
    bool decodeShared(const QByteArray &jpeg);
    // Drops the decode under way; the decoder takes the next one at once.
    void cancel();
    bool isBusy() const { return m_busy; }

    // The decoding itself, on the calling thread: full size, the live view's limits.
    static QImage decodeNow(const QByteArray &jpeg);

Q_SIGNALS:
    void decoded(const QImage &picture);
    void failed();

private:
    struct Link;
    bool start(const QByteArray &jpeg);

    CameraJpeg::Limits m_limits;
    QSizeF m_area;
    bool m_cover = false;
    std::shared_ptr<Link> m_link;
    std::shared_ptr<std::atomic<bool>> m_cancelled; // of the decode under way
    quint64 m_generation = 0; // bumped by cancel(): a result of an older one is dropped
    QByteArray m_source;
    bool m_busy = false;
};
