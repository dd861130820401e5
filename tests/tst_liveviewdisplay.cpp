/*
 * Drives a LiveViewDisplay against a simulated camera and checks how it reads the stream, restarts
 * it, hands pictures to its three layers and stops. The simulator is told to misbehave through
 * stream and API faults; the tests then compare its traffic log with the status reports the
 * display sent, both in milliseconds. Picture stamps tie what was sent to what was shown. A second
 * group calls the JPEG decoder and scaler directly, without a camera. Each test gets a new camera
 * and display from init, and most wait in the event loop, so their time limits have slack on both
 * sides.
 */
#include "LiveViewTestCamera.h"
#include "ScriptedHttpServer.h"
#include "cameraremoteapi/DeviceUtil.h"
#include "cameraremoteapi/LiveViewDisplay.h"
#include "cameraremoteapi/LiveViewJpeg.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <QtTest>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

using camsim::ApiFault;
using camsim::StreamFault;

namespace {

// The list is a local static, built at its first use. It outlives the tests, so init has to clear
// it.
QStringList &liveViewLog()
{
    static QStringList lines;
    return lines;
}

// Set by initTestCase when the capturing handler is installed. Until then it is null and
// captureLiveViewLog must not run.
QtMessageHandler previousHandler = nullptr;

// Keeps the live view messages for the tests and passes the rest on, so QtTest's own output still
// appears. A kept message is not printed.
void captureLiveViewLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category can be null, so it is tested before the names are compared.
    if (context.category && qstrcmp(context.category, "sorvane.liveview") == 0) {
        liveViewLog().append(message);
        return;
    }
    previousHandler(type, context, message);
}

// Spares the tables from filling a StreamFault by hand; kinds that need no numbers take the
// defaults.
StreamFault streamFault(StreamFault::Kind kind, int count = 1, int chunkBytes = 1)
{
    StreamFault fault;
    fault.kind = kind;
    fault.count = count;
    fault.chunkBytes = chunkBytes;
    return fault;
}

} // namespace

// These types travel through QtTest data tables, which store their values as QVariant.
Q_DECLARE_METATYPE(StreamFault::Kind)
Q_DECLARE_METATYPE(ApiFault::Kind)
Q_DECLARE_METATYPE(LiveViewDisplay::LoadedStep)

// `picture` as a baseline JPEG whose chroma is sampled `h` x `v` times less than luma
// (0: grey only), written by libjpeg itself: Qt's writer offers one sampling only.
QByteArray jpegSampled(const QImage &picture, int h, int v)
{
    // Three bytes per pixel in the order red, green, blue, which is what JCS_RGB with three
    // components reads.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    // Must be in place before jpeg_create_compress, which can already report errors. The standard
    // handler ends the process on a fatal error, so no return value is checked below.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Starting from null and 0 makes libjpeg allocate the buffer itself and enlarge it as needed;
    // it then belongs to the caller.
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so that has to be set first. It also fills in sampling factors, which
    // is why the wanted ones are written after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (h == 0) {
        jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    } else {
        // Factors are relative to the largest one, so chroma stays at 1 while luma carries h and
        // v. With 2 and 2, a 64x48 picture gets chroma planes of 32x24.
        info.comp_info[0].h_samp_factor = h;
        info.comp_info[0].v_samp_factor = v;
        for (int c = 1; c < 3; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar *>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last bytes and only then are out and size final. Destroying the
    // compressor does not free the buffer.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied here, so the buffer can be freed on the next line.
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// The size the decoder's DCT scaling gives a picture of `full` drawn into `area` (libjpeg
// rounds up).
QSize reducedSize(QSize full, QSizeF area, bool cover)
{
    // Adding 7 before the division rounds up: 33 pixels at 4 eighths are 16.5 and come out as 17.
    const int eighths = LiveViewJpeg::scaleEighths(full, area, cover);
    return QSize((full.width() * eighths + 7) / 8, (full.height() * eighths + 7) / 8);
}

class TestLiveViewDisplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void refreshInterval_data();
    void refreshInterval();

    void streamsNewestPicture_data();
    void streamsNewestPicture();
    void zeroJpegEmptiesBufferAndSkipsPadding();
    void badHeaderRestarts_data();
    void badHeaderRestarts();
    void streamEndRestarts_data();
    void streamEndRestarts();
    void streamThatNeverDeliversIsPaced();
    void streamThatFailsAfterOnePacketIsPaced();
    void screenShowsThePictureOfTwoTicksAgo();
    void heldStreamHandsOverEveryPictureInTime_data();
    void heldStreamHandsOverEveryPictureInTime();
    void slowDecodeHoldsBackOnePicture();
    void quitDoesNotWaitForAHungDecode();
    void drippedStreamRestartsAtPacketDeadline();
    void decodeJpeg_data();
    void decodeJpeg();
    void decodeReusesUnsharedPicture();
    void planesGiveTheConvertedPicture_data();
    void planesGiveTheConvertedPicture();
    void everyInstructionSetGivesTheSamePicture_data();
    void everyInstructionSetGivesTheSamePicture();
    void scaledPicture_data();
    void scaledPicture();
    void stalledStreamRestartsFromFirstByte_data();
    void stalledStreamRestartsFromFirstByte();
    void streamWithoutFirstDataRestarts();
    void failedStartRetried_data();
    void failedStartRetried();
    void startAnswerWithoutStreamRetried_data();
    void startAnswerWithoutStreamRetried();
    void forceStopSilencesAndBlanks();

private:
    // Returns false if that many pictures are not reported within ten seconds. Being a plain bool,
    // it must be wrapped in QVERIFY by the caller.
    bool startStreaming(int oks = 3);
    // Clears the stream fault as soon as the camera is asked to stop the live view, so
    // that the stream opened by the restart is a sound one.
    void clearStreamFaultOnStop();

    // The display works with the camera's device, so it has to go first. Members are destroyed in
    // reverse order, which fits this, and cleanup does the same by hand.
    std::unique_ptr<LiveViewTestCamera> m_camera;
    std::unique_ptr<LiveViewDisplay> m_display;
    StatusRecord m_status;
};

void TestLiveViewDisplay::initTestCase()
{
    // Stops the run unless the script has set its variable; a failure here keeps the other tests
    // from running.
    QVERIFY2(qEnvironmentVariable("SORVANE_IN_NETNS") == QLatin1String("1"),
             "run inside scripts/netns.sh");
    // Without the rule the debug messages could be filtered out before they reach the handler, and
    // checks on the log would find nothing.
    QLoggingCategory::setFilterRules(QStringLiteral("sorvane.liveview.debug=true"));
    previousHandler = qInstallMessageHandler(captureLiveViewLog);
}

void TestLiveViewDisplay::init()
{
    m_camera = std::make_unique<LiveViewTestCamera>();
    QVERIFY(m_camera->start());
    m_display = std::make_unique<LiveViewDisplay>();
    // The record is replaced and attached before any test starts a stream, so no report is missed
    // and none from an earlier test is counted.
    m_status = StatusRecord();
    m_status.watch(m_display.get());
    liveViewLog().clear();
}

void TestLiveViewDisplay::cleanup()
{
    // Display before camera: the display was given a bare pointer to the camera's device.
    m_display.reset();
    m_camera.reset();
}

bool TestLiveViewDisplay::startStreaming(int oks)
{
    // init binds the display to the device and must come before startLiveView. The wait runs the
    // event loop and ends as soon as enough pictures are in.
    m_display->init(m_camera->device.get());
    m_display->startLiveView();
    return QTest::qWaitFor([&] { return m_status.oks() >= oks; }, 10000);
}

void TestLiveViewDisplay::clearStreamFaultOnStop()
{
    auto *sim = &m_camera->sim;
    // The handler must disconnect itself, but the handle exists only once connect has returned.
    // Sharing it through a pointer lets the lambda read the value stored afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(sim, &camsim::CameraSimulator::received, this,
                          [sim, connection](const camsim::LogEntry &entry) {
                              // Other requests pass by and leave the fault standing.
                              if (entry.apiMethod != QLatin1String("stopLiveview"))
                                  return;
                              sim->setStreamFault(StreamFault());
                              // Works once only: a fault set later in the same test is not cleared
                              // by a second stop.
                              disconnect(*connection);
                          });
}

void TestLiveViewDisplay::streamsNewestPicture_data()
{
    QTest::addColumn<StreamFault>("fault");
    QTest::newRow("whole packets") << StreamFault();
    // Pieces of 97 bytes cut the packets at changing places, headers included, so the reader has
    // to carry on from half-read parts.
    QTest::newRow("split over many arrivals") << streamFault(StreamFault::Kind::Split, 1, 97);
    QTest::newRow("burst of packets in one write") << streamFault(StreamFault::Kind::Burst, 15);
}

void TestLiveViewDisplay::streamsNewestPicture()
{
    QFETCH(StreamFault, fault);
    quint32 lastSent = 0;
    connect(&m_camera->sim, &camsim::CameraSimulator::framesSent, this,
            [&](quint32 frame) { lastSent = frame; });
    // Set before the start, so the fault holds from the first packet on.
    m_camera->sim.setStreamFault(fault);
    QVERIFY(startStreaming(20));

    // Each picture is whole when reported, and they come in order.
    quint32 previous = 0;
    for (const auto &report : m_status.since(0, LiveViewResponseStatusEvent::OK)) {
        QVERIFY(report.frame);
        // Numbers must rise, but gaps are allowed here. heldStreamHandsOverEveryPictureInTime asks
        // for the stricter step of exactly one.
        QVERIFY2(report.frame->frameNumber > previous, "pictures out of order");
        previous = report.frame->frameNumber;
    }
    // The frame buffer keeps up with the camera: a backlog left by several packets in
    // one arrival would keep it many frames behind.
    for (int i = 0; i < 10; ++i) {
        // Ten looks, 37 ms apart, spread over more than a third of a second, so one lucky moment
        // is not enough to pass.
        QTest::qWait(37);
        const auto inBuffer
            = camsim::CameraSimulator::readFrameStamp(m_display->getJpegByteArray());
        QVERIFY(inBuffer);
        // The subtraction is unsigned. A buffer number above lastSent would wrap to a huge value
        // and fail as well.
        QVERIFY2(lastSent - inBuffer->frameNumber <= 2,
                 qPrintable(QStringLiteral("buffer holds %1, camera sent %2")
                                .arg(inBuffer->frameNumber)
                                .arg(lastSent)));
    }
    // A missing stopLiveview shows that the stream was never restarted to get here.
    QVERIFY(!m_camera->firstTraffic(QStringLiteral("stopLiveview")));
    // The pictures reach a layer decoded.
    QTRY_VERIFY(m_display->visibleLayer() >= 0);
    QCOMPARE(m_display->layer(m_display->visibleLayer()).picture.size(), QSize(640, 480));
}

void TestLiveViewDisplay::zeroJpegEmptiesBufferAndSkipsPadding()
{
    QVERIFY(startStreaming());
    bool sawEmpty = false;
    QTimer poll;
    // An interval of 0 fires on each pass of the event loop. The buffer is empty only until the
    // next picture arrives, which a slower poll could miss.
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, this,
            [&] { sawEmpty = sawEmpty || m_display->getJpegByteArray().isEmpty(); });
    poll.start();
    const int oksBefore = m_status.oks();
    m_camera->sim.setStreamFault(streamFault(StreamFault::Kind::ZeroJpeg));
    // Both halves are needed: the buffer was seen empty, and ten more pictures came through after
    // the fault was set.
    QVERIFY(QTest::qWaitFor([&] { return sawEmpty && m_status.oks() >= oksBefore + 10; }, 5000));
    // No "OK" for the empty packet, and the reader stayed in step behind its padding.
    for (const auto &report : m_status.since(0, LiveViewResponseStatusEvent::OK))
        QVERIFY(report.frame);
    QVERIFY(!m_camera->firstTraffic(QStringLiteral("stopLiveview")));
}

void TestLiveViewDisplay::badHeaderRestarts_data()
{
    QTest::addColumn<StreamFault::Kind>("kind");
    // The message tells which header check rejected the packet; without it a restart for some
    // other reason would pass too.
    QTest::addColumn<QString>("logLine");
    QTest::newRow("common header")
        << StreamFault::Kind::BadCommonHeader << "LiveViewDisplay.Common Header is strange";
    QTest::newRow("payload header")
        << StreamFault::Kind::BadPayloadHeader << "LiveViewDisplay.Payload Header is strange";
}

void TestLiveViewDisplay::badHeaderRestarts()
{
    QFETCH(StreamFault::Kind, kind);
    QFETCH(QString, logLine);
    QVERIFY(startStreaming());
    // Armed before the fault is set, so the stop that follows cannot slip by.
    clearStreamFaultOnStop();
    // Taken before the fault, so the searches below ignore traffic from the healthy start.
    const qint64 faultAt = nowMs();
    m_camera->sim.setStreamFault(streamFault(kind));

    // Waits for the whole chain: a stop after the fault, then three pictures later than that stop.
    // Pictures from before it do not count.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const auto stop = m_camera->firstTraffic(QStringLiteral("stopLiveview"), faultAt);
            return stop && m_status.oks(*stop) >= 3;
        },
        10000));
    const auto stop = m_camera->firstTraffic(QStringLiteral("stopLiveview"), faultAt);
    const auto start = m_camera->firstTraffic(QStringLiteral("startLiveview"), *stop);
    QVERIFY2(start, "no startLiveview behind the stopLiveview");
    QVERIFY(liveViewLog().contains(logLine));
    // The first picture after the new start must carry a readable stamp, so the new stream was
    // read in step from its beginning.
    QVERIFY(m_status.since(*start, LiveViewResponseStatusEvent::OK).first().frame);
}

void TestLiveViewDisplay::streamEndRestarts_data()
{
    QTest::addColumn<StreamFault::Kind>("kind");
    // One stream closes in good order, the other breaks off inside a packet; the same recovery is
    // expected of both.
    QTest::newRow("orderly end") << StreamFault::Kind::OrderlyEnd;
    QTest::newRow("dropped mid-packet") << StreamFault::Kind::CloseConnection;
}

void TestLiveViewDisplay::streamEndRestarts()
{
    QFETCH(StreamFault::Kind, kind);
    QVERIFY(startStreaming());
    clearStreamFaultOnStop();
    const qint64 faultAt = nowMs();
    m_camera->sim.setStreamFault(streamFault(kind));

    // The first 500 ms after the fault are left out, so pictures still in flight do not pass for a
    // recovered stream.
    QVERIFY(QTest::qWaitFor([&] { return m_status.oks(faultAt + 500) > 3; }, 10000));
    const auto stop = m_camera->firstTraffic(QStringLiteral("stopLiveview"), faultAt);
    QVERIFY(stop);
    // Two seconds is well below the 5000 ms idle time-out, so the closed connection itself must
    // have caused the restart.
    QVERIFY2(*stop - faultAt < 2000, "the restart came late");
    QVERIFY(m_camera->firstTraffic(QStringLiteral("startLiveview"), *stop));
}

void TestLiveViewDisplay::streamThatNeverDeliversIsPaced()
{
    // Every new stream starts with a bad header: the restarts must come about once a
    // second, not as fast as the camera can answer.
    QVERIFY(startStreaming());
    const qint64 faultAt = nowMs();
    // clearStreamFaultOnStop is left out on purpose of the test's subject: each stream opened by a
    // restart has to fail as well.
    m_camera->sim.setStreamFault(streamFault(StreamFault::Kind::BadCommonHeader));
    QTest::qWait(3500);
    int starts = 0;
    for (const auto &[name, ms] : m_camera->liveViewTraffic())
        starts += name == QLatin1String("startLiveview") && ms >= faultAt;
    // About one start a second gives three or four in 3500 ms. The range of 2 to 6 allows for a
    // slow machine but not for an unpaced loop.
    QVERIFY2(starts >= 2 && starts <= 6, qPrintable(QString::number(starts)));
    // Reports every 500 ms would make seven in this time; five are asked for.
    QVERIFY(m_status.since(faultAt, LiveViewResponseStatusEvent::WAITING).size() >= 5);

    const qint64 clearedAt = nowMs();
    m_camera->sim.setStreamFault(StreamFault());
    // Pacing must not end in giving up: once the camera is sound, pictures return without a new
    // startLiveView.
    QVERIFY(QTest::qWaitFor([&] { return m_status.oks(clearedAt) > 0; }, 5000));
}

void TestLiveViewDisplay::streamThatFailsAfterOnePacketIsPaced()
{
    // Every new stream gives one whole picture and ends: the first end restarts at once,
    // the ones after it about once a second.
    QVERIFY(startStreaming());
    const qint64 faultAt = nowMs();
    // Here a picture does arrive each time, so a pause that is dropped after any success would let
    // the restarts run free.
    m_camera->sim.setStreamFault(streamFault(StreamFault::Kind::OrderlyEnd));
    QTest::qWait(3500);
    int starts = 0;
    for (const auto &[name, ms] : m_camera->liveViewTraffic())
        starts += name == QLatin1String("startLiveview") && ms >= faultAt;
    QVERIFY2(starts >= 2 && starts <= 6, qPrintable(QString::number(starts)));
    const auto firstStop = m_camera->firstTraffic(QStringLiteral("stopLiveview"), faultAt);
    QVERIFY(firstStop);
    // Measured on the stop request, which opens the restart. A stream that had been running well
    // must not be made to wait.
    QVERIFY2(*firstStop - faultAt < 1000, "the first restart came late");

    const qint64 clearedAt = nowMs();
    m_camera->sim.setStreamFault(StreamFault());
    // The failing streams deliver one picture each, so a single OK proves nothing. More than five,
    // later than 1500 ms after clearing, need a stream that keeps going.
    QVERIFY(QTest::qWaitFor([&] { return m_status.oks(clearedAt + 1500) > 5; }, 8000));
}

// While one picture decodes slowly, the ticks behind it do not queue up: the picture
// decoded next is the newest one a tick gave, not an older one that waited.
// Steadily, the screen shows the oldest of the three layers' pictures, given two ticks
// ago: a covered layer's decoded picture is there when the layer comes to the top.
void TestLiveViewDisplay::screenShowsThePictureOfTwoTicksAgo()
{
    QVERIFY(startStreaming());
    // Gives the frame number of a layer's picture, or -1 if it has none to read. The signed 64-bit
    // result leaves room for that -1.
    const auto stampOf = [this](int layer) {
        const auto stamp = camsim::CameraSimulator::readFrameStamp(m_display->layer(layer).source);
        return stamp ? qint64(stamp->frameNumber) : qint64(-1);
    };
    // Every layer given a picture; the newest may still be decoding.
    QTRY_VERIFY(stampOf(0) >= 0 && stampOf(1) >= 0 && stampOf(2) >= 0);
    int checked = 0;
    QString wrong;
    // Checked at each change of the display. With layers holding 10, 11 and 12, the visible one
    // must be the one with 10.
    const auto connection = connect(m_display.get(), &LiveViewDisplay::displayChanged, this, [&] {
        const int visible = m_display->visibleLayer();
        const qint64 oldest = std::min({stampOf(0), stampOf(1), stampOf(2)});
        // A failing QVERIFY would only leave the lambda, so the finding is kept as text and
        // checked after the wait.
        if (visible < 0 || stampOf(visible) != oldest)
            wrong = QStringLiteral("showed %1, oldest %2").arg(stampOf(visible)).arg(oldest);
        ++checked;
    });
    QTest::qWait(1500);
    // The lambda refers to locals of this test, so it is detached before they are judged.
    disconnect(connection);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Ticks 100 ms apart make about 15 changes in 1500 ms. The lower limit rules out a pass with
    // nothing checked.
    QVERIFY(checked >= 10);
}

void TestLiveViewDisplay::heldStreamHandsOverEveryPictureInTime_data()
{
    QTest::addColumn<StreamFault>("fault");
    QTest::newRow("whole packets") << StreamFault();
    QTest::newRow("split over many arrivals") << streamFault(StreamFault::Kind::Split, 1, 97);
    // More than the connection holds back: read partly as it comes, partly at the ticks.
    QTest::newRow("burst beyond the hold") << streamFault(StreamFault::Kind::Burst, 120);
}

// Once a stream flows its bytes wait for the tick: the tick must still hand over the
// newest picture the camera has sent, and every packet must still be reported, in order.
void TestLiveViewDisplay::heldStreamHandsOverEveryPictureInTime()
{
    QFETCH(StreamFault, fault);
    quint32 lastSent = 0;
    connect(&m_camera->sim, &camsim::CameraSimulator::framesSent, this,
            [&](quint32 frame) { lastSent = frame; });
    // In place before the stream opens, so the reader meets the fault from the first packet,
    // including the time before it starts to hold bytes back.
    m_camera->sim.setStreamFault(fault);
    QVERIFY(startStreaming());
    // The start-up pictures lie before this moment and are left out of the order check below.
    const qint64 from = nowMs();
    qint64 newestGiven = -1;
    int ticks = 0;
    QString late;
    const auto connection = connect(m_display.get(), &LiveViewDisplay::displayChanged, this, [&] {
        qint64 newest = -1;
        // The newest stamp in the three layers is what the latest tick handed over.
        for (int i = 0; i < 3; ++i) {
            if (const auto stamp
                = camsim::CameraSimulator::readFrameStamp(m_display->layer(i).source))
                newest = std::max<qint64>(newest, stamp->frameNumber);
        }
        // displayChanged is also sent when a finished decode reaches the screen. Only a new
        // highest stamp means that a tick has passed.
        if (newest == newestGiven)
            return; // not a tick: a decoded picture came to the top
        newestGiven = newest;
        ++ticks;
        // The packet the camera wrote last may still be on its way.
        if (qint64(lastSent) - newest > 1)
            late = QStringLiteral("handed over %1, camera sent %2").arg(newest).arg(lastSent);
    });
    QTest::qWait(1500);
    disconnect(connection);
    QVERIFY2(late.isEmpty(), qPrintable(late));
    // 1500 ms at 100 ms a tick gives 15, with room for two more or three fewer.
    QVERIFY2(ticks >= 12 && ticks <= 17, qPrintable(QString::number(ticks)));

    const auto reports = m_status.since(from, LiveViewResponseStatusEvent::OK);
    QVERIFY(reports.size() >= 30);
    for (int i = 1; i < reports.size(); ++i) {
        QVERIFY(reports[i].frame && reports[i - 1].frame);
        // A step of exactly 1 means that no packet was skipped or reported twice, although the
        // layers receive far fewer pictures than the camera sends.
        QCOMPARE(reports[i].frame->frameNumber, reports[i - 1].frame->frameNumber + 1);
    }
    // A WAITING report comes after 500 ms without a picture, so an empty list shows that holding
    // bytes back left no such gap.
    QVERIFY(m_status.since(from, LiveViewResponseStatusEvent::WAITING).isEmpty());
}

void TestLiveViewDisplay::slowDecodeHoldsBackOnePicture()
{
    // The decoder runs beside the test's own thread, hence the atomic flag here and the mutex
    // around the list.
    std::atomic<bool> release {false};
    QMutex mutex;
    QList<qint64> frames; // the stamps of the pictures the decoder was given
    // Installed before the stream starts, so the very first decode already hangs.
    m_display->setDecoder([&](const QByteArray &jpeg, const std::atomic<bool> &cancelled) {
        const auto stamp = camsim::CameraSimulator::readFrameStamp(jpeg);
        {
            QMutexLocker locker(&mutex);
            frames.append(stamp ? stamp->frameNumber : -1);
        }
        // Watching cancelled as well lets the display be torn down even if the test fails before
        // release is set.
        while (!release.load() && !cancelled.load())
            QThread::msleep(2);
        return LiveViewDisplay::decodeJpeg(jpeg, cancelled);
    });
    // Returns a copy made under the lock, so the checks never read the list while the decoder
    // appends to it.
    const auto decoded = [&] {
        QMutexLocker locker(&mutex);
        return frames;
    };
    QVERIFY(startStreaming());
    QTRY_COMPARE(decoded().size(), 1);
    QTest::qWait(1000); // ten ticks behind the hung decode
    // Still one: the ticks have handed over new pictures, yet no second decode was begun beside
    // the first.
    QCOMPARE(decoded().size(), 1);
    // The newest picture a tick has handed to a layer.
    qint64 newest = -1;
    for (int i = 0; i < 3; ++i) {
        if (const auto stamp = camsim::CameraSimulator::readFrameStamp(m_display->layer(i).source))
            newest = std::max<qint64>(newest, stamp->frameNumber);
    }
    // Shows that pictures really moved on during the hang; otherwise the comparison after the
    // release would prove nothing.
    QVERIFY(newest > decoded().first());
    // Stays set, so later decodes pass straight through the wait.
    release = true;
    QTRY_VERIFY(decoded().size() >= 2);
    // At least, not exactly: another tick may bring a newer picture between reading newest and the
    // release.
    QVERIFY2(decoded().at(1) >= newest,
             qPrintable(QStringLiteral("decoded %1 after %2, newest %3")
                            .arg(decoded().at(1))
                            .arg(decoded().first())
                            .arg(newest)));
    QTRY_VERIFY(m_display->visibleLayer() >= 0);
}

// Going away cancels a decode that would never end by itself; without that, this test
// hangs until its time-out.
void TestLiveViewDisplay::quitDoesNotWaitForAHungDecode()
{
    std::atomic<bool> started {false};
    m_display->setDecoder([&](const QByteArray &, const std::atomic<bool> &cancelled) {
        started = true;
        // Leaves only on cancel. The null picture it returns then is not looked at.
        while (!cancelled.load())
            QThread::msleep(2);
        return QImage();
    });
    QVERIFY(startStreaming());
    // The decode must be under way before the display is destroyed, or the destructor would have
    // nothing to cancel.
    QTRY_VERIFY(started.load());
    m_display.reset();
}

// A stream whose bytes keep coming, each inside the idle time-out, but never make a
// packet: restarted once the packet deadline has passed.
void TestLiveViewDisplay::drippedStreamRestartsAtPacketDeadline()
{
    // Declared ahead of the server, whose handler reads it by reference. It is filled in once the
    // server can give its address, before any request is made.
    QUrl streamUrl;
    ScriptedHttpServer http([&](const ScriptedRequest &request) {
        ScriptedResponse response;
        // API calls carry a JSON body with a method. The request for the stream has none, so an
        // empty method picks the dripping answer.
        const QString method = QJsonDocument::fromJson(request.body)
                                   .object()
                                   .value(QLatin1String("method"))
                                   .toString();
        if (method == QLatin1String("startLiveview")) {
            response.body = R"({"result": [")" + streamUrl.toEncoded() + R"("], "id": 1})";
        } else if (method.isEmpty()) {
            // Something arrives every 100 ms, so the 5000 ms idle time-out never strikes; only the
            // deadline for a whole packet can end this stream.
            response.action = ScriptedResponse::Action::Drip;
            response.body = camsim::CameraSimulator::makePacket(
                1, camsim::CameraSimulator::makeFrameJpeg(1, 0, QSize(64, 48), 70), 0);
            response.contentType = "application/octet-stream";
            response.dripIntervalMs = 100; // the packet would take minutes
        } else {
            // Other calls, the stop among them, get a plain success so that the restart can go on.
            response.body = R"({"result": [0], "id": 1})";
        }
        return response;
    });
    streamUrl = http.url(QStringLiteral("/stream"));
    // parse returns something that may be empty and is dereferenced directly, so the description
    // made here has to be a valid one.
    Device device(*DeviceDescription::parse(camsim::DescriptionDocument::make(
        {}, QStringLiteral("test"), http.url(QStringLiteral("/sony")))));
    const auto starts = [&] {
        // Counted in the server's own record. The second start is the sign of the restart.
        int n = 0;
        for (const ScriptedRequest &request : http.requests())
            n += request.body.contains("\"startLiveview\"");
        return n;
    };
    QElapsedTimer clock;
    clock.start();
    m_display->init(&device);
    m_display->startLiveView();
    QTRY_VERIFY_WITH_TIMEOUT(starts() >= 2, LiveViewDisplay::LIVE_VIEW_PACKET_DEADLINE + 5000);
    // The lower limit, nine tenths of the deadline, rules out a restart for an earlier reason such
    // as the idle time-out.
    QVERIFY(clock.elapsed() >= LiveViewDisplay::LIVE_VIEW_PACKET_DEADLINE * 9 / 10);
    QCOMPARE(m_status.oks(), 0);
    // The device and the server are locals and end with this function, while the display lives on
    // until cleanup, so it is stopped first.
    m_display->forceStop();
}

void TestLiveViewDisplay::decodeJpeg_data()
{
    const QByteArray jpeg = camsim::CameraSimulator::makeFrameJpeg(1, 0, QSize(64, 48), 70);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QSize>("size"); // invalid: no picture
    QTest::addColumn<QSizeF>("area"); // drawn into, device pixels; empty: full size
    QTest::addColumn<bool>("cover");

    QTest::newRow("live view picture") << jpeg << false << QSize(64, 48) << QSizeF() << false;
    // Out at the size it is drawn at (scaled in the DCT by halvings, the rest of the way
    // by the decoder's own pass), never enlarged.
    QTest::newRow("drawn at half") << jpeg << false << QSize(32, 24) << QSizeF(32, 96) << false;
    QTest::newRow("drawn at a quarter")
        << jpeg << false << QSize(16, 12) << QSizeF(16, 12) << false;
    // 40 / 64 is 0.625, and 48 * 0.625 is 30. The factor is not a plain halving, so the last step
    // needs the scaling pass.
    QTest::newRow("drawn a little above half")
        << jpeg << false << QSize(40, 30) << QSizeF(40, 30) << false;
    // 45 / 64 * 48 is 33.75, which is rounded to 34. The area height of 200 does not matter
    // because the width is the tighter limit.
    QTest::newRow("drawn at an odd width")
        << jpeg << false << QSize(45, 34) << QSizeF(45, 200) << false;
    QTest::newRow("drawn larger") << jpeg << false << QSize(64, 48) << QSizeF(640, 480) << false;
    // Covering takes the larger factor: 20 / 48 against 10 / 64. The width becomes 64 * 20 / 48 =
    // 26.7, rounded to 27, and spills over the area.
    QTest::newRow("zoomed, covering a narrow area")
        << jpeg << false << QSize(27, 20) << QSizeF(10, 20) << true;
    // Here 100 / 48 is above 1, so the picture would have to grow and stays at 64x48 instead.
    QTest::newRow("zoomed, covering a tall area")
        << jpeg << false << QSize(64, 48) << QSizeF(20, 100) << true;
    QTest::newRow("not a picture")
        << QByteArray("\xFF\xD8not a jpeg", 13) << false << QSize() << QSizeF() << false;
    // The flag is already set when the decode begins, and sound bytes must still give no picture.
    QTest::newRow("no longer wanted") << jpeg << true << QSize() << QSizeF() << false;
    // The frame header claims 8000 x 8000 pixels; refused before anything is allocated.
    QByteArray huge = jpeg;
    // FF C0 opens the baseline frame header. Behind the marker come two length bytes and one
    // precision byte, so height and width start at offset 5 with two bytes each; 1F40 is 8000.
    const qsizetype sof = huge.indexOf("\xFF\xC0");
    QVERIFY(sof > 0);
    huge.replace(sof + 5, 4, QByteArray::fromHex("1F401F40"));
    QTest::newRow("too many pixels") << huge << false << QSize() << QSizeF() << false;
    // Each scan of a progressive picture is a pass over all of it: a count no camera
    // writes is refused before any pass.
    QByteArray scans = jpeg;
    // The scan markers are only payload of a comment segment, FF FE. With the picture's own scan
    // they add up to more than MAX_JPEG_SCANS.
    QByteArray comment = QByteArray("\xFF\xDA").repeated(LiveViewDisplay::MAX_JPEG_SCANS);
    // A segment's length field counts its own two bytes but not the marker, hence the + 2, written
    // with the high byte first.
    comment.prepend(QByteArray("\xFF\xFE") + char(((comment.size() + 2) >> 8) & 0xFF)
                    + char((comment.size() + 2) & 0xFF));
    // Offset 2 is right behind the start-of-image marker, where a segment may stand.
    scans.insert(2, comment);
    QTest::newRow("too many scans") << scans << false << QSize() << QSizeF() << false;
}

void TestLiveViewDisplay::decodeJpeg()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cancelled);
    QFETCH(QSize, size);
    QFETCH(QSizeF, area);
    QFETCH(bool, cover);
    const std::atomic<bool> flag {cancelled};
    // An empty area takes the overload without one, so the table tests both ways in.
    const QImage picture = area.isEmpty()
        ? LiveViewDisplay::decodeJpeg(bytes, flag)
        : LiveViewDisplay::decodeJpeg(bytes, area, cover, QImage(), flag);
    // An invalid size in the table stands for a null picture, so the one comparison covers success
    // and refusal.
    QCOMPARE(picture.isNull(), !size.isValid());
    if (size.isValid()) {
        QCOMPARE(picture.size(), size);
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        // The simulator's scene is not black: the rows were really written.
        QVERIFY(picture.pixel(size.width() / 2, size.height() / 2) != qRgb(0, 0, 0));
        // What the screen would have drawn from the full picture: same place, same colours.
        const QImage expected = LiveViewDisplay::decodeJpeg(bytes, flag)
                                    .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        qint64 difference = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = picture.pixel(x, y), b = expected.pixel(x, y);
                difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b))
                    + qAbs(qBlue(a) - qBlue(b));
            }
        }
        // The mean difference per colour value. At 32x24 there are 2304 values, so the total has
        // to stay below 9216.
        const double perChannel = double(difference) / (3.0 * size.width() * size.height());
        QVERIFY2(perChannel < 4, qPrintable(QString::number(perChannel)));
    }
}

void TestLiveViewDisplay::scaledPicture_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::newRow("1x1 stays") << QSize(1, 1) << QSize(1, 1);
    // The width shrinks to 1 while the height is already 1, so there is no second row to blend
    // with.
    QTest::newRow("a row to one pixel") << QSize(5, 1) << QSize(1, 1);
    QTest::newRow("a column to one pixel") << QSize(1, 6) << QSize(1, 1);
    // Neither side shrinks by a whole number, so source and target pixels do not line up.
    QTest::newRow("odd sizes") << QSize(9, 7) << QSize(5, 3);
    QTest::newRow("live view to portrait") << QSize(640, 480) << QSize(360, 270);
}

// One colour stays exactly that colour; the left and right halves keep their sides.
void TestLiveViewDisplay::scaledPicture()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QImage plain(from, QImage::Format_RGB32);
    plain.fill(qRgb(10, 200, 77));
    const QImage out = LiveViewJpeg::scaled(plain, to);
    QCOMPARE(out.size(), to);
    QCOMPARE(out.format(), QImage::Format_RGB32);
    for (int y = 0; y < to.height(); ++y) {
        for (int x = 0; x < to.width(); ++x)
            QCOMPARE(out.pixel(x, y), qRgb(10, 200, 77));
    }
    // Only the last two rows of the table go on from here; the others are too narrow to hold two
    // halves.
    if (from.width() < 4 || to.width() < 2)
        return;
    // Shares its pixels with plain until the first setPixel, which then makes a copy. For a width
    // of 9, columns 4 to 8 turn blue.
    QImage halves = plain;
    for (int y = 0; y < from.height(); ++y) {
        for (int x = from.width() / 2; x < from.width(); ++x)
            halves.setPixel(x, y, qRgb(0, 0, 255));
    }
    const QImage split = LiveViewJpeg::scaled(halves, to);
    // Just the outermost columns are compared, since near the middle the scaler may mix the two
    // colours.
    for (int y = 0; y < to.height(); ++y) {
        QCOMPARE(split.pixel(0, y), qRgb(10, 200, 77));
        QCOMPARE(split.pixel(to.width() - 1, y), qRgb(0, 0, 255));
    }
    // Written into a picture that may be reused, not into one held elsewhere.
    QImage reuse(to, QImage::Format_RGB32);
    // constBits does not detach, so the address found here is the one the scaler has to write to.
    const uchar *bits = reuse.constBits();
    // Moving leaves a single owner. An unchanged address then shows that the result was written
    // into the old pixels and nothing new was allocated.
    QCOMPARE(LiveViewJpeg::scaled(halves, to, std::move(reuse)).constBits(), bits);
}

void TestLiveViewDisplay::planesGiveTheConvertedPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<bool>("cover");
    const QByteArray jpeg = camsim::CameraSimulator::makeFrameJpeg(1, 0, QSize(64, 48), 70);
    const QImage scene = LiveViewDisplay::decodeJpeg(jpeg, std::atomic<bool> {false});
    // The factors go to jpegSampled as they are; 0 and 0 select its grey branch.
    const struct
    {
        const char *name;
        int h, v;
    } samplings[]
        = {{"4:4:4", 1, 1}, {"4:2:2", 2, 1}, {"4:2:0", 2, 2}, {"4:4:0", 1, 2}, {"grey", 0, 0}};
    for (const auto &sampling : samplings) {
        const QByteArray sampled = jpegSampled(scene, sampling.h, sampling.v);
        // The width decides: 64x48 becomes 45x34, which takes the scaling pass as well as the
        // reduced decode.
        QTest::addRow("%s, full size to an odd width", sampling.name)
            << sampled << QSizeF(45, 200) << false;
        // Covering 5x10 needs the factor 10 / 48, which gives 13x10.
        QTest::addRow("%s, a quarter, zoomed", sampling.name) << sampled << QSizeF(5, 10) << true;
        QTest::addRow("%s, one pixel", sampling.name) << sampled << QSizeF(1, 1) << false;
    }
}

// Sampled from the decoder's planes, the picture is what the decoder's own conversion
// at the same reduced size, scaled the rest of the way, gives.
void TestLiveViewDisplay::planesGiveTheConvertedPicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSizeF, area);
    QFETCH(bool, cover);
    const std::atomic<bool> no {false};
    const QSize full(64, 48);
    const QSize drawn = LiveViewJpeg::drawnSize(full, area, cover);
    const QSize reduced = reducedSize(full, area, cover);
    // Asking for exactly the reduced size leaves nothing for the second pass, so this is the
    // decoder's plain output at that size, as the next line confirms.
    const QImage converted
        = LiveViewDisplay::decodeJpeg(bytes, QSizeF(reduced), false, QImage(), no);
    QCOMPARE(converted.size(), reduced);
    const QImage expected = LiveViewJpeg::scaled(converted, drawn);
    // The picture under test goes from the planes to the drawn size in one call, while expected
    // took the two steps separately.
    const QImage picture = LiveViewDisplay::decodeJpeg(bytes, area, cover, QImage(), no);
    QCOMPARE(picture.size(), drawn);
    // Two measures: the mean notices a small shift across the whole picture, the worst value a
    // single badly wrong pixel.
    int worst = 0;
    qint64 difference = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = picture.pixel(x, y), b = expected.pixel(x, y);
            for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                worst = std::max(worst, qAbs(d));
                difference += qAbs(d);
            }
        }
    }
    const double perChannel = double(difference) / (3.0 * drawn.width() * drawn.height());
    // Alike but for rounding, and at sharp colour edges for where each clamps and how
    // the chroma is interpolated.
    QVERIFY2(perChannel < 1.5, qPrintable(QString::number(perChannel)));
    QVERIFY2(worst < 40, qPrintable(QString::number(worst)));
}

void TestLiveViewDisplay::everyInstructionSetGivesTheSamePicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSizeF>("area");
    const QByteArray live = camsim::CameraSimulator::makeFrameJpeg(3, 0, QSize(640, 480), 70);
    // 360 / 640 * 480 is 270, so the width decides and the tall area is not filled.
    QTest::newRow("portrait phone") << live << QSizeF(360, 640);
    // 333 is odd, so a loop that handles several pixels at once is left with a remainder in each
    // row.
    QTest::newRow("odd width") << live << QSizeF(333, 640);
    const QByteArray small = camsim::CameraSimulator::makeFrameJpeg(3, 0, QSize(64, 48), 70);
    QTest::newRow("4:4:4") << jpegSampled(LiveViewDisplay::decodeJpeg(small, std::atomic<bool> {}),
                                          1, 1)
                           << QSizeF(45, 40);
}

// SSSE3 and AVX2 sample the planes alike, to the byte. Below SSSE3 the decoder converts
// the picture and the bilinear pass scales it, exactly as that pass scales the decoder's
// picture at the reduced size.
void TestLiveViewDisplay::everyInstructionSetGivesTheSamePicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSizeF, area);
    const std::atomic<bool> no {false};
    // Sets the level and leaves it there; limitSimd is not part of the decode call but holds for
    // whatever is decoded next.
    const auto decodeAt = [&](int level) {
        LiveViewJpeg::limitSimd(level);
        return LiveViewDisplay::decodeJpeg(bytes, area, false, QImage(), no);
    };
    const QImage avx2 = decodeAt(3);
    const QImage ssse3 = decodeAt(2);
    const QImage sse2 = decodeAt(1);
    const QImage plain = decodeAt(0);
    // Put back before the first check, because a failing check returns at once and cleanup in this
    // class does not restore the level.
    LiveViewJpeg::limitSimd(3);
    // Without this, two null pictures would count as equal.
    QVERIFY(!ssse3.isNull());
    QCOMPARE(avx2, ssse3);

    const QSize full = LiveViewDisplay::decodeJpeg(bytes, no).size();
    const QSize reduced = reducedSize(full, area, false);
    const QImage converted
        = LiveViewDisplay::decodeJpeg(bytes, QSizeF(reduced), false, QImage(), no);
    const QImage expected
        = LiveViewJpeg::scaled(converted, LiveViewJpeg::drawnSize(full, area, false));
    // Makes sure that a scaling step was left to do. At equal sizes the comparisons below would
    // not touch the bilinear pass.
    QVERIFY(expected.width() < reduced.width());
    QCOMPARE(sse2, expected);
    QCOMPARE(plain, expected);
}

void TestLiveViewDisplay::decodeReusesUnsharedPicture()
{
    // Two different pictures of the same size: the size lets the memory be reused, the content
    // shows that it was really written again.
    const QByteArray first = camsim::CameraSimulator::makeFrameJpeg(1, 0, QSize(64, 48), 70);
    const QByteArray second = camsim::CameraSimulator::makeFrameJpeg(9, 0, QSize(64, 48), 70);
    const std::atomic<bool> no {false};
    QImage picture = LiveViewDisplay::decodeJpeg(first, no);
    const uchar *bits = picture.constBits();
    // The move gives up the test's own hold on the picture, so the decoder receives the only
    // owner.
    picture = LiveViewDisplay::decodeJpeg(second, QSizeF(), false, std::move(picture), no);
    QCOMPARE(picture.constBits(), bits);
    QCOMPARE(picture, LiveViewDisplay::decodeJpeg(second, no));

    // A picture someone else still holds (the screen) is left as it is.
    const QImage held = picture;
    // Passed as a copy this time, with held and picture both keeping the pixels, so the decoder
    // has to take new memory.
    const QImage next = LiveViewDisplay::decodeJpeg(first, QSizeF(), false, picture, no);
    QVERIFY(next.constBits() != held.constBits());
    // Decoding the second picture again gives the expected content and shows that nothing was
    // written into the shared pixels.
    QCOMPARE(held, LiveViewDisplay::decodeJpeg(second, no));
    QCOMPARE(next, LiveViewDisplay::decodeJpeg(first, no));
}

void TestLiveViewDisplay::stalledStreamRestartsFromFirstByte_data()
{
    // Bytes the reader takes while the stream stands still, leaving it at a given step.
    const QByteArray jpeg = camsim::CameraSimulator::makeFrameJpeg(1, 0, QSize(64, 48), 50);
    // A small packet with some padding behind the picture, so that it can also be cut inside the
    // padding.
    const QByteArray packet = camsim::CameraSimulator::makePacket(7, jpeg, 20);
    QTest::addColumn<QByteArray>("partial");
    QTest::addColumn<LiveViewDisplay::LoadedStep>("step");
    QTest::newRow("between packets") << QByteArray() << LiveViewDisplay::LOADED_NOTHING;
    // Eight bytes are the common header and nothing more.
    QTest::newRow("after common header") << packet.left(8) << LiveViewDisplay::LOADED_COMMON_HEADER;
    // 136 bytes are both headers; five more begin the picture without completing it, so the step
    // stays at the payload header.
    QTest::newRow("after payload header")
        << packet.left(136 + 5) << LiveViewDisplay::LOADED_PAYLOAD_HEADER;
    // Three bytes short of the end, the picture is complete but the padding behind it is not, and
    // the packet does not count as finished.
    QTest::newRow("after JPEG") << packet.left(packet.size() - 3)
                                << LiveViewDisplay::LOADED_JPEG_DATA;
}

void TestLiveViewDisplay::stalledStreamRestartsFromFirstByte()
{
    QFETCH(QByteArray, partial);
    QFETCH(LiveViewDisplay::LoadedStep, step);
    QVERIFY(startStreaming());
    clearStreamFaultOnStop();
    m_camera->sim.setStreamFault(streamFault(StreamFault::Kind::Stall));

    // "WAITING" 500 ms after the last picture, then every 500 ms.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Looks only at reports after the newest picture and asks again each time, so a
            // picture that comes late simply moves the starting point.
            return m_status.since(m_status.lastOkMs(), LiveViewResponseStatusEvent::WAITING).size()
                >= 4;
        },
        5000));
    const qint64 lastOk = m_status.lastOkMs();
    const auto waiting = m_status.since(lastOk, LiveViewResponseStatusEvent::WAITING);
    // The first report is due 500 ms after the last picture; 450 allows for timer rounding, and
    // below 1000 means that none was missed.
    QVERIFY2(waiting[0].ms - lastOk >= 450 && waiting[0].ms - lastOk < 1000,
             qPrintable(QString::number(waiting[0].ms - lastOk)));
    for (int i = 1; i < waiting.size(); ++i) {
        const qint64 gap = waiting[i].ms - waiting[i - 1].ms;
        QVERIFY2(gap >= 450 && gap < 1000, qPrintable(QString::number(gap)));
    }

    // The bytes are fed through a buffer, straight into the reader, while the real connection is
    // silent. This leaves the reader at a known step when the restart comes.
    QBuffer bytes(&partial);
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    m_display->readStream(&bytes);
    QCOMPARE(m_display->loadedStepNumber(), step);

    // 5000 ms without data ends the stream; the new one is read from its first byte.
    QVERIFY(QTest::qWaitFor(
        [&] { return m_camera->firstTraffic(QStringLiteral("stopLiveview")).has_value(); }, 10000));
    const qint64 stop = *m_camera->firstTraffic(QStringLiteral("stopLiveview"));
    // Counted from the last picture, as the real connection brought nothing after it. The limits
    // bracket the 5000 ms time-out.
    QVERIFY2(stop - lastOk >= 4500 && stop - lastOk < 8000,
             qPrintable(QString::number(stop - lastOk)));
    QVERIFY(QTest::qWaitFor([&] { return m_status.oks(stop) >= 10; }, 10000));
    QVERIFY(m_status.since(stop, LiveViewResponseStatusEvent::OK).first().frame);
    // Any stop at another moment would be a second restart, which the sound stream should not
    // need.
    for (const auto &[name, ms] : m_camera->liveViewTraffic())
        QVERIFY2(name != QLatin1String("stopLiveview") || ms == stop, "restarted again");
    // If the half-read packet survived the restart, the first bytes of the new stream would be
    // taken for its middle, and one of these messages would appear.
    QVERIFY(!liveViewLog().contains(QStringLiteral("LiveViewDisplay.Common Header is strange")));
    QVERIFY(!liveViewLog().contains(QStringLiteral("LiveViewDisplay.Payload Header is strange")));
}

void TestLiveViewDisplay::streamWithoutFirstDataRestarts()
{
    // The very first stream is the faulty one here, so the handler is set up before the display
    // starts.
    clearStreamFaultOnStop();
    m_camera->sim.setStreamFault(streamFault(StreamFault::Kind::NoFirstData));
    m_display->init(m_camera->device.get());
    m_display->startLiveView();
    QVERIFY(QTest::qWaitFor([&] { return m_status.oks() >= 3; }, 15000));
    const auto opened = m_camera->firstTraffic(QStringLiteral("stream"));
    const auto stop = m_camera->firstTraffic(QStringLiteral("stopLiveview"));
    QVERIFY(opened && stop);
    // No byte has ever arrived, so the time-out has to run from the opening of the stream rather
    // than from a last picture.
    QVERIFY2(*stop - *opened >= 4500 && *stop - *opened <= 7000,
             qPrintable(QString::number(*stop - *opened)));
}

void TestLiveViewDisplay::failedStartRetried_data()
{
    QTest::addColumn<ApiFault::Kind>("kind");
    // Three ways for the start request to fail, each expected to lead to the same retry.
    QTest::newRow("error answer") << ApiFault::Kind::ErrorAnswer;
    QTest::newRow("error page") << ApiFault::Kind::HtmlErrorPage;
    QTest::newRow("not JSON") << ApiFault::Kind::MalformedJson;
}

void TestLiveViewDisplay::failedStartRetried()
{
    QFETCH(ApiFault::Kind, kind);
    ApiFault fault;
    fault.kind = kind;
    // Two failures, then a good answer, which makes three requests in all.
    fault.times = 2;
    m_camera->sim.setApiFault(QStringLiteral("startLiveview"), fault);
    QVERIFY(startStreaming());
    const auto starts = m_camera->sim.apiRequests(QStringLiteral("startLiveview"));
    QCOMPARE(starts.size(), 3);
    for (int i = 1; i < 3; ++i) {
        const qint64 gap = starts[i].timeMs - starts[i - 1].timeMs;
        // Retries come about a second apart; 980 leaves a little room for timer rounding.
        QVERIFY2(gap >= 980 && gap < 3000, qPrintable(QString::number(gap)));
    }
    // No stream was ever opened, so there is nothing to stop between the attempts.
    QVERIFY(!m_camera->firstTraffic(QStringLiteral("stopLiveview")));
}

void TestLiveViewDisplay::startAnswerWithoutStreamRetried_data()
{
    QTest::addColumn<QByteArray>("answer");
    // Each answer is valid JSON but holds no address a stream can be read from; the last one is an
    // address, though not one on the network.
    QTest::newRow("empty result") << QByteArray(R"({"result": [], "id": 1})");
    QTest::newRow("no result") << QByteArray(R"({"id": 1})");
    QTest::newRow("empty text") << QByteArray(R"({"result": [""], "id": 1})");
    QTest::newRow("number") << QByteArray(R"({"result": [42], "id": 1})");
    QTest::newRow("local file") << QByteArray(R"({"result": ["file:///etc/passwd"], "id": 1})");
}

void TestLiveViewDisplay::startAnswerWithoutStreamRetried()
{
    QFETCH(QByteArray, answer);
    // The first request stays unanswered; the test answers in its place.
    ApiFault fault;
    // With the simulator silent, the only answer the display sees is the one sent by hand below.
    fault.kind = ApiFault::Kind::NoAnswer;
    fault.times = 1;
    m_camera->sim.setApiFault(QStringLiteral("startLiveview"), fault);
    m_display->init(m_camera->device.get());
    m_display->startLiveView();
    // The request has to be on its way first, so that the event arrives as the answer to it.
    QTRY_VERIFY(m_camera->firstTraffic(QStringLiteral("startLiveview")));
    const qint64 answeredAt = nowMs();
    // Sends the device's own signal with success set to true, so the display must judge the
    // content and cannot rely on the flag.
    Q_EMIT m_camera->device->apiCallEvent(
        ApiCallEvent {QStringLiteral("startLiveview"), true,
                      QJsonValue(QJsonDocument::fromJson(answer).object())});

    QVERIFY(QTest::qWaitFor([&] { return m_status.oks() >= 3; }, 10000));
    const auto traffic = m_camera->liveViewTraffic();
    // Entry 0 is the request left unanswered and entry 1 the retry. The stream at entry 2 shows
    // that nothing was opened from the bad answer.
    QCOMPARE(traffic[1].first, QStringLiteral("startLiveview"));
    QVERIFY2(traffic[1].second - answeredAt >= 980,
             qPrintable(QString::number(traffic[1].second - answeredAt)));
    QCOMPARE(traffic[2].first, QStringLiteral("stream"));
}

void TestLiveViewDisplay::forceStopSilencesAndBlanks()
{
    // Switched on so that forceStop has something to reset.
    m_display->setGridON(true);
    QVERIFY(startStreaming());
    QTRY_VERIFY(m_display->visibleLayer() >= 0);
    // Kept for comparison: stopping clears the layers but not the last JPEG.
    const QByteArray lastPicture = m_display->getJpegByteArray();
    m_camera->sim.clearLog();
    const int reportsBefore = static_cast<int>(m_status.reports.size());

    // The results are checked right after the call, without running the event loop, so the
    // blanking must be done before it returns.
    m_display->forceStop();
    QVERIFY(!m_display->gridON());
    QCOMPARE(m_display->visibleLayer(), -1);
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_display->layer(i).source.isEmpty());
    QCOMPARE(m_display->getJpegByteArray(), lastPicture);
    QVERIFY(m_display->isForceStopped());
    QVERIFY(m_camera->device->isForceStopped());

    QSignalSpy received(&m_camera->sim, &camsim::CameraSimulator::received);
    // 1500 ms is longer than the one-second retry and the 500 ms report interval, so a timer left
    // running would show itself here.
    QVERIFY(!received.wait(1500));
    QCOMPARE(m_status.reports.size(), reportsBefore);

    // Its own start brings it back.
    m_camera->device->init();
    const qint64 restartAt = nowMs();
    // The device is brought back first, then init lifts the display's own stop, and only after
    // that is the stream started.
    m_display->init(m_camera->device.get());
    QVERIFY(!m_display->isForceStopped());
    m_display->startLiveView();
    QVERIFY(QTest::qWaitFor([&] { return m_status.oks(restartAt) >= 3; }, 10000));
}

void TestLiveViewDisplay::refreshInterval_data()
{
    // Both texts go in as the platform reports them; the interval is looked for in their
    // combination.
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("os");
    QTest::addColumn<int>("ms");
    QTest::newRow("desktop") << "debian"
                             << "Debian GNU/Linux 12 (bookworm) x86_64" << 100;
    QTest::newRow("android") << "android"
                             << "Android 14 aarch64" << 100;
    QTest::newRow("ios, fast model") << "ios"
                                     << "iOS 16.4 iPhone6,1" << 100;
    // The capital letters in this row show that the manufacturer is compared without regard to
    // case.
    QTest::newRow("ios, slow model") << "iOS"
                                     << "iOS 7.1 iPhone3,1" << 400;
    // A model that is neither the fast nor the slow one of the rows above gets the value in
    // between.
    QTest::newRow("ios, other model") << "ios"
                                      << "iOS 17.0 iPhone15,2" << 200;
}

void TestLiveViewDisplay::refreshInterval()
{
    QFETCH(QString, manufacturer);
    QFETCH(QString, os);
    QFETCH(int, ms);
    // A plain function of its two arguments; the camera and display made by init play no part.
    QCOMPARE(DeviceUtil::jpegRefreshInterval(manufacturer, os), ms);
}

// Runs on an event loop without a window system, which is enough since the layers are examined as
// data and nothing is put on a screen.
QTEST_GUILESS_MAIN(TestLiveViewDisplay)
#include "tst_liveviewdisplay.moc"
