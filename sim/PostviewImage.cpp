// The postview pictures the simulated camera serves: bigger than a live view frame,
// with the picture number and the time it was taken drawn in.
#include "CameraSimulator.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <libexif/exif-data.h>

namespace camsim {

namespace {
// Width and height of the finished picture. The height is halved for the two rows of digits, so
// each row is 1024 x 384.
const QSize POSTVIEW_SIZE(1024, 768);
const QString NUMBER_KEY = QStringLiteral("camsim-picture");
// Adds an empty entry of the given type to one directory of data and returns it for the caller to
// fill. The size follows from the format: one rational takes 8 bytes, 20 ASCII components take 20.
// The directory holds its own reference, so ours is dropped here and the returned pointer is only
// good until data is released.
ExifEntry *addEntry(ExifData *data, ExifIfd ifd, ExifTag tag, ExifFormat format,
                    unsigned components)
{
    ExifMem *mem = exif_mem_new_default();
    ExifEntry *entry = exif_entry_new_mem(mem);
    entry->tag = tag;
    entry->format = format;
    entry->components = components;
    entry->size = exif_format_get_size(format) * components;
    // Taken from the same allocator as the entry, because the entry frees its data through it.
    entry->data = static_cast<unsigned char *>(exif_mem_alloc(mem, entry->size));
    exif_content_add_entry(data->ifd[ifd], entry);
    exif_entry_unref(entry);
    exif_mem_unref(mem);
    return entry;
}

ExifRational rationalOf(double value, unsigned denominator)
{
    // Rounding matters because the product is seldom exact: 2.8 with denominator 10 becomes 28/10,
    // where plain truncation could give 27/10.
    return ExifRational{unsigned(std::lround(value * denominator)), denominator};
}

// "1/125" or "0.5\"" as seconds.
double secondsOf(const QString &speed)
{
    // "1/125" gives 0.008. A missing, zero or unreadable denominator counts as 1 and so gives one
    // second.
    if (speed.startsWith(QLatin1String("1/")))
        return 1.0 / std::max(1, speed.mid(2).toInt());
    // Text that is no number parses as 0 and is raised to 0.0001, so the caller can divide by the
    // result.
    return std::max(0.0001, QString(speed).remove(QLatin1Char('"')).toDouble());
}

// APP1 "Exif" segment with the exposure, as a camera writes it right after SOI.
QByteArray exifSegment(const PostviewExposure &exposure, const QDateTime &takenAt)
{
    ExifData *data = exif_data_new();
    const ExifByteOrder order = EXIF_BYTE_ORDER_INTEL;
    exif_data_set_byte_order(data, order);
    exif_data_set_data_type(data, EXIF_DATA_TYPE_COMPRESSED);
    exif_set_rational(addEntry(data, EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, EXIF_FORMAT_RATIONAL, 1)->data,
                      order, rationalOf(exposure.fNumber.toDouble(), 10));
    // Below one second the time is written as a fraction of one: 0.008 becomes 1/125. Longer times
    // are written in tenths: 2.5 becomes 25/10.
    const double seconds = secondsOf(exposure.shutterSpeed);
    exif_set_rational(
        addEntry(data, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, EXIF_FORMAT_RATIONAL, 1)->data,
        order,
        seconds < 1 ? ExifRational{1, unsigned(std::lround(1 / seconds))}
                    : rationalOf(seconds, 10));
    // A value that is no positive number, such as "AUTO", is written as 100.
    const int iso = exposure.iso.toInt() > 0 ? exposure.iso.toInt() : 100;
    exif_set_short(
        addEntry(data, EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS, EXIF_FORMAT_SHORT, 1)->data,
        order, ExifShort(iso));
    exif_set_rational(
        addEntry(data, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH, EXIF_FORMAT_RATIONAL, 1)->data, order,
        ExifRational{unsigned(exposure.focalLengthMm), 1});
    const QByteArray when = takenAt.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
    ExifEntry *time = addEntry(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, EXIF_FORMAT_ASCII,
                               unsigned(when.size() + 1));
    // Copies the 19 characters and their closing zero, which Exif counts as part of the text.
    std::memcpy(time->data, when.constData(), size_t(when.size() + 1));

    unsigned char *bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &bytes, &size);
    exif_data_unref(data);
    QByteArray segment;
    // The segment length is a 16-bit field that counts its own two bytes, high byte first: 300
    // bytes of data give 302, written as 01 2E. Data that does not fit yields an empty segment,
    // and inserting that changes nothing.
    if (bytes && size > 0 && size + 2 <= 0xFFFF) {
        segment.append('\xFF').append('\xE1');
        segment.append(char((size + 2) >> 8)).append(char((size + 2) & 0xFF));
        segment.append(reinterpret_cast<const char *>(bytes), int(size));
    }
    std::free(bytes);
    return segment;
}

} // namespace

QByteArray CameraSimulator::makePostviewJpeg(int n, const QDateTime &takenAt, int quality,
                                             const PostviewExposure &exposure)
{
    // The live view digits, drawn twice: the picture number above the time (HHMMSS).
    const QSize half(POSTVIEW_SIZE.width(), POSTVIEW_SIZE.height() / 2);
    const QImage number
        = QImage::fromData(makeFrameJpeg(static_cast<quint32>(std::max(0, n)), 0, half, 95), "JPG");
    // The time as one decimal number: 14:05:09 becomes 140509.
    const quint32 clock = static_cast<quint32>(
        takenAt.time().hour() * 10000 + takenAt.time().minute() * 100 + takenAt.time().second());
    const QImage time = QImage::fromData(makeFrameJpeg(clock, 0, half, 95), "JPG");
    QImage picture(POSTVIEW_SIZE, QImage::Format_RGB32);
    picture.fill(QColor(70, 30, 40));
    {
        // The inner block ends the painter before the picture is changed and saved.
        QPainter p(&picture);
        p.drawImage(0, 0, number);
        p.setOpacity(0.8);
        p.drawImage(0, half.height(), time);
    }
    // Keeps n as given, even when negative, while the drawn digits stop at 0. readPostviewNumber
    // gets the number from this text, not from the pixels.
    picture.setText(NUMBER_KEY, QString::number(n));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", quality);
    // After the JFIF segment, where a camera puts its Exif block.
    qsizetype at = 2;
    if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at = 4 + ((qsizetype(uchar(jpeg[4])) << 8) | uchar(jpeg[5]));
    jpeg.insert(at, exifSegment(exposure, takenAt));
    return jpeg;
}

// Reads the text stored under NUMBER_KEY. A picture without it, or data that is no JPEG, gives an
// empty text, which fails to parse and returns nullopt.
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
