#include "SorvaneAndroid.h"
#include "component/ApplicationLifecycle.h"
#include "component/PhoneCamera.h"
#include "component/ScreenControl.h"
#include "view/RootView.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

namespace {

// Layout units are 160-dpi pixels; screens are sorted into the usual density classes,
// so a desktop screen counts as 160 dpi.
qreal densityFactor(const QScreen *screen)
{
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 160;
    const int classDpi = dpi < 200 ? 160 : dpi < 280 ? 240 : dpi < 400 ? 320 : 480;
    return classDpi / 160.0;
}

// Outside Japanese, the look's font is "Droid Sans"; where it is missing, whatever the
// font configuration offers in its place.
void applyFontRule(const QString &language)
{
    if (language == QLatin1String("ja"))
        return;
    QFont font(QStringLiteral("Droid Sans"));
    font.setFamily(QFontInfo(font).family());
    QGuiApplication::setFont(font);
}

// --help and --version only print: they are answered without a window system, so they
// work on a console, in a package build and over ssh.
bool onlyPrints(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "-?" || arg == "--help" || arg == "--help-all" || arg == "-v"
            || arg == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral(SORVANE_APP_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(SORVANE_APP_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Remote control for Wi-Fi cameras."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Desktop only: a machine without a camera (CI, the demo) can stand one in.
    const QCommandLineOption testCamera(
        QStringLiteral("test-camera"),
        QStringLiteral("Use a moving test pattern as the phone's camera."));
    parser.addOption(testCamera);
    if (onlyPrints(argc, argv)) {
        QCoreApplication console(argc, argv);
        parser.process(console);
        return 0;
    }

    QGuiApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(SORVANE_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/sorvane.svg")));
    applyFontRule(SorvaneAndroid::deviceLanguage());
    parser.process(application);
    PhoneCamera::setTestPatternChosen(parser.isSet(testCamera));

    SorvaneAndroid app;
    RootView rootView(&app, RootView::defaultModes());

    QQmlApplicationEngine engine;
    // The module's QML files live under qrc:/Sorvane, which Qt 6.4 does not search itself.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties(
        {{QStringLiteral("rootView"), QVariant::fromValue(&rootView)},
         {QStringLiteral("dp"), densityFactor(application.primaryScreen())}});
    engine.load(QUrl(QStringLiteral("qrc:/Sorvane/view/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;

    // A desktop window has no sensor to turn it: locking to landscape turns a portrait
    // window on its side, and freeing the orientation turns it back if the lock turned it.
    QObject::connect(app.screenControl(), &ScreenControl::landscapeLockedChanged, window,
                     [&, turned = false]() mutable {
                         const bool portrait = window->width() < window->height();
                         if (app.screenControl()->landscapeLocked()) {
                             turned = portrait;
                             if (portrait)
                                 window->resize(window->height(), window->width());
                         } else {
                             if (turned && !portrait)
                                 window->resize(window->height(), window->width());
                             turned = false;
                         }
                     });

    ApplicationLifecycle lifecycle(window);
    QObject::connect(&lifecycle, &ApplicationLifecycle::activate, &rootView, &RootView::activate);
    QObject::connect(&lifecycle, &ApplicationLifecycle::deactivate, &rootView,
                     &RootView::deactivate);
    rootView.start();
    return application.exec();
}
