// A camera gone without a word while the phone waits on its event poll: its battery taken
// out while the phone was out of range. Nothing ends that connection, so the poll would
// wait on it for ever; the phone's probes must find out, and the poll go on with the
// camera once it is back. The camera runs on a host of its own that the test takes away
// with all its connections (tests/net/dead-peer.sh; without it the test is skipped).
#include "LinkTestSupport.h"

#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

namespace {

const QString CAMERA_HOST = QStringLiteral("10.77.0.2");
constexpr quint16 CAMERA_PORT = 8080;

bool reachable()
{
    QTcpSocket socket;
    socket.connectToHost(CAMERA_HOST, CAMERA_PORT);
    return socket.waitForConnected(500);
}

} // namespace

class TestDeadPeer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pollOutlivesACameraGoneWithoutAWord();
    void cleanup();

private:
    bool hostUp();
    bool hostDown();
    bool cutLink();
    bool startCamera();

    QString m_tool;
    QString m_host; // the process that holds the camera's host
    QProcess m_camera;
};

void TestDeadPeer::initTestCase()
{
    m_tool = qEnvironmentVariable("SORVANE_CAMERA_HOST_TOOL");
    if (m_tool.isEmpty() || !inIsolatedNamespace())
        QSKIP("needs the camera's own host: run through tests/net/dead-peer.sh");
}

bool TestDeadPeer::hostUp()
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral("bash"), {m_tool, QStringLiteral("host-up")});
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return false;
    m_host = QString::fromLatin1(tool.readAllStandardOutput().trimmed());
    return !m_host.isEmpty();
}

bool TestDeadPeer::hostDown()
{
    if (m_host.isEmpty())
        return true;
    const bool gone = QProcess::execute(QStringLiteral("bash"),
                                        {m_tool, QStringLiteral("host-down"), m_host})
        == 0;
    m_host.clear();
    return gone;
}

// The pair goes, and with it whatever waits to cross it.
bool TestDeadPeer::cutLink()
{
    return QProcess::execute(QStringLiteral("ip"),
                             {QStringLiteral("link"), QStringLiteral("del"), QStringLiteral("vapp")})
        == 0;
}

bool TestDeadPeer::startCamera()
{
    m_camera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In remote shooting from the start: a camera back from a restart is asked by the
    // phone's retries only for events and settings. Its log is the witness.
    m_camera.start(QStringLiteral("nsenter"),
                   {QStringLiteral("-t"), m_host, QStringLiteral("-n"),
                    QStringLiteral("--preserve-credentials"), qEnvironmentVariable("SORVANE_CAMSIM"),
                    QStringLiteral("--address"), CAMERA_HOST, QStringLiteral("--port"),
                    QString::number(CAMERA_PORT), QStringLiteral("--no-ssdp"),
                    QStringLiteral("--no-startrecmode"), QStringLiteral("--log")});
    if (!m_camera.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (reachable())
            return true;
        QTest::qWait(100);
    }
    return false;
}

void TestDeadPeer::cleanup()
{
    m_camera.kill();
    m_camera.waitForFinished(5000);
    hostDown();
}

void TestDeadPeer::pollOutlivesACameraGoneWithoutAWord()
{
    QVERIFY(hostUp());
    QVERIFY(startCamera());
    const auto description = fetchDescription(
        QUrl(QStringLiteral("http://%1:%2/dd.xml").arg(CAMERA_HOST).arg(CAMERA_PORT)));
    QVERIFY(description);
    Device device(*description);
    device.init();
    QTRY_VERIFY_WITH_TIMEOUT(device.isPolling() && device.status()
                                 && device.status()->currentExposureMode() == QStringLiteral("Program Auto"),
                             15000);
    QTest::qWait(1000); // the poll is out and held

    // Out of range; meanwhile the camera loses its power, and with it every connection
    // (not a word of it reaches the phone); it comes back, and so does the range.
    QVERIFY(cutLink());
    m_camera.kill();
    QVERIFY(m_camera.waitForFinished(5000));
    QVERIFY(hostDown());
    QVERIFY(hostUp());
    QVERIFY(startCamera());

    // By itself, the phone finds the old poll dead and polls the camera that came back
    // (its log is the witness), and a change the camera makes then reaches the phone.
    const int probeWindow = 1000
        * (HttpExchange::PROBE_IDLE_S + HttpExchange::PROBE_INTERVAL_S * HttpExchange::PROBE_COUNT);
    QByteArray log;
    QTRY_VERIFY_WITH_TIMEOUT((log += m_camera.readAllStandardOutput(),
                              log.contains(R"("method": "getEvent", "params": [true])")),
                             probeWindow + 10000);
    device.setExposureMode(QStringLiteral("Aperture"));
    QTRY_COMPARE_WITH_TIMEOUT(device.status()->currentExposureMode().value_or(QString()),
                              QStringLiteral("Aperture"), 10000);
}

QTEST_GUILESS_MAIN(TestDeadPeer)
#include "tst_deadpeer.moc"
