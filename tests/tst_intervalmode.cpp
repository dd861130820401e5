// The interval mode against the simulated camera: labels, the choice list, and the shot
// schedule, watched through the order of its timer events and the requests the camera
// received rather than through elapsed times.
#include "ControlsTestSupport.h"
#include "component/I18n.h"
#include "component/IntervalShootButton.h"
#include "component/IntervalTimerSetting.h"
#include "component/ModeButton.h"
#include "component/ScreenControl.h"
#include "event/ModeEvent.h"
#include "mode/IntervalMode.h"
#include "view/RootView.h"

using camsim::ApiFault;

namespace {

// One line per thing that happened, in order: the camera receiving a request (with
// its status at that moment), and each timer of the mode firing, with what the mode
// made of it.
struct SeriesJournal
{
    // The lambdas capture this and write to lines, so a journal has to stay in place and be built
    // after the mode and the simulator it watches. The tests that use one compare its whole list,
    // so every line added here changes their expected lists.
    SeriesJournal(IntervalMode &mode, camsim::CameraSimulator &sim)
    {
        // The status is read inside the slot, as the request arrives, which is what lets "request
        // IDLE" prove that the camera was free when asked. Requests other than these two leave no
        // line, so the exact comparisons do not depend on them.
        QObject::connect(&sim, &camsim::CameraSimulator::received, &context,
                         [this, &sim](const camsim::LogEntry &e) {
                             if (e.apiMethod == QLatin1String("actTakePicture"))
                                 lines << "request " + sim.cameraStatus();
                             else if (e.apiMethod == QLatin1String("setShootMode"))
                                 lines << QStringLiteral("setShootMode");
                         });
        // Connected after the mode's own handlers: they see what the mode did.
        const QTimer &interval = mode.intervalTimer();
        QObject::connect(&interval, &QTimer::timeout, &context, [this, &interval] {
            // A re-check runs about a second; a shot starts the whole (5 s or more) interval.
            const bool check = interval.interval() < 2 * IntervalMode::COMPLETION_CHECK_TIME;
            // The length read here is the one the mode has just set, not the one that ran out.
            // With a check time of about 1000 ms the limit is about 2000: a timer now set to 1000
            // gives "check", one set to 5000 gives "shot".
            lines << (check ? "check" : "shot");
        });
        // With a 5 s interval, "fresh" means more than 4800 ms are left, so the timer was started
        // within the last 200 ms. A timer still running from the failed request would already have
        // lost the whole retry delay and would give plain "retry".
        QObject::connect(&mode.shootRetryDelayTimer(), &QTimer::timeout, &context,
                         [this, &interval] {
                             // The retry starts a whole interval afresh.
                             const bool fresh = interval.isActive()
                                 && interval.remainingTime() > interval.interval() - 200;
                             lines << (fresh ? "retry, interval restarted" : "retry");
                         });
    }
    // Matches whole lines, so "request IDLE" does not count a request made in some other status.
    int count(const QString &line) const { return int(lines.count(line)); }

    // Receiver of all three connections. It dies with the journal and takes the connections with
    // it, so no late signal writes into a destroyed list.
    QObject context;
    QStringList lines;
};

// Counts the toasts whose first argument is exactly this text. A call without arguments yields an
// invalid QVariant from value(0) and is simply not counted.
int toasts(const RecordingExtension &bridge, const QString &text)
{
    int n = 0;
    for (const auto &call : bridge.calls)
        n += call.first == QLatin1String("ToastMakeText") && call.second.value(0) == text;
    return n;
}

// Sets the interval the way a user does: open the picker, select a row, confirm. It needs a
// stopped series, since the button is ignored during one, and a value from the list: for 61 s,
// say, indexOf gives -1, which selects nothing, and confirm would then take the row that stood
// before.
void choose(IntervalMode &mode, double seconds)
{
    mode.onSettingButtonTapped();
    IntervalTimerSetting *setting = mode.intervalTimerSetting();
    setting->setSelectedIndex(setting->choices().indexOf(IntervalTime(seconds)));
    setting->confirm();
}

} // namespace

class TestIntervalMode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, failed ones too. The language
    // is shared by the whole process, and the other tests compare English labels such as "5 min".
    void cleanup() { I18n::setDeviceLanguage(QStringLiteral("en")); }
    void labels_data();
    void labels();
    void choiceList();
    void pickerChoiceOutlivesSeries();
    void movieModeSetsStillFirst();
    void slowConfirmationWaitsForTheNextCheck();
    void failedPictureRetriesAndRestartsTheInterval();
    void minimumIntervalShootsWhenIdle();
    void stopWhileRequestPending();
    void busyWhileAPictureIsOnItsWay();
    void restartWhileOldAnswerPending();
    void seriesEndsWithTheApplication_data();
    void seriesEndsWithTheApplication();
};

// The rows sit on both sides of the change of unit: 59 s is still told in seconds, 60 s in
// minutes, and 3600 s stays "60 minutes" because there is no hour unit. English uses the plural
// for one minute as well, and Japanese has the same text for both lengths.
void TestIntervalMode::labels_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("longLabel");
    QTest::addColumn<QString>("shortLabel");
    QTest::newRow("minimum") << "en" << 0.0 << "Minimum Time"
                             << "Minimum";
    QTest::newRow("5 s") << "en" << 5.0 << "5 seconds"
                         << "5 sec";
    QTest::newRow("59 s") << "en" << 59.0 << "59 seconds"
                          << "59 sec";
    QTest::newRow("1 min, plural") << "en" << 60.0 << "1 minutes"
                                   << "1 min";
    QTest::newRow("1 hour") << "en" << 3600.0 << "60 minutes"
                            << "60 min";
    QTest::newRow("ja minimum") << "ja" << 0.0 << "最短間隔"
                                << "最短間隔";
    QTest::newRow("ja 5 s") << "ja" << 5.0 << "5 秒"
                            << "5 秒";
    QTest::newRow("ja 1 min") << "ja" << 60.0 << "1 分"
                              << "1 分";
    QTest::newRow("ja 1 hour") << "ja" << 3600.0 << "60 分"
                               << "60 分";
}

void TestIntervalMode::labels()
{
    QFETCH(QString, language);
    QFETCH(double, seconds);
    QFETCH(QString, longLabel);
    QFETCH(QString, shortLabel);
    I18n::setDeviceLanguage(language);
    const IntervalTime time(seconds);
    QCOMPARE(time.timeLabel(), longLabel);
    QCOMPARE(time.timeLabelShort(), shortLabel);
}

// The list is one minimum entry, 55 entries in seconds and 60 in minutes, 116 in all. So s seconds
// stand at row s - 4 and m minutes at row 55 + m: 59 s is row 55, 1 minute row 56 and 60 minutes
// row 115.
void TestIntervalMode::choiceList()
{
    QList<double> expected {0};
    for (int s = 5; s <= 59; ++s)
        expected << s;
    for (int m = 1; m <= 60; ++m)
        expected << m * 60;
    IntervalTimerSetting setting;
    QList<double> seconds;
    for (const IntervalTime &time : setting.choices())
        seconds << time.seconds();
    QCOMPARE(seconds.size(), 116);
    QCOMPARE(seconds, expected);
    QCOMPARE(setting.labels().size(), 116);
    QCOMPARE(setting.labels().at(1), QStringLiteral("5 seconds"));
    QCOMPARE(setting.labels().last(), QStringLiteral("60 minutes"));
    // Rows the list does not have are not selected.
    setting.setSelectedIndex(116);
    // 116 is one past the last row and -1 is what indexOf gives for an unknown value. Both must
    // leave the selection on row 0, where it stood.
    setting.setSelectedIndex(-1);
    QCOMPARE(setting.selectedIndex(), 0);
}

void TestIntervalMode::pickerChoiceOutlivesSeries()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    IntervalMode mode(&camera.app);
    IntervalTimerSetting *setting = mode.intervalTimerSetting();
    QCOMPARE(mode.settingButtonLabel(), QStringLiteral("Minimum"));

    mode.onSettingButtonTapped();
    QVERIFY(setting->settingRootGroupVisible());
    // Row 55 + 5. Until confirm the selection lives in the picker alone, so the mode still reports
    // 0 s below.
    setting->setSelectedIndex(60); // 5 min
    QVERIFY(setting->settingRootGroupVisible()); // open until confirmed
    QCOMPARE(mode.currentIntervalTime().seconds(), 0.0);
    // Made after the row was selected, so it counts just what confirm emits.
    QSignalSpy selected(setting, &IntervalTimerSetting::intervalTimeSelected);
    setting->confirm();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).at(0).value<IntervalTimeEvent>().type, QStringLiteral("SELECTED"));
    QVERIFY(!setting->settingRootGroupVisible());
    QCOMPARE(mode.currentIntervalTime().seconds(), 300.0);
    QCOMPARE(mode.settingButtonLabel(), QStringLiteral("5 min"));

    // Both spies must be in place before the tap: the start is checked right after it, without
    // waiting, so the signal has to come during the call.
    QSignalSpy started(&mode, &ModeView::seriesStarted);
    QSignalSpy ended(&mode, &ModeView::seriesEnded);
    mode.onShootButtonTapped();
    QVERIFY(!mode.settingButtonEnabled());
    // This calls the handler directly, past any disabled button on screen, so the mode itself has
    // to refuse.
    mode.onSettingButtonTapped(); // disabled during a series
    QVERIFY(!setting->settingRootGroupVisible());
    QCOMPARE(mode.intervalTimeLabel(), QStringLiteral("5 minutes"));
    // The count-down to the next picture runs from the whole interval.
    QCOMPARE(started.size(), 1);
    QVERIFY(mode.countdown()->isRunning());
    QCOMPARE(mode.countdown()->label(), QStringLiteral("5:00"));
    // One hundredth of 300 s leaves 3 s of slack for a slow machine.
    QVERIFY(mode.countdown()->fractionLeft() > 0.99);
    // The series is stopped after one confirmed picture, which is the count seriesEnded must carry
    // below.
    QTRY_VERIFY_WITH_TIMEOUT(mode.shootSuccessCount() == 1, 5000);
    mode.onShootButtonTapped();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).toInt(), 1);
    QVERIFY(!mode.countdown()->isRunning());
    // The series has already ended. A forced stop and a reset of the screen on top of that must
    // still leave the chosen 300 s alone.
    mode.forceStop();
    mode.showDefaultParts();
    QCOMPARE(mode.currentIntervalTime().seconds(), 300.0);
    QCOMPARE(mode.settingButtonLabel(), QStringLiteral("5 min"));
    // Opened again, the list stands on the current choice.
    mode.onSettingButtonTapped();
    QCOMPARE(setting->selectedIndex(), 60);
}

void TestIntervalMode::movieModeSetsStillFirst()
{
    camsim::SimulatorConfig config;
    config.shootMode = QStringLiteral("movie");
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    ModeButton modeButton(&camera.app, true);
    IntervalMode mode(&camera.app);
    mode.setModeButton(&modeButton);
    // With 5 s to the next picture, the count can be read as 1 further down before a second one is
    // added.
    choose(mode, 5);
    SeriesJournal journal(mode, camera.sim);
    // The first two changes fail: sent again, without a message.
    ApiFault fault;
    // Calls one and two fail and the third succeeds, which gives the three setShootMode lines
    // expected below.
    fault.times = 2;
    camera.sim.setApiFault(QStringLiteral("setShootMode"), fault);

    mode.onShootButtonTapped();
    // No event loop runs between the tap and these checks, so the started state must show at once,
    // before the camera has changed its mode or taken anything.
    QCOMPARE(mode.shootButton()->intervalState(),
             QLatin1String(IntervalShootButton::INTERVAL_STARTED));
    QVERIFY(mode.intervalShootStatusGroupVisible());
    QCOMPARE(mode.shootSuccessCountLabel(), QStringLiteral("0"));
    QCOMPARE(mode.intervalTimeLabel(), QStringLiteral("5 seconds"));
    QVERIFY(!modeButton.isEnabled());
    QVERIFY(!mode.settingButtonEnabled());
    QVERIFY(camera.app.screenControl()->keepScreenOn());

    QCOMPARE(camera.waitForRequests("actTakePicture", 1).size(), 1);
    // The picture is asked for after the last mode change and not between the failed ones. No
    // "retry" stands among the lines, so these repeats do not run on the shoot retry timer.
    QCOMPARE(journal.lines,
             QStringList({"setShootMode", "setShootMode", "setShootMode", "request IDLE"}));
    QTRY_COMPARE_WITH_TIMEOUT(mode.shootSuccessCountLabel(), QStringLiteral("1"), 5000);
    QCOMPARE(toasts(*camera.bridgeCalls, I18n::text("NO_RESPONSE_FROM_DEVICE")), 0);

    mode.onShootButtonTapped();
    QCOMPARE(mode.shootButton()->intervalState(),
             QLatin1String(IntervalShootButton::INTERVAL_STOPPED));
    QVERIFY(!mode.intervalShootStatusGroupVisible());
    QVERIFY(modeButton.isEnabled());
    QVERIFY(mode.settingButtonEnabled());
    QVERIFY(!camera.app.screenControl()->keepScreenOn());
}

void TestIntervalMode::slowConfirmationWaitsForTheNextCheck()
{
    camsim::SimulatorConfig config;
    // Falls midway between the checks at 6 s and 7 s, leaving half a second either way for late
    // timers.
    config.pictureConfirmMs = 6500;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    IntervalMode mode(&camera.app);
    choose(mode, 5);
    SeriesJournal journal(mode, camera.sim);

    mode.onShootButtonTapped();
    // The second request is due at about 7 s, beyond the 5 s interval, so the wait has to be
    // longer than for an ordinary series.
    QCOMPARE(camera.waitForRequests("actTakePicture", 2, 12000).size(), 2);
    // Unconfirmed at 5 s and at 6 s; the second request goes out at the check at 7 s.
    QCOMPARE(journal.lines,
             QStringList({"request IDLE", "check", "check", "shot", "request IDLE"}));
    // The first picture is confirmed and counted, while the second has just been sent and is the
    // one in progress.
    QCOMPARE(mode.shootSuccessCount(), 1);
    QVERIFY(mode.previousShootInProgress());
    mode.onShootButtonTapped();
}

void TestIntervalMode::failedPictureRetriesAndRestartsTheInterval()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    IntervalMode mode(&camera.app);
    choose(mode, 5);
    SeriesJournal journal(mode, camera.sim);
    ApiFault fault;
    // Just the first request fails. The second is sent by the retry and the third by the interval
    // timer, counted from the retry.
    fault.times = 1;
    camera.sim.setApiFault(QStringLiteral("actTakePicture"), fault);

    mode.onShootButtonTapped();
    QCOMPARE(camera.waitForRequests("actTakePicture", 3, 15000).size(), 3);
    // No "check" stands before "shot", so the second picture was confirmed within its interval.
    QCOMPARE(journal.lines,
             QStringList({"request IDLE", "retry, interval restarted", "request IDLE", "shot",
                          "request IDLE"}));
    QCOMPARE(toasts(*camera.bridgeCalls, I18n::text("NO_RESPONSE_FROM_DEVICE")), 1);
    // Short toast.
    for (const auto &call : camera.bridgeCalls->calls) {
        if (call.first == QLatin1String("ToastMakeText"))
            QCOMPARE(call.second.value(1).toBool(), false);
    }
    // Requests two and three count; the failed first one does not.
    QTRY_COMPARE_WITH_TIMEOUT(mode.shootSuccessCount(), 2, 5000);
    mode.onShootButtonTapped();
}

void TestIntervalMode::minimumIntervalShootsWhenIdle()
{
    camsim::SimulatorConfig config;
    config.pictureDurationMs = 1200; // answered at 600 ms, saving for 600 ms more
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    IntervalMode mode(&camera.app);
    // No choose() here: a new mode stands on the minimum interval, 0 s.
    SeriesJournal journal(mode, camera.sim);
    QVERIFY(mode.intervalImmediately());

    mode.onShootButtonTapped();
    QCOMPARE(camera.waitForRequests("actTakePicture", 3, 15000).size(), 3);
    mode.onShootButtonTapped();
    // The camera was idle for every request: it refused none.
    QCOMPARE(journal.count("request IDLE"), 3);
    QCOMPARE(journal.lines.size(), 3);
    QVERIFY(!mode.intervalTimer().isActive());
    QCOMPARE(toasts(*camera.bridgeCalls, I18n::text("NO_RESPONSE_FROM_DEVICE")), 0);
}

void TestIntervalMode::stopWhileRequestPending()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    ModeButton modeButton(&camera.app, true);
    IntervalMode mode(&camera.app);
    mode.setModeButton(&modeButton);
    ApiFault slow;
    slow.kind = ApiFault::Kind::Delay;
    // Leaves a second in which to stop the series while its request is unanswered.
    slow.delayMs = 1000;
    slow.times = 1;
    camera.sim.setApiFault(QStringLiteral("actTakePicture"), slow);

    mode.onShootButtonTapped(); // minimum interval: a late answer would shoot again at once
    QCOMPARE(camera.waitForRequests("actTakePicture", 1).size(), 1);
    mode.onShootButtonTapped();
    // The answer is still about a second away, so a spy made only now cannot miss it. It also
    // records the answers to other calls, hence the search by type.
    QSignalSpy answers(camera.device.get(), &Device::apiCallEvent);
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(answers.cbegin(), answers.cend(),
                                         [](const QList<QVariant> &args) {
                                             return args.at(0).value<ApiCallEvent>().type
                                                 == QLatin1String("actTakePicture");
                                         }),
                             5000);
    QCOMPARE(mode.shootSuccessCount(), 0);
    QCOMPARE(mode.shootSuccessCountLabel(), QStringLiteral("0"));
    QCOMPARE(mode.shootButton()->intervalState(),
             QLatin1String(IntervalShootButton::INTERVAL_STOPPED));
    QVERIFY(!mode.intervalShootStatusGroupVisible());
    QVERIFY(modeButton.isEnabled());
    // The late answer has arrived by now. Another 1.5 s without a second request shows that it did
    // not set the stopped series going again.
    QVERIFY(camera.staysAt("actTakePicture", 1, 1500));
}

void TestIntervalMode::busyWhileAPictureIsOnItsWay()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    IntervalMode mode(&camera.app);
    choose(mode, 5);
    ApiFault slow;
    slow.kind = ApiFault::Kind::Delay;
    slow.delayMs = 800;
    // Covers both requests of this test, so that each leaves time to see the button busy.
    slow.times = 2;
    camera.sim.setApiFault(QStringLiteral("actTakePicture"), slow);
    StartStopButton *button = mode.shootButton();
    QSignalSpy busyChanges(button, &StartStopButton::busyChanged);
    QVERIFY(!button->isBusy());

    mode.onShootButtonTapped();
    QCOMPARE(camera.waitForRequests("actTakePicture", 1).size(), 1);
    QVERIFY(button->isBusy());
    QCOMPARE(button->busyText(), I18n::text("PROCESSING"));
    // Answered: idle again while the series waits for its next picture.
    QTRY_VERIFY_WITH_TIMEOUT(!button->isBusy(), 5000);
    QVERIFY(button->isStarted());
    QCOMPARE(mode.shootSuccessCount(), 1);
    QVERIFY(button->busyText().isEmpty());

    // Stopped with the next picture on its way: not busy from the tap on.
    QCOMPARE(camera.waitForRequests("actTakePicture", 2, 10000).size(), 2);
    QVERIFY(button->isBusy());
    mode.onShootButtonTapped();
    QVERIFY(!button->isStarted());
    QVERIFY(!button->isBusy());
    // On and off for the first picture, on for the second, off at the tap. The late answer to the
    // second must not be awaited for the last change.
    QCOMPARE(busyChanges.size(), 4);
}

void TestIntervalMode::restartWhileOldAnswerPending()
{
    camsim::SimulatorConfig config;
    config.pictureConfirmMs = 1500;
    config.pictureDurationMs = 0; // idle again as soon as it answers
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    IntervalMode mode(&camera.app);
    // Long enough that the interval timer does not fire during the test, so every request comes
    // from a tap.
    choose(mode, 30);
    SeriesJournal journal(mode, camera.sim);

    mode.onShootButtonTapped();
    QCOMPARE(camera.waitForRequests("actTakePicture", 1).size(), 1);
    mode.onShootButtonTapped();
    mode.onShootButtonTapped(); // the old picture's answer is still to come
    QCOMPARE(mode.shootSuccessCountLabel(), QStringLiteral("0"));
    // The tap that started the new series could not send this at once: the old picture takes 1.5 s
    // to be confirmed. The request goes out after that, and its own answer is another 1.5 s away,
    // which is why the count is still 0 below.
    QCOMPARE(camera.waitForRequests("actTakePicture", 2).size(), 2);
    // The new series asked only once the camera was done with the old picture, and
    // the old picture's answer did not count for it.
    QCOMPARE(journal.lines, QStringList({"request IDLE", "request IDLE"}));
    QCOMPARE(mode.shootSuccessCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(mode.shootSuccessCount(), 1, 5000);
    QVERIFY(camera.staysAt("actTakePicture", 2, 500));
    QCOMPARE(mode.shootSuccessCount(), 1);
    QCOMPARE(toasts(*camera.bridgeCalls, I18n::text("NO_RESPONSE_FROM_DEVICE")), 0);
    mode.onShootButtonTapped();
}

// Two ways a running series is cut off from outside: the application goes to the background, or
// the camera ends remote shooting by itself.
void TestIntervalMode::seriesEndsWithTheApplication_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("background") << true;
    QTest::newRow("camera leaves remote shooting") << false;
}

// Runs the series inside a whole RootView, because the view is what has to stop it. The simulator
// is started here directly, so the test checks for the isolated network itself.
void TestIntervalMode::seriesEndsWithTheApplication()
{
    QFETCH(bool, background);
    if (!inIsolatedNamespace())
        QSKIP("networked: run inside scripts/netns.sh");
    camsim::SimulatorConfig config;
    config.needsStartRecMode = false;
    camsim::CameraSimulator sim(config);
    QVERIFY(sim.start());
    auto extension = std::make_unique<RecordingExtension>();
    IntentANE bridge(std::move(extension));
    SorvaneAndroid::setIntentANE(&bridge);
    // QVERIFY returns from the function when it fails, so the global pointer to the local bridge
    // is cleared by a guard. Declared after the bridge and before the app and the view, it runs
    // once those two are gone and while the bridge still exists.
    auto restoreBridge = qScopeGuard([] { SorvaneAndroid::setIntentANE(nullptr); });
    SorvaneAndroid app;
    RootView view(&app, RootView::defaultModes());
    view.resize(360, 640);
    view.start();
    QTRY_COMPARE_WITH_TIMEOUT(view.state(), QStringLiteral("NORMAL"), 20000);

    view.onModeSelected(QLatin1String(ModeEvent::INTERVAL));
    auto *mode = qobject_cast<IntervalMode *>(view.mode(QLatin1String(ModeEvent::INTERVAL)));
    QVERIFY(mode);
    // The mode must hold the view's own mode button, or disabling it during a series would not
    // show in the view.
    QCOMPARE(mode->modeButton(), view.modeButton());
    mode->onShootButtonTapped();
    QVERIFY(!view.modeButton()->isEnabled());
    // At least one, not exactly one: at the minimum interval further pictures may follow before
    // the count is read.
    QTRY_VERIFY_WITH_TIMEOUT(mode->shootSuccessCount() >= 1, 10000);
    QVERIFY(app.screenControl()->keepScreenOn());

    if (background) {
        // Takes effect within the call, so the checks below follow without waiting. In the other
        // case the view first has to learn of the change from the camera.
        view.deactivate();
    } else {
        sim.leaveRemoteShooting();
        QTRY_COMPARE_WITH_TIMEOUT(view.state(), QStringLiteral("DEVICE_RECONNECT"), 10000);
    }
    QVERIFY(mode->isForceStopped());
    QCOMPARE(mode->shootSuccessCount(), 0);
    QCOMPARE(mode->shootButton()->intervalState(),
             QLatin1String(IntervalShootButton::INTERVAL_STOPPED));
    QVERIFY(!mode->intervalShootStatusGroupVisible());
    QVERIFY(!app.screenControl()->keepScreenOn());
    // How many pictures went out by now depends on timing, so the number is noted and must be the
    // same 1.2 s later.
    const qsizetype sent = sim.apiRequests(QStringLiteral("actTakePicture")).size();
    QTest::qWait(1200);
    QCOMPARE(sim.apiRequests(QStringLiteral("actTakePicture")).size(), sent);

    if (background) {
        // Back in front: connected again, and the mode chosen again shows a stopped series.
        view.activate();
        QTRY_COMPARE_WITH_TIMEOUT(view.state(), QStringLiteral("NORMAL"), 20000);
        view.onModeSelected(QLatin1String(ModeEvent::INTERVAL));
        // The mode pointer from before is still in use: the view keeps its mode objects while it
        // is inactive, so leftovers of the old series would show here.
        QCOMPARE(mode->shootButton()->intervalState(),
                 QLatin1String(IntervalShootButton::INTERVAL_STOPPED));
        QVERIFY(!mode->intervalShootStatusGroupVisible());
        QVERIFY(view.modeButton()->isEnabled());
    }
}

// The class is declared in this source file, so its moc output has to be included after it;
// without that the Q_OBJECT class does not link.
QTEST_MAIN(TestIntervalMode)
#include "tst_intervalmode.moc"
