// The event thread's lateness (EventThreadLateness) while each mode of the application
// runs against the camera simulator: the application's own window, root view and modes,
// as main() builds them, finding the camera by discovery; the simulator runs in a child
// process, so its picture encoding does not hold this thread. After the camera is
// connected (the normal mode with its live view), each mode in turn is chosen, given
// WARMUP seconds to settle, and measured for SECONDS.
//   mode-lateness-measure [--seconds N] [--warmup-seconds W] [--modes A,B,...]
// Prints "<MODE> stall_ms_max X", "<MODE> lateness_ms_p99 Y", ... per mode, and the live
// view pictures the camera link received a second meanwhile ("<MODE> pictures_per_s").
// Networked: run it inside scripts/netns.sh. The child is the same program with --serve.
#include "CameraSimulator.h"
#include "EventThreadLateness.h"
#include "SorvaneAndroid.h"
#include "cameraremoteapi/example/LiveView.h"
#include "component/PhoneCamera.h"
#include "view/RootView.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <csignal>
#include <functional>
#include <sys/prctl.h>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

namespace {

int serve()
{
    camsim::SimulatorConfig config;
    camsim::CameraSimulator sim(config);
    if (!sim.start())
        return 1;
    QTextStream(stdout) << "ready" << Qt::endl;
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Sockets and settings of this run in throw-away folders, apart from any other
    // instance of the application on this machine.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption serveOption(QStringLiteral("serve"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QString(), QStringLiteral("n"),
                                     QStringLiteral("5"));
    const QCommandLineOption warmup(QStringLiteral("warmup-seconds"), QString(),
                                    QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption modesOption(QStringLiteral("modes"), QString(),
                                         QStringLiteral("list"));
    parser.addOptions({serveOption, seconds, warmup, modesOption});
    parser.process(application);
    if (parser.isSet(serveOption))
        return serve();

    PhoneCamera::setTestPatternChosen(true);
    QProcess camera;
    camera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    camera.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    camera.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!camera.waitForReadyRead(10000))
        return 1;

    SorvaneAndroid app;
    const RootView::ModeFactories factories = RootView::defaultModes();
    QStringList modes = parser.isSet(modesOption)
        ? parser.value(modesOption).split(QLatin1Char(','), Qt::SkipEmptyParts)
        : QStringList(factories.keys());
    if (!parser.isSet(modesOption))
        modes.sort();
    RootView rootView(&app, factories);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("rootView"), QVariant::fromValue(&rootView)},
                                 {QStringLiteral("dp"), 1.0}});
    engine.load(QUrl(QStringLiteral("qrc:/Sorvane/view/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    window->resize(360, 640);
    window->show();
    rootView.resize(360, 640);
    rootView.activate();
    rootView.start();

    QTextStream out(stdout);
    EventThreadLateness lateness;
    int pictures = 0;
    QMetaObject::Connection picturesCounted;
    const int warmupMs = parser.value(warmup).toInt() * 1000;
    const int measureMs = parser.value(seconds).toInt() * 1000;
    qsizetype next = 0;
    std::function<void()> measureNext = [&] {
        if (next >= modes.size()) {
            camera.kill();
            camera.waitForFinished();
            application.quit();
            return;
        }
        const QString mode = modes.at(next++);
        rootView.onModeSelected(mode);
        QTimer::singleShot(warmupMs, &application, [&, mode] {
            pictures = 0;
            if (LiveView *liveView = rootView.liveView())
                picturesCounted = QObject::connect(
                    liveView, &LiveView::liveViewResponseStatusUpdate, &application,
                    [&](const QString &status) { pictures += status == QLatin1String("OK"); });
            lateness.start();
            QTimer::singleShot(measureMs, &application, [&, mode] {
                lateness.stop();
                QObject::disconnect(picturesCounted);
                out << mode << " pictures_per_s " << pictures * 1000.0 / measureMs << "\n";
                if (rootView.state() != mode)
                    out << mode << " not_reached " << rootView.state() << Qt::endl;
                lateness.report(out, mode + QLatin1Char(' '));
                measureNext();
            });
        });
    };
    // Connected: the root view has left discovery for the normal mode.
    QMetaObject::Connection ready;
    ready = QObject::connect(&rootView, &RootView::stateChanged, &application, [&] {
        if (rootView.state() != QLatin1String("NORMAL"))
            return;
        QObject::disconnect(ready);
        QTimer::singleShot(0, &application, measureNext);
    });
    QTimer::singleShot(30000 + modes.size() * (warmupMs + measureMs), &application, [&] {
        out << "timed out in state " << rootView.state() << Qt::endl;
        application.exit(1);
    });
    return application.exec();
}
