// The remote-API channel and its catalogue, seen from the wire: the simulator's log is
// the witness of every byte sent; a scripted peer gives the answers it does not.
#include "CameraSimulator.h"
#include "LinkTestSupport.h"
#include "ScriptedHttpServer.h"
#include "cameraremoteapi/ApiUrlLoader.h"
#include "cameraremoteapi/HttpExchange.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace camsim;

using Call = std::function<void(Device &)>;
// QTest::addColumn and QFETCH store values in QVariant, which needs these types declared to the
// meta-type system. The declarations must stand at global scope and before the first test function
// that uses the types as columns.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(ApiFault::Kind)

namespace {

// Builds the expected request byte for byte, with one blank after each colon and comma outside the
// parameters. params is pasted in verbatim, so it must already be JSON text: wire("actZoom",
// R"(["in","stop"])") gives {"method": "actZoom", "params": ["in","stop"], "id": 1, "version":
// "1.0"}.
QByteArray wire(const char *method, const char *params)
{
    return QByteArray("{\"method\": \"") + method + "\", \"params\": " + params
        + ", \"id\": 1, \"version\": \"1.0\"}";
}

// One API call with what it must put on the wire. The row name must be unique because it labels
// the test row, while the key is the type of the resulting event and may repeat, as it does for
// the three setTouchAFPosition rows.
struct CatalogueCall
{
    const char *row;
    const char *key;
    Call call;
    QByteArray body;
};

// Turns a method call into a captureless lambda that a Call can hold. The expression is pasted
// after "d.", so it must begin with a member name; commas inside the call's own parentheses do not
// split the macro argument, which is why setTouchAFPosition(50, 33.5) passes through whole.
#define CALL(expr)                                                                                 \
    [](Device &d) {                                                                                \
        d.expr;                                                                                    \
    }

// The one table behind catalogue_data, droppedBeforeAnswer_data and forceStop, so a call added
// here is covered by all three. Inside TestDevice the member of the same name hides it, hence the
// leading :: at those places.
const QList<CatalogueCall> &catalogue()
{
    // Built once, on first use. The actZoomInStart row spells its body out in full and so checks
    // the layout that wire() produces. Other rows pin how arguments are encoded: 100.0 is sent as
    // 100, "-3" as the bare number -3, but "3]" as a quoted string, so that it cannot close the
    // parameter array early; the quotation mark in 2.5" is escaped.
    static const QList<CatalogueCall> calls {
        {"setShootModeToStill", "setShootModeToStill", CALL(setShootModeToStill()),
         wire("setShootMode", "[\"still\"]")},
        {"setShootModeToMovie", "setShootModeToMovie", CALL(setShootModeToMovie()),
         wire("setShootMode", "[\"movie\"]")},
        {"actTakePicture", "actTakePicture", CALL(actTakePicture()), wire("actTakePicture", "[]")},
        {"awaitTakePicture", "awaitTakePicture", CALL(awaitTakePicture()),
         wire("awaitTakePicture", "[]")},
        {"startLiveview", "startLiveview", CALL(startLiveview()), wire("startLiveview", "[]")},
        {"stopLiveview", "stopLiveview", CALL(stopLiveview()), wire("stopLiveview", "[]")},
        {"actZoomInStart", "actZoomInStart", CALL(actZoomInStart()),
         R"({"method": "actZoom", "params": ["in","start"], "id": 1, "version": "1.0"})"},
        {"actZoomInStop", "actZoomInStop", CALL(actZoomInStop()),
         wire("actZoom", R"(["in","stop"])")},
        {"actZoomOutStart", "actZoomOutStart", CALL(actZoomOutStart()),
         wire("actZoom", R"(["out","start"])")},
        {"actZoomOutStop", "actZoomOutStop", CALL(actZoomOutStop()),
         wire("actZoom", R"(["out","stop"])")},
        {"actZoomIn1Shot", "actZoomIn1Shot", CALL(actZoomIn1Shot()),
         wire("actZoom", R"(["in","1shot"])")},
        {"actZoomOut1Shot", "actZoomOut1Shot", CALL(actZoomOut1Shot()),
         wire("actZoom", R"(["out","1shot"])")},
        {"actHalfPressShutter", "actHalfPressShutter", CALL(actHalfPressShutter()),
         wire("actHalfPressShutter", "[]")},
        {"cancelHalfPressShutter", "cancelHalfPressShutter", CALL(cancelHalfPressShutter()),
         wire("cancelHalfPressShutter", "[]")},
        {"setTouchAFPosition real", "setTouchAFPosition", CALL(setTouchAFPosition(50, 33.5)),
         wire("setTouchAFPosition", "[50,33.5]")},
        {"setTouchAFPosition whole", "setTouchAFPosition", CALL(setTouchAFPosition(0, 100.0)),
         wire("setTouchAFPosition", "[0,100]")},
        {"setTouchAFPosition tenth", "setTouchAFPosition", CALL(setTouchAFPosition(33.3, 66.7)),
         wire("setTouchAFPosition", "[33.3,66.7]")},
        {"cancelTouchAFPosition", "cancelTouchAFPosition", CALL(cancelTouchAFPosition()),
         wire("cancelTouchAFPosition", "[]")},

        {"getSupportedSelfTimer", "getSupportedSelfTimer", CALL(getSupportedSelfTimer()),
         wire("getSupportedSelfTimer", "[]")},
        {"getAvailableSelfTimer", "getAvailableSelfTimer", CALL(getAvailableSelfTimer()),
         wire("getAvailableSelfTimer", "[]")},
        {"setSelfTimer", "setSelfTimer", CALL(setSelfTimer("2")), wire("setSelfTimer", "[\"2\"]")},
        {"getSupportedExposureMode", "getSupportedExposureMode", CALL(getSupportedExposureMode()),
         wire("getSupportedExposureMode", "[]")},
        {"getAvailableExposureMode", "getAvailableExposureMode", CALL(getAvailableExposureMode()),
         wire("getAvailableExposureMode", "[]")},
        {"setExposureMode", "setExposureMode", CALL(setExposureMode("Program Auto")),
         wire("setExposureMode", "[\"Program Auto\"]")},
        {"getSupportedFocusMode", "getSupportedFocusMode", CALL(getSupportedFocusMode()),
         wire("getSupportedFocusMode", "[]")},
        {"getAvailableFocusMode", "getAvailableFocusMode", CALL(getAvailableFocusMode()),
         wire("getAvailableFocusMode", "[]")},
        {"setFocusMode", "setFocusMode", CALL(setFocusMode("AF-S")),
         wire("setFocusMode", "[\"AF-S\"]")},
        {"getSupportedExposureCompensation", "getSupportedExposureCompensation",
         CALL(getSupportedExposureCompensation()), wire("getSupportedExposureCompensation", "[]")},
        {"getAvailableExposureCompensation", "getAvailableExposureCompensation",
         CALL(getAvailableExposureCompensation()), wire("getAvailableExposureCompensation", "[]")},
        {"setExposureCompensation negative", "setExposureCompensation",
         CALL(setExposureCompensation("-3")), wire("setExposureCompensation", "[-3]")},
        {"setExposureCompensation positive", "setExposureCompensation",
         CALL(setExposureCompensation("2")), wire("setExposureCompensation", "[2]")},
        {"setExposureCompensation not a number", "setExposureCompensation",
         CALL(setExposureCompensation("3]")), wire("setExposureCompensation", "[\"3]\"]")},
        {"getSupportedFNumber", "getSupportedFNumber", CALL(getSupportedFNumber()),
         wire("getSupportedFNumber", "[]")},
        {"getAvailableFNumber", "getAvailableFNumber", CALL(getAvailableFNumber()),
         wire("getAvailableFNumber", "[]")},
        {"setFNumber", "setFNumber", CALL(setFNumber("5.6")), wire("setFNumber", "[\"5.6\"]")},
        {"getSupportedShutterSpeed", "getSupportedShutterSpeed", CALL(getSupportedShutterSpeed()),
         wire("getSupportedShutterSpeed", "[]")},
        {"getAvailableShutterSpeed", "getAvailableShutterSpeed", CALL(getAvailableShutterSpeed()),
         wire("getAvailableShutterSpeed", "[]")},
        {"setShutterSpeed", "setShutterSpeed", CALL(setShutterSpeed("1/125")),
         wire("setShutterSpeed", "[\"1/125\"]")},
        {"setShutterSpeed with a quotation mark", "setShutterSpeed", CALL(setShutterSpeed("2.5\"")),
         wire("setShutterSpeed", R"(["2.5\""])")},
        {"getSupportedIsoSpeedRate", "getSupportedIsoSpeedRate", CALL(getSupportedIsoSpeedRate()),
         wire("getSupportedIsoSpeedRate", "[]")},
        {"getAvailableIsoSpeedRate", "getAvailableIsoSpeedRate", CALL(getAvailableIsoSpeedRate()),
         wire("getAvailableIsoSpeedRate", "[]")},
        {"setIsoSpeedRate", "setIsoSpeedRate", CALL(setIsoSpeedRate("800")),
         wire("setIsoSpeedRate", "[\"800\"]")},
        {"getSupportedWhiteBalance", "getSupportedWhiteBalance", CALL(getSupportedWhiteBalance()),
         wire("getSupportedWhiteBalance", "[]")},
        {"getAvailableWhiteBalance", "getAvailableWhiteBalance", CALL(getAvailableWhiteBalance()),
         wire("getAvailableWhiteBalance", "[]")},
        {"setWhiteBalance mode only", "setWhiteBalance", CALL(setWhiteBalance("Daylight")),
         wire("setWhiteBalance", "[\"Daylight\",false,-1]")},
        {"setWhiteBalance colour temperature", "setWhiteBalance",
         CALL(setWhiteBalance("Color Temperature", true, 5500)),
         wire("setWhiteBalance", "[\"Color Temperature\",true,5500]")},
        {"getSupportedStillSize", "getSupportedStillSize", CALL(getSupportedStillSize()),
         wire("getSupportedStillSize", "[]")},
        {"getAvailableStillSize", "getAvailableStillSize", CALL(getAvailableStillSize()),
         wire("getAvailableStillSize", "[]")},
        {"setStillSize", "setStillSize", CALL(setStillSize("20M")),
         wire("setStillSize", "[\"20M\"]")},
        {"getSupportedBeepMode", "getSupportedBeepMode", CALL(getSupportedBeepMode()),
         wire("getSupportedBeepMode", "[]")},
        {"getAvailableBeepMode", "getAvailableBeepMode", CALL(getAvailableBeepMode()),
         wire("getAvailableBeepMode", "[]")},
        {"setBeepMode", "setBeepMode", CALL(setBeepMode("On")), wire("setBeepMode", "[\"On\"]")},
    };
    return calls;
}

} // namespace

// Qt Test runs the private slots in the order declared, calling each one once per row of the slot
// with the same name plus _data. Every test creates its own simulator or scripted server and its
// own device, so no test depends on what an earlier one left behind.
class TestDevice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void catalogue_data();
    void catalogue();
    void droppedBeforeAnswer_data();
    void droppedBeforeAnswer();
    void simulatorOutcome_data();
    void simulatorOutcome();
    void answerBody_data();
    void answerBody();
    void liveviewAddress_data();
    void liveviewAddress();
    void twoInFlightOfOneKey();
    void forceStop();
    void noCameraService_data();
    void noCameraService();
    void idleTimeout_data();
    void idleTimeout();
    void longPollOutlastsEveryTimeout();
    void drippedAnswerEndsAtDeadline();
    void pollAnswer_data();
    void pollAnswer();
};

void TestDevice::initTestCase()
{
    // A failure in initTestCase keeps Qt Test from running any of the other test functions, so
    // outside the isolated network namespace nothing else in this class is started.
    if (!inIsolatedNamespace())
        QFAIL("run through ctest or scripts/netns.sh");
}

void TestDevice::catalogue_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("body");
    // The columns are filled by position, so the order of the values must follow the addColumn
    // calls above.
    for (const CatalogueCall &entry : ::catalogue())
        QTest::newRow(entry.row) << entry.call << QString::fromLatin1(entry.key) << entry.body;
}

void TestDevice::catalogue()
{
    QFETCH(Call, call);
    QFETCH(QString, key);
    QFETCH(QByteArray, body);
    auto sim = startSimulator();
    auto device = deviceFor(*sim);
    QVERIFY(device);
    // The spy must be connected before the call is made; an event emitted earlier would be lost to
    // the count.
    QSignalSpy spy(device.get(), &Device::apiCallEvent);

    call(*device);
    // Runs the event loop until an event has come. Together with the next line it proves that the
    // only event is the one with the expected key: the total is 1, and the number with that key is
    // 1 too.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    QCOMPARE(eventsOf(spy, key).size(), 1);

    // The simulator's log is read without a method filter, so an additional request of any kind
    // would also fail the count.
    const QList<LogEntry> requests = sim->apiRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).httpMethod, QStringLiteral("POST"));
    QCOMPARE(requests.at(0).path, sim->cameraEndpointUrl().path());
    QCOMPARE(requests.at(0).bytes, body);
    // The byte comparison alone would accept a mistake made alike in the table and in the device.
    // Parsing the body shows that it is valid JSON, and the count of 4 covers method, params, id
    // and version.
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(requests.at(0).bytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(parsed.object().keys().size(), 4);
    QVERIFY(!spy.wait(300)); // one request, one outcome
}

void TestDevice::droppedBeforeAnswer_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("method");
    for (const CatalogueCall &entry : ::catalogue()) {
        // The fault is set per wire method, which can differ from the event key: actZoomInStart is
        // sent as actZoom. The method is therefore read out of the expected body.
        const QString method = QJsonDocument::fromJson(entry.body)
                                   .object()
                                   .value(QLatin1String("method"))
                                   .toString();
        QTest::newRow(entry.row) << entry.call << QString::fromLatin1(entry.key) << method;
    }
}

// A connection dropped before the first answer byte fails the call: a client that resent
// such a request by itself would, for a picture, take a second picture. Nothing is ever
// resent, for reads neither.
void TestDevice::droppedBeforeAnswer()
{
    QFETCH(Call, call);
    QFETCH(QString, key);
    QFETCH(QString, method);
    auto sim = startSimulator();
    auto device = deviceFor(*sim);
    QVERIFY(device);
    // The fault has to be in place before the call, or the simulator could answer the request
    // normally.
    sim->setApiFault(method, ApiFault {ApiFault::Kind::DropBeforeAnswer});
    QSignalSpy spy(device.get(), &Device::apiCallEvent);

    call(*device);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    // Keeps the event loop running for another 300 ms, so that a resent request has time to reach
    // the simulator before the log is counted below and a second outcome would be noticed.
    QVERIFY(!spy.wait(300));
    const QList<ApiCallEvent> events = eventsOf(spy, key);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).success, false);
    QVERIFY(!events.at(0).json);
    QCOMPARE(sim->apiRequests(method).size(), 1);
}

// Success and the presence of JSON are separate columns because they are independent for a
// failure: an error answer fails but still hands its JSON to the listener, while a page that is
// not JSON fails with nothing.
void TestDevice::simulatorOutcome_data()
{
    QTest::addColumn<bool>("faulty");
    QTest::addColumn<ApiFault::Kind>("fault");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("hasJson");

    // With faulty false the fault column is never read; Delay merely fills the place.
    QTest::newRow("answer") << false << ApiFault::Kind::Delay << true << true;
    QTest::newRow("error answer keeps the json")
        << true << ApiFault::Kind::ErrorAnswer << false << true;
    QTest::newRow("HTML error page") << true << ApiFault::Kind::HtmlErrorPage << false << false;
    QTest::newRow("403 with empty body") << true << ApiFault::Kind::Http403 << false << false;
    QTest::newRow("malformed JSON") << true << ApiFault::Kind::MalformedJson << false << false;
    QTest::newRow("connection dropped")
        << true << ApiFault::Kind::CloseConnection << false << false;
}

void TestDevice::simulatorOutcome()
{
    QFETCH(bool, faulty);
    QFETCH(ApiFault::Kind, fault);
    QFETCH(bool, success);
    QFETCH(bool, hasJson);
    SimulatorConfig config;
    config.needsStartRecMode = false; // so that the camera takes pictures
    auto sim = startSimulator(config);
    if (faulty) {
        // The code and text are set for every faulty row, but the test looks for them only in the
        // row that fails with JSON, where they must come back unchanged as the array [40400, "Not
        // Available Now"].
        ApiFault apiFault;
        apiFault.kind = fault;
        apiFault.errorCode = 40400;
        apiFault.errorText = QStringLiteral("Not Available Now");
        sim->setApiFault(QStringLiteral("actTakePicture"), apiFault);
    }
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QSignalSpy spy(device.get(), &Device::apiCallEvent);

    device->actTakePicture();
    QVERIFY(spy.wait(8000));
    const QList<ApiCallEvent> events = eventsOf(spy, QStringLiteral("actTakePicture"));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).success, success);
    QCOMPARE(events.at(0).json.has_value(), hasJson);
    // Only a failure that kept its JSON gets here. The extra parentheses around the expected array
    // keep its comma from being taken as a macro argument separator.
    if (hasJson && !success) {
        QCOMPARE(events.at(0).json->toObject().value(QLatin1String("error")).toArray(),
                 (QJsonArray {40400, QStringLiteral("Not Available Now")}));
    }
    if (success)
        QVERIFY(events.at(0).json->toObject().contains(QLatin1String("result")));
}

// Rows for what counts as a successful answer: exactly one JSON value whose error member, if there
// is one, is null. A failure still delivers the value when the body could be parsed.
void TestDevice::answerBody_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QByteArray>("json"); // the value expected, as JSON text; empty: none

    QTest::newRow("result") << 200 << QByteArray(R"({"result": [0], "id": 1})") << true
                            << QByteArray(R"({"result":[0],"id":1})");
    // The mere presence of an error member is no failure; a null one means that there was no
    // error.
    QTest::newRow("null error is success") << 200 << QByteArray(R"({"error": null, "result": []})")
                                           << true << QByteArray(R"({"error":null,"result":[]})");
    QTest::newRow("bare number") << 200 << QByteArray("42") << true << QByteArray("42");
    QTest::newRow("bare array") << 200 << QByteArray("[1,2]") << true << QByteArray("[1,2]");
    QTest::newRow("padded with white space")
        << 200 << QByteArray(" \r\n{\"result\": []}\n ") << true << QByteArray(R"({"result":[]})");
    QTest::newRow("error member") << 200 << QByteArray(R"({"error": [3, "Illegal Argument"]})")
                                  << false << QByteArray(R"({"error":[3,"Illegal Argument"]})");
    // Any error value other than null is a failure, even one that would be false in a boolean
    // test.
    QTest::newRow("false error is an error")
        << 200 << QByteArray(R"({"error": false})") << false << QByteArray(R"({"error":false})");
    QTest::newRow("error with status 500") << 500 << QByteArray(R"({"error": [1, "Any"]})") << false
                                           << QByteArray(R"({"error":[1,"Any"]})");
    QTest::newRow("empty body") << 200 << QByteArray() << false << QByteArray();
    // Put between brackets, 1,2 would parse as an array of two elements, so a reader that wraps
    // the body that way must also check that exactly one element came out.
    QTest::newRow("two values") << 200 << QByteArray("1,2") << false << QByteArray();
    QTest::newRow("bracket smuggling") << 200 << QByteArray("1],[2") << false << QByteArray();
    QTest::newRow("trailing garbage")
        << 200 << QByteArray(R"({"result": []} x)") << false << QByteArray();
    // The body is well-formed JSON of MAX_ANSWER_BYTES + 16 bytes: 13 before the filler and 3
    // after it. The size is thus the only ground on which it can be refused.
    QTest::newRow("beyond the size limit")
        << 200 << R"({"result": [")" + QByteArray(ApiUrlLoader::MAX_ANSWER_BYTES, 'a') + R"("]})"
        << false << QByteArray();
}

void TestDevice::answerBody()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QFETCH(QByteArray, json);
    // The handler captures the fetched values by reference, which works because the server is a
    // local of the same function and is destroyed before them.
    ScriptedHttpServer http([&](const ScriptedRequest &) {
        ScriptedResponse response;
        response.status = status;
        response.body = body;
        return response;
    });
    Device device(describeCameraAt(http.url(QStringLiteral("/sony"))));
    QSignalSpy spy(&device, &Device::apiCallEvent);

    device.getAvailableIsoSpeedRate();
    QVERIFY(spy.wait(5000));
    // The first index picks the first signal caught, the second its first argument.
    const ApiCallEvent event = spy.at(0).at(0).value<ApiCallEvent>();
    QCOMPARE(event.type, QStringLiteral("getAvailableIsoSpeedRate"));
    QCOMPARE(event.success, success);
    QCOMPARE(event.json.has_value(), !json.isEmpty());
    if (event.json) {
        // A JSON document has an array or an object at its top level, so the expected text is
        // wrapped and unwrapped again: 42 becomes [42], whose first element is 42, and [1,2]
        // becomes [[1,2]], whose first element is [1,2].
        const QJsonValue expected = QJsonDocument::fromJson("[" + json + "]").array().first();
        QCOMPARE(*event.json, expected);
    }
    // A failed answer must not lead to a second request either, since this count holds for every
    // row.
    QCOMPARE(http.requests().size(), 1);
    // The described camera is at /sony, and the device adds the service name to it to form the
    // endpoint path.
    QCOMPARE(http.requests().at(0).path, QByteArray("/sony/camera"));
}

void TestDevice::liveviewAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("success");

    // Only the host is compared, not the port: the port here is fixed and has nothing to do with
    // the one the scripted server listens on.
    QTest::newRow("the camera's host, another port") << "http://127.0.0.1:60152/liveview" << true;
    QTest::newRow("localhost") << "http://localhost:60152/liveview" << true;
    QTest::newRow("another host") << "http://127.0.0.2:60152/liveview" << false;
    // A host name other than localhost is refused, even though it might resolve to the camera.
    QTest::newRow("a name") << "http://camera.local/liveview" << false;
    QTest::newRow("no address") << "" << false;
}

// The camera streams its live view itself: an address on any other host is a failed
// start, which the live view repeats as it does for any failed start.
void TestDevice::liveviewAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, success);
    ScriptedHttpServer http([&](const ScriptedRequest &) {
        ScriptedResponse response;
        response.body = R"({"result": [")" + address.toUtf8() + R"("], "id": 1})";
        return response;
    });
    Device device(describeCameraAt(http.url(QStringLiteral("/sony"))));
    QSignalSpy spy(&device, &Device::apiCallEvent);

    device.startLiveview();
    QVERIFY(spy.wait(5000));
    const ApiCallEvent event = spy.at(0).at(0).value<ApiCallEvent>();
    QCOMPARE(event.type, QStringLiteral("startLiveview"));
    QCOMPARE(event.success, success);
    // This holds for the refused addresses too: the event reports failure but still carries the
    // result as the camera sent it.
    QCOMPARE(event.result().toArray().at(0).toString(), address);
}

// Two calls with the same key overlap, and their answers arrive in reverse order. Neither may
// replace or cancel the other, and both listeners must hear both outcomes in the order of arrival.
void TestDevice::twoInFlightOfOneKey()
{
    // The first request is answered last.
    ScriptedHttpServer http([](const ScriptedRequest &request) {
        ScriptedResponse response;
        // Only the request with index 0 is held back, for 700 ms, so the second one overtakes it.
        response.delayMs = request.index == 0 ? 700 : 0;
        response.body
            = request.index == 0 ? R"({"result": ["first"]})" : R"({"result": ["second"]})";
        return response;
    });
    Device device(describeCameraAt(http.url(QStringLiteral("/sony"))));
    QStringList heard[2];
    // Each listener writes to its own list, which shows that a second listener for a key does not
    // displace the first.
    for (QStringList &listener : heard) {
        device.listen(QStringLiteral("actTakePicture"), this,
                      [&listener](const ApiCallEvent &event) {
                          // Inside the lambda a failed QVERIFY returns from the lambda alone; the
                          // list then stays short and the wait below fails as well.
                          QVERIFY(event.success);
                          listener.append(event.result().toArray().first().toString());
                      });
    }

    device.actTakePicture();
    // The first request must have reached the server before the second is made, or the two could
    // arrive in either order and the delay would fall on the wrong one.
    QTRY_COMPARE_WITH_TIMEOUT(http.requests().size(), 1, 3000);
    device.actTakePicture();
    QTRY_COMPARE_WITH_TIMEOUT(heard[1].size(), 2, 5000);
    for (const QStringList &listener : heard)
        QCOMPARE(listener, (QStringList {"second", "first"}));
}

// A force-stopped device reports nothing more: not the request already under way, and not the
// calls made afterwards, which must not even reach the network.
void TestDevice::forceStop()
{
    auto sim = startSimulator();
    ApiFault slow;
    slow.kind = ApiFault::Kind::Delay;
    slow.delayMs = 600;
    sim->setApiFault(QStringLiteral("actTakePicture"), slow);
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QSignalSpy spy(device.get(), &Device::apiCallEvent);
    bool listenerCalled = false;
    device->listen(QStringLiteral("actTakePicture"), this,
                   [&listenerCalled](const ApiCallEvent &) { listenerCalled = true; });

    device->actTakePicture();
    // Waits until the request is in the simulator's log but, with a delay of 600 ms, normally not
    // yet answered. Stopping earlier might test a request that was never sent.
    QTRY_COMPARE_WITH_TIMEOUT(sim->apiRequests().size(), 1, 3000);
    device->forceStop();
    // Every call of the catalogue is tried on the stopped device; the request count at the end
    // must still be 1. The second forceStop shows that stopping twice is allowed.
    for (const CatalogueCall &entry : ::catalogue())
        entry.call(*device);
    device->forceStop();

    // The 1500 ms leave room for the 600 ms delay, so a late answer that slipped through would be
    // seen.
    QVERIFY(!spy.wait(1500)); // the delayed answer has come by now
    QVERIFY(!listenerCalled);
    QCOMPARE(sim->apiRequests().size(), 1);
    QVERIFY(device->isForceStopped());
}

void TestDevice::noCameraService_data()
{
    QTest::addColumn<bool>("stopAfterCall");
    QTest::newRow("one failed outcome") << false;
    QTest::newRow("force-stopped before it") << true;
}

// Without a camera service in the description there is no endpoint to send to. The call must still
// end in one failed event, delivered later through the event loop, and must not send a request.
void TestDevice::noCameraService()
{
    QFETCH(bool, stopAfterCall);
    SimulatorConfig config;
    config.describeCameraService = false;
    auto sim = startSimulator(config);
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QVERIFY(!device->getCameraEndpointURL());
    QSignalSpy spy(device.get(), &Device::apiCallEvent);

    device->actTakePicture();
    QCOMPARE(spy.count(), 0); // not inside the call: the caller listens right before it
    if (stopAfterCall) {
        // The failure is still waiting to be delivered at this point; stopping the device must
        // withdraw it.
        device->forceStop();
        QVERIFY(!spy.wait(1000));
    } else {
        QVERIFY(spy.wait(1000));
        const ApiCallEvent event = spy.at(0).at(0).value<ApiCallEvent>();
        QCOMPARE(event.type, QStringLiteral("actTakePicture"));
        QVERIFY(!event.success);
        QVERIFY(!event.json);
        QVERIFY(!spy.wait(500));
    }
    QCOMPARE(spy.count(), stopAfterCall ? 0 : 1);
    QCOMPARE(sim->apiRequests().size(), 0);
}

// The expected times are mostly written as plain numbers, so a changed time-out in Device has to
// be changed here on purpose.
void TestDevice::idleTimeout_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("timeout");

    // The explicit Call(...) is needed because the stream operator takes the column type from its
    // argument, and a bare lambda would not match the column declared as Call.
    QTest::newRow("actZoomIn1Shot") << Call(CALL(actZoomIn1Shot())) << "actZoomIn1Shot"
                                    << "actZoom" << int(Device::ZOOM_1SHOT_TIMEOUT);
    QTest::newRow("actZoomOut1Shot") << Call(CALL(actZoomOut1Shot())) << "actZoomOut1Shot"
                                     << "actZoom" << 290;
    QTest::newRow("actZoomInStart") << Call(CALL(actZoomInStart())) << "actZoomInStart"
                                    << "actZoom" << 1000;
    QTest::newRow("actZoomOutStop") << Call(CALL(actZoomOutStop())) << "actZoomOutStop"
                                    << "actZoom" << 1000;
    QTest::newRow("actHalfPressShutter")
        << Call(CALL(actHalfPressShutter())) << "actHalfPressShutter"
        << "actHalfPressShutter" << 300;
    QTest::newRow("cancelHalfPressShutter")
        << Call(CALL(cancelHalfPressShutter())) << "cancelHalfPressShutter"
        << "cancelHalfPressShutter" << 300;
    QTest::newRow("setTouchAFPosition")
        << Call(CALL(setTouchAFPosition(10, 20))) << "setTouchAFPosition"
        << "setTouchAFPosition" << 300;
    QTest::newRow("cancelTouchAFPosition")
        << Call(CALL(cancelTouchAFPosition())) << "cancelTouchAFPosition"
        << "cancelTouchAFPosition" << 300;
    QTest::newRow("startLiveview") << Call(CALL(startLiveview())) << "startLiveview"
                                   << "startLiveview" << 5000;
    QTest::newRow("actTakePicture") << Call(CALL(actTakePicture())) << "actTakePicture"
                                    << "actTakePicture" << 10000;
}

// The simulator accepts the request and stays silent, so only the device's own time-out can end
// the call.
void TestDevice::idleTimeout()
{
    QFETCH(Call, call);
    QFETCH(QString, key);
    QFETCH(QString, method);
    QFETCH(int, timeout);
    auto sim = startSimulator();
    ApiFault silent;
    silent.kind = ApiFault::Kind::NoAnswer;
    sim->setApiFault(method, silent);
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QSignalSpy spy(device.get(), &Device::apiCallEvent);
    QElapsedTimer clock;
    // Started before the call, so the measured time cannot be shorter than the time-out that is
    // armed inside it.
    clock.start();

    call(*device);
    // The spy waits longer than the bound checked below, so an outcome that is merely late is
    // reported with its measured time. For a time-out of 300 the accepted range is 270 up to but
    // not including 3300 ms.
    QVERIFY(spy.wait(timeout + 5000));
    const qint64 elapsed = clock.elapsed();
    const QList<ApiCallEvent> events = eventsOf(spy, key);
    QCOMPARE(events.size(), 1);
    QVERIFY(!events.at(0).success);
    QVERIFY(!events.at(0).json);
    // Coarse timers may fire a little early; the upper bound is loose for a loaded machine.
    QVERIFY2(elapsed >= timeout * 9 / 10 && elapsed < timeout + 3000,
             qPrintable(QString::number(elapsed)));
}

// A held event poll is normal operation, so it must not be cut off by the time-out that applies to
// ordinary calls.
void TestDevice::longPollOutlastsEveryTimeout()
{
    SimulatorConfig config;
    config.needsStartRecMode = false;
    // The camera holds a poll 1500 ms longer than the default time-out; a poll under that time-out
    // would fail and be counted below.
    config.longPollHoldMs = Device::DEFAULT_TIMEOUT + 1500;
    auto sim = startSimulator(config);
    auto device = deviceFor(*sim);
    QVERIFY(device);
    QSignalSpy spy(device.get(), &Device::apiCallEvent);
    QList<qint64> heldFor; // per poll outcome: since its request reached the camera
    int failures = 0;
    device->listen(QStringLiteral("getEvent"), this, [&](const ApiCallEvent &event) {
        failures += !event.success;
        // The time is taken from the newest getEvent request in the log, as the listener runs when
        // that poll has its outcome.
        const QList<LogEntry> polls = sim->apiRequests(QStringLiteral("getEvent"));
        if (!polls.isEmpty())
            heldFor.append(QDateTime::currentMSecsSinceEpoch() - polls.last().timeMs);
    });

    device->init();
    // Polls that are answered quickly are passed over until one has lasted at least 500 ms beyond
    // the default time-out. That is 1000 ms less than the hold, which leaves slack for timing.
    QTRY_VERIFY_WITH_TIMEOUT(!heldFor.isEmpty() && heldFor.last() >= Device::DEFAULT_TIMEOUT + 500,
                             40000);
    QCOMPARE(failures, 0);
}

// An answer that arrives a byte at a time, each inside the idle time-out, is cut off
// after twice that time-out in all and counts as failed.
void TestDevice::drippedAnswerEndsAtDeadline()
{
    ScriptedHttpServer http([](const ScriptedRequest &) {
        ScriptedResponse response;
        response.action = ScriptedResponse::Action::Drip;
        // The JSON value is complete after its first few bytes, and the rest is padding of blanks
        // up to 400 bytes. The call must fail all the same, because the body as a whole never
        // arrived.
        response.body = QByteArray(R"({"result": [0], "id": 1})").leftJustified(400, ' ');
        // Each gap is a third of the idle time-out, so the idle time-out never expires and only
        // the overall deadline can end the call.
        response.dripIntervalMs = Device::ZOOM_1SHOT_TIMEOUT / 3;
        return response;
    });
    Device device(describeCameraAt(http.url(QStringLiteral("/sony"))));
    QSignalSpy spy(&device, &Device::apiCallEvent);
    QElapsedTimer clock;
    clock.start();

    device.actZoomIn1Shot();
    QVERIFY(spy.wait(10000)); // the whole answer would take 40 s
    const QList<ApiCallEvent> events = eventsOf(spy, QStringLiteral("actZoomIn1Shot"));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).success, false);
    // Checks that the call was not cut off at the plain idle time-out; the factor 9/10 allows for
    // coarse timers that fire early.
    QVERIFY(clock.elapsed()
            >= Device::ZOOM_1SHOT_TIMEOUT * Device::OVERALL_DEADLINE_FACTOR * 9 / 10);
    QCOMPARE(http.requests().size(), 1);
}

void TestDevice::pollAnswer_data()
{
    QTest::addColumn<QByteArray>("answer"); // the raw bytes of the poll's answer
    QTest::addColumn<bool>("close"); // the peer closes after them
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("piece"); // sent this many bytes at a time (0: at once)
    // A short answer also comes a few bytes at a time: every line and the body then span
    // arrivals.
    const auto row = [](const char *name, const QByteArray &answer, bool close, bool success) {
        // Each call of this helper adds a row sent at once and, for answers under 1024 bytes, a
        // second row sent in pieces of 3 bytes. Longer answers are left out of the second form.
        QTest::newRow(name) << answer << close << success << 0;
        if (answer.size() < 1024)
            QTest::addRow("%s, 3 bytes at a time", name) << answer << close << success << 3;
    };

    const QByteArray json = R"({"result": [null, {"cameraStatus": "IDLE"}], "id": 1})";
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // One byte over the limit and without a line end. Where it is used the connection stays open
    // too, so the reader must give up on the length alone and not wait for the line to finish.
    const QByteArray line(HttpExchange::MAX_LINE_BYTES + 1, 'a');
    const QByteArray length = "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n";
    row("length given", ok + length + json, false, true);
    // The JSON is 53 bytes long: the first chunk carries 5, the second 48, written as hexadecimal
    // 30. Reading that size as decimal would break the row. The ";x=y" after it is a chunk
    // extension, which has to be ignored.
    row("chunked",
        ok + "Transfer-Encoding: chunked\r\n\r\n5\r\n" + json.left(5) + "\r\n"
            + QByteArray::number(json.size() - 5, 16) + ";x=y\r\n" + json.mid(5) + "\r\n0\r\n\r\n",
        false, true);
    // With neither a length nor chunking, the close of the connection is what marks the end of the
    // body, so close must be true here.
    row("up to the end of the connection", ok + "\r\n" + json, true, true);
    row("header names in any case, blanks around the value",
        ok + "CONTENT-length:\t" + QByteArray::number(json.size()) + " \r\n\r\n" + json, false,
        true);
    // No colon, no header: the length is not given, the body lasts up to the end.
    row("a line without a colon names no header", ok + "Content-Length\r\n\r\n" + json, true, true);
    row("after an informational answer", "HTTP/1.1 100 Continue\r\n\r\n" + ok + length + json,
        false, true);
    // The stated length of 30 is the exact size of the error body; it must be adjusted if that
    // text changes.
    row("error status, JSON error body",
        QByteArray(
            "HTTP/1.1 500 Oops\r\nContent-Length: 30\r\n\r\n{\"error\": [1, \"Any\"], \"id\": 1}"),
        false, false);
    row("status line beyond the limit", "HTTP/1.1 200 " + line, false, false);
    row("header line beyond the limit", ok + "X-A: " + line, false, false);
    // Each line is short, and no blank line ends the headers, so only the number of lines can make
    // this fail.
    row("too many header lines",
        ok + QByteArray("X-A: b\r\n").repeated(HttpExchange::MAX_HEADER_LINES + 1), false, false);
    // A perfectly good answer follows the informational ones, which shows that their number alone
    // is the reason for the failure.
    row("too many informational answers",
        QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(HttpExchange::MAX_HEADER_LINES + 1)
            + ok + length + json,
        false, false);
    // No body is sent at all: the announced length must be enough to fail the poll, before
    // anything is read or stored for it.
    row("length beyond the limit",
        ok + "Content-Length: " + QByteArray::number(ApiUrlLoader::MAX_ANSWER_BYTES + 1)
            + "\r\n\r\n",
        false, false);
    // Cut down to 64 bits, this hexadecimal size would read as 1 and look like a valid small
    // chunk. The overflow has to be noticed instead.
    row("chunk size that overflows",
        ok + "Transfer-Encoding: chunked\r\n\r\n1000000000000000000000001\r\n", false, false);
    row("chunks beyond the limit",
        ok + "Transfer-Encoding: chunked\r\n\r\n"
            + QByteArray::number(ApiUrlLoader::MAX_ANSWER_BYTES + 1, 16) + "\r\n",
        false, false);
    row("not HTTP", QByteArray("SSH-2.0-Server\r\n"), false, false);
    // The JSON text is complete, but only 53 of the 500 announced bytes arrive before the close,
    // so the answer counts as broken off.
    row("closed before the whole body", ok + "Content-Length: 500\r\n\r\n" + json, true, false);
}

// The poll's answer is read by the poll's own reader: every part of it is bounded, and
// a peer that sends more than a camera could is a failed poll.
void TestDevice::pollAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, close);
    QFETCH(bool, success);
    QFETCH(int, piece);
    // Counts the polls that get past the two start-up requests. It is declared before the server,
    // whose handler refers to it, and so outlives it.
    int polls = 0;
    ScriptedHttpServer http([&](const ScriptedRequest &request) {
        ScriptedResponse response;
        if (request.body.contains("getMethodTypes")) {
            // The device's start-up is answered just far enough for it to begin polling: here
            // getEvent is listed as a method the camera offers.
            response.body = R"({"results": [["getEvent"]], "id": 1})";
        } else if (request.body.contains("[false]")) {
            // The request with the parameter false is answered at once, with getEvent named as
            // available; it does not use up the scripted answer.
            response.body = R"({"result": [{"names": ["getEvent"]}], "id": 1})";
        } else if (polls++ == 0) {
            // The first real poll gets the row's bytes exactly as written, status line and headers
            // included.
            response.action = ScriptedResponse::Action::Raw;
            response.body = answer;
            response.closeAfterRaw = close;
            response.rawPiece = piece;
        } else {
            // Later polls stay unanswered, so they can neither change the camera status checked
            // below nor set off a quick series of further polls.
            response.action = ScriptedResponse::Action::Hold;
        }
        return response;
    });
    Device device(describeCameraAt(http.url(QStringLiteral("/sony"))));
    QSignalSpy spy(&device, &Device::apiCallEvent);
    device.init();
    // In the rows that leave the connection open the peer gives no sign of an end, so the reader
    // must reach its verdict from the bytes alone within these 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!eventsOf(spy, QStringLiteral("getEvent")).isEmpty(), 5000);
    const ApiCallEvent event = eventsOf(spy, QStringLiteral("getEvent")).first();
    QCOMPARE(event.success, success);
    // A successful event is not enough: the status inside the answer must also have reached the
    // device's state, which shows that the body was put together correctly.
    if (success)
        QCOMPARE(device.status()->cameraStatus(), std::optional<QString>(QStringLiteral("IDLE")));
    device.forceStop();
}

// Provides a main() with a QCoreApplication, which gives the tests an event loop without a
// display. The moc file has to be included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestDevice)
#include "tst_device.moc"
