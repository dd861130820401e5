// The live view stream: any bytes, arriving in pieces of any size, as the stream reply
// hands them over. The first bytes of the input choose the piece sizes; the rest is the
// stream. Every JPEG the reader completes is decoded as the picture layers do.
#include "FuzzSupport.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/LiveViewDisplay.h"

#include <QIODevice>
#include <QImage>

namespace {

// A stream whose bytes become readable one piece at a time.
class PieceStream : public QIODevice
{
public:
    PieceStream() { open(QIODevice::ReadOnly); }
    void arrive(const QByteArray &piece)
    {
        m_buffer += piece;
        Q_EMIT readyRead();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_buffer.size() - m_read + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_buffer.size() - m_read));
        if (data) // Qt skips bytes by reading them into nothing
            std::memcpy(data, m_buffer.constData() + m_read, size_t(n));
        m_read += n;
        if (m_read > 1024 * 1024) { // keep the buffer small on long streams
            m_buffer.remove(0, m_read);
            m_read = 0;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_buffer;
    qint64 m_read = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp(true);
    if (size < 2)
        return 0;
    // Piece sizes cycle through a few: tiny, header-sized, whole-packet-sized.
    const int pieces[] = {1 + data[0] % 16, 1 + data[0] * 8, 1 + data[1] * 64, 1 << 20};
    const QByteArray stream = fuzz::bytes(data + 2, size - 2);

    LiveViewDisplay display;
    PieceStream source;
    QByteArray lastDecoded;
    qsizetype at = 0;
    for (int round = 0; at < stream.size(); ++round) {
        const int piece = pieces[(round + data[1]) % 4];
        source.arrive(stream.mid(at, piece));
        at += piece;
        display.readStream(&source);
        const QByteArray &jpeg = display.getJpegByteArray();
        if (!jpeg.isEmpty() && jpeg != lastDecoded) {
            lastDecoded = jpeg;
            const QImage picture = QImage::fromData(jpeg, "JPEG");
            Q_UNUSED(picture.isNull());
        }
    }
    display.forceStop();
    return 0;
}
