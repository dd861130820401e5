// The desktop smart watch (sorvane-watch) as a real client of the application's broadcast
// socket: its gestures and messages, its reading of picture lines, and the whole way from
// the simulated camera to the watch and back.
#include "CameraSimulator.h"
#include "PlatformTestFolders.h"
#include "SorvaneAndroid.h"
#include "WatchCompanion.h"
#include "WatchLink.h"
#include "ane/intent/DesktopIntentExtension.h"
#include "ane/intent/IntentANE.h"
#include "event/ModeEvent.h"
#include "mode/SmartWatchMode.h"
#include "view/RootView.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtTest>
#include <memory>

namespace {

// Width and height are passed apart from the picture, so that a row can announce a size the PNG
// does not have. Compact JSON contains no line break, so the final newline marks the end of the
// message.
QByteArray pictureLine(const QImage &picture, int width, int height,
                       const char *action = WatchLink::PICTURE_ACTION)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QJsonObject line {{"action", QLatin1String(action)},
                            {"width", width},
                            {"height", height},
                            {"png", QString::fromLatin1(png.toBase64())}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

// Stands in for the application: the one client's lines, as watch messages.
struct FakeApplication
{
    FakeApplication()
    {
        // A socket file left by a run that crashed would make listen() fail, so it is removed
        // first. path and server are set by their member initialisers before this body runs.
        QLocalServer::removeServer(path);
        server.listen(path);
        // The server owns the sockets it hands out, so client is a plain pointer and is not
        // deleted here. A later connection would replace it.
        QObject::connect(&server, &QLocalServer::newConnection,
                         [this] { client = server.nextPendingConnection(); });
    }
    // The watch messages received, decoded as the application decodes them.
    QList<SmartWatchEvent> messages()
    {
        // Each call returns only what has come in since the last one, so a caller adds the results
        // up. Before a client has connected the list is empty.
        QList<SmartWatchEvent> events;
        if (!client)
            return events;
        // This waits up to 100 ms for new data. The result is ignored, because complete lines may
        // already be in the buffer.
        client->waitForReadyRead(100);
        // An unfinished line stays in the socket's buffer until a later call finds its newline.
        while (client->canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(client->readLine()).object();
            // A line that is not a JSON object yields an empty object, has no action and is
            // skipped here too.
            if (line.value("action").toString() != QLatin1String(WatchLink::MESSAGE_ACTION))
                continue;
            const auto event = RootView::decodeSmartWatchMessage(
                line.value("extras").toObject().value("data").toString());
            if (event)
                events.append(*event);
        }
        return events;
    }

    // The process id in the name keeps test runs going on at the same time away from each other's
    // socket.
    QString path = QDir::temp().filePath(
        QStringLiteral("sorvane-watch-test-%1").arg(QCoreApplication::applicationPid()));
    QLocalServer server;
    QLocalSocket *client = nullptr;
};

} // namespace

class TestWatchCompanion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_folders.isValid()); }
    void gestures_data();
    void gestures();
    void pictureLines_data();
    void pictureLines();
    void watchAndApplication();

private:
    PlatformTestFolders m_folders;
};

// An expected entry is the event type and its touch point. Swipes carry -1,-1 because they have no
// single point. Y grows downwards, so a path from y 120 to y 50 is a swipe up.
void TestWatchCompanion::gestures_data()
{
    QTest::addColumn<QList<QPointF>>("path"); // press, moves..., release
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("expected"); // type:x,y
    QTest::newRow("click") << QList<QPointF> {{50, 40}, {51, 41}} << 0 << "SMART_WATCH_SW2"
                           << QStringList {"TOUCH_ACTION_PRESS:50,40",
                                           "TOUCH_ACTION_RELEASE:51,41"};
    // The pointer rests for 900 ms without moving. The long press takes the place of the release
    // event rather than preceding it.
    QTest::newRow("long press") << QList<QPointF> {{20, 30}, {20, 30}} << 900 << "SMART_WATCH_MN2"
                                << QStringList {"TOUCH_ACTION_PRESS:20,30",
                                                "TOUCH_ACTION_LONGPRESS:20,30"};
    QTest::newRow("swipe up") << QList<QPointF> {{100, 120}, {101, 90}, {102, 50}} << 0
                              << "SMART_WATCH_SW2"
                              << QStringList {"TOUCH_ACTION_PRESS:100,120",
                                              "SWIPE_DIRECTION_UP:-1,-1"};
    QTest::newRow("swipe down") << QList<QPointF> {{60, 10}, {62, 100}} << 0 << "SMART_WATCH_MN2"
                                << QStringList {"TOUCH_ACTION_PRESS:60,10",
                                                "SWIPE_DIRECTION_DOWN:-1,-1"};
    // The path moves 70 to the left and 10 down. The larger distance decides the direction, so the
    // slant does not matter.
    QTest::newRow("swipe left") << QList<QPointF> {{100, 60}, {30, 70}} << 0 << "SMART_WATCH_SW2"
                                << QStringList {"TOUCH_ACTION_PRESS:100,60",
                                                "SWIPE_DIRECTION_LEFT:-1,-1"};
    QTest::newRow("swipe right") << QList<QPointF> {{10, 60}, {90, 50}} << 0 << "SMART_WATCH_SW2"
                                 << QStringList {"TOUCH_ACTION_PRESS:10,60",
                                                 "SWIPE_DIRECTION_RIGHT:-1,-1"};
    // Off the screen's edge: the touch point stays on the watch's screen.
    QTest::newRow("released outside")
        << QList<QPointF> {{127, 127}, {130, 131}} << 0 << "SMART_WATCH_MN2"
        << QStringList {"TOUCH_ACTION_PRESS:127,127", "TOUCH_ACTION_RELEASE:127,127"};
}

void TestWatchCompanion::gestures()
{
    QFETCH(QList<QPointF>, path);
    QFETCH(int, holdMs);
    QFETCH(QString, model);
    QFETCH(QStringList, expected);
    FakeApplication application;
    // The fake application must be listening before link.start(), and the watch is attached to the
    // link before the link connects.
    WatchLink link(application.path);
    WatchCompanion watch(&link, model);
    link.start();
    // Both ends are awaited: the watch may count as connected before the server's newConnection
    // has set application.client.
    QVERIFY(QTest::qWaitFor([&] { return watch.isConnected() && application.client; }, 5000));

    watch.pointerPressed(path.first().x(), path.first().y());
    // The first and last points are the press and the release. A path of two points gives no
    // moves, as the loop then runs from 1 while i is below 1.
    for (int i = 1; i < path.size() - 1; ++i)
        watch.pointerMoved(path.at(i).x(), path.at(i).y());
    if (holdMs > 0)
        QTest::qWait(holdMs);
    watch.pointerReleased(path.last().x(), path.last().y());

    QList<SmartWatchEvent> events;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Events are gathered over several calls, since press and release may arrive in
            // different reads.
            events += application.messages();
            return events.size() >= expected.size();
        },
        3000));
    events += application.messages(); // nothing more may come
    QStringList received;
    for (const SmartWatchEvent &e : events) {
        // Every message must name the model given to the watch, not just the first.
        QCOMPARE(e.smartWatchModelName, model);
        received.append(
            QStringLiteral("%1:%2,%3").arg(e.type).arg(e.touchPointX).arg(e.touchPointY));
    }
    QCOMPARE(received, expected);
}

// QSize() stands for a line that must be refused.
void TestWatchCompanion::pictureLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QSize>("expected");
    QImage picture(220, 176, QImage::Format_RGB32);
    picture.fill(0x666666);
    QTest::newRow("picture") << pictureLine(picture, 220, 176) << QSize(220, 176);
    QTest::newRow("other action") << pictureLine(picture, 220, 176, "com.example.OTHER") << QSize();
    // The PNG is 220 by 176 while the line announces 128 by 128; a picture that contradicts its
    // own line is dropped, not scaled.
    QTest::newRow("size that is not the picture's") << pictureLine(picture, 128, 128) << QSize();
    // The announced size matches the picture here, so the width of 1500 is the reason for the
    // refusal.
    QImage large(1500, 20, QImage::Format_RGB32);
    large.fill(Qt::black);
    QTest::newRow("wider than any watch") << pictureLine(large, 1500, 20) << QSize();
    // "@" is not in the base64 alphabet. The row tests this only while the action spelled here
    // equals WatchLink::PICTURE_ACTION; otherwise the line is refused for its action.
    QTest::newRow("not base64") << QByteArray(
        R"({"action":"com.velinhart.zevu.SorvaneAndroid.SEND_BITMAP",)"
        R"("width":1,"height":1,"png":"@@@@"})")
                                << QSize();
    QTest::newRow("not JSON") << QByteArray("garbage\n") << QSize();
}

void TestWatchCompanion::pictureLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QSize, expected);
    const QImage picture = WatchLink::parsePictureLine(line);
    // A null QImage has the size 0 by 0, which differs from the invalid QSize() in the table, so
    // it is mapped first.
    QCOMPARE(picture.isNull() ? QSize() : picture.size(), expected);
}

// The simulated camera found by discovery, the application's root view with its real
// modes and desktop bridge, and the watch companion connected to the bridge's socket.
void TestWatchCompanion::watchAndApplication()
{
    camsim::CameraSimulator sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    auto extension = std::make_unique<DesktopIntentExtension>(QStringLiteral("sorvane-test"));
    // The bridge takes over the extension in the next line. This plain pointer stays usable as
    // long as the bridge lives.
    DesktopIntentExtension *desktop = extension.get();
    IntentANE bridge(std::move(extension));
    SorvaneAndroid::setIntentANE(&bridge);
    // Locals are destroyed in reverse order: view and app go first, then this guard clears the
    // shared pointer, and the bridge goes after it. The pointer therefore never refers to a
    // destroyed bridge.
    auto cleanup = qScopeGuard([] { SorvaneAndroid::setIntentANE(nullptr); });
    SorvaneAndroid app;
    RootView view(&app, RootView::defaultModes());
    view.resize(360, 640);
    view.start();
    QVERIFY(
        QTest::qWaitFor([&] { return view.state() == QLatin1String(ModeEvent::NORMAL); }, 20000));
    view.onModeSelected(QLatin1String(ModeEvent::SMART_WATCH));
    QCOMPARE(view.state(), QLatin1String(ModeEvent::SMART_WATCH));
    QVERIFY(!desktop->broadcastServerPath().isEmpty());

    WatchLink link(desktop->broadcastServerPath());
    WatchCompanion watch(&link, QStringLiteral("SMART_WATCH_SW2"));
    link.start();
    // A second picture shows a running stream and not just one picture sent on connecting.
    QVERIFY(QTest::qWaitFor([&] { return watch.picturesReceived() >= 2; }, 15000));
    QCOMPARE(watch.picture().size(), QSize(128, 128)); // the stored model decides

    // Clients that misbehave: garbage, a line beyond the limit, one that never reads, and
    // more than the bridge takes. The watch goes on receiving all the same.
    QLocalSocket garbage, huge, deaf;
    for (QLocalSocket *client : {&garbage, &huge, &deaf}) {
        client->connectToServer(desktop->broadcastServerPath());
        QVERIFY(client->waitForConnected(2000));
    }
    // With a read buffer of one byte the socket takes in almost nothing, so what the bridge sends
    // to this client piles up on the bridge's side.
    deaf.setReadBufferSize(1);
    // The first line is not JSON; the second is valid JSON whose action is a number instead of a
    // string.
    garbage.write("\x01\x02 not json\n{\"action\": 7}\n");
    // The data has no newline, so it can only grow past the limit. The bridge must close this
    // connection, which is awaited below.
    huge.write(QByteArray(DesktopIntentExtension::MAX_LINE_BYTES + 10, 'x'));
    std::vector<std::unique_ptr<QLocalSocket>> crowd;
    // The watch is already connected, so MAX_CLIENTS more are at least one too many even if the
    // bridge has dropped the three clients above.
    for (int i = 0; i < DesktopIntentExtension::MAX_CLIENTS; ++i) {
        crowd.push_back(std::make_unique<QLocalSocket>());
        crowd.back()->connectToServer(desktop->broadcastServerPath());
    }
    QVERIFY(QTest::qWaitFor([&] { return huge.state() == QLocalSocket::UnconnectedState; }, 5000));
    QVERIFY(QTest::qWaitFor(
        [&] {
            // One closed connection is enough; the test does not fix how many are turned away or
            // which.
            return std::any_of(crowd.cbegin(), crowd.cend(), [](const auto &c) {
                return c->state() == QLocalSocket::UnconnectedState;
            });
        },
        5000));
    // The count is taken after the disturbances, so three further pictures prove that the stream
    // survived them.
    const int before = watch.picturesReceived();
    QVERIFY(QTest::qWaitFor([&] { return watch.picturesReceived() >= before + 3; }, 10000));

    // A tap on the watch: press, then release, reaches the camera as one picture.
    watch.pointerPressed(60, 50);
    watch.pointerReleased(60, 50);
    QVERIFY(QTest::qWaitFor(
        [&] { return sim.apiRequests(QStringLiteral("actTakePicture")).size() == 1; }, 10000));
    auto *mode = qobject_cast<SmartWatchMode *>(view.findChild<SmartWatchMode *>());
    QVERIFY(mode);
    // The camera's log shows that the request arrived; this count shows that its success also came
    // back to the mode.
    QVERIFY(QTest::qWaitFor([&] { return mode->successCount() > 0; }, 10000));

    // Another mode stops the pictures.
    view.onModeSelected(QLatin1String(ModeEvent::NORMAL));
    // Pictures already on their way may still arrive during these 400 ms. The count is read only
    // afterwards and must then hold for a full second.
    QTest::qWait(400);
    const int stopped = watch.picturesReceived();
    QTest::qWait(1000);
    QCOMPARE(watch.picturesReceived(), stopped);
    view.deactivate();
}

QTEST_MAIN(TestWatchCompanion)
#include "tst_watchcompanion.moc"
