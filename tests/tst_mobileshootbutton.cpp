/*
 * Drives a MobileShootButton against a simulated camera and checks what one tap leads to: the
 * requests the camera receives, the button's signals, label and enabled state, and the toast or
 * alert for the user. Each test connects the camera, sets an API fault where it needs one,
 * attaches signal spies and only then taps. A camera in still mode gets actTakePicture at once,
 * while one in movie mode is first switched with setShootMode. Answers arrive through the event
 * loop, so the tests wait on the spies before they judge the outcome.
 */
#include "ControlsTestSupport.h"
#include "component/I18n.h"
#include "component/MobileShootButton.h"

using camsim::ApiFault;

class TestMobileShootButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outcome_data();
    void outcome();
    void stillTapDisablesUntilAnswered();
    void movieTapSwitchesFirst();
    void droppedConnectionTakesOnePicture();
};

void TestMobileShootButton::outcome_data()
{
    QTest::addColumn<QString>("shootMode");
    QTest::addColumn<QString>("failingMethod"); // empty: none fails
    QTest::addColumn<bool>("showSuccessToast");
    QTest::addColumn<bool>("showFailureAlert");
    QTest::addColumn<int>("pictureCalls");
    QTest::addColumn<QVariantList>("finished"); // the success of each "FINISH"
    QTest::addColumn<int>("toasts");
    QTest::addColumn<int>("alerts");

    QTest::newRow("still") << "still"
                           << "" << true << true << 1 << QVariantList {true} << 1 << 0;
    QTest::newRow("still, no toast wanted")
        << "still"
        << "" << false << true << 1 << QVariantList {true} << 0 << 0;
    QTest::newRow("still, refused")
        << "still"
        << "actTakePicture" << true << true << 1 << QVariantList {false} << 0 << 1;
    QTest::newRow("still, refused, no alert wanted")
        << "still"
        << "actTakePicture" << true << false << 1 << QVariantList {false} << 0 << 0;
    QTest::newRow("movie") << "movie"
                           << "" << true << true << 1 << QVariantList {true} << 1 << 0;
    // A refused switch ends the tap before any picture: no actTakePicture, no "FINISH", and an
    // alert even though failure alerts are turned off.
    QTest::newRow("movie, switch refused, alert all the same")
        << "movie"
        << "setShootMode" << true << false << 0 << QVariantList {} << 0 << 1;
}

void TestMobileShootButton::outcome()
{
    QFETCH(QString, shootMode);
    QFETCH(QString, failingMethod);
    QFETCH(bool, showSuccessToast);
    QFETCH(bool, showFailureAlert);
    QFETCH(int, pictureCalls);
    QFETCH(QVariantList, finished);
    QFETCH(int, toasts);
    QFETCH(int, alerts);

    camsim::SimulatorConfig config;
    config.shootMode = shootMode;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    if (!failingMethod.isEmpty())
        camera.sim.setApiFault(failingMethod, ApiFault {ApiFault::Kind::ErrorAnswer});
    // The button is given a pointer to the app inside camera, so camera is declared first and
    // destroyed last.
    MobileShootButton button(&camera.app);
    button.setShowSuccessToast(showSuccessToast);
    button.setShowFailureAlert(showFailureAlert);
    QSignalSpy finishedSpy(&button, &MobileShootButton::finished);
    QSignalSpy alertSpy(&button, &MobileShootButton::alertRequested);

    button.click();
    // With no finished signal expected, the alert is the one thing to wait for. wait() counts only
    // emissions during the call, so both branches rely on the signal coming after click() has
    // returned.
    if (finished.isEmpty())
        QVERIFY(alertSpy.wait(10000));
    else
        QVERIFY(finishedSpy.wait(10000));
    QVERIFY(camera.staysAt("actTakePicture", pictureCalls));

    QVariantList successes;
    for (const auto &arguments : finishedSpy)
        successes.append(arguments.at(0));
    QCOMPARE(successes, finished);
    QCOMPARE(alertSpy.size(), alerts);
    for (const auto &arguments : alertSpy) {
        QCOMPARE(arguments.at(0).toString(), I18n::text("NO_RESPONSE_FROM_DEVICE"));
        QCOMPARE(arguments.at(1).toBool(), true);
    }
    const QPair<QString, QVariantList> toast {"ToastMakeText",
                                              {I18n::text("SHOOT_COMPLETE"), false}};
    QCOMPARE(camera.bridgeCalls->calls.count(toast), toasts);
    // count() finds the expected toasts and size() all bridge calls; equal numbers mean that
    // nothing but this toast was requested. A refused picture expects 0 for both.
    QCOMPARE(camera.bridgeCalls->calls.size(), toasts);
    QVERIFY(button.isEnabled());
    QCOMPARE(button.label(), I18n::text("SHOOT"));
}

void TestMobileShootButton::stillTapDisablesUntilAnswered()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    // The delay keeps the picture request open, which leaves time to look at the busy button and
    // tap it again.
    camera.sim.setApiFault("actTakePicture", ApiFault {ApiFault::Kind::Delay, 800});
    MobileShootButton button(&camera.app);
    QSignalSpy finished(&button, &MobileShootButton::finished);

    button.click();
    QVERIFY(!button.isEnabled());
    QCOMPARE(button.label(), I18n::text("PROCESSING"));
    // The second tap has to come while the first request is pending, so the test waits until the
    // camera has it.
    camera.waitForRequests("actTakePicture", 1);
    button.click(); // a second tap on the busy button takes no second picture
    QVERIFY(!button.isEnabled());
    QVERIFY(finished.wait(10000));
    QVERIFY(button.isEnabled());
    QCOMPARE(button.label(), I18n::text("SHOOT"));
    QVERIFY(camera.staysAt("actTakePicture", 1));
    QCOMPARE(camera.sim.apiRequests("setShootMode").size(), 0);
    QCOMPARE(camera.sim.picturesTaken(), 1);
}

void TestMobileShootButton::movieTapSwitchesFirst()
{
    camsim::SimulatorConfig config;
    config.shootMode = "movie";
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    camera.sim.setApiFault("setShootMode", ApiFault {ApiFault::Kind::Delay, 500});
    MobileShootButton button(&camera.app);
    // Spies catch a change that is undone before the test looks again, which reading the state at
    // the end would miss.
    QSignalSpy labelChanged(&button, &MobileShootButton::labelChanged);
    QSignalSpy enabledChanged(&button, &MobileShootButton::enabledChanged);
    QSignalSpy finished(&button, &MobileShootButton::finished);

    button.click();
    // The switch is still waiting for its delayed answer here; unlike a still tap, this one must
    // not disable the button.
    QVERIFY(button.isEnabled());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    // Enabled, with its caption, all the way through.
    QCOMPARE(labelChanged.size(), 0);
    QCOMPARE(enabledChanged.size(), 0);

    const auto log = camera.sim.apiRequests();
    QStringList order;
    for (const camsim::LogEntry &entry : log) {
        if (entry.apiMethod == "setShootMode" || entry.apiMethod == "actTakePicture")
            order.append(QString::fromUtf8(entry.bytes));
    }
    // Whole request bodies are compared, so this fixes the arguments as well as the order, and a
    // repeated request fails too.
    QCOMPARE(order,
             (QStringList {QString::fromUtf8(Device::requestBody("setShootMode", "[\"still\"]")),
                           QString::fromUtf8(Device::requestBody("actTakePicture", "[]"))}));
    QCOMPARE(camera.sim.shootMode(), QString("still"));
}

// The camera took the request and the connection broke before its answer: the user
// sees one alert, and the camera one request, never a second picture.
void TestMobileShootButton::droppedConnectionTakesOnePicture()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    camera.sim.setApiFault("actTakePicture", ApiFault {ApiFault::Kind::DropBeforeAnswer});
    MobileShootButton button(&camera.app);
    QSignalSpy finished(&button, &MobileShootButton::finished);
    QSignalSpy alerts(&button, &MobileShootButton::alertRequested);

    button.click();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(camera.staysAt("actTakePicture", 1));
    // The alert comes without a call to setShowFailureAlert, so failure alerts are on by default.
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts.first().at(0).toString(), I18n::text("NO_RESPONSE_FROM_DEVICE"));
    QVERIFY(button.isEnabled());
}

QTEST_GUILESS_MAIN(TestMobileShootButton)
#include "tst_mobileshootbutton.moc"
