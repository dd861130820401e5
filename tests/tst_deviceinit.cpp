// Initialisation chain and event polling against the simulator: request order and bodies
// from its log, retry spacing from its arrival times, status merging from its answers.
#include "CameraSimulator.h"
#include "LinkTestSupport.h"
#include "ScriptedHttpServer.h"

#include <QtTest>
#include <algorithm>

using namespace camsim;

using Accessor = std::function<std::optional<QString>(const DeviceStatus &)>;
using Call = std::function<void(Device &)>;
// Qt Test keeps each column value in a QVariant, so the function types and the fault kind must be
// declared as metatypes before addColumn() and QFETCH() can carry them.
Q_DECLARE_METATYPE(Accessor)
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(ApiFault::Kind)

namespace {

// These bodies are compared with the logged requests byte for byte, so key order, blanks and the
// id of 1 are part of what is expected. A change in how requests are written must be repeated
// here, or arrivals() finds nothing.
const QByteArray kMethodTypes
    = R"({"method": "getMethodTypes", "params": ["1.0"], "id": 1, "version": "1.0"})";
// Differs from kPoll only in the parameter. Both call getEvent, so the body, not the method name,
// is what tells the one-off snapshot from the long poll.
const QByteArray kSnapshot
    = R"({"method": "getEvent", "params": [false], "id": 1, "version": "1.0"})";
const QByteArray kStartRecMode
    = R"({"method": "startRecMode", "params": [], "id": 1, "version": "1.0"})";
const QByteArray kPoll = R"({"method": "getEvent", "params": [true], "id": 1, "version": "1.0"})";

// Keeps the order of the simulator's log, which is what lets chain() compare a whole sequence at
// once.
QList<QByteArray> bodies(const CameraSimulator &sim)
{
    QList<QByteArray> result;
    for (const LogEntry &entry : sim.apiRequests())
        result.append(entry.bytes);
    return result;
}

// Arrival times of the requests with exactly this body.
QList<qint64> arrivals(const CameraSimulator &sim, const QByteArray &body)
{
    // Stays empty when the body was never sent. The times keep the order of the log, as
    // checkRetrySpacing() needs.
    QList<qint64> times;
    for (const LogEntry &entry : sim.apiRequests()) {
        if (entry.bytes == body)
            times.append(entry.timeMs);
    }
    return times;
}

// A 500 ms one-shot may fire a little early; nothing may come sooner than that.
constexpr qint64 kMinRetryGap = Device::GET_EVENT_RETRY_TIME * 94 / 100;

// Records when each failed outcome of `key` was heard (the Device's own handler has run,
// and started its retry timer, by then) and lifts the camera's faults at the second one.
QList<qint64> *failTwice(Device &device, const QString &key, CameraSimulator &sim)
{
    // The list must outlive this function because the listener goes on writing to it. It is tied
    // to the Device and freed with it, so callers may read the returned pointer only while the
    // Device exists.
    auto *times = new QList<qint64>;
    QObject::connect(&device, &QObject::destroyed, [times] { delete times; });
    // The simulator is captured by reference and must outlive the Device. The tests create it
    // first, so it is destroyed last.
    device.listen(key, &device, [times, &sim](const ApiCallEvent &event) {
        if (event.success)
            return;
        // This time is later compared with the arrival times in the log, so both have to count
        // milliseconds on the same clock.
        times->append(QDateTime::currentMSecsSinceEpoch());
        // The faults are lifted exactly once, at the second failure. Two failures show that the
        // retry itself is retried, and the third attempt can then succeed.
        if (times->size() == 2)
            sim.clearApiFaults();
    });
    return times;
}

// After each failure the same request comes again, and not before the retry time. The
// failed request is the last one that arrived before its failure was heard; what comes
// next must be the retry. (Measured from the failure, since the HTTP client itself sends
// a request again at once when a connection drops before the answer.)
QString checkRetrySpacing(const QList<qint64> &failures, const QList<qint64> &arrivals)
{
    // Worked through with a retry time of 500 ms: the least gap is 500 * 94 / 100 = 470. For a
    // failure heard at 1000 and arrivals at 990 and 1510, the next request is the one at 1510, and
    // its gap of 510 passes.
    for (const qint64 failure : failures) {
        // Needs the arrivals in ascending order. upper_bound() takes the first one strictly later
        // than the failure, so a request logged in the same millisecond still counts as the failed
        // one.
        const auto next = std::upper_bound(arrivals.cbegin(), arrivals.cend(), failure);
        if (next == arrivals.cend())
            return QStringLiteral("no request after the failure at %1").arg(failure);
        if (*next - failure < kMinRetryGap)
            return QStringLiteral("request %1 ms after a failure").arg(*next - failure);
    }
    // An empty string means the spacing is right. Otherwise the text says what was wrong, and the
    // caller hands it to QVERIFY2 as the message.
    return QString();
}

} // namespace

// Drives one Device per case (two in the reconnect case) through its public calls and judges it by
// its signals, its status and the requests the other side received. Each slot with a matching
// _data slot runs once for each row, with a fresh server and Device, so rows do not influence each
// other.
class TestDeviceInit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void chain_data();
    void chain();
    void stepRetries_data();
    void stepRetries();
    void statusMerge_data();
    void statusMerge();
    void needToInitialize();
    void pollRetries_data();
    void pollRetries();
    void forceStopDuringRetry_data();
    void forceStopDuringRetry();
    void nextDevicePollsAfterForceStop();
    void oversizedStatusIsAFailedAnswer_data();
    void oversizedStatusIsAFailedAnswer();
    void instantAnswersArePaced();
};

void TestDeviceInit::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so nothing is sent to the
    // network when the isolated namespace is absent.
    if (!inIsolatedNamespace())
        QFAIL("run through ctest or scripts/netns.sh");
}

void TestDeviceInit::chain_data()
{
    QTest::addColumn<bool>("needsStartRecMode");
    QTest::addColumn<QList<QByteArray>>("expected");

    // The two rows differ by one request: startRecMode belongs between the snapshot and the first
    // poll, and must be left out when the camera does not need it.
    QTest::newRow("camera asks for startRecMode")
        << true << QList<QByteArray> {kMethodTypes, kSnapshot, kStartRecMode, kPoll};
    QTest::newRow("camera already in remote shooting")
        << false << QList<QByteArray> {kMethodTypes, kSnapshot, kPoll};
}

void TestDeviceInit::chain()
{
    QFETCH(bool, needsStartRecMode);
    QFETCH(QList<QByteArray>, expected);
    SimulatorConfig config;
    config.needsStartRecMode = needsStartRecMode;
    auto sim = startSimulator(config);
    auto device = deviceFor(*sim);
    QVERIFY(device);
    // The spies are attached before init(), so that no early signal is lost and the final counts
    // cover the whole life of the Device.
    QSignalSpy initialized(device.get(), &Device::initialized);
    QSignalSpy needToInitialize(device.get(), &Device::needToInitialize);
    bool statusAtInitialized = false;
    bool supportedAtInitialized = false;
    bool pollingAtInitialized = false;
    // The first poll must already be on its way when INITIALIZED is reported.
    connect(device.get(), &Device::initialized, this, [&] {
        // Taken inside the signal handler, because looking after wait() would also accept a status
        // or method list that came in late.
        statusAtInitialized = device->status() != nullptr;
        supportedAtInitialized = device->isApiSupported(QStringLiteral("actTakePicture"));
        pollingAtInitialized = device->isPolling();
    });

    device->init();
    // wait() counts only emissions from now on, so this also relies on the chain finishing through
    // the event loop and not inside init().
    QVERIFY(initialized.wait(8000));
    QVERIFY(pollingAtInitialized);
    // isPolling() only tells that the Device has started the poll. The request still has to travel
    // to the simulator and into its log, hence the repeated check.
    QTRY_VERIFY_WITH_TIMEOUT(bodies(*sim).size() >= expected.size(), 3000);
    device->forceStop();
    // Passes after a full second without the signal. A second INITIALIZED from a chain run twice
    // would show up here.
    QVERIFY(!initialized.wait(1000));
    // Polls go on after the first one; the chain is what comes before them.
    QCOMPARE(bodies(*sim).mid(0, expected.size()), expected);
    QCOMPARE(initialized.count(), 1);
    QCOMPARE(needToInitialize.count(), 0);
    QVERIFY(statusAtInitialized);
    QVERIFY(supportedAtInitialized);
    // The counterpart of the check above: it keeps an isApiSupported() that agrees to everything
    // from passing.
    QVERIFY(!device->isApiSupported(QStringLiteral("noSuchMethod")));
    // Holds in both rows, whether startRecMode brought the camera there or it was there from the
    // start.
    QVERIFY(sim->isInRemoteShooting());
}

void TestDeviceInit::stepRetries_data()
{
    // "method" is the call the simulator is told to spoil, and "key" is the name under which the
    // Device reports the outcome. They differ for the first two steps: getMethodTypes is reported
    // as getMethodTypesAll, and the first getEvent as getEventSnapshot.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<ApiFault::Kind>("fault");

    QTest::newRow("method list, error answer")
        << "getMethodTypes"
        << "getMethodTypesAll" << kMethodTypes << ApiFault::Kind::ErrorAnswer;
    QTest::newRow("method list, connection dropped")
        << "getMethodTypes"
        << "getMethodTypesAll" << kMethodTypes << ApiFault::Kind::CloseConnection;
    QTest::newRow("snapshot, malformed JSON")
        << "getEvent"
        << "getEventSnapshot" << kSnapshot << ApiFault::Kind::MalformedJson;
    QTest::newRow("startRecMode, HTML page")
        << "startRecMode"
        << "startRecMode" << kStartRecMode << ApiFault::Kind::HtmlErrorPage;
}

void TestDeviceInit::stepRetries()
{
    QFETCH(QString, method);
    QFETCH(QString, key);
    QFETCH(QByteArray, body);
    QFETCH(ApiFault::Kind, fault);
    auto sim = startSimulator();
    ApiFault apiFault;
    apiFault.kind = fault;
    // No number of times is set, so the fault stays until failTwice() lifts it. In the snapshot
    // row it covers the polls too, but it is gone before the chain gets that far.
    sim->setApiFault(method, apiFault);
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QSignalSpy initialized(device.get(), &Device::initialized);
    QSignalSpy needToInitialize(device.get(), &Device::needToInitialize);
    // Must come before init(), or the first failure could pass unheard and the faults would be
    // lifted one attempt late.
    const QList<qint64> *failures = failTwice(*device, key, *sim);

    device->init();
    QVERIFY(initialized.wait(10000));
    // Exactly two: the third attempt has to succeed, and the step must not report further failures
    // afterwards.
    QCOMPARE(failures->size(), 2);
    const QString spacing = checkRetrySpacing(*failures, arrivals(*sim, body));
    QVERIFY2(spacing.isEmpty(), qPrintable(spacing));
    // Retrying a step must not restart the chain or report its end twice.
    QCOMPARE(initialized.count(), 1);
    QCOMPARE(needToInitialize.count(), 0);
    device->forceStop();
}

void TestDeviceInit::statusMerge_data()
{
    QTest::addColumn<Call>("change");
    QTest::addColumn<Accessor>("accessor");
    QTest::addColumn<QString>("expected");

    // Each row pairs a setter with the accessor that should show the new value once the camera's
    // next event answer has been merged. The setter's own reply is not what the test looks at.
    QTest::newRow("ISO") << Call([](Device &d) { d.setIsoSpeedRate("800"); })
                         << Accessor(&DeviceStatus::currentIsoSpeedRate) << "800";
    // The value is handed over as text and read back as text, although the event data holds a
    // number in this place.
    QTest::newRow("exposure compensation")
        << Call([](Device &d) { d.setExposureCompensation("-3"); })
        << Accessor(&DeviceStatus::currentExposureCompensation) << "-3";
    QTest::newRow("white balance")
        << Call([](Device &d) { d.setWhiteBalance("Daylight"); })
        << Accessor(&DeviceStatus::currentWhiteBalanceMode) << "Daylight";
    QTest::newRow("exposure mode") << Call([](Device &d) { d.setExposureMode("Aperture"); })
                                   << Accessor(&DeviceStatus::currentExposureMode) << "Aperture";
}

void TestDeviceInit::statusMerge()
{
    QFETCH(Call, change);
    QFETCH(Accessor, accessor);
    QFETCH(QString, expected);
    SimulatorConfig config;
    config.eventAnswersOnlyChanges = true;
    auto sim = startSimulator(config);
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QSignalSpy initialized(device.get(), &Device::initialized);
    device->init();
    QVERIFY(initialized.wait(8000));
    // The value must differ at the start, or the wait further down would succeed without any
    // change having arrived.
    QVERIFY(accessor(*device->status()) != expected);
    const auto shootMode = device->status()->currentShootMode();
    const auto cameraStatus = device->status()->cameraStatus();
    // Both must hold a value here. Two empty optionals compare equal, so without this check the
    // comparisons at the end would prove nothing.
    QVERIFY(shootMode && cameraStatus);

    // Any listener of "getEvent" already sees the merged status.
    std::optional<QString> seenByListener;
    device->listen(QStringLiteral("getEvent"), this, [&](const ApiCallEvent &event) {
        if (event.success)
            seenByListener = accessor(*device->status());
    });
    change(*device);
    // Unrelated polls may be answered first, so the listener's latest reading is checked again and
    // again until it shows the new value.
    QTRY_COMPARE_WITH_TIMEOUT(seenByListener, std::optional<QString>(expected), 8000);
    // What the change did not touch must still be there, including the list of available methods.
    // A Device that replaced its status instead of merging would lose these.
    QCOMPARE(device->status()->currentShootMode(), shootMode);
    QCOMPARE(device->status()->cameraStatus(), cameraStatus);
    QVERIFY(device->status()->isApiAvailable(QStringLiteral("actTakePicture")));
    // seenByListener was declared after the Device and so is destroyed before it. Stopping here
    // keeps the listener from being called once that variable is gone.
    device->forceStop();
}

void TestDeviceInit::needToInitialize()
{
    auto sim = startSimulator();
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QSignalSpy initialized(device.get(), &Device::initialized);
    QSignalSpy needToInitialize(device.get(), &Device::needToInitialize);
    // The optional tells three outcomes apart: the signal never came, it came with startRecMode
    // missing from the list, or it came with the method listed.
    std::optional<bool> listedAtSignal;
    connect(device.get(), &Device::needToInitialize, this, [&] {
        listedAtSignal = device->status()->isApiAvailable(QStringLiteral("startRecMode"));
    });
    device->init();
    QVERIFY(initialized.wait(8000));
    // The poll must have reached the camera before it leaves remote shooting, so that the news
    // travels in a poll answer and not in the snapshot.
    QTRY_VERIFY_WITH_TIMEOUT(!arrivals(*sim, kPoll).isEmpty(), 3000);

    sim->leaveRemoteShooting();
    QVERIFY(needToInitialize.wait(5000));
    QCOMPARE(listedAtSignal, std::optional<bool>(true));
    // The count is taken after the signal and must not grow during the next two seconds. The
    // Device is expected to end its polling by itself here, without forceStop().
    const qsizetype polls = arrivals(*sim, kPoll).size();
    QVERIFY(!needToInitialize.wait(2000));
    QCOMPARE(arrivals(*sim, kPoll).size(), polls);
    QCOMPARE(needToInitialize.count(), 1);
}

void TestDeviceInit::pollRetries_data()
{
    QTest::addColumn<ApiFault::Kind>("fault");
    QTest::newRow("error answer") << ApiFault::Kind::ErrorAnswer;
    QTest::newRow("connection dropped") << ApiFault::Kind::CloseConnection;
    QTest::newRow("HTML page") << ApiFault::Kind::HtmlErrorPage;
}

void TestDeviceInit::pollRetries()
{
    QFETCH(ApiFault::Kind, fault);
    SimulatorConfig config;
    // Leaves startRecMode out of the chain, so that the polls follow the snapshot directly.
    config.needsStartRecMode = false;
    config.longPollHoldMs = 300; // polls come round quickly
    auto sim = startSimulator(config);
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QSignalSpy initialized(device.get(), &Device::initialized);
    QSignalSpy needToInitialize(device.get(), &Device::needToInitialize);
    device->init();
    QVERIFY(initialized.wait(8000));
    QTRY_VERIFY_WITH_TIMEOUT(!arrivals(*sim, kPoll).isEmpty(), 3000);

    // The listener is in place before the fault is set, so the first spoilt poll is already
    // counted. Setting the fault earlier would hit the snapshot, which uses the same method, and
    // INITIALIZED would not come.
    const QList<qint64> *failures = failTwice(*device, QStringLiteral("getEvent"), *sim);
    ApiFault apiFault;
    apiFault.kind = fault;
    sim->setApiFault(QStringLiteral("getEvent"), apiFault);
    QTRY_COMPARE_WITH_TIMEOUT(failures->size(), 2, 5000);
    // Polling goes on once the camera answers again.
    QTRY_VERIFY_WITH_TIMEOUT(arrivals(*sim, kPoll).last() > failures->last() + 1000, 8000);
    // The arrivals also hold the successful polls, which may lie closer together than the retry
    // time. They do no harm, since only the first request after each failure is measured.
    const QString spacing = checkRetrySpacing(*failures, arrivals(*sim, kPoll));
    QVERIFY2(spacing.isEmpty(), qPrintable(spacing));
    // A poll that fails is only repeated. It must not be taken for a camera that has left remote
    // shooting.
    QCOMPARE(needToInitialize.count(), 0);
    device->forceStop();
}

void TestDeviceInit::forceStopDuringRetry_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("body");
    // The poll shares its method with the snapshot, so its fault can only be set once the chain is
    // through. The other rows need theirs before init().
    QTest::addColumn<bool>("afterInit");

    QTest::newRow("method list") << "getMethodTypes"
                                 << "getMethodTypesAll" << kMethodTypes << false;
    QTest::newRow("snapshot") << "getEvent"
                              << "getEventSnapshot" << kSnapshot << false;
    QTest::newRow("startRecMode") << "startRecMode"
                                  << "startRecMode" << kStartRecMode << false;
    QTest::newRow("poll") << "getEvent"
                          << "getEvent" << kPoll << true;
}

void TestDeviceInit::forceStopDuringRetry()
{
    QFETCH(QString, method);
    QFETCH(QString, key);
    QFETCH(QByteArray, body);
    QFETCH(bool, afterInit);
    SimulatorConfig config;
    // The poll already held when the fault is set ends after 300 ms, and the next one then meets
    // the fault well within the time limit.
    config.longPollHoldMs = 300;
    auto sim = startSimulator(config);
    ApiFault failing;
    failing.kind = ApiFault::Kind::ErrorAnswer;
    if (!afterInit)
        sim->setApiFault(method, failing);
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QSignalSpy initialized(device.get(), &Device::initialized);
    QSignalSpy events(device.get(), &Device::apiCallEvent);
    bool stopped = false;
    // The Device has started its retry timer by the time other listeners hear the failure.
    device->listen(key, this, [&](const ApiCallEvent &event) {
        // Only the first failure stops the Device. The flag also tells the test body when the stop
        // has happened, and forceStop() is thereby exercised from inside an event callback.
        if (!event.success && !stopped) {
            stopped = true;
            device->forceStop();
        }
    });

    device->init();
    if (afterInit) {
        QVERIFY(initialized.wait(8000));
        sim->setApiFault(method, failing);
    }
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 8000);
    // The counts are taken after the stop and serve as the baseline for the silence that follows.
    const qsizetype sent = arrivals(*sim, body).size();
    const qsizetype allSent = bodies(*sim).size();
    const qsizetype outcomes = events.count();
    // Three retry times, 1500 ms at 500 ms each, are enough for a timer left running to fire and
    // for its request to be answered or fail.
    QVERIFY(!events.wait(Device::GET_EVENT_RETRY_TIME * 3));
    QCOMPARE(arrivals(*sim, body).size(), sent);
    // Also covers other bodies, so a stopped step can neither repeat itself nor pass on to the
    // next one.
    QCOMPARE(bodies(*sim).size(), allSent);
    QCOMPARE(events.count(), outcomes);
    // A Device stopped in the middle of its chain must not report INITIALIZED later. In the poll
    // row the one report came before the stop.
    QCOMPARE(initialized.count(), afterInit ? 1 : 0);
}

// A peer that answers every poll at once (here: a camera that holds nothing) gets polls
// at the minimum spacing, not as fast as the loop can go.
void TestDeviceInit::instantAnswersArePaced()
{
    SimulatorConfig config;
    config.needsStartRecMode = false;
    config.longPollHoldMs = 0;
    auto sim = startSimulator(config);
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QSignalSpy initialized(device.get(), &Device::initialized);
    device->init();
    QVERIFY(initialized.wait(8000));
    QTest::qWait(1000);
    device->forceStop();

    const QList<qint64> polls = arrivals(*sim, kPoll);
    // The lower bound keeps a Device that has stopped polling from passing the upper one.
    QVERIFY2(polls.size() >= 5, "polling stalled");
    // As many spacings as fit into the second of waiting, plus two for polls at either end of it.
    // A spacing of 100 ms, for example, would allow 1000 / 100 + 2 = 12 polls.
    QVERIFY2(polls.size() <= 1000 / Device::MIN_POLL_SPACING + 2,
             qPrintable(QString::number(polls.size())));
    // A tenth is allowed for jitter, as arrivals are measured and not the moments of sending.
    for (qsizetype i = 1; i < polls.size(); ++i)
        QVERIFY(polls.at(i) - polls.at(i - 1) >= Device::MIN_POLL_SPACING * 9 / 10);
}

void TestDeviceInit::nextDevicePollsAfterForceStop()
{
    // A camera holds one long poll per client and refuses a second one. The stopped
    // Device must hang up its poll, or the next Device (a reconnect) is refused.
    SimulatorConfig config;
    config.needsStartRecMode = false; // so the first poll is held, not answered at once
    auto sim = startSimulator(config);
    auto first = deviceFor(*sim);
    QSignalSpy firstReady(first.get(), &Device::initialized);
    first->init();
    QVERIFY(firstReady.wait(8000));
    // The two getEvent requests are the snapshot and the first poll. Stopping earlier could leave
    // no held poll to hang up.
    QTRY_COMPARE_WITH_TIMEOUT(sim->apiRequests(QStringLiteral("getEvent")).size(), 2, 3000);
    first->forceStop();
    QVERIFY(!first->isPolling());

    // The first Device still exists while the second one connects, so the camera's place must have
    // been freed by forceStop() and not by the destructor.
    auto second = deviceFor(*sim);
    QSignalSpy secondReady(second.get(), &Device::initialized);
    QSignalSpy refused(second.get(), &Device::apiCallEvent);
    second->init();
    QVERIFY(secondReady.wait(8000));
    // Gives the second Device's poll time to reach the camera and be held or refused before
    // something changes.
    QTest::qWait(300);
    // The change has to come back through the second Device's poll, which shows that this poll is
    // being served.
    sim->setShootMode(QStringLiteral("movie"));
    QTRY_COMPARE_WITH_TIMEOUT(second->status()->currentShootMode().value_or(QString()),
                              QStringLiteral("movie"), 3000);
    // Goes through every outcome the second Device has reported, since one refused poll followed
    // by a successful retry would still bring the new shoot mode.
    for (const auto &arguments : refused) {
        const auto event = arguments.first().value<ApiCallEvent>();
        QVERIFY2(event.type != QLatin1String("getEvent") || event.success,
                 "the second Device's poll was refused");
    }
}

void TestDeviceInit::oversizedStatusIsAFailedAnswer_data()
{
    QTest::addColumn<bool>("inSnapshot");
    QTest::newRow("snapshot") << true;
    QTest::newRow("poll") << false;
}

// A status answer beyond what a camera sends takes the failure path: nothing of it is
// merged, and the same request comes again after the retry time.
void TestDeviceInit::oversizedStatusIsAFailedAnswer()
{
    QFETCH(bool, inSnapshot);
    // "BIG" is a marker: should any part of the refused answer be merged, it would turn up in
    // cameraStatus.
    QByteArray oversized = R"({"result": [{"names": ["getEvent"]}, {"cameraStatus": "BIG"})";
    // Two slots plus MAX_SLOT_COUNT nulls make two slots more than are accepted. Since nulls
    // change nothing in a merge, only the slot count can lead to the refusal.
    oversized += QByteArray(", null").repeated(DeviceStatus::MAX_SLOT_COUNT) + "]}";
    const QByteArray good = R"({"result": [{"names": ["getEvent"]}, {"cameraStatus": "IDLE"}]})";
    QList<qint64> snapshots;
    QList<qint64> polls;
    ScriptedHttpServer http([&](const ScriptedRequest &request) {
        ScriptedResponse response;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (request.body.contains("getMethodTypes")) {
            response.body = R"({"results": [["getEvent", [], [], "1.0"]]})";
        } else if (request.body == kSnapshot) {
            snapshots.append(now);
            // Only the first answer is too large, so the second request has to be the retry and
            // brings the Device back to work.
            response.body = inSnapshot && snapshots.size() == 1 ? oversized : good;
        } else {
            polls.append(now);
            response.body = !inSnapshot && polls.size() == 1 ? oversized : good;
            response.delayMs = polls.size() == 1 ? 0 : 300; // a held poll, roughly
        }
        return response;
    });
    Device device(describeCameraAt(http.url(QStringLiteral("/sony"))));
    QStringList seen;
    device.listen(QStringLiteral("getEvent"), this, [&](const ApiCallEvent &) {
        // Runs for failed polls too, so it would notice a status that was spoilt only for a moment
        // and then overwritten by the next good answer.
        seen.append(device.status()->cameraStatus().value_or("none"));
    });
    QSignalSpy initialized(&device, &Device::initialized);
    device.init();
    QVERIFY(initialized.wait(5000));
    // The good answer has two slots. A larger count would mean that the refused snapshot had
    // lengthened the list.
    QCOMPARE(device.status()->slotCount(), 2);
    // Three polls show that the loop goes on after the refused one and its retry.
    QTRY_VERIFY_WITH_TIMEOUT(polls.size() >= 3, 5000);
    device.forceStop();
    // The step that got the large answer is the one whose first two requests must lie a retry time
    // apart.
    const QList<qint64> &retried = inSnapshot ? snapshots : polls;
    QVERIFY(retried.size() >= 2);
    QVERIFY2(retried.at(1) - retried.at(0) >= kMinRetryGap,
             qPrintable(QString::number(retried.at(1) - retried.at(0))));
    QVERIFY(!seen.contains("BIG"));
    QCOMPARE(device.status()->cameraStatus().value_or(""), QString("IDLE"));
}

QTEST_GUILESS_MAIN(TestDeviceInit)
#include "tst_deviceinit.moc"
