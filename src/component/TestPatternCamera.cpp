/*
 * Produces a synthetic video stream. While a sink is attached, a timer calls deliverFrame(), which
 * draws pattern() for the current size and frame number, copies the pixels into a video frame and
 * hands it to the sink. requestCaptureSize() sets size and rate, and a valid fixed size given at
 * construction overrides the requested one.
 */
#include "TestPatternCamera.h"

#include <QImage>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>
#include <cstring>

TestPatternCamera::TestPatternCamera(const QSize &fixedSize, QObject *parent)
    : PhoneCamera(parent)
    , m_fixedSize(fixedSize.isValid() ? boundedSize(fixedSize) : QSize())
{
    if (m_fixedSize.isValid())
        m_size = m_fixedSize;
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &TestPatternCamera::deliverFrame);
}

void TestPatternCamera::requestCaptureSize(const QSize &size, int framesPerSecond)
{
    m_size = m_fixedSize.isValid() ? m_fixedSize : boundedSize(size);
    // The rate is held to 1 to 60 and the division drops the remainder: 12 gives 83 ms, 0 gives
    // 1000 ms and 100 gives 16 ms.
    m_frameTimer.setInterval(1000 / qBound(1, framesPerSecond, 60));
}

void TestPatternCamera::attach(QVideoSink *sink)
{
    m_sink = sink;
    if (sink) {
        // Sends a first picture at once instead of leaving the sink empty for one timer interval.
        deliverFrame();
        m_frameTimer.start();
    } else {
        m_frameTimer.stop();
    }
}

QImage TestPatternCamera::pattern(const QSize &size, quint64 frame)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // The values carry no alpha; QColor built from a QRgb ignores it and is opaque.
    static const QRgb bars[]
        = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000, 0xC000C0, 0xC00000, 0x0000C0, 0x101010};
    const int count = int(std::size(bars));
    for (int i = 0; i < count; ++i) {
        // Edges are computed from the full width, so rounding leaves no gap: a width of 100 gives
        // 0, 12, 25, 37 and finally 100.
        const int left = size.width() * i / count;
        const int right = size.width() * (i + 1) / count;
        painter.fillRect(left, 0, right - left, size.height(), QColor(bars[i]));
    }
    // A box that crosses the picture in about four seconds at 12 fps.
    const int box = qMax(8, qMin(size.width(), size.height()) / 5);
    const int travel = qMax(1, size.width() - box);
    const int step = int(frame % 48);
    // Runs out and back within 48 frames. At 640x480 the box is 96 and the travel 544, so steps
    // 12, 24 and 36 give x = 272, 544 and 272.
    const int x = travel * (step < 24 ? step : 48 - step) / 24;
    painter.fillRect(x, (size.height() - box) / 2, box, box, Qt::white);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(qMax(8, box / 3));
    painter.setFont(font);
    painter.drawText(QRect(x, (size.height() - box) / 2, box, box), Qt::AlignCenter,
                     QString::number(frame));
    return image;
}

void TestPatternCamera::deliverFrame()
{
    if (!m_sink)
        return;
    // The counter advances even if mapping fails below, so the number drawn in the box then skips
    // one.
    const QImage image = pattern(m_size, m_frame++);
    // 32-bit RGB in memory order B, G, R, X on a little-endian machine.
    QVideoFrame frame(QVideoFrameFormat(m_size,
                                        QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                            ? QVideoFrameFormat::Format_BGRX8888
                                            : QVideoFrameFormat::Format_XRGB8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return;
    // The two buffers may pad their rows differently, so rows are copied singly and no further
    // than the shorter one.
    const int rowBytes = qMin<int>(frame.bytesPerLine(0), int(image.bytesPerLine()));
    for (int y = 0; y < m_size.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), image.constScanLine(y),
                    size_t(rowBytes));
    // The mapping ends before the sink gets the frame, so that the written pixels belong to it and
    // it can be mapped for reading.
    frame.unmap();
    m_sink->setVideoFrame(frame);
}
