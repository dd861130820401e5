// The one decoding path for pictures from outside: what its limits refuse before any pixel
// is decoded, what still decodes and at which size, and the worker that runs it, whose
// results a cancel or its own end drop without waiting.
#include "CameraSimulator.h"
#include "cameraremoteapi/CameraJpeg.h"
#include "cameraremoteapi/JpegDecoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtTest>

using camsim::CameraSimulator;

namespace {

// The frame type follows `progressive`: false gives a baseline frame, true a progressive one. The
// bytes come back complete because the writer stores straight into them through the buffer.
QByteArray jpegOf(QSize size, QImage::Format format, bool progressive)
{
    QImage image(size, format);
    // Left half red, right half blue: a picture scaled any way keeps both.
    image.fill(Qt::red);
    // Columns from width / 2 onwards turn blue, so a width of 640 keeps 0 to 319 red and paints
    // 320 to 639.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixelColor(x, y, Qt::blue);
    }
    // An 8-bit grey image can't hold the two colours, so one even level of 200 replaces them.
    if (format == QImage::Format_Grayscale8)
        image.fill(200);
    QByteArray bytes;
    // The buffer writes into `bytes` through a pointer, so the array has to outlive it, and it
    // must be open before the writer uses it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// `jpeg` with the frame header's size replaced: nothing else changes.
QByteArray claiming(QByteArray jpeg, QSize size)
{
    qsizetype sof = -1;
    // FF C0 starts a baseline frame header and FF C2 a progressive one. The first match of either
    // wins, and a picture with neither yields an empty array.
    for (const char *marker : {"\xFF\xC0", "\xFF\xC2"}) {
        if ((sof = jpeg.indexOf(marker)) >= 0)
            break;
    }
    if (sof < 0)
        return {};
    // After the two marker bytes come two of length and one of precision, so the height sits at
    // offset 5 and the width at 7, high byte first. A width of 4097 is stored as 0x10, 0x01.
    jpeg[sof + 5] = char(size.height() >> 8);
    jpeg[sof + 6] = char(size.height() & 0xFF);
    jpeg[sof + 7] = char(size.width() >> 8);
    jpeg[sof + 8] = char(size.width() & 0xFF);
    return jpeg;
}

// Any name other than "postview" selects the live view limits, so a misspelt table entry would not
// be noticed here.
const CameraJpeg::Limits &limitsNamed(const QString &name)
{
    return name == QLatin1String("postview") ? CameraJpeg::POSTVIEW : CameraJpeg::LIVE_VIEW;
}

} // namespace

// Qt Test calls each slot ending in _data first, then runs the slot of the same name once for
// every row it made.
class TestCameraJpeg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusedBeforeDecoding_data();
    void refusedBeforeDecoding();
    void decodedAtTheDrawnSize_data();
    void decodedAtTheDrawnSize();
    void workerReportsRefusalAndPicture();
    void cancelDropsTheRunningDecode();
    void destroyedWhileDecoding();
};

void TestCameraJpeg::refusedBeforeDecoding_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QString>("limits");
    const QByteArray hostile = CameraSimulator::makeManyScanJpeg(QSize(8192, 8192), 5000);
    // The same 5000 scans at 640 x 480, a size that decodes under the live view limits below, so
    // the scan count alone has to cause the refusal.
    const QByteArray smallHostile = CameraSimulator::makeManyScanJpeg(QSize(640, 480), 5000);
    QTest::newRow("8192 x 8192, 5000 empty scans, postview") << hostile << "postview";
    QTest::newRow("8192 x 8192, 5000 empty scans, live view") << hostile << "live view";
    QTest::newRow("640 x 480, 5000 empty scans, live view") << smallHostile << "live view";
    // Taken from the limit itself, so the row stays exactly one scan over when maxScans changes.
    QTest::newRow("one scan past the limit")
        << CameraSimulator::makeManyScanJpeg(QSize(64, 64), CameraJpeg::LIVE_VIEW.maxScans + 1)
        << "live view";
    const QByteArray baseline = jpegOf({64, 48}, QImage::Format_RGB32, false);
    // Only the header claims 4097 x 4096, which is 16,781,312 pixels; the data behind it is still
    // 64 x 48. The refusal must therefore come from the claimed size.
    QTest::newRow("pixels past the live view's") << claiming(baseline, {4097, 4096}) << "live view";
    // 8193 x 100 is only 819,300 pixels, fewer than the 1616 x 1080 picture that decodes as a
    // postview below, so it is the side that counts here.
    QTest::newRow("a side past the postview's") << claiming(baseline, {8193, 100}) << "postview";
    // One scan of 8192 x 8192 grey would keep 128 MiB of coefficients until it ends.
    QTest::newRow("progressive, coefficients past the limit")
        << CameraSimulator::makeManyScanJpeg(QSize(8192, 8192), 1) << "postview";
    QTest::newRow("not a JPEG") << QByteArray("<html>no picture</html>") << "postview";
    // The first 100 bytes still begin like a proper JPEG, unlike the HTML row above.
    QTest::newRow("cut in the header") << baseline.left(100) << "live view";
    QTest::newRow("empty") << QByteArray() << "live view";
}

void TestCameraJpeg::refusedBeforeDecoding()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QString, limits);
    // Both entry points have to refuse: check() by returning false, and decode() by returning a
    // null image even when nobody called check() first.
    QVERIFY(!CameraJpeg::check(jpeg, limitsNamed(limits)));
    QVERIFY(CameraJpeg::decode(jpeg, limitsNamed(limits)).isNull());
}

void TestCameraJpeg::decodedAtTheDrawnSize_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QString>("limits");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSize>("expected");
    const QByteArray baseline = jpegOf({640, 480}, QImage::Format_RGB32, false);
    const QByteArray progressive = jpegOf({1024, 768}, QImage::Format_RGB32, true);
    // A default QSizeF is invalid and stands for no area, so the picture keeps its own size.
    QTest::newRow("baseline, full size") << baseline << "live view" << QSizeF() << QSize(640, 480);
    // The smaller ratio decides: 220 / 640 is 0.344 and 176 / 480 is 0.367, so the width fills the
    // area and the height becomes 165.
    QTest::newRow("baseline, fitted")
        << baseline << "live view" << QSizeF(220, 176) << QSize(220, 165);
    QTest::newRow("progressive, fitted")
        << progressive << "postview" << QSizeF(800, 800) << QSize(800, 600);
    // Fitting would double this picture to 2048 x 1536; the expected size shows that the factor
    // stops at 1.
    QTest::newRow("never enlarged")
        << progressive << "postview" << QSizeF(2048, 2048) << QSize(1024, 768);
    QTest::newRow("grey") << jpegOf({300, 200}, QImage::Format_Grayscale8, false) << "live view"
                          << QSizeF(150, 150) << QSize(150, 100);
    // Ten scans of a 2-megapixel picture are an ordinary progressive postview.
    QTest::newRow("ten empty scans") << CameraSimulator::makeManyScanJpeg(QSize(1616, 1080), 10)
                                     << "postview" << QSizeF(400, 400) << QSize(400, 267);
}

void TestCameraJpeg::decodedAtTheDrawnSize()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QString, limits);
    QFETCH(QSizeF, area);
    QFETCH(QSize, expected);
    // This flag stays false for the whole call, so the decode runs to its end.
    const std::atomic<bool> never {false};
    const QImage picture
        = CameraJpeg::decode(jpeg, limitsNamed(limits), area, false, QImage(), never);
    QCOMPARE(picture.size(), expected);
    // Callers get RGB32 whatever the source was, the grey row included.
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    // Only this row checks colours, as the grey picture has no halves. Comparing with a QByteArray
    // compares the text of the tag, not two pointers.
    if (QTest::currentDataTag() == QByteArray("progressive, fitted")) {
        // Both points lie on the middle row of the 800 x 600 result, close to the outer edges and
        // far from the seam at 400. The wide thresholds leave room for JPEG loss.
        const QColor left = picture.pixelColor(10, 300);
        const QColor right = picture.pixelColor(790, 300);
        QVERIFY(left.red() > 200 && left.blue() < 60);
        QVERIFY(right.blue() > 200 && right.red() < 60);
    }
}

// The motion detector's and the watch's path: the hostile frame fails, the next decodes.
void TestCameraJpeg::workerReportsRefusalAndPicture()
{
    JpegDecoder decoder;
    decoder.setArea(QSizeF(128, 128));
    // The spies are connected before the first decode() so that no report can be missed.
    QSignalSpy decoded(&decoder, &JpegDecoder::decoded);
    QSignalSpy failed(&decoder, &JpegDecoder::failed);
    QVERIFY(decoder.decode(CameraSimulator::makeManyScanJpeg(QSize(8192, 8192), 5000)));
    QVERIFY(decoder.isBusy());
    // A busy decoder turns a second picture away by returning false; it neither queues it nor
    // drops the running one.
    QVERIFY(!decoder.decode(jpegOf({640, 480}, QImage::Format_RGB32, false)));
    QVERIFY(failed.wait(5000));
    QVERIFY(!decoder.isBusy());
    QVERIFY(decoder.decode(jpegOf({640, 480}, QImage::Format_RGB32, false)));
    QVERIFY(decoded.wait(5000));
    QCOMPARE(decoded.at(0).at(0).value<QImage>().size(), QSize(128, 96));
    // Still one failure: the call turned away while busy returned false without emitting a signal.
    QCOMPARE(failed.size(), 1);
}

void TestCameraJpeg::cancelDropsTheRunningDecode()
{
    JpegDecoder decoder(CameraJpeg::POSTVIEW);
    QSignalSpy decoded(&decoder, &JpegDecoder::decoded);
    QSignalSpy failed(&decoder, &JpegDecoder::failed);
    // Large enough to be under way when cancelled.
    QVERIFY(decoder.decode(jpegOf({4000, 3000}, QImage::Format_RGB32, false)));
    decoder.cancel();
    // cancel() frees the decoder at once, without waiting for the worker, so the next decode() is
    // accepted straight away.
    QVERIFY(!decoder.isBusy());
    decoder.setArea(QSizeF(100, 100));
    QVERIFY(decoder.decode(jpegOf({640, 480}, QImage::Format_RGB32, false)));
    QVERIFY(decoded.wait(5000));
    // Gives a late result of the cancelled picture time to arrive; without this pause the count
    // below could pass too early.
    QTest::qWait(300);
    QCOMPARE(decoded.size(), 1);
    QCOMPARE(decoded.at(0).at(0).value<QImage>().size(), QSize(100, 75));
    // A cancelled decode is not reported as a failure either.
    QCOMPARE(failed.size(), 0);
}

void TestCameraJpeg::destroyedWhileDecoding()
{
    // The receiver and the counter live outside the inner block, so a report arriving after the
    // decoder's end would still be counted.
    QObject receiver;
    int reports = 0;
    {
        JpegDecoder decoder(CameraJpeg::POSTVIEW);
        connect(&decoder, &JpegDecoder::decoded, &receiver, [&reports] { ++reports; });
        connect(&decoder, &JpegDecoder::failed, &receiver, [&reports] { ++reports; });
        // Leaving the block right after this line destroys the decoder while its picture is under
        // way.
        QVERIFY(decoder.decode(jpegOf({4000, 3000}, QImage::Format_RGB32, false)));
    }
    // The worker finishes (or stops) on its own; nothing comes back.
    QTest::qWait(800);
    QCOMPARE(reports, 0);
    // A fresh decoder must still work after another one was destroyed in the middle of its work.
    JpegDecoder next;
    QSignalSpy decoded(&next, &JpegDecoder::decoded);
    QVERIFY(next.decode(jpegOf({64, 48}, QImage::Format_RGB32, false)));
    QVERIFY(decoded.wait(5000));
}

// The tests need an application object, since the spies' wait() and qWait() run an event loop to
// receive the worker's reports.
QTEST_MAIN(TestCameraJpeg)
#include "tst_camerajpeg.moc"
