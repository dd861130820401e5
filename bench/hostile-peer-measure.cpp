// CPU time and request rate of the camera link against a peer on the camera's network
// that tries to keep it busy. The peer runs in a child process, so only the
// application's own work is counted.
//   hostile-peer-measure --mode instant-poll|one-packet-stream|header-flood|init-header-flood
//                        [--seconds N]
//   instant-poll       every request is answered at once (a poll that is never held)
//   one-packet-stream  every live view stream gives one whole packet, then ends
//   header-flood       the poll's answer is an endless status line
//   init-header-flood  the first initialisation step's answer is an endless status line
//   utf16-description  discovery finds a UTF-16 description as large as the client takes
//                      (1 MiB: 53,000 attributes), one tag of attributes behind a value
//                      character whose second byte reads '"'
//   ibm037-description the same, declared IBM037 (1 MiB: 105,000 attributes), with no
//                      '<' or '=' byte after the declaration
//   pinned-slot        each poll answer brings 60 slots of 15 KB and one short text in
//                      a slot no earlier answer used
// Whatever the peer, the event thread's lateness is measured all along (the longest stall
// and the 99th percentile, EventThreadLateness) and reported after the CPU line.
// Networked: run it inside scripts/netns.sh. The child is the same program with --serve.
#include "DescriptionDocument.h"
#include "EventThreadLateness.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/LiveViewDisplay.h"
#include "cameraremoteapi/SSDPClient.h"

#include "CameraSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// User plus system time of all threads of this process. RUSAGE_SELF leaves out child processes, so
// the peer's work stays out of the figure.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   12345 kB" loses its first 6 characters and the blanks, and the
    // first word left, 12345, is the result. Without such a line the result is -1.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The connection stays open after an answer, so Content-Length is what tells the client where the
// body ends.
QByteArray answer(const QByteArray &body, bool close = false)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + (close ? "\r\nConnection: close" : "") + "\r\n\r\n"
        + body;
}

// A status line that never ends, as fast as the connection takes it.
void floodStatusLine(QTcpSocket *socket)
{
    socket->write("HTTP/1.1 200 ");
    // Child of the socket: the flood ends when the socket is deleted after its disconnection.
    auto *flood = new QTimer(socket);
    QObject::connect(flood, &QTimer::timeout, socket, [socket] {
        // Adds 64 KiB only while less than 1 MiB waits to be sent, so a client that reads slowly
        // or not at all can't make the peer's own memory grow without end.
        if (socket->bytesToWrite() < (1 << 20))
            socket->write(QByteArray(1 << 16, 'A'));
    });
    // A zero interval fires on every pass of the event loop, which still lets the other
    // connections be served in between.
    flood->start(0);
}

// --- peers of the description and of the status -------------------------------------

bool isDescriptionMode(const QString &mode)
{
    return mode == QLatin1String("utf16-description")
        || mode == QLatin1String("ibm037-description");
}

// As large as the client takes; the attributes of the root tag cost the XML reader a
// pairwise check each.
QByteArray hostileDescription(const QString &mode)
{
    constexpr qsizetype size = SSDPClient::MAX_DESCRIPTION_BYTES;
    if (mode == QLatin1String("utf16-description")) {
        // U+2200 is '\0' '"' in UTF-16LE: to a byte scan, every later value's quotes
        // then enclose the names and '=' between them instead.
        QString text = QStringLiteral("<r a=\"") + QChar(0x2200) + QLatin1Char('"');
        for (int i = 0; (text.size() + 16) * 2 < size - 64; ++i)
            text += QStringLiteral(" a%1=\"\"").arg(i);
        text += QStringLiteral("/>");
        QByteArray bytes("\xFF\xFE");
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        return bytes;
    }
    // EBCDIC: letters, digits, blank, '=', '"', '<', '>', '/' as IBM037 writes them.
    auto ebcdic = [](const QByteArray &ascii) {
        static const char from[] = "abcdefghijklmnopqrstuvwxyz0123456789 =\"</>";
        static const char to[] = "\x81\x82\x83\x84\x85\x86\x87\x88\x89\x91\x92\x93\x94\x95\x96\x97"
                                 "\x98\x99\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xF0\xF1\xF2\xF3\xF4\xF5"
                                 "\xF6\xF7\xF8\xF9\x40\x7E\x7F\x4C\x61\x6E";
        QByteArray out = ascii;
        for (char &c : out)
            c = to[std::strchr(from, c) - from];
        return out;
    };
    QByteArray body("<root");
    for (int i = 0; body.size() < size - 200; ++i)
        body += " a" + QByteArray::number(i, 36) + "=\"\"";
    body += "/>";
    return "<?xml version=\"1.0\" encoding=\"IBM037\"?>" + ebcdic(body);
}

// Poll answer n: 60 slots of 15 KB, each answer's own, and one short text in slot
// 61 + n % 195, which no answer of the last 195 used.
QByteArray pinnedSlotAnswer(int n)
{
    QByteArray result("[null");
    const QByteArray pad(15000, char('a' + n % 26));
    for (int i = 1; i <= 60; ++i)
        result += R"(,{"type":"pad","pad":")" + pad + "\"}";
    const int kept = 61 + n % 195;
    for (int i = 61; i <= kept; ++i)
        result += i == kept ? QByteArray(",\"slot ") + QByteArray::number(n) + "\""
                            : QByteArray(",null");
    return R"({"result": )" + result + R"(], "id": 1})";
}

// Answers every M-SEARCH on the loopback, from the address it names.
void answerSearches(QUdpSocket &group, QUdpSocket &from, quint16 httpPort)
{
    group.bind(QHostAddress::AnyIPv4, SSDPClient::SSDP_PORT,
               QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    group.joinMulticastGroup(QHostAddress(QLatin1String(SSDPClient::SSDP_ADDRESS)),
                             QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    from.bind(QHostAddress::LocalHost, 0);
    const QByteArray answer = "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\n"
                              "LOCATION: http://127.0.0.1:"
        + QByteArray::number(httpPort) + "/dd.xml\r\nST: " + SSDPClient::SEARCH_TARGET + "\r\n\r\n";
    QObject::connect(&group, &QUdpSocket::readyRead, &group, [&group, &from, answer] {
        while (group.hasPendingDatagrams()) {
            const QNetworkDatagram d = group.receiveDatagram();
            if (d.data().startsWith("M-SEARCH"))
                from.writeDatagram(answer, d.senderAddress(), quint16(d.senderPort()));
        }
    });
}

// The peer: answers on keep-alive connections as fast as it can.
void serve(QTcpServer &server, const QString &mode)
{
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, mode] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, mode, &server] {
                buffer->append(socket->readAll());
                for (;;) {
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    qsizetype length = 0;
                    for (const QByteArray &line : buffer->left(end).split('\n')) {
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    }
                    if (buffer->size() < end + 4 + length)
                        return;
                    const QByteArray head = buffer->left(end);
                    const QByteArray body = buffer->mid(end + 4, length);
                    buffer->remove(0, end + 4 + length);
                    if (head.startsWith("GET /stream")) {
                        const QByteArray packet = camsim::CameraSimulator::makePacket(
                            1, camsim::CameraSimulator::makeFrameJpeg(1, 0, QSize(64, 48), 70), 0);
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n"
                                      "Connection: close\r\n\r\n"
                                      + packet);
                        socket->disconnectFromHost();
                        return;
                    }
                    if (mode == QLatin1String("init-header-flood"))
                        return floodStatusLine(socket);
                    if (head.startsWith("GET /dd.xml")) {
                        static const QByteArray description = hostileDescription(mode);
                        socket->write(answer(description));
                        continue;
                    }
                    if (body.contains("\"getMethodTypes\"")) {
                        socket->write(answer(R"({"results": [["getEvent"],["startLiveview"]]})"));
                    } else if (body.contains("\"getEvent\"")) {
                        if (mode == QLatin1String("header-flood") && body.contains("[true]"))
                            return floodStatusLine(socket);
                        if (mode == QLatin1String("pinned-slot") && body.contains("[true]")) {
                            static int n = 0;
                            socket->write(answer(pinnedSlotAnswer(n++)));
                            continue;
                        }
                        socket->write(answer(
                            R"({"result": [{"type": "availableApiList", "names": ["getEvent","actTakePicture"]},)"
                            R"( {"type": "cameraStatus", "cameraStatus": "IDLE"}], "id": 1})"));
                    } else if (body.contains("\"startLiveview\"")) {
                        socket->write(answer(R"({"result": ["http://127.0.0.1:)"
                                             + QByteArray::number(server.serverPort())
                                             + R"(/stream"], "id": 1})"));
                    } else {
                        socket->write(answer(R"({"result": [0], "id": 1})"));
                    }
                }
            });
        }
    });
}

// One discovery against the peer: what it found and how long the event thread was held.
int measureDiscovery(QCoreApplication &app, QProcess &peer, const QString &mode)
{
    SSDPClient client(nullptr, [] { return QStringList {QStringLiteral("127.0.0.1")}; });
    EventThreadLateness lateness;
    lateness.start();
    QElapsedTimer clock;
    const double cpuAtStart = cpuSeconds();
    QObject::connect(&client, &SSDPClient::ssdpEvent, &app, [&](const SSDPEvent &event) {
        // A little longer, so that a stall right at the end is seen as well.
        QTimer::singleShot(50, &app, [&, type = event.type] {
            const double cpu = cpuSeconds() - cpuAtStart;
            const double seconds = std::max<qint64>(1, clock.elapsed()) / 1000.0;
            QTextStream out(stdout);
            out << "mode " << mode << ": " << type << " after " << clock.elapsed() << " ms, CPU "
                << cpu << " s (" << qRound(100 * cpu / seconds) << " % of a core), resident "
                << residentKb() << " kB" << Qt::endl;
            lateness.report(out);
            peer.kill();
            peer.waitForFinished(2000);
            app.quit();
        });
    });
    clock.start();
    client.start();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("Peer."),
                                        QStringLiteral("mode"), QStringLiteral("instant-poll"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Length."),
                                           QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption serveOption(QStringLiteral("serve"), QStringLiteral("Be the peer."));
    parser.addOptions({modeOption, secondsOption, serveOption});
    parser.addHelpOption();
    parser.process(app);
    const QString mode = parser.value(modeOption);

    if (parser.isSet(serveOption)) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0))
            return 1;
        serve(server, mode);
        QUdpSocket group, from;
        if (isDescriptionMode(mode))
            answerSearches(group, from, server.serverPort());
        QTextStream(stdout) << server.serverPort() << Qt::endl;
        return app.exec();
    }

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--serve"), QStringLiteral("--mode"), mode});
    if (!peer.waitForReadyRead(5000))
        return 1;
    const int port = peer.readLine().trimmed().toInt();
    if (isDescriptionMode(mode))
        return measureDiscovery(app, peer, mode);
    const QUrl base(QStringLiteral("http://127.0.0.1:%1/sony").arg(port));
    Device device(*DeviceDescription::parse(
        camsim::DescriptionDocument::make({}, QStringLiteral("measure"), base)));
    int polls = 0, starts = 0;
    device.listen(QStringLiteral("getEvent"), &app, [&](const ApiCallEvent &) { ++polls; });
    device.listen(QStringLiteral("startLiveview"), &app, [&](const ApiCallEvent &) { ++starts; });
    LiveViewDisplay display;
    QObject::connect(&device, &Device::initialized, &app, [&] {
        if (mode == QLatin1String("one-packet-stream")) {
            display.init(&device);
            display.startLiveView();
        }
    });
    EventThreadLateness lateness;
    lateness.start();
    device.init();

    const int seconds = parser.value(secondsOption).toInt();
    const double cpuAtStart = cpuSeconds();
    const long residentAtStart = residentKb();
    QTimer growth;
    if (mode == QLatin1String("pinned-slot")) {
        QObject::connect(&growth, &QTimer::timeout, &app, [&] {
            QTextStream(stdout) << "  " << polls << " poll outcomes, resident " << residentKb()
                                << " kB" << Qt::endl;
        });
        growth.start(5000);
    }
    QTimer::singleShot(seconds * 1000, &app, [&] {
        const double cpu = cpuSeconds() - cpuAtStart;
        QTextStream(stdout) << "mode " << mode << ": " << seconds << " s, CPU " << cpu << " s ("
                            << qRound(100 * cpu / seconds) << " % of a core), poll outcomes "
                            << polls << ", live view starts " << starts << ", resident "
                            << residentKb() << " kB (" << residentAtStart << " kB at the start)"
                            << Qt::endl;
        QTextStream out(stdout);
        lateness.report(out);
        display.forceStop();
        peer.kill();
        peer.waitForFinished(2000);
        app.quit();
    });
    return app.exec();
}
