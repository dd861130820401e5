// Loads every QML file of the module offscreen, with the objects it requires, and fails
// on any QML warning or creation error.
#include "SorvaneAndroid.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/example/DeviceConnectView.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/LiveViewWaitingAnimation.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/Alert.h"
#include "component/AutoBracketingButton.h"
#include "component/CaptureButton.h"
#include "component/EVButton.h"
#include "component/IntervalShootButton.h"
#include "component/MobileShootButton.h"
#include "component/ModeButton.h"
#include "mode/BracketingMode.h"
#include "mode/LiveViewCaptureMode.h"
#include "mode/IntervalMode.h"
#include "component/MotionDetectorShootButton.h"
#include "component/MotionLevelThresholdSetting.h"
#include "component/MotionSensitivitySetting.h"
#include "component/Setting.h"
#include "component/ValueStrip.h"
#include "mode/MotionDetectorMode.h"
#include "component/PostviewView.h"
#include "component/TouchFocus.h"
#include "mode/NormalMode.h"
#include "mode/SmartWatchMode.h"
#include "mode/PhoneCameraMode.h"
#include "mode/WLiveViewCaptureMode.h"
#include "timelapse/TimeLapse.h"
#include "view/RootView.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QtTest>
#include <memory>

// Pulls the statically linked plugin into the executable, so that the module's types and the files
// that everyFile_data() lists are there at run time.
Q_IMPORT_QML_PLUGIN(SorvanePlugin)

namespace {

// One list shared by the message handler, which is a free function, and the test. It is made on
// first use and emptied at the start of each row.
QStringList &warnings()
{
    static QStringList list;
    return list;
}

// What qInstallMessageHandler() returned. Messages are passed on to it, and cleanupTestCase() puts
// it back.
QtMessageHandler previousHandler = nullptr;

// Records warnings, critical and fatal messages. QML reports a failed binding or a missing
// property as a warning only, so without this list such a file would still load and pass.
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The platform's own start-up notes are not ours to judge.
    if (type != QtDebugMsg && type != QtInfoMsg
        && !message.contains(QLatin1String("XDG_RUNTIME_DIR")))
        warnings().append(message);
    // Passed on whatever the type, filtered ones included, so the test log still shows everything.
    previousHandler(type, context, message);
}

// Answers each bridge call with an invalid QVariant, so the objects under test can call the bridge
// without a device behind it.
class SilentExtension : public IntentExtension
{
public:
    QVariant call(const QString &, const QVariantList &) override { return QVariant(); }
};

} // namespace

// initTestCase() builds the engine and the C++ objects once, everyFile_data() makes one row per
// QML file, and everyFile() loads that file with the properties requiredPropertiesOf() picks by
// file name.
class TestQmlSmoke : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyFile_data();
    void everyFile();

private:
    QVariantMap requiredPropertiesOf(const QString &file);
    QObject *makeQml(const QByteArray &source);

    std::unique_ptr<IntentANE> m_bridge;
    std::unique_ptr<SorvaneAndroid> m_app;
    std::unique_ptr<RootView> m_rootView;
    // Parent of the engine and of the objects made for the rows. They pile up over the run and go
    // together in cleanupTestCase().
    std::unique_ptr<QObject> m_owner;
    QQmlEngine *m_engine = nullptr;
};

void TestQmlSmoke::initTestCase()
{
    // Sends QStandardPaths to its test locations, so a run does not touch the user's own settings.
    // It has to come before the objects that may read them.
    QStandardPaths::setTestModeEnabled(true);
    m_bridge = std::make_unique<IntentANE>(std::make_unique<SilentExtension>());
    // Handed over as a plain pointer while m_bridge keeps ownership. It is set before the root
    // view is built, because that constructor already calls the bridge.
    SorvaneAndroid::setIntentANE(m_bridge.get());
    m_app = std::make_unique<SorvaneAndroid>();
    // Never started: the view tree is built, nothing goes on the network.
    m_rootView = std::make_unique<RootView>(m_app.get(), RootView::defaultModes());
    m_owner = std::make_unique<QObject>();
    m_engine = new QQmlEngine(m_owner.get());
    // With this path the engine looks for the module Sorvane under qrc:/Sorvane.
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    // Installed last, so messages from the set-up above are not collected.
    previousHandler = qInstallMessageHandler(collectWarnings);
}

void TestQmlSmoke::cleanupTestCase()
{
    // Put back first, so messages from tearing down are not collected.
    qInstallMessageHandler(previousHandler);
    // The engine and the row objects go before the root view and the app, which some of them were
    // given.
    m_owner.reset();
    m_rootView.reset();
    // m_bridge dies with the test object, so the static pointer must not outlive it.
    SorvaneAndroid::setIntentANE(nullptr);
}

// The objects each file requires; a file with required properties that is missing here
// fails with the name of the property to supply.
QVariantMap TestQmlSmoke::requiredPropertiesOf(const QString &file)
{
    QObject *owner = m_owner.get();
    SorvaneAndroid *app = m_app.get();
    // Stores each object as a plain QObject pointer, whatever its class. QML checks it against the
    // type the property declares.
    const auto object = [](QObject *o) {
        return QVariant::fromValue(o);
    };
    // The directory is ignored: ":/Sorvane/Main.qml" gives "Main". Two files of the same name in
    // different directories would get the same properties.
    const QString name = QFileInfo(file).completeBaseName();
    if (name == QLatin1String("Main"))
        return {{"rootView", object(m_rootView.get())}, {"dp", 1.0}};
    if (name == QLatin1String("RootViewScreen"))
        return {{"rootView", object(m_rootView.get())}};
    if (name == QLatin1String("AlertScreen"))
        return {{"alert", object(new Alert(owner))}};
    if (name == QLatin1String("ModeButtonScreen"))
        return {{"button", object(new ModeButton(app, true, owner))}};
    if (name == QLatin1String("DeviceConnectViewScreen"))
        return {{"view", object(new DeviceConnectView(owner))}};
    // Only the bar is handed over. Its view is parented to the owner and so stays alive behind it.
    if (name == QLatin1String("UniversalProgressBarScreen"))
        return {{"bar", object((new DeviceConnectView(owner))->progressBar())}};
    if (name == QLatin1String("ExposureAidsScreen")) {
        auto *liveView = new LiveView();
        liveView->setParent(owner);
        return {{"liveView", object(liveView)}};
    }
    if (name == QLatin1String("LiveViewWaitingAnimationScreen"))
        return {{"controller", object(new LiveViewWaitingAnimation(owner))}};
    if (name == QLatin1String("NormalModeScreen"))
        return {{"mode", object(new NormalMode(app, owner))}};
    if (name == QLatin1String("SmartWatchModeScreen"))
        return {{"mode", object(new SmartWatchMode(app, owner))}};
    if (name == QLatin1String("ShootGroup"))
        return {{"portrait", true}};
    if (name == QLatin1String("BracketingModeScreen"))
        return {{"mode", object(new BracketingMode(app, owner))}};
    if (name == QLatin1String("AutoBracketingButtonSkin"))
        return {{"shootButton", object(new AutoBracketingButton(owner))}};
    if (name == QLatin1String("IntervalModeScreen"))
        return {{"mode", object(new IntervalMode(app, owner))}};
    if (name == QLatin1String("IntervalShootButtonSkin"))
        return {{"shootButton", object(new IntervalShootButton(owner))}};
    if (name == QLatin1String("ShootButtonSkin"))
        return {{"shootButton", object(new MobileShootButton(app, owner))}};
    if (name == QLatin1String("LiveViewCaptureModeScreen"))
        return {{"mode", object(new LiveViewCaptureMode(app, owner))}};
    if (name == QLatin1String("WLiveViewCaptureModeScreen"))
        return {{"mode", object(new WLiveViewCaptureMode(app, owner))}};
    if (name == QLatin1String("PhoneCameraModeScreen"))
        return {{"mode", object(new PhoneCameraMode(app, owner))}};
    if (name == QLatin1String("CaptureButtonSkin"))
        return {{"captureButton", object(new CaptureButton(owner))}};
    if (name == QLatin1String("ZoomButtonSkin"))
        return {{"zoomButton", object(new ZoomButton(app, owner))}};
    // If the inline source fails, makeQml() returns null and logs a warning. That warning is
    // collected too, so the row fails even when the skin accepts null.
    if (name == QLatin1String("DefaultButtonSkin") || name == QLatin1String("GridButtonSkin"))
        return {{"control", object(makeQml("import QtQuick.Templates as T\nT.Button { text: \"Connect\" }"))}};
    if (name == QLatin1String("PopupName"))
        return {{"popup", object(makeQml("import QtQuick\nimport QtQuick.Controls\nPopup { contentItem: Item {} }"))}};
    if (name == QLatin1String("PostviewScreen"))
        return {{"view", object(new PostviewView(owner))}};
    if (name == QLatin1String("ValueStripScreen"))
        return {{"values", object(new ValueStrip(owner))}};
    if (name == QLatin1String("TimeLapsePlayerScreen"))
        return {{"timeLapse", object(new TimeLapse(owner, QDir::tempPath() + "/sorvane-smoke"))}};
    if (name == QLatin1String("FocusFrameScreen"))
        return {{"touchFocus", object(new TouchFocus(app, owner))}};
    if (name == QLatin1String("PickerSkin"))
        return {{"picker", object(new EVButton(app, owner))}};
    if (name == QLatin1String("MotionDetectorModeScreen"))
        return {{"mode", object(new MotionDetectorMode(app, owner))}};
    if (name == QLatin1String("MotionDetectorShootButtonSkin"))
        return {{"shootButton", object(new MotionDetectorShootButton(owner))}};
    if (name == QLatin1String("MotionSensitivitySettingScreen"))
        return {{"setting", object(new MotionSensitivitySetting(app->setting(), owner))}};
    if (name == QLatin1String("MotionLevelThresholdSettingScreen"))
        return {{"setting", object(new MotionLevelThresholdSetting(app->setting(), owner))}};
    return {};
}

// A bare control for the files that dress or name one.
QObject *TestQmlSmoke::makeQml(const QByteArray &source)
{
    QQmlComponent component(m_engine);
    component.setData(source, QUrl());
    QObject *object = component.create();
    if (!object) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    // create() leaves ownership with the caller. The object outlives the local component and is
    // deleted with m_owner.
    object->setParent(m_owner.get());
    return object;
}

void TestQmlSmoke::everyFile_data()
{
    QTest::addColumn<QString>("file");
    QDirIterator files(QStringLiteral(":/Sorvane"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        // Drops the ten characters of ":/Sorvane/" for the row name, so ":/Sorvane/Main.qml" is
        // listed as "Main.qml". The full path stays in the column.
        QTest::newRow(qPrintable(path.mid(10))) << path;
        ++count;
    }
    // Without this check an empty resource tree would give no rows, and so nothing that could
    // fail.
    QVERIFY2(count > 0, "no QML files in the module's resources");
}

void TestQmlSmoke::everyFile()
{
    QFETCH(QString, file);
    // Cleared before the component is compiled, so warnings from compiling, creating and running
    // all count for this row and none from the row before.
    warnings().clear();
    // Turns the resource path into a URL: ":/Sorvane/Main.qml" becomes "qrc:/Sorvane/Main.qml".
    const QUrl url(QLatin1String("qrc") + file);
    QQmlComponent component(m_engine, url);
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));

    std::unique_ptr<QObject> object(
        component.createWithInitialProperties(requiredPropertiesOf(file)));
    QVERIFY2(object, qPrintable(component.errorString()));
    // Null when the root is not an item, such as a window. Such a root is created and watched for
    // warnings without being sized or placed.
    auto *item = qobject_cast<QQuickItem *>(object.get());
    QQuickWindow window;
    if (item) {
        item->setSize({360, 640});
        // Sets the visual parent only. The unique_ptr still owns the item, and the window,
        // declared later, is destroyed before it.
        item->setParentItem(window.contentItem());
    }
    // Runs the event loop briefly, so warnings from timers, delayed calls and late bindings arrive
    // before the list is checked.
    QTest::qWait(50);
    QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestQmlSmoke)
#include "tst_qmlsmoke.moc"
