// Shows the live view panel full window against an in-process camera simulator, with
// buttons to turn it, switch grid and scale mode, and to inject stream faults.
//   liveview-scene [--screenshot FILE --after-ms N] [--turns N] [--zoom] [--grid]
//                  [--fault stall|bad-header|end|drop|burst|empty|split|no-data]
// Networked: run it inside scripts/netns.sh.
#include "CameraSimulator.h"
#include "DescriptionDocument.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/example/LiveView.h"
#include "component/RotateLiveViewButton.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked plugin is kept only if something refers to it; without this line the linker
// may drop it and the module's types would be missing at run time.
Q_IMPORT_QML_PLUGIN(SorvanePlugin)

using camsim::StreamFault;

// Lets the scene's buttons put a fault on the stream; a fault that makes the live view
// restart is cleared at the restart, so the view recovers as it would from a real one.
class FaultSwitch : public QObject
{
    Q_OBJECT
public:
    explicit FaultSwitch(camsim::CameraSimulator *sim)
        : m_sim(sim)
    {
        // Only a stopLiveview that arrives while the flag is set acts here; other calls, and a
        // stop with the flag down, change nothing. Passing `this` as context ends the connection
        // together with the FaultSwitch.
        connect(sim, &camsim::CameraSimulator::received, this, [this](const camsim::LogEntry &e) {
            if (e.apiMethod == QLatin1String("stopLiveview") && m_clearOnRestart)
                clear();
        });
    }

    // An unknown name returns false and leaves the current fault and flag as they were; a known
    // one replaces both, so faults do not add up.
    Q_INVOKABLE bool inject(const QString &name)
    {
        static const QHash<QString, StreamFault::Kind> kinds {
            {QStringLiteral("stall"), StreamFault::Kind::Stall},
            {QStringLiteral("bad-header"), StreamFault::Kind::BadCommonHeader},
            {QStringLiteral("bad-payload"), StreamFault::Kind::BadPayloadHeader},
            {QStringLiteral("end"), StreamFault::Kind::OrderlyEnd},
            {QStringLiteral("drop"), StreamFault::Kind::CloseConnection},
            {QStringLiteral("burst"), StreamFault::Kind::Burst},
            {QStringLiteral("empty"), StreamFault::Kind::ZeroJpeg},
            {QStringLiteral("split"), StreamFault::Kind::Split},
            {QStringLiteral("no-data"), StreamFault::Kind::NoFirstData},
        };
        if (!kinds.contains(name))
            return false;
        StreamFault fault;
        fault.kind = kinds.value(name);
        fault.count = 20;
        fault.chunkBytes = 61;
        // The other eight kinds are cleared at the next stopLiveview. A split stream stays through
        // restarts until clear() or another inject() replaces it.
        m_clearOnRestart = fault.kind != StreamFault::Kind::Split;
        m_sim->setStreamFault(fault);
        return true;
    }
    Q_INVOKABLE void clear()
    {
        m_clearOnRestart = false;
        m_sim->setStreamFault(StreamFault());
    }

private:
    // Not owned. In main() the simulator is declared before the switch, so it outlives it.
    camsim::CameraSimulator *m_sim;
    bool m_clearOnRestart = false;
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window as PNG, then quit."),
                                        QStringLiteral("file"));
    const QCommandLineOption afterMs(QStringLiteral("after-ms"),
                                     QStringLiteral("When to take the screenshot."),
                                     QStringLiteral("ms"), QStringLiteral("3000"));
    const QCommandLineOption turns(QStringLiteral("turns"),
                                   QStringLiteral("Turn the live view clockwise N times."),
                                   QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption zoom(QStringLiteral("zoom"), QStringLiteral("Zoom scale mode."));
    const QCommandLineOption grid(QStringLiteral("grid"), QStringLiteral("Show the grid."));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("Stream fault to inject at the start."),
                                   QStringLiteral("kind"));
    parser.addOptions({screenshot, afterMs, turns, zoom, grid, fault});
    parser.process(app);

    camsim::SimulatorConfig config;
    config.ssdpEnabled = false;
    config.needsStartRecMode = false;
    camsim::CameraSimulator sim(config);
    if (!sim.start()) {
        qCritical("simulator: %s", qPrintable(sim.errorString()));
        return 1;
    }
    const auto description = DeviceDescription::parse(
        camsim::DescriptionDocument::make({}, QStringLiteral("scene"), sim.actionListUrl()));
    Device device(*description);
    FaultSwitch faults(&sim);
    // Done before the QML is loaded, so a fault from the command line is in place before the view
    // can ask for its first stream.
    if (parser.isSet(fault) && !faults.inject(parser.value(fault))) {
        qCritical("unknown fault %s", qPrintable(parser.value(fault)));
        return 1;
    }

    // Declared after the simulator, device and switch so that it is destroyed first: its QML
    // objects hold plain pointers to the device and the switch.
    QQmlApplicationEngine engine;
    // The module's QML files live under qrc:/Sorvane.
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Initial properties are applied while the root object is created, so they must be set before
    // load().
    engine.setInitialProperties({
        {QStringLiteral("device"), QVariant::fromValue(&device)},
        {QStringLiteral("faults"), QVariant::fromValue(&faults)},
    });
    engine.load(QUrl(QStringLiteral("qrc:/scene/LiveViewScene.qml")));
    // load() returns nothing; a QML error shows only as an empty list of root objects.
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    auto *liveView = window->findChild<LiveView *>();
    auto *rotateButton = window->findChild<RotateLiveViewButton *>();
    // Each turn both clicks the button and turns the view, so --turns 3 makes three calls on each.
    // Text that is not a number reads as 0 and a negative count fails the first test, so neither
    // turns anything.
    for (int i = 0; i < parser.value(turns).toInt(); ++i) {
        rotateButton->click();
        liveView->rotateClockWise();
    }
    if (parser.isSet(zoom))
        liveView->setLiveViewScaleModeToZoom();
    if (parser.isSet(grid))
        liveView->showOrHideGrid();
    if (parser.isSet(screenshot)) {
        // The timer fires only once app.exec() runs, and main() stays in that call, which keeps
        // the captured references valid. The exit code tells a script whether the PNG was written:
        // 0 if saved, 1 if not.
        QTimer::singleShot(parser.value(afterMs).toInt(), &app, [&] {
            const bool saved = window->grabWindow().save(parser.value(screenshot));
            app.exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}

#include "liveview-scene.moc"
