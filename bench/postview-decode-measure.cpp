// What a postview costs the application from the moment the picture answer arrives until
// the fetcher is idle again: the event thread's longest stall (a 1 ms timer that measures
// its own lateness) and the peak memory it took (the process's peak resident size, reset
// once the picture has been made), for a picture served over loopback.
//   postview-decode-measure --picture hostile|large
//   hostile  about 50 KB declaring 8192 x 8192, 5000 scans that carry no data
//   large    a 6000 x 4000 baseline picture, as a camera's full-size postview
// Networked: run it inside scripts/netns.sh.
#include "CameraSimulator.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/PostviewFetcher.h"
#include "cameraremoteapi/event/ApiCallEvent.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

namespace {

long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Sets the peak resident size back to the current one.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QByteArray largePicture()
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (y * 3) & 0xFF);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption picture(QStringLiteral("picture"), QStringLiteral("hostile|large"),
                                     QStringLiteral("kind"), QStringLiteral("hostile"));
    parser.addOption(picture);
    parser.process(app);
    const bool hostile = parser.value(picture) != QLatin1String("large");
    const QByteArray jpeg = hostile
        ? camsim::CameraSimulator::makeManyScanJpeg(QSize(8192, 8192), 5000)
        : largePicture();

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        QTextStream(stderr) << "postview-decode-measure: cannot listen (run it in a namespace)\n";
        return 2;
    }
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &jpeg] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &jpeg] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: "
                              + QByteArray::number(jpeg.size()) + "\r\nConnection: close\r\n\r\n");
                socket->write(jpeg);
                socket->disconnectFromHost();
            });
        }
    });
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    const QByteArray xml = QByteArray(R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0"><device>
<av:X_ScalarWebAPI_DeviceInfo xmlns:av="urn:schemas-sony-com:av"><av:X_ScalarWebAPI_ServiceList>
<av:X_ScalarWebAPI_Service><av:X_ScalarWebAPI_ServiceType>camera</av:X_ScalarWebAPI_ServiceType>
<av:X_ScalarWebAPI_ActionList_URL>)")
        + base.toUtf8() + R"(/sony</av:X_ScalarWebAPI_ActionList_URL></av:X_ScalarWebAPI_Service>
</av:X_ScalarWebAPI_ServiceList></av:X_ScalarWebAPI_DeviceInfo></device></root>)";
    const std::optional<DeviceDescription> description = DeviceDescription::parse(xml);
    if (!description) {
        QTextStream(stderr) << "postview-decode-measure: bad description\n";
        return 2;
    }
    Device device(*description);
    PostviewFetcher fetcher;
    fetcher.setDevice(&device);
    QSize decoded;
    QObject::connect(&fetcher, &PostviewFetcher::pictureFetched, &fetcher,
                     [&decoded](const PostviewFetcher::Picture &p) { decoded = p.image.size(); });

    // The probe: a 1 ms timer; its longest gap, less 1 ms, is the longest stall.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });

    const long rssBeforeKb = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer total;
    QTimer::singleShot(200, &app, [&] {
        clock.start();
        last = 0;
        probe.start();
        total.start();
        const QJsonObject answer
            = QJsonDocument::fromJson(QByteArray(R"({"result": [[")") + base.toUtf8()
                                      + R"(/postview/p.jpg"]], "id": 1})")
                  .object();
        Q_EMIT device.apiCallEvent(
            ApiCallEvent {QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE), true, answer});
    });
    // Idle again, then a little longer, so that a result still on its way is counted.
    QTimer done;
    done.setInterval(50);
    int idleTicks = 0;
    qint64 idleAt = -1;
    QObject::connect(&done, &QTimer::timeout, &app, [&] {
        if (!total.isValid())
            return;
        idleTicks = fetcher.isFetching() ? 0 : idleTicks + 1;
        if (idleTicks == 1)
            idleAt = total.elapsed();
        if (idleTicks >= 4 || total.elapsed() > 120000)
            app.quit();
    });
    done.start();
    app.exec();

    const double stallMs = std::max<qint64>(0, longest - 1000000) / 1e6;
    const long peakKb = statusKb("VmHWM:");
    QTextStream out(stdout);
    out << "picture: " << (hostile ? "hostile" : "large") << ", " << jpeg.size() << " bytes\n";
    out << "decoded: "
        << (decoded.isValid() ? QStringLiteral("%1 x %2").arg(decoded.width()).arg(decoded.height())
                              : QStringLiteral("refused"))
        << "\n";
    out << "until idle: " << idleAt << " ms (to 50 ms)\n";
    out << "longest event-thread stall: " << QString::number(stallMs, 'f', 1) << " ms\n";
    out << "peak memory over the start: " << (peakKb - rssBeforeKb) / 1024 << " MB\n";
    return 0;
}
