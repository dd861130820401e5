// The motion level of a frame pair: the difference pass, the whole-pixel comparison
// against the sensitivity grey, the share in hundredths of a percent and its cap.
#include "component/MotionSensitivitySetting.h"
#include "mode/MotionDetectorMode.h"

#include <QtTest>

namespace {

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// `previous` with its first `changed` pixels (row by row) replaced by `colour`.
QImage withChangedPixels(const QImage &previous, qint64 changed, QRgb colour)
{
    // A copy of its own, so `previous` stays the unchanged reference. `changed` must not exceed
    // the number of pixels, as setPixel() does not accept positions outside the image.
    QImage image = previous.copy();
    for (qint64 i = 0; i < changed; ++i)
        image.setPixel(int(i % image.width()), int(i / image.width()), colour);
    return image;
}

} // namespace

// The level is worked out by a static function from two frames and a grey, so these tests need
// neither a camera nor a mode object, and nothing carries over from one to the next.
class TestMotionLevel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholePixelComparison_data();
    void wholePixelComparison();
    void share_data();
    void share();
    void visualizedPictureHoldsOnlyCountedPixels();
    void framesOfOtherSizesGiveZero();
    void sensitivityTable();
    void agreesWithPixelByPixelReading();
};

// One changed pixel in a 1 x 1 frame: counted gives 9999, not counted 0.
void TestMotionLevel::wholePixelComparison_data()
{
    // The difference is compared as one number, 0xFFRRGGBB, with the grey in the same form. Red
    // therefore decides first; green matters only when red equals the grey, and blue only when
    // both do.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("dr");
    QTest::addColumn<int>("dg");
    QTest::addColumn<int>("db");
    QTest::addColumn<bool>("counts");
    // The default position 11 is grey 34.
    QTest::newRow("red 35, nothing else") << 11 << 35 << 0 << 0 << true;
    // 0xFF21FFFF is below 0xFF222222: full green and blue cannot make up for a red that is one
    // short.
    QTest::newRow("red 33, green and blue 255") << 11 << 33 << 255 << 255 << false;
    // 0xFF222300 against 0xFF222222: red is equal, green is one more, so blue at 0 no longer
    // matters.
    QTest::newRow("red 34, green 35") << 11 << 34 << 35 << 0 << true;
    QTest::newRow("red 34, green 34, blue 35") << 11 << 34 << 34 << 35 << true;
    // Exactly the grey itself: the comparison is strict, so an equal difference does not count.
    QTest::newRow("red 34, green 34, blue 34") << 11 << 34 << 34 << 34 << false;
    QTest::newRow("red 34, green 33, blue 255") << 11 << 34 << 33 << 255 << false;
    // Position 15 is grey 4: 0xFF050000 is above 0xFF040404, while red 4 alone gives 0xFF040000
    // and stays below.
    QTest::newRow("position 15: red 5") << 15 << 5 << 0 << 0 << true;
    QTest::newRow("position 15: red 4") << 15 << 4 << 0 << 0 << false;
    // Position 1 is grey 204, hex CC: red 205 gives 0xFFCD0000, above 0xFFCCCCCC.
    QTest::newRow("position 1: red 205") << 1 << 205 << 0 << 0 << true;
    QTest::newRow("position 1: red 204") << 1 << 204 << 0 << 0 << false;
}

void TestMotionLevel::wholePixelComparison()
{
    QFETCH(int, position);
    QFETCH(int, dr);
    QFETCH(int, dg);
    QFETCH(int, db);
    QFETCH(bool, counts);
    const quint32 grey = MotionSensitivitySetting::getSensitivityFilterColor(position);
    // The difference is absolute: the previous frame may be the brighter one.
    const QImage previous = filled({1, 1}, qRgb(255, 255, 255));
    // Taken off white, so each channel differs by exactly dr, dg and db, and no value leaves the
    // range 0 to 255.
    const QImage current = filled({1, 1}, qRgb(255 - dr, 255 - dg, 255 - db));
    // One counted pixel of one is 10000, capped at 9999. The swapped call checks the same pair
    // with the brighter frame as the current one.
    QCOMPARE(MotionDetectorMode::getMotionLevel(current, previous, grey), counts ? 9999 : 0);
    QCOMPARE(MotionDetectorMode::getMotionLevel(previous, current, grey), counts ? 9999 : 0);
}

void TestMotionLevel::share_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("changed");
    QTest::addColumn<int>("level");
    QTest::newRow("same frame") << QSize(640, 480) << qint64(0) << 0;
    // 640 x 480 is 307200 pixels: 30 x 10000 / 307200 = 0.98 is cut to 0, and 31 give 1.01, cut to
    // 1.
    QTest::newRow("30 of 640x480") << QSize(640, 480) << qint64(30) << 0;
    QTest::newRow("31 of 640x480") << QSize(640, 480) << qint64(31) << 1;
    QTest::newRow("15 %") << QSize(640, 480) << qint64(46080) << 1500;
    // 9999.97 is cut to 9999 and the full frame's 10000 is capped to it, so these two rows share a
    // level.
    QTest::newRow("all but one") << QSize(640, 480) << qint64(640 * 480 - 1) << 9999;
    QTest::newRow("every pixel") << QSize(640, 480) << qint64(640 * 480) << 9999;
    // count x 10000 is beyond 32 bits here.
    QTest::newRow("every pixel, 4096x2160") << QSize(4096, 2160) << qint64(4096 * 2160) << 9999;
    QTest::newRow("half, 4096x2160") << QSize(4096, 2160) << qint64(4096 * 1080) << 5000;
}

void TestMotionLevel::share()
{
    QFETCH(QSize, size);
    QFETCH(qint64, changed);
    QFETCH(int, level);
    const quint32 grey = MotionSensitivitySetting::getSensitivityFilterColor(11);
    const QImage previous = filled(size, qRgb(10, 20, 30));
    // Red differs by 190 and the others by 0, well above grey 34, so the level depends on the
    // number of changed pixels alone.
    const QImage current = withChangedPixels(previous, changed, qRgb(200, 20, 30));
    QCOMPARE(MotionDetectorMode::getMotionLevel(current, previous, grey), level);
    // The picture is an optional extra: the level must be the same with it and without it.
    QImage visualized;
    QCOMPARE(MotionDetectorMode::getMotionLevel(current, previous, grey, &visualized), level);
}

void TestMotionLevel::visualizedPictureHoldsOnlyCountedPixels()
{
    const quint32 grey = MotionSensitivitySetting::getSensitivityFilterColor(11);
    // Eight pixels, so the single counted one is 10000 / 8 = 1250.
    const QImage previous = filled({4, 2}, qRgb(100, 100, 100));
    QImage current = previous.copy();
    // A difference of 100 in red, 0xFF640000, is above the grey; the 10 of the next pixel,
    // 0xFF0A0000, is not.
    current.setPixel(1, 0, qRgb(200, 100, 100)); // counts
    current.setPixel(2, 1, qRgb(110, 100, 100)); // changed, but below the grey
    QImage visualized;
    QCOMPARE(MotionDetectorMode::getMotionLevel(current, previous, grey, &visualized), 1250);
    QCOMPARE(visualized.size(), current.size());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // A pixel that does not count is 0 in its alpha too, so the picture has to be in a
            // format with alpha: pixel() of an RGB32 image would return 0xFF000000.
            const quint32 expected = x == 1 && y == 0 ? MotionDetectorMode::MOTION_COLOR : 0u;
            QCOMPARE(quint32(visualized.pixel(x, y)), expected);
        }
    }
    // The buffer is reused while no one else holds it, and made anew when someone does.
    const uchar *buffer = visualized.constBits();
    MotionDetectorMode::getMotionLevel(previous, previous, grey, &visualized);
    QCOMPARE(visualized.constBits(), buffer);
    // The reused buffer still held the mark of the first call, so uncounted pixels have to be
    // written as well and not just skipped.
    QCOMPARE(quint32(visualized.pixel(1, 0)), 0u);
    // QImage copies share their data. From here the buffer has a second owner, and writing into it
    // directly would change the held picture too.
    const QImage held = visualized;
    MotionDetectorMode::getMotionLevel(current, previous, grey, &visualized);
    QCOMPARE(quint32(held.pixel(1, 0)), 0u);
    QCOMPARE(quint32(visualized.pixel(1, 0)), MotionDetectorMode::MOTION_COLOR);
}

void TestMotionLevel::framesOfOtherSizesGiveZero()
{
    const quint32 grey = MotionSensitivitySetting::getSensitivityFilterColor(11);
    const QImage small = filled({320, 240}, qRgb(0, 0, 0));
    const QImage large = filled({640, 480}, qRgb(255, 255, 255));
    QCOMPARE(MotionDetectorMode::getMotionLevel(small, large, grey), 0);
    QCOMPARE(MotionDetectorMode::getMotionLevel(large, small, grey), 0);
    // Two null images do have the same size, but no pixels; the answer is 0 and there is no
    // division by a pixel count of 0.
    QCOMPARE(MotionDetectorMode::getMotionLevel(QImage(), QImage(), grey), 0);
    // Another pixel format is compared by its colours.
    QCOMPARE(MotionDetectorMode::getMotionLevel(large.convertToFormat(QImage::Format_Grayscale8),
                                                small.scaled(640, 480), grey),
             9999);
}

void TestMotionLevel::sensitivityTable()
{
    // A higher position means a lower grey and so a more sensitive detector: steps of 17 down to
    // position 12, then 12, 8 and 4.
    const int greys[15] = {204, 187, 170, 153, 136, 119, 102, 85, 68, 51, 34, 17, 12, 8, 4};
    for (int position = 1; position <= 15; ++position)
        QCOMPARE(MotionSensitivitySetting::getSensitivityFilterColor(position),
                 0xFF000000u | quint32(greys[position - 1]) * 0x010101u);
    // A damaged settings file's position counts as the default one.
    for (int position : {0, 16, -1, 1 << 30})
        QCOMPARE(MotionSensitivitySetting::getSensitivityFilterColor(position), 0xFF222222u);
}

// Random frames of an odd width (whole vectors and a tail in every row), small colour
// changes so that many pixels sit near the grey, against a reading pixel by pixel.
void TestMotionLevel::agreesWithPixelByPixelReading()
{
    // A fixed seed, so a failing round comes back with the same frames in the next run.
    QRandomGenerator random(20261223);
    const QSize size(37, 23);
    for (int round = 0; round < 20; ++round) {
        // The twenty rounds take positions 1 to 15 and then 1 to 5 once more.
        const int position = 1 + round % 15;
        const quint32 grey = MotionSensitivitySetting::getSensitivityFilterColor(position);
        QImage previous(size, QImage::Format_RGB32);
        QImage current(size, QImage::Format_RGB32);
        qint64 expected = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb p = 0xFF000000u | random.bounded(0x1000000u);
                // Changes run from -(grey + 1) to +grey: for grey 34 the spread is 70 and the
                // change lies between -35 and 34. Differences thus fall just below, on and just
                // above the grey.
                const int spread = 2 * int(grey & 0xFF) + 2;
                const auto near = [&](int v) {
                    return qBound(0, v + int(random.bounded(spread)) - spread / 2, 255);
                };
                const QRgb c = qRgb(near(qRed(p)), near(qGreen(p)), near(qBlue(p)));
                previous.setPixel(x, y, p);
                current.setPixel(x, y, c);
                // Worked out from the colours as they came out, after qBound() has cut them to 0
                // to 255, and put in the same form as the grey so that one comparison settles it.
                const quint32 d = 0xFF000000u | quint32(qAbs(qRed(c) - qRed(p))) << 16
                    | quint32(qAbs(qGreen(c) - qGreen(p))) << 8
                    | quint32(qAbs(qBlue(c) - qBlue(p)));
                expected += d > grey;
            }
        }
        // The same rule as in the code under test: multiply first, cut down, then cap. With 37 x
        // 23 = 851 pixels, one pixel more or less moves the level by 11 or 12.
        const int level
            = int(qMin<qint64>(expected * 10000 / (size.width() * size.height()), 9999));
        QImage visualized;
        QCOMPARE(MotionDetectorMode::getMotionLevel(current, previous, grey, &visualized), level);
        QCOMPARE(MotionDetectorMode::getMotionLevel(current, previous, grey), level);
        qint64 red = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                red += quint32(visualized.pixel(x, y)) == MotionDetectorMode::MOTION_COLOR;
        }
        // The levels above say nothing about the picture; this holds its marked pixels to the same
        // count.
        QCOMPARE(red, expected);
    }
}

// QImage works without a GUI application, so a core application is enough.
QTEST_GUILESS_MAIN(TestMotionLevel)
#include "tst_motionlevel.moc"
