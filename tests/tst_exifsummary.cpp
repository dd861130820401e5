// The exposure data of a picture's Exif block: read from the simulator's postviews as a
// photographer reads it, and empty, at no cost, for a block that is missing, broken,
// cut short, past the picture data or behind too many segments.
#include "CameraSimulator.h"
#include "component/ExifSummary.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {
QByteArray plainJpeg()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

// The length field is big-endian and counts its own two bytes as well as the payload. A payload of
// 4006 bytes gives 4008, written as 0F A8. Only 16 bits are written, so a payload must stay at or
// below 65533 bytes.
QByteArray segment(uchar marker, const QByteArray &payload)
{
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    s.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    return s + payload;
}

const QByteArray SOI("\xFF\xD8", 2);
} // namespace

class TestExifSummary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheSimulatorsPostview_data();
    void readsTheSimulatorsPostview();
    void badBlocksGiveNothing_data();
    void badBlocksGiveNothing();
};

// The texts given to the simulator are not always the ones read back: an ISO of "AUTO" has no
// number to store, and the summary is expected to show "ISO 100" for it.
void TestExifSummary::readsTheSimulatorsPostview_data()
{
    QTest::addColumn<QString>("fNumber");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QStringList>("fields");
    const QString taken = QStringLiteral("2027-01-01 14:03:07");
    QTest::newRow("defaults") << "4.0" << "1/125" << "AUTO"
                              << QStringList{"F4.0", "1/125", "ISO 100", "35 mm", taken};
    QTest::newRow("long exposure, set ISO") << "11" << "2\"" << "3200"
                                            << QStringList{"F11", "2\"", "ISO 3200", "35 mm", taken};
    QTest::newRow("half a second") << "2.8" << "0.5\"" << "400"
                                   << QStringList{"F2.8", "0.5\"", "ISO 400", "35 mm", taken};
}

void TestExifSummary::readsTheSimulatorsPostview()
{
    QFETCH(QString, fNumber);
    QFETCH(QString, speed);
    QFETCH(QString, iso);
    QFETCH(QStringList, fields);
    camsim::PostviewExposure exposure;
    exposure.fNumber = fNumber;
    exposure.shutterSpeed = speed;
    exposure.iso = iso;
    // Must be the same moment as the `taken` text in the data rows, which is the last of the
    // expected fields.
    const QDateTime taken(QDate(2027, 1, 1), QTime(14, 3, 7));
    const QByteArray jpeg = camsim::CameraSimulator::makePostviewJpeg(7, taken, 80, exposure);
    QCOMPARE(ExifSummary::read(jpeg).fields(), fields);
    // The block does not hide the picture or its number.
    QCOMPARE(camsim::CameraSimulator::readPostviewNumber(jpeg), std::optional<int>(7));
    QVERIFY(!QImage::fromData(jpeg, "JPG").isNull());
}

void TestExifSummary::badBlocksGiveNothing_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    const QByteArray good = camsim::CameraSimulator::makePostviewJpeg(1, QDateTime::currentDateTime(), 80);
    const QByteArray exif = ExifSummary::exifSegment(good);
    // The later rows wrap this block again. Were it empty, they would give an empty summary for
    // the wrong reason, so no row is added in that case.
    QVERIFY(!exif.isEmpty());

    QTest::newRow("no Exif block") << plainJpeg();
    QTest::newRow("not a JPEG") << QByteArray("GIF89a........");
    QTest::newRow("empty") << QByteArray();
    // Forty bytes are kept from the E of "Exif" on, so the segment declares more data than is
    // left.
    QTest::newRow("cut short inside the block") << good.left(good.indexOf("Exif") + 40);
    QTest::newRow("length past the end") << QByteArray(SOI + "\xFF\xE1\xFF\xF0" "Exif\0\0", 12);
    QTest::newRow("garbage after the header")
        << SOI + segment(0xE1, QByteArray("Exif\0\0", 6) + QByteArray(4000, '\x5A'));
    // A valid little-endian TIFF header whose first directory offset is 0x7FFFFFFF, far beyond the
    // 14 bytes of payload. The explicit length is needed because the literal contains NUL bytes.
    QTest::newRow("TIFF offsets pointing outside")
        << SOI + segment(0xE1, QByteArray("Exif\0\0II*\0\xFF\xFF\xFF\x7F", 14));
    // 0xDA starts the scan, so the intact block behind it must not be found.
    QTest::newRow("after the picture data")
        << SOI + segment(0xDA, QByteArray(8, '\0')) + segment(0xE1, exif);
    // These fillers use up the whole segment allowance, which makes the intact block segment
    // number MAX_SEGMENTS + 1.
    QByteArray many = SOI;
    for (int i = 0; i < ExifSummary::MAX_SEGMENTS; ++i)
        many += segment(0xE2, QByteArray(8, 'x'));
    QTest::newRow("behind too many segments") << many + segment(0xE1, exif);
    QTest::newRow("huge picture, no block") << SOI + segment(0xDA, QByteArray(8, '\0'))
                                                 + QByteArray(8 * 1024 * 1024, '\x11');
}

void TestExifSummary::badBlocksGiveNothing()
{
    QFETCH(QByteArray, jpeg);
    QVERIFY(ExifSummary::read(jpeg).isEmpty());
}

QTEST_MAIN(TestExifSummary)
#include "tst_exifsummary.moc"
