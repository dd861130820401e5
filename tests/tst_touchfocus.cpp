// Touch focus: where a tap lands in the camera's frame through every turn and scale of
// the live view, what the camera's answers and status reports make of the focus frame,
// and, against the simulator, what goes on the wire (its log is the witness).
#include "LiveViewTestCamera.h"
#include "SorvaneAndroid.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/DeviceStatus.h"
#include "cameraremoteapi/example/LiveView.h"
#include "component/ModeButton.h"
#include "component/TouchFocus.h"
#include "view/RootView.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

namespace {

// Takes the platform's place behind IntentANE: every call is answered with an invalid QVariant and
// nothing else happens. followsTheRootView() needs it because the root view is run there without a
// device underneath.
class QuietExtension : public IntentExtension
{
public:
    QVariant call(const QString &, const QVariantList &) override { return QVariant(); }
};

using G = TouchFocus::PictureGeometry;
using Touch = TouchFocus::TouchReport;
using Focus = TouchFocus::FocusReport;

const QSizeF PORTRAIT(360, 640);
const QSizeF FOUR_BY_THREE(640, 480);

// Builds the event that a camera's answer would lead to. An object or a list goes into `json` as
// it is, and text that does not parse leaves the event at its defaults. A bare list has no "error"
// member, so it counts as a success here and has to be turned down by its shape.
ApiCallEvent answerOf(const QByteArray &body)
{
    ApiCallEvent event;
    event.type = QLatin1String(ApiCallEvent::SET_TOUCH_AF_POSITION);
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isNull()) {
        event.json = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        const QJsonValue error = doc.object().value(QLatin1String("error"));
        event.success = error.isUndefined() || error.isNull();
    }
    return event;
}

// The "params" of every request of `method`, as they went on the wire.
QStringList sentParams(const camsim::CameraSimulator &sim, const QString &method)
{
    // Relies on the request's exact text: one space after the colon and no list inside the list,
    // as the match ends at the first closing bracket. A request that does not match adds an empty
    // string, so the length of the result still equals the number of requests.
    static const QRegularExpression params(QStringLiteral("\"params\": (\\[[^\\]]*\\])"));
    QStringList out;
    for (const camsim::LogEntry &e : sim.apiRequests(method))
        out << params.match(QString::fromUtf8(e.bytes)).captured(1);
    return out;
}

// A camera with its live view drawn in a 360 x 640 panel and the controller over it, as
// the root view holds them, in the normal mode.
struct FocusRig
{
    // The configuration goes to the simulator on construction, so methods to be left out have to
    // be chosen before the rig is made. `focus` is declared last and thus destroyed first, before
    // the mode button, the live view's area and the app it was given.
    explicit FocusRig(camsim::SimulatorConfig config = LiveViewTestCamera::defaultConfig())
        : camera(config)
    { }

    // Brings the parts up in the order they depend on each other and returns false at the first
    // step that fails, which leaves the rig half set up. Tests therefore call it within QVERIFY
    // and touch nothing before it succeeds.
    bool start()
    {
        if (!camera.start())
            return false;
        Device *device = camera.device.get();
        // The spy is in place before init(), so the signal cannot slip by unseen.
        QSignalSpy ready(device, &Device::initialized);
        device->init();
        if (!ready.wait(10000))
            return false;
        app.setDevice(device);
        liveView = new LiveView(&area);
        area.setSize(PORTRAIT);
        liveView->setSize(PORTRAIT);
        liveView->startLiveView(device);
        // Waits until a first picture is on show. Before that there is no picture size, and a tap
        // could not be turned into a point (see the "no picture yet" row).
        if (!QTest::qWaitFor([&] { return liveView->liveViewDisplay()->visibleLayer() >= 0; },
                             10000))
            return false;
        focus.setLiveView(liveView);
        focus.setModeButton(&modeButton);
        focus.setState(QStringLiteral("NORMAL"));
        return true;
    }

    LiveViewTestCamera camera;
    SorvaneAndroid app;
    QQuickItem area;
    LiveView *liveView = nullptr;
    ModeButton modeButton {&app, false};
    TouchFocus focus {&app};
};

} // namespace

// These make the types usable as columns and in QFETCH. The macro has to stand outside any
// namespace, which is why it comes after the anonymous one has been closed.
Q_DECLARE_METATYPE(TouchFocus::PictureGeometry)
Q_DECLARE_METATYPE(TouchFocus::TouchReport)
Q_DECLARE_METATYPE(TouchFocus::FocusReport)

class TestTouchFocus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The first four tests check plain functions and run anywhere. Those that follow talk to a
    // simulated camera and skip themselves unless networked() allows it.
    void framePoint_data();
    void framePoint();
    void answer_data();
    void answer();
    void status_data();
    void status();
    void states_data();
    void states();

    void tapFocusesThere_data();
    void tapFocusesThere();
    void notOffered_data();
    void notOffered();
    void statusMovesTheFrame();
    void secondTapOnTheFrame_data();
    void secondTapOnTheFrame();
    void floodSendsOneAtATimeThenTheLatest();
    void frameGoesWithTurnAndMode();
    void stoppedCameraLink();
    void followsTheRootView();

private:
    bool networked();
};

void TestTouchFocus::framePoint_data()
{
    QTest::addColumn<G>("geometry");
    QTest::addColumn<QPointF>("tap");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<QPointF>("expected");

    // 4:3 in a portrait panel, letterboxed: the picture is 360 x 270 from y 185 to 455.
    const G plain {PORTRAIT, 0, FOUR_BY_THREE, false};
    // Without a turn the point is (x / 360, (y - 185) / 270) in percent, so y 320 gives 135 / 270
    // = 50. The edges belong to the picture: 185 and 455 are hits, 184 and 456 already lie in the
    // bars.
    QTest::newRow("centre") << plain << QPointF(180, 320) << true << QPointF(50, 50);
    QTest::newRow("top left corner") << plain << QPointF(0, 185) << true << QPointF(0, 0);
    QTest::newRow("bottom right corner") << plain << QPointF(360, 455) << true << QPointF(100, 100);
    QTest::newRow("top edge") << plain << QPointF(180, 185) << true << QPointF(50, 0);
    QTest::newRow("left edge") << plain << QPointF(0, 320) << true << QPointF(0, 50);
    // 120 / 360 and (275 - 185) / 270 are both a third, which has to come out as 33.3 since points
    // are rounded to one decimal.
    QTest::newRow("thirds, to a tenth")
        << plain << QPointF(120, 275) << true << QPointF(33.3, 33.3);
    QTest::newRow("top bar") << plain << QPointF(180, 184) << false << QPointF();
    QTest::newRow("bottom bar") << plain << QPointF(180, 456) << false << QPointF();
    QTest::newRow("left of the panel") << plain << QPointF(-1, 320) << false << QPointF();
    QTest::newRow("right of the panel") << plain << QPointF(361, 320) << false << QPointF();

    // A quarter turn clockwise: the picture (480 x 360 in the turned display) stands from
    // y 80 to 560, its top at the panel's right edge.
    const G right {PORTRAIT, 90, FOUR_BY_THREE, false};
    QTest::newRow("90: frame's top left") << right << QPointF(360, 80) << true << QPointF(0, 0);
    QTest::newRow("90: frame's bottom right")
        << right << QPointF(0, 560) << true << QPointF(100, 100);
    // The frame's x now runs down the panel and its y from right to left: (200 - 80) / 480 = 25
    // percent and (360 - 300) / 360 = 16.7 percent.
    QTest::newRow("90: inside") << right << QPointF(300, 200) << true << QPointF(25, 16.7);
    QTest::newRow("90: bar") << right << QPointF(180, 79) << false << QPointF();
    const G upsideDown {PORTRAIT, 180, FOUR_BY_THREE, false};
    QTest::newRow("180: frame's top left")
        << upsideDown << QPointF(360, 455) << true << QPointF(0, 0);
    QTest::newRow("180: frame's bottom right")
        << upsideDown << QPointF(0, 185) << true << QPointF(100, 100);
    // A half turn mirrors both axes: the tap that gave 33.3 without a turn gives 100 - 33.3 =
    // 66.7.
    QTest::newRow("180: inside") << upsideDown << QPointF(120, 275) << true << QPointF(66.7, 66.7);
    const G left {PORTRAIT, -90, FOUR_BY_THREE, false};
    QTest::newRow("-90: frame's top left") << left << QPointF(0, 560) << true << QPointF(0, 0);
    QTest::newRow("-90: frame's bottom right")
        << left << QPointF(360, 80) << true << QPointF(100, 100);
    // Here x runs up the panel and y from left to right: (560 - 200) / 480 = 75 percent and 300 /
    // 360 = 83.3 percent. The same tap under the opposite turn gave 25 and 16.7, the complement of
    // both.
    QTest::newRow("-90: inside") << left << QPointF(300, 200) << true << QPointF(75, 83.3);
    QTest::newRow("-90: bar") << left << QPointF(180, 561) << false << QPointF();

    // Zoom covers the panel (853.3 x 640 from x -246.7): the panel's corners lie inside
    // the frame, and the parts beyond them are cut off.
    const G zoomed {PORTRAIT, 0, FOUR_BY_THREE, true};
    // The panel's left edge lies 246.7 into a picture 853.3 wide, which is 28.9 percent, and the
    // right edge (246.7 + 360) / 853.3 = 71.1 percent. The height fits, so y still covers 0 to
    // 100.
    QTest::newRow("zoom: top left") << zoomed << QPointF(0, 0) << true << QPointF(28.9, 0);
    QTest::newRow("zoom: bottom right")
        << zoomed << QPointF(360, 640) << true << QPointF(71.1, 100);
    QTest::newRow("zoom: centre") << zoomed << QPointF(180, 320) << true << QPointF(50, 50);
    // At x -10 the zoomed picture would still be there, but it is cut off at the panel. What
    // cannot be seen cannot be tapped, so this is a miss.
    QTest::newRow("zoom: beyond the panel") << zoomed << QPointF(-10, 320) << false << QPointF();
    // Turned and zoomed: 640 x 480 from y -60 in the 640 x 360 display.
    const G zoomedRight {PORTRAIT, 90, FOUR_BY_THREE, true};
    // The frame's x spans the full 640, and 60 of its 480 rows are cut off on either side: 60 /
    // 480 = 12.5 percent at the right edge and 420 / 480 = 87.5 at the left.
    QTest::newRow("zoom 90: top right")
        << zoomedRight << QPointF(360, 0) << true << QPointF(0, 12.5);
    QTest::newRow("zoom 90: bottom left")
        << zoomedRight << QPointF(0, 640) << true << QPointF(100, 87.5);
    // The side-by-side half of a 960 x 540 screen: 480 x 520, zoomed (693.3 wide).
    const G half {QSizeF(480, 520), 0, FOUR_BY_THREE, true};
    // The picture starts 106.7 to the left of the panel: 106.7 / 693.3 = 15.4 percent, and 586.7 /
    // 693.3 = 84.6 at the right edge.
    QTest::newRow("side by side: top left") << half << QPointF(0, 0) << true << QPointF(15.4, 0);
    QTest::newRow("side by side: bottom right")
        << half << QPointF(480, 520) << true << QPointF(84.6, 100);
    QTest::newRow("side by side: the phone's half")
        << half << QPointF(-240, 260) << false << QPointF();

    // Both are 16:9, so there are no bars and the panel's own corner is the picture's corner,
    // which still counts as a hit.
    const G exact {QSizeF(640, 360), 0, QSizeF(1280, 720), false};
    QTest::newRow("fits exactly: bottom right")
        << exact << QPointF(640, 360) << true << QPointF(100, 100);
    // Neither an empty picture nor an empty panel gives a scale to divide by, so both have to end
    // in no point at all.
    QTest::newRow("no picture yet")
        << G {PORTRAIT, 0, QSizeF(), false} << QPointF(180, 320) << false << QPointF();
    QTest::newRow("no panel") << G {QSizeF(), 0, FOUR_BY_THREE, false} << QPointF(0, 0) << false
                              << QPointF();
}

void TestTouchFocus::framePoint()
{
    QFETCH(G, geometry);
    QFETCH(QPointF, tap);
    QFETCH(bool, hit);
    QFETCH(QPointF, expected);
    // No value means that the tap missed the picture; only a hit has coordinates to compare.
    const std::optional<QPointF> at = TouchFocus::framePoint(geometry, tap);
    QCOMPARE(at.has_value(), hit);
    if (hit) {
        // To the tenth exactly: these go on the wire as they are.
        QCOMPARE(DeviceStatus::numberText(at->x()), DeviceStatus::numberText(expected.x()));
        QCOMPARE(DeviceStatus::numberText(at->y()), DeviceStatus::numberText(expected.y()));
        // Every hit lies on the drawn picture.
        const QRectF shown
            = TouchFocus::visiblePicture(geometry).adjusted(-0.01, -0.01, 0.01, 0.01);
        // The rectangle was widened by a hundredth because sides such as 853.3 are not exact, and
        // a tap right on an edge could otherwise fall outside by rounding.
        QVERIFY2(shown.contains(tap),
                 qPrintable(QStringLiteral("%1,%2 outside %3,%4 %5x%6")
                                .arg(tap.x())
                                .arg(tap.y())
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())));
    }
}

void TestTouchFocus::answer_data()
{
    // Read together, the rows give the rule: the result is a list that starts with the number 0,
    // followed by an object whose AFResult is the boolean true, and AFType is either absent,
    // "Touch" or "Wide". Anything else counts as not focused, so the frame never claims a success
    // the camera did not state.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("focused");

    QTest::newRow("focused at the point")
        << QByteArray(R"({"result": [0, {"AFResult": true, "AFType": "Touch"}], "id": 1})") << true;
    QTest::newRow("focused on the whole frame")
        << QByteArray(R"({"id": 1, "result": [0, {"AFType": "Wide", "AFResult": true}]})") << true;
    QTest::newRow("area not said") << QByteArray(R"({"result": [0, {"AFResult": true}]})") << true;
    QTest::newRow("not focused") << QByteArray(
        R"({"result": [0, {"AFResult": false, "AFType": "Touch"}]})")
                                 << false;
    QTest::newRow("result missing")
        << QByteArray(R"({"result": [0, {"AFType": "Touch"}]})") << false;
    // Types are taken strictly: the text "true" and the number 1 are not converted to a boolean.
    QTest::newRow("result a text")
        << QByteArray(R"({"result": [0, {"AFResult": "true"}]})") << false;
    QTest::newRow("result a number") << QByteArray(R"({"result": [0, {"AFResult": 1}]})") << false;
    QTest::newRow("area a number")
        << QByteArray(R"({"result": [0, {"AFResult": true, "AFType": 3}]})") << false;
    QTest::newRow("unknown area") << QByteArray(
        R"({"result": [0, {"AFResult": true, "AFType": "Spot"}]})")
                                  << false;
    QTest::newRow("status code not 0")
        << QByteArray(R"({"result": [1, {"AFResult": true}]})") << false;
    QTest::newRow("status code a text")
        << QByteArray(R"({"result": ["0", {"AFResult": true}]})") << false;
    QTest::newRow("outcome missing") << QByteArray(R"({"result": [0]})") << false;
    QTest::newRow("outcome first") << QByteArray(R"({"result": [{"AFResult": true}, 0]})") << false;
    QTest::newRow("result not a list") << QByteArray(R"({"result": {"AFResult": true}})") << false;
    QTest::newRow("no result") << QByteArray(R"({"id": 1})") << false;
    QTest::newRow("error answer") << QByteArray(R"({"error": [3, "Illegal Argument"], "id": 1})")
                                  << false;
    // answerOf() marks this one as a success, as it holds no error, so only the check of the
    // answer's shape can refuse it.
    QTest::newRow("bare list") << QByteArray(R"([0, {"AFResult": true}])") << false;
    QTest::newRow("not JSON") << QByteArray("<html>500</html>") << false;
}

void TestTouchFocus::answer()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, focused);
    QCOMPARE(TouchFocus::answerFocused(answerOf(body)), focused);
}

void TestTouchFocus::status_data()
{
    // Entries are recognised by their "type" and not by their place in the list. Absent means that
    // the camera said nothing of it, Bad that it said something unusable; the two are kept apart
    // because silence is normal.
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<Touch>("touch");
    QTest::addColumn<Focus>("focus");

    QTest::newRow("nothing reported")
        << QByteArray("[null, {\"type\": \"cameraStatus\"}]") << Touch::Absent << Focus::Absent;
    QTest::newRow("set and focused, any slots")
        << QByteArray(R"([null, {"type": "focusStatus", "focusStatus": "Focused"}, null,
            {"type": "touchAFPosition", "currentSet": true,
             "currentTouchCoordinates": [33.3, 100]}])")
        << Touch::Set << Focus::Focused;
    QTest::newRow("inside a list slot") << QByteArray(
        R"([[{"type": "other"}, {"type": "focusStatus", "focusStatus": "Focusing"}]])")
                                        << Touch::Absent << Focus::Focusing;
    QTest::newRow("cleared") << QByteArray(
        R"([{"type": "touchAFPosition", "currentSet": false, "currentTouchCoordinates": []},
            {"type": "focusStatus", "focusStatus": "Not Focusing"}])")
                             << Touch::Cleared << Focus::NotFocusing;
    QTest::newRow("failed") << QByteArray(R"([{"type": "focusStatus", "focusStatus": "Failed"}])")
                            << Touch::Absent << Focus::Failed;
    // Two entries of one type contradict each other here, and the later "Focused" must not replace
    // the earlier "Failed".
    QTest::newRow("the first of a type counts")
        << QByteArray(R"([{"type": "focusStatus", "focusStatus": "Failed"},
            {"type": "focusStatus", "focusStatus": "Focused"}])")
        << Touch::Absent << Focus::Failed;
    // One touch point entry with these members.
    const auto touch = [](const char *members) {
        // Closes the object and the list around the given members, so a row shows only the part
        // that differs from a proper entry.
        return QByteArray(R"([{"type": "touchAFPosition", )") + members + "}]";
    };
    QTest::newRow("set as a text")
        << touch(R"("currentSet": "true", "currentTouchCoordinates": [1, 2])") << Touch::Bad
        << Focus::Absent;
    QTest::newRow("set without a point")
        << touch(R"("currentSet": true)") << Touch::Bad << Focus::Absent;
    QTest::newRow("point of one number")
        << touch(R"("currentSet": true, "currentTouchCoordinates": [50])") << Touch::Bad
        << Focus::Absent;
    // Both coordinates are percentages from 0 to 100 with the ends included: 100 is accepted in
    // the \"set and focused\" row, while 101 here and -0.1 in the next are Bad.
    QTest::newRow("point beyond the frame")
        << touch(R"("currentSet": true, "currentTouchCoordinates": [101, 5])") << Touch::Bad
        << Focus::Absent;
    QTest::newRow("point before the frame")
        << touch(R"("currentSet": true, "currentTouchCoordinates": [5, -0.1])") << Touch::Bad
        << Focus::Absent;
    QTest::newRow("point of texts")
        << touch(R"("currentSet": true, "currentTouchCoordinates": ["5", "5"])") << Touch::Bad
        << Focus::Absent;
    QTest::newRow("focus state a number")
        << QByteArray(R"([{"type": "focusStatus", "focusStatus": 3}])") << Touch::Absent
        << Focus::Bad;
    QTest::newRow("unknown focus state")
        << QByteArray(R"([{"type": "focusStatus", "focusStatus": "Blurry"}])") << Touch::Absent
        << Focus::Bad;
}

void TestTouchFocus::status()
{
    QFETCH(QByteArray, result);
    QFETCH(Touch, touch);
    QFETCH(Focus, focus);
    const QJsonDocument doc = QJsonDocument::fromJson(result);
    // A slip in a row's JSON would parse to nothing and hand over an empty list, which could pass
    // for a camera that reported nothing. This check stops that.
    QVERIFY(doc.isArray());
    const TouchFocus::Report report = TouchFocus::readStatus(DeviceStatus(doc.array()));
    QCOMPARE(report.touch, touch);
    QCOMPARE(report.focus, focus);
}

void TestTouchFocus::states_data()
{
    // The state's name serves as the row's name too. The empty state needs a name of its own for
    // that and is listed as "none".
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("allowed");
    for (const char *free : {"NORMAL", "BRACKETING", "INTERVAL", "LIVEVIEW_CAPTURE",
                             "W_LIVEVIEW_CAPTURE", "SMART_WATCH"})
        QTest::newRow(free) << QString::fromLatin1(free) << true;
    // Focusing changes the picture the detector compares; the others show no live view.
    for (const char *other : {"MOTION_DETECTOR", "PHONE_CAMERA", "DEVICE_RECONNECT", ""})
        QTest::newRow(*other ? other : "none") << QString::fromLatin1(other) << false;
}

void TestTouchFocus::states()
{
    QFETCH(QString, state);
    QFETCH(bool, allowed);
    QCOMPARE(TouchFocus::allowsTouchFocus(state), allowed);
}

bool TestTouchFocus::networked()
{
    // The check is separate from QSKIP because QSKIP only leaves the function it stands in: each
    // test has to skip for itself.
    return qEnvironmentVariable("SORVANE_IN_NETNS") == QLatin1String("1");
}

void TestTouchFocus::tapFocusesThere_data()
{
    // `camera` names the fault to set up, with an empty text for none. `wire` is the parameter
    // list the camera must receive, `frame` the centre of the focus frame in the panel, and
    // `outcome` the state in which the frame has to end.
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QPointF>("tap");
    QTest::addColumn<QString>("wire");
    QTest::addColumn<QPointF>("frame");
    QTest::addColumn<int>("outcome");

    const QPointF centre(180, 320);
    QTest::newRow("focused") << "" << centre << "[50,50]" << centre << int(TouchFocus::Focused);
    // The frame keeps 8 inside the picture (which starts at y 185), the point stays.
    QTest::newRow("near the corner")
        << "" << QPointF(3.6, 187.7) << "[1,1]" << QPointF(44, 229) << int(TouchFocus::Focused);
    QTest::newRow("not focused") << "fails" << centre << "[50,50]" << centre
                                 << int(TouchFocus::Failed);
    QTest::newRow("error answer") << "error" << centre << "[50,50]" << centre
                                  << int(TouchFocus::Failed);
    QTest::newRow("not JSON") << "malformed" << centre << "[50,50]" << centre
                              << int(TouchFocus::Failed);
    QTest::newRow("connection dropped")
        << "drop" << centre << "[50,50]" << centre << int(TouchFocus::Failed);
    QTest::newRow("slower than its time-out")
        << "slow" << centre << "[50,50]" << centre << int(TouchFocus::Failed);
}

void TestTouchFocus::tapFocusesThere()
{
    if (!networked())
        QSKIP("networked: run inside scripts/netns.sh");
    QFETCH(QString, camera);
    QFETCH(QPointF, tap);
    QFETCH(QString, wire);
    QFETCH(QPointF, frame);
    QFETCH(int, outcome);

    FocusRig rig;
    QVERIFY(rig.start());
    camsim::CameraSimulator &sim = rig.camera.sim;
    const QString method = QLatin1String(ApiCallEvent::SET_TOUCH_AF_POSITION);
    // The faults are set after the rig has started and only for this one method, so connecting and
    // the live view work as usual.
    if (camera == QLatin1String("fails"))
        sim.setTouchFocusSucceeds(false);
    else if (camera == QLatin1String("error"))
        sim.setApiFault(method, {camsim::ApiFault::Kind::ErrorAnswer});
    else if (camera == QLatin1String("malformed"))
        sim.setApiFault(method, {camsim::ApiFault::Kind::MalformedJson});
    else if (camera == QLatin1String("drop"))
        sim.setApiFault(method, {camsim::ApiFault::Kind::CloseConnection});
    else if (camera == QLatin1String("slow"))
        sim.setApiFault(method, {camsim::ApiFault::Kind::Delay, 1000});

    QVERIFY(rig.focus.offered());
    // The point is given in the coordinates of the item passed with it, here the area that the
    // live view fills.
    rig.focus.tap(&rig.area, tap);
    // At once, before any answer.
    QCOMPARE(rig.focus.frameState(), TouchFocus::Focusing);
    QCOMPARE(rig.focus.framePosition(), frame);
    // Every fault has to lead to Failed within this limit, the delayed answer included: a frame
    // must not stay in Focusing for good.
    QTRY_COMPARE_WITH_TIMEOUT(int(rig.focus.frameState()), outcome, 3000);
    QCOMPARE(sentParams(sim, method), QStringList {wire});
    QVERIFY(!rig.focus.stateText().isEmpty());
    // And it goes by itself.
    QTRY_COMPARE_WITH_TIMEOUT(rig.focus.frameState(), TouchFocus::Hidden, 4000);
    // Counted once more after the frame has gone, so a repeat of a failed request would show up
    // here.
    QCOMPARE(sentParams(sim, method).size(), 1);
}

void TestTouchFocus::notOffered_data()
{
    QTest::addColumn<QString>("why");
    // `why` is either a keyword handled in the test or the name of the state to switch to, which
    // the test passes on unchanged.
    QTest::newRow("camera without the method") << "no method";
    QTest::newRow("motion detector") << "MOTION_DETECTOR";
    QTest::newRow("phone camera") << "PHONE_CAMERA";
    QTest::newRow("a series runs") << "series";
}

void TestTouchFocus::notOffered()
{
    if (!networked())
        QSKIP("networked: run inside scripts/netns.sh");
    QFETCH(QString, why);
    camsim::SimulatorConfig config = LiveViewTestCamera::defaultConfig();
    // Has to happen before the rig is built, since the simulator is given its list of methods on
    // construction.
    if (why == QLatin1String("no method"))
        config.methodsLeftOut = {QStringLiteral("setTouchAFPosition")};
    FocusRig rig(config);
    QVERIFY(rig.start());
    // A running series shows itself to the controller through the disabled mode button. The state
    // stays NORMAL here, so it alone makes the difference.
    if (why == QLatin1String("series"))
        rig.modeButton.setEnabled(false);
    else if (why != QLatin1String("no method"))
        rig.focus.setState(why);

    QVERIFY(!rig.focus.offered());
    rig.focus.tap(&rig.area, QPointF(180, 320));
    QCOMPARE(rig.focus.frameState(), TouchFocus::Hidden);
    // Gives a request that was wrongly sent time to reach the simulator's log, which would still
    // be empty right after the tap.
    QTest::qWait(300);
    QVERIFY(rig.camera.sim.apiRequests(QStringLiteral("setTouchAFPosition")).isEmpty());

    // Back where it is offered, the same tap focuses.
    rig.modeButton.setEnabled(true);
    rig.focus.setState(QStringLiteral("INTERVAL"));
    // Enabling the button and choosing an allowed state removes every obstacle but one: a camera
    // that lacks the method is not offered touch focus in any state.
    QCOMPARE(rig.focus.offered(), why != QLatin1String("no method"));
}

// The camera's own reports move a frame that has its answer: a focus state that changes,
// and a point that another party clears. Each is seen on the poll that carries it.
void TestTouchFocus::statusMovesTheFrame()
{
    if (!networked())
        QSKIP("networked: run inside scripts/netns.sh");
    FocusRig rig;
    QVERIFY(rig.start());
    rig.focus.tap(&rig.area, QPointF(180, 320));
    // The answer has to be in before the reports are tried, because only a frame that has been
    // answered follows them.
    QTRY_COMPARE_WITH_TIMEOUT(rig.focus.frameState(), TouchFocus::Focused, 3000);

    Device *device = rig.camera.device.get();
    // Each keeps the frame's state at the first poll that carries the report. Looking later would
    // not do, as the frame also goes by itself after a while and would be Hidden without the
    // report's doing.
    std::optional<TouchFocus::FrameState> onFailedReport, onClearedReport;
    // Connected after the controller, so it sees each poll after the controller has.
    connect(device, &Device::apiCallEvent, this, [&](const ApiCallEvent &e) {
        if (e.type != QLatin1String(ApiCallEvent::GET_EVENT) || !device->status())
            return;
        const TouchFocus::Report report = TouchFocus::readStatus(*device->status());
        if (report.focus == Focus::Failed && !onFailedReport)
            onFailedReport = rig.focus.frameState();
        if (report.touch == Touch::Cleared && !onClearedReport)
            onClearedReport = rig.focus.frameState();
    });
    // Someone else's request, so nothing of the controller's is in flight.
    rig.camera.sim.setTouchFocusSucceeds(false);
    // Sent through the device and not as a tap, so the controller has no request out. The
    // simulator was just told to fail, so the next status carries "Failed".
    device->setTouchAFPosition(10, 10);
    QTRY_VERIFY_WITH_TIMEOUT(onFailedReport.has_value(), 3000);
    QCOMPARE(*onFailedReport, TouchFocus::Failed);
    // Clears the point in the camera, which the next poll reports as Cleared; the frame has to go
    // although no one tapped it.
    device->cancelTouchAFPosition();
    QTRY_VERIFY_WITH_TIMEOUT(onClearedReport.has_value(), 3000);
    QCOMPARE(*onClearedReport, TouchFocus::Hidden);
}

void TestTouchFocus::secondTapOnTheFrame_data()
{
    QTest::addColumn<bool>("cameraCancels");
    QTest::newRow("camera clears the point") << true;
    QTest::newRow("camera cannot") << false;
}

void TestTouchFocus::secondTapOnTheFrame()
{
    if (!networked())
        QSKIP("networked: run inside scripts/netns.sh");
    QFETCH(bool, cameraCancels);
    camsim::SimulatorConfig config = LiveViewTestCamera::defaultConfig();
    if (!cameraCancels)
        config.methodsLeftOut = {QStringLiteral("cancelTouchAFPosition")};
    FocusRig rig(config);
    QVERIFY(rig.start());
    camsim::CameraSimulator &sim = rig.camera.sim;
    rig.focus.tap(&rig.area, QPointF(180, 320));
    QTRY_COMPARE_WITH_TIMEOUT(rig.focus.frameState(), TouchFocus::Focused, 3000);
    QCOMPARE(rig.focus.cancellable(), cameraCancels);

    // Inside the frame, off its centre.
    rig.focus.tap(&rig.area, QPointF(200, 340));
    // Where the camera can cancel, the second tap takes the frame away at once and sends a single
    // cancel. The last check makes sure that the tap was not sent as a new point as well.
    if (cameraCancels) {
        QCOMPARE(rig.focus.frameState(), TouchFocus::Hidden);
        QTRY_COMPARE_WITH_TIMEOUT(sim.apiRequests(QStringLiteral("cancelTouchAFPosition")).size(),
                                  1, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!sim.touchFocusPosition(), 3000);
        QCOMPARE(sim.apiRequests(QStringLiteral("setTouchAFPosition")).size(), 1);
    } else {
        // Without a cancel method the tap is simply a new point: 200 / 360 = 55.6 percent and (340
        // - 185) / 270 = 57.4 percent.
        QCOMPARE(rig.focus.frameState(), TouchFocus::Focusing);
        QTRY_COMPARE_WITH_TIMEOUT(sentParams(sim, QStringLiteral("setTouchAFPosition")),
                                  (QStringList {"[50,50]", "[55.6,57.4]"}), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.focus.frameState(), TouchFocus::Focused, 3000);
    }
}

void TestTouchFocus::floodSendsOneAtATimeThenTheLatest()
{
    if (!networked())
        QSKIP("networked: run inside scripts/netns.sh");
    FocusRig rig;
    QVERIFY(rig.start());
    camsim::CameraSimulator &sim = rig.camera.sim;
    const QString method = QStringLiteral("setTouchAFPosition");
    // How many answers had come when each request reached the camera.
    int answers = 0;
    QList<int> answersBefore;
    // Counts answers as the device reports them, while the next connection notes that count as
    // each request arrives. Two requests in flight at once would record 0 twice.
    connect(rig.camera.device.get(), &Device::apiCallEvent, this, [&](const ApiCallEvent &e) {
        if (e.type == method)
            ++answers;
    });
    connect(&sim, &camsim::CameraSimulator::received, this, [&](const camsim::LogEntry &e) {
        if (e.apiMethod == method)
            answersBefore << answers;
    });
    // The loop never returns to the event loop, so no answer can come in between: the first tap
    // sends its request and the other 49 find it still out.
    for (int i = 0; i < 50; ++i)
        rig.focus.tap(&rig.area, QPointF(100 + i, 200 + i));
    // The frame follows the taps at once.
    QCOMPARE(rig.focus.framePosition(), QPointF(149, 249));
    QTRY_COMPARE_WITH_TIMEOUT(answers, 2, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.focus.frameState(), TouchFocus::Focused, 3000);
    QVERIFY(!rig.focus.isRequestInFlight());
    // The first point, then, once it is answered, the latest; nothing after it.
    QCOMPARE(sentParams(sim, method), (QStringList {"[27.8,5.6]", "[41.4,23.7]"}));
    // The first request went out with no answer in, the second only after the one answer. The
    // points are 100 / 360 and 15 / 270 for tap 1, 149 / 360 and 64 / 270 for tap 50; the 48
    // between are dropped.
    QCOMPARE(answersBefore, (QList<int> {0, 1}));
    // Time for a third request to turn up, had any of the dropped taps been kept.
    QTest::qWait(300);
    QCOMPARE(sim.apiRequests(method).size(), 2);
}

void TestTouchFocus::frameGoesWithTurnAndMode()
{
    if (!networked())
        QSKIP("networked: run inside scripts/netns.sh");
    FocusRig rig;
    QVERIFY(rig.start());
    rig.focus.tap(&rig.area, QPointF(180, 320));
    QCOMPARE(rig.focus.frameState(), TouchFocus::Focusing);
    // Turning moves the picture under the frame, which would then mark another spot than the one
    // focused on, so it goes at once even with the request still out.
    rig.liveView->rotateClockWise();
    QCOMPARE(rig.focus.frameState(), TouchFocus::Hidden);
    // The answer that comes afterwards brings it no frame back.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.focus.isRequestInFlight(), 3000);
    QCOMPARE(rig.focus.frameState(), TouchFocus::Hidden);

    // The picture is now turned by a quarter, but the panel's centre stays the frame's centre, so
    // this tap hits it as before.
    rig.focus.tap(&rig.area, QPointF(180, 320));
    QTRY_COMPARE_WITH_TIMEOUT(rig.focus.frameState(), TouchFocus::Focused, 3000);
    // Touch focus is allowed in BRACKETING too; it is the change of state itself that removes the
    // frame.
    rig.focus.setState(QStringLiteral("BRACKETING"));
    QCOMPARE(rig.focus.frameState(), TouchFocus::Hidden);
}

// A link stopped while a request is out reports nothing: the frame still ends, and the
// controller is free again.
void TestTouchFocus::stoppedCameraLink()
{
    if (!networked())
        QSKIP("networked: run inside scripts/netns.sh");
    FocusRig rig;
    QVERIFY(rig.start());
    rig.camera.sim.setApiFault(QStringLiteral("setTouchAFPosition"),
                               {camsim::ApiFault::Kind::Delay, 100});
    // The delayed answer guarantees that the request is still out when the link is stopped two
    // lines on.
    rig.focus.tap(&rig.area, QPointF(180, 320));
    QVERIFY(rig.focus.isRequestInFlight());
    rig.camera.device->forceStop();
    QVERIFY(!rig.focus.offered());
    // With no report from the device, only the controller's own waiting time can end the frame.
    // The 2 seconds on top leave room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(rig.focus.frameState(), TouchFocus::Failed,
                              TouchFocus::ANSWER_WAIT_MS + 2000);
    QVERIFY(!rig.focus.isRequestInFlight());
}

// The root view hands over its parts and every state; the modes play no part.
void TestTouchFocus::followsTheRootView()
{
    if (!networked())
        QSKIP("networked: run inside scripts/netns.sh");
    IntentANE bridge(std::make_unique<QuietExtension>());
    SorvaneAndroid::setIntentANE(&bridge);
    // The bridge is a local object behind a static pointer. The guard clears the pointer on every
    // way out, a failed QVERIFY included, and as it is declared after the bridge it runs before
    // the bridge is destroyed. The view and the app come later still and are gone by then.
    auto restoreBridge = qScopeGuard([] { SorvaneAndroid::setIntentANE(nullptr); });
    camsim::CameraSimulator sim;
    QVERIFY(sim.start());
    SorvaneAndroid app;
    RootView view(&app, {});
    view.resize(360, 640);
    TouchFocus *focus = view.touchFocus();
    // Nothing is connected yet, so there is no camera that could focus.
    QVERIFY(!focus->offered());
    view.start();
    QTRY_COMPARE_WITH_TIMEOUT(view.state(), QStringLiteral("NORMAL"), 20000);
    QVERIFY(focus->offered());

    QSignalSpy told(focus, &TouchFocus::offeredChanged);
    // Runs one step and returns whether touch focus is offered afterwards and whether
    // offeredChanged() was emitted for it. Clearing the spy first keeps the signals of earlier
    // steps out. Each step below reverses the previous answer, so the signal is expected every
    // time.
    const auto offeredAfter = [&](const std::function<void()> &step) {
        told.clear();
        step();
        return std::make_pair(focus->offered(), !told.isEmpty());
    };
    QCOMPARE(offeredAfter([&] { view.onModeSelected(QStringLiteral("MOTION_DETECTOR")); }),
             std::make_pair(false, true));
    QCOMPARE(offeredAfter([&] { view.onModeSelected(QStringLiteral("INTERVAL")); }),
             std::make_pair(true, true));
    // As a running series holds it.
    QCOMPARE(offeredAfter([&] { view.modeButton()->setEnabled(false); }),
             std::make_pair(false, true));
    // Enabling the button has to bring the offer back without a change of state, since the view is
    // still in INTERVAL.
    QCOMPARE(offeredAfter([&] { view.modeButton()->setEnabled(true); }),
             std::make_pair(true, true));
    QCOMPARE(offeredAfter([&] { view.onModeSelected(QStringLiteral("DEVICE_RECONNECT")); }),
             std::make_pair(false, true));
}

QTEST_MAIN(TestTouchFocus)
#include "tst_touchfocus.moc"
