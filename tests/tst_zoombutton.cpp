/*
 * Presses a zoom button in code and checks the actZoom calls that reach a simulated camera. A
 * short press must send a single 1shot, a long one a start at the threshold and a stop at the end.
 * Each test connects the camera before it creates the button, then compares the logged request
 * bodies and their times. Releasing, sliding off and a forced stop are tried as ways to end a
 * press.
 */
#include "ControlsTestSupport.h"
#include "cameraremoteapi/example/ZoomButton.h"

#include <QDateTime>

class TestZoomButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void press_data();
    void press();
    void releaseWithoutPress();
};

// calls holds the expected parameters in sending order; an empty list means that nothing may be
// sent.
void TestZoomButton::press_data()
{
    QTest::addColumn<bool>("zoomIn");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QString>("end"); // "up", "leave" (then up later), "forceStop"
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("tap in") << true << 80 << "up" << QStringList {"[\"in\",\"1shot\"]"};
    QTest::newRow("tap out") << false << 80 << "up" << QStringList {"[\"out\",\"1shot\"]"};
    QTest::newRow("hold in") << true << 1000 << "up"
                             << QStringList {"[\"in\",\"start\"]", "[\"in\",\"stop\"]"};
    QTest::newRow("hold out") << false << 1000 << "up"
                              << QStringList {"[\"out\",\"start\"]", "[\"out\",\"stop\"]"};
    QTest::newRow("tap slides off") << true << 80 << "leave" << QStringList {"[\"in\",\"1shot\"]"};
    QTest::newRow("hold slides off")
        << false << 600 << "leave" << QStringList {"[\"out\",\"start\"]", "[\"out\",\"stop\"]"};
    // A forced stop before the threshold drops the press, whereas a release at that moment would
    // send 1shot. Once zooming has begun, the stop call must still go out.
    QTest::newRow("stopped while pressed") << true << 100 << "forceStop" << QStringList {};
    QTest::newRow("stopped while zooming")
        << true << 600 << "forceStop" << QStringList {"[\"in\",\"start\"]", "[\"in\",\"stop\"]"};
}

void TestZoomButton::press()
{
    QFETCH(bool, zoomIn);
    QFETCH(int, holdMs);
    QFETCH(QString, end);
    QFETCH(QStringList, calls);
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    ZoomButton button(&camera.app);
    button.setZoomDirectionIsIn(zoomIn);

    const qint64 downAt = QDateTime::currentMSecsSinceEpoch();
    button.pointerDown();
    QTest::qWait(holdMs);
    const qint64 endAt = QDateTime::currentMSecsSinceEpoch();
    if (end == "up")
        button.pointerUp();
    else if (end == "leave")
        button.pointerLeave();
    else
        button.forceStop();
    const auto requests = camera.waitForRequests("actZoom", calls.size());
    if (end == "leave") {
        // Lifting the finger elsewhere afterwards sends nothing more.
        button.pointerUp();
    }
    // waitForRequests returns once enough calls are in, so this second look is what catches a
    // surplus one.
    QVERIFY(camera.staysAt("actZoom", calls.size()));

    QStringList sent;
    for (const camsim::LogEntry &entry : requests)
        sent.append(QString::fromUtf8(entry.bytes));
    QStringList expected;
    // The whole body is compared, so the method name and the fixed fields count as well as the
    // parameters.
    for (const QString &params : calls)
        expected.append(QString::fromUtf8(Device::requestBody("actZoom", params)));
    QCOMPARE(sent, expected);

    // Only the hold rows expect two calls, start and stop.
    if (calls.size() == 2) {
        // The start goes out once the press has lasted the threshold, the stop at the end.
        const qint64 startAfter = requests.at(0).timeMs - downAt;
        // The 5 ms allow for rounding between the two time readings.
        QVERIFY2(startAfter >= ZoomButton::LONG_PRESS_THRESHOLD_TIME - 5,
                 qPrintable(QString::number(startAfter)));
        QVERIFY2(requests.at(0).timeMs < endAt + 50, "start call after the release");
        QVERIFY2(requests.at(1).timeMs >= endAt - 5, "stop call before the release");
        QVERIFY2(requests.at(1).timeMs - endAt < 2000, "stop call late");
    }
}

void TestZoomButton::releaseWithoutPress()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    ZoomButton button(&camera.app);
    // Without a pointerDown() before them, neither call may be taken for the end of a tap.
    button.pointerUp();
    button.pointerLeave();
    QVERIFY(camera.staysAt("actZoom", 0));
}

QTEST_GUILESS_MAIN(TestZoomButton)
#include "tst_zoombutton.moc"
