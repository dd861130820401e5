// The time-lapse of an interval series: the cache keeps each series apart and within its
// bounds, the encoder writes an H.264 MP4 that reads back with the pictures it was given
// (scaled to the first, the broken ones skipped), a cancelled or failed save leaves no
// file, and against the simulator the postviews of a series are kept, played in order
// and saved as a movie.
#include "ControlsTestSupport.h"
#include "PlatformTestFolders.h"
#include "cameraremoteapi/PostviewFetcher.h"
#include "timelapse/TimeLapse.h"
#include "timelapse/TimeLapseEncoder.h"
#include "timelapse/TimeLapseStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// One picture as a series at the minimum interval takes it: once the camera is idle.
void shootWhenIdle(ControlsCamera &camera)
{
    // A failed wait returns from this helper only: no picture is taken, the failure is recorded,
    // and the caller runs on until a check of its own stops it.
    QVERIFY(camera.waitForStatus(
        [](const DeviceStatus &s) { return s.cameraStatus() == QLatin1String("IDLE"); }));
    camera.device->actTakePicture();
}

// The hue steps by 37 degrees, and as 37 and 360 share no factor, no two numbers below 360 get the
// same colour. Neighbours lie far apart, but 0 and 10 are only 10 degrees from each other (370 %
// 360). encoderWritesMovie() works out the same colour again to tell which picture a frame shows,
// so both formulas must change together.
QByteArray jpegOf(QSize size, int n)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((n * 37) % 360, 200, 200));
    QPainter painter(&picture);
    painter.setPen(Qt::white); // in the middle: the top-left corner keeps the colour
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(n));
    // The painter has to let go of the image before it is saved, so that everything drawn is in
    // it.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return bytes;
}

// Gives back the path so that a caller can append it to its list directly. A file that cannot be
// opened or is written short yields an empty string instead, which then stands in the list as a
// path.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// The defaults describe a movie that could not be opened. Size, rate and codec are filled in
// before the decoder is tried, so they can be set while `valid` is still false. `frames` counts
// packets and `chroma` counts decoded pictures; comparing both with the expected number shows that
// every packet decodes.
struct MovieInfo
{
    bool valid = false;
    int frames = 0;
    QSize size;
    double rate = 0;
    bool h264 = false;
    QList<QPoint> chroma; // each frame's top-left 8 x 8 mean (Cb, Cr), in showing order
};

// Cb and Cr of a colour as the movie's limited-range 4:2:0 holds them.
QPoint chromaOf(QColor c)
{
    // The factor 224 / 255 squeezes full-range chroma into the limited range around 128. Picture 0
    // has hue 0, which is RGB 200, 43, 43: Cb is 128 - 26.5 * 0.878, rounded to 105, and Cr is 128
    // + 78.5 * 0.878, rounded to 197.
    const double r = c.red(), g = c.green(), b = c.blue();
    return QPoint(qRound(128 + (-0.1687 * r - 0.3313 * g + 0.5 * b) * 224 / 255),
                  qRound(128 + (0.5 * r - 0.4187 * g - 0.0813 * b) * 224 / 255));
}

// Takes out whatever the decoder has ready, which may be no frame or several for one packet, and
// stops when it wants more input or has ended. The one AVFrame is reused, since each receive call
// drops the former contents.
void collectChroma(AVCodecContext *decoder, AVFrame *frame, QList<QPoint> &chroma)
{
    while (avcodec_receive_frame(decoder, frame) == 0) {
        int cb = 0, cr = 0;
        // With 4:2:0 a chroma sample covers 2 x 2 pixels, so 4 x 4 samples are the 8 x 8 pixel
        // corner. Rows are stepped by linesize, which can be wider than the picture. The caller
        // must not pass pictures whose corner carries the drawn number.
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                cb += frame->data[1][y * frame->linesize[1] + x];
                cr += frame->data[2][y * frame->linesize[2] + x];
            }
        }
        chroma << QPoint(cb / 16, cr / 16);
    }
}

// Reads a movie back with the library that wrote it, packet by packet.
MovieInfo probe(const QString &path)
{
    MovieInfo info;
    AVFormatContext *format = nullptr;
    // On failure FFmpeg frees the context itself, so returning here leaks nothing.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return info;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (video >= 0) {
            AVStream *stream = format->streams[video];
            info.size = QSize(stream->codecpar->width, stream->codecpar->height);
            info.rate = av_q2d(stream->avg_frame_rate);
            info.h264 = stream->codecpar->codec_id == AV_CODEC_ID_H264;
            const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
            AVCodecContext *decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
            AVPacket *packet = av_packet_alloc();
            AVFrame *frame = av_frame_alloc();
            // The order of the conditions matters: the parameters are copied into the decoder
            // before it is opened, and neither call is reached with a null decoder.
            info.valid = decoder && packet && frame
                && avcodec_parameters_to_context(decoder, stream->codecpar) >= 0
                && avcodec_open2(decoder, codec, nullptr) >= 0;
            // Packets of another stream are skipped but still released, since each successful read
            // hands over a reference that has to be given up before the next one.
            while (info.valid && av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == video) {
                    ++info.frames;
                    if (avcodec_send_packet(decoder, packet) >= 0)
                        collectChroma(decoder, frame, info.chroma);
                }
                av_packet_unref(packet);
            }
            // A null packet tells the decoder that the stream has ended. It then gives out the
            // frames it held back for reordering; without this the last pictures would be absent
            // from `chroma`.
            if (info.valid && avcodec_send_packet(decoder, nullptr) >= 0)
                collectChroma(decoder, frame, info.chroma);
            // These calls accept null pointers, so they also clean up after an allocation that
            // failed above.
            av_frame_free(&frame);
            av_packet_free(&packet);
            avcodec_free_context(&decoder);
        }
    }
    avformat_close_input(&format);
    return info;
}

// A disk that fills up: takes `room` bytes, then refuses every write.
class FillingDevice : public QBuffer
{
public:
    explicit FillingDevice(qint64 room) : m_room(room) {}

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        // A write that would cross the limit is refused whole. With room for 3000 bytes and 2900
        // written, 100 more fit and 101 do not. The position is measured and not the size, so
        // writing again over earlier bytes is still accepted.
        if (pos() + length > m_room)
            return -1;
        return QBuffer::writeData(data, length);
    }

private:
    qint64 m_room;
};

QStringList moviesIn(const QString &folder)
{
    // Hidden files are listed too, so a temporary file left behind under a dot name would be
    // noticed. A folder that does not exist gives an empty list, just as an empty one does.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestTimeLapse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void storeKeepsSeriesApart();
    void storeMakesRoom_data();
    void storeMakesRoom();
    void encoderWritesMovie_data();
    void encoderWritesMovie();
    void encoderFailures_data();
    void encoderFailures();
    void playerShowsPicturesInOrder();
    void seriesAgainstSimulator();
    void cancelledSaveLeavesNoFile();

private:
    // Made in initTestCase(), where a failure can be reported as a test failure, and kept until
    // the test object goes.
    std::unique_ptr<PlatformTestFolders> m_folders;
    QTemporaryDir m_dir;
};

void TestTimeLapse::initTestCase()
{
    m_folders = std::make_unique<PlatformTestFolders>();
    QVERIFY(m_folders->isValid());
    QVERIFY(m_dir.isValid());
}

void TestTimeLapse::storeKeepsSeriesApart()
{
    QTemporaryDir root;
    TimeLapseStore store(root.path());
    const QByteArray jpeg = jpegOf({64, 48}, 1);
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::NoSeries);

    store.setMaxPicturesPerSeries(3);
    const QString first = store.beginSeries();
    QVERIFY(!first.isEmpty());
    // Refused bytes must not use up a place: with the bound at 3, all three pictures after this
    // one are still stored, and only the fourth finds the series full.
    QCOMPARE(store.add(QByteArray("not a picture")), TimeLapseStore::AddResult::NotJpeg);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::Stored);
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::SeriesFull);
    store.endSeries();
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::NoSeries);

    // A second series in the same second gets a folder of its own.
    const QString second = store.beginSeries();
    QVERIFY(!second.isEmpty() && second != first);
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::Stored);
    QCOMPARE(store.series(), QStringList({first, second}));
    // Read by folder path through a static call, so a series that has ended can still be listed.
    // The names count from 1 with leading zeros, which keeps their alphabetical order equal to the
    // order of taking.
    const QStringList pictures = TimeLapseStore::pictures(first);
    QCOMPARE(pictures.size(), 3);
    QVERIFY(pictures.first().endsWith(QLatin1String("00001.jpg")));
    QVERIFY(pictures.last().endsWith(QLatin1String("00003.jpg")));
    // Three pictures in the first series and one in the second. None of the refused ones may have
    // left bytes behind or been counted.
    QCOMPARE(store.totalBytes(), 4 * jpeg.size());
}

void TestTimeLapse::storeMakesRoom_data()
{
    QTest::addColumn<bool>("byFreeSpace");
    QTest::newRow("cache bound") << false;
    QTest::newRow("free space") << true;
}

void TestTimeLapse::storeMakesRoom()
{
    QFETCH(bool, byFreeSpace);
    QTemporaryDir root;
    TimeLapseStore store(root.path());
    const QByteArray jpeg = jpegOf({64, 48}, 2);
    // Room for four pictures in all, one way or the other.
    qint64 used = 0;
    if (byFreeSpace) {
        // The pretended free space shrinks as the store fills: with three pictures stored one more
        // fits above the margin, with four exactly the margin is left. Both rows therefore run
        // into their limit at the same picture.
        store.setFreeSpaceProbe([&](const QString &) {
            return TimeLapseStore::FREE_SPACE_MARGIN + 4 * jpeg.size() - store.totalBytes();
        });
    } else {
        store.setMaxTotalBytes(4 * jpeg.size());
    }
    Q_UNUSED(used)
    const QString oldest = store.beginSeries();
    // Two pictures go into the oldest series, one into the next and one into the current one,
    // which makes the four that fit.
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::Stored);
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::Stored);
    const QString older = store.beginSeries();
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::Stored);
    const QString current = store.beginSeries();
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::Stored);
    // Full: the oldest series goes first, then the next, never the current one.
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::Stored);
    QVERIFY(!QFileInfo::exists(oldest));
    QVERIFY(QFileInfo::exists(older));
    // The fifth picture cost the oldest series its two, leaving 1 + 2 = 3. This one brings the
    // total to 4 again, and the next has to push out the `older` series, after which the current
    // one holds all 4.
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::Stored);
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::Stored);
    QVERIFY(!QFileInfo::exists(older));
    // Only the current series is left and it is not given up for its own next picture, so the
    // store refuses and keeps the four it has.
    QCOMPARE(store.add(jpeg), TimeLapseStore::AddResult::DiskFull);
    QCOMPARE(store.series(), QStringList{current});
    QCOMPARE(TimeLapseStore::pictures(current).size(), 4);
    QVERIFY(store.totalBytes() <= 4 * jpeg.size());
}

void TestTimeLapse::encoderWritesMovie_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QList<int>>("broken"); // indexes written as broken files
    QTest::addColumn<int>("rate");
    QTest::addColumn<QSize>("movieSize");

    const QList<QSize> twenty(20, QSize(640, 480));
    QTest::newRow("20 at 24") << twenty << QList<int>{} << 24 << QSize(640, 480);
    QTest::newRow("one picture at 12") << QList<QSize>{{320, 240}} << QList<int>{} << 12
                                       << QSize(320, 240);
    QTest::newRow("sizes differ: the first one's") << QList<QSize>{{320, 240}, {640, 480},
                                                                 {160, 120}, {300, 300}}
                                                   << QList<int>{} << 30 << QSize(320, 240);
    QTest::newRow("odd sides made even") << QList<QSize>{{321, 241}, {321, 241}} << QList<int>{}
                                         << 24 << QSize(320, 240);
    // The broken ones stand at the start, in the middle and at the end, so the movie has to take
    // its size from a later picture and cannot end on the last one in the list.
    QTest::newRow("broken ones skipped") << QList<QSize>(8, QSize(320, 240)) << QList<int>{0, 3, 7}
                                         << 24 << QSize(320, 240);
}

void TestTimeLapse::encoderWritesMovie()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<int>, broken);
    QFETCH(int, rate);
    QFETCH(QSize, movieSize);

    QTemporaryDir dir;
    QStringList pictures;
    for (int i = 0; i < sizes.size(); ++i) {
        QByteArray bytes = jpegOf(sizes.at(i), i);
        // Two kinds of damage by index: an even one is a JPEG cut to a third, which begins like a
        // proper picture, an odd one is plain text. For {0, 3, 7} the first is cut and the other
        // two are text.
        if (broken.contains(i))
            bytes = i % 2 ? QByteArray("no picture at all") : bytes.left(bytes.size() / 3);
        pictures << writeFile(dir.filePath(QStringLiteral("%1.jpg").arg(i)), bytes);
    }
    const QString moviePath = dir.filePath(QStringLiteral("movie.mp4"));
    QFile movie(moviePath);
    QVERIFY(movie.open(QIODevice::WriteOnly));
    std::atomic<bool> cancelled{false};
    QList<int> progress;
    const TimeLapseEncoder::Result result = TimeLapseEncoder::encode(
        pictures, rate, movie, cancelled, [&](int done, int total) {
            // A mismatch here returns from the lambda only, before the append, so the count of
            // progress reports checked below comes out short as well.
            QCOMPARE(total, int(pictures.size()));
            progress << done;
        });
    // Closing flushes what QFile still buffers; probe() opens the movie by its path and would
    // otherwise read an incomplete file.
    movie.close();

    QCOMPARE(int(result.outcome), int(TimeLapseEncoder::Outcome::Done));
    const int expectedFrames = int(sizes.size() - broken.size());
    QCOMPARE(result.frames, expectedFrames);
    QCOMPARE(result.skipped, int(broken.size()));
    QCOMPARE(result.size, movieSize);
    // Progress is reported once for each picture, skipped ones included: 8 reports for 8 pictures
    // even though 3 are broken and only 5 frames are written.
    QCOMPARE(progress.size(), int(pictures.size()));
    QCOMPARE(progress.last(), int(pictures.size()));

    const MovieInfo info = probe(moviePath);
    QVERIFY(info.valid);
    QVERIFY(info.h264);
    QCOMPARE(info.frames, expectedFrames);
    QCOMPARE(info.size, movieSize);
    QCOMPARE(qRound(info.rate), rate);

    // Every picture in its place and whole: each frame's colour is nearest to that of
    // the picture it should show (pictures are decoded ahead while others are encoded).
    QList<int> kept;
    // Maps a frame to its picture. With 0, 3 and 7 broken out of 8 this is {1, 2, 4, 5, 6}, so
    // frame 2 has to show picture 4.
    for (int i = 0; i < sizes.size(); ++i) {
        if (!broken.contains(i))
            kept << i;
    }
    QCOMPARE(info.chroma.size(), expectedFrames);
    for (int f = 0; f < expectedFrames; ++f) {
        int nearest = -1;
        int best = INT_MAX;
        for (int n : kept) {
            // The squared distance in the (Cb, Cr) plane between the colour a picture was filled
            // with and the one measured in the frame.
            const QPoint d = chromaOf(QColor::fromHsv((n * 37) % 360, 200, 200)) - info.chroma.at(f);
            if (d.x() * d.x() + d.y() * d.y() < best) {
                best = d.x() * d.x() + d.y() * d.y();
                nearest = n;
            }
        }
        // Nearest alone would accept a badly wrong colour as long as no other is closer, so the
        // distance is bounded too: 64 squared units allow a shift of 8 for JPEG and H.264 losses.
        QVERIFY2(nearest == kept.at(f) && best <= 64,
                 qPrintable(QStringLiteral("frame %1 shows picture %2 (distance %3), not %4")
                                .arg(f).arg(nearest).arg(best).arg(kept.at(f))));
    }
}

void TestTimeLapse::encoderFailures_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("outcome");
    QTest::newRow("nothing decodes") << "broken" << int(TimeLapseEncoder::Outcome::NoPictures);
    QTest::newRow("no pictures") << "empty" << int(TimeLapseEncoder::Outcome::NoPictures);
    QTest::newRow("rate out of range") << "rate" << int(TimeLapseEncoder::Outcome::BadRate);
    QTest::newRow("cancelled midway") << "cancel" << int(TimeLapseEncoder::Outcome::Cancelled);
    QTest::newRow("disk fills up") << "full" << int(TimeLapseEncoder::Outcome::WriteFailed);
}

void TestTimeLapse::encoderFailures()
{
    QFETCH(QString, what);
    QFETCH(int, outcome);
    QTemporaryDir dir;
    QStringList pictures;
    for (int i = 0; i < 12 && what != QLatin1String("empty"); ++i) {
        // The broken bytes begin with the JPEG start marker, so they fail in decoding and not at a
        // look at the first two bytes. The space is needed: without it the `b` would be read as
        // another digit of the hex escape.
        const QByteArray bytes = what == QLatin1String("broken") ? QByteArray("\xFF\xD8 broken")
                                                                  : jpegOf({640, 480}, i);
        pictures << writeFile(dir.filePath(QStringLiteral("%1.jpg").arg(i)), bytes);
    }
    // Only the "full" row gets a tight limit, 3000 bytes for twelve 640 x 480 pictures. The others
    // get 2^40 bytes, which they cannot reach.
    FillingDevice out(what == QLatin1String("full") ? 3000 : qint64(1) << 40);
    QVERIFY(out.open(QIODevice::WriteOnly));
    std::atomic<bool> cancelled{false};
    const TimeLapseEncoder::Result result = TimeLapseEncoder::encode(
        pictures, what == QLatin1String("rate") ? 0 : 24, out, cancelled, [&](int done, int) {
            // Set from inside the progress call with 3 of 12 pictures done, so the encoder has to
            // notice the flag while work remains.
            if (what == QLatin1String("cancel") && done == 3)
                cancelled = true;
        });
    QCOMPARE(int(result.outcome), outcome);
}

void TestTimeLapse::playerShowsPicturesInOrder()
{
    QTemporaryDir dir;
    QStringList pictures;
    for (int i = 0; i < 10; ++i) {
        // A broken picture in the middle is passed over.
        const QByteArray bytes = i == 4 ? QByteArray("broken") : jpegOf({320, 240}, i);
        pictures << writeFile(dir.filePath(QStringLiteral("%1.jpg").arg(i)), bytes);
    }
    TimeLapsePlayer player;
    // Set before the pictures are handed over, so that the very first one is already decoded for
    // this size.
    player.setDrawnSize(QSizeF(160, 120));
    QList<int> shown;
    QObject::connect(&player, &TimeLapsePlayer::frameChanged, &player,
                     [&] { shown << player.position(); });
    player.setPictures(pictures);
    QTRY_COMPARE(shown, QList<int>{0});
    // Decoded at the size it is drawn, not the picture's own.
    QCOMPARE(player.frame().size(), QSize(160, 120));
    // The label counts from 1 and includes the broken picture in its total: 10, although only 9
    // can be shown.
    QCOMPARE(player.positionLabel(), QStringLiteral("1 / 10"));

    player.setRate(30);
    QSignalSpy playing(&player, &TimeLapsePlayer::playingChanged);
    player.play();
    QVERIFY(player.isPlaying());
    // Nine pictures at 30 a second take about a third of a second, so 5 seconds is ample even on a
    // slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 5000);
    QCOMPARE(shown, (QList<int>{0, 1, 2, 3, 5, 6, 7, 8, 9}));
    QCOMPARE(player.positionLabel(), QStringLiteral("10 / 10"));

    // Back to any picture, and play from the end starts over.
    player.seek(2);
    QTRY_COMPARE(player.position(), 2);
    shown.clear();
    // A position beyond the end lands on the last picture, index 9. That frame is the first entry
    // in the cleared list, ahead of the 0 with which playing starts over.
    player.seek(99);
    QTRY_COMPARE(player.position(), 9);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 5000);
    QCOMPARE(shown.first(), 9);
    QCOMPARE(shown.at(1), 0);
    QCOMPARE(shown.last(), 9);
}

void TestTimeLapse::seriesAgainstSimulator()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    const QString movies = m_dir.filePath(QStringLiteral("movies"));
    TimeLapse lapse(nullptr, m_dir.filePath(QStringLiteral("cache")), movies);
    PostviewFetcher fetcher;
    fetcher.setDevice(camera.device.get());
    QObject::connect(&fetcher, &PostviewFetcher::pictureFetched, &lapse,
                     [&](const PostviewFetcher::Picture &p) { lapse.addPostview(p.jpeg); });

    // A postview before the series is not kept.
    QSignalSpy fetched(&fetcher, &PostviewFetcher::pictureFetched);
    shootWhenIdle(camera);
    QVERIFY(fetched.wait(5000));

    lapse.beginSeries();
    QVERIFY(lapse.isCollecting());
    constexpr int SHOTS = 20;
    // One shot at a time, each waiting until its postview is counted, so a lost one fails at its
    // own shot and not as a wrong total at the end.
    for (int i = 0; i < SHOTS; ++i) {
        const int before = lapse.pictureCount();
        shootWhenIdle(camera);
        QTRY_COMPARE_WITH_TIMEOUT(lapse.pictureCount(), before + 1, 5000);
    }
    lapse.endSeries();
    QVERIFY(lapse.isCollecting()); // the last postview may still be on its way
    lapse.forceStop();
    QVERIFY(!lapse.isCollecting());

    QList<int> numbers;
    for (const QString &path : lapse.pictures()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(path.startsWith(m_dir.filePath(QStringLiteral("cache"))));
        // The simulator's number is read back from each stored file. An unreadable one becomes -1
        // and breaks the run checked below. Only the steps of one are checked, not the first
        // number, as the shot before the series has already used one up.
        numbers << camsim::CameraSimulator::readPostviewNumber(file.readAll()).value_or(-1);
    }
    QCOMPARE(numbers.size(), SHOTS);
    for (int i = 1; i < SHOTS; ++i)
        QCOMPARE(numbers.at(i), numbers.at(i - 1) + 1);
    QVERIFY(moviesIn(movies).isEmpty());

    lapse.openPlayer();
    QVERIFY(lapse.isPlayerOpen());
    QCOMPARE(lapse.player()->count(), SHOTS);
    QTRY_VERIFY(!lapse.player()->frame().isNull());

    QSignalSpy saved(&lapse, &TimeLapse::movieSaved);
    QSignalSpy progress(&lapse, &TimeLapse::encodeProgressChanged);
    // Encoding goes on after this call returns: the state is visible at once, while the path
    // arrives later through movieSaved().
    lapse.saveMovie();
    QVERIFY(lapse.isEncoding());
    QVERIFY(saved.wait(60000));
    QVERIFY(!lapse.isEncoding());
    QVERIFY(progress.size() >= 2);
    const QString path = saved.first().at(0).toString();
    QVERIFY2(path.startsWith(movies) && path.endsWith(QLatin1String(".mp4")), qPrintable(path));
    QCOMPARE(moviesIn(movies).size(), 1);
    const MovieInfo info = probe(path);
    QCOMPARE(info.frames, SHOTS);
    QCOMPARE(info.size, QSize(1024, 768));
    QCOMPARE(qRound(info.rate), TimeLapsePlayer::DEFAULT_RATE);

    bool scanned = false;
    // Looks for a bridge call, whatever its name, whose first two arguments are the movie's path
    // and its MIME type. Without it nothing would have told the platform of the new file.
    for (const auto &call : camera.bridgeCalls->calls) {
        if (call.second.value(0).toString() == path
            && call.second.value(1).toString() == QLatin1String("video/mp4"))
            scanned = true;
    }
    QVERIFY(scanned);

    // A second save never overwrites the first.
    lapse.saveMovie();
    // wait() needs a further signal, so the one from the first save does not satisfy it.
    QVERIFY(saved.wait(60000));
    QCOMPARE(moviesIn(movies).size(), 2);
}

void TestTimeLapse::cancelledSaveLeavesNoFile()
{
    QTemporaryDir dir;
    TimeLapse lapse(nullptr, dir.filePath(QStringLiteral("cache")),
                    dir.filePath(QStringLiteral("movies")));
    lapse.beginSeries();
    // The folder appears only after the event loop has run, and the pictures need it to exist.
    QTRY_VERIFY(!lapse.seriesFolder().isEmpty());
    // Large pictures and many of them keep the encoder busy long enough for the cancel to arrive
    // while it still works.
    const QByteArray jpeg = jpegOf({1280, 960}, 7);
    for (int i = 0; i < 120; ++i) {
        lapse.addPostview(jpeg);
        QTRY_COMPARE(lapse.pictureCount(), i + 1);
    }
    lapse.forceStop();

    QSignalSpy saved(&lapse, &TimeLapse::movieSaved);
    lapse.saveMovie();
    // Waits for proof that encoding is under way; a cancel before the first picture would not test
    // the removal of a partly written movie.
    QTRY_VERIFY(lapse.encodeProgress() > 0);
    lapse.cancelSave();
    // A cancelled save also ends in movieSaved(), with an empty path, so a listener hears of the
    // end in either case.
    QVERIFY(saved.wait(30000));
    QVERIFY(saved.first().at(0).toString().isEmpty());
    QVERIFY(lapse.savedMoviePath().isEmpty());
    QCOMPARE(moviesIn(dir.filePath(QStringLiteral("movies"))), QStringList());
}

QTEST_MAIN(TestTimeLapse)
#include "tst_timelapse.moc"
