// The live view capture, side-by-side capture and phone camera modes: saved files, the
// side-by-side geometry and grab, volume keys, and the root view around them.
#include "LiveViewTestCamera.h"
#include "PlatformTestFolders.h"
#include "SorvaneAndroid.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/example/LiveView.h"
#include "component/CameraVideoItem.h"
#include "component/CaptureButton.h"
#include "component/FixedValues.h"
#include "component/I18n.h"
#include "component/ModeButton.h"
#include "component/PhoneCamera.h"
#include "component/RotateLiveViewButton.h"
#include "component/ScreenControl.h"
#include "component/TestPatternCamera.h"
#include "event/ModeEvent.h"
#include "event/VolumeButtonEvent.h"
#include "mode/LiveViewCaptureMode.h"
#include "mode/PhoneCameraMode.h"
#include "mode/WLiveViewCaptureMode.h"
#include "view/RootView.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

namespace {

// The bridge's far side: records every call, answers LaunchCamera as told.
class RecordingExtension : public IntentExtension
{
public:
    // Everything but LaunchCamera gets an invalid QVariant, which is also what LaunchCamera
    // returns until a test sets launchResult.
    QVariant call(const QString &function, const QVariantList &arguments) override
    {
        // Recorded before the answer is chosen, so a launch that is refused still shows up in
        // count().
        calls.append({function, arguments});
        if (function == QLatin1String("LaunchCamera"))
            return launchResult;
        return QVariant();
    }
    QStringList toasts() const
    {
        // Reads argument 0 with value(0), so a toast call without arguments would still add an
        // entry, an empty one, and upset the exact list comparisons.
        QStringList texts;
        for (const auto &[function, arguments] : calls) {
            if (function == QLatin1String("ToastMakeText"))
                texts.append(arguments.value(0).toString());
        }
        return texts;
    }
    // Keeps the full argument list of each scan, path and MIME type together, so that one
    // comparison checks both and the number of scans as well.
    QList<QVariantList> scans() const
    {
        QList<QVariantList> list;
        for (const auto &[function, arguments] : calls) {
            if (function == QLatin1String("MediaScannerConnectionScanFile"))
                list.append(arguments);
        }
        return list;
    }
    int count(const QString &function) const
    {
        return int(std::count_if(calls.cbegin(), calls.cend(),
                                 [&](const auto &c) { return c.first == function; }));
    }
    // In call order, and never cleared: a fresh recorder for each test comes from init().
    QList<std::pair<QString, QVariantList>> calls;
    QVariant launchResult; // invalid: the extension returned nothing
};

// A test pattern camera that keeps what it was asked for.
class RequestRecordingCamera : public TestPatternCamera
{
public:
    using TestPatternCamera::TestPatternCamera;
    // Notes the request and passes it on, so the camera still behaves as the base class does. What
    // was asked for can differ from the size the camera ends up with, hence the separate fields.
    void requestCaptureSize(const QSize &size, int framesPerSecond) override
    {
        requestedSize = size;
        requestedFps = framesPerSecond;
        TestPatternCamera::requestCaptureSize(size, framesPerSecond);
    }
    // Stays invalid (-1 x -1), with 0 frames per second, until somebody asks for a size.
    QSize requestedSize;
    int requestedFps = 0;
};

// Names of plain files, sorted. A folder that does not exist gives an empty list too, so "no
// pictures" holds whether or not the save created the folder.
QStringList picturesInFolder()
{
    return QDir(FixedValues::androidImageSaveDirectory()).entryList(QDir::Files, QDir::Name);
}

// Whether `a` and `b` differ by at most `tolerance` in each channel.
bool near(QRgb a, QRgb b, int tolerance = 12)
{
    // Each channel is compared by itself and alpha is left out, which is why the expected colours
    // can be written without an alpha byte. With the default tolerance, 0xC0 (192) accepts 180 to
    // 204.
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// These are text keys, not the words on screen: the tests look them up through I18n::text, as the
// expected toast, so they hold in any language.
const QString SAVED = QStringLiteral("SAVE_CAPTURE_IMAGE_COMPLETE");
const QString FAILED = QStringLiteral("SAVE_CAPTURE_IMAGE_FAIL");

} // namespace

// Each test function, and each data row, runs between init() and cleanup() with its own folders,
// recorder and bridge. The statics of SorvaneAndroid and PhoneCamera are shared by the whole
// process, so both functions put them back.
class TestCaptureModes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void liveViewCaptureSavesTheFrameBuffer_data();
    void liveViewCaptureSavesTheFrameBuffer();
    void liveViewCaptureFailures_data();
    void liveViewCaptureFailures();
    void volumeKeys_data();
    void volumeKeys();

    void sideBySideGeometryAndCapture();
    void sideBySideStretchesA43Camera();
    void sideBySideWithoutCameraOrArea();
    void leavingSideBySideReleasesTheCamera();

    void phoneCameraLaunch_data();
    void phoneCameraLaunch();
    void modeListFollowsTheCamera();

private:
    std::unique_ptr<PlatformTestFolders> m_folders;
    // Not owned: it points into the extension that m_bridge holds, and is valid from init() until
    // cleanup() resets the bridge.
    RecordingExtension *m_bridgeCalls = nullptr;
    std::unique_ptr<IntentANE> m_bridge;
};

void TestCaptureModes::initTestCase()
{
    // A failure here makes QtTest run none of the tests, so nothing below starts cameras or
    // sockets outside the isolated network namespace.
    QVERIFY2(qEnvironmentVariable("SORVANE_IN_NETNS") == QLatin1String("1"),
             "run inside scripts/netns.sh");
    // Has to be set before the first QQuickWindow is made. With the software renderer, windows can
    // be drawn and grabbed on a machine without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void TestCaptureModes::init()
{
    m_folders = std::make_unique<PlatformTestFolders>();
    QVERIFY(m_folders->isValid());
    auto extension = std::make_unique<RecordingExtension>();
    // Taken before the move: afterwards the unique_ptr is null and the bridge is the owner.
    m_bridgeCalls = extension.get();
    m_bridge = std::make_unique<IntentANE>(std::move(extension));
    // Hands over a plain pointer held in static state; ownership stays with m_bridge.
    SorvaneAndroid::setIntentANE(m_bridge.get());
    PhoneCamera::setTestPatternChosen(false);
}

void TestCaptureModes::cleanup()
{
    // Unhooked first, so that the static pointer never refers to a bridge already destroyed.
    SorvaneAndroid::setIntentANE(nullptr);
    m_bridge.reset();
    m_folders.reset();
    // Reset here as well as in init(), since a test that fails half way returns before it could
    // undo its own choice.
    PhoneCamera::setTestPatternChosen(false);
}

void TestCaptureModes::liveViewCaptureSavesTheFrameBuffer_data()
{
    // How often the panel is turned before the stream starts. Both rows expect the same result,
    // because the file holds the camera's bytes and not the view as drawn.
    QTest::addColumn<int>("turns");
    QTest::newRow("as shown") << 0;
    QTest::newRow("live view turned") << 1;
}

void TestCaptureModes::liveViewCaptureSavesTheFrameBuffer()
{
    QFETCH(int, turns);
    // Declared first and so destroyed last: the panel, which is given the camera's device, goes
    // before it.
    LiveViewTestCamera camera;
    QVERIFY(camera.start());
    SorvaneAndroid app;
    LiveView panel;
    panel.setSize({360, 640});
    for (int i = 0; i < turns; ++i)
        panel.rotateClockWise();
    panel.startLiveView(camera.device.get());
    // Waits for a first frame; with an empty buffer the capture would take the failure path that
    // liveViewCaptureFailures() covers.
    QTRY_VERIFY_WITH_TIMEOUT(!panel.getJpegByteArray().isEmpty(), 10000);

    LiveViewCaptureMode mode(&app);
    mode.setLiveView(&panel);
    // The capture button is disabled until this call, and a click on a disabled button would do
    // nothing.
    mode.enableShootButton();
    // The frame buffer at the moment of the save, which the file must hold unchanged.
    QByteArray bufferAtSave;
    QString saved;
    // The buffer is copied inside the handler because the stream keeps running: by the time wait()
    // returns, a newer frame may have replaced the one that was saved.
    connect(&mode, &LiveViewCaptureMode::captureFinished, this, [&](const QString &path) {
        bufferAtSave = panel.getJpegByteArray();
        saved = path;
    });
    QSignalSpy finished(&mode, &LiveViewCaptureMode::captureFinished);
    mode.captureButton()->click();
    QVERIFY(!mode.captureButton()->isEnabled());
    // wait() counts only signals that arrive while it waits. So this also checks that the save
    // ends on a later turn of the event loop, not inside click(), which is what leaves the button
    // disabled in the line before.
    QVERIFY(finished.wait(2000));
    QVERIFY(mode.captureButton()->isEnabled());

    QVERIFY(saved.endsWith(QLatin1String(".jpg")));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares bytes, not decoded pictures: a JPEG that was decoded and encoded again, or turned
    // with the view, would differ.
    QCOMPARE(file.readAll(), bufferAtSave);
    // The whole list is compared, so a second scan or a wrong type fails as surely as a missing
    // scan.
    QCOMPARE(m_bridgeCalls->scans(), (QList<QVariantList> {{saved, QStringLiteral("image/jpeg")}}));
    QCOMPARE(m_bridgeCalls->toasts(), QStringList {I18n::text(SAVED)});
    panel.forceStop();
}

void TestCaptureModes::liveViewCaptureFailures_data()
{
    QTest::addColumn<bool>("folderBlocked");
    // Before the first picture the frame buffer is empty.
    QTest::newRow("empty frame buffer") << false;
    // A plain file where the picture folder should be: nothing can be written there.
    QTest::newRow("unwritable folder") << true;
}

// Two different steps fail, the empty buffer and the blocked folder, yet the outcome must be the
// same: the finished signal with an empty path, the failure toast, no media scan, and a button
// that can be used again.
void TestCaptureModes::liveViewCaptureFailures()
{
    QFETCH(bool, folderBlocked);
    SorvaneAndroid app;
    LiveView panel;
    panel.setSize({360, 640});
    LiveViewTestCamera camera;
    if (folderBlocked) {
        // A real frame, so the save gets past the bytes and fails at the folder.
        QVERIFY(camera.start());
        panel.startLiveView(camera.device.get());
        QTRY_VERIFY_WITH_TIMEOUT(!panel.getJpegByteArray().isEmpty(), 10000);
        const QString folder = FixedValues::androidImageSaveDirectory();
        QVERIFY(QDir(folder).removeRecursively());
        // cleanPath() drops a trailing slash, without which the folder's name could not be opened
        // as a plain file.
        QFile blocker(QDir::cleanPath(folder));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    LiveViewCaptureMode mode(&app);
    mode.setLiveView(&panel);
    mode.enableShootButton();
    QSignalSpy finished(&mode, &LiveViewCaptureMode::captureFinished);
    mode.captureButton()->click();
    QVERIFY(finished.wait(2000));
    // A failed save still emits the signal; the empty path is what tells it from a successful one.
    QCOMPARE(finished.at(0).at(0).toString(), QString());
    QVERIFY(mode.captureButton()->isEnabled());
    QCOMPARE(m_bridgeCalls->toasts(), QStringList {I18n::text(FAILED)});
    QVERIFY(m_bridgeCalls->scans().isEmpty());
    // With a file in the folder's place, picturesInFolder() would be empty whatever happened. So
    // this row checks instead that the blocking file is still there and was not replaced by a
    // folder.
    if (folderBlocked)
        QVERIFY(QFileInfo(QDir::cleanPath(FixedValues::androidImageSaveDirectory())).isFile());
    else
        QVERIFY(picturesInFolder().isEmpty());
    panel.forceStop();
}

void TestCaptureModes::volumeKeys_data()
{
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("live view capture") << false;
    QTest::newRow("side-by-side capture") << true;
}

// Runs both capture modes through their common base ModeView. Neither is given a live view here,
// so the capture itself has nothing to save; what counts is when a key press becomes a tap and
// that each tap ends in one toast.
void TestCaptureModes::volumeKeys()
{
    QFETCH(bool, sideBySide);
    SorvaneAndroid app;
    LiveViewCaptureMode single(&app);
    WLiveViewCaptureMode twin(&app);
    // The cast gives both branches of the conditional a common type; without it the two unrelated
    // pointer types would not compile.
    ModeView *mode = sideBySide ? static_cast<ModeView *>(&twin) : &single;
    CaptureButton *button = sideBySide ? twin.captureButton() : single.captureButton();
    // Counts taps and not finished captures, so a press that wrongly starts a second capture shows
    // at once.
    QSignalSpy taps(button, &CaptureButton::tapped);
    const auto press = [mode](const char *type) {
        mode->onVolumeButtonEvent(QLatin1String(type));
    };

    // Not yet entered: the button is disabled.
    press(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN);
    QCOMPARE(taps.size(), 0);
    mode->enableShootButton();
    // Only the press of volume up shoots. Its release must not, or one push of the key would take
    // two pictures.
    for (const char *type :
         {VolumeButtonEvent::VOLUME_DOWN_BUTTON_DOWN, VolumeButtonEvent::VOLUME_DOWN_BUTTON_UP,
          VolumeButtonEvent::VOLUME_UP_BUTTON_UP})
        press(type);
    QCOMPARE(taps.size(), 0);
    press(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN);
    QCOMPARE(taps.size(), 1);
    QVERIFY(!button->isEnabled());
    // While that capture is under way, neither a key nor the root view's re-entry acts.
    press(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN);
    // Entering the mode again must not enable the button in mid-capture; if it did, the next press
    // would bring the taps to 2.
    mode->enableShootButton();
    press(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN);
    QCOMPARE(taps.size(), 1);
    // The button comes back on a later turn of the event loop, hence the retry.
    QTRY_VERIFY(button->isEnabled());
    // One toast for one capture: the ignored presses must not have reported anything either.
    QCOMPARE(m_bridgeCalls->toasts().size(), 1);
}

// Follows one side-by-side capture from the layout to the pixels of the saved file. The camera's
// picture goes in the left half, the live view in the right.
void TestCaptureModes::sideBySideGeometryAndCapture()
{
    SorvaneAndroid app;
    QQuickWindow window;
    window.resize(960, 540);
    // A child of the window's content item but living on the stack: declared after the window, it
    // is destroyed first and the window never tries to delete it.
    QQuickItem group(window.contentItem());
    group.setSize({960, 540});
    LiveView panel(&group);
    panel.setSize({960, 540});
    QQuickItem sprite(&group);
    RotateLiveViewButton rotate;
    window.show();
    // The snapshot comes from the rendered scene, so the window must be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    WLiveViewCaptureMode mode(&app);
    RequestRecordingCamera *camera = nullptr;
    // The factory is how the test gets hold of the camera the mode makes. The mode passes the
    // parent, so the pointer kept here is for looking only.
    mode.setCameraFactory([&camera](QObject *parent) {
        camera = new RequestRecordingCamera(QSize(), parent);
        return camera;
    });
    // Makes the phone camera count as supported on a machine without one; it must be chosen before
    // startSmartPhoneCamera(), which otherwise starts nothing.
    PhoneCamera::setTestPatternChosen(true);
    mode.setCameraSprite(&sprite);
    mode.setLiveView(&panel);
    mode.setRotateLiveViewButton(&rotate);
    mode.setLiveViewCaptureGroup(&group);
    // The mode does not move the button itself but asks for a place through this signal. The
    // layout may run more than once, so the check below takes the last request.
    QSignalSpy rotatePlaces(&mode, &WLiveViewCaptureMode::rotateButtonPositionRequested);
    mode.resize(960, 540);
    // Sprite, live view, group and size are all in place by now; the camera's area in particular
    // is a condition for starting.
    mode.startSmartPhoneCamera();
    mode.updateCameraSizeAndPositions();
    mode.enableShootButton();

    QVERIFY(camera);
    QCOMPARE(camera->requestedSize, QSize(672, 728));
    QCOMPARE(camera->requestedFps, 12);
    QCOMPARE(sprite.position(), QPointF(0, 0));
    // Half the width is 960 / 2 = 480. The height keeps the shape of the requested 672 x 728
    // picture: 480 x 728 / 672 = 520, which leaves 20 of the 540 unused.
    QCOMPARE(sprite.size(), QSizeF(480, 520));
    QCOMPARE(panel.size(), QSizeF(480, 520));
    QCOMPARE(panel.position(), QPointF(480, 0));
    // 4 in from the top left corner of the live view's half: 480 + 4 and 0 + 4.
    QCOMPARE(rotatePlaces.last().at(0).toPointF(), QPointF(484, 4));
    // The video has to sit below the sprite, and so within the group, to be part of the group's
    // snapshot.
    QCOMPARE(mode.video()->parentItem(), &sprite);

    QSignalSpy finished(&mode, &WLiveViewCaptureMode::captureFinished);
    // Shrinks the group at once, before control returns: the next check runs without any turn of
    // the event loop.
    mode.captureButton()->click();
    // During the capture the group holds exactly the two halves.
    QCOMPARE(group.size(), QSizeF(960, 520));
    QVERIFY(finished.wait(5000));
    // The old height is back once the capture is over, otherwise the screen would stay cut to the
    // halves.
    QCOMPARE(group.size(), QSizeF(960, 540));
    QVERIFY(mode.captureButton()->isEnabled());

    const QString saved = finished.at(0).at(0).toString();
    QVERIFY2(saved.endsWith(QLatin1String(".png")), qPrintable(saved));
    const QImage picture(saved);
    // Exactly the two halves, without the unused strip of 20 at the bottom.
    QCOMPARE(picture.size(), QSize(960, 520));
    // The camera's half shows the test pattern's first bar, the live view half is the
    // panel (black without a stream).
    QVERIFY(near(picture.pixel(2, 2), 0xC0C0C0));
    // x = 700 lies right of the border at 480, in the live view's half.
    QVERIFY(near(picture.pixel(700, 2), 0x000000));
    QCOMPARE(m_bridgeCalls->scans(), (QList<QVariantList> {{saved, QStringLiteral("image/png")}}));
    QCOMPARE(m_bridgeCalls->toasts(), QStringList {I18n::text(SAVED)});
}

// The halves keep their 480 x 520 whatever the camera delivers. A 4:3 picture is therefore scaled
// by different factors across and down, and the bars in the saved file show that nothing was cut
// off or left black.
void TestCaptureModes::sideBySideStretchesA43Camera()
{
    SorvaneAndroid app;
    QQuickWindow window;
    window.resize(960, 540);
    QQuickItem group(window.contentItem());
    group.setSize({960, 540});
    LiveView panel(&group);
    QQuickItem sprite(&group);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    WLiveViewCaptureMode mode(&app);
    mode.setCameraFactory(
        [](QObject *parent) { return new TestPatternCamera(QSize(640, 480), parent); });
    PhoneCamera::setTestPatternChosen(true);
    mode.setCameraSprite(&sprite);
    mode.setLiveView(&panel);
    mode.setLiveViewCaptureGroup(&group);
    mode.resize(960, 540);
    mode.startSmartPhoneCamera();
    mode.enableShootButton();
    // The mode asks for its own size here too, but this camera keeps 640 x 480, so the scales must
    // come from the size it really has.
    QCOMPARE(mode.camera()->size(), QSize(640, 480));
    // 0.75 across against about 1.083 down: the picture is squeezed in width and stretched in
    // height.
    QCOMPARE(mode.cameraScaleX(), 480.0 / 640);
    QCOMPARE(mode.cameraScaleY(), 520.0 / 480);
    // Waits until a camera picture has reached the video item; a snapshot before that would have
    // nothing to show in the left half.
    QTRY_VERIFY(!mode.video()->currentPicture().isNull());

    QSignalSpy finished(&mode, &WLiveViewCaptureMode::captureFinished);
    mode.captureButton()->click();
    QVERIFY(finished.wait(5000));
    const QImage picture(finished.at(0).at(0).toString());
    QCOMPARE(picture.size(), QSize(960, 520));
    // Stretched: the pattern's first and last bars reach the half's left and right edges
    // (a crop would cut them off) from top to bottom (a letterbox would leave black).
    QVERIFY(near(picture.pixel(2, 2), 0xC0C0C0));
    QVERIFY(near(picture.pixel(2, 517), 0xC0C0C0));
    // Eight bars over 480 are 60 wide each, so the last one covers 420 to 479.
    QVERIFY(near(picture.pixel(477, 2), 0x101010));
    QVERIFY(near(picture.pixel(477, 517), 0x101010));
    // Scaled evenly to a height of 520 and cut at the sides, the picture would have bars about 87
    // wide with some 107 lost on the left, and x = 80 would fall in the third bar.
    QVERIFY(near(picture.pixel(80, 260), 0xC0C000)); // the second bar, 480 / 8 .. 120
}

// The conditions for a camera are taken away one at a time, first the area, then the camera
// itself. The factory must not be called in either case, and the mode must stay usable.
void TestCaptureModes::sideBySideWithoutCameraOrArea()
{
    SorvaneAndroid app;
    // Has no parent and so belongs to no window.
    QQuickItem group;
    group.setSize({960, 540});
    LiveView panel(&group);
    panel.setSize({960, 540});
    QQuickItem sprite(&group);
    WLiveViewCaptureMode mode(&app);
    // Counts the factory's calls: it stays 0 as long as the mode gives up before making a camera.
    int made = 0;
    mode.setCameraFactory([&made](QObject *parent) {
        ++made;
        return new TestPatternCamera(QSize(), parent);
    });
    mode.setLiveView(&panel);
    mode.setLiveViewCaptureGroup(&group);
    mode.resize(960, 540);

    // Camera supported, no area handed over: nothing starts.
    PhoneCamera::setTestPatternChosen(true);
    mode.startSmartPhoneCamera();
    QCOMPARE(made, 0);
    QVERIFY(!mode.cameraInUse());
    // A group in no window gives no snapshot: a failed save, the group's size back.
    mode.enableShootButton();
    QSignalSpy finished(&mode, &WLiveViewCaptureMode::captureFinished);
    mode.captureButton()->click();
    QVERIFY(finished.wait(2000));
    QCOMPARE(finished.at(0).at(0).toString(), QString());
    // The size must be restored on the failure path too, not just after a good snapshot.
    QCOMPARE(group.size(), QSizeF(960, 540));
    QVERIFY(mode.captureButton()->isEnabled());
    QCOMPARE(m_bridgeCalls->toasts(), QStringList {I18n::text(FAILED)});
    // An area, but the phone offers no camera: nothing starts either.
    mode.setCameraSprite(&sprite);
    PhoneCamera::setTestPatternChosen(false);
    // A real camera would make the next step start one. The checks above have already run by then;
    // only the rest is skipped.
    if (!QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    mode.startSmartPhoneCamera();
    QCOMPARE(made, 0);
    // Without a camera the live view keeps the whole group.
    mode.updateCameraSizeAndPositions();
    // Right after the capture attempt the panel must fill the whole 960 x 540 again, with no half
    // kept free for a picture that never comes.
    QCOMPARE(panel.position(), QPointF(0, 0));
    QCOMPARE(panel.size(), QSizeF(960, 540));
}

// Here the root view does the wiring that the tests above do by hand. Choosing the mode hands over
// the live view and the sprite, starts the camera and locks the screen; leaving it has to undo all
// of that.
void TestCaptureModes::leavingSideBySideReleasesTheCamera()
{
    SorvaneAndroid app;
    PhoneCamera::setTestPatternChosen(true);
    RootView view(&app, RootView::defaultModes());
    view.resize(960, 540);
    view.onModeSelected(QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE));
    // The root view keeps its mode views when it switches, so this pointer can still be asked
    // after the mode has been left.
    auto *mode = qobject_cast<WLiveViewCaptureMode *>(
        view.mode(QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE)));
    QVERIFY(mode);
    QVERIFY(app.screenControl()->landscapeLocked());
    QVERIFY(mode->cameraInUse());
    QCOMPARE(mode->liveView(), view.liveView());
    QCOMPARE(mode->cameraSprite(), view.cameraSpriteForWLiveViewCapture());
    QCOMPARE(view.liveView()->position(), QPointF(480, 0));
    QCOMPARE(view.rotateButtonPosition(), QPointF(484, 4));
    // A QPointer turns null when the item is destroyed, which is how the check after leaving can
    // tell destroyed from merely hidden.
    QPointer<CameraVideoItem> video = mode->video();
    QCOMPARE(video->parentItem(), view.cameraSpriteForWLiveViewCapture());
    // Resizing in this state moves nothing of the root view's.
    view.resize(900, 500);
    // A new layout for a width of 900 would have put the border at 450 and the button at 454.
    QCOMPARE(view.rotateButtonPosition(), QPointF(484, 4));

    view.onModeSelected(QLatin1String(ModeEvent::LIVEVIEW_CAPTURE));
    QVERIFY(!app.screenControl()->landscapeLocked());
    QVERIFY(!mode->cameraInUse());
    // Null with no turn of the event loop in between: the item is gone by the time
    // onModeSelected() returns, not at some later moment.
    QVERIFY(video.isNull());
    QVERIFY(view.cameraSpriteForWLiveViewCapture()->childItems().isEmpty());
    QCOMPARE(view.rotateButtonPosition(), QPointF(4, 4));
    QCOMPARE(view.liveView()->position(), QPointF(0, 0));
    // The size set while side by side was active was not lost: it takes effect once the live view
    // has the screen to itself.
    QCOMPARE(view.liveView()->size(), QSizeF(900, 500));

    // Entered again: a fresh camera.
    view.onModeSelected(QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE));
    QVERIFY(mode->cameraInUse());
    // The other way out: deactivating the view must release the camera without any other mode
    // being chosen.
    view.deactivate();
    QVERIFY(!mode->cameraInUse());
}

void TestCaptureModes::phoneCameraLaunch_data()
{
    QTest::addColumn<QVariant>("launchResult");
    QTest::addColumn<QString>("viewState");
    QTest::newRow("started") << QVariant(true) << "launching";
    QTest::newRow("false") << QVariant(false) << "fail";
    // An invalid QVariant, no answer at all, must count as a refusal and not as a start.
    QTest::newRow("nothing returned") << QVariant() << "fail";
}

void TestCaptureModes::phoneCameraLaunch()
{
    QFETCH(QVariant, launchResult);
    QFETCH(QString, viewState);
    // Set before the mode is chosen, because the launch happens while it is being entered.
    m_bridgeCalls->launchResult = launchResult;
    SorvaneAndroid app;
    RootView view(&app, RootView::defaultModes());
    view.resize(360, 640);
    view.onModeSelected(QLatin1String(ModeEvent::PHONE_CAMERA));
    auto *mode = qobject_cast<PhoneCameraMode *>(view.mode(QLatin1String(ModeEvent::PHONE_CAMERA)));
    QVERIFY(mode);
    QCOMPARE(mode->viewState(), viewState);
    QCOMPARE(m_bridgeCalls->count("LaunchCamera"), 1);
    QVERIFY(!view.liveViewShown());
    // Chosen again while shown: nothing happens, the message stays.
    view.onModeSelected(QLatin1String(ModeEvent::PHONE_CAMERA));
    QCOMPARE(m_bridgeCalls->count("LaunchCamera"), 1);
    QCOMPARE(mode->viewState(), viewState);
    // Through another mode and back: a new attempt, "launching" first.
    view.onModeSelected(QLatin1String(ModeEvent::LIVEVIEW_CAPTURE));
    // Set up while another mode is shown, so it counts just the changes of the second entry.
    QSignalSpy states(mode, &PhoneCameraMode::viewStateChanged);
    view.onModeSelected(QLatin1String(ModeEvent::PHONE_CAMERA));
    QCOMPARE(m_bridgeCalls->count("LaunchCamera"), 2);
    QCOMPARE(mode->viewState(), viewState);
    // After a failure the state goes from "fail" to "launching" and back to "fail", two changes.
    // After a start it was already "launching" and stays so, which gives no signal.
    QCOMPARE(states.size(), viewState == QLatin1String("fail") ? 2 : 0);
}

void TestCaptureModes::modeListFollowsTheCamera()
{
    // Lists the entries' values in order. The callback passed to buildList() answers false
    // throughout, so the camera flag alone makes the difference between the lists.
    const auto values = [](bool camera) {
        QStringList modes;
        for (const ModeButton::Entry &entry :
             ModeButton::buildList([](const QString &) { return false; }, camera))
            modes.append(entry.value);
        return modes;
    };
    // Holds on machines without a video input only. The part after it runs everywhere, since the
    // chosen test pattern counts as a camera.
    if (QMediaDevices::videoInputs().isEmpty()) {
        QVERIFY(!PhoneCamera::isSupported());
        QVERIFY(!values(PhoneCamera::isSupported()).contains("W_LIVEVIEW_CAPTURE"));
        QVERIFY(!values(PhoneCamera::isSupported()).contains("PHONE_CAMERA"));
    }
    PhoneCamera::setTestPatternChosen(true);
    QVERIFY(PhoneCamera::isSupported());
    // The comparison covers the order as well: the camera modes take their own places within the
    // list and are not simply added at its end.
    QCOMPARE(values(PhoneCamera::isSupported()),
             (QStringList {"NORMAL", "LIVEVIEW_CAPTURE", "W_LIVEVIEW_CAPTURE", "INTERVAL",
                           "MOTION_DETECTOR", "SMART_WATCH", "PHONE_CAMERA", "DEVICE_RECONNECT"}));
}

// The tests open QQuickWindows, which need a GUI application object and not just a core one.
QTEST_MAIN(TestCaptureModes)
#include "tst_capturemodes.moc"
