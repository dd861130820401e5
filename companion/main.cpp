// sorvane-watch: a smart watch for the desktop build. Connects to the application's
// broadcast socket, shows its pictures at the watch's size and sends taps and swipes.
#include "WatchCompanion.h"
#include "WatchLink.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

// References the statically linked QML plugin, which the linker could otherwise leave out together
// with its types.
Q_IMPORT_QML_PLUGIN(SorvaneWatchPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sorvane-watch"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A smart watch for Sorvane on a desktop"));
    parser.addHelpOption();
    const QCommandLineOption socket(QStringLiteral("socket"),
                                    QStringLiteral("The application's broadcast socket."),
                                    QStringLiteral("path"), WatchLink::defaultServerPath());
    const QCommandLineOption model(QStringLiteral("model"),
                                   QStringLiteral("SMART_WATCH_MN2 (128 x 128) or "
                                                  "SMART_WATCH_SW2 (220 x 176)."),
                                   QStringLiteral("name"),
                                   QLatin1String(WatchCompanion::SMART_WATCH_MN2));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Screen pixels per watch pixel (1 to 4)."),
                                   QStringLiteral("n"), QStringLiteral("2"));
    parser.addOptions({socket, model, scale});
    // Handles --help and unknown options by ending the process, so the code below sees only
    // options that were understood.
    parser.process(application);

    // The order matters: locals are destroyed in reverse, so the engine goes before the companion
    // its QML uses, and the companion before the link it points to.
    WatchLink link(parser.value(socket));
    WatchCompanion companion(&link, parser.value(model));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Must be set before load() creates the root object. Text that is no number converts to 0 and
    // becomes scale 1; 9 becomes 4.
    engine.setInitialProperties(
        {{QStringLiteral("companion"), QVariant::fromValue(&companion)},
         {QStringLiteral("pixelScale"), qBound(1, parser.value(scale).toInt(), 4)}});
    engine.load(QUrl(QStringLiteral("qrc:/SorvaneWatch/Main.qml")));
    // A QML file that fails to load leaves no root object; without this check the program would
    // run on with no window.
    if (engine.rootObjects().isEmpty())
        return 1;
    // Connecting waits until the QML is loaded, so its bindings are there for the first change of
    // state.
    link.start();
    return application.exec();
}
