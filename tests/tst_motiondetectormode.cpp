// The motion detector mode against the simulated camera: triggers, the hold-off, the
// camera's state, failures, the stop, the panels and what they store, and the whole
// path from the simulator's live view to a picture request.
#include "ControlsTestSupport.h"
#include "cameraremoteapi/example/LiveView.h"
#include "component/AlertSound.h"
#include "component/I18n.h"
#include "component/MotionDetectorShootButton.h"
#include "component/MotionFilteredImage.h"
#include "component/MotionLevelThresholdSetting.h"
#include "component/MotionSensitivitySetting.h"
#include "component/ScreenControl.h"
#include "component/Setting.h"
#include "event/VolumeButtonEvent.h"
#include "mode/MotionDetectorMode.h"
#include "view/RootView.h"

#include <QBuffer>

using camsim::ApiFault;

namespace {

// Request name under which the simulator logs a picture being asked for. The tests count entries
// with this name to tell whether a trigger reached the camera.
const QString TAKE = QStringLiteral("actTakePicture");
const QString STILL = QStringLiteral("setShootMode"); // on the wire, with "still"

// Makes a one-colour frame of 64 x 48, that is 3072 pixels. The rows of thresholds_data() are
// worked out for this size, so changing it changes their levels.
QImage frame(QRgb colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
// Both frames share size and format, so going from one to the other changes all 3072 pixels. They
// must stay below frame(), which their initialisation calls.
const QImage DARK = frame(qRgb(0, 0, 0));
const QImage BRIGHT = frame(qRgb(255, 255, 255));

// The last frame given to a mode, so the next one can differ from it.
QImage lastFed;

// Hands the image straight to the mode as if it had just been decoded, without the timer or a live
// view. It also records the image in lastFed, so frames passed to the mode by another way would
// put feedMotion() out of step.
void feed(MotionDetectorMode &mode, const QImage &image)
{
    lastFed = image;
    mode.onFrameDecoded(image);
}

// Frames that differ from the one before in every pixel (level 9999), n of them.
void feedMotion(MotionDetectorMode &mode, int n)
{
    // Alternates the two frames: after DARK, n = 3 sends BRIGHT, DARK, BRIGHT. If the last frame
    // was neither of them, BRIGHT comes first. The mode needs a reference frame already, since the
    // first frame it sees gives level 0.
    for (int i = 0; i < n; ++i)
        feed(mode, lastFed == BRIGHT ? DARK : BRIGHT);
}

// Collects the texts of the toasts in the order they were asked for, skipping the other recorded
// bridge calls. A toast call without arguments would give an empty text rather than be left out.
QStringList toasts(const RecordingExtension &bridge)
{
    QStringList texts;
    for (const auto &call : bridge.calls) {
        if (call.first == QLatin1String("ToastMakeText"))
            texts.append(call.second.value(0).toString());
    }
    return texts;
}

} // namespace

// Each test builds its own simulated camera and mode, so they share little beyond the stored
// settings, which init() clears, and lastFed, which carries over. That is why tests feed DARK
// themselves before they call feedMotion().
class TestMotionDetectorMode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void firstFrameAndSameFrameGiveZero();
    void stoppedSoundsButNeverShoots();
    void triggerThenHoldOffFortyFrames();
    void thresholds_data();
    void thresholds();
    void busyCameraSpendsTheTrigger();
    void otherShootModeIsResentUntilStill();
    void failedPictureShowsTheToastOnly();
    void forceStopReleasesEverything();
    void startAndStopResetTheCount();
    void panelsStoreAndComeBack();
    void volumeKeysChangeTheMediaVolume();
    void liveViewFramesToAPicture();
    void rootViewRunsAndStopsTheMode();
};

// Test mode sends the standard paths to separate test folders, so it must be on before init()
// first asks for the settings file and removes it. The fixed language makes the expected toast
// texts the same on every machine.
void TestMotionDetectorMode::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    I18n::setDeviceLanguage(QStringLiteral("en"));
}

// Runs before each test. The file is removed before the reset so that values stored by an earlier
// test, such as the threshold 50 from panelsStoreAndComeBack(), are not read back.
void TestMotionDetectorMode::init()
{
    QFile::remove(Setting::getInstance()->filePath());
    Setting::resetForTest();
}

void TestMotionDetectorMode::firstFrameAndSameFrameGiveZero()
{
    ControlsCamera camera;
    MotionDetectorMode mode(&camera.app);
    feed(mode, BRIGHT);
    QCOMPARE(mode.motionLabel(), QStringLiteral("0000"));
    // An identical frame has no changed pixel, so the level stays 0 although there is now a
    // reference to compare with.
    feed(mode, BRIGHT);
    QCOMPARE(mode.motionLabel(), QStringLiteral("0000"));
    feed(mode, DARK);
    QCOMPARE(mode.motionLabel(), QStringLiteral("9999"));
    // A frame of another size cannot be compared: 0, and it is the next one's reference.
    feed(mode, QImage(32, 32, QImage::Format_RGB32));
    QCOMPARE(mode.motionLabel(), QStringLiteral("0000"));
}

// The shoot button is not pressed here, so the mode stays stopped. Detection still runs and
// sounds, but no request may go out.
void TestMotionDetectorMode::stoppedSoundsButNeverShoots()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    MotionDetectorMode mode(&camera.app);
    const int atCreation = mode.detectedSound()->playCount();
    QCOMPARE(atCreation, 1); // loaded and played once when the view is made
    feed(mode, DARK);
    feedMotion(mode, 5);
    // Five frames with motion give five sounds: while stopped there is no hold-off between
    // detections. The count is taken relative to atCreation because making the mode already plays
    // the sound once.
    QCOMPARE(mode.detectedSound()->playCount(), atCreation + 5);
    QVERIFY(camera.staysAt(TAKE, 0));
}

// After a trigger the mode ignores motion for a number of frames, counted down one per frame. The
// 39 frames that follow leave a remainder of 1, and the 40th is the first that can trigger again.
void TestMotionDetectorMode::triggerThenHoldOffFortyFrames()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    MotionDetectorMode mode(&camera.app);
    // Fed while still stopped, this frame becomes the reference, so the single motion frame after
    // the click is enough to trigger.
    feed(mode, DARK);
    mode.shootButton()->click();
    QCOMPARE(mode.shootButton()->motionDetectorState(), QStringLiteral("STARTED"));
    QVERIFY(!mode.pushShootButtonMessageVisible());
    feedMotion(mode, 1);
    QCOMPARE(camera.waitForRequests(TAKE, 1).size(), 1);
    QTRY_COMPARE(mode.shootSuccessCountLabel(), QStringLiteral("1"));
    QCOMPARE(toasts(*camera.bridgeCalls), QStringList {I18n::text("SHOOT_COMPLETE")});
    // Without this wait a camera still busy with the first picture could explain the missing
    // requests below, and would also swallow the second trigger, as busyCameraSpendsTheTrigger()
    // shows.
    QVERIFY(camera.waitForStatus(
        [](const DeviceStatus &s) { return s.cameraStatus() == QLatin1String("IDLE"); }));
    // 39 more frames with motion: still held off.
    feedMotion(mode, 39);
    QVERIFY(camera.staysAt(TAKE, 1));
    QCOMPARE(mode.doNothingCountRemain(), 1);
    feedMotion(mode, 1);
    QCOMPARE(camera.waitForRequests(TAKE, 2).size(), 2);
    // The second trigger sets the hold-off back to its full length.
    QCOMPARE(mode.doNothingCountRemain(), MotionDetectorMode::DO_NOTHING_COUNT);
}

// The level is the share of changed pixels in ten-thousandths, cut to a whole number and at most
// 9999. It must be above the threshold to trigger; being equal is not enough.
void TestMotionDetectorMode::thresholds_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("changedPixels"); // of 64 x 48 = 3072
    QTest::addColumn<bool>("triggers");
    // The highest level there is, 9999, does not exceed a threshold of 9999, so this setting turns
    // triggering off altogether.
    QTest::newRow("9999, every pixel") << 9999 << 3072 << false;
    // One pixel of 3072 is 0.03 %, which gives level 3 and exceeds 0.
    QTest::newRow("0, level 3") << 0 << 1 << true;
    QTest::newRow("0, level 0") << 0 << 0 << false;
    // 461 of 3072 is 15.006 %, cut to level 1500, which only equals the threshold.
    QTest::newRow("1500 default, 15.0 %") << 1500 << 461 << false; // level 1500
    // 464 of 3072 is 15.10 %, level 1510, just above the threshold.
    QTest::newRow("1500 default, 15.1 %") << 1500 << 464 << true; // level 1510
}

void TestMotionDetectorMode::thresholds()
{
    QFETCH(int, threshold);
    QFETCH(int, changedPixels);
    QFETCH(bool, triggers);
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    // Set before the mode is made, which takes its threshold from the stored setting.
    camera.app.setting()->setMotionLevelThreshold(threshold);
    MotionDetectorMode mode(&camera.app);
    QCOMPARE(mode.motionLevelThreshold(), threshold);
    mode.shootButton()->click();
    feed(mode, DARK);
    QImage changed = DARK.copy();
    // Fills the frame row by row: 461 pixels are 7 full rows of 64 and 13 pixels of the eighth.
    // Changing the red channel alone is enough for a pixel to count as changed.
    for (int i = 0; i < changedPixels; ++i)
        changed.setPixel(i % 64, i / 64, qRgb(255, 0, 0));
    // Read after the mode is made and the reference frame is fed, so the sound played at creation
    // is not mistaken for a detection.
    const int plays = mode.detectedSound()->playCount();
    feed(mode, changed);
    QCOMPARE(mode.detectedSound()->playCount(), plays + (triggers ? 1 : 0));
    if (triggers)
        QCOMPARE(camera.waitForRequests(TAKE, 1).size(), 1);
    else
        QVERIFY(camera.staysAt(TAKE, 0));
}

// A trigger that meets a busy camera is lost, not kept for later: it starts a new hold-off without
// sending a request. The 4000 ms picture keeps the camera busy while the frames are fed.
void TestMotionDetectorMode::busyCameraSpendsTheTrigger()
{
    camsim::SimulatorConfig config;
    config.pictureDurationMs = 4000;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    MotionDetectorMode mode(&camera.app);
    mode.shootButton()->click();
    feed(mode, DARK);
    feedMotion(mode, 1);
    QCOMPARE(camera.waitForRequests(TAKE, 1).size(), 1);
    // The mode judges by the status the app has received, so the test waits until the busy state
    // has arrived there and not just in the simulator.
    QVERIFY(camera.waitForStatus(
        [](const DeviceStatus &s) { return s.cameraStatus() != QLatin1String("IDLE"); }));
    // The first of these DARK frames still differs from the BRIGHT trigger frame, but it falls
    // within the hold-off. The rest are identical. After 39 frames the remainder is 1, so the next
    // frame can trigger.
    for (int i = 0; i < 39; ++i)
        feed(mode, DARK); // no motion; the hold-off runs down
    feedMotion(mode, 1); // a trigger while the camera is busy: no request
    // A full count shows that the trigger was accepted and spent; had it been ignored, the count
    // would not have started again.
    QCOMPARE(mode.doNothingCountRemain(), MotionDetectorMode::DO_NOTHING_COUNT);
    QVERIFY(camera.staysAt(TAKE, 1));
}

// With the camera in another shoot mode, a trigger first asks for "still" and takes the picture
// once that is accepted. Refusals are answered by asking again after a pause.
void TestMotionDetectorMode::otherShootModeIsResentUntilStill()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    camera.sim.setShootMode(QStringLiteral("movie"));
    // The mode must be able to see "movie" in the app's own status before the trigger, or it could
    // ask for a picture directly.
    QVERIFY(camera.waitForStatus(
        [](const DeviceStatus &s) { return s.currentShootMode() == QLatin1String("movie"); }));
    ApiFault refuse;
    refuse.times = 3;
    camera.sim.setApiFault(STILL, refuse);
    MotionDetectorMode mode(&camera.app);
    mode.shootButton()->click();
    feed(mode, DARK);
    feedMotion(mode, 1);
    // Three refused requests and the accepted fourth. One trigger still leads to a single picture,
    // and no further mode request follows it.
    QCOMPARE(camera.waitForRequests(STILL, 4).size(), 4);
    QCOMPARE(camera.waitForRequests(TAKE, 1).size(), 1);
    QVERIFY(camera.staysAt(STILL, 4));
    // Resent without a storm: three refusals took at least two retry floors.
    const auto sent = camera.sim.apiRequests(STILL);
    // Four requests have three pauses between them, so first to last must span three retry floors.
    // The 50 ms taken off allow for timer inaccuracy.
    QVERIFY(sent.last().timeMs - sent.first().timeMs
            >= 3 * MotionDetectorMode::SHOOT_MODE_RETRY_FLOOR - 50);
    // The toast for the finished picture may or may not have come by now, hence 0 or 1. More would
    // mean that the refusals are being reported to the user.
    QVERIFY(toasts(*camera.bridgeCalls).size() <= 1);
}

// A failed picture is reported once, is not retried, and leaves the success count and its signal
// alone.
void TestMotionDetectorMode::failedPictureShowsTheToastOnly()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    camera.sim.setApiFault(TAKE, ApiFault {});
    MotionDetectorMode mode(&camera.app);
    QSignalSpy counted(&mode, &MotionDetectorMode::shootSuccessCountLabelChanged);
    mode.shootButton()->click();
    // Pressing the button may itself announce the count, so the spy is emptied to leave just what
    // the failure causes.
    counted.clear();
    feed(mode, DARK);
    feedMotion(mode, 1);
    QTRY_COMPARE(toasts(*camera.bridgeCalls), QStringList {I18n::text("NO_RESPONSE_FROM_DEVICE")});
    QVERIFY(camera.staysAt(TAKE, 1));
    QCOMPARE(mode.shootSuccessCountLabel(), QStringLiteral("0"));
    QCOMPARE(counted.size(), 0);
}

// The 500 ms delay keeps the picture's answer on its way while the mode is stopped, so the answer
// arrives at a mode that must no longer react to it.
void TestMotionDetectorMode::forceStopReleasesEverything()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    camera.sim.setApiFault(TAKE, ApiFault {ApiFault::Kind::Delay, 500});
    MotionDetectorMode mode(&camera.app);
    QVERIFY(mode.isTimerRunning());
    QVERIFY(camera.app.screenControl()->keepScreenOn());
    mode.shootButton()->click();
    feed(mode, DARK);
    feedMotion(mode, 1);
    QCOMPARE(camera.waitForRequests(TAKE, 1).size(), 1);
    mode.forceStop();
    QVERIFY(!mode.isTimerRunning());
    QVERIFY(!mode.hasDecoder());
    QVERIFY(!camera.app.screenControl()->keepScreenOn());
    QCOMPARE(mode.shootButton()->motionDetectorState(), QStringLiteral("STOPPED"));
    QVERIFY(mode.pushShootButtonMessageVisible());
    // The late answer, and frames after the stop, do nothing.
    const int plays = mode.detectedSound()->playCount();
    const QString label = mode.motionLabel();
    // Fifty frames are more than the hold-off of 40, so the silence checked below comes from the
    // stop and not from the hold-off.
    feedMotion(mode, 50);
    // The 1000 ms watched here go past the 500 ms delay, so the late answer has arrived before the
    // toasts and the count are checked.
    QVERIFY(camera.staysAt(TAKE, 1, 1000));
    QVERIFY(toasts(*camera.bridgeCalls).isEmpty());
    QCOMPARE(mode.detectedSound()->playCount(), plays);
    QCOMPARE(mode.motionLabel(), label);
    QCOMPARE(mode.shootSuccessCountLabel(), QStringLiteral("0"));
    // Selecting the mode again runs it again; the hold-off of the last trigger remains.
    mode.init();
    QVERIFY(mode.isTimerRunning());
    QVERIFY(camera.app.screenControl()->keepScreenOn());
    // Still the full count: the 50 frames fed after the stop did not run it down.
    QCOMPARE(mode.doNothingCountRemain(), MotionDetectorMode::DO_NOTHING_COUNT);
}

void TestMotionDetectorMode::startAndStopResetTheCount()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    MotionDetectorMode mode(&camera.app);
    mode.shootButton()->click();
    feed(mode, DARK);
    feedMotion(mode, 1);
    QTRY_COMPARE(mode.shootSuccessCountLabel(), QStringLiteral("1"));
    // The second click stops the detector, and stopping puts the count of pictures taken back to
    // 0.
    mode.shootButton()->click();
    QCOMPARE(mode.shootSuccessCountLabel(), QStringLiteral("0"));
    QCOMPARE(mode.shootButton()->motionDetectorState(), QStringLiteral("STOPPED"));
    QVERIFY(mode.pushShootButtonMessageVisible());
}

// Changes both panels, then checks the values in three places: the running mode, the decoded
// settings file and a second mode made after the settings are reset.
void TestMotionDetectorMode::panelsStoreAndComeBack()
{
    ControlsCamera camera;
    {
        MotionDetectorMode mode(&camera.app);
        QCOMPARE(mode.motionLevelThresholdLabel(), QStringLiteral("1500"));
        QCOMPARE(mode.sensitivityFilterColor(), 0xFF222222u);
        MotionLevelThresholdSetting *threshold = mode.motionLevelThresholdSetting();
        // Each keta value is one decimal digit of the threshold, with place 4 the thousands: 1500
        // gives 1 and 5 here, and 0050 later gives 5 in place 2.
        QCOMPARE(threshold->keta4(), 1);
        QCOMPARE(threshold->keta3(), 5);
        mode.onThresholdButtonTapped();
        QVERIFY(threshold->settingRootGroupVisible());
        for (int place : {4, 3, 2, 1})
            threshold->setDigit(place, place == 2 ? 5 : 0);
        threshold->confirm();
        QVERIFY(!threshold->settingRootGroupVisible());
        QCOMPARE(mode.motionLevelThresholdLabel(), QStringLiteral("0050"));
        QCOMPARE(mode.motionLevelThreshold(), 50);

        mode.onSensitivityButtonTapped();
        QVERIFY(mode.visualizeMotion());
        QVERIFY(mode.filteredImage()->isVisible());
        QVERIFY(!mode.pushShootButtonMessageVisible());
        QSignalSpy changes(mode.motionSensitivitySetting(), &MotionSensitivitySetting::change);
        mode.motionSensitivitySetting()->onSliderChanged(15.2);
        // 15.2 and 15 both come out as the slider value 15, so the second move changes nothing and
        // must not signal again.
        mode.motionSensitivitySetting()->onSliderChanged(15);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(mode.sensitivityFilterColor(), 0xFF040404u);
        mode.motionSensitivitySetting()->close();
        // Closing the panel does not switch the motion view off.
        QVERIFY(mode.visualizeMotion());
    }
    // The file holds both; a new run reads them back.
    Setting::resetForTest();
    QFile file(Setting::getInstance()->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto stored = Amf3::decode(file.readAll());
    QVERIFY(stored && stored->object());
    QCOMPARE(stored->object()->member(QStringLiteral("motionLevelThreshold"))->toInt(), 50);
    QCOMPARE(stored->object()->member(QStringLiteral("motionSensitivitySliderValue"))->toInt(), 15);
    MotionDetectorMode again(&camera.app);
    QCOMPARE(again.motionLevelThresholdLabel(), QStringLiteral("0050"));
    QCOMPARE(again.motionLevelThresholdSetting()->keta2(), 5);
    QCOMPARE(again.motionSensitivitySetting()->motionSensitivitySliderValue(), 15);
    QCOMPARE(again.sensitivityFilterColor(), 0xFF040404u);
}

// A press and release of each key are four events but two bridge calls, with true for louder and
// false for quieter. The calls recorded while the mode was made are cleared first.
void TestMotionDetectorMode::volumeKeysChangeTheMediaVolume()
{
    ControlsCamera camera;
    MotionDetectorMode mode(&camera.app);
    camera.bridgeCalls->calls.clear();
    for (const char *type :
         {VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN, VolumeButtonEvent::VOLUME_UP_BUTTON_UP,
          VolumeButtonEvent::VOLUME_DOWN_BUTTON_DOWN, VolumeButtonEvent::VOLUME_DOWN_BUTTON_UP})
        mode.onVolumeButtonEvent(QLatin1String(type));
    QCOMPARE(camera.bridgeCalls->calls.size(), 2);
    QCOMPARE(camera.bridgeCalls->calls[0].first, QStringLiteral("ChangeStreamMusicVolume"));
    QCOMPARE(camera.bridgeCalls->calls[0].second, QVariantList {true});
    QCOMPARE(camera.bridgeCalls->calls[1].second, QVariantList {false});
}

// The simulator's still scene gives level 0; its moving box raises the level above the
// default threshold and, started, makes the camera take a picture. Undecodable and hostile
// frames before it are skipped.
void TestMotionDetectorMode::liveViewFramesToAPicture()
{
    camsim::SimulatorConfig config;
    config.liveViewScene = camsim::SimulatorConfig::Scene::Still;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    MotionDetectorMode mode(&camera.app);
    LiveView liveView;
    mode.setLiveView(&liveView);
    QSignalSpy levels(&mode, &MotionDetectorMode::motionLabelChanged);

    // Nothing in the frame buffer yet, then bytes that are no JPEG: ticks do nothing.
    QTest::qWait(3 * MotionDetectorMode::JPEG_LOAD_TIME_INTERVAL);
    QBuffer garbage;
    garbage.setData(camsim::CameraSimulator::makePacket(1, QByteArray(2000, 'x'), 0));
    garbage.open(QIODevice::ReadOnly);
    liveView.liveViewDisplay()->readStream(&garbage);
    QTest::qWait(3 * MotionDetectorMode::JPEG_LOAD_TIME_INTERVAL);
    QCOMPARE(mode.motionLabel(), QStringLiteral("0000"));
    // Frames of thousands of empty scans are refused; the real frames after them decode.
    for (const QSize size : {QSize(640, 480), QSize(8192, 8192)}) {
        QBuffer hostile;
        hostile.setData(camsim::CameraSimulator::makePacket(
            2, camsim::CameraSimulator::makeManyScanJpeg(size, camsim::CameraSimulator::MANY_SCANS),
            0));
        hostile.open(QIODevice::ReadOnly);
        liveView.liveViewDisplay()->readStream(&hostile);
        QTest::qWait(2 * MotionDetectorMode::JPEG_LOAD_TIME_INTERVAL);
    }
    QCOMPARE(mode.motionLabel(), QStringLiteral("0000"));

    liveView.startLiveView(camera.device.get());
    // Ten timer intervals give the mode time to decode several frames of the still scene, all of
    // which must compare as equal.
    QTest::qWait(10 * MotionDetectorMode::JPEG_LOAD_TIME_INTERVAL);
    QCOMPARE(mode.motionLabel(), QStringLiteral("0000"));

    // Started while the scene is still, so the picture can be traced to the box that begins to
    // move on the next line.
    mode.shootButton()->click();
    camera.sim.setLiveViewScene(camsim::SimulatorConfig::Scene::MovingObject);
    QTRY_VERIFY_WITH_TIMEOUT(mode.lastMotionLevel() > 1500, 5000);
    QCOMPARE(camera.waitForRequests(TAKE, 1).size(), 1);
    QTRY_COMPARE(mode.shootSuccessCountLabel(), QStringLiteral("1"));
    // The live view is declared after the mode and so is destroyed before it. Both are stopped
    // here, while the mode's pointer to the live view is still valid.
    liveView.forceStop();
    mode.forceStop();
}

// The application's own mode table: choosing the mode hands it the live view, unturned
// and without grid, and starts it; choosing another mode stops it.
void TestMotionDetectorMode::rootViewRunsAndStopsTheMode()
{
    camsim::SimulatorConfig config;
    config.liveViewScene = camsim::SimulatorConfig::Scene::MovingObject;
    camsim::CameraSimulator sim(config);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    auto extension = std::make_unique<RecordingExtension>();
    IntentANE bridge(std::move(extension));
    SorvaneAndroid::setIntentANE(&bridge);
    SorvaneAndroid app;
    {
        RootView view(&app, RootView::defaultModes());
        view.resize(360, 640);
        view.start();
        QTRY_COMPARE_WITH_TIMEOUT(view.state(), QStringLiteral("NORMAL"), 20000);
        // Grid and rotation are changed first, so that the checks after the mode is chosen show
        // them being put back and not merely at their defaults.
        view.onGridButtonClicked();
        view.onRotateButtonClicked();
        view.onModeSelected(QStringLiteral("MOTION_DETECTOR"));
        auto *mode = qobject_cast<MotionDetectorMode *>(view.mode("MOTION_DETECTOR"));
        QVERIFY(mode);
        QCOMPARE(mode->liveView(), view.liveView());
        QCOMPARE(view.liveView()->displayRotation(), 0);
        QVERIFY(!view.liveView()->gridON());
        QVERIFY(!view.rotateButtonShown() && !view.gridButtonShown());
        QVERIFY(mode->isTimerRunning());
        QVERIFY(app.screenControl()->keepScreenOn());
        QTRY_VERIFY_WITH_TIMEOUT(mode->lastMotionLevel() > 0, 10000);

        view.onModeSelected(QStringLiteral("NORMAL"));
        QVERIFY(mode->isForceStopped());
        QVERIFY(!mode->isTimerRunning() && !mode->hasDecoder());
        QVERIFY(!app.screenControl()->keepScreenOn());
        QVERIFY(view.rotateButtonShown() && view.gridButtonShown());
    }
    // The bridge is a local object behind a static pointer, so the pointer is cleared before the
    // function ends. The inner block has already destroyed the view, which uses the app.
    SorvaneAndroid::setIntentANE(nullptr);
}

QTEST_MAIN(TestMotionDetectorMode)
#include "tst_motiondetectormode.moc"
