#pragma once
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <memory>

// Decodes one JPEG at a time on a worker thread and reports back on the thread that owns
// it (decoded or failed, queued). Pictures come out as 32-bit RGB (alpha 255). A picture
// larger than MAX_SIDE on a side or MAX_PIXELS in all fails without being decoded, so a
// peer cannot make one frame cost gigabytes. Destroying the decoder never waits for a
// decode under way: its result is dropped.
class JpegDecoder : public QObject
{
    Q_OBJECT
public:
    static constexpr int MAX_SIDE = 4096;
    static constexpr qint64 MAX_PIXELS = 4096LL * 2160;

    explicit JpegDecoder(QObject *parent = nullptr);
    ~JpegDecoder() override;

    // Starts decoding a copy of `jpeg`; false (and nothing reported) while one is under way.
    bool decode(const QByteArray &jpeg);
    bool isBusy() const { return m_busy; }

    // The decoding itself, on the calling thread.
    static QImage decodeNow(const QByteArray &jpeg);

Q_SIGNALS:
    void decoded(const QImage &picture);
    void failed();

private:
    struct Link;
    std::shared_ptr<Link> m_link;
    QByteArray m_source;
    bool m_busy = false;
};
