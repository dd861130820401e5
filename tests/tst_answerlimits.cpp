// Every kind of request the application makes to the camera reads its answer's status
// line and headers within bounds: a peer that sends more than any camera could fails
// the request at once, where an unbounded reader would sit on the bytes until a time-out.
// Runs in its own network namespace.
#include "CameraSimulator.h"
#include "LinkTestSupport.h"
#include "ScriptedHttpServer.h"
#include "SsdpResponder.h"
#include "cameraremoteapi/HttpExchange.h"
#include "cameraremoteapi/LiveViewDisplay.h"
#include "cameraremoteapi/PostviewFetcher.h"
#include "cameraremoteapi/SSDPClient.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// One value for each kind of request tested here; oversizedHead() has a branch for each, as they
// start and report failure differently.
enum class Kind { ApiCall, Description, Postview, LiveView };

// Each kind's own time-outs are all longer than this: an outcome within it came from
// the bound, not from a time-out.
constexpr int PROMPT_MS = 2500;

} // namespace

// Stays outside the anonymous namespace, since the macro specialises a Qt template and has to be
// used at global scope.
Q_DECLARE_METATYPE(Kind)

class TestAnswerLimits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void oversizedHead_data();
    void oversizedHead();
};

void TestAnswerLimits::initTestCase()
{
    // A failure here makes QTest skip the test functions, so none of them opens sockets on the
    // host's own network.
    if (!inIsolatedNamespace())
        QFAIL("run through ctest or scripts/netns.sh");
    // Breaks the build if a time-out is ever lowered to PROMPT_MS or below, where a slow failure
    // could no longer be told from a prompt one.
    static_assert(Device::DEFAULT_TIMEOUT > PROMPT_MS
                  && SSDPClient::DEVICE_DESCRIPTION_URL_LOAD_TIMEOUT > PROMPT_MS
                  && PostviewFetcher::POSTVIEW_TIMEOUT > PROMPT_MS
                  && LiveViewDisplay::LIVE_VIEW_STREAM_TIMEOUT > PROMPT_MS);
}

void TestAnswerLimits::oversizedHead_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("head"); // sent, and the connection then held open

    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // One byte over the limit and no line end: the limit has to act while the line is still
    // incomplete, as nothing more arrives.
    const QByteArray longLine(HttpExchange::MAX_LINE_BYTES + 1, 'a');
    // Each line is short and well formed, so only their number is over the limit. No blank line
    // follows, so the headers never end.
    const QByteArray manyLines
        = QByteArray("X-A: b\r\n").repeated(HttpExchange::MAX_HEADER_LINES + 1);
    const struct
    {
        Kind kind;
        const char *name;
    } kinds[] = {{Kind::ApiCall, "API call"},
                 {Kind::Description, "description"},
                 {Kind::Postview, "postview"},
                 {Kind::LiveView, "live view stream"}};
    for (const auto &k : kinds) {
        QTest::addRow("%s, status line beyond the limit", k.name)
            << k.kind << "HTTP/1.1 200 " + longLine;
        QTest::addRow("%s, header line beyond the limit", k.name)
            << k.kind << ok + "Content-Type: " + longLine;
        QTest::addRow("%s, too many header lines", k.name) << k.kind << ok + manyLines;
    }
}

void TestAnswerLimits::oversizedHead()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, head);
    // The handler holds the stream address by reference and is made before the server has an
    // address; both are filled in below, ahead of the first request.
    QUrl streamUrl;
    QUrl postviewUrl;
    ScriptedHttpServer http([&](const ScriptedRequest &request) {
        ScriptedResponse response;
        const QString method = QJsonDocument::fromJson(request.body)
                                   .object()
                                   .value(QLatin1String("method"))
                                   .toString();
        // Only the request under test gets the oversized head. The others are answered normally so
        // that, for instance, live view gets as far as asking for its stream.
        const bool target = (kind == Kind::ApiCall && method == QLatin1String("actTakePicture"))
            || (kind == Kind::Description && request.path == "/dd.xml")
            || (kind == Kind::Postview && request.path == "/postview.jpg")
            || (kind == Kind::LiveView && request.path == "/stream");
        if (target) {
            response.action = ScriptedResponse::Action::Raw;
            response.body = head;
        } else if (method == QLatin1String("startLiveview")) {
            response.body = R"({"result": [")" + streamUrl.toEncoded() + R"("], "id": 1})";
        } else {
            response.body = R"({"result": [0], "id": 1})";
        }
        return response;
    });
    streamUrl = http.url(QStringLiteral("/stream"));
    postviewUrl = http.url(QStringLiteral("/postview.jpg"));
    // Counts a request if the path is equal or the body contains the text, so one helper serves
    // both paths and API method names. The quotes in "\"stopLiveview\"" match the whole name in
    // JSON.
    const auto requestsTo = [&http](const QByteArray &needle) {
        int n = 0;
        for (const ScriptedRequest &request : http.requests())
            n += request.path == needle || request.body.contains(needle);
        return n;
    };
    Device device(describeCameraAt(http.url(QStringLiteral("/sony"))));
    QSignalSpy events(&device, &Device::apiCallEvent);

    switch (kind) {
    case Kind::ApiCall: {
        device.actTakePicture();
        QTRY_VERIFY_WITH_TIMEOUT(!eventsOf(events, QStringLiteral("actTakePicture")).isEmpty(),
                                 PROMPT_MS);
        const ApiCallEvent event = eventsOf(events, QStringLiteral("actTakePicture")).first();
        QVERIFY(!event.success);
        QVERIFY(!event.json);
        break;
    }
    case Kind::Description: {
        camsim::SsdpResponder responder;
        QString error;
        QVERIFY2(responder.start(QHostAddress::LocalHost, &error), qPrintable(error));
        responder.setAnswer(http.url(QStringLiteral("/dd.xml")), QStringLiteral("uuid:test"));
        SSDPClient client;
        QSignalSpy found(&client, &SSDPClient::ssdpEvent);
        client.start();
        // Discovery gets its own wait, and PROMPT_MS starts only once the description has been
        // asked for. A camera whose description cannot be read must then end in a single
        // NOT_FOUND.
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo("/dd.xml") == 1, SSDPClient::SSDP_TIMEOUT);
        QTRY_COMPARE_WITH_TIMEOUT(found.count(), 1, PROMPT_MS);
        QCOMPARE(found.at(0).at(0).value<SSDPEvent>().type, QLatin1String(SSDPEvent::NOT_FOUND));
        break;
    }
    case Kind::Postview: {
        PostviewFetcher fetcher;
        QSignalSpy fetched(&fetcher, &PostviewFetcher::pictureFetched);
        fetcher.setDevice(&device);
        // Made by hand, so that the fetcher starts on a picture address without a picture being
        // taken. The address sits in an array within the result array.
        const QJsonValue answer
            = QJsonDocument::fromJson(R"({"result": [[")" + postviewUrl.toEncoded() + R"("]]})")
                  .object();
        Q_EMIT device.apiCallEvent(
            ApiCallEvent {QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE), true, answer});
        QVERIFY(fetcher.isFetching());
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo("/postview.jpg") == 1, PROMPT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(!fetcher.isFetching(), PROMPT_MS);
        // The fetch has to end without handing on a picture.
        QCOMPARE(fetched.count(), 0);
        break;
    }
    case Kind::LiveView: {
        LiveViewDisplay display;
        display.init(&device);
        display.startLiveView();
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo("/stream") == 1, PROMPT_MS);
        // The failed stream is stopped (and started again after a pause).
        const int stops = requestsTo("\"stopLiveview\"");
        // Compared with the count just read, so a stop sent earlier does not satisfy the wait.
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo("\"stopLiveview\"") > stops, PROMPT_MS);
        display.forceStop();
        break;
    }
    }
}

QTEST_MAIN(TestAnswerLimits)
#include "tst_answerlimits.moc"
