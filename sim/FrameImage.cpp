// The synthetic live view picture and the stream packet around it.
#include "CameraSimulator.h"

#include <QBuffer>
#include <QDateTime>
#include <QPainter>
#include <algorithm>

namespace camsim {

namespace {

const QByteArray STAMP_PREFIX = QByteArrayLiteral("camsim frame=");

// Seven-segment masks (a b c d e f g = bits 0..6): digits need no fonts, so frames can be
// drawn without a GUI application.
constexpr int SEGMENTS[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};

void drawDigit(QPainter &p, int digit, const QRect &cell)
{
    const int w = cell.width();
    const int h = cell.height();
    const int t = std::max(1, w / 5);
    const int x = cell.x();
    const int y = cell.y();
    const QRect segments[7] = {
        {x, y, w, t}, // a
        {x + w - t, y, t, h / 2}, // b
        {x + w - t, y + h / 2, t, h / 2}, // c
        {x, y + h - t, w, t}, // d
        {x, y + h / 2, t, h / 2}, // e
        {x, y, t, h / 2}, // f
        {x, y + h / 2 - t / 2, w, t}, // g
    };
    for (int s = 0; s < 7; ++s) {
        if (SEGMENTS[digit] & (1 << s))
            p.fillRect(segments[s], QColor(255, 220, 0));
    }
}

void appendBigEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The picture as JPEG with its stamp in a comment segment.
QByteArray stampedJpeg(const QImage &image, quint32 frameNumber, qint64 sendTimeMs, int quality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);

    // The stamp goes into a comment segment right after SOI (and after JFIF's APP0, which
    // decoders expect first).
    int at = 2;
    if (jpeg.size() > 6 && static_cast<uchar>(jpeg[2]) == 0xFF
        && static_cast<uchar>(jpeg[3]) == 0xE0)
        at = 4 + (static_cast<uchar>(jpeg[4]) << 8 | static_cast<uchar>(jpeg[5]));
    const QByteArray text = STAMP_PREFIX + QByteArray::number(frameNumber)
        + " sent=" + QByteArray::number(sendTimeMs);
    QByteArray segment("\xFF\xFE", 2);
    appendBigEndian(segment, static_cast<quint32>(text.size() + 2), 2);
    segment += text;
    jpeg.insert(at, segment);
    return jpeg;
}

// A room that never changes: a dark wall, a window, a floor and a table, nothing that
// depends on the frame.
void drawStillScene(QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    image.fill(QColor(38, 46, 64));
    QPainter p(&image);
    p.fillRect(0, h * 2 / 3, w, h - h * 2 / 3, QColor(70, 58, 48));
    p.fillRect(w / 10, h / 8, w / 4, h / 3, QColor(120, 160, 200));
    p.fillRect(w * 6 / 10, h * 11 / 20, w / 3, h / 12, QColor(96, 74, 52));
    p.fillRect(w * 63 / 100, h * 11 / 20 + h / 12, w / 40 + 1, h / 6, QColor(96, 74, 52));
    p.fillRect(w * 88 / 100, h * 11 / 20 + h / 12, w / 40 + 1, h / 6, QColor(96, 74, 52));
}

} // namespace

QByteArray CameraSimulator::makeFrameJpeg(quint32 frameNumber, qint64 sendTimeMs, QSize size,
                                          int quality)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 40, 70));
    {
        QPainter p(&image);
        // A bar that crosses the picture in 60 frames, so successive pictures differ.
        const int barWidth = std::max(1, size.width() / 16);
        const int barX = static_cast<int>((frameNumber % 60) * size.width() / 60);
        p.fillRect(barX, 0, barWidth, size.height(), QColor(230, 230, 230));
        const QString digits = QString::number(frameNumber);
        const int n = static_cast<int>(digits.size());
        // n cells and n-1 quarter-cell gaps fill 80% of the width, the digits 60% of the height.
        const int cellWidth
            = std::max(2, std::min(size.width() * 16 / (25 * n), size.height() * 3 / 10));
        const int gap = cellWidth / 4;
        const int total = n * cellWidth + (n - 1) * gap;
        int x = (size.width() - total) / 2;
        const int y = (size.height() - 2 * cellWidth) / 2;
        for (QChar c : digits) {
            drawDigit(p, c.digitValue(), QRect(x, y, cellWidth, 2 * cellWidth));
            x += cellWidth + gap;
        }
    }
    return stampedJpeg(image, frameNumber, sendTimeMs, quality);
}

QByteArray CameraSimulator::makeSceneJpeg(SimulatorConfig::Scene scene, quint32 frameNumber,
                                          qint64 sendTimeMs, QSize size, int quality)
{
    if (scene == SimulatorConfig::Scene::Counter)
        return makeFrameJpeg(frameNumber, sendTimeMs, size, quality);
    if (scene == SimulatorConfig::Scene::ManyScans)
        return makeManyScanJpeg(size, MANY_SCANS);
    QImage image(size, QImage::Format_RGB32);
    drawStillScene(image);
    if (scene == SimulatorConfig::Scene::MovingObject) {
        // There and back in 48 frames: at 30 fps the box moves a quarter of its path in
        // the motion detector's 200 ms.
        const int w = std::max(1, size.width() / 4);
        const int h = std::max(1, size.height() / 2);
        const int phase = static_cast<int>(frameNumber % 48);
        const int step = phase < 24 ? phase : 48 - phase;
        const int x = (size.width() - w) * step / 24;
        QPainter p(&image);
        p.fillRect(x, (size.height() - h) / 2, w, h, QColor(250, 140, 20));
    }
    return stampedJpeg(image, frameNumber, sendTimeMs, quality);
}

QByteArray CameraSimulator::makeManyScanJpeg(QSize size, int scans)
{
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray out;
        for (int v : values)
            out.append(char(v));
        return out;
    };
    const auto segment = [&bytes](int marker, const QByteArray &body) {
        const int length = int(body.size()) + 2;
        return bytes({0xFF, marker, length >> 8, length & 0xFF}) + body;
    };
    const int w = std::clamp(size.width(), 1, 65535);
    const int h = std::clamp(size.height(), 1, 65535);
    QByteArray jpeg = bytes({0xFF, 0xD8});
    jpeg += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    // One component, 8 bits, sampled 1 x 1, quantised by table 0.
    jpeg += segment(0xC2, bytes({8, h >> 8, h & 0xFF, w >> 8, w & 0xFF, 1, 1, 0x11, 0}));
    // A DC table with one code (length 1) for difference category 0.
    jpeg += segment(0xC4, bytes({0, 1}) + QByteArray(15, '\0') + bytes({0}));
    // DC first scans (component 1, table 0, Ss = Se = Ah = Al = 0), each ended by the next.
    const QByteArray scan = segment(0xDA, bytes({1, 1, 0, 0, 0, 0}));
    for (int i = 0; i < scans; ++i)
        jpeg += scan;
    jpeg += bytes({0xFF, 0xD9});
    return jpeg;
}

std::optional<FrameStamp> CameraSimulator::readFrameStamp(const QByteArray &jpeg)
{
    const auto byte = [&](qsizetype i) {
        return static_cast<uchar>(jpeg[i]);
    };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size() && byte(pos) == 0xFF) {
        const uchar marker = byte(pos + 1);
        if (marker == 0xDA || marker == 0xD9)
            break; // image data: no more header segments
        const int length = byte(pos + 2) << 8 | byte(pos + 3);
        if (length < 2)
            break;
        if (marker == 0xFE) {
            const QByteArray text = jpeg.mid(pos + 4, length - 2);
            if (text.startsWith(STAMP_PREFIX)) {
                const QList<QByteArray> parts = text.mid(STAMP_PREFIX.size()).split(' ');
                bool okFrame = false;
                bool okTime = false;
                FrameStamp stamp;
                if (parts.size() == 2 && parts[1].startsWith("sent=")) {
                    stamp.frameNumber = parts[0].toUInt(&okFrame);
                    stamp.sendTimeMs = parts[1].mid(5).toLongLong(&okTime);
                }
                if (okFrame && okTime)
                    return stamp;
                return std::nullopt;
            }
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

QByteArray CameraSimulator::makePacket(quint16 sequence, const QByteArray &jpeg, int paddingSize)
{
    const int padding = std::clamp(paddingSize, 0, 255);
    const auto jpegSize = static_cast<quint32>(std::min<qsizetype>(jpeg.size(), 0xFFFFFF));
    QByteArray packet;
    packet.reserve(136 + jpegSize + padding);
    packet.append(static_cast<char>(0xFF));
    packet.append(static_cast<char>(0x01));
    appendBigEndian(packet, sequence, 2);
    appendBigEndian(packet, static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()), 4);
    packet.append("\x24\x35\x68\x79", 4);
    appendBigEndian(packet, jpegSize, 3);
    packet.append(static_cast<char>(padding));
    packet.append(120, '\0');
    packet.append(jpeg.constData(), jpegSize);
    packet.append(padding, '\0');
    return packet;
}

} // namespace camsim
