// Discovery against the simulator and scripted peers. Runs in its own network namespace
// with 10.77.0.2 and 192.168.77.5 added to the loopback.
#include "CameraSimulator.h"
#include "ScriptedHttpServer.h"
#include "cameraremoteapi/DeviceUtil.h"
#include "cameraremoteapi/SSDPClient.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QtTest>

using namespace camsim;

namespace {

// Compared byte for byte with what the client sends. Each line ends in CR LF and an empty line
// closes the request, as in HTTP.
const QByteArray kSearch = "M-SEARCH * HTTP/1.1\r\n"
                           "HOST: 239.255.255.250:1900\r\n"
                           "MAN: \"ssdp:discover\"\r\n"
                           "MX: 3\r\n"
                           "ST: urn:schemas-sony-com:service:ScalarWebAPI:1\r\n"
                           "\r\n";

// Builds a device description with one service. Both arguments go in without escaping, so they
// must be valid XML text. The endpoint expected from it is the action list, a slash and the
// service type; the tests compare only its text, so nothing has to listen on port 9.
QByteArray descriptionXml(const QByteArray &serviceType,
                          const QByteArray &actionList = "http://127.0.0.1:9/sony")
{
    return "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
           "<av:X_ScalarWebAPI_DeviceInfo xmlns:av=\"urn:schemas-sony-com:av\">"
           "<av:X_ScalarWebAPI_ServiceList><av:X_ScalarWebAPI_Service>"
           "<av:X_ScalarWebAPI_ServiceType>"
        + serviceType
        + "</av:X_ScalarWebAPI_ServiceType>"
          "<av:X_ScalarWebAPI_ActionList_URL>"
        + actionList
        + "</av:X_ScalarWebAPI_ActionList_URL>"
          "</av:X_ScalarWebAPI_Service></av:X_ScalarWebAPI_ServiceList>"
          "</av:X_ScalarWebAPI_DeviceInfo></device></root>";
}

// Answers every M-SEARCH on the loopback with one scripted datagram, sent from `from`.
class SsdpResponder
{
public:
    // One socket listens and a second one answers, so the sender address seen by the client can be
    // chosen freely through the second argument.
    explicit SsdpResponder(QByteArray answer, const QHostAddress &from = QHostAddress::LocalHost)
        : m_answer(std::move(answer))
    {
        // The SSDP port is shared, so that binding also works when another listener on this host
        // has it open.
        m_socket.bind(QHostAddress::AnyIPv4, SSDPClient::SSDP_PORT,
                      QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        // Joined on the loopback interface by name; without the membership, searches sent to the
        // group there would not be delivered to this socket.
        m_socket.joinMulticastGroup(QHostAddress(QLatin1String(SSDPClient::SSDP_ADDRESS)),
                                    QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
        // Port 0 lets the system choose a free one. The address bound here becomes the source
        // address of the answer.
        m_from.bind(from, 0);
        // Capturing this is fine without a context object: the socket is a member, so the
        // connection ends together with the responder.
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            // Several datagrams may wait behind one readyRead, and the signal does not come again
            // while one is left unread, so the queue is emptied.
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_socket.receiveDatagram();
                // Anything else sent to the group is ignored. The answer goes straight to the
                // searching socket's own address and port, not to the group.
                if (datagram.data().startsWith("M-SEARCH"))
                    m_from.writeDatagram(m_answer, datagram.senderAddress(),
                                         datagram.senderPort());
            }
        });
    }
    // The constructor cannot report a failed bind, so a test asks here. An address that this host
    // does not have leaves the second socket unbound.
    bool isBound() const
    {
        return m_socket.state() == QAbstractSocket::BoundState
            && m_from.state() == QAbstractSocket::BoundState;
    }

private:
    QByteArray m_answer;
    QUdpSocket m_socket;
    QUdpSocket m_from;
};

// The argument is inserted without its final line break and may itself contain CR LF, which is how
// rows put two LOCATION lines into one answer.
QByteArray answerWithLocationLine(const QByteArray &locationLine)
{
    return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\n" + locationLine
        + "\r\nSERVER: Test/1.0 UPnP/1.0\r\nST: "
          "urn:schemas-sony-com:service:ScalarWebAPI:1\r\n\r\n";
}

// Does no range check; callers first make sure that the spy has recorded an event at that index.
SSDPEvent eventAt(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(0).value<SSDPEvent>();
}

// "(none)" stands for no endpoint, so that a failed comparison shows both sides.
QString endpointOf(const SSDPEvent &event)
{
    return event.deviceDescriptionXML.cameraEndpointUrl().value_or(QStringLiteral("(none)"));
}

// Keeps the order of the log, so a comparison checks the order of the attempts as well as their
// source addresses.
QStringList peers(const QList<LogEntry> &entries)
{
    QStringList result;
    for (const LogEntry &entry : entries)
        result.append(entry.peer.toString());
    return result;
}

// Counts GET requests whatever their path; the comparison adds 1 or 0 for each log entry.
int descriptionFetches(const CameraSimulator &sim)
{
    int count = 0;
    for (const LogEntry &entry : sim.log())
        count += entry.kind == LogEntry::Kind::Http && entry.httpMethod == QLatin1String("GET");
    return count;
}

// The simulator is returned even if it failed to start, with the reason in the log, so the result
// is never null.
std::unique_ptr<CameraSimulator> startSimulator(SimulatorConfig config = {})
{
    auto sim = std::make_unique<CameraSimulator>(config);
    if (!sim->start())
        qWarning() << "simulator:" << sim->errorString();
    return sim;
}

} // namespace

// The client sends one search from each local address in turn, takes the first answer, fetches the
// description it points to and reports a single event. The tests follow that path from both ends:
// a spy sees what is reported, while the simulator's log or the scripted HTTP server shows what
// was sent. The static parsing functions are tested without a network.
class TestSSDPClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void orderAddresses_data();
    void orderAddresses();
    void parseLocation_data();
    void parseLocation();
    void failsAtOnce_data();
    void failsAtOnce();
    void oneDatagramPerAddress();
    void simulatorAnswer_data();
    void simulatorAnswer();
    void firstDatagramWins_data();
    void firstDatagramWins();
    void description_data();
    void description();
    void namesHost_data();
    void namesHost();
    void cameraHost_data();
    void cameraHost();
    void forceStopWhileSearching();
    void forceStopWhileFetching();
};

// QTest calls this slot before the others, and a failure here keeps the test functions from
// running, so no search is sent outside the namespace.
void TestSSDPClient::initTestCase()
{
    // Multicast leaves on every interface: only ever inside the isolated namespace.
    if (qEnvironmentVariable("SORVANE_IN_NETNS") != QLatin1String("1"))
        QFAIL("run through ctest or scripts/netns.sh");
}

// The rule behind the rows: addresses starting with "10." move to the front with the order kept
// inside both groups, then an address equal to its direct neighbour is dropped.
void TestSSDPClient::orderAddresses_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("example") << QStringList {"192.168.1.5", "10.0.0.2", "10.0.0.2", "172.16.0.3"}
                             << QStringList {"10.0.0.2", "192.168.1.5", "172.16.0.3"};
    QTest::newRow("10. listed last")
        << QStringList {"172.16.0.3", "127.0.0.1", "10.1.1.1", "10.0.0.9"}
        << QStringList {"10.1.1.1", "10.0.0.9", "172.16.0.3", "127.0.0.1"};
    // Only direct neighbours are compared, so an address that returns after another one is kept
    // and searched from twice.
    QTest::newRow("repeat further away stays")
        << QStringList {"192.168.1.5", "172.16.0.3", "192.168.1.5"}
        << QStringList {"192.168.1.5", "172.16.0.3", "192.168.1.5"};
    QTest::newRow("neighbours only after reordering")
        << QStringList {"10.0.0.2", "192.168.1.5", "10.0.0.2"}
        << QStringList {"10.0.0.2", "192.168.1.5"};
    QTest::newRow("100. is not 10.")
        << QStringList {"100.64.0.1", "10.0.0.1"} << QStringList {"10.0.0.1", "100.64.0.1"};
    QTest::newRow("none") << QStringList {} << QStringList {};
}

void TestSSDPClient::orderAddresses()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, expected);
    QCOMPARE(SSDPClient::orderAddresses(listed), expected);
}

// The rule behind the rows: the first line that begins with exactly "LOCATION:" decides, and the
// address is its text from "http" on, with blanks at the end removed.
void TestSSDPClient::parseLocation_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected"); // null: no usable address

    QTest::newRow("plain") << answerWithLocationLine("LOCATION: http://10.0.0.1:64321/dd.xml")
                           << "http://10.0.0.1:64321/dd.xml";
    QTest::newRow("blanks around the address")
        << answerWithLocationLine("LOCATION:   \t http://10.0.0.1/dd.xml \t  ")
        << "http://10.0.0.1/dd.xml";
    QTest::newRow("no blank after the colon")
        << answerWithLocationLine("LOCATION:http://10.0.0.1/dd.xml") << "http://10.0.0.1/dd.xml";
    // The search for "http" skips whatever stands between the colon and the address, here a blank
    // and an angle bracket.
    QTest::newRow("text before http is skipped")
        << answerWithLocationLine("LOCATION: <http://10.0.0.1/dd.xml") << "http://10.0.0.1/dd.xml";
    QTest::newRow("first LOCATION line wins")
        << answerWithLocationLine("LOCATION: http://a/1.xml\r\nLOCATION: http://b/2.xml")
        << "http://a/1.xml";
    // The header name is matched with its case, so other spellings count as no address.
    // simulatorAnswer() checks the same over the network.
    QTest::newRow("lower-case header")
        << answerWithLocationLine("Location: http://10.0.0.1/dd.xml") << QString();
    QTest::newRow("blank before the colon")
        << answerWithLocationLine("LOCATION : http://10.0.0.1/dd.xml") << QString();
    // The header has to start the line; a leading blank is enough to miss it.
    QTest::newRow("blank before the header")
        << answerWithLocationLine(" LOCATION: http://10.0.0.1/dd.xml") << QString();
    QTest::newRow("no http in the line")
        << answerWithLocationLine("LOCATION: /dd.xml") << QString();
    // The search stops at the first matching line even if that line holds no address, and does not
    // go on to the next.
    QTest::newRow("matching line without http, later one ignored")
        << answerWithLocationLine("LOCATION: none\r\nLOCATION: http://b/2.xml") << QString();
    QTest::newRow("no LOCATION at all") << answerWithLocationLine("USN: uuid:1") << QString();
    // An empty datagram gives no address, as does an answer without the header.
    QTest::newRow("empty datagram") << QByteArray() << QString();
}

void TestSSDPClient::parseLocation()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    const auto location = SSDPClient::parseLocation(answer);
    // A null string in the table corresponds to an empty optional, so presence is compared before
    // the value.
    QCOMPARE(location.has_value(), !expected.isNull());
    // Reading an empty optional is undefined, so the value is compared only when there is one.
    if (location)
        QCOMPARE(*location, expected);
}

void TestSSDPClient::failsAtOnce_data()
{
    QTest::addColumn<QStringList>("addresses");

    // An empty list ends the search before any socket is needed, and it is reported like a search
    // that found nothing.
    QTest::newRow("no address") << QStringList {};
    // Binding fails on the first address; the second one must not be tried.
    QTest::newRow("first address not on this host") << QStringList {"10.99.0.1", "127.0.0.1"};
}

void TestSSDPClient::failsAtOnce()
{
    QFETCH(QStringList, addresses);
    SimulatorConfig config;
    auto sim = startSimulator(config);
    // A silent simulator still logs the searches it receives, so it can show that none was sent.
    sim->setSsdpAnswerStyle(SsdpAnswerStyle::Silent);
    // The second argument replaces the lookup of the host's own addresses. The list is captured by
    // value, so the function does not depend on this scope.
    SSDPClient client(nullptr, [addresses] { return addresses; });
    QSignalSpy spy(&client, &SSDPClient::ssdpEvent);

    client.start();
    // Checked without running the event loop: a failure to begin is reported from inside start().
    // Callers must connect to the signal before calling it.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(eventAt(spy, 0).type, QLatin1String(SSDPEvent::NOT_FOUND));
    // The client counts as stopped once it has reported, even though nobody called forceStop().
    QVERIFY(client.isForceStopped());
    QVERIFY(!spy.wait(1000));
    QCOMPARE(sim->datagrams().size(), 0);
}

void TestSSDPClient::oneDatagramPerAddress()
{
    auto sim = startSimulator();
    sim->setSsdpAnswerStyle(SsdpAnswerStyle::Silent);
    // Built without an address function, so it uses the addresses of the host, here the three that
    // the namespace provides.
    SSDPClient client;
    QSignalSpy spy(&client, &SSDPClient::ssdpEvent);
    QElapsedTimer clock;
    clock.start();

    client.start();
    // Three attempts of about 5000 ms need some 15 seconds, so 30 leaves ample room.
    QVERIFY(spy.wait(30000));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(eventAt(spy, 0).type, QLatin1String(SSDPEvent::NOT_FOUND));
    // Three attempts at 4700 ms make 14100. The allowance of 300 ms per attempt is for timers that
    // fire slightly early.
    QVERIFY2(elapsed >= 3 * 4700, qPrintable(QString::number(elapsed)));

    const QList<LogEntry> datagrams = sim->datagrams();
    // The 10. address comes first through orderAddresses(). The inner parentheses keep the macro
    // from splitting the list at its commas.
    QCOMPARE(peers(datagrams), (QStringList {"10.77.0.2", "127.0.0.1", "192.168.77.5"}));
    for (int i = 0; i < datagrams.size(); ++i) {
        QCOMPARE(datagrams.at(i).bytes, kSearch);
        if (i > 0) {
            // The next search leaves only after the previous attempt has run out, so the addresses
            // are not tried at the same time. The upper limit shows that no further pause is
            // added.
            const qint64 gap = datagrams.at(i).timeMs - datagrams.at(i - 1).timeMs;
            QVERIFY2(gap >= 4700 && gap < 8000, qPrintable(QString::number(gap)));
        }
    }
    // The last address brings one report for the whole search, not one for each attempt.
    QVERIFY(!spy.wait(500));
}

void TestSSDPClient::simulatorAnswer_data()
{
    QTest::addColumn<int>("avPrefix");
    QTest::addColumn<bool>("oneLine");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("found");

    // The enums travel through the table as int and are cast back in the test.
    const int onVendorBlock = int(SimulatorConfig::AvPrefix::OnVendorBlock);
    const int onRoot = int(SimulatorConfig::AvPrefix::OnRoot);
    // The prefix may be declared on the element that uses it or further up on the root; both are
    // valid XML and have to give the same endpoint.
    QTest::newRow("av declared on the vendor block")
        << onVendorBlock << false << int(SsdpAnswerStyle::Normal) << true;
    QTest::newRow("av declared on the root")
        << onRoot << false << int(SsdpAnswerStyle::Normal) << true;
    QTest::newRow("description on one line")
        << onVendorBlock << true << int(SsdpAnswerStyle::Normal) << true;
    // An answer without a usable address is reported as NOT_FOUND at once; the client does not
    // wait for a better one.
    QTest::newRow("lower-case Location")
        << onVendorBlock << false << int(SsdpAnswerStyle::LowerCaseLocation) << false;
    QTest::newRow("no LOCATION") << onVendorBlock << false << int(SsdpAnswerStyle::NoLocation)
                                 << false;
}

void TestSSDPClient::simulatorAnswer()
{
    QFETCH(int, avPrefix);
    QFETCH(bool, oneLine);
    QFETCH(int, style);
    QFETCH(bool, found);
    SimulatorConfig config;
    config.avPrefix = SimulatorConfig::AvPrefix(avPrefix);
    config.descriptionOnOneLine = oneLine;
    auto sim = startSimulator(config);
    sim->setSsdpAnswerStyle(SsdpAnswerStyle(style));
    SSDPClient client;
    QSignalSpy spy(&client, &SSDPClient::ssdpEvent);

    client.start();
    // Well inside the first attempt's 5000 ms: the answer itself decides.
    QVERIFY(spy.wait(4000));
    QCOMPARE(spy.count(), 1);
    const SSDPEvent event = eventAt(spy, 0);
    // One datagram in either case: any answer ends the search, so the remaining addresses are not
    // tried.
    QCOMPARE(sim->datagrams().size(), 1);
    if (found) {
        QCOMPARE(event.type, QLatin1String(SSDPEvent::FOUND));
        // The endpoint comes out of the fetched description, so equality shows that search, fetch
        // and parsing worked together.
        QCOMPARE(endpointOf(event), sim->cameraEndpointUrl().toString());
        QCOMPARE(descriptionFetches(*sim), 1);
    } else {
        QCOMPARE(event.type, QLatin1String(SSDPEvent::NOT_FOUND));
        // Without an address in the answer there is nothing to fetch, so the simulator sees no
        // GET.
        QCOMPARE(descriptionFetches(*sim), 0);
    }
    QVERIFY(client.isForceStopped());
    // Also shows that the time-out of the first attempt was cancelled or ignored as far as this
    // short window can tell.
    QVERIFY(!spy.wait(500));
}

void TestSSDPClient::firstDatagramWins_data()
{
    QTest::addColumn<int>("fast");
    QTest::newRow("first simulator answers first") << 0;
    QTest::newRow("second simulator answers first") << 1;
}

void TestSSDPClient::firstDatagramWins()
{
    QFETCH(int, fast);
    std::unique_ptr<CameraSimulator> sims[2];
    for (int i = 0; i < 2; ++i) {
        SimulatorConfig config;
        // Two loopback addresses let both simulators receive the same search and still be told
        // apart by their endpoints.
        config.address
            = QHostAddress(i == 0 ? QStringLiteral("127.0.0.1") : QStringLiteral("127.0.0.2"));
        sims[i] = startSimulator(config);
    }
    // Delays the one that should lose: with fast = 0 that is sims[1], with fast = 1 it is sims[0].
    sims[1 - fast]->setSsdpAnswerDelayMs(700);
    SSDPClient client;
    QSignalSpy spy(&client, &SSDPClient::ssdpEvent);

    client.start();
    QVERIFY(spy.wait(4000));
    QCOMPARE(eventAt(spy, 0).type, QLatin1String(SSDPEvent::FOUND));
    QCOMPARE(endpointOf(eventAt(spy, 0)), sims[fast]->cameraEndpointUrl().toString());
    // The window of 1500 ms is longer than the 700 ms delay, so the late answer arrives within it
    // and must not cause a second report.
    QVERIFY(!spy.wait(1500));
    for (const auto &sim : sims)
        QCOMPARE(sim->datagrams().size(), 1); // both were asked
    // The slower simulator answered, but its description was not requested.
    QCOMPARE(descriptionFetches(*sims[1 - fast]), 0);
}

void TestSSDPClient::description_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused");
    // FOUND and an endpoint are separate matters: a readable description without a camera service
    // is reported as FOUND with no endpoint.
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("endpoint");
    // The least time the report may take; 0 where the outcome does not depend on a time-out.
    QTest::addColumn<int>("minMs");

    const int answer = int(ScriptedResponse::Action::Answer);
    QTest::newRow("camera service") << answer << 200 << descriptionXml("camera") << false << true
                                    << "http://127.0.0.1:9/sony/camera" << 0;
    QTest::newRow("no camera service")
        << answer << 200 << descriptionXml("guide") << false << true << "(none)" << 0;
    QTest::newRow("not XML") << answer << 200 << QByteArray("<html><body>oops") << false << false
                             << "(none)" << 0;
    QTest::newRow("empty body") << answer << 200 << QByteArray() << false << false << "(none)" << 0;
    // The body is a valid camera description, so only the HTTP status can be the reason for the
    // refusal.
    QTest::newRow("error status with an XML page")
        << answer << 404 << descriptionXml("camera") << false << false << "(none)" << 0;
    QTest::newRow("connection dropped") << int(ScriptedResponse::Action::Drop) << 0 << QByteArray()
                                        << false << false << "(none)" << 0;
    QTest::newRow("connection refused")
        << answer << 200 << descriptionXml("camera") << true << false << "(none)" << 0;
    // The padding is an XML comment placed before the closing tag, so the document stays well
    // formed and its size is the only thing wrong with it. The padding alone already reaches the
    // limit.
    QByteArray oversized = descriptionXml("camera");
    oversized.insert(oversized.lastIndexOf("</root>"),
                     "<!--" + QByteArray(SSDPClient::MAX_DESCRIPTION_BYTES, 'a') + "-->");
    QTest::newRow("beyond the size limit")
        << answer << 200 << oversized << false << false << "(none)" << 0;
    // The server accepts the request and stays silent. The factor 0.93 allows for a timer that
    // fires a little early.
    QTest::newRow("idle for the whole load time-out")
        << int(ScriptedResponse::Action::Hold) << 0 << QByteArray() << false << false << "(none)"
        << int(SSDPClient::DEVICE_DESCRIPTION_URL_LOAD_TIMEOUT * 0.93);
    // A byte a second never lets the idle time-out run out; the deadline ends it.
    QTest::newRow("dripped for longer than the deadline")
        << int(ScriptedResponse::Action::Drip) << 200 << descriptionXml("camera") << false << false
        << "(none)" << int(SSDPClient::DEVICE_DESCRIPTION_DEADLINE * 0.93);
}

void TestSSDPClient::description()
{
    QFETCH(int, action);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);
    QFETCH(bool, found);
    QFETCH(QString, endpoint);
    QFETCH(int, minMs);
    // The handler refers to the fetched values by reference; they are declared before the server
    // and so outlive it.
    ScriptedHttpServer http([&](const ScriptedRequest &) {
        ScriptedResponse response;
        response.action = ScriptedResponse::Action(action);
        response.status = status;
        response.body = body;
        response.contentType = "text/xml";
        return response;
    });
    QUrl location = http.url(QStringLiteral("/dd.xml"));
    // Listening on port 0 gets a free port number, and the listener is closed at the end of this
    // block. Nothing accepts connections there any more, so the client is refused.
    if (refused) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        location.setPort(closed.serverPort());
    }
    // The blanks around the address check the trimming on the whole path and not just in
    // parseLocation().
    SsdpResponder responder(answerWithLocationLine("LOCATION:  " + location.toEncoded() + " \t "));
    QVERIFY(responder.isBound());
    SSDPClient client;
    QSignalSpy spy(&client, &SSDPClient::ssdpEvent);
    QElapsedTimer clock;
    clock.start();

    client.start();
    // Has to outlast the slowest rows, in which the load time-out or the overall deadline ends the
    // fetch.
    QVERIFY(spy.wait(20000));
    QCOMPARE(spy.count(), 1);
    const SSDPEvent event = eventAt(spy, 0);
    QCOMPARE(event.type, QLatin1String(found ? SSDPEvent::FOUND : SSDPEvent::NOT_FOUND));
    QCOMPARE(endpointOf(event), endpoint);
    // Only the lower bound is checked: it shows that the client waited for the time-out and did
    // not give up for another reason.
    QVERIFY2(clock.elapsed() >= minMs, qPrintable(QString::number(clock.elapsed())));
    // The HTTP client itself may send a GET again on a dropped connection.
    QCOMPARE(http.requests().isEmpty(), refused);
    for (const ScriptedRequest &request : http.requests())
        QCOMPARE(request.path, QByteArray("/dd.xml"));
    QVERIFY(!spy.wait(500));
}

void TestSSDPClient::namesHost_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("names");

    // Only the host is compared; the port and path in the URL play no part, as the next row shows
    // with another port.
    QTest::newRow("same address") << "http://10.0.0.1:64321/dd.xml" << "10.0.0.1" << true;
    QTest::newRow("other port, same host") << "http://10.0.0.1:8080/sony" << "10.0.0.1" << true;
    QTest::newRow("other address") << "http://10.0.0.2/dd.xml" << "10.0.0.1" << false;
    QTest::newRow("loopback from a camera") << "http://127.0.0.1/dd.xml" << "10.0.0.1" << false;
    QTest::newRow("localhost") << "http://localhost:8080/x" << "127.0.0.1" << true;
    QTest::newRow("LOCALHOST") << "http://LOCALHOST/x" << "127.0.0.1" << true;
    QTest::newRow("localhost from a camera") << "http://localhost/x" << "10.0.0.1" << false;
    QTest::newRow("IPv6 loopback") << "http://[::1]:8080/x" << "127.0.0.1" << true;
    // An IPv4 address wrapped in IPv6 form is compared by the IPv4 address inside it.
    QTest::newRow("IPv4-mapped") << "http://[::ffff:10.0.0.1]/x" << "10.0.0.1" << true;
    // Addresses are compared by value and not as text, so two spellings of fe80::1 match.
    QTest::newRow("IPv6, other form") << "http://[fe80:0::0:1]/x" << "fe80::1" << true;
    QTest::newRow("IPv6, other address") << "http://[fe80::2]/x" << "fe80::1" << false;
    // Other names are not matched to an address, so a camera has to give its address in numbers.
    QTest::newRow("a name") << "http://camera.local/x" << "10.0.0.1" << false;
    // The host must match as a whole; beginning with the sender's address is not enough.
    QTest::newRow("a name that reads like the address")
        << "http://10.0.0.1.example/x" << "10.0.0.1" << false;
    QTest::newRow("no host") << "file:///etc/passwd" << "10.0.0.1" << false;
    // The port is above 65535, so QUrl treats the whole URL as invalid and it names no host.
    QTest::newRow("not a URL") << "http://10.0.0.1:99999/x" << "10.0.0.1" << false;
    // The empty text makes a null QHostAddress. An unknown sender matches nothing, not even
    // 0.0.0.0.
    QTest::newRow("no sender") << "http://0.0.0.0/x" << "" << false;
}

void TestSSDPClient::namesHost()
{
    QFETCH(QString, url);
    QFETCH(QString, address);
    QFETCH(bool, names);
    QCOMPARE(DeviceUtil::namesHost(QUrl(url), QHostAddress(address)), names);
}

// The description address must be on the host that answered, and the description's
// endpoint too; anything else is no camera, and a LOCATION elsewhere is not fetched.
void TestSSDPClient::cameraHost_data()
{
    // The source address of the search answer, which is what the client compares the two URLs
    // with.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("locationHost"); // the server runs on 127.0.0.1
    QTest::addColumn<QByteArray>("actionList");
    // Tells the two refusals apart: a wrong LOCATION is refused before any request, a wrong
    // endpoint only after the description has been read.
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<bool>("found");

    QTest::newRow("all on the camera")
        << "127.0.0.1" << "127.0.0.1" << QByteArray("http://127.0.0.1:9/sony") << true << true;
    QTest::newRow("localhost") << "127.0.0.1" << "localhost"
                               << QByteArray("http://localhost:9/sony") << true << true;
    QTest::newRow("answer from another host")
        << "127.0.0.2" << "127.0.0.1" << QByteArray("http://127.0.0.1:9/sony") << false << false;
    QTest::newRow("answer from another address of this host")
        << "10.77.0.2" << "127.0.0.1" << QByteArray("http://127.0.0.1:9/sony") << false << false;
    // Gives NOT_FOUND, unlike a description without a camera service, which is FOUND with no
    // endpoint.
    QTest::newRow("endpoint on another host")
        << "127.0.0.1" << "127.0.0.1" << QByteArray("http://127.0.0.2:9/sony") << true << false;
    QTest::newRow("endpoint named") << "127.0.0.1" << "127.0.0.1"
                                    << QByteArray("http://camera.local/sony") << true << false;
}

void TestSSDPClient::cameraHost()
{
    QFETCH(QString, from);
    QFETCH(QString, locationHost);
    QFETCH(QByteArray, actionList);
    QFETCH(bool, fetched);
    QFETCH(bool, found);
    ScriptedHttpServer http([&](const ScriptedRequest &) {
        ScriptedResponse response;
        response.body = descriptionXml("camera", actionList);
        return response;
    });
    QUrl location = http.url(QStringLiteral("/dd.xml"));
    // Only the host is replaced and the port stays, so the URL still leads to the running server.
    // Where no fetch is expected, it is the client that declined.
    location.setHost(locationHost);
    SsdpResponder responder(answerWithLocationLine("LOCATION: " + location.toEncoded()),
                            QHostAddress(from));
    QVERIFY(responder.isBound());
    // A single search address keeps the run short and leaves the sender of the answer as the only
    // thing that varies.
    SSDPClient client(nullptr, [] { return QStringList {QStringLiteral("127.0.0.1")}; });
    QSignalSpy spy(&client, &SSDPClient::ssdpEvent);

    client.start();
    QVERIFY(spy.wait(4000));
    QCOMPARE(eventAt(spy, 0).type, QLatin1String(found ? SSDPEvent::FOUND : SSDPEvent::NOT_FOUND));
    if (found)
        QCOMPARE(endpointOf(eventAt(spy, 0)), QString(actionList + "/camera"));
    // An exact count: one request when LOCATION passes, even if the endpoint is then refused, and
    // none otherwise.
    QCOMPARE(http.requests().size(), fetched ? 1 : 0);
}

void TestSSDPClient::forceStopWhileSearching()
{
    auto sim = startSimulator();
    sim->setSsdpAnswerStyle(SsdpAnswerStyle::Silent);
    SSDPClient client;
    QSignalSpy spy(&client, &SSDPClient::ssdpEvent);

    client.start();
    // Waits until the first search has arrived, so the stop falls in the middle of an attempt.
    QTRY_COMPARE_WITH_TIMEOUT(sim->datagrams().size(), 1, 3000);
    // A stop from outside ends the search without a report, whereas a search that ends by itself
    // sends NOT_FOUND.
    client.forceStop();
    client.forceStop(); // harmless again
    // Past the attempt time-out: no next address, no report.
    QVERIFY(!spy.wait(SSDPClient::SSDP_TIMEOUT + 1500));
    // Still the first datagram only: the attempt's time-out did not move on to the next address.
    QCOMPARE(sim->datagrams().size(), 1);
}

void TestSSDPClient::forceStopWhileFetching()
{
    // Declared before the server, whose callback holds a reference to it, so the client is still
    // there for as long as the callback can run.
    SSDPClient client;
    ScriptedHttpServer http([](const ScriptedRequest &) {
        ScriptedResponse response;
        response.body = descriptionXml("camera");
        // Holds the answer back, so the fetch is still open when the client is stopped.
        response.delayMs = 200;
        return response;
    });
    // Stops the client as soon as the server has the request, a moment that a timer in the test
    // could not hit reliably.
    http.onRequest = [&client](const ScriptedRequest &) {
        client.forceStop();
    };
    SsdpResponder responder(
        answerWithLocationLine("LOCATION: " + http.url(QStringLiteral("/dd.xml")).toEncoded()));
    QSignalSpy spy(&client, &SSDPClient::ssdpEvent);

    client.start();
    QTRY_COMPARE_WITH_TIMEOUT(http.requests().size(), 1, 4000);
    // The window is ten times the 200 ms delay. A description that still arrived would be valid
    // and lead to FOUND, so silence means it was dropped.
    QVERIFY(!spy.wait(2000));
    QVERIFY(client.isForceStopped());
}

// Runs with a plain QCoreApplication: sockets and timers need an event loop, but no display.
QTEST_GUILESS_MAIN(TestSSDPClient)
#include "tst_ssdpclient.moc"
