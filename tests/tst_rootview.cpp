// The root view's state machine against the simulated camera, with recording modes.
#include "CameraSimulator.h"
#include "SorvaneAndroid.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/example/DeviceConnectView.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/LiveViewWaitingAnimation.h"
#include "component/Alert.h"
#include "component/I18n.h"
#include "component/ModeButton.h"
#include "component/RotateLiveViewButton.h"
#include "component/ScreenControl.h"
#include "event/ModeEvent.h"
#include "mode/ModeView.h"
#include "view/RootView.h"

#include <QtTest>
#include <memory>

namespace {

// Keeps a text line for each bridge call and answers with an invalid QVariant, so tests can
// compare the calls and their order.
class RecordingExtension : public IntentExtension
{
public:
    QVariant call(const QString &function, const QVariantList &arguments) override
    {
        // Gives "name(arg,arg)". A call without arguments gives "SetVolumeKeyListener()", and two
        // arguments are joined by a comma without a space.
        calls.append(function + QLatin1Char('(') + QVariant(arguments).toStringList().join(',')
                     + QLatin1Char(')'));
        return QVariant();
    }
    QStringList calls;
};

// Stands in for a mode: writes every call the root view makes into a shared journal.
class RecordingMode : public ModeView
{
public:
    // The journal is borrowed and must outlive the mode. Shell sees to that by destroying its view
    // first.
    RecordingMode(const QString &name, QStringList *journal, QObject *parent)
        : ModeView(nullptr, parent)
        , name(name)
        , journal(journal)
    { }

    // This override and those below write a line and do not call the base class, so a test sees
    // what the root view asked for and no effects of a real mode.
    void enableShootButton() override { note("enableShootButton"); }
    void forceStop() override { note("forceStop"); }
    void init() override { note("init"); }
    void showDefaultParts() override { note("showDefaultParts"); }
    void startSmartPhoneCamera() override { note("startSmartPhoneCamera"); }
    void updateCameraSizeAndPositions() override { note("updateCameraSizeAndPositions"); }
    void launchPhoneCamera() override { note("launchPhoneCamera"); }
    void onVolumeButtonEvent(const QString &type) override { note("volume " + type); }
    void onSmartWatchEvent(const SmartWatchEvent &e) override
    {
        // An empty model name still keeps its place, so type TOUCH_ACTION_RELEASE at 5,6 gives
        // "watch TOUCH_ACTION_RELEASE  5,6" with two spaces.
        note(QStringLiteral("watch %1 %2 %3,%4")
                 .arg(e.type, e.smartWatchModelName)
                 .arg(e.touchPointX)
                 .arg(e.touchPointY));
    }

private:
    // Each line starts with the mode's state, as in "NORMAL forceStop". As the modes share one
    // list, the order of calls across modes can be compared as well.
    void note(const QString &what) { journal->append(name + QLatin1Char(' ') + what); }

    QString name;
    QStringList *journal;
};

// The keys of the mode factories. Tests also walk this list to visit each mode, which leaves
// PHONE_CAMERA current. DEVICE_RECONNECT is missing because it has no mode object.
const QStringList MODE_STATES {"NORMAL",      "LIVEVIEW_CAPTURE", "W_LIVEVIEW_CAPTURE",
                               "INTERVAL",    "MOTION_DETECTOR",  "BRACKETING",
                               "SMART_WATCH", "PHONE_CAMERA"};

// A simulated camera that answers discovery, and a root view with recording modes.
struct Shell
{
    Shell()
    {
        auto extension = std::make_unique<RecordingExtension>();
        // Taken before the move below. The bridge owns the extension, and this pointer stays valid
        // as long as the bridge does.
        bridgeCalls = extension.get();
        bridge = std::make_unique<IntentANE>(std::move(extension));
        // Must come before the root view is built, since its constructor registers the volume key
        // and broadcast listeners through the bridge.
        SorvaneAndroid::setIntentANE(bridge.get());
        RootView::ModeFactories modes;
        for (const QString &state : MODE_STATES) {
            // The factory runs later, when the root view first needs the mode. It therefore copies
            // the state instead of holding the loop variable, and it captures this, so a Shell
            // must stay where it was built.
            modes.insert(state,
                         {[this, state](SorvaneAndroid *, QObject *parent) {
                              auto *mode = new RecordingMode(state, &journal, parent);
                              // Filled only when the factory runs. A state that has not been
                              // visited yet has no entry here.
                              recordingModes.insert(state, mode);
                              return mode;
                          },
                          QUrl()});
        }
        view = std::make_unique<RootView>(&app, modes);
        view->resize(360, 640);
    }
    ~Shell()
    {
        // The view goes while the bridge, app and journal still exist, as its modes may write to
        // the journal until the end. Only then is the static bridge pointer cleared.
        view.reset();
        SorvaneAndroid::setIntentANE(nullptr);
    }

    // Returns at once if the state is already right. Otherwise each change wakes the loop and the
    // state is read again, so passing through other states on the way does no harm.
    bool waitForState(const QString &state, int timeoutMs = 20000)
    {
        QSignalSpy changed(view.get(), &RootView::stateChanged);
        // One deadline covers the whole loop, so a run of changes to other states cannot stretch
        // the timeout. The wait is kept to at least 1 ms in case the time runs out between check
        // and wait.
        QDeadlineTimer deadline(timeoutMs);
        while (view->state() != state && !deadline.hasExpired())
            changed.wait(int(qMax<qint64>(1, deadline.remainingTime())));
        return view->state() == state;
    }
    // Starts the view and waits until the camera is ready and the live view runs.
    bool startToNormal()
    {
        view->start();
        // The state comes first: if NORMAL is not reached, the second wait is skipped and the test
        // fails without another ten seconds.
        return waitForState("NORMAL") && waitForApiRequest("startLiveview");
    }
    // Counts from the simulator's log, so requests made before the call count too. Clear the log
    // first when only new requests matter.
    bool waitForApiRequest(const QString &method, int count = 1, int timeoutMs = 10000)
    {
        QSignalSpy received(&sim, &camsim::CameraSimulator::received);
        QDeadlineTimer deadline(timeoutMs);
        while (sim.apiRequests(method).size() < count && !deadline.hasExpired())
            received.wait(int(qMax<qint64>(1, deadline.remainingTime())));
        return sim.apiRequests(method).size() >= count;
    }
    // Also used negated, to show that no discovery goes out. A passing negative check takes the
    // whole timeout, so those calls pass a short one.
    bool waitForDatagram(int timeoutMs = 10000)
    {
        QSignalSpy received(&sim, &camsim::CameraSimulator::received);
        QDeadlineTimer deadline(timeoutMs);
        while (sim.datagrams().isEmpty() && !deadline.hasExpired())
            received.wait(int(qMax<qint64>(1, deadline.remainingTime())));
        return !sim.datagrams().isEmpty();
    }
    void bridgeStatus(const QString &code, const QString &level)
    {
        // Emits the signal the root view listens to, in place of the platform. Key events and
        // watch messages both arrive this way and differ in code and level.
        Q_EMIT bridge->extension()->statusEvent(code, level);
    }

    camsim::CameraSimulator sim;
    std::unique_ptr<IntentANE> bridge;
    RecordingExtension *bridgeCalls = nullptr;
    SorvaneAndroid app;
    QStringList journal;
    // Plain pointers for looking a mode up by state. The modes are made with the parent the root
    // view passes in, and this table does not own them.
    QHash<QString, RecordingMode *> recordingModes;
    std::unique_ptr<RootView> view;
};

} // namespace

// Each test builds its own Shell, so no camera, journal or view state carries over. Tests that
// need a camera start the simulator, while the others choose modes directly and leave it off.
class TestRootView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readyLeadsToNormalWithLiveView();
    void needToInitializeShowsConnectButtonWithoutDiscovery();
    void activateStartsDiscoveryAgain_data();
    void activateStartsDiscoveryAgain();
    void choosingTheCurrentModeOnlyWithdrawsAndCancels();
    void modeChange_data();
    void modeChange();
    void volumeKeys_data();
    void volumeKeys();
    void watchMessageDecoding_data();
    void watchMessageDecoding();
    void watchMessagesReachOnlyTheSmartWatchMode();
    void resize();
    void textsFollowTheDeviceLanguage();
    void silentCameraShowsBannerUntilItAnswers();
    void bannerReconnectFindsCameraAtNewAddress();
    void zoomBarShowsMovesOnly();
};

void TestRootView::initTestCase()
{
    // A skip in initTestCase() skips the whole class, including the tests that only decode text.
    if (qEnvironmentVariable("SORVANE_IN_NETNS") != QLatin1String("1"))
        QSKIP("networked: run inside scripts/netns.sh");
    QStandardPaths::setTestModeEnabled(true);
}

void TestRootView::readyLeadsToNormalWithLiveView()
{
    Shell shell;
    QVERIFY(shell.sim.start());
    // Building the view is enough to register both listeners, in this order. start() has not been
    // called yet.
    QCOMPARE(shell.bridgeCalls->calls,
             QStringList({"SetVolumeKeyListener()",
                          "RegisterStringBroadcastReceiver(com.velinhart.smartwatchsorvane."
                          "SEND_STRING,data)"}));
    QCOMPARE(shell.view->state(), QStringLiteral("DEVICE_RECONNECT"));
    QVERIFY(!shell.view->deviceConnectView()); // made by the first state that shows it

    QVERIFY(shell.startToNormal());
    QVERIFY(shell.view->device());
    // The app and the view must hold the same device, because modes and buttons are built with the
    // app and not with the view.
    QCOMPARE(shell.app.device(), shell.view->device());
    QCOMPARE(shell.view->deviceConnectView()->viewState(), QStringLiteral("connected"));
    QVERIFY(shell.journal.contains("NORMAL enableShootButton"));
    QVERIFY(shell.view->modeButton() && shell.view->modeButton()->isEnabled());
    QCOMPARE(shell.view->liveView()->size(), QSizeF(360, 640));
    QVERIFY(shell.view->liveViewShown());
    QVERIFY(shell.view->rotateButtonShown() && shell.view->gridButtonShown()
            && shell.view->modeButtonShown());

    // Pictures arriving put the waiting indicator away.
    QTRY_VERIFY_WITH_TIMEOUT(!shell.view->liveViewWaitingAnimation()->isVisible(), 10000);
    // The stream stops delivering while the camera stays up, so the indicator has to come back
    // without any change of state.
    shell.sim.setStreamFault({camsim::StreamFault::Kind::Stall});
    QTRY_VERIFY_WITH_TIMEOUT(shell.view->liveViewWaitingAnimation()->isVisible(), 10000);
}

void TestRootView::needToInitializeShowsConnectButtonWithoutDiscovery()
{
    Shell shell;
    QVERIFY(shell.sim.start());
    QVERIFY(shell.startToNormal());
    // A QPointer, so the check further down can tell a stopped device from one that has been
    // deleted.
    QPointer<Device> device = shell.view->device();
    // The screen request and the alert are set up only so that leaving remote shooting has
    // something to undo.
    shell.app.screenControl()->requestKeepScreenOn();
    shell.view->showAlert("pending", true);
    shell.journal.clear();
    // Finding the camera has already left datagrams in the log. Without clearing it, the last
    // check would see those old ones.
    shell.sim.clearLog();

    shell.sim.leaveRemoteShooting();
    QVERIFY(shell.waitForState("DEVICE_RECONNECT"));
    // "canceled" is the view with the connect button. Coming back from the background gives
    // "connecting" instead, as activateStartsDiscoveryAgain() checks.
    QCOMPARE(shell.view->deviceConnectView()->viewState(), QStringLiteral("canceled"));
    // The user is on the camera's network already: the text asks for remote shooting.
    QCOMPARE(shell.view->deviceConnectView()->connectWifiLabel(),
             I18n::text("CAMERA_LEFT_REMOTE_SHOOTING"));
    QVERIFY(device && device->isForceStopped());
    QVERIFY(shell.journal.contains("NORMAL forceStop"));
    QVERIFY(!shell.app.screenControl()->keepScreenOn());
    QVERIFY(!shell.view->alertGroup()->isVisible());
    // Discovery waits for the connect button.
    QVERIFY(!shell.waitForDatagram(2000));
}

void TestRootView::activateStartsDiscoveryAgain_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("normal") << "NORMAL";
    QTest::newRow("interval") << "INTERVAL";
    QTest::newRow("phone camera") << "PHONE_CAMERA";
    QTest::newRow("connect button shown") << "DEVICE_RECONNECT";
}

void TestRootView::activateStartsDiscoveryAgain()
{
    QFETCH(QString, state);
    Shell shell;
    QVERIFY(shell.sim.start());
    QVERIFY(shell.startToNormal());
    // This state is reached by the camera leaving, not by choosing a mode. It starts the test with
    // discovery idle and the connect button shown.
    if (state == QLatin1String("DEVICE_RECONNECT")) {
        shell.sim.leaveRemoteShooting();
        QVERIFY(shell.waitForState(state));
    } else {
        shell.view->onModeSelected(state);
    }
    QCOMPARE(shell.view->state(), state);
    QPointer<Device> oldDevice = shell.view->device();

    shell.view->deactivate();
    QCOMPARE(shell.view->state(), state); // the state is kept in the background
    // Going to the background stops the device although the state stays, so the view then shows a
    // mode whose device no longer works. activate() therefore has to begin again with discovery.
    QVERIFY(oldDevice->isForceStopped());
    // Clears the datagrams of the first discovery, so the half second of silence shows that
    // nothing is searched for in the background.
    shell.sim.clearLog();
    QVERIFY(!shell.waitForDatagram(500));

    shell.view->activate();
    // The result is the same for each row: the mode chosen before is not resumed, and discovery
    // runs without a press on the connect button.
    QCOMPARE(shell.view->state(), QStringLiteral("DEVICE_RECONNECT"));
    QCOMPARE(shell.view->deviceConnectView()->viewState(), QStringLiteral("connecting"));
    QVERIFY(shell.waitForDatagram());
}

void TestRootView::choosingTheCurrentModeOnlyWithdrawsAndCancels()
{
    Shell shell;
    QVERIFY(shell.sim.start());
    QVERIFY(shell.startToNormal());
    // Hides the parts, so the test can tell this case from a real mode change, which shows them
    // again.
    shell.view->onShowHideParts(true);
    shell.app.screenControl()->requestKeepScreenOn();
    shell.journal.clear();
    shell.sim.clearLog();

    shell.view->onModeSelected("NORMAL");
    QVERIFY(!shell.app.screenControl()->keepScreenOn());
    QVERIFY(shell.waitForApiRequest("cancelHalfPressShutter"));
    // An empty journal means the current mode was neither stopped nor enabled again. Only the
    // screen request and the half-pressed shutter are given up.
    QCOMPARE(shell.journal, QStringList());
    QVERIFY(shell.view->partsHidden());
    QCOMPARE(shell.view->state(), QStringLiteral("NORMAL"));
}

void TestRootView::modeChange_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("shown"); // mode selector, rotate and grid button: 1 shown

    // In these rows forceStop runs through W_LIVEVIEW_CAPTURE, SMART_WATCH, MOTION_DETECTOR,
    // NORMAL and BRACKETING in that order, leaving out the target. Here MOTION_DETECTOR is the
    // target, so four stops remain. INTERVAL gets none, although it is the mode being left.
    QTest::newRow("interval to motion detector")
        << "INTERVAL"
        << "MOTION_DETECTOR"
        << QStringList {"W_LIVEVIEW_CAPTURE forceStop", "SMART_WATCH forceStop", "NORMAL forceStop",
                        "BRACKETING forceStop", "MOTION_DETECTOR init"}
        << false << "100";
    // The only row that locks landscape. The new mode starts the phone's camera and places the
    // pictures before its shoot button is enabled, and "110" means that the grid button stays
    // hidden.
    QTest::newRow("normal to side-by-side")
        << "NORMAL"
        << "W_LIVEVIEW_CAPTURE"
        << QStringList {"SMART_WATCH forceStop",
                        "MOTION_DETECTOR forceStop",
                        "NORMAL forceStop",
                        "BRACKETING forceStop",
                        "W_LIVEVIEW_CAPTURE startSmartPhoneCamera",
                        "W_LIVEVIEW_CAPTURE updateCameraSizeAndPositions",
                        "W_LIVEVIEW_CAPTURE enableShootButton"}
        << true << "110";
    QTest::newRow("bracketing to normal")
        << "BRACKETING"
        << "NORMAL"
        << QStringList {"W_LIVEVIEW_CAPTURE forceStop", "SMART_WATCH forceStop",
                        "MOTION_DETECTOR forceStop", "BRACKETING forceStop",
                        "NORMAL enableShootButton"}
        << false << "111";
    QTest::newRow("normal to bracketing")
        << "NORMAL"
        << "BRACKETING"
        << QStringList {"W_LIVEVIEW_CAPTURE forceStop", "SMART_WATCH forceStop",
                        "MOTION_DETECTOR forceStop", "NORMAL forceStop",
                        "BRACKETING enableShootButton"}
        << false << "111";
    // The target is not one of the five that are stopped, so all five appear. INTERVAL is then
    // told to show its default parts instead of enabling a shoot button.
    QTest::newRow("smart watch to interval")
        << "SMART_WATCH"
        << "INTERVAL" << QStringList {"W_LIVEVIEW_CAPTURE forceStop", "SMART_WATCH forceStop",
                                      "MOTION_DETECTOR forceStop",    "NORMAL forceStop",
                                      "BRACKETING forceStop",         "INTERVAL showDefaultParts"}
        << false << "111";
    QTest::newRow("normal to phone camera")
        << "NORMAL"
        << "PHONE_CAMERA"
        << QStringList {"W_LIVEVIEW_CAPTURE forceStop", "SMART_WATCH forceStop",
                        "MOTION_DETECTOR forceStop",    "NORMAL forceStop",
                        "BRACKETING forceStop",         "PHONE_CAMERA launchPhoneCamera"}
        << false << "100";
    QTest::newRow("normal to live view capture")
        << "NORMAL"
        << "LIVEVIEW_CAPTURE"
        << QStringList {"W_LIVEVIEW_CAPTURE forceStop", "SMART_WATCH forceStop",
                        "MOTION_DETECTOR forceStop",    "NORMAL forceStop",
                        "BRACKETING forceStop",         "LIVEVIEW_CAPTURE enableShootButton"}
        << false << "111";
}

// Every mode exists (each state visited once); then one change from `from` to `to`, with
// the parts hidden by the mode before it.
void TestRootView::modeChange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, calls);
    QFETCH(bool, landscape);
    QFETCH(QString, shown);
    Shell shell;
    QVERIFY(shell.sim.start());
    QVERIFY(shell.startToNormal());
    // Modes are made on first visit, and one that does not exist cannot record a forceStop.
    // Visiting them all makes the expected lists complete.
    for (const QString &state : MODE_STATES)
        shell.view->onModeSelected(state);
    shell.view->onModeSelected(from);
    // Grid, rotation and hidden parts are set away from their defaults here, so the checks below
    // can tell a reset from a value that never changed.
    shell.view->liveView()->showOrHideGrid();
    QVERIFY(shell.view->liveView()->gridON());
    shell.view->rotateLiveViewButton()->click();
    shell.view->liveView()->rotateClockWise();
    // Sent as the mode's own signal, which also tests that the root view is connected to the mode
    // it is leaving.
    Q_EMIT shell.recordingModes.value(from)->showHidePartsRequested(true);
    QVERIFY(!shell.view->modeButtonShown());
    // Drops the calls from visiting the modes, so only the one change under test is compared.
    shell.journal.clear();

    shell.view->onModeSelected(to);
    QCOMPARE(shell.view->state(), to);
    QCOMPARE(shell.journal, calls);
    QCOMPARE(shell.app.screenControl()->landscapeLocked(), landscape);
    // Each flag becomes "1" or "0" in the order mode, rotate, grid. With the first two shown and
    // the grid button hidden the text is "110".
    const QString actual = QString::number(shell.view->modeButtonShown())
        + QString::number(shell.view->rotateButtonShown())
        + QString::number(shell.view->gridButtonShown());
    QCOMPARE(actual, shown);
    if (to == QLatin1String("MOTION_DETECTOR")) {
        QCOMPARE(shell.view->liveView()->displayRotation(), 0);
        QCOMPARE(shell.view->rotateLiveViewButton()->currentRotationDirection(),
                 QStringLiteral("ROTATION_NORMAL"));
        QVERIFY(!shell.view->liveView()->gridON());
    }
    if (to == QLatin1String("W_LIVEVIEW_CAPTURE")) {
        QVERIFY(!shell.view->liveView()->gridON());
        // The side-by-side mode works with the root view's own live view, so it must have been
        // handed that same object and not a second one.
        QCOMPARE(shell.recordingModes.value(to)->liveView(), shell.view->liveView());
    }
}

void TestRootView::volumeKeys_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("delivered"); // empty: dropped

    const QString up = "KEYCODE_VOLUME_UP", down = "KEYCODE_VOLUME_DOWN";
    // The five modes that take volume keys. Each gets a press, and a repeat (ACTION_MULTIPLE),
    // which is dropped so that holding a key does not trigger the mode again and again.
    for (const char *state :
         {"NORMAL", "LIVEVIEW_CAPTURE", "W_LIVEVIEW_CAPTURE", "MOTION_DETECTOR", "SMART_WATCH"}) {
        QTest::addRow("%s up pressed", state)
            << state << up << "ACTION_DOWN" << QString(state) + " volume VOLUME_UP_BUTTON_DOWN";
        QTest::addRow("%s multiple", state) << state << up << "ACTION_MULTIPLE" << QString();
    }
    QTest::newRow("up released") << "NORMAL" << up << "ACTION_UP"
                                 << "NORMAL volume VOLUME_UP_BUTTON_UP";
    QTest::newRow("down pressed") << "NORMAL" << down << "ACTION_DOWN"
                                  << "NORMAL volume VOLUME_DOWN_BUTTON_DOWN";
    QTest::newRow("down released") << "NORMAL" << down << "ACTION_UP"
                                   << "NORMAL volume VOLUME_DOWN_BUTTON_UP";
    // Only the code for volume up is told apart. With a key action as the level, another code
    // counts as volume down.
    QTest::newRow("other code is down") << "NORMAL"
                                        << "KEYCODE_X"
                                        << "ACTION_DOWN"
                                        << "NORMAL volume VOLUME_DOWN_BUTTON_DOWN";
    // A level that is neither a press, a repeat nor one of the network events below counts as a
    // release.
    QTest::newRow("other level is released") << "NORMAL" << up << "ACTION_X"
                                             << "NORMAL volume VOLUME_UP_BUTTON_UP";
    // Wi-Fi and network events come through the same signal with a code that is not empty. They
    // have to be sorted out by level, or the rule for other codes would turn them into key
    // releases.
    QTest::newRow("wifi event") << "NORMAL"
                                << "1"
                                << "WIFI_STATE_CHANGED_ACTION" << QString();
    QTest::newRow("network event") << "NORMAL"
                                   << "1"
                                   << "NETWORK_STATE_CHANGED_ACTION" << QString();
    QTest::newRow("no code") << "NORMAL" << QString() << "ACTION_DOWN" << QString();
    QTest::newRow("no level") << "NORMAL" << up << QString() << QString();
    for (const char *state : {"BRACKETING", "INTERVAL", "PHONE_CAMERA", "DEVICE_RECONNECT"})
        QTest::addRow("%s up pressed", state) << state << up << "ACTION_DOWN" << QString();
}

void TestRootView::volumeKeys()
{
    QFETCH(QString, state);
    QFETCH(QString, code);
    QFETCH(QString, level);
    QFETCH(QString, delivered);
    Shell shell; // no camera needed: the modes are chosen directly
    for (const QString &mode : MODE_STATES)
        shell.view->onModeSelected(mode);
    // Chosen after the walk through the modes, so the row's state is current while the other modes
    // exist and could wrongly receive the key.
    shell.view->onModeSelected(state);
    QCOMPARE(shell.view->state(), state);
    shell.journal.clear();

    shell.bridgeStatus(code, level);
    // The whole journal is compared, so a key that also reached a second mode would fail the row.
    QCOMPARE(shell.journal, delivered.isEmpty() ? QStringList() : QStringList {delivered});
}

void TestRootView::watchMessageDecoding_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // A coordinate that is absent or not read is reported as -1, and a missing model name as an
    // empty text.
    QTest::newRow("release with point")
        << "actionType=TOUCH_ACTION_RELEASE&smartWatchModelName=MN2&touchPointX=40&touchPointY=7"
        << true << "TOUCH_ACTION_RELEASE"
        << "MN2" << 40 << 7;
    // The pairs may come in any order.
    QTest::newRow("press") << "touchPointY=3&actionType=TOUCH_ACTION_PRESS&touchPointX=2" << true
                           << "TOUCH_ACTION_PRESS"
                           << "" << 2 << 3;
    QTest::newRow("long press, no point")
        << "actionType=TOUCH_ACTION_LONGPRESS" << true << "TOUCH_ACTION_LONGPRESS"
        << "" << -1 << -1;
    // Points count only for touch actions. A swipe that carries 10 and 20 still reports -1 for
    // both.
    QTest::newRow("swipe ignores points")
        << "actionType=SWIPE_DIRECTION_UP&touchPointX=10&touchPointY=20" << true
        << "SWIPE_DIRECTION_UP"
        << "" << -1 << -1;
    // Both spellings of a space are decoded, and "%2B" becomes a real plus: "Smart+Watch%202%2B"
    // gives "Smart Watch 2+".
    QTest::newRow("encoded model name")
        << "actionType=SWIPE_DIRECTION_LEFT&smartWatchModelName=Smart+Watch%202%2B" << true
        << "SWIPE_DIRECTION_LEFT"
        << "Smart Watch 2+" << -1 << -1;
    // Each coordinate stands alone: "ab" gives -1 for x while y keeps its 1, and the message stays
    // valid.
    QTest::newRow("point not a number")
        << "actionType=TOUCH_ACTION_PRESS&touchPointX=ab&touchPointY=1" << true
        << "TOUCH_ACTION_PRESS"
        << "" << -1 << 1;
    QTest::newRow("no action type") << "smartWatchModelName=MN2" << false << ""
                                    << "" << -1 << -1;
    QTest::newRow("empty action type") << "actionType=&touchPointX=1" << false << ""
                                       << "" << -1 << -1;
    QTest::newRow("empty") << "" << false << ""
                           << "" << -1 << -1;
    QTest::newRow("not pairs") << "TOUCH_ACTION_RELEASE" << false << ""
                               << "" << -1 << -1;
    // An escape needs two hex digits. "%2" has one, and the whole message is refused instead of
    // being passed on with a damaged type.
    QTest::newRow("broken escape") << "actionType=TOUCH_ACTION_RELEASE%2" << false << ""
                                   << "" << -1 << -1;
    // A pair without a name refuses the message even though its action type is good.
    QTest::newRow("pair without name") << "actionType=SWIPE_DIRECTION_UP&=3" << false << ""
                                       << "" << -1 << -1;
}

void TestRootView::watchMessageDecoding()
{
    QFETCH(QString, message);
    QFETCH(bool, valid);
    const auto event = RootView::decodeSmartWatchMessage(message);
    QCOMPARE(event.has_value(), valid);
    // A refused message has no event to read, so the remaining columns of such a row are only
    // fillers.
    if (!valid)
        return;
    QTEST(event->type, "type");
    QTEST(event->smartWatchModelName, "model");
    // QTEST needs the same type on both sides, and the column holds an int.
    QTEST(int(event->touchPointX), "x");
    QTEST(int(event->touchPointY), "y");
}

void TestRootView::watchMessagesReachOnlyTheSmartWatchMode()
{
    Shell shell;
    // The action the root view registered with the bridge. It arrives as the level, while the
    // message itself arrives as the code.
    const QString action = "com.velinhart.smartwatchsorvane.SEND_STRING";
    const QString release = "actionType=TOUCH_ACTION_RELEASE&touchPointX=5&touchPointY=6";
    for (const QString &mode : MODE_STATES)
        shell.view->onModeSelected(mode);
    shell.view->onModeSelected("NORMAL");
    shell.journal.clear();
    shell.bridgeStatus(release, action);
    // The smart watch mode already exists at this point, so an empty journal shows that the
    // message was held back and not that there was nobody to receive it.
    QCOMPARE(shell.journal, QStringList());

    shell.view->onModeSelected("SMART_WATCH");
    shell.journal.clear();
    shell.bridgeStatus(release, action);
    // A lone percent sign cannot be decoded, so this message is dropped without a line in the
    // journal.
    shell.bridgeStatus("garbage%", action);
    // A watch message is never taken for a volume key, whatever it holds.
    shell.bridgeStatus("KEYCODE_VOLUME_UP", action);
    // One line for three messages. The two spaces stand around the empty model name.
    QCOMPARE(shell.journal, QStringList {"SMART_WATCH watch TOUCH_ACTION_RELEASE  5,6"});
}

void TestRootView::resize()
{
    Shell shell;
    shell.view->onModeSelected("INTERVAL");
    shell.view->setRotateButtonPosition({100, 50});
    shell.view->resize(640, 360);
    QCOMPARE(shell.view->liveView()->size(), QSizeF(640, 360));
    // The button was at 100,50. A change of size puts it back at its starting corner, so it cannot
    // be left outside the new area.
    QCOMPARE(shell.view->rotateButtonPosition(), QPointF(4, 4));

    // The side-by-side mode places the parts itself: a resize moves nothing.
    shell.view->onModeSelected("W_LIVEVIEW_CAPTURE");
    // Moved away from the corner again. Otherwise a button that was put back and one that was left
    // alone would both read 4,4.
    shell.view->setRotateButtonPosition({100, 50});
    shell.view->resize(700, 400);
    // The size is still that of the earlier resize, not 700 by 400.
    QCOMPARE(shell.view->liveView()->size(), QSizeF(640, 360));
    QCOMPARE(shell.view->rotateButtonPosition(), QPointF(100, 50));
}

void TestRootView::textsFollowTheDeviceLanguage()
{
    const QByteArray before = qgetenv("LANGUAGE");
    // Set before the Shell is built, because the texts are already made in that language when its
    // view exists.
    qputenv("LANGUAGE", "ja_JP.UTF-8");
    {
        Shell shell;
        QCOMPARE(shell.view->alertGroup()->closeButtonLabel(), QStringLiteral("閉じる"));
    }
    qputenv("LANGUAGE", before);
    // The chosen language is kept outside the Shell, so putting the variable back is not enough.
    // Later tests would still get Japanese texts.
    I18n::setDeviceLanguage(SorvaneAndroid::deviceLanguage());
}

void TestRootView::silentCameraShowsBannerUntilItAnswers()
{
    Shell shell;
    QVERIFY(shell.sim.start());
    QVERIFY(shell.startToNormal());
    // Waits for real pictures first, so the silence that follows is a loss of contact and not a
    // slow start.
    QTRY_VERIFY_WITH_TIMEOUT(!shell.view->liveViewWaitingAnimation()->isVisible(), 10000);
    QVERIFY(!shell.view->cameraNotAnswering());

    // A Wi-Fi drop: every call fails and the stream stops.
    camsim::ApiFault drop;
    drop.kind = camsim::ApiFault::Kind::CloseConnection;
    shell.sim.setApiFault("*", drop);
    shell.sim.setStreamFault({camsim::StreamFault::Kind::Stall});
    // The camera must be silent for CAMERA_SILENCE_MS before the banner shows. The extra four
    // seconds leave room for calls still under way and for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(shell.view->cameraNotAnswering(), RootView::CAMERA_SILENCE_MS + 4000);
    // The retries go on underneath; nothing is torn down.
    QCOMPARE(shell.view->state(), QStringLiteral("NORMAL"));

    shell.sim.clearApiFaults();
    // Calls and stream are both restored, and the banner must go by itself, without a reconnect
    // and without leaving NORMAL.
    shell.sim.setStreamFault({camsim::StreamFault::Kind::None});
    QTRY_VERIFY_WITH_TIMEOUT(!shell.view->cameraNotAnswering(), 15000);
    QCOMPARE(shell.view->state(), QStringLiteral("NORMAL"));
}

void TestRootView::bannerReconnectFindsCameraAtNewAddress()
{
    Shell shell;
    QVERIFY(shell.sim.start());
    QVERIFY(shell.startToNormal());
    // Unlike the faults in the test before, the camera is gone from its address for good, so
    // retrying there cannot succeed.
    shell.sim.stop();
    QTRY_VERIFY_WITH_TIMEOUT(shell.view->cameraNotAnswering(), RootView::CAMERA_SILENCE_MS + 4000);

    // A second simulator on another loopback address plays the camera after it has been given a
    // new one.
    camsim::SimulatorConfig elsewhere;
    elsewhere.address = QHostAddress(QStringLiteral("127.0.0.2"));
    camsim::CameraSimulator moved(elsewhere);
    QVERIFY2(moved.start(), qPrintable(moved.errorString()));
    shell.view->reconnectFromBanner();
    // Checked without waiting: the banner goes as soon as the user asks to reconnect, not when the
    // camera is found.
    QVERIFY(!shell.view->cameraNotAnswering());
    QVERIFY(shell.waitForState("NORMAL"));
    // Asks the second simulator directly, since the Shell's helpers watch only the first. A live
    // view started there proves that the new address is in use.
    QTRY_VERIFY_WITH_TIMEOUT(!moved.apiRequests("startLiveview").isEmpty(), 10000);
    QVERIFY(!shell.view->cameraNotAnswering());
}

void TestRootView::zoomBarShowsMovesOnly()
{
    Shell shell;
    QVERIFY(shell.sim.start());
    QVERIFY(shell.startToNormal());
    // Where the lens already was is known, but nothing moved.
    QTRY_VERIFY_WITH_TIMEOUT(shell.view->zoomPosition() >= 0, 10000);
    const int start = shell.view->zoomPosition();
    // The first report sets the position without showing the bar, as it tells where the lens is
    // and not that it moved.
    QVERIFY(!shell.view->zoomBarShown());

    shell.view->device()->actZoomInStart();
    QTRY_VERIFY_WITH_TIMEOUT(shell.view->zoomPosition() > start, 10000);
    QVERIFY(shell.view->zoomBarShown());
    shell.view->device()->actZoomInStop();
    // The bar hides by itself after ZOOM_BAR_SHOWN_MS without movement, so the timeout is that
    // time plus three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!shell.view->zoomBarShown(), RootView::ZOOM_BAR_SHOWN_MS + 3000);
    // Hiding the bar must not reset the position. The next move is judged against it.
    QVERIFY(shell.view->zoomPosition() > start);
}

QTEST_MAIN(TestRootView)
#include "tst_rootview.moc"
