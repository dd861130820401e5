// The smart watch mode against the simulated camera and its live view, with a bridge
// that records the pictures broadcast to the watch.
#include "ControlsTestSupport.h"
#include "PlatformTestFolders.h"
#include "cameraremoteapi/example/LiveView.h"
#include "component/MobileShootButton.h"
#include "component/ScreenControl.h"
#include "component/Setting.h"
#include "event/VolumeButtonEvent.h"
#include "mode/SmartWatchMode.h"

#include <QBuffer>
#include <QPainter>

using camsim::ApiFault;

namespace {

// The data table of marks() carries these values as int, and the test casts the measured mark to
// int before comparing.
enum class Mark { None, Success, Failure };

// Which mark the picture carries: the colour of the disc just above its middle, where
// neither the tick nor the cross is drawn.
Mark markOn(const QImage &picture)
{
    // A fifth of the shorter side, but at least 16. A 220 x 176 picture gives 35, so the probe
    // sits 17 right and 8 below MARK_POSITION; a 128 x 128 one gives 25, so 12 and 6.
    const int side = qMax(16, qMin(picture.width(), picture.height()) / 5);
    const QColor c = picture.pixelColor(SmartWatchMode::MARK_POSITION + side / 2,
                                        SmartWatchMode::MARK_POSITION + side / 4);
    // A clear lead over both other channels is required, so the JPEG's colour shifts and plain
    // grey do not count. Grey 0x66 is 102 in every channel, and 102 > 162 fails.
    if (c.green() > c.red() + 60 && c.green() > c.blue() + 60)
        return Mark::Success;
    // Reached only when green did not win. Tests that expect None rely on the simulated scene not
    // being strongly red or green at the probed point.
    if (c.red() > c.green() + 80 && c.red() > c.blue() + 80)
        return Mark::Failure;
    return Mark::None;
}

// Encodes a picture of one colour in memory, giving decodeFrame() real JPEG bytes without a file
// on disk.
QByteArray jpegOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must be named, because a buffer has no file suffix from which QImage could derive
    // it.
    image.save(&buffer, "JPEG");
    return bytes;
}

// The camera, its live view running, and the mode watching it.
struct WatchCamera
{
    // Only builds the parts. Nothing is connected until start(), whose result the test must check
    // before it touches mode or pictures, both null until then.
    explicit WatchCamera(camsim::SimulatorConfig config = {})
        : camera(config)
    { }

    // Declared first, so the folders exist before the camera is built and are removed after
    // everything else is gone.
    PlatformTestFolders folders;
    ControlsCamera camera;
    LiveView liveView;
    // Held by pointer because it is created only once the live view has a frame, and because some
    // tests destroy it midway to see what happens afterwards.
    std::unique_ptr<SmartWatchMode> mode;
    std::unique_ptr<QSignalSpy> pictures;

    // Connects the camera, waits for a first frame if asked, and only then creates the mode and
    // the spy on it. Returns false at the first step that fails, leaving mode and pictures null.
    bool start(bool withLiveView = true)
    {
        // Drops the settings kept in memory, so a model chosen by an earlier test does not carry
        // over into this one.
        Setting::resetForTest();
        if (!folders.isValid() || !camera.connect())
            return false;
        // Without the live view the mode still gets the LiveView object, but one that was never
        // started and holds no bytes.
        if (withLiveView) {
            liveView.startLiveView(camera.device.get());
            // Waits for bytes, not for a picture that can be decoded, so start() also succeeds
            // with the ManyScans scene.
            if (!QTest::qWaitFor([&] { return !liveView.getJpegByteArray().isEmpty(); }, 10000))
                return false;
        }
        mode = std::make_unique<SmartWatchMode>(&camera.app);
        mode->setLiveView(&liveView);
        pictures = std::make_unique<QSignalSpy>(mode.get(), &SmartWatchMode::pictureBroadcast);
        return true;
    }
    ~WatchCamera()
    {
        // The mode goes first because it was given a pointer to the live view that is stopped
        // next. The folders member is still alive when Setting is reset, since members are
        // destroyed after this body.
        mode.reset();
        liveView.forceStop();
        Setting::resetForTest();
    }

    // Waits for `count` more pictures and returns them.
    QList<QImage> nextPictures(int count)
    {
        // Pictures recorded before the call are left out, so the result shows the state from now
        // on.
        const int first = pictures->count();
        // The time allowed grows with the number asked for: four pictures get 9000 ms. On a
        // time-out the list is shorter, which is why callers compare its size before indexing.
        QDeadlineTimer deadline(5000 + count * 1000);
        // One wait ends at the first new signal, so the count is checked again after each. The 500
        // ms slices also keep the deadline in view when nothing arrives.
        while (pictures->count() < first + count && !deadline.hasExpired())
            pictures->wait(500);
        QList<QImage> taken;
        // Bounded at both ends. With first = 2, count = 3 and six recorded, entries 2 to 4 are
        // taken; with only four recorded, entries 2 and 3.
        for (int i = first; i < qMin<int>(pictures->count(), first + count); ++i)
            taken.append(pictures->at(i).at(0).value<QImage>());
        return taken;
    }
    // Counts from the start of the test and reads the bridge, not the signal, so it keeps working
    // after the mode is destroyed. Tests compare a value taken before with one taken after.
    int broadcastCalls() const
    {
        return int(std::count_if(camera.bridgeCalls->calls.cbegin(),
                                 camera.bridgeCalls->calls.cend(),
                                 [](const auto &call) { return call.first == "BroadCastBitmap"; }));
    }
    bool finishShot()
    {
        // The spy is created after the shot was triggered, so call this before the event loop runs
        // again, or the signal could already have passed.
        QSignalSpy finished(mode->shootButton(), &MobileShootButton::finished);
        return finished.wait(10000);
    }
    // Builds an event that names the SW2 whatever model the mode has selected. The touch point
    // keeps its defaults unless the test sets it.
    static SmartWatchEvent watchEvent(const char *type)
    {
        SmartWatchEvent event;
        event.type = QLatin1String(type);
        event.smartWatchModelName = QStringLiteral("SMART_WATCH_SW2");
        return event;
    }
};

// A macro and not a function, because QVERIFY2 returns from the function it stands in; inside a
// helper it would not end the test. The arguments after w go to start() unchanged.
#define START(w, ...) QVERIFY2((w).start(__VA_ARGS__), qPrintable((w).camera.error))

} // namespace

// The first three tests call the static functions for geometry, composing and decoding directly.
// The others build a WatchCamera, feed the mode watch events, volume keys or button clicks, and
// judge it by the broadcast signal, the recorded bridge calls and the simulator's request log.
// QTest runs a slot once per row of its _data partner.
class TestSmartWatchMode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void frameRect_data();
    void frameRect();
    void pictureIsGreyAroundTheFrame();
    void decodeFrame_data();
    void decodeFrame();
    void broadcastsLiveViewPictures();
    void nothingWithoutAFrame();
    void hostileFramesAreNotBroadcast();
    void marks_data();
    void marks();
    void touchReleaseWhileShooting();
    void tapFloodInMovieMode_data();
    void tapFloodInMovieMode();
    void eventsWithoutEffect_data();
    void eventsWithoutEffect();
    void swipesZoomOneStep();
    void modelChange();
    void nothingSentAfterStop();
};

void TestSmartWatchMode::frameRect_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QRectF>("expected");
    // The width decides the scale: 220 / 640 = 0.34375, so the height is 480 x 0.34375 = 165, and
    // half of the remaining 11 rows goes above.
    QTest::newRow("wide on SW2") << QSize(640, 480) << "SMART_WATCH_SW2"
                                 << QRectF(0, 5.5, 220, 165);
    QTest::newRow("wide on MN2") << QSize(640, 480) << "SMART_WATCH_MN2" << QRectF(0, 16, 128, 96);
    // The height decides: 176 / 640 = 0.275, so the width is 480 x 0.275 = 132, and (220 - 132) /
    // 2 = 44.
    QTest::newRow("tall on SW2") << QSize(480, 640) << "SMART_WATCH_SW2" << QRectF(44, 0, 132, 176);
    QTest::newRow("tall on MN2") << QSize(480, 640) << "SMART_WATCH_MN2" << QRectF(16, 0, 96, 128);
    // A square frame is not wider than tall, so it is scaled by height like a tall one, leaving
    // (220 - 176) / 2 = 22 on each side.
    QTest::newRow("square on SW2")
        << QSize(480, 480) << "SMART_WATCH_SW2" << QRectF(22, 0, 176, 176);
    QTest::newRow("16:9 on SW2") << QSize(1024, 576) << "SMART_WATCH_SW2"
                                 << QRectF(0, 26.125, 220, 123.75);
    // Wider than tall but narrower than the watch: scaled by width, the offset held at 0.
    QTest::newRow("nearly square on SW2")
        << QSize(500, 480) << "SMART_WATCH_SW2" << QRectF(0, 0, 220, 211.2);
    // A model name that is not known falls back to the 220 x 176 picture instead of an empty size.
    QTest::newRow("unknown model is SW2")
        << QSize(640, 480) << "SMART_WATCH_X" << QRectF(0, 5.5, 220, 165);
}

void TestSmartWatchMode::frameRect()
{
    QFETCH(QSize, frame);
    QFETCH(QString, model);
    QFETCH(QRectF, expected);
    // Both functions are static and need no camera. A 500 x 480 frame on 220 x 176 becomes 211.2
    // high; centring would give -17.6, which is held at 0, so the frame runs past the bottom edge.
    const QRectF rect = SmartWatchMode::frameRect(frame, SmartWatchMode::pictureSize(model));
    // qFuzzyCompare works relative to its operands and is of no use near zero. The offsets can be
    // 0, so 1 is added to both sides; widths and heights are well above 0 in the rows.
    QVERIFY2(qFuzzyCompare(rect.x() + 1, expected.x() + 1)
                 && qFuzzyCompare(rect.y() + 1, expected.y() + 1)
                 && qFuzzyCompare(rect.width(), expected.width())
                 && qFuzzyCompare(rect.height(), expected.height()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height())));
}

void TestSmartWatchMode::pictureIsGreyAroundTheFrame()
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(Qt::red);
    const QImage picture = SmartWatchMode::composePicture(frame, QSize(220, 176));
    QCOMPARE(picture.size(), QSize(220, 176));
    // QImage::pixel() reports opaque pixels with alpha 0xff, so the constant must include it.
    const QRgb grey = 0xff666666;
    // The 165 rows of the frame cover y = 5.5 to 170.5. Rows 0, 4 and 175 lie clearly outside and
    // row 7 clearly inside; the half-covered rows 5 and 170 are left alone because their colour is
    // a blend.
    QCOMPARE(picture.pixel(110, 0), grey);
    QCOMPARE(picture.pixel(110, 4), grey);
    QCOMPARE(picture.pixel(110, 175), grey);
    // Columns 0 and 219 are already red: a frame scaled by width leaves no grey at the sides.
    QCOMPARE(picture.pixel(0, 88), qRgb(255, 0, 0));
    QCOMPARE(picture.pixel(219, 88), qRgb(255, 0, 0));
    QCOMPARE(picture.pixel(110, 7), qRgb(255, 0, 0));
}

void TestSmartWatchMode::decodeFrame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QSize>("expected");
    const QByteArray good = jpegOf({640, 480}, Qt::blue);
    // An invalid target size means decoding at the frame's own size. An invalid expected size
    // stands for no picture.
    QTest::newRow("live view frame") << good << QSize() << QSize(640, 480);
    // With a target, the result has the size at which frameRect() would place the frame, 220 x
    // 165, and not the full 220 x 176.
    QTest::newRow("drawn on the SW2") << good << QSize(220, 176) << QSize(220, 165);
    QTest::newRow("drawn on the MN2") << good << QSize(128, 128) << QSize(128, 96);
    QTest::newRow("garbage") << QByteArray("not a picture at all") << QSize() << QSize();
    // A truncated JPEG has to give no picture at all, not one that is partly filled.
    QTest::newRow("cut after the header") << good.left(200) << QSize() << QSize();
    QTest::newRow("empty") << QByteArray() << QSize() << QSize();
    using camsim::CameraSimulator;
    // The dimensions are those of an ordinary live view frame, so the refusal has to come from the
    // number of scans and not from the size.
    QTest::newRow("5000 empty scans")
        << CameraSimulator::makeManyScanJpeg(QSize(640, 480), CameraSimulator::MANY_SCANS)
        << QSize(220, 176) << QSize();
    QTest::newRow("8192 x 8192, 5000 empty scans")
        << CameraSimulator::makeManyScanJpeg(QSize(8192, 8192), CameraSimulator::MANY_SCANS)
        << QSize(220, 176) << QSize();
    // The same picture claiming 60000 x 60000 in its frame header: never allocated.
    QByteArray huge = good;
    // FF C0 marks the baseline frame header. After the marker come two bytes of length and one of
    // precision, then two bytes each for height and width, high byte first.
    const int sof = int(huge.indexOf("\xff\xc0"));
    // indexOf() gives -1 when the marker is missing, and the writes below would then damage other
    // bytes.
    QVERIFY(sof > 0);
    // 0xEA60 is 60000; offsets 5 and 6 hold the height, 7 and 8 the width. Writing detaches this
    // copy, so the good frame in the other rows is unchanged.
    huge[sof + 5] = char(0xea);
    huge[sof + 6] = char(0x60);
    huge[sof + 7] = char(0xea);
    huge[sof + 8] = char(0x60);
    QTest::newRow("claims 60000 x 60000") << huge << QSize() << QSize();
}

void TestSmartWatchMode::decodeFrame()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, target);
    QFETCH(QSize, expected);
    const QImage frame = SmartWatchMode::decodeFrame(bytes, target);
    // A null QImage reports 0 x 0, which differs from the invalid QSize() used in the table, so it
    // is translated first.
    QCOMPARE(frame.isNull() ? QSize() : frame.size(), expected);
}

void TestSmartWatchMode::broadcastsLiveViewPictures()
{
    WatchCamera w;
    START(w);
    // A running mode keeps the screen on; nothingSentAfterStop() checks the other half, that
    // stopping releases it.
    QVERIFY(w.camera.app.screenControl()->keepScreenOn());
    const QList<QImage> pictures = w.nextPictures(3);
    QCOMPARE(pictures.size(), 3);
    for (const QImage &picture : pictures) {
        QCOMPARE(picture.size(), QSize(128, 128)); // the default model
        QCOMPARE(picture.pixel(64, 2), 0xff666666u); // above the 128 x 96 frame
        QCOMPARE(markOn(picture), Mark::None);
    }
    // The signal and the bridge are separate outputs, so the call to the platform is checked too.
    // Its arguments are the picture, the action string and a flag, in that order.
    const auto &calls = w.camera.bridgeCalls->calls;
    const auto call = std::find_if(calls.cbegin(), calls.cend(),
                                   [](const auto &c) { return c.first == "BroadCastBitmap"; });
    // Must hold before call is dereferenced below.
    QVERIFY(call != calls.cend());
    QCOMPARE(call->second.value(1).toString(), QString(SmartWatchMode::SEND_BITMAP));
    QCOMPARE(call->second.value(2).toBool(), true);
    QCOMPARE(call->second.value(0).value<QImage>().size(), QSize(128, 128));
}

void TestSmartWatchMode::nothingWithoutAFrame()
{
    WatchCamera w;
    // The mode is attached to a live view that has no bytes: it counts as running, yet has nothing
    // to send.
    START(w, false);
    QVERIFY(w.mode->isRunning());
    QTest::qWait(1000);
    QCOMPARE(w.pictures->count(), 0);
    // A null live view is accepted while the mode runs. The bridge count below covers both halves
    // of the test.
    w.mode->setLiveView(nullptr);
    QTest::qWait(700);
    QCOMPARE(w.broadcastCalls(), 0);
}

// Frames of thousands of empty scans are refused on the worker; pictures come again with the
// next good frame, and nothing is sent once the mode is gone.
void TestSmartWatchMode::hostileFramesAreNotBroadcast()
{
    camsim::SimulatorConfig config;
    config.liveViewScene = camsim::SimulatorConfig::Scene::ManyScans;
    WatchCamera w(config);
    START(w);
    // Several broadcast intervals pass, so the mode has had repeated chances to pick up a
    // ManyScans frame.
    QTest::qWait(4 * SmartWatchMode::BROADCAST_INTERVAL);
    QVERIFY(w.mode->isRunning());
    QCOMPARE(w.pictures->count(), 0);
    // Changes the scene under the same running mode, so pictures coming now show that the earlier
    // refusals did not block later frames.
    w.camera.sim.setLiveViewScene(camsim::SimulatorConfig::Scene::Counter);
    QCOMPARE(w.nextPictures(2).size(), 2);
    // Taken just before the mode is destroyed. The recorded calls belong to the camera and can
    // still be read afterwards.
    const int sent = w.broadcastCalls();
    w.mode.reset();
    QTest::qWait(2 * SmartWatchMode::BROADCAST_INTERVAL);
    QCOMPARE(w.broadcastCalls(), sent);
}

void TestSmartWatchMode::marks_data()
{
    QTest::addColumn<bool>("fromWatch");
    QTest::addColumn<bool>("cameraFails");
    // Marks answer only shots released from the watch: both phone rows expect None, whether the
    // shot succeeds or not.
    QTest::addColumn<int>("expected");
    QTest::newRow("watch shot succeeds") << true << false << int(Mark::Success);
    QTest::newRow("watch shot fails") << true << true << int(Mark::Failure);
    QTest::newRow("phone shot") << false << false << int(Mark::None);
    QTest::newRow("phone shot fails") << false << true << int(Mark::None);
}

void TestSmartWatchMode::marks()
{
    QFETCH(bool, fromWatch);
    QFETCH(bool, cameraFails);
    QFETCH(int, expected);
    WatchCamera w;
    START(w);
    // The default model is the MN2. A picture of the old size may still be on its way, which does
    // no harm because markOn() works from the size of the picture it is given.
    w.mode->selectOutput(QStringLiteral("SMART_WATCH_SW2"));
    if (cameraFails)
        w.camera.sim.setApiFault(QStringLiteral("actTakePicture"), ApiFault {});
    // Connected before the shot is triggered, so the signal cannot be missed.
    QSignalSpy finished(w.mode->shootButton(), &MobileShootButton::finished);
    if (fromWatch)
        w.mode->onSmartWatchEvent(WatchCamera::watchEvent(SmartWatchEvent::TOUCH_ACTION_RELEASE));
    else
        w.mode->shootButton()->click();
    QVERIFY(finished.wait(10000));
    // The signal's first argument tells whether the shot succeeded, which confirms that the fault
    // took effect before any mark is judged.
    QCOMPARE(finished.at(0).at(0).toBool(), !cameraFails);
    // A mark stays on exactly three pictures after the shot ends; the fourth shows that it goes
    // away by itself.
    const QList<QImage> pictures = w.nextPictures(4);
    QCOMPARE(pictures.size(), 4);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(markOn(pictures.at(i))), expected);
    QCOMPARE(markOn(pictures.at(3)), Mark::None);
    QCOMPARE(w.camera.sim.apiRequests(QStringLiteral("actTakePicture")).size(), 1);
}

void TestSmartWatchMode::touchReleaseWhileShooting()
{
    WatchCamera w;
    START(w);
    // Holding the answer for 1500 ms keeps the phone's shot under way while the tap from the watch
    // arrives.
    ApiFault slow {ApiFault::Kind::Delay};
    slow.delayMs = 1500;
    w.camera.sim.setApiFault(QStringLiteral("actTakePicture"), slow);
    w.mode->shootButton()->click();
    // The click disables the button before it returns. The tap that follows depends on this state.
    QVERIFY(!w.mode->shootButton()->isEnabled());
    w.mode->onSmartWatchEvent(WatchCamera::watchEvent(SmartWatchEvent::TOUCH_ACTION_RELEASE));
    QVERIFY(w.finishShot());
    // Both counts at zero mean that the phone's shot was not credited to the watch because of the
    // ignored tap.
    QCOMPARE(w.mode->successCount(), 0);
    QCOMPARE(w.mode->failureCount(), 0);
    QVERIFY(w.camera.staysAt(QStringLiteral("actTakePicture"), 1));
    for (const QImage &picture : w.nextPictures(2))
        QCOMPARE(markOn(picture), Mark::None);
}

void TestSmartWatchMode::tapFloodInMovieMode_data()
{
    QTest::addColumn<bool>("switchFails");
    QTest::newRow("switch to stills succeeds") << false;
    QTest::newRow("switch to stills fails") << true;
}

// The button stays enabled while it switches the camera to stills; a watch sending taps
// as fast as it can still releases one shot.
void TestSmartWatchMode::tapFloodInMovieMode()
{
    QFETCH(bool, switchFails);
    camsim::SimulatorConfig config;
    config.shootMode = QStringLiteral("movie");
    WatchCamera w(config);
    START(w, false);
    // The movie mode has to be known from the camera's status before the first tap, or the taps
    // would not find a camera that needs switching.
    QVERIFY(w.camera.waitForStatus(
        [](const DeviceStatus &s) { return s.currentShootMode() == QStringLiteral("movie"); }));
    if (switchFails)
        w.camera.sim.setApiFault(QStringLiteral("setShootMode"), ApiFault {});
    QSignalSpy alerts(w.mode.get(), &SmartWatchMode::alertRequested);
    // The loop does not return to the event loop, so the twenty taps are handled before any answer
    // from the camera can be.
    for (int i = 0; i < 20; ++i)
        w.mode->onSmartWatchEvent(WatchCamera::watchEvent(SmartWatchEvent::TOUCH_ACTION_RELEASE));
    QCOMPARE(w.camera.waitForRequests(QStringLiteral("setShootMode"), 1).size(), 1);
    if (switchFails) {
        // A failed switch shows an alert and releases no shot.
        QVERIFY(alerts.wait(10000));
        QVERIFY(w.camera.staysAt(QStringLiteral("actTakePicture"), 0));
        // The failed switch does not keep the watch from trying again.
        w.camera.sim.clearApiFaults();
        w.mode->onSmartWatchEvent(WatchCamera::watchEvent(SmartWatchEvent::TOUCH_ACTION_RELEASE));
        // Two in total: the failed request of the flood and the one for the new tap.
        QCOMPARE(w.camera.waitForRequests(QStringLiteral("setShootMode"), 2).size(), 2);
    }
    // Holds for both rows: the shot follows the flood when the switch succeeds, and the later
    // single tap when it fails at first.
    QCOMPARE(w.camera.waitForRequests(QStringLiteral("actTakePicture"), 1).size(), 1);
    QVERIFY(w.camera.staysAt(QStringLiteral("setShootMode"), switchFails ? 2 : 1));
}

void TestSmartWatchMode::eventsWithoutEffect_data()
{
    // Each row fills one column and leaves the other empty; the test picks the handler by which
    // one is filled.
    QTest::addColumn<QString>("watchType");
    QTest::addColumn<QString>("volumeType");
    QTest::newRow("press") << SmartWatchEvent::TOUCH_ACTION_PRESS << QString();
    QTest::newRow("long press") << SmartWatchEvent::TOUCH_ACTION_LONGPRESS << QString();
    QTest::newRow("swipe left") << SmartWatchEvent::SWIPE_DIRECTION_LEFT << QString();
    QTest::newRow("swipe right") << SmartWatchEvent::SWIPE_DIRECTION_RIGHT << QString();
    QTest::newRow("unknown type") << "TOUCH_ACTION_WHATEVER" << QString();
    QTest::newRow("volume up released") << QString() << VolumeButtonEvent::VOLUME_UP_BUTTON_UP;
    QTest::newRow("volume down") << QString() << VolumeButtonEvent::VOLUME_DOWN_BUTTON_DOWN;
    QTest::newRow("volume down released") << QString() << VolumeButtonEvent::VOLUME_DOWN_BUTTON_UP;
}

void TestSmartWatchMode::eventsWithoutEffect()
{
    QFETCH(QString, watchType);
    QFETCH(QString, volumeType);
    WatchCamera w;
    START(w, false);
    if (!watchType.isEmpty()) {
        SmartWatchEvent event = WatchCamera::watchEvent("");
        event.type = watchType;
        // A real touch point is supplied, so the row also shows that coordinates alone trigger
        // nothing.
        event.touchPointX = 10;
        event.touchPointY = 20;
        w.mode->onSmartWatchEvent(event);
    } else {
        w.mode->onVolumeButtonEvent(volumeType);
    }
    QVERIFY(w.mode->shootButton()->isEnabled());
    QVERIFY(w.camera.staysAt(QStringLiteral("actTakePicture"), 0));
    // Read after staysAt() has waited, so a zoom request sent late would be seen as well.
    QCOMPARE(w.camera.sim.apiRequests(QStringLiteral("actZoom")).size(), 0);

    // The one key that shoots, for contrast.
    w.mode->onVolumeButtonEvent(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN);
    // The same mode does reach the camera here, so the zero counts above mean the event was
    // ignored and not that requests were getting lost.
    QCOMPARE(w.camera.waitForRequests(QStringLiteral("actTakePicture"), 1).size(), 1);
}

void TestSmartWatchMode::swipesZoomOneStep()
{
    WatchCamera w;
    START(w, false);
    ApiFault slow {ApiFault::Kind::Delay};
    // While the answer is held back, the zoom step counts as unfinished and further swipes are
    // dropped.
    slow.delayMs = 800;
    w.camera.sim.setApiFault(QStringLiteral("actZoom"), slow);
    // A watch that sends swipes as fast as it can gets one step at a time.
    for (int i = 0; i < 20; ++i)
        w.mode->onSmartWatchEvent(WatchCamera::watchEvent(SmartWatchEvent::SWIPE_DIRECTION_UP));
    QList<camsim::LogEntry> zooms = w.camera.waitForRequests(QStringLiteral("actZoom"), 1);
    QCOMPARE(zooms.size(), 1);
    // The 500 ms window is shorter than the 800 ms delay, so it closes before the first answer can
    // allow another step.
    QVERIFY(w.camera.staysAt(QStringLiteral("actZoom"), 1, 500));
    // Answered: the next swipe, down, zooms out.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The condition itself sends a swipe each time it is polled, because the test cannot
            // see when the first answer arrives. Swipes that come too early are dropped; the first
            // accepted one brings the count to 2 and ends the wait.
            w.mode->onSmartWatchEvent(
                WatchCamera::watchEvent(SmartWatchEvent::SWIPE_DIRECTION_DOWN));
            return w.camera.sim.apiRequests(QStringLiteral("actZoom")).size() == 2;
        },
        5000));
    zooms = w.camera.waitForRequests(QStringLiteral("actZoom"), 2);
    const auto params = [](const camsim::LogEntry &e) {
        return QJsonDocument::fromJson(e.bytes).object().value("params").toArray();
    };
    // The inner parentheses keep the macro from splitting the braced list at its comma. Swiping up
    // zooms in and down zooms out, each as a single step.
    QCOMPARE(params(zooms.at(0)), (QJsonArray {"in", "1shot"}));
    QCOMPARE(params(zooms.at(1)), (QJsonArray {"out", "1shot"}));
}

void TestSmartWatchMode::modelChange()
{
    WatchCamera w;
    START(w);
    QCOMPARE(w.mode->smartWatchModelName(), QString("SMART_WATCH_MN2"));
    QSignalSpy changed(w.mode.get(), &SmartWatchMode::smartWatchModelNameChanged);
    w.mode->selectOutput(QStringLiteral("SMART_WATCH_SW2"));
    // The signal is emitted inside selectOutput(), once, with no need to run the event loop.
    QCOMPARE(changed.count(), 1);
    // The next picture composed has the new size (one may already be decoding).
    const QList<QImage> pictures = w.nextPictures(2);
    QCOMPARE(pictures.size(), 2);
    // Only the second picture is checked, since the first may have been composed for the old 128 x
    // 128 size.
    QCOMPARE(pictures.at(1).size(), QSize(220, 176));
    // An unknown name leaves the selection as it was, unlike pictureSize(), which falls back to
    // the SW2 size.
    w.mode->selectOutput(QStringLiteral("SMART_WATCH_BOGUS"));
    QCOMPARE(w.mode->smartWatchModelName(), QString("SMART_WATCH_SW2"));

    // Saved at once: a store opened afresh from the file has it.
    w.mode.reset();
    // Drops the store in memory, so getInstance() has to read the value back from the file. The
    // test folders still exist here.
    Setting::resetForTest();
    QCOMPARE(Setting::getInstance()->smartWatchModelName(), QString("SMART_WATCH_SW2"));
}

void TestSmartWatchMode::nothingSentAfterStop()
{
    WatchCamera w;
    START(w);
    // Stop while a decode is under way: its picture must not go out.
    QVERIFY(QTest::qWaitFor([&] { return w.mode->isDecoding(); }, 5000));
    // Holding the event loop lets the decoder finish, so its result is already queued.
    QThread::msleep(100);
    // The finished decode is waiting in the event queue, so the mode has to discard it when it is
    // delivered after the stop.
    w.mode->forceStop();
    // Taken before the event loop runs again, so a picture sent by the queued result would raise
    // the count.
    const int sent = w.broadcastCalls();
    QVERIFY(!w.camera.app.screenControl()->keepScreenOn());
    QTest::qWait(1000);
    QCOMPARE(w.broadcastCalls(), sent);
    // Started again, pictures flow again.
    w.mode->enableShootButton();
    // forceStop() is not final: enabling the shoot button starts the broadcasts again on the same
    // mode and live view.
    QCOMPARE(w.nextPictures(1).size(), 1);
}

// Needs an application object with GUI support, since the tests handle pictures and a button; the
// moc include below is required because the class is declared in a source file.
QTEST_MAIN(TestSmartWatchMode)
#include "tst_smartwatchmode.moc"
