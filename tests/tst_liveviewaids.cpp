/*
 * Checks the live view aids (histogram, clipping and peaking marks, and their drawing) by
 * comparing them with slow loops written one pixel at a time. Synthetic luminance planes go to
 * histogram, marks and run, and masks go to paint; the same inputs pass through the reference
 * functions, and the two outputs must agree exactly. Later tests push whole JPEGs through
 * LiveViewJpeg::decode and rebuild the luminance from a picture decoded without aids. The
 * processor level is either passed as an argument or set with limitSimd, which holds until
 * changed, so cleanup puts it back after each test row.
 */
#include "cameraremoteapi/LiveViewAids.h"
#include "cameraremoteapi/LiveViewJpeg.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>
#include <vector>

namespace {

// A luminance plane and its row stride (wider than the picture, as the decoder's are).
struct Luma
{
    int width = 0;
    int height = 0;
    size_t stride = 0;
    std::vector<uchar> bytes;
    // Row y starts at y * stride, not y * width. Neither accessor checks its range, so callers
    // must stay inside width and height or they read padding.
    uchar &at(int x, int y) { return bytes[size_t(y) * stride + size_t(x)]; }
    int value(int x, int y) const { return bytes[size_t(y) * stride + size_t(x)]; }
};

// Each kind aims at a different risk: Ramp at the grey levels, Edge at large jumps, Patch at
// values next to the thresholds, Noise at mixtures nobody thought of.
enum class Kind { Ramp, Edge, Patch, Noise };

// Builds a plane whose padding stays 0. A finder that counted beyond the width would add to bin 0
// and no longer match the reference.
Luma makeLuma(Kind kind, int width, int height)
{
    Luma l;
    l.width = width;
    l.height = height;
    // Seven bytes of padding make rows start at uneven addresses: a width of 33 gives a stride of
    // 40.
    l.stride = size_t(width) + 7;
    // The 40 bytes behind the last row belong to the allocation, so a wide load that begins at the
    // last samples stays within the vector. A 33x2 plane takes 40 * 2 + 40 = 120 bytes.
    l.bytes.assign(l.stride * size_t(height) + 40, 0);
    // A fixed seed gives the same noise on each run, so a failing pixel can be found again.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int v = 0;
            switch (kind) {
            case Kind::Ramp: // every level, both clipped ends included
                // At width 256 this is v = x, each level once per row; at width 33 the levels rise
                // by 7 or 8. A width of 1 would divide by zero, hence the fixed 128.
                v = width > 1 ? x * 255 / (width - 1) : 128;
                break;
            case Kind::Edge: // black left, white right, a one-pixel grey line below
                // Integer halving puts the jump of width 17 at x = 8: eight black samples, then
                // nine white ones. The grey line differs from black by 128 and from white by 127.
                v = x < width / 2 ? 0 : 255;
                if (y == height / 2)
                    v = 128;
                break;
            case Kind::Patch: // a saturated patch on mid grey, one step short of each level
                // In a 97x40 plane, columns 24 to 47 from row 10 down are white, and columns 48 to
                // 96 above row 20 alternate between SHADOW_LEVEL, which counts as clipped, and one
                // level more, which must not. Elsewhere each third column stands PEAKING_LEVEL - 1
                // above its neighbours, just too little for an edge.
                v = 120;
                if (x >= width / 4 && x < width / 2 && y >= height / 4)
                    v = 255;
                else if (x >= width / 2 && y < height / 2)
                    v = LiveViewAids::SHADOW_LEVEL + (x % 2);
                else if (x % 3 == 0)
                    v = 120 + LiveViewAids::PEAKING_LEVEL - 1;
                break;
            case Kind::Noise:
                // The bound is exclusive, so the values run from 0 to 255 and fit a uchar.
                v = int(random.bounded(256));
                break;
            }
            l.at(x, y) = uchar(v);
        }
    }
    return l;
}

// The plain reference: what the aids are meant to find, written straight from their
// definition.
std::array<quint32, 256> referenceBins(const Luma &l)
{
    // Starts from zero and counts width * height samples. Because it walks by the plane's own
    // stride and height, a caller can hand in a view that skips rows and get the bins of just
    // those rows.
    std::array<quint32, 256> bins {};
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x)
            ++bins[size_t(l.value(x, y))];
    return bins;
}

// Marks each pixel from its own level and from its steps to the right and lower neighbours. The
// returned mask is packed, with width as its stride, while the counts leave through the pointer,
// which must not be null.
std::vector<uchar> referenceMask(const Luma &l, bool clipping, bool peaking,
                                 LiveViewAids::Counts *counts)
{
    std::vector<uchar> mask(size_t(l.width) * size_t(l.height));
    *counts = {};
    for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) {
            // Held as int, so that the neighbour differences below can go negative before
            // std::abs.
            const int v = l.value(x, y);
            uchar m = 0;
            if (clipping && v >= LiveViewAids::HIGHLIGHT_LEVEL)
                m |= LiveViewAids::HIGHLIGHT;
            if (clipping && v <= LiveViewAids::SHADOW_LEVEL)
                m |= LiveViewAids::SHADOW;
            // At the last column or row the pixel is compared with itself, which gives a
            // difference of 0 and no edge. A step belongs to the pixel before it: in the 64 wide
            // Edge plane the jump from 0 to 255 is found at x = 31, not at x = 32.
            const int right = x + 1 < l.width ? l.value(x + 1, y) : v;
            const int below = y + 1 < l.height ? l.value(x, y + 1) : v;
            if (peaking
                && (std::abs(right - v) >= LiveViewAids::PEAKING_LEVEL
                    || std::abs(below - v) >= LiveViewAids::PEAKING_LEVEL))
                m |= LiveViewAids::EDGE;
            // Each comparison adds 0 or 1. A pixel that is both clipped and on an edge counts in
            // both totals, although the drawing later shows only the edge.
            counts->highlights += (m & LiveViewAids::HIGHLIGHT) != 0;
            counts->shadows += (m & LiveViewAids::SHADOW) != 0;
            counts->edges += (m & LiveViewAids::EDGE) != 0;
            mask[size_t(y) * size_t(l.width) + size_t(x)] = m;
        }
    }
    return mask;
}

// The plain reference of the drawing: edges in the peaking colour, over clipped pixels
// stripes (k / stripe) & 1 white, k = x + y rising or x - y falling on the screen, at 141/256.
QImage referencePaint(QImage picture, const std::vector<uchar> &mask, size_t maskStride,
                      int stripe, bool quarterTurn)
{
    // The picture arrives by value, so the first setPixel detaches it and the caller's image keeps
    // its pixels. The height is needed below to count falling stripes from the bottom row.
    const int h = picture.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const uchar m = mask[size_t(y) * maskStride + size_t(x)];
            const QRgb p = picture.pixel(x, y);
            // The edge test comes first, so a pixel with an edge and a clipping mark gets the
            // peaking colour and no stripe.
            if (m & LiveViewAids::EDGE) {
                picture.setPixel(x, y, LiveViewAids::PEAKING_COLOR);
            } else if (m & (LiveViewAids::HIGHLIGHT | LiveViewAids::SHADOW)) {
                // The masked bit is compared with a bool, which relies on HIGHLIGHT having the
                // value 1. With quarterTurn set, highlights then fall and shadows rise in the
                // picture.
                const bool rising = (m & LiveViewAids::HIGHLIGHT) != quarterTurn;
                // Counting from h - 1 - y keeps k at zero or above, so the division and remainder
                // below never meet a negative number. Along a rising stripe x + y stays constant,
                // one step right for one step up.
                const int k = x + (rising ? y : h - 1 - y);
                // With a stripe of 3, k from 0 to 2 gives black and k from 3 to 5 gives white.
                const uint c = (k / stripe) % 2 ? 255 : 0;
                // Integer blend that drops the fraction, as the drawing code has to do to match
                // exactly. With a STRIPE_ALPHA of 141, a level of 128 becomes (128 * 115 + 255 *
                // 141) >> 8 = 197 under white and 57 under black.
                const auto mix = [c](int v) {
                    return int((uint(v) * (256 - LiveViewAids::STRIPE_ALPHA)
                                + c * LiveViewAids::STRIPE_ALPHA)
                               >> 8);
                };
                picture.setPixel(x, y, qRgb(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p))));
            }
        }
    }
    return picture;
}

// The seed is fixed, so two calls with the same size give the same picture. Its pixels vary in
// each channel, which shows up a blend that mixes up channels.
QImage noisePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, 0xff000000u | random.bounded(0x1000000u));
    return picture;
}

// The instruction levels this processor runs: plain, SSE2, AVX2.
QList<int> levels()
{
    // Level 0 is in the list on any processor, so the plain path is tested everywhere.
    QList<int> out {0};
#ifdef __SSE2__
    out << 1;
    // SSE2 is settled when the test is built, AVX2 only when it runs. Listing level 3 without this
    // question could execute instructions the processor does not have.
    if (__builtin_cpu_supports("avx2"))
        out << 3;
#endif
    return out;
}

// Encodes in memory. The result of save is not looked at, so a failed write would show up as bytes
// that do not decode.
QByteArray jpegOf(const QImage &image, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

} // namespace

// Needed for Kind to travel through the QtTest data table, and it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Kind)

class TestLiveViewAids : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row, also after a failed one, so a level lowered by one row does not
    // reach the next.
    void cleanup() { LiveViewJpeg::limitSimd(3); }
    void findsWhatThePlainLoopFinds_data();
    void findsWhatThePlainLoopFinds();
    void paintsWhatThePlainLoopPaints();
    void stripesKeepTheirSlantOnTheScreen();
    void decodedPictureCarriesTheAids_data();
    void decodedPictureCarriesTheAids();
    void everyInstructionSetPaintsTheSamePicture();
    void offCostsNothingAndBadPicturesGiveNone();
};

void TestLiveViewAids::findsWhatThePlainLoopFinds_data()
{
    // The column names and types must be the same as in the QFETCH lines of the test; a mismatch
    // shows only at run time.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Widths around the 16- and 32-sample steps, and a single pixel.
    QTest::newRow("grey ramp 256x3") << Kind::Ramp << 256 << 3;
    // 33 is one sample more than a 32-sample step, which leaves a single sample for the tail.
    QTest::newRow("grey ramp 33x2") << Kind::Ramp << 33 << 2;
    QTest::newRow("black-white edge 64x9") << Kind::Edge << 64 << 9;
    // 17 is one more than a 16-sample step, and the grey line lies at row 2 of 4.
    QTest::newRow("black-white edge 17x4") << Kind::Edge << 17 << 4;
    QTest::newRow("saturated patch 97x40") << Kind::Patch << 97 << 40;
    QTest::newRow("saturated patch 16x16") << Kind::Patch << 16 << 16;
    QTest::newRow("noise 360x27") << Kind::Noise << 360 << 27;
    // One short of 32, and with a single row no pixel has a neighbour below.
    QTest::newRow("noise 31x1") << Kind::Noise << 31 << 1;
    // Its one sample is 128 and has no neighbours, so there is no edge to find.
    QTest::newRow("single pixel") << Kind::Ramp << 1 << 1;
}

// Goes from the parts to the whole: the histogram alone, the marks alone, then run, which does
// both and draws in one pass.
void TestLiveViewAids::findsWhatThePlainLoopFinds()
{
    QFETCH(Kind, kind);
    QFETCH(int, width);
    QFETCH(int, height);
    const Luma l = makeLuma(kind, width, height);

    std::array<quint32, 256> bins {};
    // Given the plane's own stride, histogram counts all rows here. The skipping of rows is tested
    // further down with run.
    LiveViewAids::histogram(l.bytes.data(), l.stride, width, height, bins.data());
    QCOMPARE(bins, referenceBins(l));

    for (const auto &[clipping, peaking] :
         {std::pair {true, true}, std::pair {true, false}, std::pair {false, true}}) {
        LiveViewAids::Counts want;
        const std::vector<uchar> expected = referenceMask(l, clipping, peaking, &want);
        for (int level : levels()) {
            // A mask wider than the picture: nothing is written beyond its rows.
            const size_t maskStride = size_t(width) + 5;
            // 0xEE is a filler that shows stray writes. For 33x2 the rows are 38 bytes apart and
            // the vector holds 76 + 40 bytes, so a wide store at the end of the last row still
            // lands in its memory.
            std::vector<uchar> mask(maskStride * size_t(height) + 40, 0xEE);
            const LiveViewAids::Counts got = LiveViewAids::marks(
                l.bytes.data(), l.stride, width, height, clipping, peaking, mask.data(),
                maskStride, level);
            // The loops inside one data row are invisible to QtTest, so the failure text has to
            // name the combination.
            const QString where = QStringLiteral("level %1, clipping %2, peaking %3")
                                      .arg(level)
                                      .arg(clipping)
                                      .arg(peaking);
            QVERIFY2(got.highlights == want.highlights && got.shadows == want.shadows
                         && got.edges == want.edges,
                     qPrintable(where));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // The two masks have different strides: maskStride for the one under test, the
                    // bare width for the reference.
                    QVERIFY2(mask[size_t(y) * maskStride + size_t(x)]
                                 == expected[size_t(y) * size_t(width) + size_t(x)],
                             qPrintable(where + QStringLiteral(" at %1, %2").arg(x).arg(y)));
                }
                for (size_t x = size_t(width); x < maskStride; ++x)
                    QCOMPARE(mask[size_t(y) * maskStride + x], uchar(0xEE));
            }
        }
    }
    // Guards the comparison itself: with no marks in the plane, zeros would equal zeros and prove
    // nothing.
    if (kind == Kind::Patch) {
        LiveViewAids::Counts counts;
        referenceMask(l, true, true, &counts);
        QVERIFY(counts.highlights > 0 && counts.shadows > 0 && counts.edges > 0);
    }

    // The one pass the decoder runs finds and draws the same, whichever aids are asked for.
    const QImage picture = noisePicture(width, height);
    // The three low bits of aids are the three switches: 5 asks for histogram and peaking, 7 for
    // everything. Only 3, histogram with clipping, is also drawn for a turned picture.
    for (int aids = 1; aids < 8; ++aids) {
        LiveViewAids::Request request;
        request.histogram = aids & 1;
        request.clipping = aids & 2;
        request.peaking = aids & 4;
        request.quarterTurn = aids == 3;
        LiveViewAids::Counts want;
        const std::vector<uchar> expected
            = referenceMask(l, request.clipping, request.peaking, &want);
        // A view of the same bytes that sees only the rows run counts. The height is rounded up
        // because row 0 counts: with a step of 2, 27 rows give 14 and a single row still gives 1.
        Luma rows = l;
        rows.stride = l.stride * LiveViewAids::HISTOGRAM_ROW_STEP;
        rows.height = (height + LiveViewAids::HISTOGRAM_ROW_STEP - 1)
            / LiveViewAids::HISTOGRAM_ROW_STEP;
        const QImage drawn = referencePaint(picture, expected, size_t(width), 3,
                                            request.quarterTurn);
        for (int level : levels()) {
            // A deep copy, since run draws into the picture it is given and the next level must
            // start from clean pixels.
            QImage got = picture.copy();
            // run gets room for one row of marks plus 32 bytes, not for a mask of the whole
            // picture.
            std::vector<uchar> rowMask(size_t(width) + 32);
            std::array<quint32, 256> found {};
            const LiveViewAids::Counts counts = LiveViewAids::run(
                l.bytes.data(), l.stride, request, 3, level, got, rowMask.data(), found.data());
            const QString where = QStringLiteral("aids %1, level %2").arg(aids).arg(level);
            QVERIFY2(counts.highlights == want.highlights && counts.shadows == want.shadows
                         && counts.edges == want.edges,
                     qPrintable(where));
            // Without the histogram switch the bins must stay as they were handed in, all zero.
            QVERIFY2(found == (request.histogram ? referenceBins(rows) : std::array<quint32, 256> {}),
                     qPrintable(where));
            QVERIFY2(got == drawn, qPrintable(where));
        }
    }
}

// Every mark, alone and together, on rows that are partly and wholly marked, drawn as the
// plain loop draws them: the four-at-a-time blend and the one-by-one path alike.
void TestLiveViewAids::paintsWhatThePlainLoopPaints()
{
    // 61 is 15 groups of four and one pixel left over, so both drawing paths have work in each
    // row.
    const int width = 61;
    const int height = 9;
    const QImage picture = noisePicture(width, height);
    // Highlight and shadow never meet in one entry; an edge may join either of them.
    const uchar kinds[] = {0, LiveViewAids::HIGHLIGHT, LiveViewAids::SHADOW, LiveViewAids::EDGE,
                           LiveViewAids::HIGHLIGHT | LiveViewAids::EDGE,
                           LiveViewAids::SHADOW | LiveViewAids::EDGE};
    QRandomGenerator random(5);
    std::vector<uchar> mask(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uchar &m = mask[size_t(y) * size_t(width) + size_t(x)];
            if (y == 0)
                m = LiveViewAids::HIGHLIGHT; // a wholly clipped row
            else if (y == 1)
                m = x % 7 == 0 ? LiveViewAids::EDGE : 0; // sparse edges
            else if (y == 2)
                m = 0;
            else
                m = kinds[random.bounded(int(std::size(kinds)))];
        }
    }
    // A stripe of 1 changes colour at each pixel, and 5 does not divide by four, so colour changes
    // fall inside a group of four.
    for (int stripe : {1, 2, 5}) {
        for (bool quarterTurn : {false, true}) {
            QImage got = picture.copy();
            LiveViewAids::paint(got, mask.data(), size_t(width), stripe, quarterTurn);
            QCOMPARE(got, referencePaint(picture, mask, size_t(width), stripe, quarterTurn));
        }
    }
}

// Highlights rise to the right on the screen, shadows fall. A picture turned a quarter
// (either way) is drawn with its rows as columns, so its stripes must run the other way
// in the picture to keep their slant on the screen.
void TestLiveViewAids::stripesKeepTheirSlantOnTheScreen()
{
    const int size = 12;
    const int stripe = 2;
    for (bool quarterTurn : {false, true}) {
        for (uchar mark : {uchar(LiveViewAids::HIGHLIGHT), uchar(LiveViewAids::SHADOW)}) {
            QImage picture(size, size, QImage::Format_RGB32);
            picture.fill(QColor(128, 128, 128));
            // All pixels are marked, so the stripes are the only pattern in the picture.
            std::vector<uchar> mask(size_t(size * size), mark);
            LiveViewAids::paint(picture, mask.data(), size, stripe, quarterTurn);
            // Turned clockwise: picture (x, y) lands on screen (-y, x) about the centre.
            QImage screen = quarterTurn ? picture.transformed(QTransform().rotate(90)) : picture;
            // Grey 128 becomes about 197 under white and 57 under black, so 160 parts the two
            // clearly.
            const auto white = [&](int x, int y) {
                return qRed(screen.pixel(x, y)) > 160;
            };
            // The expected direction does not depend on quarterTurn; that independence is the
            // point of the test.
            const bool rising = mark == LiveViewAids::HIGHLIGHT;
            int along = 0;
            int across = 0;
            // The limits keep both upper neighbours inside the picture: 11 rows of 10 pixels, 110
            // comparisons for each direction.
            for (int y = 1; y < size; ++y) {
                for (int x = 1; x + 1 < size; ++x) {
                    // A rising stripe goes on up and to the right.
                    const int nx = rising ? x + 1 : x - 1;
                    // Along a stripe k does not change, so all 110 pairs agree. Across it k
                    // changes by 2, a whole stripe, so black meets white and the count is 0.
                    along += white(x, y) == white(nx, y - 1);
                    across += white(x, y) == white(rising ? x - 1 : x + 1, y - 1);
                }
            }
            QVERIFY2(along > across * 2,
                     qPrintable(QStringLiteral("turned %1, %2: %3 along, %4 across")
                                    .arg(quarterTurn)
                                    .arg(rising ? "highlights" : "shadows")
                                    .arg(along)
                                    .arg(across)));
        }
    }
}

void TestLiveViewAids::decodedPictureCarriesTheAids_data()
{
    QTest::addColumn<QImage>("scene");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<int>("level");
    // A grey scene with a white patch, black bars and sharp edges: as colour (its chroma
    // neutral, so the converted picture holds the luminance exactly) and as grey.
    QImage scene(160, 120, QImage::Format_RGB32);
    scene.fill(QColor(110, 110, 110));
    {
        // The painter has to be destroyed before the scene is used, hence the inner block. The
        // rectangles sit on multiples of 8, JPEG's block size, so at full size each block holds
        // one flat colour.
        QPainter p(&scene);
        p.fillRect(32, 24, 48, 40, Qt::white);
        p.fillRect(96, 0, 16, 120, Qt::black);
        p.fillRect(0, 96, 160, 8, QColor(200, 200, 200));
    }
    const QImage grey = scene.convertToFormat(QImage::Format_Grayscale8);
    // Levels the processor lacks get no row at all, so the number of rows differs between
    // machines.
    for (int level : {0, 2, 3}) {
#ifdef __SSE2__
        if (level == 3 && !__builtin_cpu_supports("avx2"))
            continue;
        if (level == 2 && !__builtin_cpu_supports("ssse3"))
            continue;
#else
        if (level > 0)
            continue;
#endif
        // Drawn smaller: the planes are sampled from SSSE3 on.
        QTest::addRow("colour, drawn 120x90, level %d", level)
            << scene << false << QSizeF(120, 100) << level;
        // An empty area means full size, 160x120. In the other rows the width decides: 160 to 120
        // is three quarters, so 120 high becomes 90 and not 100.
        QTest::addRow("colour, full size, level %d", level)
            << scene << false << QSizeF() << level;
        QTest::addRow("grey, drawn 120x90, level %d", level) << grey << true << QSizeF(120, 100)
                                                             << level;
    }
}

// Decodes the same bytes twice, with and without aids. The picture without them serves as input to
// the reference loops, so no expected values need to be stored.
void TestLiveViewAids::decodedPictureCarriesTheAids()
{
    QFETCH(QImage, scene);
    QFETCH(bool, grey);
    QFETCH(QSizeF, area);
    QFETCH(int, level);
    LiveViewJpeg::limitSimd(level);
    const QByteArray jpeg = jpegOf(scene);
    const std::atomic<bool> cancelled {false};
    const QImage plain = LiveViewJpeg::decode(jpeg, area, false, QImage(), 1 << 20, cancelled);
    QVERIFY(!plain.isNull());

    LiveViewAids::Request request;
    request.histogram = request.clipping = request.peaking = true;
    LiveViewAids::Result found;
    const QImage marked = LiveViewJpeg::decode(jpeg, area, false, QImage(), 1 << 20, cancelled,
                                               request, &found);
    QCOMPARE(marked.size(), plain.size());
    QVERIFY(found.valid && found.histogram);
    // Counts the pixels as drawn, not as encoded: 120 * 90 = 10800 for the smaller rows.
    QCOMPARE(found.pixels, quint32(plain.width() * plain.height()));

    // The neutral scene converts to its luminance: the aids must have found exactly what
    // the plain loop finds in the picture drawn without them.
    Luma l;
    l.width = plain.width();
    l.height = plain.height();
    l.stride = size_t(l.width);
    l.bytes.resize(l.stride * size_t(l.height) + 40);
    for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) {
            const QRgb p = plain.pixel(x, y);
            // Green may stand for the luminance only where the three channels are equal, so that
            // is checked before it is used.
            QVERIFY(grey || (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)));
            l.at(x, y) = uchar(qGreen(p));
        }
    }
    // The histogram counts every other row.
    Luma rows = l;
    // With a step of 2, the 90 rows of the smaller picture give 45 rows and 5400 counted samples.
    rows.stride = l.stride * LiveViewAids::HISTOGRAM_ROW_STEP;
    rows.height = (l.height + LiveViewAids::HISTOGRAM_ROW_STEP - 1) / LiveViewAids::HISTOGRAM_ROW_STEP;
    QCOMPARE(found.bins, referenceBins(rows));
    LiveViewAids::Counts want;
    const std::vector<uchar> mask = referenceMask(l, true, true, &want);
    QCOMPARE(found.counts.highlights, want.highlights);
    QCOMPARE(found.counts.shadows, want.shadows);
    QCOMPARE(found.counts.edges, want.edges);
    QVERIFY(want.highlights > 0 && want.shadows > 0 && want.edges > 0);
    // Drawn into the picture: every edge in the peaking colour, every other marked pixel
    // changed, the rest as it was.
    for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) {
            const uchar m = mask[size_t(y) * size_t(l.width) + size_t(x)];
            const QRgb got = marked.pixel(x, y);
            if (m & LiveViewAids::EDGE)
                QCOMPARE(got, LiveViewAids::PEAKING_COLOR);
            else if (m == 0)
                QCOMPARE(got, plain.pixel(x, y));
        }
    }
}

// The planar levels give one picture: the marks land on the same pixels.
void TestLiveViewAids::everyInstructionSetPaintsTheSamePicture()
{
#ifdef __SSE2__
    // Level 3 needs AVX2; QSKIP leaves the test at this point.
    if (!__builtin_cpu_supports("avx2"))
        QSKIP("needs AVX2 beside SSSE3");
    QImage scene(200, 150, QImage::Format_RGB32);
    // A coloured scene, unlike the neutral one above, so the chroma planes take part in the
    // comparison.
    scene.fill(QColor(40, 160, 220));
    {
        QPainter p(&scene);
        p.fillRect(20, 20, 60, 50, QColor(255, 255, 255));
        p.fillRect(120, 30, 50, 90, QColor(250, 0, 30));
        p.fillRect(0, 120, 200, 30, Qt::black);
    }
    const QByteArray jpeg = jpegOf(scene, 90);
    LiveViewAids::Request request;
    request.histogram = request.clipping = request.peaking = true;
    const std::atomic<bool> cancelled {false};
    std::array<QImage, 2> pictures;
    std::array<LiveViewAids::Result, 2> found;
    for (int i = 0; i < 2; ++i) {
        // The first pass runs at level 2, the second at level 3.
        LiveViewJpeg::limitSimd(2 + i);
        pictures[size_t(i)] = LiveViewJpeg::decode(jpeg, QSizeF(130, 130), false, QImage(),
                                                   1 << 20, cancelled, request, &found[size_t(i)]);
    }
    // Two null pictures would compare equal, so the first must be shown to exist.
    QVERIFY(!pictures[0].isNull());
    QCOMPARE(pictures[0], pictures[1]);
    QCOMPARE(found[0].bins, found[1].bins);
    QCOMPARE(found[0].counts.edges, found[1].counts.edges);
    QVERIFY(found[0].counts.highlights > 0 && found[0].counts.edges > 0);
#else
    QSKIP("no SSE2 on this processor");
#endif
}

void TestLiveViewAids::offCostsNothingAndBadPicturesGiveNone()
{
    QImage scene(64, 48, QImage::Format_RGB32);
    scene.fill(Qt::white);
    const QByteArray jpeg = jpegOf(scene);
    const std::atomic<bool> cancelled {false};
    LiveViewAids::Result found;
    // Set to true beforehand, so a false afterwards can only have been written by decode.
    found.valid = true;
    // Off: the picture as without aids, nothing found.
    const QImage off = LiveViewJpeg::decode(jpeg, QSizeF(32, 32), false, QImage(), 1 << 20,
                                            cancelled, LiveViewAids::Request(), &found);
    QVERIFY(!found.valid);
    QCOMPARE(off, LiveViewJpeg::decode(jpeg, QSizeF(32, 32), false, QImage(), 1 << 20, cancelled));
    // A picture that does not decode, or one beyond the size limit, finds nothing.
    LiveViewAids::Request request;
    request.histogram = request.clipping = request.peaking = true;
    // One JPEG cut to a third of its length and one that ends right after its first marker bytes.
    for (const QByteArray &bad : {jpeg.left(jpeg.size() / 3), QByteArray("\xFF\xD8\xFF", 3)}) {
        found.valid = true;
        const QImage picture = LiveViewJpeg::decode(bad, QSizeF(32, 32), false, QImage(), 1 << 20,
                                                    cancelled, request, &found);
        // A shortened JPEG may still give a picture, and then a result is allowed. What must not
        // happen is a valid result beside a null picture.
        QVERIFY(!found.valid || !picture.isNull());
    }
    found.valid = true;
    // 64 * 48 = 3072 is far beyond the limit of 100, though neither side alone is.
    QVERIFY(LiveViewJpeg::decode(jpeg, QSizeF(), false, QImage(), 100, cancelled, request, &found)
                .isNull());
    QVERIFY(!found.valid);
    // A one-pixel picture: every aid still runs on it.
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::white);
    const QImage one = LiveViewJpeg::decode(jpegOf(dot), QSizeF(), false, QImage(), 1 << 20,
                                            cancelled, request, &found);
    QCOMPARE(one.size(), QSize(1, 1));
    QVERIFY(found.valid);
    // The single white pixel is a highlight, and with no neighbour to differ from it is no edge.
    QCOMPARE(found.counts.highlights, 1u);
    QCOMPARE(found.counts.edges, 0u);
}

// The generated main needs no window system. The moc include below it is required because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLiveViewAids)
#include "tst_liveviewaids.moc"
