// The simulator as a program for demos. Networked: run it only inside scripts/netns.sh.
#include "CameraSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

// Signals only write their number into a pipe; the event loop acts on it.
int signalPipe[2] = {-1, -1};

void onSignal(int signal)
{
    const char c = static_cast<char>(signal);
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT end the program; SIGUSR1 makes the camera leave remote shooting,
// as a camera does when its owner switches it to another function.
void handleSignals(QCoreApplication &app, camsim::CameraSimulator &sim)
{
    if (::pipe(signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, &sim] {
        char c = 0;
        if (::read(signalPipe[0], &c, 1) != 1)
            return;
        if (c == SIGUSR1)
            sim.leaveRemoteShooting();
        else
            app.quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGUSR1, &sa, nullptr);
}

QString printable(const QByteArray &bytes)
{
    QString s = QString::fromUtf8(bytes);
    s.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"));
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sorvane-camsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Wi-Fi camera for demos."));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Address to serve HTTP on."),
                                     QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("HTTP port (0: any free port)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption ssdp(QStringLiteral("ssdp-interface"),
                                  QStringLiteral("Answer SSDP on the interface holding this "
                                                 "address (default: --address)."),
                                  QStringLiteral("ip"));
    const QCommandLineOption noSsdp(QStringLiteral("no-ssdp"),
                                    QStringLiteral("Do not answer SSDP."));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Model name."),
                                   QStringLiteral("name"), QStringLiteral("SIM-CAM 1"));
    const QCommandLineOption fps(QStringLiteral("fps"),
                                 QStringLiteral("Live view frames per second."),
                                 QStringLiteral("n"), QStringLiteral("30"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Live view frame size."),
                                  QStringLiteral("WxH"), QStringLiteral("640x480"));
    const QCommandLineOption inRemote(QStringLiteral("no-startrecmode"),
                                      QStringLiteral("Start in remote shooting: startRecMode "
                                                     "is not needed."));
    const QCommandLineOption form(QStringLiteral("description"),
                                  QStringLiteral("Description form: vendor, root, vendor-one-line "
                                                 "or root-one-line (where the av prefix is "
                                                 "declared)."),
                                  QStringLiteral("form"), QStringLiteral("vendor"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Print every received request and datagram."));
    const QCommandLineOption postview(QStringLiteral("postview-fault"),
                                      QStringLiteral("Postview pictures: slow (8 s late), "
                                                     "broken (not a JPEG), truncated, huge "
                                                     "(64 MiB) or silent (never answered)."),
                                      QStringLiteral("fault"));
    parser.addOptions({address, port, ssdp, noSsdp, model, fps, size, inRemote, form, log});
    parser.addOption(postview);
    parser.process(app);

    const auto fail = [](const QString &message) {
        QTextStream(stderr) << "sorvane-camsim: " << message << Qt::endl;
        return 2;
    };
    camsim::SimulatorConfig config;
    config.address = QHostAddress(parser.value(address));
    if (config.address.isNull())
        return fail(QStringLiteral("bad --address"));
    bool ok = false;
    config.httpPort = static_cast<quint16>(parser.value(port).toUInt(&ok));
    if (!ok)
        return fail(QStringLiteral("bad --port"));
    config.ssdpEnabled = !parser.isSet(noSsdp);
    config.ssdpInterfaceAddress
        = parser.isSet(ssdp) ? QHostAddress(parser.value(ssdp)) : config.address;
    if (config.ssdpInterfaceAddress.isNull())
        return fail(QStringLiteral("bad --ssdp-interface"));
    config.model = parser.value(model);
    config.liveViewFps = parser.value(fps).toInt(&ok);
    if (!ok || config.liveViewFps < 1 || config.liveViewFps > 100)
        return fail(QStringLiteral("bad --fps (1-100)"));
    const QStringList wh = parser.value(size).split(u'x');
    const int w = wh.size() == 2 ? wh[0].toInt() : 0;
    const int h = wh.size() == 2 ? wh[1].toInt() : 0;
    if (w < 16 || h < 16 || w > 4096 || h > 4096)
        return fail(QStringLiteral("bad --size (WxH, 16-4096)"));
    config.liveViewSize = QSize(w, h);
    config.needsStartRecMode = !parser.isSet(inRemote);
    const QString f = parser.value(form);
    if (!QStringList {"vendor", "root", "vendor-one-line", "root-one-line"}.contains(f))
        return fail(QStringLiteral("bad --description"));
    config.avPrefix = f.startsWith(QLatin1String("root"))
        ? camsim::SimulatorConfig::AvPrefix::OnRoot
        : camsim::SimulatorConfig::AvPrefix::OnVendorBlock;
    config.descriptionOnOneLine = f.endsWith(QLatin1String("one-line"));

    camsim::PostviewFault postviewFault;
    if (parser.isSet(postview)) {
        using K = camsim::PostviewFault::Kind;
        const QHash<QString, K> kinds {{QStringLiteral("slow"), K::Delay},
                                       {QStringLiteral("broken"), K::NotJpeg},
                                       {QStringLiteral("truncated"), K::Truncated},
                                       {QStringLiteral("huge"), K::Oversized},
                                       {QStringLiteral("silent"), K::NoAnswer}};
        if (!kinds.contains(parser.value(postview)))
            return fail(QStringLiteral("bad --postview-fault"));
        postviewFault.kind = kinds.value(parser.value(postview));
        postviewFault.delayMs = 8000;
        postviewFault.bytes = 64 * 1024 * 1024;
    }

    camsim::CameraSimulator sim(config);
    sim.setPostviewFault(postviewFault);
    if (parser.isSet(log)) {
        QObject::connect(&sim, &camsim::CameraSimulator::received, [](const camsim::LogEntry &e) {
            QTextStream out(stdout);
            out << e.timeMs << ' ';
            if (e.kind == camsim::LogEntry::Kind::Datagram)
                out << "UDP " << e.peer.toString() << " -> " << e.localAddress.toString() << ' '
                    << printable(e.bytes);
            else
                out << e.httpMethod << ' ' << e.path << ' ' << printable(e.bytes);
            out << Qt::endl;
        });
    }
    if (!sim.start())
        return fail(sim.errorString());
    handleSignals(app, sim);
    QTextStream(stdout) << sim.descriptionUrl().toString() << Qt::endl;
    const int rc = app.exec();
    sim.stop();
    return rc;
}
