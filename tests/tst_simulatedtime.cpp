// Timers and the link's clock in simulated time: the order and moments at which timers
// fire, an exchange's time-outs and deadlines, and the Device's poll spacing and retries,
// all at their exact simulated times (and with no real waiting: the retries and
// time-outs here add up to over a minute).
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/HttpExchange.h"
#include "cameraremoteapi/LinkClock.h"
#include "cameraremoteapi/SimulatedTime.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Answers each request after `delayMs` with the bytes `answerFor` gives for its body
// (an empty answer: no answer at all), as `pieces` arrivals `pieceSpacingMs` apart.
class ScriptedTransport : public HttpTransport
{
public:
    // The script is copied into each transport, but openedAtMs and methods point at lists the test
    // owns, which must outlive every transport using them. Either may stay null, and then nothing
    // is recorded.
    struct Script
    {
        std::function<QByteArray(const QByteArray &body)> answerFor;
        int delayMs = 0;
        // At least 1, since open() divides the answer's size by it.
        int pieces = 1;
        int pieceSpacingMs = 0;
        QList<qint64> *openedAtMs = nullptr; // LinkClock time of each request
        QStringList *methods = nullptr;
    };
    ScriptedTransport(QObject *parent, const Script &script)
        : HttpTransport(parent)
        , m_script(script)
    { }

    // Plans the whole exchange at once: the answer is chosen here, and each piece gets its own
    // timer, with delays counted from this call. The URL is ignored, so the script alone decides
    // what comes back.
    void open(const QUrl &, const QByteArray &request) override
    {
        const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
        if (m_script.openedAtMs)
            m_script.openedAtMs->append(LinkClock::msecs());
        if (m_script.methods)
            m_script.methods->append(
                QJsonDocument::fromJson(body).object().value(QLatin1String("method")).toString());
        // Asked once per request, in the order of opening, so a script can count its calls.
        const QByteArray answer = m_script.answerFor(body);
        // Deferred by a zero timer so that the owner hears of the connection only after open() has
        // returned. A peer that never answers still connects, which leaves its silence to the
        // time-outs.
        QTimer::singleShot(0, this, [this] { connected(); });
        if (answer.isEmpty())
            return;
        // Rounded up so that the pieces cover the whole answer: 61 bytes in 5 pieces gives 13
        // each, with 9 left for the last. An answer much shorter than the piece count ends in
        // empty arrivals.
        const qsizetype piece = (answer.size() + m_script.pieces - 1) / m_script.pieces;
        for (int i = 0; i < m_script.pieces; ++i) {
            const bool last = i == m_script.pieces - 1;
            const QByteArray bytes = answer.mid(i * piece, piece);
            QTimer::singleShot(m_script.delayMs + i * m_script.pieceSpacingMs, this,
                               [this, last, bytes] {
                                   // abort() leaves the piece timers running, so pieces that come
                                   // due later must be dropped here.
                                   if (m_aborted)
                                       return;
                                   m_in += bytes;
                                   readyRead();
                                   // Looked at again because the owner may abort from within
                                   // readyRead(), and must then not be told of a close.
                                   if (last && !m_aborted)
                                       closed();
                               });
        }
    }
    qint64 bytesAvailable() const override { return m_in.size(); }
    QByteArray read(qint64 maxBytes) override
    {
        const QByteArray taken = m_in.left(maxBytes);
        m_in.remove(0, taken.size());
        return taken;
    }
    void abort() override { m_aborted = true; }

private:
    Script m_script;
    QByteArray m_in;
    bool m_aborted = false;
};

QByteArray httpAnswer(const QByteArray &body)
{
    // The length is counted from the body, so the receiver can tell a complete answer from one
    // still arriving in pieces.
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
        + body;
}

void useScript(const ScriptedTransport::Script &script)
{
    // The factory keeps its own copy of the script, as the caller's is a local. What the script's
    // pointers and reference captures lead to still belongs to the test.
    setHttpTransportFactory(
        [script](QObject *parent) { return new ScriptedTransport(parent, script); });
}

DeviceDescription cameraDescription()
{
    // The result is dereferenced unchecked, so this text has to stay parseable.
    return *DeviceDescription::parse(R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0"><device>
 <av:X_ScalarWebAPI_DeviceInfo xmlns:av="urn:schemas-sony-com:av">
  <av:X_ScalarWebAPI_ServiceList><av:X_ScalarWebAPI_Service>
   <av:X_ScalarWebAPI_ServiceType>camera</av:X_ScalarWebAPI_ServiceType>
   <av:X_ScalarWebAPI_ActionList_URL>http://127.0.0.1:9/sony</av:X_ScalarWebAPI_ActionList_URL>
  </av:X_ScalarWebAPI_Service></av:X_ScalarWebAPI_ServiceList>
 </av:X_ScalarWebAPI_DeviceInfo></device></root>)");
}

} // namespace

class TestSimulatedTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and data row, dropping the factory whose script may refer to
    // locals of the test just ended.
    void cleanup() { setHttpTransportFactory({}); }
    void timersFireInOrderAtTheirTimes();
    void exchangeTimeouts_data();
    void exchangeTimeouts();
    void pollSpacingAndRetries();
};

void TestSimulatedTime::timersFireInOrderAtTheirTimes()
{
    SimulatedTime *time = SimulatedTime::instance();
    QVERIFY(time);
    QVERIFY(LinkClock::isSimulated());
    // Times are compared relative to this, as the clock need not stand at zero when a test begins.
    const qint64 startMs = LinkClock::msecs();
    LinkElapsedTimer elapsed;
    elapsed.start();
    QStringList fired;
    auto note = [&](const char *name) {
        fired << QStringLiteral("%1@%2").arg(QLatin1String(name)).arg(LinkClock::msecs() - startMs);
    };
    QTimer repeating;
    repeating.setInterval(150);
    QObject::connect(&repeating, &QTimer::timeout, [&] { note("r"); });
    repeating.start();
    QTimer::singleShot(300, [&] { note("c"); });
    QTimer::singleShot(100, [&] {
        note("a");
        // Started while one fires: due from this moment on.
        QTimer::singleShot(50, [&] { note("a2"); });
    });
    QTimer::singleShot(200, [&] { note("b"); });
    QTimer stopped;
    stopped.setSingleShot(true);
    QObject::connect(&stopped, &QTimer::timeout, [&] { note("stopped"); });
    stopped.start(250);
    QTimer::singleShot(120, [&] { stopped.stop(); });

    // At 300 ms, the repeating one (re-armed at 150 ms) comes after the one armed at 0.
    time->advance(320);
    // At 150 ms the repeating timer, armed at 0, comes before a2, armed at 100. The stopped timer
    // was due at 250 but was cancelled at 120, so it must not appear.
    QCOMPARE(fired, QStringList({"a@100", "r@150", "a2@150", "b@200", "c@300", "r@300"}));
    QCOMPARE(elapsed.elapsed(), 320);
    // Last fired at 300, so next due at 450, which is 130 ms after 320.
    QCOMPARE(repeating.remainingTime(), 130);

    // An event loop that would sleep jumps to the next timer instead.
    QSignalSpy ticks(&repeating, &QTimer::timeout);
    QVERIFY(ticks.wait(1000));
    QCOMPARE(LinkClock::msecs() - startMs, 450);
    repeating.stop();
    QCOMPARE(time->timerCount(), 0);
}

void TestSimulatedTime::exchangeTimeouts_data()
{
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<int>("answerDeadlineMs");
    QTest::addColumn<int>("delayMs"); // to the first byte of the answer; -1: none comes
    QTest::addColumn<int>("pieceSpacingMs");
    QTest::addColumn<qint64>("failsAtMs"); // -1: answered
    // As the Device sets them: a call's idle time-out and twice that in all, the long
    // poll's deadline once its answer has begun.
    QTest::newRow("silent peer: idle time-out") << 10000 << 20000 << 0 << -1 << 0 << qint64(10000);
    // Pieces come at 500, 1100, 1700 and 2300 ms. The 600 ms gaps never reach the idle limit, but
    // the deadline falls before the fourth piece.
    QTest::newRow("drip under the idle time-out: overall deadline")
        << 1000 << 2000 << 0 << 500 << 600 << qint64(2000);
    // The first piece at 900 ms just beats the idle limit, and the last comes at 1300 ms.
    QTest::newRow("answer within both") << 1000 << 2000 << 0 << 900 << 100 << qint64(-1);
    // The answer begins at 60000 ms, so its deadline is 80000 ms, while the fifth piece would come
    // only at 84000 ms. The zeros leave the minute of silence before it unlimited.
    QTest::newRow("long poll held, then dripped: answer deadline")
        << 0 << 0 << 20000 << 60000 << 6000 << qint64(80000);
    // The fifth piece comes at 64000 ms, well within the 20000 ms allowed from the first.
    QTest::newRow("long poll held, then whole") << 0 << 0 << 20000 << 60000 << 1000 << qint64(-1);
}

void TestSimulatedTime::exchangeTimeouts()
{
    QFETCH(int, idleMs);
    QFETCH(int, deadlineMs);
    QFETCH(int, answerDeadlineMs);
    QFETCH(int, delayMs);
    QFETCH(int, pieceSpacingMs);
    QFETCH(qint64, failsAtMs);
    ScriptedTransport::Script script;
    script.answerFor = [delayMs](const QByteArray &) {
        return delayMs < 0 ? QByteArray() : httpAnswer(R"({"result":[0],"id":1})");
    };
    script.delayMs = qMax(0, delayMs);
    script.pieces = 5;
    script.pieceSpacingMs = pieceSpacingMs;
    useScript(script);

    HttpExchange exchange(HttpExchange::Method::Post, QUrl("http://127.0.0.1:9/sony"), "{}", 1024);
    exchange.setIdleTimeout(idleMs);
    exchange.setDeadline(deadlineMs);
    exchange.setAnswerDeadline(answerDeadlineMs);
    qint64 endedAtMs = -1;
    bool answered = false;
    const qint64 startMs = LinkClock::msecs();
    connect(&exchange, &HttpExchange::failed, this, [&] { endedAtMs = LinkClock::msecs(); });
    connect(&exchange, &HttpExchange::answered, this, [&] {
        endedAtMs = LinkClock::msecs();
        answered = true;
    });
    exchange.start();
    // The limit lies beyond the latest expected end, 80000 ms, so an exchange that never ends
    // fails the next check instead of hanging.
    SimulatedTime::instance()->advanceUntil(200000, [&] { return endedAtMs >= 0; });
    QVERIFY(endedAtMs >= 0);
    if (failsAtMs < 0) {
        QVERIFY(answered);
    } else {
        QVERIFY(!answered);
        QCOMPARE(endedAtMs - startMs, failsAtMs);
    }
}

void TestSimulatedTime::pollSpacingAndRetries()
{
    // A peer that answers every poll at once, and fails the third.
    QList<qint64> openedAtMs;
    QStringList methods;
    int polls = 0;
    ScriptedTransport::Script script;
    script.openedAtMs = &openedAtMs;
    script.methods = &methods;
    script.answerFor = [&polls](const QByteArray &body) -> QByteArray {
        if (body.contains("getMethodTypes"))
            return httpAnswer(R"({"results":[["getEvent","1.0"]],"id":1})");
        if (body.contains("[false]"))
            return httpAnswer(R"({"result":[{"type":"cameraStatus","cameraStatus":"IDLE"}],"id":1})");
        // Only requests that passed the two checks above are counted, so the third is the third
        // real poll.
        if (++polls == 3)
            return httpAnswer(R"({"error":[1,"busy"],"id":1})");
        return httpAnswer(R"({"result":[],"id":1})");
    };
    useScript(script);
    Device device(cameraDescription());
    QSignalSpy initialized(&device, &Device::initialized);
    const qint64 startMs = LinkClock::msecs();
    device.init();
    SimulatedTime::instance()->advance(1000);
    device.forceStop();
    SimulatedTime::instance()->settle();
    QCOMPARE(initialized.size(), 1);
    QList<qint64> pollsAtMs;
    for (int i = 0; i < methods.size(); ++i) {
        // The first two requests are the method list and the immediate event query. Both lists
        // grow by one per request, so one index serves both.
        if (i >= 2)
            pollsAtMs.append(openedAtMs.at(i) - startMs);
    }
    // Spaced polls; the failed third one is repeated after the retry time, then spaced again.
    const int spacing = Device::MIN_POLL_SPACING, retry = Device::GET_EVENT_RETRY_TIME;
    QList<qint64> expected;
    // The step after the third poll becomes the retry time, as the loop adds the spacing back.
    // With a spacing of 100 and a retry of 300, say, this gives 0, 100, 200, 500, 600 and so on.
    for (qint64 at = 0; at <= 1000; at += spacing) {
        expected.append(at);
        if (expected.size() == 3)
            at += retry - spacing;
    }
    QCOMPARE(pollsAtMs, expected);
}

int main(int argc, char **argv)
{
    // Comes first so that simulated time is in place before the application object and any timer
    // exist.
    SimulatedTime::install();
    QCoreApplication app(argc, argv);
    TestSimulatedTime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simulatedtime.moc"
