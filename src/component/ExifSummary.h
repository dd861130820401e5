#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The exposure data a JPEG carries in its Exif block, as a photographer reads it:
// aperture ("F5.6"), shutter speed ("1/250", "2\""), ISO ("ISO 400"), focal length
// ("35 mm") and the time taken ("2027-01-01 14:03:07"). Only the markers before the
// picture data are walked and only the Exif segment (at most 64 KiB, as the format
// allows) goes to libexif, so a broken, truncated or huge block costs nothing and gives
// empty fields.
struct ExifSummary
{
    // Segments looked at before giving up: a camera writes a handful.
    static constexpr int MAX_SEGMENTS = 32;

    QString aperture;
    QString shutterSpeed;
    QString iso;
    QString focalLength;
    QString takenAt;

    bool isEmpty() const
    {
        return aperture.isEmpty() && shutterSpeed.isEmpty() && iso.isEmpty()
            && focalLength.isEmpty() && takenAt.isEmpty();
    }
    // The fields there are, in reading order.
    QStringList fields() const;

    static ExifSummary read(const QByteArray &jpeg);
    // The Exif segment's payload ("Exif\0\0" and the TIFF data), empty when there is none.
    static QByteArray exifSegment(const QByteArray &jpeg);
};
