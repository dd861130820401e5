// The value strip against the simulator: what the camera reports shows and follows the
// camera (one picture fewer after a shot), the low battery and card are flagged, and a
// camera that reports nothing shows no strip.
#include "ControlsTestSupport.h"
#include "component/ValueStrip.h"

#include <QtTest>

// Qt Test runs the private slots in declaration order. Each test builds its own simulator, camera
// and strip, so no state passes from one to the next.
class TestValueStrip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsTheCamera();
    void flagsLowLevels_data();
    void flagsLowLevels();
    void cameraWithoutReadoutShowsNothing();
};

void TestValueStrip::followsTheCamera()
{
    camsim::SimulatorConfig config;
    config.picturesLeft = 42;
    config.batteryPercent = 64;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    // Declared after the camera so that it is destroyed first; the strip is only lent the device
    // pointer, which the camera object keeps owning.
    ValueStrip strip;
    strip.setDevice(camera.device.get());
    // No wait here: setDevice() has to fill the strip before it returns.
    QVERIFY(strip.isShown());
    QCOMPARE(strip.shutterSpeed(), QStringLiteral("1/125"));
    QCOMPARE(strip.fNumber(), QStringLiteral("F4.0"));
    QCOMPARE(strip.focusMode(), QStringLiteral("AF-S"));
    QCOMPARE(strip.picturesLeft(), QStringLiteral("42"));
    QCOMPARE(strip.batteryPercent(), 64);
    QCOMPARE(strip.batteryState(), QString());
    QVERIFY(strip.accessibleText().contains(QStringLiteral("42")));

    camera.device->actTakePicture();
    // The new count arrives some time after the shot, so this polls while events are processed,
    // for up to 5 s; 42 - 1 gives 41.
    QTRY_COMPARE_WITH_TIMEOUT(strip.picturesLeft(), QStringLiteral("41"), 5000);

    strip.setDevice(nullptr);
    QVERIFY(!strip.isShown());
    QCOMPARE(strip.picturesLeft(), QString());
    // -1 means no reading, since 0 would be a real battery level.
    QCOMPARE(strip.batteryPercent(), -1);
}

// Qt Test pairs this with flagsLowLevels() by the _data suffix and runs that test once per row.
void TestValueStrip::flagsLowLevels_data()
{
    QTest::addColumn<int>("battery");
    QTest::addColumn<int>("picturesLeft");
    QTest::addColumn<QString>("batteryState");
    QTest::addColumn<bool>("picturesLow");
    // 21 and 11 sit one above the limits; the next row shows that 20 and 10 themselves already
    // count as low.
    QTest::newRow("plenty") << 21 << 11 << QString() << false;
    QTest::newRow("at the warnings") << 20 << 10 << QStringLiteral("warning") << true;
    QTest::newRow("nearly empty") << 5 << 0 << QStringLiteral("error") << true;
}

void TestValueStrip::flagsLowLevels()
{
    // Names and types must match the columns above; a mismatch only shows at run time.
    QFETCH(int, battery);
    QFETCH(int, picturesLeft);
    QFETCH(QString, batteryState);
    QFETCH(bool, picturesLow);
    camsim::SimulatorConfig config;
    config.batteryPercent = battery;
    config.picturesLeft = picturesLeft;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    ValueStrip strip;
    strip.setDevice(camera.device.get());
    QCOMPARE(strip.batteryState(), batteryState);
    QCOMPARE(strip.picturesLeftLow(), picturesLow);
    QCOMPARE(strip.batteryLabel(), QString::number(battery) + QLatin1Char('%'));
}

void TestValueStrip::cameraWithoutReadoutShowsNothing()
{
    camsim::SimulatorConfig config;
    config.reportsReadout = false;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    ValueStrip strip;
    strip.setDevice(camera.device.get());
    // The shutter speed is a setting every camera reports; the rest is not there.
    QCOMPARE(strip.shutterSpeed(), QStringLiteral("1/125"));
    // Missing values read the same as after setDevice(nullptr): empty text, and -1 for the
    // battery.
    QCOMPARE(strip.fNumber(), QString());
    QCOMPARE(strip.picturesLeft(), QString());
    QCOMPARE(strip.batteryPercent(), -1);
}

// Creates a QCoreApplication, so the strip has to work without a GUI application.
QTEST_GUILESS_MAIN(TestValueStrip)
#include "tst_valuestrip.moc"
