/*
 * Exercises the desktop side of the intent bridge: volume keys, toasts, music volume, media scans,
 * launching a camera program, and a local socket over which watches exchange messages with the
 * application. Requests go in through call() or the IntentANE wrapper, and the results are read
 * back from signals. Registering a string receiver is what opens the socket, so clients connect
 * only after that. In both directions a message is one JSON object on one line. Server names are
 * unique, except where two instances are meant to compete for the same one.
 */
#include "PlatformTestFolders.h"
#include "ane/intent/DesktopIntentExtension.h"
#include "ane/intent/IntentANE.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QString WATCH_ACTION = "com.velinhart.smartwatchsorvane.SEND_STRING";
const QString BITMAP_ACTION = "com.velinhart.zevu.SorvaneAndroid.SEND_BITMAP";

// The process id keeps test runs at the same time apart, the counter the extensions within one
// run: process 4711 gets names ending in -4711-1, -4711-2 and so on.
QString uniqueServerName()
{
    static int count = 0;
    return QString("sorvane-broadcast-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++count);
}

// Counts the key events that get through to it.
class KeyTarget : public QObject
{
public:
    // A filter on the application object sees an event before its target does, so a key the
    // extension consumes never gets here and received stays 0.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            ++received;
        return QObject::event(event);
    }
    int received = 0;
};

// Compact JSON contains no raw line break, as one within a string is escaped, so the added '\n'
// can only mean the end of the message.
QByteArray line(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

// Waits with the event loop running, because the server lives in this same thread and could not
// send otherwise. A timeout gives an empty object, which then fails the caller's comparisons.
QJsonObject readLine(QLocalSocket &client)
{
    if (!QTest::qWaitFor([&] { return client.canReadLine(); }, 10000))
        return {};
    return QJsonDocument::fromJson(client.readLine()).object();
}
} // namespace

class TestDesktopIntentExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_folders.isValid()); }
    void volumeKeys_data();
    void volumeKeys();
    void keysPassBeforeListener();
    void toast_data();
    void toast();
    void musicVolume();
    void plainAnswers();
    void launchCamera_data();
    void launchCamera();
    void watchStringInPictureOut();
    void lineLimit_data();
    void lineLimit();
    void secondInstanceLeavesServerAlone();

private:
    // Made once for all tests of the class, and checked by initTestCase() before any of them runs.
    PlatformTestFolders m_folders;
};

void TestDesktopIntentExtension::volumeKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("press");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<QString>("code"); // null: no status event
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("consumed");

    QTest::newRow("volume up press")
        << int(Qt::Key_VolumeUp) << true << false << "KEYCODE_VOLUME_UP"
        << "ACTION_DOWN" << true;
    QTest::newRow("volume down release")
        << int(Qt::Key_VolumeDown) << false << false << "KEYCODE_VOLUME_DOWN"
        << "ACTION_UP" << true;
    QTest::newRow("page up stands for volume up")
        << int(Qt::Key_PageUp) << true << false << "KEYCODE_VOLUME_UP"
        << "ACTION_DOWN" << true;
    QTest::newRow("page down release")
        << int(Qt::Key_PageDown) << false << false << "KEYCODE_VOLUME_DOWN"
        << "ACTION_UP" << true;
    // A repeated press is reported as ACTION_MULTIPLE, not as another ACTION_DOWN, so a held key
    // can be told from a new push.
    QTest::newRow("held key repeats")
        << int(Qt::Key_PageDown) << true << true << "KEYCODE_VOLUME_DOWN"
        << "ACTION_MULTIPLE" << true;
    // Qt sends a release before each repeated press. It is swallowed without a status event, or a
    // held key would look as if it had been let go.
    QTest::newRow("release between repeats")
        << int(Qt::Key_VolumeUp) << false << true << QString() << QString() << true;
    QTest::newRow("other key") << int(Qt::Key_Space) << true << false << QString() << QString()
                               << false;
}

void TestDesktopIntentExtension::volumeKeys()
{
    QFETCH(int, key);
    QFETCH(bool, press);
    QFETCH(bool, autoRepeat);
    QFETCH(QString, code);
    QFETCH(QString, level);
    QFETCH(bool, consumed);
    DesktopIntentExtension extension(uniqueServerName());
    extension.call("SetVolumeKeyListener", {});
    extension.call("SetVolumeKeyListener", {}); // a second call changes nothing
    // Set up after both calls; if the second one had registered the extension again, a single key
    // could show up here twice.
    QSignalSpy spy(&extension, &IntentExtension::statusEvent);
    KeyTarget target;

    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, QString(),
                    autoRepeat);
    // sendEvent() delivers at once, so the results can be checked with no waiting.
    QCoreApplication::sendEvent(&target, &event);
    QCOMPARE(target.received, consumed ? 0 : 1);
    if (code.isNull()) {
        QCOMPARE(spy.size(), 0);
    } else {
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first(), (QVariantList {code, level}));
    }
}

// Until SetVolumeKeyListener is called, even a volume key must go through to the application and
// raise no status event.
void TestDesktopIntentExtension::keysPassBeforeListener()
{
    DesktopIntentExtension extension(uniqueServerName());
    QSignalSpy spy(&extension, &IntentExtension::statusEvent);
    KeyTarget target;
    QKeyEvent event(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
    QCOMPARE(target.received, 1);
    QCOMPARE(spy.size(), 0);
}

void TestDesktopIntentExtension::toast_data()
{
    QTest::addColumn<bool>("isLong");
    QTest::addColumn<int>("durationMs");
    QTest::newRow("short") << false << 2000;
    QTest::newRow("long") << true << 3500;
}

void TestDesktopIntentExtension::toast()
{
    QFETCH(bool, isLong);
    QFETCH(int, durationMs);
    auto extension = std::make_unique<DesktopIntentExtension>(uniqueServerName());
    // Made while the pointer is still at hand: the next line moves the extension into the bridge,
    // which keeps the object itself alive for the spy.
    QSignalSpy spy(extension.get(), &DesktopIntentExtension::toastRequested);
    IntentANE bridge(std::move(extension));
    bridge.callToastMakeText("Saved", isLong);
    QCOMPARE(spy.size(), 1);
    // The flag for a long toast has become a time on screen, 2000 or 3500 ms.
    QCOMPARE(spy.first(), (QVariantList {"Saved", durationMs}));
}

// The volume moves in 15 steps and stops at both ends. The change signal reports real changes
// only, while the toast appears on each press.
void TestDesktopIntentExtension::musicVolume()
{
    DesktopIntentExtension extension(uniqueServerName());
    QSignalSpy spy(&extension, &DesktopIntentExtension::musicVolumeChanged);
    QSignalSpy shown(&extension, &DesktopIntentExtension::toastRequested);
    QCOMPARE(extension.musicVolume(), 1.0);
    // Answers true although the volume was already at the top and nothing changed.
    QCOMPARE(extension.call("ChangeStreamMusicVolume", {true}), QVariant(true));
    QCOMPARE(spy.size(), 0); // already at the top
    extension.call("ChangeStreamMusicVolume", {false});
    QCOMPARE(spy.size(), 1);
    QCOMPARE(extension.musicVolume(), 14.0 / 15);
    // Each press shows the level reached, also at the top.
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.at(0).at(0).toString().endsWith(QLatin1String(" 15 / 15")));
    QVERIFY(shown.at(1).at(0).toString().endsWith(QLatin1String(" 14 / 15")));
    for (int i = 0; i < 20; ++i)
        extension.call("ChangeStreamMusicVolume", {false});
    QCOMPARE(extension.musicVolume(), 0.0);
    // One step from the first press down, then 14 more to reach zero. The last 6 of the 20 presses
    // change nothing and must not be counted.
    QCOMPARE(spy.size(), 15);
    extension.call("ChangeStreamMusicVolume", {true});
    QCOMPARE(extension.musicVolume(), 1.0 / 15);
}

void TestDesktopIntentExtension::plainAnswers()
{
    DesktopIntentExtension extension(uniqueServerName());
    QCOMPARE(extension.call("GetAPILevel", {}), QVariant(0));
    // An invalid answer, not an empty string: there is no network name to give, and the caller can
    // tell the two apart.
    QVERIFY(!extension.call("GetCurrentWifiSSID", {true}).isValid());
    QVERIFY(!extension.call("ToastMakeText", {"t", false}).isValid());

    QSignalSpy scans(&extension, &DesktopIntentExtension::scanRequested);
    extension.call("MediaScannerConnectionScanFile", {"/p/a.jpg", "image/jpeg"});
    extension.call("MediaScannerConnectionScanFile", {"/p/b.png", "image/png"});
    QCOMPARE(scans.size(), 2);
    QCOMPARE(scans.at(0), (QVariantList {"/p/a.jpg", "image/jpeg"}));
    QCOMPARE(scans.at(1), (QVariantList {"/p/b.png", "image/png"}));
}

// Takes the socket through a whole life: registration, two watches connecting, strings coming in,
// a picture going out to both, and one watch leaving.
void TestDesktopIntentExtension::watchStringInPictureOut()
{
    auto owned = std::make_unique<DesktopIntentExtension>(uniqueServerName());
    // Kept for the calls that IntentANE does not offer; the bridge owns the object after the move.
    DesktopIntentExtension *extension = owned.get();
    IntentANE bridge(std::move(owned));
    QSignalSpy events(&bridge, &IntentANE::statusEvent);
    bridge.callRegisterStringBroadcastReceiver(WATCH_ACTION, QString("data"));

    const QString path = extension->broadcastServerPath();
    QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));
    // The socket must be closed to the group and to others, so that other users of the machine can
    // neither send nor listen.
    QVERIFY(!(QFileInfo(path).permissions()
              & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadGroup | QFile::ReadOther)));
    QCOMPARE(extension->broadcastReceiverCount(), 0);
    QSignalSpy receivers(extension, &IntentExtension::broadcastReceiversChanged);
    QLocalSocket watch;
    QLocalSocket other;
    watch.connectToServer(path);
    other.connectToServer(path);
    QVERIFY(watch.waitForConnected(10000));
    QVERIFY(other.waitForConnected(10000));
    // The screen counts the watches as they come.
    QTRY_COMPARE_WITH_TIMEOUT(extension->broadcastReceiverCount(), 2, 10000);
    QVERIFY(receivers.size() >= 2);
    QVERIFY(!extension->broadcastChannelTaken());

    // Noise first: none of it may turn into an event.
    watch.write("not json\n");
    // Valid JSON, but for an action nobody registered, so it has to be dropped just like the line
    // that is no JSON.
    watch.write(line({{"action", "com.example.OTHER"}, {"extras", QJsonObject {{"data", "x"}}}}));
    watch.write(line(
        {{"action", WATCH_ACTION},
         {"extras", QJsonObject {{"data", "actionType=TOUCH_ACTION_RELEASE&touchPointX=3"}}}}));
    // The right action without the registered "data" key still raises an event, with a null string
    // in place of the text.
    watch.write(line({{"action", WATCH_ACTION}, {"extras", QJsonObject {{"other", "y"}}}}));
    QVERIFY(QTest::qWaitFor([&] { return events.size() >= 2; }, 10000));
    // Four lines were sent and two count. As they arrive in order on one connection, the first two
    // had their chance before these events came.
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.at(0),
             (QVariantList {"actionType=TOUCH_ACTION_RELEASE&touchPointX=3", WATCH_ACTION}));
    QVERIFY(events.at(1).at(0).toString().isNull());
    QCOMPARE(events.at(1).at(1).toString(), WATCH_ACTION);

    QImage picture(220, 176, QImage::Format_RGB32);
    picture.fill(0x666666);
    // One pixel of another colour, so that a shifted, mirrored or lossy copy does not pass as
    // equal to the plain grey.
    picture.setPixel(4, 4, 0x00FF00);
    bridge.callBroadCastBitmap(picture, BITMAP_ACTION, true);
    // A picture goes to all connected watches, including the one that has sent nothing.
    for (QLocalSocket *client : {&watch, &other}) {
        const QJsonObject message = readLine(*client);
        QCOMPARE(message.value("action").toString(), BITMAP_ACTION);
        QCOMPARE(message.value("width").toInt(), 220);
        QCOMPARE(message.value("height").toInt(), 176);
        const QImage received = QImage::fromData(
            QByteArray::fromBase64(message.value("png").toString().toLatin1()), "PNG");
        // Brought to the original's format first: the PNG reader may choose another one, and
        // images of different formats do not compare as equal.
        QCOMPARE(received.convertToFormat(QImage::Format_RGB32), picture);
    }
    other.disconnectFromServer();
    QTRY_COMPARE_WITH_TIMEOUT(extension->broadcastReceiverCount(), 1, 10000);
}

void TestDesktopIntentExtension::lineLimit_data()
{
    // A watch message whose line, without its newline, is `size` bytes long.
    const auto messageOfSize = [](qint64 size) {
        const QJsonObject empty {{"action", WATCH_ACTION}, {"extras", QJsonObject {{"data", ""}}}};
        // What is missing once the empty message, less its newline, is measured. If that were 70
        // bytes and size 100, 30 times 'x' would fill the gap, one byte each.
        const qint64 padding = size - (line(empty).size() - 1);
        return line(
            {{"action", WATCH_ACTION}, {"extras", QJsonObject {{"data", QString(padding, 'x')}}}});
    };
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    const qint64 max = DesktopIntentExtension::MAX_LINE_BYTES;
    QTest::newRow("at the limit") << messageOfSize(max) << true;
    QTest::newRow("over it, in one piece") << messageOfSize(max + 1) << false;
    // Without a newline there is never a complete line to measure, so the limit has to apply to
    // the bytes collected so far.
    QTest::newRow("no end of line") << QByteArray(max + 1024, 'a') << false;
}

void TestDesktopIntentExtension::lineLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    DesktopIntentExtension extension(uniqueServerName());
    QSignalSpy events(&extension, &IntentExtension::statusEvent);
    extension.call("RegisterStringBroadcastReceiver", {WATCH_ACTION, "data"});
    QLocalSocket client;
    client.connectToServer(extension.broadcastServerPath());
    QVERIFY(client.waitForConnected(10000));

    if (accepted) {
        client.write(bytes);
        QVERIFY(events.wait(10000));
        QVERIFY(bytes.contains(events.first().first().toString().toUtf8()));
        // A line of exactly the limit is allowed and must not cost the client its connection.
        QCOMPARE(client.state(), QLocalSocket::ConnectedState);
        return;
    }
    // Has to be announced before the write that causes it. It also makes the warning compulsory:
    // the test fails if it never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("line is too long"));
    client.write(bytes);
    // The server ends the connection of a client that goes over the limit, instead of waiting for
    // the rest.
    QVERIFY(
        QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 10000));
    QCOMPARE(events.size(), 0);
}

void TestDesktopIntentExtension::secondInstanceLeavesServerAlone()
{
    // Shared by both extensions on purpose, to make them compete for one socket.
    const QString name = uniqueServerName();
    DesktopIntentExtension first(name);
    first.call("RegisterStringBroadcastReceiver", {WATCH_ACTION, "data"});
    QSignalSpy events(&first, &IntentExtension::statusEvent);

    DesktopIntentExtension second(name);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("in use by another instance"));
    QSignalSpy secondChanged(&second, &IntentExtension::broadcastReceiversChanged);
    second.call("RegisterStringBroadcastReceiver", {WATCH_ACTION, "data"});
    // An empty path means that this instance has no server of its own.
    QVERIFY(second.broadcastServerPath().isEmpty());
    // The second instance can say why no watch gets its pictures.
    QVERIFY(second.broadcastChannelTaken());
    // The signal comes although no watch connected, so that a screen showing the receivers learns
    // that the channel is taken.
    QCOMPARE(secondChanged.size(), 1);
    QVERIFY(!first.broadcastChannelTaken());

    QLocalSocket watch;
    // Would fail if the second instance had removed or replaced the socket when it found the name
    // in use.
    watch.connectToServer(first.broadcastServerPath());
    QVERIFY(watch.waitForConnected(10000));
    watch.write(line({{"action", WATCH_ACTION}, {"extras", QJsonObject {{"data", "still here"}}}}));
    QVERIFY(events.wait(10000));
    QCOMPARE(events.first().first().toString(), QString("still here"));
}

// A core application is enough: key events and images are used here as plain data, without a
// window.
QTEST_GUILESS_MAIN(TestDesktopIntentExtension)
void TestDesktopIntentExtension::launchCamera_data()
{
    QTest::addColumn<QString>("installed"); // the camera application on the PATH, or none
    QTest::newRow("none installed") << QString();
    QTest::newRow("one installed") << "cheese";
    QTest::newRow("another installed") << "guvcview";
}

void TestDesktopIntentExtension::launchCamera()
{
    QFETCH(QString, installed);
    // Becomes the whole PATH, so programs really installed on the machine cannot influence the
    // result.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString started = bin.filePath("started");
    if (!installed.isEmpty()) {
        // Stands in for the application: notes that it ran.
        QFile program(bin.filePath(installed));
        QVERIFY(program.open(QIODevice::WriteOnly));
        // Writes its own path, $0, into the note, which shows which program was started. It needs
        // nothing from the PATH: /bin/sh is named in full and echo is built into the shell.
        program.write("#!/bin/sh\necho \"$0\" > '" + QFile::encodeName(started) + "'\n");
        program.close();
        // Without the owner's execute permission the file would not be taken for a program.
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    DesktopIntentExtension extension(uniqueServerName());
    const QVariant result = extension.call("LaunchCamera", {});
    // Restored before the first check, because a failing check returns at once and would leave the
    // changed PATH to later code.
    qputenv("PATH", oldPath);
    QCOMPARE(result, QVariant(!installed.isEmpty()));
    if (!installed.isEmpty()) {
        // The program runs on its own after the call has returned. The size is tested and not just
        // the file's existence, since the shell creates the file before echo writes to it.
        QTRY_VERIFY(QFileInfo(started).size() > 0);
        QFile note(started);
        QVERIFY(note.open(QIODevice::ReadOnly));
        QCOMPARE(note.readAll().trimmed(), QFile::encodeName(bin.filePath(installed)));
    }
}

#include "tst_desktopintentextension.moc"
