/*
 * Finds the Exif block in the bytes of a JPEG and turns five of its entries into short display
 * texts. read() gets the block from exifSegment(), has libexif parse it and runs one text helper
 * per field. An entry that is missing, of the wrong format or out of range gives an empty text,
 * which fields() leaves out, so one bad entry does not cost the others.
 */
#include "ExifSummary.h"

#include <QDateTime>
#include <cmath>
#include <libexif/exif-data.h>
#include <memory>

namespace {
constexpr char EXIF_HEADER[] = {'E', 'x', 'i', 'f', '\0', '\0'};

// Lets unique_ptr give back libexif's reference-counted data on every return path.
struct ExifDataUnref
{
    void operator()(ExifData *data) const { exif_data_unref(data); }
};

std::optional<double> rational(ExifData *data, ExifTag tag)
{
    ExifEntry *entry = exif_data_get_entry(data, tag);
    // A rational is two 4-byte numbers, so an entry under 8 bytes must not be read as one.
    if (!entry || entry->format != EXIF_FORMAT_RATIONAL || entry->components < 1
        || entry->size < 8)
        return std::nullopt;
    const ExifRational value = exif_get_rational(entry->data, exif_data_get_byte_order(data));
    // A zero denominator counts as no value; dividing by it would give infinity or NaN.
    if (value.denominator == 0)
        return std::nullopt;
    return double(value.numerator) / double(value.denominator);
}

QString number(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Zeros are cut only after a decimal point: 50.0 becomes 50, while a plain 100 keeps its
    // zeros.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString apertureText(ExifData *data)
{
    const std::optional<double> f = rational(data, EXIF_TAG_FNUMBER);
    if (!f || *f < 0.5 || *f > 256)
        return {};
    // Below 10 the decimal stays, as in F2.0; from 10 up a zero decimal goes, as in F11.
    return QLatin1Char('F') + (*f < 10 ? QString::number(*f, 'f', 1) : number(*f, 1));
}

QString shutterText(ExifData *data)
{
    // An exposure of 10/2500 is 0.004 s and shows as 1/250.
    const std::optional<double> t = rational(data, EXIF_TAG_EXPOSURE_TIME);
    if (!t || *t <= 0 || *t > 3600)
        return {};
    // As cameras write them: fractions below a third of a second, seconds above.
    if (*t < 0.3)
        return QStringLiteral("1/%1").arg(std::lround(1.0 / *t));
    return number(*t, 1) + QLatin1Char('"');
}

QString isoText(ExifData *data)
{
    ExifEntry *entry = exif_data_get_entry(data, EXIF_TAG_ISO_SPEED_RATINGS);
    if (!entry || entry->components < 1)
        return {};
    const ExifByteOrder order = exif_data_get_byte_order(data);
    long iso = 0;
    // Any other format leaves iso at 0, which the range check below turns into an empty text.
    if (entry->format == EXIF_FORMAT_SHORT && entry->size >= 2)
        iso = exif_get_short(entry->data, order);
    else if (entry->format == EXIF_FORMAT_LONG && entry->size >= 4)
        iso = long(exif_get_long(entry->data, order));
    if (iso <= 0 || iso > 1000000)
        return {};
    return QStringLiteral("ISO %1").arg(iso);
}

QString focalText(ExifData *data)
{
    const std::optional<double> mm = rational(data, EXIF_TAG_FOCAL_LENGTH);
    if (!mm || *mm <= 0 || *mm > 10000)
        return {};
    return number(*mm, 1) + QStringLiteral(" mm");
}

QString takenText(ExifData *data)
{
    ExifEntry *entry = exif_data_get_entry(data, EXIF_TAG_DATE_TIME_ORIGINAL);
    if (!entry)
        entry = exif_data_get_entry(data, EXIF_TAG_DATE_TIME);
    if (!entry || entry->format != EXIF_FORMAT_ASCII || entry->size < 19)
        return {};
    // Takes exactly the 19 characters of the date pattern, so the entry need not end in a null
    // byte.
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(entry->data), 19);
    const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}
} // namespace

QStringList ExifSummary::fields() const
{
    QStringList list;
    for (const QString &field : {aperture, shutterSpeed, iso, focalLength, takenAt}) {
        if (!field.isEmpty())
            list << field;
    }
    return list;
}

QByteArray ExifSummary::exifSegment(const QByteArray &jpeg)
{
    const auto byteAt = [&](qsizetype i) { return uchar(jpeg.at(i)); };
    if (jpeg.size() < 4 || byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        return {};
    qsizetype at = 2;
    // Each pass needs 4 bytes, the marker and the length, to be inside the data.
    for (int segment = 0; segment < MAX_SEGMENTS && at + 4 <= jpeg.size(); ++segment) {
        if (byteAt(at) != 0xFF)
            return {};
        const uchar marker = byteAt(at + 1);
        // Picture data or its end: no Exif block comes after.
        if (marker == 0xDA || marker == 0xD9)
            return {};
        // The big-endian length counts its own two bytes but not the marker: bytes 00 10 mean 16,
        // so the next segment starts 18 bytes on.
        const qsizetype length = (qsizetype(byteAt(at + 2)) << 8) | byteAt(at + 3);
        if (length < 2 || at + 2 + length > jpeg.size())
            return {};
        // This marker is also used for other data such as XMP, so the header must match too. The
        // returned block keeps that header, which libexif looks for.
        if (marker == 0xE1 && length >= 2 + qsizetype(sizeof EXIF_HEADER)
            && std::equal(EXIF_HEADER, EXIF_HEADER + sizeof EXIF_HEADER,
                          jpeg.constData() + at + 4))
            return jpeg.mid(at + 4, length - 2);
        at += 2 + length;
    }
    return {};
}

ExifSummary ExifSummary::read(const QByteArray &jpeg)
{
    ExifSummary summary;
    const QByteArray segment = exifSegment(jpeg);
    if (segment.isEmpty())
        return summary;
    // Created empty instead of straight from the bytes, because the options must be set before the
    // parsing they control.
    std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new());
    if (!data)
        return summary;
    // The maker's own notes are not read: nothing here needs them.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(data.get(), reinterpret_cast<const unsigned char *>(segment.constData()),
                        unsigned(segment.size()));
    summary.aperture = apertureText(data.get());
    summary.shutterSpeed = shutterText(data.get());
    summary.iso = isoText(data.get());
    summary.focalLength = focalText(data.get());
    summary.takenAt = takenText(data.get());
    return summary;
}
