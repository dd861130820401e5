/*
 * Drives the bracketing screen against a simulated camera and checks what the camera was asked,
 * what the user is told and how the screen recovers. A test sets up a simulator, connects it,
 * builds a Screen on it, picks a bracketing type, clears the log and taps the shutter. The outcome
 * is then read from the simulator's request log and state as well as from the screen's own
 * properties. The log has to be cleared after connecting and before the tap, or the request counts
 * would include set-up traffic. The series arithmetic and the type names are tested separately,
 * without a camera.
 */
#include "ControlsTestSupport.h"
#include "component/AutoBracketingButton.h"
#include "component/BracketingSeries.h"
#include "component/BracketingTypeButton.h"
#include "component/EVButton.h"
#include "component/I18n.h"
#include "component/ISOButton.h"
#include "component/ModeButton.h"
#include "component/ScreenControl.h"
#include "mode/BracketingMode.h"

#include <QJsonDocument>

using camsim::ApiFault;

namespace {

// What the camera was asked: the values of the set calls in order, and the value the
// camera held at each picture, read from the simulator's log alone.
struct Traffic
{
    QStringList sets;
    QStringList shots;
};

// Replays the log in order, keeping the last value that was set and noting it at each picture.
// This holds only while the camera accepts the set calls, as in wholeSeries, because a refused set
// would still change the value here.
Traffic trafficOf(const camsim::CameraSimulator &sim, const QString &setMethod,
                  const QString &startValue)
{
    // The start value covers pictures taken before any set call. In the row "ev 2 at max" the
    // first shot is 9 although the first set call is 8.
    Traffic traffic;
    QString value = startValue;
    for (const camsim::LogEntry &entry : sim.apiRequests()) {
        if (entry.apiMethod == setMethod) {
            // The compensation setter sends a number and the ISO setter a string, so both are
            // turned into text to be compared with the same kind of list.
            const QJsonValue param
                = QJsonDocument::fromJson(entry.bytes).object().value("params").toArray().at(0);
            value = param.isString() ? param.toString() : QString::number(param.toInt());
            traffic.sets.append(value);
        } else if (entry.apiMethod == QLatin1String("actTakePicture")) {
            traffic.shots.append(value);
        }
    }
    return traffic;
}

// Uses each value as its own label, so that a series can be compared by value alone.
QList<PickerItem> itemsOf(const QStringList &values)
{
    QList<PickerItem> items;
    for (const QString &v : values)
        items.append({v, v});
    return items;
}

// Listed from high to low like a picker, so a series that runs down the list goes from the
// brightest step to the darkest.
const QStringList EV_VALUES {"3", "2", "1", "0", "-1", "-2", "-3"};
const QStringList ISO_VALUES {"AUTO", "100", "200", "400", "800"};

// A bracketing screen on a connected camera, with a mode selector to disable.
struct Screen
{
    // The screen keeps pointers into the camera's app, so the camera has to be declared before the
    // Screen in a test and thereby outlive it.
    explicit Screen(ControlsCamera &camera)
        : modeButton(&camera.app, false)
        , mode(&camera.app)
        , alerts(&mode, &BracketingMode::alertRequested)
    {
        mode.setModeButton(&modeButton);
        mode.resize(360, 640);
        mode.enableShootButton();
    }
    // Picks a type the way a user does, opening the pop-up first and then selecting by index. It
    // returns false when the camera offers no such type, and callers wrap it in QVERIFY so that a
    // test does not go on without one.
    bool choose(const char *kind, int range)
    {
        const QList<BracketingType> types = mode.bracketingTypeButton()->types();
        for (int i = 0; i < types.size(); ++i) {
            if (types.at(i).value == QLatin1String(kind) && types.at(i).range == range) {
                mode.bracketingTypeButton()->onButtonTapped();
                mode.bracketingTypeButton()->selectItem(i);
                return true;
            }
        }
        return false;
    }
    // Runs the event loop until the shutter button is no longer started. It also returns true at
    // once when no series ever began, so a true result alone does not show that one ran.
    bool waitStopped(int ms = 20000)
    {
        return QTest::qWaitFor([&] { return !mode.shootButton()->isStarted(); }, ms);
    }
    // Starts an EV ±1 series whose pictures are answered `delayMs` late; true once the
    // first picture has been asked for.
    bool startWithLatePictures(ControlsCamera &camera, int delayMs)
    {
        if (!choose(BracketingTypeEvent::EXPOSURE_COMPENSATION, 1))
            return false;
        ApiFault slow;
        slow.kind = ApiFault::Kind::Delay;
        slow.delayMs = delayMs;
        // The fault stays set after this method returns, so a following series in the same test
        // gets late picture answers too; lateAnswerMissesNextSeries relies on that.
        camera.sim.setApiFault("actTakePicture", slow);
        camera.sim.clearLog();
        mode.onShootButtonTapped();
        // Returns with the first picture asked for but its answer still pending, which leaves the
        // caller about `delayMs` to stop the series in the middle.
        return camera.waitForRequests("actTakePicture", 1).size() == 1;
    }
    QString lastAlert() const
    {
        return alerts.isEmpty() ? QString() : alerts.last().at(0).toString();
    }
    // The state that has to hold after any end of a series, whether finished, failed, stopped or
    // refused. While a series runs, the label of the bracketed value is scaled to 1.5, so a scale
    // of 1 shows that the highlight was undone as well.
    bool stoppedAndEnabled() const
    {
        return !mode.shootButton()->isStarted() && mode.partsEnabled() && modeButton.isEnabled()
            && mode.evLabelScale() == 1 && mode.isoLabelScale() == 1;
    }

    // Members are built in this order whatever the initializer list says. The mode selector comes
    // first because the mode gets a pointer to it, and the spy comes last because it watches the
    // mode.
    ModeButton modeButton;
    BracketingMode mode;
    QSignalSpy alerts;
};

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data". The tests
// that need a camera create their own, so values and faults set in one do not carry over to the
// next.
class TestBracketingMode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void abbreviation();
    void seriesList_data();
    void seriesList();
    void wholeSeries_data();
    void wholeSeries();
    void refusedStart_data();
    void refusedStart();
    void failedCallEndsSeries_data();
    void failedCallEndsSeries();
    void stopMidSeries_data();
    void stopMidSeries();
    void lateAnswerMissesNextSeries();
    void restartWaitsForTheEarlierAnswer();
    void waitsUntilStopped_data();
    void waitsUntilStopped();
    void programAutoPanel();
    void noSetterNoTypes();
};

void TestBracketingMode::abbreviation()
{
    const QList<BracketingType> types = BracketingTypeButton::allTypes("step");
    // The order is fixed as EV 1, EV 2, ISO 1, ISO 2, and the lines below pick types by that
    // position.
    QCOMPARE(types.size(), 4);
    QCOMPARE(types.at(1).label, QString("EV \u00b12 step"));
    QCOMPARE(types.at(1).bracketingTypeAbbreviation(), QString("EV\u00b12"));
    QCOMPARE(types.at(2).bracketingTypeAbbreviation(), QString("ISO\u00b11"));
    // An unknown kind gives an empty abbreviation. The parentheses are needed because the commas
    // inside the braces would otherwise split the macro's arguments.
    QCOMPARE((BracketingType {"x", "OTHER", 1}).bracketingTypeAbbreviation(), QString());
}

void TestBracketingMode::seriesList_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("range");
    QTest::addColumn<bool>("leavesOutAuto");
    QTest::addColumn<QStringList>("expected"); // empty: refused
    QTest::newRow("ev 1 at zero") << EV_VALUES << "0" << 1 << false << QStringList {"1", "0", "-1"};
    // The window is cut off at the end of the list and not shifted. "3" has index 0, so range 2
    // covers indexes 0 to 2 and gives three values instead of five.
    QTest::newRow("ev 2 at max") << EV_VALUES << "3" << 2 << false << QStringList {"3", "2", "1"};
    QTest::newRow("ev 2 at min") << EV_VALUES << "-3" << 2 << false
                                 << QStringList {"-1", "-2", "-3"};
    // "200" has index 2, so range 2 covers indexes 0 to 4, and AUTO at index 0 is then left out.
    QTest::newRow("iso 2 skips auto")
        << ISO_VALUES << "200" << 2 << true << QStringList {"100", "200", "400", "800"};
    // "100" has index 1, so range 1 covers indexes 0 to 2. Dropping AUTO leaves two values, and
    // "400" is not taken in to make up for it.
    QTest::newRow("iso 1 no widening")
        << ISO_VALUES << "100" << 1 << true << QStringList {"100", "200"};
    QTest::newRow("one item") << QStringList {"200"} << "200" << 2 << true << QStringList {"200"};
    // With duplicates the first match is the centre: index 1 with range 1 gives indexes 0 to 2, so
    // both zeros are in the series and "-1" is not.
    QTest::newRow("first match") << QStringList {"1", "0", "0", "-1"} << "0" << 1 << false
                                 << QStringList {"1", "0", "0"};
    QTest::newRow("not in list") << EV_VALUES << "7" << 1 << false << QStringList {};
    QTest::newRow("no start value") << EV_VALUES << "" << 1 << false << QStringList {};
    QTest::newRow("no list") << QStringList {} << "0" << 1 << false << QStringList {};
    QStringList huge;
    // The loop includes the limit itself, so the list has one entry more than is allowed.
    for (int i = 0; i <= BracketingSeries::MAX_LIST_SIZE; ++i)
        huge.append(QString::number(i));
    QTest::newRow("huge list") << huge << "5" << 1 << false << QStringList {};
    // Index 3 plus INT_MAX does not fit in an int, so the range has to be rejected before it is
    // added to an index.
    QTest::newRow("absurd range") << EV_VALUES << "0" << INT_MAX << false << QStringList {};
    QTest::newRow("negative range") << EV_VALUES << "0" << -1 << false << QStringList {};
}

void TestBracketingMode::seriesList()
{
    QFETCH(QStringList, values);
    QFETCH(QString, start);
    QFETCH(int, range);
    QFETCH(bool, leavesOutAuto);
    QFETCH(QStringList, expected);
    const auto list = BracketingSeries::seriesList(itemsOf(values), start, range, leavesOutAuto);
    // An empty expectation means refusal, so this also fails if an empty series were returned as a
    // valid one.
    QCOMPARE(list.has_value(), !expected.isEmpty());
    if (list)
        QCOMPARE(*list, expected);
}

void TestBracketingMode::wholeSeries_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("ev"); // the camera's compensation index at start
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QStringList>("shots");
    QTest::addColumn<QString>("modeLabel");
    // 1/3 EV steps: +0.3, 0.0, -0.3, then back to 0.0.
    QTest::newRow("ev 1 at zero") << BracketingTypeEvent::EXPOSURE_COMPENSATION << 1 << 0 << "AUTO"
                                  << QStringList {"1", "0", "-1", "0"}
                                  << QStringList {"1", "0", "-1"} << "EV\u00b11 Bracketing";
    // The first step is the camera's own value: no set call for it.
    QTest::newRow("ev 2 at max") << BracketingTypeEvent::EXPOSURE_COMPENSATION << 2 << 9 << "AUTO"
                                 << QStringList {"8", "7", "9"} << QStringList {"9", "8", "7"}
                                 << "EV\u00b12 Bracketing";
    // The series begins below the camera's own value, so "200" is set twice: once as the second
    // step and once to put the camera back.
    QTest::newRow("iso 2 with auto")
        << BracketingTypeEvent::ISO_SPEED_RATE << 2 << 0 << "200"
        << QStringList {"100", "200", "400", "800", "200"}
        << QStringList {"100", "200", "400", "800"} << "ISO\u00b12 Bracketing";
}

void TestBracketingMode::wholeSeries()
{
    QFETCH(QString, kind);
    QFETCH(int, range);
    QFETCH(int, ev);
    QFETCH(QString, iso);
    QFETCH(QStringList, sets);
    QFETCH(QStringList, shots);
    QFETCH(QString, modeLabel);
    // The expected mode labels are written out in English, so the language has to be fixed before
    // the screen is built.
    I18n::setDeviceLanguage("en");
    camsim::SimulatorConfig config;
    config.exposureCompensation = ev;
    config.isoSpeedRate = iso;
    config.isoSpeedRateCandidates = ISO_VALUES;
    config.pictureDurationMs = 200;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    Screen screen(camera);
    const bool isEv = kind == QLatin1String(BracketingTypeEvent::EXPOSURE_COMPENSATION);
    QVERIFY(screen.choose(qPrintable(kind), range));
    QCOMPARE(screen.mode.modeLabel(), modeLabel);
    camera.sim.clearLog();

    // The value label follows each step of the series.
    QStringList labels {isEv ? screen.mode.currentExposureCompensationLabel()
                             : screen.mode.currentISOLabel()};
    connect(&screen.mode, &BracketingMode::labelsChanged, this, [&] {
        labels.append(isEv ? screen.mode.currentExposureCompensationLabel()
                           : screen.mode.currentISOLabel());
    });
    // Where the series stands, step by step, and what it took at its end.
    QStringList steps;
    connect(&screen.mode, &BracketingMode::stepChanged, this,
            [&] { steps.append(screen.mode.stepLabel()); });
    QSignalSpy ended(&screen.mode, &ModeView::seriesEnded);
    screen.mode.onShootButtonTapped();
    // Checked right after the tap, without running the event loop, so the lock on the controls has
    // to be in place before the first answer can arrive.
    QVERIFY(screen.mode.shootButton()->isStarted());
    QVERIFY(!screen.mode.partsEnabled());
    QVERIFY(!screen.modeButton.isEnabled());
    QVERIFY(camera.app.screenControl()->keepScreenOn());
    QCOMPARE(isEv ? screen.mode.evLabelScale() : screen.mode.isoLabelScale(), 1.5);
    QCOMPARE(isEv ? screen.mode.isoLabelScale() : screen.mode.evLabelScale(), 1.0);

    QVERIFY(screen.waitStopped());
    QVERIFY(screen.stoppedAndEnabled());
    QVERIFY(!camera.app.screenControl()->keepScreenOn());
    QVERIFY2(screen.alerts.isEmpty(), qPrintable(screen.lastAlert()));
    const QString setMethod = isEv ? "setExposureCompensation" : "setIsoSpeedRate";
    // The put-back call is not awaited; it still reaches the camera.
    camera.waitForRequests(setMethod, sets.size());
    const Traffic traffic = trafficOf(camera.sim, setMethod, isEv ? QString::number(ev) : iso);
    QCOMPARE(traffic.shots, shots);
    // Only the presence of each shot's label is checked; how often and in which order labels are
    // reported is left open.
    for (const QString &shot : shots) {
        const QString label
            = isEv ? "EV=" + EVButton::createEVLabel(shot.toInt(), "1") : "ISO=" + shot;
        QVERIFY2(labels.contains(label), qPrintable(labels.join(' ')));
    }
    QCOMPARE(traffic.sets, sets);
    // Gives a surplus picture time to show up before the simulator's own count is compared.
    QVERIFY(camera.staysAt("actTakePicture", shots.size()));
    QCOMPARE(camera.sim.picturesTaken(), shots.size());
    QCOMPARE(isEv ? QString::number(camera.sim.exposureCompensation()) : camera.sim.isoSpeedRate(),
             isEv ? QString::number(ev) : iso);
    QVERIFY(screen.mode.currentBracketingType()); // the type stays chosen for the next series
    // Three shots give "1 / 3", "2 / 3", "3 / 3" and then an empty label, which marks the end of
    // the series.
    QStringList expectedSteps;
    for (int i = 1; i <= shots.size(); ++i)
        expectedSteps << QStringLiteral("%1 / %2").arg(i).arg(shots.size());
    expectedSteps << QString();
    QCOMPARE(steps, expectedSteps);
    // The end is signalled exactly once and carries the number of pictures taken.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).toInt(), int(shots.size()));
}

void TestBracketingMode::refusedStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("min");
    QTest::addColumn<QString>("alertKey");
    QTest::newRow("iso on auto") << BracketingTypeEvent::ISO_SPEED_RATE << 9 << -9
                                 << "PLEASE_SELECT_ISO_VALUE_ANYTHING_EXCEPT_AUTO";
    QTest::newRow("ev range reversed")
        << BracketingTypeEvent::EXPOSURE_COMPENSATION << -3 << 3 << "JUST_NO_RESPONSE_FROM_DEVICE";
    // The distance between these limits is 4,000,000,000, more than a 32-bit int can hold, so the
    // start has to be refused before a value list of that size is built.
    QTest::newRow("ev range huge") << BracketingTypeEvent::EXPOSURE_COMPENSATION << 2000000000
                                   << -2000000000 << "JUST_NO_RESPONSE_FROM_DEVICE";
    QTest::newRow("no type") << "" << 9 << -9 << "PLEASE_SELECT_BRACKETING_TYPE";
}

void TestBracketingMode::refusedStart()
{
    QFETCH(QString, kind);
    QFETCH(int, max);
    QFETCH(int, min);
    QFETCH(QString, alertKey);
    camsim::SimulatorConfig config;
    config.maxExposureCompensation = max;
    config.minExposureCompensation = min;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    Screen screen(camera);
    if (!kind.isEmpty())
        QVERIFY(screen.choose(qPrintable(kind), 1));
    camera.sim.clearLog();
    screen.mode.onShootButtonTapped();
    // No waiting here: a refusal is decided inside the tap itself, so the screen has to be back to
    // normal and the alert raised as soon as the call returns.
    QVERIFY(screen.stoppedAndEnabled());
    QVERIFY(!camera.app.screenControl()->keepScreenOn());
    QCOMPARE(screen.alerts.size(), 1);
    QCOMPARE(screen.lastAlert(), I18n::text(alertKey));
    QVERIFY(camera.staysAt("actTakePicture", 0));
    QVERIFY(camera.sim.apiRequests("setIsoSpeedRate").isEmpty());
    QVERIFY(camera.sim.apiRequests("setExposureCompensation").isEmpty());
}

void TestBracketingMode::failedCallEndsSeries_data()
{
    QTest::addColumn<QString>("method");
    // The enum travels through the table as an int and is cast back in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pictures"); // requests that reach the camera
    QTest::newRow("set refused") << "setExposureCompensation" << int(ApiFault::Kind::ErrorAnswer)
                                 << 0;
    QTest::newRow("set dropped") << "setExposureCompensation"
                                 << int(ApiFault::Kind::CloseConnection) << 0;
    // Here the set call for +1 succeeds first, so one set and one picture are logged. In the other
    // two rows the set call fails and no picture is asked for.
    QTest::newRow("picture refused") << "actTakePicture" << int(ApiFault::Kind::ErrorAnswer) << 1;
}

void TestBracketingMode::failedCallEndsSeries()
{
    QFETCH(QString, method);
    QFETCH(int, kind);
    QFETCH(int, pictures);
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    Screen screen(camera);
    QVERIFY(screen.choose(BracketingTypeEvent::EXPOSURE_COMPENSATION, 1));
    ApiFault fault;
    fault.kind = ApiFault::Kind(kind);
    camera.sim.setApiFault(method, fault);
    camera.sim.clearLog();
    screen.mode.onShootButtonTapped();
    QVERIFY(screen.waitStopped(10000));
    QVERIFY(screen.stoppedAndEnabled());
    QCOMPARE(screen.lastAlert(), I18n::text("JUST_NO_RESPONSE_FROM_DEVICE"));
    // Nothing more is sent: no next step and no putting back.
    const int sets = camera.sim.apiRequests("setExposureCompensation").size();
    // The count is taken first and then watched, so that a late next step or put-back call is
    // caught as well.
    QVERIFY(camera.staysAt("setExposureCompensation", sets));
    QCOMPARE(sets, 1);
    QCOMPARE(camera.sim.apiRequests("actTakePicture").size(), pictures);
}

void TestBracketingMode::stopMidSeries_data()
{
    QTest::addColumn<bool>("byForceStop");
    QTest::newRow("shutter tap") << false;
    QTest::newRow("force stop") << true;
}

void TestBracketingMode::stopMidSeries()
{
    QFETCH(bool, byForceStop);
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    Screen screen(camera);
    // The first picture's answer is still on its way when the series stops.
    QVERIFY(screen.startWithLatePictures(camera, 800));
    QCOMPARE(camera.sim.exposureCompensation(), 1);

    if (byForceStop)
        screen.mode.forceStop();
    else
        screen.mode.onShootButtonTapped();
    // Both ways of stopping take effect at once, without waiting for the pending picture.
    QVERIFY(screen.stoppedAndEnabled());
    QVERIFY(!camera.app.screenControl()->keepScreenOn());
    QVERIFY(!screen.mode.evButton()->bracketing().nowDoingBracketing());
    // An index of -1 means that no step is current.
    QCOMPARE(screen.mode.evButton()->bracketing().currentBracketingValueIndex(), -1);
    // The late answer starts no next step, and the camera is not put back.
    QVERIFY(camera.staysAt("setExposureCompensation", 1, 1500));
    QVERIFY(camera.staysAt("actTakePicture", 1, 300));
    QCOMPARE(camera.sim.exposureCompensation(), 1);
    QVERIFY(screen.alerts.isEmpty());
    // A tap on the shutter keeps the chosen type for another series, while a forced stop clears it
    // and the label falls back to the plain mode name.
    QCOMPARE(screen.mode.currentBracketingType().has_value(), !byForceStop);
    // Both expectations go through I18n, so they hold in whatever language an earlier test left
    // set.
    QCOMPARE(screen.mode.modeLabel(),
             byForceStop ? I18n::text("BRACKETING")
                         : QString("EV\u00b11 ") + I18n::text("WORD_BRACKETING"));
}

void TestBracketingMode::lateAnswerMissesNextSeries()
{
    camsim::SimulatorConfig config;
    // One below the maximum of 9, so the first series sets 9 and stops there. The second then
    // starts at the maximum, where its first step is the current value and needs no set call.
    config.exposureCompensation = 8;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    Screen screen(camera);
    const int delayMs = 800;
    // The first series stops with its picture at +3.0 unanswered ...
    QVERIFY(screen.startWithLatePictures(camera, delayMs));
    screen.mode.onShootButtonTapped();
    QVERIFY(screen.stoppedAndEnabled());
    // ... and the next one, at the maximum, shoots at once: the first answer to come is
    // not its own and must not move it to its next step.
    screen.mode.onShootButtonTapped();
    const auto pictures = camera.waitForRequests("actTakePicture", 2);
    QCOMPARE(pictures.size(), 2);
    QVERIFY(screen.waitStopped());
    const auto sets = camera.sim.apiRequests("setExposureCompensation");
    QVERIFY(sets.size() >= 2);
    // The first logged set call is the first series' step to 9, the second is the next series'
    // step to 8. That one may come only after the second picture's own answer, 800 ms after its
    // request; 50 ms are allowed for timing differences.
    const qint64 secondAnswer = pictures.at(1).timeMs + delayMs;
    QVERIFY2(sets.at(1).timeMs >= secondAnswer - 50,
             qPrintable(QStringLiteral("next step %1 ms before its picture's answer")
                            .arg(secondAnswer - sets.at(1).timeMs)));
    QVERIFY(screen.alerts.isEmpty());
}

void TestBracketingMode::restartWaitsForTheEarlierAnswer()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    Screen screen(camera);
    QVERIFY(screen.choose(BracketingTypeEvent::EXPOSURE_COMPENSATION, 1));
    // The first series' picture is never answered (the call fails at its time-out); the
    // camera answers every later one at once.
    ApiFault swallowed;
    swallowed.kind = ApiFault::Kind::NoAnswer;
    // Only the first picture request is swallowed; the later ones are answered normally.
    swallowed.times = 1;
    camera.sim.setApiFault("actTakePicture", swallowed);
    camera.sim.clearLog();
    screen.mode.onShootButtonTapped();
    QCOMPARE(camera.waitForRequests("actTakePicture", 1).size(), 1);
    screen.mode.onShootButtonTapped();
    QVERIFY(screen.stoppedAndEnabled());
    // Answers do not say which request they answer: the next series' picture goes out
    // only once the earlier one's outcome is in, so that outcome is not taken for its own.
    screen.mode.onShootButtonTapped();
    // The limit is generous because the second series first has to sit out the time-out of the
    // first one's call.
    QVERIFY(screen.waitStopped(30000));
    // The failure belongs to a series that was already stopped, so it must neither raise an alert
    // nor end the new series.
    QVERIFY2(screen.alerts.isEmpty(), qPrintable(screen.lastAlert()));
    QCOMPARE(screen.mode.evButton()->bracketing().picturesTaken(), 3);
    QCOMPARE(camera.sim.picturesTaken(), 3);
    const auto pictures = camera.sim.apiRequests("actTakePicture");
    // Four requests but three pictures: the swallowed one is logged without counting as taken.
    QCOMPARE(pictures.size(), 4);
    // The gap shows that the second series held its first picture back until the earlier call had
    // timed out.
    QVERIFY(pictures.at(1).timeMs - pictures.at(0).timeMs >= 9000);
}

void TestBracketingMode::waitsUntilStopped_data()
{
    QTest::addColumn<bool>("slowSet");
    QTest::addColumn<int>("pictureDurationMs");
    QTest::addColumn<int>("waitFromMs"); // by then the series waits
    QTest::addColumn<int>("pictures"); // taken before the wait
    // The set answer takes 3000 ms, so the check between 300 and 1300 ms falls within the wait for
    // it.
    QTest::newRow("value not reported") << true << 400 << 300 << 0;
    // The first picture is answered at half its duration, the camera is busy for the rest.
    QTest::newRow("camera not idle") << false << 8000 << 4300 << 1;
}

void TestBracketingMode::waitsUntilStopped()
{
    QFETCH(bool, slowSet);
    QFETCH(int, pictureDurationMs);
    QFETCH(int, waitFromMs);
    QFETCH(int, pictures);
    camsim::SimulatorConfig config;
    config.pictureDurationMs = pictureDurationMs;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    Screen screen(camera);
    QVERIFY(screen.choose(BracketingTypeEvent::EXPOSURE_COMPENSATION, 1));
    if (slowSet) {
        ApiFault slow;
        slow.kind = ApiFault::Kind::Delay;
        slow.delayMs = 3000;
        camera.sim.setApiFault("setExposureCompensation", slow);
    }
    camera.sim.clearLog();
    screen.mode.onShootButtonTapped();
    QTest::qWait(waitFromMs);
    // Waiting sends nothing of its own: no picture, no busy loop of requests.
    const int before = camera.sim.apiRequests().size();
    QTest::qWait(1000);
    // A few unrelated requests are tolerated; a loop that polls without pause would send far more
    // than this in a second.
    QVERIFY2(camera.sim.apiRequests().size() - before < 5,
             qPrintable(QString::number(camera.sim.apiRequests().size() - before)));
    QCOMPARE(camera.sim.apiRequests("actTakePicture").size(), pictures);
    QVERIFY(screen.mode.shootButton()->isStarted());
    // The index counts from zero, so it equals the number of pictures done: 0 while the first
    // value is being set, 1 once the first picture has been answered.
    QCOMPARE(screen.mode.evButton()->bracketing().currentBracketingValueIndex(), pictures);

    screen.mode.onShootButtonTapped();
    QVERIFY(screen.stoppedAndEnabled());
    // In the slow-set row this window also covers the arrival of the delayed answer, which must
    // not set off a picture after the stop.
    QVERIFY(camera.staysAt("actTakePicture", pictures, 2500));
    QVERIFY(screen.alerts.isEmpty());
}

void TestBracketingMode::programAutoPanel()
{
    camsim::SimulatorConfig config;
    config.exposureMode = "Manual";
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    Screen screen(camera);
    QVERIFY(screen.mode.exposureModeMessageVisible());
    QVERIFY(screen.choose(BracketingTypeEvent::EXPOSURE_COMPENSATION, 1));
    camera.sim.clearLog();
    // While the exposure mode message is showing, the shutter tap does nothing at all, not even
    // raise an alert, although a type is chosen.
    screen.mode.onShootButtonTapped();
    QVERIFY(screen.stoppedAndEnabled());
    QVERIFY(screen.alerts.isEmpty());
    QVERIFY(camera.staysAt("setExposureCompensation", 0));
    QVERIFY(camera.sim.apiRequests("actTakePicture").isEmpty());

    screen.mode.onSetProgramAutoTapped();
    QCOMPARE(camera.waitForRequests("setExposureMode", 1).size(), 1);
    // The message goes away some time after the request, so it is polled for and not checked
    // directly.
    QVERIFY(QTest::qWaitFor([&] { return !screen.mode.exposureModeMessageVisible(); }, 10000));
    QCOMPARE(camera.sim.exposureMode(), QString("Program Auto"));

    // A camera that refuses the switch: the alert, and the panel stays.
    ApiFault refuse;
    // The fault is left at its default kind, which serves here as the refusal.
    camera.sim.setApiFault("setExposureMode", refuse);
    screen.mode.onSetProgramAutoTapped();
    // wait() counts only signals emitted after it is called, which works because the alert follows
    // the camera's answer and not the tap.
    QVERIFY(screen.alerts.wait(10000));
    QCOMPARE(screen.lastAlert(), I18n::text("JUST_NO_RESPONSE_FROM_DEVICE"));
}

void TestBracketingMode::noSetterNoTypes()
{
    camsim::SimulatorConfig config;
    config.methodsLeftOut = QStringList {"setExposureCompensation", "setIsoSpeedRate"};
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    Screen screen(camera);
    QVERIFY(screen.mode.bracketingTypeButton()->types().isEmpty());
    // The pop-up still opens, empty.
    screen.mode.bracketingTypeButton()->onButtonTapped();
    QVERIFY(screen.mode.bracketingTypeButton()->isPopupOpen());
    // Closing the pop-up without a choice leaves no type selected, so the next shutter tap ends in
    // the alert for a missing type.
    screen.mode.bracketingTypeButton()->selectNone();
    QVERIFY(!screen.mode.bracketingTypeButton()->isPopupOpen());
    screen.mode.onShootButtonTapped();
    QCOMPARE(screen.lastAlert(), I18n::text("PLEASE_SELECT_BRACKETING_TYPE"));
    QVERIFY(screen.stoppedAndEnabled());

    // Only the ISO pair for a camera without the compensation setter.
    camsim::SimulatorConfig isoOnly;
    isoOnly.methodsLeftOut = QStringList {"setExposureCompensation"};
    ControlsCamera other(isoOnly);
    CONNECT_CAMERA(other);
    // The button is built directly on the device, since the list of types depends on the camera's
    // methods and needs no screen.
    BracketingTypeButton button(other.device.get());
    QCOMPARE(button.types().size(), 2);
    QCOMPARE(button.types().at(0).value, QString(BracketingTypeEvent::ISO_SPEED_RATE));
}

// Runs with a core application only, so the tests need no display. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBracketingMode)
#include "tst_bracketingmode.moc"
