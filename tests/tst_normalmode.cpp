/*
 * Runs the normal shooting mode against a simulated camera and checks its labels, which of its
 * controls are shown, the volume key and the layout when the view turns. A test connects the
 * camera first, then builds the mode; apart from the orientation test it goes on to call
 * enableShootButton(), which makes the mode take over the camera's status, until forceStop() ends
 * that. Changes made on the camera come back through the status, so tests wait for that before
 * they read a label or, where nothing should change, before they rely on the old one. No state is
 * shared between the tests.
 */
#include "ControlsTestSupport.h"
#include "cameraremoteapi/DeviceUtil.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/EVButton.h"
#include "component/ExposureModeButton.h"
#include "component/I18n.h"
#include "component/ISOButton.h"
#include "component/MobileShootButton.h"
#include "component/WBButton.h"
#include "event/VolumeButtonEvent.h"
#include "mode/NormalMode.h"

using camsim::ApiFault;

namespace {

// Pickers and their labels are kept apart because both have to appear and vanish together; white
// balance has a picker but no label here.
struct Parts
{
    bool exposureModePicker, exposureModeLabel, ev, evLabel, iso, isoLabel, wb;
};

// The values are given by position, so they must follow the order of the fields in Parts. All are
// bool, and the compiler would not notice two that changed places.
Parts partsOf(const NormalMode &mode)
{
    return {mode.exposureModeButton()->isVisible(),
            mode.exposureModeLabelVisible(),
            mode.evButton()->isVisible(),
            mode.evLabelVisible(),
            mode.isoButton()->isVisible(),
            mode.isoLabelVisible(),
            mode.wbButton()->isVisible()};
}

// Makes a failed check readable: the flags print as 1 or 0, picker before label.
QString describe(const Parts &p)
{
    return QStringLiteral("mode %1/%2 ev %3/%4 iso %5/%6 wb %7")
        .arg(p.exposureModePicker)
        .arg(p.exposureModeLabel)
        .arg(p.ev)
        .arg(p.evLabel)
        .arg(p.iso)
        .arg(p.isoLabel)
        .arg(p.wb);
}

} // namespace

class TestNormalMode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labels_data();
    void labels();
    void labelsFollowTheCamera();
    void longCameraTextsCut();
    void inactiveIgnoresStatus();
    void partsFollowAvailableApis_data();
    void partsFollowAvailableApis();
    void hiddenPartsStayHidden();
    void volumeUp();
    void orientation();
};

void TestNormalMode::labels_data()
{
    // The label shows compensation times step: index 1 means thirds, index 2 halves. So 2 / 3
    // becomes +0.7 and -3 / 2 becomes -1.5; zero carries no sign.
    QTest::addColumn<int>("compensation");
    QTest::addColumn<int>("stepIndex");
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QString>("exposureMode");
    QTest::addColumn<QString>("evLabel");
    QTest::addColumn<QString>("isoLabel");
    QTest::newRow("two thirds") << 2 << 1 << "AUTO"
                                << "Program Auto"
                                << "EV=+0.7"
                                << "ISO=AUTO";
    QTest::newRow("three halves down") << -3 << 2 << "400"
                                       << "Manual"
                                       << "EV=-1.5"
                                       << "ISO=400";
    QTest::newRow("zero") << 0 << 1 << "100"
                          << "Aperture"
                          << "EV=0.0"
                          << "ISO=100";
}

void TestNormalMode::labels()
{
    QFETCH(int, compensation);
    QFETCH(int, stepIndex);
    QFETCH(QString, iso);
    QFETCH(QString, exposureMode);
    QFETCH(QString, evLabel);
    QFETCH(QString, isoLabel);
    camsim::SimulatorConfig config;
    // The values go in before the camera starts, so they are already in the status that the
    // connection brings.
    config.exposureCompensation = compensation;
    config.stepIndexOfExposureCompensation = stepIndex;
    config.maxExposureCompensation = 6;
    config.minExposureCompensation = -6;
    config.isoSpeedRate = iso;
    config.exposureMode = exposureMode;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    NormalMode mode(&camera.app);
    mode.enableShootButton();
    QCOMPARE(mode.currentExposureCompensationLabel(), evLabel);
    QCOMPARE(mode.currentISOLabel(), isoLabel);
    // Modes the picker leaves out are still named by the label.
    QCOMPARE(mode.currentExposureModeLabel(),
             ExposureModeButton::geti18nExposureMode(exposureMode));
    // A mode without a translation is shown in the camera's own words, and the comparison above
    // would pass with that as well. So the key itself must exist: "Program Auto" gives
    // EXPOSURE_MODE_PROGRAM_AUTO.
    QVERIFY(I18n::find("EXPOSURE_MODE_" + exposureMode.toUpper().replace(' ', '_')));
}

// The labels lay out what the camera says; a text of any length reaches them cut.
void TestNormalMode::longCameraTextsCut()
{
    camsim::SimulatorConfig config;
    config.isoSpeedRate = QString(20000, 'x');
    config.exposureMode = QString(20000, 'y');
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    NormalMode mode(&camera.app);
    mode.enableShootButton();
    const QString ellipsis(QChar(0x2026));
    // The ellipsis takes one place of the limit, so the cut text has exactly the greatest length
    // allowed; "ISO=" comes on top of it.
    const int kept = DeviceUtil::MAX_DISPLAY_TEXT_LENGTH - 1;
    QCOMPARE(mode.currentISOLabel(), "ISO=" + QString(kept, 'x') + ellipsis);
    // No translation exists for this name, so the camera's text itself is shown, and cut in the
    // same way.
    QCOMPARE(mode.currentExposureModeLabel(), QString(kept, 'y') + ellipsis);
}

void TestNormalMode::labelsFollowTheCamera()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    NormalMode mode(&camera.app);
    mode.enableShootButton();
    QCOMPARE(mode.currentISOLabel(), QString("ISO=AUTO"));

    ISOButton *iso = mode.isoButton();
    iso->onButtonTapped();
    // The picker is opened before its items are searched. An item pairs the shown text with the
    // value sent.
    iso->selectItem(iso->items().indexOf(PickerItem {"800", "800"}));
    EVButton *ev = mode.evButton();
    ev->onButtonTapped();
    // In thirds of a step, "-1.0" stands for the value -3.
    ev->selectItem(ev->items().indexOf(PickerItem {"-1.0", "-3"}));
    // Both labels change only after the camera has taken the values and reported them back, in no
    // fixed order, so one wait covers the two.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return mode.currentISOLabel() == "ISO=800"
                && mode.currentExposureCompensationLabel() == "EV=-1.0";
        },
        10000));
}

void TestNormalMode::inactiveIgnoresStatus()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    NormalMode mode(&camera.app);
    mode.enableShootButton();
    mode.forceStop();
    camera.device->setIsoSpeedRate("200");
    // Once the client's status holds 200, a label still at AUTO shows that the stopped mode
    // ignored it and not that the answer was still on its way.
    QVERIFY(camera.waitForStatus(
        [](const DeviceStatus &status) { return status.currentIsoSpeedRate() == "200"; }));
    QCOMPARE(mode.currentISOLabel(), QString("ISO=AUTO"));
    // Becoming active reads the present status at once, so the label catches up without waiting
    // for another change.
    mode.enableShootButton();
    QCOMPARE(mode.currentISOLabel(), QString("ISO=200"));
}

void TestNormalMode::partsFollowAvailableApis_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("ev");
    QTest::addColumn<bool>("iso");
    QTest::addColumn<bool>("wb");
    // An empty name takes nothing out of the list, so this row shows the parts with everything on
    // offer.
    QTest::newRow("all offered") << "" << true << true << true;
    QTest::newRow("no compensation") << "setExposureCompensation" << false << true << true;
    QTest::newRow("no iso") << "setIsoSpeedRate" << true << false << true;
    QTest::newRow("no white balance") << "setWhiteBalance" << true << true << false;
}

void TestNormalMode::partsFollowAvailableApis()
{
    QFETCH(QString, missing);
    QFETCH(bool, ev);
    QFETCH(bool, iso);
    QFETCH(bool, wb);
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    NormalMode mode(&camera.app);
    mode.enableShootButton();
    QStringList apis = camera.device->status()->availableApiList();
    // Exactly one entry must go, or the camera never offered the call and the row would prove
    // nothing.
    QVERIFY(apis.removeAll(missing) == (missing.isEmpty() ? 0 : 1));
    camera.setAvailableApis(apis);
    mode.resize(360, 640);
    const Parts parts = partsOf(mode);
    // The exposure mode parts do not depend on the calls removed here, so they stay visible in all
    // four rows.
    QVERIFY2(parts.exposureModePicker && parts.exposureModeLabel, qPrintable(describe(parts)));
    QVERIFY2(parts.ev == ev && parts.evLabel == ev, qPrintable(describe(parts)));
    QVERIFY2(parts.iso == iso && parts.isoLabel == iso, qPrintable(describe(parts)));
    QVERIFY2(parts.wb == wb, qPrintable(describe(parts)));
}

void TestNormalMode::hiddenPartsStayHidden()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    NormalMode mode(&camera.app);
    mode.enableShootButton();
    mode.resize(360, 640);
    QSignalSpy showHide(&mode, &NormalMode::showHidePartsRequested);

    mode.onDisplayPartsButtonTapped();
    QVERIFY(mode.hideParts());
    QCOMPARE(showHide.size(), 1);
    QCOMPARE(showHide.last().at(0).toBool(), true);
    // Status answers come in; nothing shows up again.
    camera.device->setIsoSpeedRate("400");
    QVERIFY(camera.waitForStatus(
        [](const DeviceStatus &status) { return status.currentIsoSpeedRate() == "400"; }));
    // The label's text keeps following the camera while hidden. Waiting for it makes sure the mode
    // has handled the new status before visibility is checked.
    QVERIFY(QTest::qWaitFor([&] { return mode.currentISOLabel() == "ISO=400"; }, 10000));
    // Turning the view lays the parts out anew, which must not bring them back either.
    mode.resize(640, 360);
    const Parts hidden = partsOf(mode);
    QVERIFY2(!hidden.exposureModePicker && !hidden.exposureModeLabel && !hidden.ev
                 && !hidden.evLabel && !hidden.iso && !hidden.isoLabel && !hidden.wb,
             qPrintable(describe(hidden)));
    // The shutter and zoom stay usable.
    QSignalSpy finished(mode.shootButton(), &MobileShootButton::finished);
    mode.shootButton()->click();
    // The shot has to be over before the zoom is tried.
    QVERIFY(finished.wait(10000));
    mode.zoomInButton()->pointerDown();
    mode.zoomInButton()->pointerUp();
    QCOMPARE(camera.waitForRequests("actZoom", 1).size(), 1);

    mode.onDisplayPartsButtonTapped();
    QVERIFY(!mode.hideParts());
    QCOMPARE(showHide.last().at(0).toBool(), false);
    const Parts shown = partsOf(mode);
    QVERIFY2(shown.exposureModePicker && shown.ev && shown.iso && shown.wb && shown.evLabel,
             qPrintable(describe(shown)));

    // Hidden when the mode is left, shown again when it comes back, root buttons included.
    mode.onDisplayPartsButtonTapped();
    // Hiding does not outlast the mode: leaving and coming back clears it and sends the signal
    // with false, so the listener shows its own buttons again too.
    mode.forceStop();
    mode.enableShootButton();
    QVERIFY(!mode.hideParts());
    QCOMPARE(showHide.last().at(0).toBool(), false);
    QVERIFY(partsOf(mode).ev);
}

void TestNormalMode::volumeUp()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    // Without an answer the shot stays under way, which holds the button disabled for the key
    // presses that follow.
    camera.sim.setApiFault("actTakePicture", ApiFault {ApiFault::Kind::NoAnswer});
    NormalMode mode(&camera.app);
    mode.enableShootButton();

    // Neither pressing volume down nor releasing volume up takes a picture; only the press of
    // volume up does.
    mode.onVolumeButtonEvent(VolumeButtonEvent::VOLUME_DOWN_BUTTON_DOWN);
    mode.onVolumeButtonEvent(VolumeButtonEvent::VOLUME_UP_BUTTON_UP);
    QVERIFY(camera.staysAt("actTakePicture", 0));
    mode.onVolumeButtonEvent(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN);
    QCOMPARE(camera.waitForRequests("actTakePicture", 1).size(), 1);
    QVERIFY(!mode.shootButton()->isEnabled());
    // The shot is under way: the key takes no second picture.
    mode.onVolumeButtonEvent(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN);
    QVERIFY(camera.staysAt("actTakePicture", 1));

    // An answer that never comes: choosing the mode again makes the button usable.
    mode.enableShootButton();
    QVERIFY(mode.shootButton()->isEnabled());
    QCOMPARE(mode.shootButton()->label(), I18n::text("SHOOT"));
    // Two requests in all: the first shot and this one. The press made while the button was
    // disabled is not among them.
    mode.onVolumeButtonEvent(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN);
    QCOMPARE(camera.waitForRequests("actTakePicture", 2).size(), 2);
}

void TestNormalMode::orientation()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    NormalMode mode(&camera.app);
    // The three pickers move as a group, in this order, between the portrait and the landscape
    // place. Before any resize they are in the portrait one.
    const QList<QObject *> pickers {mode.evButton(), mode.isoButton(), mode.wbButton()};
    QCOMPARE(mode.programAutoGroupPortrait(), pickers);

    struct Step
    {
        qreal width, height;
        const char *state;
    };
    // Portrait needs more height than width, so the square 500 x 500 counts as landscape. The
    // repeated 360 x 640 checks that a resize without a turn neither moves nor doubles the
    // pickers.
    for (const Step &step :
         {Step {640, 360, "landscape"}, Step {800, 400, "landscape"}, Step {360, 640, "portrait"},
          Step {360, 640, "portrait"}, Step {500, 500, "landscape"}}) {
        mode.resize(step.width, step.height);
        const bool portrait = QByteArray(step.state) == "portrait";
        QCOMPARE(mode.viewState(), QString(step.state));
        QCOMPARE(mode.programAutoGroupPortrait(), portrait ? pickers : QList<QObject *> {});
        QCOMPARE(mode.programAutoGroupLandscape(), portrait ? QList<QObject *> {} : pickers);
        // The mode label comes first in portrait and last of the four in landscape.
        QCOMPARE(mode.upperRightLabelOrder().indexOf("modeLabel"), portrait ? 0 : 3);
        QCOMPARE(mode.upperRightLabelOrder().size(), 4);
    }
    // A pop-up open while the phone turns closes with its face, so the list can update.
    mode.evButton()->onButtonTapped();
    QVERIFY(mode.evButton()->isPopupOpen());
    // The loop ended in landscape, so this resize is a real turn.
    mode.resize(360, 640);
    QVERIFY(!mode.evButton()->isPopupOpen());
    QCOMPARE(mode.wbButton()->listWidth(), 288.0);
    QCOMPARE(mode.exposureModeButton()->listWidth(), 288.0);
}

QTEST_GUILESS_MAIN(TestNormalMode)
#include "tst_normalmode.moc"
