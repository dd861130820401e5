// The simulator as a program for demos. Networked: run it only inside scripts/netns.sh.
#include "CameraSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

// Signals only write their number into a pipe; the event loop acts on it.
int signalPipe[2] = {-1, -1};

// Runs in signal context, possibly in the middle of any other call, so it may use only
// async-signal-safe functions. write is one of them; Qt calls and memory allocation are not.
void onSignal(int signal)
{
    const char c = static_cast<char>(signal);
    // The result is taken only to satisfy compilers that warn about an ignored one; a signal
    // handler could do nothing about a failure.
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// Something moves in front of the camera, or stops moving: the still scene and the
// scene with the moving box take turns (any other scene becomes the moving one).
void toggleMovingObject(camsim::CameraSimulator &sim)
{
    using Scene = camsim::SimulatorConfig::Scene;
    // Decides by the scene the simulator has now, not by a flag kept here. Started with the
    // counter scene, the first SIGHUP gives the moving box, the second the still scene, the third
    // the box again.
    sim.setLiveViewScene(sim.liveViewScene() == Scene::MovingObject ? Scene::Still
                                                                    : Scene::MovingObject);
}

// SIGTERM and SIGINT end the program; SIGUSR1 makes the camera leave remote shooting,
// as a camera does when its owner switches it to another function; SIGUSR2 makes the
// next picture request fail with an error answer; SIGHUP starts or stops the moving
// object of the live view.
void handleSignals(QCoreApplication &app, camsim::CameraSimulator &sim)
{
    // Without the pipe no handler is installed, and the signals keep their default action, which
    // ends the process.
    if (::pipe(signalPipe) != 0)
        return;
    // Owned by the application object.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    // The lambda refers to app and sim, so both have to outlive the event loop; in main they do.
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, &sim] {
        char c = 0;
        // Takes one signal per activation. If more bytes are waiting, the pipe stays readable and
        // the notifier fires again.
        if (::read(signalPipe[0], &c, 1) != 1)
            return;
        if (c == SIGUSR1) {
            sim.leaveRemoteShooting();
        } else if (c == SIGUSR2) {
            camsim::ApiFault fault;
            // One failure only: the picture request after that works again.
            fault.times = 1;
            sim.setApiFault(QStringLiteral("actTakePicture"), fault);
        } else if (c == SIGHUP) {
            toggleMovingObject(sim);
        } else {
            // Only SIGTERM and SIGINT are left here. Leaving the event loop, rather than exiting,
            // lets main stop the simulator in order.
            app.quit();
        }
    });
    // The zeroed flags keep each handler installed after its first signal.
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // The handlers come last: from here on a signal may arrive at any moment, and it needs the
    // open pipe.
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGUSR1, &sa, nullptr);
    sigaction(SIGUSR2, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

// Shows each CR LF pair as the visible text \r\n, so the headers of a datagram stay on one line of
// the log. A line feed on its own is left as it is.
QString printable(const QByteArray &bytes)
{
    QString s = QString::fromUtf8(bytes);
    s.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"));
    return s;
}

} // namespace

// Works in three steps: declare and read the options, check each value into a SimulatorConfig,
// then build the simulator, set its faults and run it. All option values but the method names for
// dropped connections are checked before the simulator exists, so a bad one ends the program with
// nothing started. The exit code is 2 for a bad value or a failed start, otherwise that of the
// event loop.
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
    // Has no default value on purpose: whether it was given decides below between its own address
    // and that of --address.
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
    // Being repeatable, it is read with values() further down, which returns every method given.
    const QCommandLineOption dropBeforeAnswer(
        QStringLiteral("drop-before-answer"),
        QStringLiteral("Drop the connection of every request of this remote-API method before "
                       "its answer (repeatable)."),
        QStringLiteral("method"));
    const QCommandLineOption pictureMs(QStringLiteral("picture-ms"),
                                       QStringLiteral("Whole picture cycle, capture and saving."),
                                       QStringLiteral("ms"), QStringLiteral("400"));
    // The default of -1 is a marker, not a time, and the range check below has to let it through.
    const QCommandLineOption confirmMs(QStringLiteral("picture-confirm-ms"),
                                       QStringLiteral("From a picture request to its answer "
                                                      "(default: half the picture cycle)."),
                                       QStringLiteral("ms"), QStringLiteral("-1"));
    parser.addOptions({address, port, ssdp, noSsdp, model, fps, size, inRemote, form, log,
                       dropBeforeAnswer, pictureMs, confirmMs});
    // Without a default, so that the configuration keeps its own ISO value and candidates unless
    // the option is given.
    const QCommandLineOption iso(QStringLiteral("iso"),
                                 QStringLiteral("Current ISO value, also offered first among the "
                                                "candidates (a long text shows label cutting)."),
                                 QStringLiteral("text"));
    parser.addOption(iso);
    const QCommandLineOption exposureMode(QStringLiteral("exposure-mode"),
                                          QStringLiteral("Exposure mode at start."),
                                          QStringLiteral("mode"), QStringLiteral("Program Auto"));
    parser.addOption(exposureMode);
    const QCommandLineOption scene(QStringLiteral("scene"),
                                   QStringLiteral("Live view scene: counter (every frame "
                                                  "differs), still, moving (a box slides "
                                                  "over the still scene; SIGHUP toggles "
                                                  "still and moving), scans (frames of "
                                                  "thousands of empty scans), bright (clipped "
                                                  "highlights, sharp edges) or dark "
                                                  "(crushed shadows, a lamp)."),
                                   QStringLiteral("scene"), QStringLiteral("counter"));
    parser.addOption(scene);
    // No default: without the option the postview pictures are served with a default-built fault
    // setting.
    const QCommandLineOption postview(QStringLiteral("postview-fault"),
                                      QStringLiteral("Postview pictures: slow (8 s late), "
                                                     "broken (not a JPEG), truncated, huge "
                                                     "(64 MiB), silent (never answered) or "
                                                     "scans (8192 x 8192, thousands of empty "
                                                     "scans)."),
                                      QStringLiteral("fault"));
    parser.addOption(postview);
    const QCommandLineOption noReadout(QStringLiteral("no-readout"),
                                       QStringLiteral("Report no pictures left, aperture, focus "
                                                      "mode or battery level."));
    const QCommandLineOption picturesLeft(QStringLiteral("pictures-left"),
                                          QStringLiteral("Pictures left on the card at start "
                                                         "(one fewer at each picture)."),
                                          QStringLiteral("n"), QStringLiteral("500"));
    const QCommandLineOption battery(QStringLiteral("battery"),
                                     QStringLiteral("Battery level at start, in percent (one "
                                                    "percent less every minute)."),
                                     QStringLiteral("percent"), QStringLiteral("80"));
    parser.addOptions({noReadout, picturesLeft, battery});
    const QCommandLineOption touchFocusFails(
        QStringLiteral("touch-focus-fails"),
        QStringLiteral("Touch focus finds no focus (AFResult false, focus state Failed)."));
    parser.addOption(touchFocusFails);
    const QCommandLineOption touchFocusMs(
        QStringLiteral("touch-focus-ms"),
        QStringLiteral("Time the camera takes to answer a touch focus request."),
        QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOption(touchFocusMs);
    // Prints the help or an error and exits by itself for --help and for unknown options. What
    // remains to be checked below is only the values.
    parser.process(app);

    // Prints the reason and hands back the exit code, so that "return fail(...)" does both in one
    // statement.
    const auto fail = [](const QString &message) {
        QTextStream(stderr) << "sorvane-camsim: " << message << Qt::endl;
        return 2;
    };
    camsim::SimulatorConfig config;
    // Takes numeric addresses only. A host name such as "localhost" is not looked up; it gives a
    // null address and is refused.
    config.address = QHostAddress(parser.value(address));
    if (config.address.isNull())
        return fail(QStringLiteral("bad --address"));
    // Shared by all number options below. Every conversion overwrites it, so it has to be tested
    // before the next one.
    bool ok = false;
    config.httpPort = static_cast<quint16>(parser.value(port).toUInt(&ok));
    if (!ok)
        return fail(QStringLiteral("bad --port"));
    config.ssdpEnabled = !parser.isSet(noSsdp);
    config.ssdpInterfaceAddress
        = parser.isSet(ssdp) ? QHostAddress(parser.value(ssdp)) : config.address;
    // Tested even with --no-ssdp, so a bad address is reported in any case.
    if (config.ssdpInterfaceAddress.isNull())
        return fail(QStringLiteral("bad --ssdp-interface"));
    config.model = parser.value(model);
    config.exposureMode = parser.value(exposureMode);
    // The allowed modes are the candidates the configuration comes with; a new mode has to be
    // added there first.
    if (!config.exposureModeCandidates.contains(config.exposureMode))
        return fail(QStringLiteral("bad --exposure-mode"));
    config.liveViewFps = parser.value(fps).toInt(&ok);
    if (!ok || config.liveViewFps < 1 || config.liveViewFps > 100)
        return fail(QStringLiteral("bad --fps (1-100)"));
    // "640x480" splits into two parts. "640" or "640x480x2" does not, and leaves both sizes at 0.
    const QStringList wh = parser.value(size).split(u'x');
    const int w = wh.size() == 2 ? wh[0].toInt() : 0;
    const int h = wh.size() == 2 ? wh[1].toInt() : 0;
    // Also catches what could not be read: text that is no number converts to 0, which is below
    // 16.
    if (w < 16 || h < 16 || w > 4096 || h > 4096)
        return fail(QStringLiteral("bad --size (WxH, 16-4096)"));
    config.liveViewSize = QSize(w, h);
    // The option states the opposite of the field: giving it means the camera is already in remote
    // shooting.
    config.needsStartRecMode = !parser.isSet(inRemote);
    const QString f = parser.value(form);
    if (!QStringList {"vendor", "root", "vendor-one-line", "root-one-line"}.contains(f))
        return fail(QStringLiteral("bad --description"));
    // The word carries two independent choices: its beginning says where the prefix is declared,
    // its end whether the description is on one line. "root-one-line" therefore gives OnRoot and
    // true. The list check above makes sure that whatever does not begin with "root" is one of the
    // vendor forms.
    config.avPrefix = f.startsWith(QLatin1String("root"))
        ? camsim::SimulatorConfig::AvPrefix::OnRoot
        : camsim::SimulatorConfig::AvPrefix::OnVendorBlock;
    config.descriptionOnOneLine = f.endsWith(QLatin1String("one-line"));
    if (parser.isSet(iso)) {
        config.isoSpeedRate = parser.value(iso);
        // The current value has to be among the candidates too; it goes to the front, before those
        // already there.
        config.isoSpeedRateCandidates.prepend(config.isoSpeedRate);
    }
    config.pictureDurationMs = parser.value(pictureMs).toInt(&ok);
    if (!ok || config.pictureDurationMs < 2 || config.pictureDurationMs > 600000)
        return fail(QStringLiteral("bad --picture-ms (2-600000)"));
    config.pictureConfirmMs = parser.value(confirmMs).toInt(&ok);
    // -1 is allowed although the message names 0 as the lowest value: it is the default and stands
    // for half the picture cycle.
    if (!ok || config.pictureConfirmMs < -1 || config.pictureConfirmMs > 600000)
        return fail(QStringLiteral("bad --picture-confirm-ms (0-600000)"));

    config.reportsReadout = !parser.isSet(noReadout);
    config.picturesLeft = parser.value(picturesLeft).toInt(&ok);
    if (!ok || config.picturesLeft < 0 || config.picturesLeft > 9999999)
        return fail(QStringLiteral("bad --pictures-left (0-9999999)"));
    config.batteryPercent = parser.value(battery).toInt(&ok);
    if (!ok || config.batteryPercent < 0 || config.batteryPercent > 100)
        return fail(QStringLiteral("bad --battery (0-100)"));

    // The counter scene sets nothing and relies on the default of the configuration. Any name not
    // listed is refused.
    const QString sceneName = parser.value(scene);
    if (sceneName == QLatin1String("still"))
        config.liveViewScene = camsim::SimulatorConfig::Scene::Still;
    else if (sceneName == QLatin1String("moving"))
        config.liveViewScene = camsim::SimulatorConfig::Scene::MovingObject;
    else if (sceneName == QLatin1String("scans"))
        config.liveViewScene = camsim::SimulatorConfig::Scene::ManyScans;
    else if (sceneName == QLatin1String("bright"))
        config.liveViewScene = camsim::SimulatorConfig::Scene::Bright;
    else if (sceneName == QLatin1String("dark"))
        config.liveViewScene = camsim::SimulatorConfig::Scene::Dark;
    else if (sceneName != QLatin1String("counter"))
        return fail(QStringLiteral("bad --scene (counter, still, moving, scans, bright, dark)"));

    camsim::PostviewFault postviewFault;
    if (parser.isSet(postview)) {
        using K = camsim::PostviewFault::Kind;
        // The words of the command line and the fault each one stands for. A new fault needs an
        // entry here and a word in the help text of the option.
        const QHash<QString, K> kinds {
            {QStringLiteral("slow"), K::Delay},          {QStringLiteral("broken"), K::NotJpeg},
            {QStringLiteral("truncated"), K::Truncated}, {QStringLiteral("huge"), K::Oversized},
            {QStringLiteral("silent"), K::NoAnswer},     {QStringLiteral("scans"), K::ManyScans}};
        // Tested before the lookup because value() would answer an unknown word with a default
        // kind instead of an error.
        if (!kinds.contains(parser.value(postview)))
            return fail(QStringLiteral("bad --postview-fault"));
        postviewFault.kind = kinds.value(parser.value(postview));
        // Delay and size are filled in whatever the kind. They match the help text: 8000 ms is the
        // 8 s of "slow", and 64 * 1024 * 1024 is the 64 MiB of "huge", 67108864 bytes.
        postviewFault.delayMs = 8000;
        postviewFault.bytes = 64 * 1024 * 1024;
    }

    config.touchFocusSucceeds = !parser.isSet(touchFocusFails);
    const int touchFocusDelay = parser.value(touchFocusMs).toInt(&ok);
    if (!ok || touchFocusDelay < 0 || touchFocusDelay > 600000)
        return fail(QStringLiteral("bad --touch-focus-ms (0-600000)"));

    camsim::CameraSimulator sim(config);
    // With the default of 0 no fault is set, and the request is answered without added delay.
    if (touchFocusDelay > 0) {
        camsim::ApiFault slow {camsim::ApiFault::Kind::Delay};
        slow.delayMs = touchFocusDelay;
        sim.setApiFault(QStringLiteral("setTouchAFPosition"), slow);
    }
    // The points the camera was asked to focus on, always: a demo shows where a tap went.
    QObject::connect(&sim, &camsim::CameraSimulator::received, [](const camsim::LogEntry &e) {
        if (e.apiMethod != QLatin1String("setTouchAFPosition")
            && e.apiMethod != QLatin1String("cancelTouchAFPosition"))
            return;
        // Takes the parameters from the JSON body of the request, so a body with
        // "params":[23.5,60] prints "setTouchAFPosition [23.5,60]". A body that is not JSON, or
        // has no such array, prints an empty list rather than failing.
        const QJsonValue params = QJsonDocument::fromJson(e.bytes).object().value("params");
        QTextStream(stdout) << e.apiMethod << ' '
                            << QJsonDocument(params.toArray()).toJson(QJsonDocument::Compact)
                            << Qt::endl;
    });
    // The method names are passed on as given; no list of known methods is consulted here.
    for (const QString &method : parser.values(dropBeforeAnswer))
        sim.setApiFault(method, camsim::ApiFault {camsim::ApiFault::Kind::DropBeforeAnswer});
    // Set in every case; without --postview-fault this is the default-built fault.
    sim.setPostviewFault(postviewFault);
    if (parser.isSet(log)) {
        // A second, separate connection to the same signal. It was made after the one above, so a
        // focus request prints its short line first and its full log line second.
        QObject::connect(&sim, &camsim::CameraSimulator::received, [](const camsim::LogEntry &e) {
            QTextStream out(stdout);
            out << e.timeMs << ' ';
            // A datagram has no HTTP method or path, so its sender and local address are printed
            // in their place.
            if (e.kind == camsim::LogEntry::Kind::Datagram)
                out << "UDP " << e.peer.toString() << " -> " << e.localAddress.toString() << ' '
                    << printable(e.bytes);
            else
                out << e.httpMethod << ' ' << e.path << ' ' << printable(e.bytes);
            out << Qt::endl;
        });
    }
    // The faults and log connections are in place by now, so they apply from the very first
    // request.
    if (!sim.start())
        return fail(sim.errorString());
    // Comes before the address is printed: a script that waits for that line can send signals as
    // soon as it reads it.
    handleSignals(app, sim);
    // The only way to learn the port when it was left at 0. Qt::endl also flushes, so a program
    // reading through a pipe gets the line at once.
    QTextStream(stdout) << sim.descriptionUrl().toString() << Qt::endl;
    const int rc = app.exec();
    // Reached when the event loop ends, which SIGTERM and SIGINT bring about through app.quit().
    sim.stop();
    return rc;
}
