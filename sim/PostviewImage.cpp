// The postview pictures the simulated camera serves: bigger than a live view frame,
// with the picture number and the time it was taken drawn in.
#include "CameraSimulator.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace camsim {

namespace {
const QSize POSTVIEW_SIZE(1024, 768);
const QString NUMBER_KEY = QStringLiteral("camsim-picture");
} // namespace

QByteArray CameraSimulator::makePostviewJpeg(int n, const QDateTime &takenAt, int quality)
{
    // The live view digits, drawn twice: the picture number above the time (HHMMSS).
    const QSize half(POSTVIEW_SIZE.width(), POSTVIEW_SIZE.height() / 2);
    const QImage number
        = QImage::fromData(makeFrameJpeg(static_cast<quint32>(std::max(0, n)), 0, half, 95), "JPG");
    const quint32 clock = static_cast<quint32>(
        takenAt.time().hour() * 10000 + takenAt.time().minute() * 100 + takenAt.time().second());
    const QImage time = QImage::fromData(makeFrameJpeg(clock, 0, half, 95), "JPG");
    QImage picture(POSTVIEW_SIZE, QImage::Format_RGB32);
    picture.fill(QColor(70, 30, 40));
    {
        QPainter p(&picture);
        p.drawImage(0, 0, number);
        p.setOpacity(0.8);
        p.drawImage(0, half.height(), time);
    }
    picture.setText(NUMBER_KEY, QString::number(n));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", quality);
    return jpeg;
}

std::optional<int> CameraSimulator::readPostviewNumber(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPG");
    bool ok = false;
    const int n = reader.text(NUMBER_KEY).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace camsim
