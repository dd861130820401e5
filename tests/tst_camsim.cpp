// The simulator is the peer of every networked test: these check the parts of it that the
// application's tests lean on, with plain Qt clients.
#include "CameraSimulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkReply>
#include <QUdpSocket>
#include <QXmlStreamReader>
#include <QtTest>

using namespace camsim;

// Lets addColumn() and QFETCH carry these enums inside a QVariant. The macro specialises a Qt
// template, so it has to stay outside the unnamed namespace below.
Q_DECLARE_METATYPE(SsdpAnswerStyle)
Q_DECLARE_METATYPE(ApiFault::Kind)
Q_DECLARE_METATYPE(StreamFault::Kind)

namespace {

// The empty line at the end closes the request. ssdpAnswer() makes its variants by replacing the
// ST value as text, so the spelling here and there must stay the same.
const QByteArray SEARCH = "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\n"
                          "MAN: \"ssdp:discover\"\r\nMX: 3\r\n"
                          "ST: urn:schemas-sony-com:service:ScalarWebAPI:1\r\n\r\n";

// Inserts params into the JSON as it stands, so the caller passes a whole array with its brackets.
// body("getEvent", "[true]") gives method getEvent, params [true], id 1 and version "1.0". The
// fixed id is what apiAnswers() expects back.
QByteArray body(const QString &method, const QByteArray &params = "[]",
                const QByteArray &version = "1.0")
{
    return "{\"method\": \"" + method.toUtf8() + "\", \"params\": " + params
        + ", \"id\": 1, \"version\": \"" + version + "\"}";
}

// Looks at the reply's state first, because a spy made after finished() was emitted would wait for
// a signal that does not come again. True only means that the reply is over; one that failed is
// finished too.
bool finishes(QNetworkReply *reply, int timeoutMs = 10000)
{
    if (reply->isFinished())
        return true;
    QSignalSpy spy(reply, &QNetworkReply::finished);
    return spy.wait(timeoutMs);
}

// The JSON answer of a finished reply (empty object when not JSON).
QJsonObject json(QNetworkReply *reply)
{
    // Reading empties the reply, so the answer of a reply can be taken only once.
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// A failed call is answered with an array of code and text. An answer without one gives 0, and so
// does the empty object left by a timeout, so success is better shown by the presence of "result".
int errorCode(const QJsonObject &answer)
{
    return answer.value("error").toArray().at(0).toInt();
}

// A camera reached directly, already in remote shooting.
SimulatorConfig inRemoteShooting()
{
    SimulatorConfig config;
    // These tests use the endpoint address straight from the simulator and need no discovery. With
    // needsStartRecMode off, the shooting methods can be called without startRecMode first.
    config.ssdpEnabled = false;
    config.needsStartRecMode = false;
    return config;
}

// One packet of the live view stream: 8 bytes of common header, 128 bytes of payload header, the
// JPEG and then the padding. Of the padding only the length is kept.
struct Packet
{
    QByteArray commonHeader; // 8 bytes
    QByteArray payloadHeader; // 128 bytes
    QByteArray jpeg;
    int padding = 0;

    // Compares just the fixed bytes at the start of each header. Sizes and sequence number may
    // hold anything, so a packet with an empty JPEG still counts as valid here.
    bool headersValid() const
    {
        return commonHeader.startsWith("\xFF\x01") && payloadHeader.startsWith("\x24\x35\x68\x79");
    }
    int sequence() const
    {
        // The number is stored with the high byte first, so the bytes 01 2C give 1 * 256 + 44 =
        // 300. The casts matter where char is signed, as a byte of 0x80 or more would otherwise
        // turn negative and spoil the result.
        return static_cast<uchar>(commonHeader[2]) << 8 | static_cast<uchar>(commonHeader[3]);
    }
};

// Cuts a live view stream into packets, trusting the size fields even where a start code
// is broken, so that a test can look at a faulty packet and the ones behind it.
class PacketReader
{
public:
    explicit PacketReader(QNetworkReply *reply)
        : m_reply(reply)
    { }

    // Returns the next whole packet, or nothing when the stream has ended or timeoutMs has passed.
    // The time limit covers the entire call, however many pieces the packet arrives in. Bytes
    // beyond the packet stay in the buffer for the next call.
    std::optional<Packet> next(int timeoutMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            // Reads before waiting, since data that arrived earlier has already had its
            // readyRead() and might not cause another.
            m_buffer += m_reply->readAll();
            // 136 is the 8 bytes of common header plus the 128 of payload header. The size fields
            // can only be read once both are complete.
            if (m_buffer.size() >= 136) {
                const auto b = [&](int i) {
                    return static_cast<uchar>(m_buffer[i]);
                };
                // The JPEG size follows the 4-byte start code of the payload header, so it begins
                // at byte 8 + 4 = 12. It takes three bytes, highest first: 00 1F 40 means 8000.
                // The padding length is the single byte after it.
                const int jpegSize = b(12) << 16 | b(13) << 8 | b(14);
                const int padding = b(15);
                if (m_buffer.size() >= 136 + jpegSize + padding) {
                    Packet p {m_buffer.left(8), m_buffer.mid(8, 128), m_buffer.mid(136, jpegSize),
                              padding};
                    // The padding has to go as well, or the next packet would begin inside it and
                    // every later header would be read from the wrong place.
                    m_buffer.remove(0, 136 + jpegSize + padding);
                    return p;
                }
            }
            const qint64 left = timeoutMs - t.elapsed();
            // The end of the stream is looked at only after the buffer has been searched, so whole
            // packets that arrived before the end are still handed out.
            if (m_reply->isFinished() || left <= 0
                || !QSignalSpy(m_reply, &QIODevice::readyRead).wait(static_cast<int>(left)))
                return std::nullopt;
        }
    }

private:
    // Borrowed: the caller owns the reply and must keep it alive as long as the reader is used.
    QNetworkReply *m_reply;
    QByteArray m_buffer;
};

} // namespace

// Each test starts its own simulator on its own configuration, so faults, logs and camera state do
// not carry over. The network manager is the one thing they share.
class TestCamSim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ssdpAnswer_data();
    void ssdpAnswer();
    void ssdpTwoCameras();
    void description_data();
    void description();
    void startRecModeChangesAvailableList();
    void apiAnswers_data();
    void apiAnswers();
    void longPollHeldUntilChange();
    void longPollAnswersChangeMadeBetweenPolls();
    void zoomMovesUntilStopped();
    void pictureAnsweredBeforeIdle();
    void streamSplitsIntoStampedPackets();
    void streamPacketFaults_data();
    void streamPacketFaults();
    void apiFaults_data();
    void apiFaults();
    void streamEnds_data();
    void streamEnds();

private:
    // Sends the request and returns at once, which lets a test leave a poll hanging while it does
    // something else. The caller owns the reply.
    QNetworkReply *call(CameraSimulator &sim, const QByteArray &requestBody)
    {
        QNetworkRequest r(sim.cameraEndpointUrl());
        r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return m_nam.post(r, requestBody);
    }
    // Runs the event loop until the answer is there. A timeout gives an empty object, in which a
    // check for "result" fails.
    QJsonObject callAndWait(CameraSimulator &sim, const QByteArray &requestBody)
    {
        std::unique_ptr<QNetworkReply> reply(call(sim, requestBody));
        if (!finishes(reply.get()))
            return {};
        return json(reply.get());
    }
    QList<QByteArray> search(const QByteArray &datagram, int expectedAnswers, int waitMs);

    // Keeps connections open between requests to the same simulator. apiFaults() depends on this
    // to meet a fault on a connection already in use.
    QNetworkAccessManager m_nam;
};

// Sends one datagram to the SSDP multicast group and collects what comes back, until there are
// enough answers or the time is up. Where silence is expected the whole of waitMs passes, so such
// callers give a short one. More than expectedAnswers may be returned when several are pending
// together.
QList<QByteArray> TestCamSim::search(const QByteArray &datagram, int expectedAnswers, int waitMs)
{
    QUdpSocket socket;
    // Port 0 lets the system choose a free port. Answers to a search go to the port it was sent
    // from, so this socket receives them without joining the group.
    if (!socket.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        return {};
    QSignalSpy spy(&socket, &QUdpSocket::readyRead);
    socket.writeDatagram(datagram, QHostAddress(QStringLiteral("239.255.255.250")), 1900);
    QList<QByteArray> answers;
    QElapsedTimer t;
    t.start();
    while (answers.size() < expectedAnswers && t.elapsed() < waitMs) {
        // The time may run out between the loop test and this line, so the wait is held at 1 ms or
        // more instead of becoming zero or negative.
        spy.wait(static_cast<int>(std::max<qint64>(1, waitMs - t.elapsed())));
        // One readyRead() can stand for several datagrams, so all that are pending are taken
        // before waiting again.
        while (socket.hasPendingDatagrams())
            answers.append(socket.receiveDatagram().data());
    }
    return answers;
}

void TestCamSim::ssdpAnswer_data()
{
    QTest::addColumn<SsdpAnswerStyle>("style");
    QTest::addColumn<QByteArray>("st");
    QTest::addColumn<QByteArray>("locationHeader"); // empty: no location line; "-": no answer

    const QByteArray st = "urn:schemas-sony-com:service:ScalarWebAPI:1";
    QTest::newRow("normal") << SsdpAnswerStyle::Normal << st << QByteArray("LOCATION: ");
    // A search for everything is answered as well, and the test expects the answer to name the
    // camera's own service in its ST line, not "ssdp:all".
    QTest::newRow("ssdp:all") << SsdpAnswerStyle::Normal << QByteArray("ssdp:all")
                              << QByteArray("LOCATION: ");
    // The simulator is in its normal style here; it stays silent because the search asks for a
    // service it does not offer.
    QTest::newRow("other service type")
        << SsdpAnswerStyle::Normal << QByteArray("upnp:rootdevice") << QByteArray("-");
    QTest::newRow("no location") << SsdpAnswerStyle::NoLocation << st << QByteArray();
    QTest::newRow("lower-case location")
        << SsdpAnswerStyle::LowerCaseLocation << st << QByteArray("Location: ");
    QTest::newRow("silent") << SsdpAnswerStyle::Silent << st << QByteArray("-");
}

// Checks the search answer line by line, since the application has to parse it as raw text. Rows
// without an answer end early, after showing that the search did reach the simulator.
void TestCamSim::ssdpAnswer()
{
    QFETCH(SsdpAnswerStyle, style);
    QFETCH(QByteArray, st);
    QFETCH(QByteArray, locationHeader);

    SimulatorConfig config;
    // Fixed so that the USN line can be compared as a whole.
    config.uuid = QStringLiteral("00000000-0000-0000-0000-000000000001");
    CameraSimulator sim(config);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    sim.setSsdpAnswerStyle(style);

    QByteArray datagram = SEARCH;
    datagram.replace("urn:schemas-sony-com:service:ScalarWebAPI:1", st);
    const bool answers = locationHeader != "-";
    // An expected answer ends the wait when it arrives, so its limit can be generous. A missing
    // one always costs the full time, hence the shorter limit.
    const QList<QByteArray> got = search(datagram, 1, answers ? 5000 : 1000);
    // The search is logged even when it is left unanswered, which tells a silent camera from one
    // that was never reached.
    QCOMPARE(sim.datagrams().size(), 1);
    QCOMPARE(sim.datagrams().first().bytes, datagram);
    if (!answers) {
        QVERIFY(got.isEmpty());
        return;
    }
    QCOMPARE(got.size(), 1);
    const QByteArray answer = got.first();
    QVERIFY(answer.startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(answer.endsWith("\r\n\r\n"));
    // Every line ends in CR LF: split at LF, each piece must end in CR.
    QList<QByteArray> lines = answer.chopped(2).split('\n');
    // Removing the final CR LF leaves the text ending in the LF of the last header, so the split
    // yields an empty last piece that is no line. "A\r\nB\r\n" splits into "A\r", "B\r" and "".
    lines.removeLast();
    QList<QByteArray> locations;
    for (QByteArray &line : lines) {
        QVERIFY2(line.endsWith('\r'), line.constData());
        line.chop(1);
        // Collected without regard to case so that a location line in any spelling is found. The
        // exact spelling is compared further down with the row's locationHeader.
        if (line.toUpper().startsWith("LOCATION:"))
            locations.append(line);
    }
    QVERIFY(lines.contains("ST: urn:schemas-sony-com:service:ScalarWebAPI:1"));
    QVERIFY(lines.contains("USN: uuid:00000000-0000-0000-0000-000000000001::"
                           "urn:schemas-sony-com:service:ScalarWebAPI:1"));
    QVERIFY(lines.contains("CACHE-CONTROL: max-age=1800"));
    if (locationHeader.isEmpty()) {
        QVERIFY(locations.isEmpty());
        return;
    }
    QCOMPARE(locations.size(), 1);
    QVERIFY(locations.first().startsWith(locationHeader));
    const QUrl url(QString::fromUtf8(locations.first().mid(locationHeader.size())));
    QCOMPARE(url, sim.descriptionUrl());
}

// Two simulators listen for the same multicast search, so one datagram must bring an answer from
// each. Their HTTP ports must differ, or both description addresses would lead to the same camera.
void TestCamSim::ssdpTwoCameras()
{
    SimulatorConfig a;
    a.model = QStringLiteral("A");
    SimulatorConfig b;
    b.model = QStringLiteral("B");
    CameraSimulator simA(a);
    CameraSimulator simB(b);
    QVERIFY2(simA.start(), qPrintable(simA.errorString()));
    QVERIFY2(simB.start(), qPrintable(simB.errorString()));
    QVERIFY(simA.httpPort() != simB.httpPort());

    const QList<QByteArray> got = search(SEARCH, 2, 5000);
    QCOMPARE(got.size(), 2);
    // A set, because the order of the two answers is not fixed. One camera answering twice would
    // leave a single entry and fail the comparison.
    QSet<QByteArray> locations;
    for (const QByteArray &answer : got) {
        for (const QByteArray &line : answer.split('\n')) {
            // The 10 is the length of "LOCATION: ". Splitting at LF leaves a CR at the end, which
            // trimmed() removes.
            if (line.startsWith("LOCATION: "))
                locations.insert(line.mid(10).trimmed());
        }
    }
    QCOMPARE(
        locations,
        (QSet<QByteArray> {simA.descriptionUrl().toEncoded(), simB.descriptionUrl().toEncoded()}));
}

void TestCamSim::description_data()
{
    QTest::addColumn<SimulatorConfig::AvPrefix>("prefix");
    QTest::addColumn<bool>("oneLine");
    QTest::addColumn<bool>("withCamera");

    QTest::newRow("vendor block") << SimulatorConfig::AvPrefix::OnVendorBlock << false << true;
    QTest::newRow("root, one line") << SimulatorConfig::AvPrefix::OnRoot << true << true;
    QTest::newRow("no camera service") << SimulatorConfig::AvPrefix::OnRoot << false << false;
}

// Reads the device description with a namespace-aware parser and checks that the variants differ
// only in form: where the av prefix is declared, whether the text has line breaks and whether the
// camera service is listed.
void TestCamSim::description()
{
    QFETCH(SimulatorConfig::AvPrefix, prefix);
    QFETCH(bool, oneLine);
    QFETCH(bool, withCamera);

    SimulatorConfig config;
    config.ssdpEnabled = false;
    config.avPrefix = prefix;
    config.descriptionOnOneLine = oneLine;
    config.describeCameraService = withCamera;
    config.model = QStringLiteral("SIM-CAM 7");
    CameraSimulator sim(config);
    QVERIFY(sim.start());

    std::unique_ptr<QNetworkReply> reply(m_nam.get(QNetworkRequest(sim.descriptionUrl())));
    QVERIFY(finishes(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    const QByteArray xml = reply->readAll();
    QCOMPARE(xml.trimmed().count('\n') == 0, oneLine);

    const QString av = QStringLiteral("urn:schemas-sony-com:av");
    QXmlStreamReader r(xml);
    QStringList services;
    QStringList urls;
    QString friendlyName;
    // Stays -1 if the prefix is never declared, which matches neither expected depth.
    int avDeclarationDepth = -1;
    QStringList open; // element path, "av:" marking the vendor namespace
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // Marked by the namespace address and not by the prefix in the text, so an element
            // counts as the vendor's only if its prefix is really bound.
            open.append((r.namespaceUri() == av ? "av:" : "") + r.name().toString());
            // The element has just been added to the path, so the path's length is its depth: 1
            // for the root element.
            for (const QXmlStreamNamespaceDeclaration &ns : r.namespaceDeclarations()) {
                if (ns.prefix() == QLatin1String("av") && ns.namespaceUri() == av)
                    avDeclarationDepth = static_cast<int>(open.size());
            }
        } else if (r.isEndElement()) {
            open.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            if (open.last() == "friendlyName")
                friendlyName = r.text().toString();
            else if (open.last() == "av:X_ScalarWebAPI_ServiceType")
                services.append(r.text().toString());
            else if (open.last() == "av:X_ScalarWebAPI_ActionList_URL")
                urls.append(r.text().toString());
        }
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    QCOMPARE(friendlyName, config.model);
    // root = 1, device = 2, X_ScalarWebAPI_DeviceInfo = 3
    QCOMPARE(avDeclarationDepth, prefix == SimulatorConfig::AvPrefix::OnRoot ? 1 : 3);
    QCOMPARE(services.contains(QStringLiteral("camera")), withCamera);
    // The guide service is there in all rows, so the row without a camera still describes a device
    // with services and not an empty list.
    QVERIFY(services.contains(QStringLiteral("guide")));
    // Each service must come with its address; a count that differs would mean that one of the two
    // elements is missing somewhere.
    QCOMPARE(urls.size(), services.size());
    for (const QString &u : urls)
        QCOMPARE(QUrl(u), sim.actionListUrl());
}

// Follows the list of callable methods through its changes: the basic list on connecting, the full
// one after startRecMode, a shorter one in movie mode and the basic one again after leaving remote
// shooting.
void TestCamSim::startRecModeChangesAvailableList()
{
    SimulatorConfig config;
    config.ssdpEnabled = false;
    CameraSimulator sim(config);
    QVERIFY(sim.start());

    const QStringList basic {"getVersions",         "getMethodTypes", "getApplicationInfo",
                             "getAvailableApiList", "getEvent",       "startRecMode",
                             "stopRecMode"};
    // Asks with false, which is answered at once instead of being held until something changes.
    // The method names are in the first entry of the result.
    const auto listed = [&] {
        const QJsonObject a = callAndWait(sim, body("getEvent", "[false]"));
        return a.value("result")
            .toArray()
            .at(0)
            .toObject()
            .value("names")
            .toVariant()
            .toStringList();
    };
    QCOMPARE(listed(), basic);
    // A shooting call before startRecMode is refused with error 1, and the count below shows that
    // it took no picture.
    QCOMPARE(errorCode(callAndWait(sim, body("actTakePicture"))), 1);
    QCOMPARE(sim.picturesTaken(), 0);

    QCOMPARE(callAndWait(sim, body("startRecMode")).value("result").toArray(), QJsonArray {0});
    QVERIFY(sim.isInRemoteShooting());
    QStringList after = listed();
    QVERIFY(!after.contains("startRecMode"));
    for (const char *m :
         {"stopRecMode", "actTakePicture", "startLiveview", "actZoom", "setExposureCompensation",
          "setIsoSpeedRate", "setWhiteBalance", "setShootMode", "getAvailableWhiteBalance"})
        QVERIFY2(after.contains(m), m);
    // The list sent over the network must match the simulator's own, since tests may read either.
    QCOMPARE(after, sim.availableApiList());

    // Movie mode takes the still shutter and the setters out of the list.
    QVERIFY(callAndWait(sim, body("setShootMode", "[\"movie\"]")).contains("result"));
    after = listed();
    QVERIFY(!after.contains("actTakePicture"));
    QVERIFY(!after.contains("setIsoSpeedRate"));
    QVERIFY(after.contains("setShootMode"));

    sim.leaveRemoteShooting();
    QCOMPARE(listed(), basic);
}

// Rows with an error also name a value to look at where the call could have changed one; it must
// then still hold its initial value, such as AUTO or 0.
void TestCamSim::apiAnswers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("error"); // 0: success
    QTest::addColumn<QString>("check"); // accessor to compare after the call
    QTest::addColumn<QString>("expected");

    QTest::newRow("unknown method") << body("getFancyMode") << 12 << ""
                                    << "";
    QTest::newRow("wrong version") << body("getEvent", "[false]", "1.4") << 14 << ""
                                   << "";
    QTest::newRow("iso in candidates") << body("setIsoSpeedRate", "[\"800\"]") << 0 << "iso"
                                       << "800";
    // Well formed but not among the candidates, so it is refused and the ISO stays at AUTO.
    QTest::newRow("iso not a candidate") << body("setIsoSpeedRate", "[\"123\"]") << 3 << "iso"
                                         << "AUTO";
    QTest::newRow("ev index") << body("setExposureCompensation", "[-3]") << 0 << "ev"
                              << "-3";
    // One step above the highest index of 9. The call is refused; the value is not cut down to 9.
    QTest::newRow("ev beyond max") << body("setExposureCompensation", "[10]") << 3 << "ev"
                                   << "0";
    // The index has to be a JSON number. Text that looks like a number is refused, so a client
    // that quotes it is noticed.
    QTest::newRow("ev as text") << body("setExposureCompensation", "[\"2\"]") << 3 << "ev"
                                << "0";
    QTest::newRow("white balance") << body("setWhiteBalance", "[\"Shade\",false,-1]") << 0 << "wb"
                                   << "Shade";
    // The call takes three parameters, so the mode alone is an error even though the mode itself
    // exists.
    QTest::newRow("white balance mode only") << body("setWhiteBalance", "[\"Shade\"]") << 3 << "wb"
                                             << "Auto WB";
    QTest::newRow("exposure mode") << body("setExposureMode", "[\"Manual\"]") << 0 << "mode"
                                   << "Manual";
    QTest::newRow("zoom 1shot") << body("actZoom", "[\"in\",\"1shot\"]") << 0 << "zoom"
                                << "10";
    QTest::newRow("zoom bad direction") << body("actZoom", "[\"up\",\"1shot\"]") << 3 << "zoom"
                                        << "0";
    QTest::newRow("getEvent without bool") << body("getEvent", "[1]") << 3 << ""
                                           << "";
}

void TestCamSim::apiAnswers()
{
    QFETCH(QByteArray, request);
    QFETCH(int, error);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    SimulatorConfig config = inRemoteShooting();
    CameraSimulator sim(config);
    QVERIFY(sim.start());
    const QJsonObject a = callAndWait(sim, request);
    // This also fails if no answer came at all, because an empty object gives 0.
    QCOMPARE(a.value("id").toInt(), 1);
    if (error == 0) {
        QVERIFY2(a.value("result").isArray(), QJsonDocument(a).toJson().constData());
        QVERIFY(!a.contains("error"));
    } else {
        QCOMPARE(errorCode(a), error);
        QVERIFY(!a.value("error").toArray().at(1).toString().isEmpty());
    }
    // Taken after the call, so it shows the effect of the request. Values are turned into text so
    // that one column can serve them all.
    const QMap<QString, QString> state {{"iso", sim.isoSpeedRate()},
                                        {"ev", QString::number(sim.exposureCompensation())},
                                        {"wb", sim.whiteBalanceMode()},
                                        {"mode", sim.exposureMode()},
                                        {"zoom", QString::number(sim.zoomPosition())}};
    if (!check.isEmpty())
        QCOMPARE(state.value(check), expected);
}

// Checks the rules for a held getEvent: one poll may wait at a time, a change releases it, and a
// client that hangs up frees the place. The growing request counts make sure that each poll has
// reached the simulator before the next step.
void TestCamSim::longPollHeldUntilChange()
{
    SimulatorConfig config = inRemoteShooting();
    // Ten minutes, far beyond the test's own limits, so a held poll can only be released by a
    // change and not by the hold time running out.
    config.longPollHoldMs = 600000;
    CameraSimulator sim(config);
    QVERIFY(sim.start());

    // The first poll reports the state at once; the next one waits for a change.
    QVERIFY(callAndWait(sim, body("getEvent", "[true]")).contains("result"));
    std::unique_ptr<QNetworkReply> held(call(sim, body("getEvent", "[true]")));
    // Waits until the held poll is logged. Without this the next poll could arrive first and be
    // held in its place.
    QTRY_COMPARE(sim.apiRequests("getEvent").size(), 2);
    const QJsonObject second = callAndWait(sim, body("getEvent", "[true]"));
    // A second poll while one is waiting is turned away with this code, and the waiting one is
    // left alone.
    QCOMPARE(errorCode(second), 40402);
    QVERIFY(!held->isFinished());

    QCOMPARE(callAndWait(sim, body("setShootMode", "[\"movie\"]")).value("result").toArray(),
             QJsonArray {0});
    QVERIFY(finishes(held.get()));
    const QJsonArray result = json(held.get()).value("result").toArray();
    // The result has a fixed number of slots, and each kind of event keeps its place. The shoot
    // mode is in slot 21.
    QCOMPARE(result.size(), 35);
    QCOMPARE(result[21].toObject().value("currentShootMode").toString(), "movie");
    QCOMPARE(result[21].toObject().value("type").toString(), "shootMode");

    // With the first poll answered, a new one is accepted again.
    std::unique_ptr<QNetworkReply> next(call(sim, body("getEvent", "[true]")));
    // Four requests so far: the first, the held one, the refused one and this one.
    QTRY_COMPARE(sim.apiRequests("getEvent").size(), 4);
    sim.leaveRemoteShooting();
    QVERIFY(finishes(next.get()));
    const QJsonArray names
        = json(next.get()).value("result")[0].toObject().value("names").toArray();
    QVERIFY(names.contains("startRecMode"));

    // A poll whose client went away does not block the next one.
    std::unique_ptr<QNetworkReply> abandoned(call(sim, body("getEvent", "[true]")));
    QTRY_COMPARE(sim.apiRequests("getEvent").size(), 5);
    abandoned->abort();
    std::unique_ptr<QNetworkReply> after(call(sim, body("getEvent", "[true]")));
    // Being logged does not yet mean being accepted; a refused poll is logged too. The full result
    // of 35 slots at the end is what shows that this one was held and answered.
    QTRY_COMPARE(sim.apiRequests("getEvent").size(), 6);
    sim.setShootMode(QStringLiteral("still"));
    QVERIFY(finishes(after.get()));
    QCOMPARE(json(after.get()).value("result").toArray().size(), 35);
}

// A zoom begun with "start" goes on by itself until "stop" arrives. The test stops it on the way
// and then uses a long poll as proof that nothing moves any more.
void TestCamSim::zoomMovesUntilStopped()
{
    SimulatorConfig config = inRemoteShooting();
    config.longPollHoldMs = 500;
    CameraSimulator sim(config);
    QVERIFY(sim.start());

    QVERIFY(callAndWait(sim, body("actZoom", "[\"in\",\"start\"]")).contains("result"));
    QTRY_VERIFY(sim.zoomPosition() >= 20);
    QVERIFY(callAndWait(sim, body("actZoom", "[\"in\",\"stop\"]")).contains("result"));
    const int stopped = sim.zoomPosition();
    // Below 100 the zoom has not run to its end, so it was the stop call that ended the movement.
    QVERIFY(stopped < 100);
    const QJsonArray seen = callAndWait(sim, body("getEvent", "[true]")).value("result").toArray();
    QCOMPARE(seen[2].toObject().value("zoomPosition").toInt(), stopped);
    // Nothing moves any more: the next poll is only answered when its hold time is over.
    QElapsedTimer t;
    t.start();
    QVERIFY(callAndWait(sim, body("getEvent", "[true]")).contains("result"));
    // A movement would have released the poll early. The 50 ms below the hold time allow for timer
    // inaccuracy.
    QVERIFY(t.elapsed() >= 450);
    QCOMPARE(sim.zoomPosition(), stopped);
}

// Nothing that happens between two polls may be lost. The simulator is set to report changes
// alone, so the slots that are not null show exactly what changed since the previous answer.
void TestCamSim::longPollAnswersChangeMadeBetweenPolls()
{
    SimulatorConfig config = inRemoteShooting();
    config.eventAnswersOnlyChanges = true;
    config.longPollHoldMs = 400;
    CameraSimulator sim(config);
    QVERIFY(sim.start());

    QVERIFY(callAndWait(sim, body("getEvent", "[true]")).contains("result"));
    // Changed while no poll is waiting: the next poll must still hear of it, at once.
    sim.setShootMode(QStringLiteral("movie"));
    QElapsedTimer t;
    t.start();
    QJsonArray result = callAndWait(sim, body("getEvent", "[true]")).value("result").toArray();
    // Quicker than the hold time, so the answer came from the remembered change and not from the
    // poll running out.
    QVERIFY(t.elapsed() < 400);
    QCOMPARE(result.size(), 35);
    QCOMPARE(result[21].toObject().value("currentShootMode").toString(), "movie");
    QVERIFY(result[1].isNull()); // unchanged slots left out
    QVERIFY(!result[0].isNull()); // movie mode changed the list

    // Nothing changes: answered when the hold time is over, every slot null.
    t.restart();
    result = callAndWait(sim, body("getEvent", "[true]")).value("result").toArray();
    QVERIFY(t.elapsed() >= 350);
    QCOMPARE(result.size(), 35);
    QVERIFY(
        std::all_of(result.begin(), result.end(), [](const QJsonValue &v) { return v.isNull(); }));
}

// A picture's answer arrives while the camera is still busy. For 600 ms the answer is due at about
// 300 ms, with the status going from StillCapturing to StillSaving and then to IDLE.
void TestCamSim::pictureAnsweredBeforeIdle()
{
    SimulatorConfig config = inRemoteShooting();
    config.pictureDurationMs = 600;
    CameraSimulator sim(config);
    QVERIFY(sim.start());

    QElapsedTimer t;
    t.start();
    std::unique_ptr<QNetworkReply> picture(call(sim, body("actTakePicture")));
    // The second call below is only refused as busy if the first has already begun, so the test
    // waits for the status first.
    QTRY_COMPARE(sim.cameraStatus(), QStringLiteral("StillCapturing"));
    QCOMPARE(errorCode(callAndWait(sim, body("actTakePicture"))), 40401);
    QVERIFY(finishes(picture.get()));
    QVERIFY(t.elapsed() >= 250);
    QCOMPARE(sim.cameraStatus(), QStringLiteral("StillSaving"));
    const QJsonArray result = json(picture.get()).value("result").toArray();
    const QUrl postview(result[0].toArray()[0].toString());
    QVERIFY(postview.isValid());
    // Just the first call took a picture; the one refused with 40401 is not counted.
    QCOMPARE(sim.picturesTaken(), 1);
    QTRY_COMPARE(sim.cameraStatus(), QStringLiteral("IDLE"));

    // The address in the answer must lead to a real picture, as a client goes on to load it.
    std::unique_ptr<QNetworkReply> image(m_nam.get(QNetworkRequest(postview)));
    QVERIFY(finishes(image.get()));
    QVERIFY(!QImage::fromData(image->readAll(), "JPG").isNull());
}

// Cuts ten packets from a live stream and checks that each holds a whole picture with a stamp that
// can be read back. The stamps let other tests measure delay and lost frames.
void TestCamSim::streamSplitsIntoStampedPackets()
{
    SimulatorConfig config = inRemoteShooting();
    config.liveViewSize = QSize(320, 240);
    // Padding that is not zero shows that its length is really used; a reader that ignored it
    // would find no valid header in the second packet.
    config.liveViewPaddingSize = 7;
    CameraSimulator sim(config);
    QVERIFY(sim.start());

    const QJsonObject started = callAndWait(sim, body("startLiveview"));
    const QUrl url(started.value("result").toArray().at(0).toString());
    QVERIFY(url.isValid());
    QVERIFY(sim.isLiveViewRunning());
    std::unique_ptr<QNetworkReply> stream(m_nam.get(QNetworkRequest(url)));
    PacketReader reader(stream.get());
    QList<Packet> packets;
    QList<FrameStamp> stamps;
    for (int i = 0; i < 10; ++i) {
        const std::optional<Packet> p = reader.next();
        QVERIFY(p);
        QVERIFY(p->headersValid());
        QCOMPARE(p->padding, 7);
        QCOMPARE(QImage::fromData(p->jpeg, "JPG").size(), config.liveViewSize);
        const std::optional<FrameStamp> stamp = CameraSimulator::readFrameStamp(p->jpeg);
        QVERIFY(stamp);
        // The stamp holds wall clock time, so it is compared with the current time and not with an
        // elapsed timer. Five seconds leave room for a slow machine.
        QVERIFY(std::abs(stamp->sendTimeMs - QDateTime::currentMSecsSinceEpoch()) < 5000);
        packets.append(*p);
        stamps.append(*stamp);
    }
    for (int i = 1; i < stamps.size(); ++i) {
        // Frame numbers need only grow, so the sender may leave a frame out. The packet sequence
        // has to rise by exactly one, as it counts what was sent.
        QVERIFY(stamps[i].frameNumber > stamps[i - 1].frameNumber);
        QVERIFY(stamps[i].sendTimeMs >= stamps[i - 1].sendTimeMs);
        QCOMPARE(packets[i].sequence(), packets[i - 1].sequence() + 1);
    }
    QCOMPARE(sim.liveViewStreamCount(), 1);
}

void TestCamSim::streamPacketFaults_data()
{
    QTest::addColumn<StreamFault::Kind>("kind");

    QTest::newRow("common header") << StreamFault::Kind::BadCommonHeader;
    QTest::newRow("payload header") << StreamFault::Kind::BadPayloadHeader;
    QTest::newRow("zero jpeg") << StreamFault::Kind::ZeroJpeg;
}

// A fault spoils a single packet in a stream and leaves its size fields true, so the packets
// behind it can still be read. That is what lets a test expect a client to recover after one bad
// packet.
void TestCamSim::streamPacketFaults()
{
    QFETCH(StreamFault::Kind, kind);

    SimulatorConfig config = inRemoteShooting();
    config.liveViewSize = QSize(160, 120);
    CameraSimulator sim(config);
    QVERIFY(sim.start());
    const QUrl url(callAndWait(sim, body("startLiveview")).value("result")[0].toString());
    // Recognises the packet for the kind under test. An empty JPEG counts only with valid headers
    // and some padding, so that it is not mistaken for a broken header.
    const auto faulty = [kind](const Packet &p) {
        switch (kind) {
        case StreamFault::Kind::BadCommonHeader:
            return static_cast<uchar>(p.commonHeader[0]) != 0xFF;
        case StreamFault::Kind::BadPayloadHeader:
            return !p.payloadHeader.startsWith("\x24\x35\x68\x79");
        default:
            return p.jpeg.isEmpty() && p.padding > 0 && p.headersValid();
        }
    };

    std::unique_ptr<QNetworkReply> first(m_nam.get(QNetworkRequest(url)));
    PacketReader reader(first.get());
    std::optional<Packet> p = reader.next();
    QVERIFY(p && !faulty(*p));
    StreamFault fault;
    fault.kind = kind;
    sim.setStreamFault(fault);
    // Packets sent before the fault was set may still be on their way.
    int normalBefore = 0;
    while ((p = reader.next()) && !faulty(*p))
        ++normalBefore;
    // The loop ends on a faulty packet or on the end of the stream, and this tells them apart.
    QVERIFY(p);
    QVERIFY(normalBefore < 3);
    const int faultySequence = p->sequence();
    p = reader.next();
    QVERIFY(p && !faulty(*p) && p->headersValid());
    // The bad packet uses up a sequence number like any other, so no gap appears after it.
    QCOMPARE(p->sequence(), faultySequence + 1);
    QVERIFY(!QImage::fromData(p->jpeg, "JPG").isNull());

    // A stream opened while the fault is set gets it as well, until it is cleared.
    std::unique_ptr<QNetworkReply> second(m_nam.get(QNetworkRequest(url)));
    PacketReader secondReader(second.get());
    p = secondReader.next();
    QVERIFY(p && faulty(*p));
    // A default fault clears the setting, so a stream opened from now on begins with a normal
    // packet.
    sim.setStreamFault({});
    std::unique_ptr<QNetworkReply> third(m_nam.get(QNetworkRequest(url)));
    p = PacketReader(third.get()).next();
    QVERIFY(p && !faulty(*p));
}

void TestCamSim::apiFaults_data()
{
    QTest::addColumn<ApiFault::Kind>("kind");
    QTest::addColumn<bool>("transportError");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<bool>("parses");

    // The status is 200 although the transfer fails: the header was sent before the connection
    // closed. A client that looks only at the status would take this for success.
    QTest::newRow("connection closed") << ApiFault::Kind::CloseConnection << true << 200 << false;
    QTest::newRow("403") << ApiFault::Kind::Http403 << true << 403 << false;
    QTest::newRow("html page") << ApiFault::Kind::HtmlErrorPage << true << 500 << false;
    QTest::newRow("malformed json") << ApiFault::Kind::MalformedJson << false << 200 << false;
    // The transport succeeds and the JSON parses, so the "error" member is the only sign of
    // failure.
    QTest::newRow("error answer") << ApiFault::Kind::ErrorAnswer << false << 200 << true;
    QTest::newRow("delay") << ApiFault::Kind::Delay << false << 200 << true;
}

// Each kind of fault must look to a plain client as the row says, apply to one request and then be
// gone. The fields for delay and error text are filled in for all rows, but only the matching kind
// is checked for them.
void TestCamSim::apiFaults()
{
    QFETCH(ApiFault::Kind, kind);
    QFETCH(bool, transportError);
    QFETCH(int, httpStatus);
    QFETCH(bool, parses);

    SimulatorConfig config = inRemoteShooting();
    CameraSimulator sim(config);
    QVERIFY(sim.start());
    // Warm the connection: a fault must show even on a reused one, where a client that
    // got nothing back would quietly resend.
    QVERIFY(callAndWait(sim, body("getVersions")).contains("result"));
    ApiFault fault;
    fault.kind = kind;
    fault.delayMs = 500;
    fault.errorCode = 40400;
    fault.errorText = QStringLiteral("Shooting fail");
    // Limits the fault to one request, which the last call of the test relies on.
    fault.times = 1;
    sim.setApiFault(QStringLiteral("actTakePicture"), fault);

    QElapsedTimer t;
    t.start();
    std::unique_ptr<QNetworkReply> reply(call(sim, body("actTakePicture")));
    QVERIFY(finishes(reply.get()));
    QCOMPARE(reply->error() != QNetworkReply::NoError, transportError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), httpStatus);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &parseError);
    QCOMPARE(parseError.error == QJsonParseError::NoError, parses);
    if (kind == ApiFault::Kind::ErrorAnswer)
        QCOMPARE(doc.object().value("error").toArray(), (QJsonArray {40400, "Shooting fail"}));
    if (kind == ApiFault::Kind::Delay) {
        QVERIFY(t.elapsed() >= 450);
        QVERIFY(doc.object().value("result").isArray());
    }
    // A client that resent the request by itself would show up here as a second entry.
    QCOMPARE(sim.apiRequests("actTakePicture").size(), 1);
    // Only the delayed call is carried out. With the other kinds the request is logged but no
    // picture is taken.
    QCOMPARE(sim.picturesTaken(), kind == ApiFault::Kind::Delay ? 1 : 0);

    // The fault was for one request only.
    QTRY_COMPARE(sim.cameraStatus(), QStringLiteral("IDLE"));
    QVERIFY(callAndWait(sim, body("actTakePicture")).contains("result"));
}

void TestCamSim::streamEnds_data()
{
    QTest::addColumn<StreamFault::Kind>("kind");
    QTest::addColumn<bool>("transportError");

    QTest::newRow("orderly end") << StreamFault::Kind::OrderlyEnd << false;
    QTest::newRow("dropped mid-packet") << StreamFault::Kind::CloseConnection << true;
}

// Ends a running stream in two ways. After an orderly end the reply finishes without an error; a
// cut in the middle of a packet must show as a transport error.
void TestCamSim::streamEnds()
{
    QFETCH(StreamFault::Kind, kind);
    QFETCH(bool, transportError);

    SimulatorConfig config = inRemoteShooting();
    config.liveViewSize = QSize(160, 120);
    CameraSimulator sim(config);
    QVERIFY(sim.start());
    const QUrl url(callAndWait(sim, body("startLiveview")).value("result")[0].toString());
    std::unique_ptr<QNetworkReply> stream(m_nam.get(QNetworkRequest(url)));
    QSignalSpy frames(&sim, &CameraSimulator::framesSent);
    // Waits for frames to be sent, so the fault hits a stream that is really running and not a
    // request still being opened.
    QVERIFY(frames.wait(5000));
    StreamFault fault;
    fault.kind = kind;
    sim.setStreamFault(fault);
    QVERIFY(finishes(stream.get()));
    QCOMPARE(stream->error() != QNetworkReply::NoError, transportError);
    // The simulator may notice the end a little later than the client, so the count is given time
    // to drop.
    QTRY_COMPARE(sim.liveViewStreamCount(), 0);
}

// No GUI application is needed, even though the tests decode JPEG data, because QImage works
// without one.
QTEST_GUILESS_MAIN(TestCamSim)
#include "tst_camsim.moc"
