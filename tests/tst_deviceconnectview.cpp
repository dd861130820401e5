// The connection screen against the simulated camera, and its progress bar.
#include "CameraSimulator.h"
#include "cameraremoteapi/example/DeviceConnectView.h"
#include "cameraremoteapi/example/UniversalProgressBar.h"
#include "component/I18n.h"

#include <QtTest>

namespace {

// Runs the event loop until done() holds or timeoutMs has passed, and returns whether it held. A
// wait ends when the simulator emits received or after 200 ms at most, so a condition that no
// signal announces is still looked at again. Tests that expect nothing to happen negate the result
// and then take the full timeout.
bool waitUntil(camsim::CameraSimulator &sim, const std::function<bool()> &done, int timeoutMs)
{
    QSignalSpy received(&sim, &camsim::CameraSimulator::received);
    QDeadlineTimer deadline(timeoutMs);
    // The lower bound of 1 ms covers a deadline that runs out between this check and the wait.
    while (!done() && !deadline.hasExpired())
        received.wait(int(qMax<qint64>(1, qMin<qint64>(200, deadline.remainingTime()))));
    // Asked once more, so a condition that came true during the last wait counts even though the
    // deadline has expired.
    return done();
}

// Adds 1 for an entry whose path is exactly /dd.xml, so a result above 0 shows that a search
// answer was heard and followed up.
int descriptionFetches(const camsim::CameraSimulator &sim)
{
    int n = 0;
    for (const camsim::LogEntry &entry : sim.log())
        n += entry.path == QLatin1String("/dd.xml");
    return n;
}

} // namespace

// Tests share no members: each one builds its own view or bar, and its own simulator where it
// needs one, so their order does not matter.
class TestDeviceConnectView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void connects();
    void stopDuringDiscovery_data();
    void stopDuringDiscovery();
    void cancelDuringInitialisation();
    void connectAfterNotFound();
    void messageWidth_data();
    void messageWidth();
    void progressBarSizing_data();
    void progressBarSizing();
    void progressBarStartsOnceSizedAndRestartsOnResize();
};

void TestDeviceConnectView::initTestCase()
{
    // A QSKIP in initTestCase skips the whole class, so the sizing tests, which use no network,
    // are skipped too.
    if (qEnvironmentVariable("SORVANE_IN_NETNS") != QLatin1String("1"))
        QSKIP("networked: run inside scripts/netns.sh");
}

void TestDeviceConnectView::connects()
{
    camsim::CameraSimulator sim;
    QVERIFY(sim.start());
    DeviceConnectView view;
    view.progressBar()->resize(300, 6, 360, 640);
    QSignalSpy ready(&view, &DeviceConnectView::ready);
    view.startConnect();
    // No event loop has run since startConnect(), so the state and the animation must change
    // inside that call.
    QCOMPARE(view.viewState(), QStringLiteral("connecting"));
    QVERIFY(view.progressBar()->isPlaying());
    QVERIFY(view.cameraName().isEmpty());
    QVERIFY(ready.wait(20000));
    QCOMPARE(view.viewState(), QStringLiteral("connected"));
    QCOMPARE(ready.at(0).at(0).value<Device *>(), view.device());
    // The screen names the camera it found, as its description calls it.
    QCOMPARE(view.cameraName(), camsim::SimulatorConfig().model);
    // READY must not come before the camera has entered remote shooting.
    QVERIFY(sim.isInRemoteShooting());
    // Nothing shows, and nothing animates behind the live view.
    QVERIFY(!view.isConnectingShown() && !view.isNotFoundShown() && !view.isConnectButtonShown());
    QVERIFY(!view.progressBar()->isPlaying());
    QVERIFY(!view.progressBar()->isVisible());
}

void TestDeviceConnectView::stopDuringDiscovery_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("stateAfter");
    QTest::newRow("cancel") << true << "canceled";
    // cancelConnect() reports the stop on screen, while forceStop() ends the work and leaves the
    // state as it was.
    QTest::newRow("forceStop keeps the view state") << false << "connecting";
}

void TestDeviceConnectView::stopDuringDiscovery()
{
    QFETCH(bool, cancel);
    QFETCH(QString, stateAfter);
    camsim::CameraSimulator sim;
    // Holds the answer back long enough to stop between search and answer. The 3000 ms watch
    // further down outlasts these 1500 ms, so the late answer falls inside it.
    sim.setSsdpAnswerDelayMs(1500);
    QVERIFY(sim.start());
    DeviceConnectView view;
    QSignalSpy ready(&view, &DeviceConnectView::ready);
    view.startConnect();
    QVERIFY(waitUntil(
        sim, [&] { return !sim.datagrams().isEmpty(); }, 10000));

    if (cancel)
        view.cancelConnect();
    else
        view.forceStop();
    QCOMPARE(view.viewState(), stateAfter);
    QVERIFY(view.ssdpClient()->isForceStopped());
    // The answer comes and goes unheard: nothing is fetched, nothing made.
    QVERIFY(!waitUntil(
        sim, [&] { return descriptionFetches(sim) > 0; }, 3000));
    QVERIFY(!view.device());
    QCOMPARE(ready.count(), 0);
    // Compared a second time because the late answer has been and gone since the first check.
    QCOMPARE(view.viewState(), stateAfter);
}

void TestDeviceConnectView::cancelDuringInitialisation()
{
    camsim::CameraSimulator sim;
    // Set before the view connects, so the first getMethodTypes request is already refused.
    sim.setApiFault("getMethodTypes", {camsim::ApiFault::Kind::ErrorAnswer});
    QVERIFY(sim.start());
    DeviceConnectView view;
    QSignalSpy ready(&view, &DeviceConnectView::ready);
    view.startConnect();
    // The camera keeps refusing; the screen stays in "connecting" while it retries.
    QVERIFY(waitUntil(
        sim, [&] { return sim.apiRequests("getMethodTypes").size() >= 2; }, 20000));
    QCOMPARE(view.viewState(), QStringLiteral("connecting"));

    view.cancelConnect();
    QCOMPARE(view.viewState(), QStringLiteral("canceled"));
    QCOMPARE(view.connectWifiLabel(), I18n::text("CONNECT_CAMERA_WIFI"));
    // The device exists by now, unlike in a stop during discovery, so it has to be stopped as
    // well.
    QVERIFY(view.device()->isForceStopped());
    // With the fault gone a stray retry would succeed, and with the log empty any request found
    // below was sent after the cancel.
    sim.clearApiFaults();
    sim.clearLog();
    // Its pending retries send nothing, and READY never comes.
    QVERIFY(!waitUntil(
        sim, [&] { return !sim.apiRequests().isEmpty(); }, 1500));
    QCOMPARE(ready.count(), 0);
}

void TestDeviceConnectView::connectAfterNotFound()
{
    camsim::CameraSimulator sim;
    sim.setSsdpAnswerStyle(camsim::SsdpAnswerStyle::Silent);
    QVERIFY(sim.start());
    DeviceConnectView view;
    QSignalSpy ready(&view, &DeviceConnectView::ready);
    QSignalSpy stateChanged(&view, &DeviceConnectView::viewStateChanged);
    view.startConnect();
    QTRY_COMPARE_WITH_TIMEOUT(view.viewState(), QStringLiteral("notFound"), 20000);
    QVERIFY(view.cameraName().isEmpty());
    QVERIFY(!view.progressBar()->isPlaying());
    QVERIFY(view.isNotFoundShown() && view.isConnectButtonShown() && !view.isConnectingShown());
    // QPointer turns null when the client is destroyed, which the last check of this test relies
    // on.
    QPointer<SSDPClient> firstClient = view.ssdpClient();
    // It does not search again by itself.
    sim.clearLog();
    QVERIFY(!waitUntil(
        sim, [&] { return !sim.datagrams().isEmpty(); }, 1000));

    sim.setSsdpAnswerStyle(camsim::SsdpAnswerStyle::Normal);
    view.startConnect();
    QCOMPARE(view.viewState(), QStringLiteral("connecting"));
    QVERIFY(view.progressBar()->isPlaying());
    // Holds whether the old client is already deleted or not, since a null firstClient also
    // differs from the new one.
    QVERIFY(view.ssdpClient() != firstClient);
    QVERIFY(ready.wait(20000));
    QCOMPARE(view.viewState(), QStringLiteral("connected"));
    QVERIFY(view.device());
    QVERIFY(!firstClient); // the old run's client is gone
}

// A portrait screen gives the message its full width. Otherwise it gets six tenths: 640 * 0.6 =
// 384, and 500 * 0.6 = 300 for the square.
void TestDeviceConnectView::messageWidth_data()
{
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<qreal>("width");
    QTest::newRow("portrait") << QSizeF(360, 640) << 360.0;
    QTest::newRow("landscape") << QSizeF(640, 360) << 384.0;
    QTest::newRow("square counts as wide") << QSizeF(500, 500) << 300.0;
}

void TestDeviceConnectView::messageWidth()
{
    QFETCH(QSizeF, screen);
    DeviceConnectView view;
    view.resize(screen.width(), screen.height());
    QTEST(view.messageWidth(), "width");
}

// The duration follows the shape of the screen, not the width of the bar: 1500 when the screen is
// taller than wide, else 2000. The square row gives the bar half the screen's width to keep the
// two apart.
void TestDeviceConnectView::progressBarSizing_data()
{
    QTest::addColumn<qreal>("barWidth");
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<int>("duration");
    QTest::newRow("portrait") << 360.0 << QSizeF(360, 640) << 1500;
    QTest::newRow("landscape") << 640.0 << QSizeF(640, 360) << 2000;
    QTest::newRow("square") << 200.0 << QSizeF(400, 400) << 2000;
}

void TestDeviceConnectView::progressBarSizing()
{
    QFETCH(qreal, barWidth);
    QFETCH(QSizeF, screen);
    UniversalProgressBar bar;
    bar.resize(barWidth, 6, screen.width(), screen.height());
    QCOMPARE(bar.blockWidth(), barWidth / 10);
    QCOMPARE(bar.blockHeight(), 6.0);
    QCOMPARE(bar.motionFrom(), 0.0);
    // The motion ends one block short of the bar's width so that the block stays inside: a bar of
    // 360 has a block of 36 and ends at 324.
    QCOMPARE(bar.motionTo(), barWidth - barWidth / 10);
    QTEST(bar.duration(), "duration");
}

void TestDeviceConnectView::progressBarStartsOnceSizedAndRestartsOnResize()
{
    UniversalProgressBar bar;
    QVERIFY(!bar.isPlaying());
    bar.resize(360, 6, 360, 640);
    QVERIFY(bar.isPlaying() && bar.isVisible());

    // A resize stops the animation and starts it again with the new values.
    QSignalSpy playing(&bar, &UniversalProgressBar::playingChanged);
    bar.resize(640, 6, 640, 360);
    // One change for the stop and one for the new start; the spy was made after the first resize,
    // so that start is not counted.
    QCOMPARE(playing.count(), 2);
    QVERIFY(bar.isPlaying());
    QCOMPARE(bar.duration(), 2000);

    // A stopped bar stays stopped through a resize.
    bar.stopAnimation();
    QVERIFY(!bar.isVisible());
    bar.resize(360, 6, 360, 640);
    QVERIFY(!bar.isPlaying() && !bar.isVisible());
    // An explicit start is what ends the stopped state, and it needs no further resize.
    bar.startAnimation();
    QVERIFY(bar.isPlaying() && bar.isVisible());
}

QTEST_MAIN(TestDeviceConnectView)
#include "tst_deviceconnectview.moc"
