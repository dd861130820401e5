// CPU time and request rate of the camera link against a peer on the camera's network
// that tries to keep it busy. The peer runs in a child process, so only the
// application's own work is counted.
//   hostile-peer-measure --mode instant-poll|one-packet-stream|header-flood|init-header-flood
//                        [--seconds N]
//   instant-poll       every request is answered at once (a poll that is never held)
//   one-packet-stream  every live view stream gives one whole packet, then ends
//   header-flood       the poll's answer is an endless status line
//   init-header-flood  the first initialisation step's answer is an endless status line
// Whatever the peer, the event thread's lateness is measured all along (the longest stall
// and the 99th percentile, EventThreadLateness) and reported after the CPU line.
// Networked: run it inside scripts/netns.sh. The child is the same program with --serve.
#include "DescriptionDocument.h"
#include "EventThreadLateness.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/LiveViewDisplay.h"

#include "CameraSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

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
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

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
    auto *flood = new QTimer(socket);
    QObject::connect(flood, &QTimer::timeout, socket, [socket] {
        if (socket->bytesToWrite() < (1 << 20))
            socket->write(QByteArray(1 << 16, 'A'));
    });
    flood->start(0);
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
                    if (body.contains("\"getMethodTypes\"")) {
                        socket->write(answer(R"({"results": [["getEvent"],["startLiveview"]]})"));
                    } else if (body.contains("\"getEvent\"")) {
                        if (mode == QLatin1String("header-flood") && body.contains("[true]"))
                            return floodStatusLine(socket);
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
    QTimer::singleShot(seconds * 1000, &app, [&] {
        const double cpu = cpuSeconds() - cpuAtStart;
        QTextStream(stdout) << "mode " << mode << ": " << seconds << " s, CPU " << cpu << " s ("
                            << qRound(100 * cpu / seconds) << " % of a core), poll outcomes "
                            << polls << ", live view starts " << starts << ", resident "
                            << residentKb() << " kB" << Qt::endl;
        QTextStream out(stdout);
        lateness.report(out);
        display.forceStop();
        peer.kill();
        peer.waitForFinished(2000);
        app.quit();
    });
    return app.exec();
}
