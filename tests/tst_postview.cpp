// The picture just taken: its address read from either picture answer, one fetch at a
// time with the newest winning, failures that show nothing and block nothing, only the
// camera's own host asked, and Save that names the file after the camera's and never
// overwrites.
#include "ControlsTestSupport.h"
#include "PlatformTestFolders.h"
#include "cameraremoteapi/PostviewFetcher.h"
#include "component/FixedValues.h"
#include "component/I18n.h"
#include "component/PostviewPicture.h"
#include "component/PostviewView.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

using camsim::PostviewFault;

namespace {

// Builds the event of a successful call from the JSON text of its answer. Text that does not parse
// gives an empty object, so a typing error in a test looks like an answer without a result.
ApiCallEvent answer(const QString &type, const QByteArray &json)
{
    return {type, true, QJsonDocument::fromJson(json).object()};
}

// Picks the postview downloads out of the simulator's log, in log order, leaving out the other
// requests. The tests use their number, paths and times to see what the fetcher really asked for.
QList<camsim::LogEntry> postviewGets(const camsim::CameraSimulator &sim)
{
    QList<camsim::LogEntry> gets;
    for (const camsim::LogEntry &e : sim.log()) {
        if (e.httpMethod == QLatin1String("GET") && e.path.startsWith(QLatin1String("/postview/")))
            gets.append(e);
    }
    return gets;
}

// Reads the picture number out of the JPEG itself, so a test knows which picture arrived whatever
// its file name says. Gives -1 when the bytes carry no number, which matches no real picture.
int numberOf(const QVariant &picture)
{
    return camsim::CameraSimulator::readPostviewNumber(
               picture.value<PostviewFetcher::Picture>().jpeg)
        .value_or(-1);
}

// Takes one picture and waits for its answer, as a series at the minimum interval does.
bool shoot(ControlsCamera &camera, const QString &key = QStringLiteral("actTakePicture"))
{
    // The spy is set up before the call, so the answer cannot be missed.
    QSignalSpy events(camera.device.get(), &Device::apiCallEvent);
    if (key == QLatin1String("actTakePicture"))
        camera.device->actTakePicture();
    else
        camera.device->awaitTakePicture();
    QDeadlineTimer deadline(5000);
    // Any call's event ends the wait early, so the loop looks for the wanted key each time and
    // goes on until the 5 seconds are over. With no answer the function returns false, the same as
    // for a failed call.
    while (eventsOf(events, key).isEmpty() && !deadline.hasExpired())
        events.wait(100);
    const QList<ApiCallEvent> outcomes = eventsOf(events, key);
    return !outcomes.isEmpty() && outcomes.first().success;
}

// A 400 x 200 picture fitted exactly into a 200 x 100 window, reading the pointer.
struct PictureWindow
{
    // Picture and window have the same 2:1 shape, so at zoom 1 the picture fills the window with
    // no border and no overhang. The pan limits in the tests are worked out from this.
    PictureWindow()
    {
        window.resize(200, 100);
        picture.setSize(QSizeF(200, 100));
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::gray);
        picture.setImage(image);
        picture.setInteractive(true);
        window.show();
    }
    // Must stay above the picture: members are made in this order, and the picture needs the
    // window's content item as its parent. They are destroyed in reverse, the picture first.
    QQuickWindow window;
    PostviewPicture picture {window.contentItem()};
};

} // namespace

Q_DECLARE_METATYPE(PostviewFetcher::Picture)

class TestPostview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void urlOfAnswer_data();
    void urlOfAnswer();
    void fileNameOfUrl_data();
    void fileNameOfUrl();
    void fetchedAfterEitherPictureCall_data();
    void fetchedAfterEitherPictureCall();
    void oneFetchAtATimeNewestWins();
    void failuresAreSilent_data();
    void failuresAreSilent();
    void onlyTheCameraHostIsAsked();
    void decodedOnAWorkerAtTheDrawnSize();
    void drawnSide_data();
    void drawnSide();
    void saveNamesAfterCameraAndNeverOverwrites();
    void fullScreenKeepsItsPictureAndZoomIsBounded();
    void fullViewGoesBackThroughTheRun();
    void runStaysWithinItsBound();
    void savedCaptureJoinsTheRun();
    void pictureReadsTapDragAndWheel();
    void pictureSwipes_data();
    void pictureSwipes();

private:
    // Kept as a member so that the folders last for all the tests and not just for initTestCase().
    std::unique_ptr<PlatformTestFolders> m_folders;
};

// The picture type is registered so that signal spies can store it and the worker's result can
// travel between threads. The folders are set up before any test writes a picture.
void TestPostview::initTestCase()
{
    qRegisterMetaType<PostviewFetcher::Picture>();
    m_folders = std::make_unique<PlatformTestFolders>();
    QVERIFY(m_folders->isValid());
}

// Covers both forms of answer, a list of URLs inside the result and a bare text. An empty expected
// URL means that the answer must yield nothing.
void TestPostview::urlOfAnswer_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("url");
    QTest::newRow("list of URLs") << QByteArray(R"({"result": [["http://h/p/a.jpg"]], "id": 1})")
                                  << "http://h/p/a.jpg";
    // When the camera names several pictures, the first one is used.
    QTest::newRow("first of two") << QByteArray(
        R"({"result": [["http://h/1.jpg","http://h/2.jpg"]]})")
                                  << "http://h/1.jpg";
    QTest::newRow("bare text") << QByteArray(R"({"result": ["http://h/b.jpg"]})")
                               << "http://h/b.jpg";
    QTest::newRow("empty list") << QByteArray(R"({"result": [[]]})") << QString();
    QTest::newRow("number") << QByteArray(R"({"result": [[7]]})") << QString();
    QTest::newRow("no result") << QByteArray(R"({"id": 1})") << QString();
    // The space makes the host invalid, so the text is refused as a whole.
    QTest::newRow("not a URL") << QByteArray(R"({"result": [["http://h o/%zz"]]})") << QString();
}

void TestPostview::urlOfAnswer()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, url);
    // Nothing found is turned into an empty text, to match the rows that expect no URL.
    const std::optional<QUrl> got = PostviewFetcher::postviewUrl(answer("actTakePicture", json));
    QCOMPARE(got ? got->toString() : QString(), url);
}

// The name comes from the camera's URL but ends up in a path on this device, so the rows check
// that it stays a plain file name with a JPEG extension.
void TestPostview::fileNameOfUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("camera name") << "http://h:60152/pict20261223_205500_0.JPG"
                                 << "pict20261223_205500_0.JPG";
    QTest::newRow("query ignored") << "http://h/postview/DSC00042.jpg?size=2M"
                                   << "DSC00042.jpg";
    QTest::newRow("no extension") << "http://h/postview/memory"
                                  << "memory.jpg";
    // A foreign extension is kept as part of the name and ".jpg" is added after it. ".jpg" and
    // ".jpeg" in small or capital letters are left as they are.
    QTest::newRow("other extension") << "http://h/x.png"
                                     << "x.png.jpg";
    // The escaped slashes are decoded before the last part is taken, so the ".." steps drop out
    // and cannot lead to another folder.
    QTest::newRow("escaped slashes") << "http://h/a%2F..%2F..%2Fb.jpg"
                                     << "b.jpg";
    // Leading dots are removed, which leaves "jpg"; that has no extension, so it becomes
    // "jpg.jpg". In the same way ".profile" becomes "profile.jpg".
    QTest::newRow("dots only") << "http://h/..jpg"
                               << "jpg.jpg";
    QTest::newRow("dot file") << "http://h/.profile"
                              << "profile.jpg";
    QTest::newRow("spaces") << "http://h/my%20shot.jpeg"
                            << "my_shot.jpeg";
    // A path that ends in a slash has no last part, so there is no name at all.
    QTest::newRow("empty") << "http://h/" << QString();
}

void TestPostview::fileNameOfUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(PostviewFetcher::fileNameOf(QUrl(url)).value_or(QString()), name);
}

void TestPostview::fetchedAfterEitherPictureCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("actTakePicture") << "actTakePicture";
    QTest::newRow("awaitTakePicture") << "awaitTakePicture";
}

// Either call's answer leads to one download of the picture. The default simulator picture comes
// back at its own 1024 x 768, since no drawn area is set here.
void TestPostview::fetchedAfterEitherPictureCall()
{
    QFETCH(QString, call);
    camsim::SimulatorConfig config;
    config.pictureDurationMs = 50;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    PostviewFetcher fetcher;
    fetcher.setDevice(camera.device.get());
    QSignalSpy fetched(&fetcher, &PostviewFetcher::pictureFetched);
    if (call == QLatin1String("awaitTakePicture")) {
        // It answers with the last picture taken; take one without the fetcher first.
        fetcher.setDevice(nullptr);
        // Taken while the fetcher has no device, so this picture is not downloaded. The single
        // download counted at the end therefore belongs to awaitTakePicture.
        QVERIFY(shoot(camera));
        fetcher.setDevice(camera.device.get());
    }
    QVERIFY(shoot(camera, call));
    QVERIFY(fetched.wait(5000));
    QCOMPARE(numberOf(fetched.at(0).at(0)), 1);
    const auto picture = fetched.at(0).at(0).value<PostviewFetcher::Picture>();
    QCOMPARE(picture.fileName, QStringLiteral("pict1.jpg"));
    QCOMPARE(picture.image.size(), QSize(1024, 768));
    QCOMPARE(postviewGets(camera.sim).size(), 1);
}

// While one download runs, later pictures do not start their own; the waiting place holds just the
// newest. Of five pictures, 1 and 5 are fetched and 2 to 4 are passed over.
void TestPostview::oneFetchAtATimeNewestWins()
{
    camsim::SimulatorConfig config;
    config.pictureDurationMs = 20;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    // Each postview answer is held back by 700 ms, long enough for five pictures of 20 ms to be
    // taken before the first one arrives.
    camera.sim.setPostviewFault({PostviewFault::Kind::Delay, 700, 0});
    PostviewFetcher fetcher;
    fetcher.setDevice(camera.device.get());
    QSignalSpy fetched(&fetcher, &PostviewFetcher::pictureFetched);

    // Five pictures back to back while the first postview is still on its way.
    for (int i = 0; i < 5; ++i) {
        // The camera must be idle again before it accepts the next picture.
        QTRY_COMPARE_WITH_TIMEOUT(camera.sim.cameraStatus(), QStringLiteral("IDLE"), 3000);
        QVERIFY(shoot(camera));
    }
    QVERIFY(fetcher.isFetching());
    QCOMPARE(postviewGets(camera.sim).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), 2, 5000);
    QVERIFY(!fetcher.isFetching());
    QCOMPARE(numberOf(fetched.at(0).at(0)), 1);
    QCOMPARE(numberOf(fetched.at(1).at(0)), 5);
    const QList<camsim::LogEntry> gets = postviewGets(camera.sim);
    QCOMPARE(gets.size(), 2);
    QCOMPARE(gets.at(1).path, QStringLiteral("/postview/pict5.jpg"));
    // The second went out only once the first had come back.
    QVERIFY(gets.at(1).timeMs - gets.at(0).timeMs >= 650);
}

// Each row is one way for the download to go wrong. The byte count matters to the oversized kind:
// 4096 is small enough to be read but holds no picture, while one byte above the maximum tests the
// size limit itself.
void TestPostview::failuresAreSilent_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("not a JPEG") << int(PostviewFault::Kind::NotJpeg) << qint64(0);
    QTest::newRow("truncated") << int(PostviewFault::Kind::Truncated) << qint64(0);
    QTest::newRow("JPEG start, no picture") << int(PostviewFault::Kind::Oversized) << qint64(4096);
    QTest::newRow("too large") << int(PostviewFault::Kind::Oversized)
                               << PostviewFetcher::MAX_POSTVIEW_BYTES + 1;
    QTest::newRow("no answer: time-out") << int(PostviewFault::Kind::NoAnswer) << qint64(0);
    // About 50 KB claiming 8192 x 8192: refused before a pixel is decoded.
    QTest::newRow("thousands of empty scans") << int(PostviewFault::Kind::ManyScans) << qint64(0);
}

// Uses the whole view rather than a bare fetcher, so it also shows that a failure brings up no
// thumbnail and no message, and that the next picture works again.
void TestPostview::failuresAreSilent()
{
    QFETCH(int, kind);
    QFETCH(qint64, bytes);
    camsim::SimulatorConfig config;
    config.pictureDurationMs = 20;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    camera.sim.setPostviewFault({static_cast<PostviewFault::Kind>(kind), 0, bytes});
    PostviewView view;
    view.setDevice(camera.device.get());
    QSignalSpy fetched(view.fetcher(), &PostviewFetcher::pictureFetched);

    QVERIFY(shoot(camera));
    QTRY_COMPARE_WITH_TIMEOUT(postviewGets(camera.sim).size(), 1, 3000);
    // In the row without an answer, the time-out alone ends the fetch, so the wait has to be
    // longer than POSTVIEW_TIMEOUT.
    QTRY_VERIFY_WITH_TIMEOUT(!view.fetcher()->isFetching(),
                             PostviewFetcher::POSTVIEW_TIMEOUT + 3000);
    QCOMPARE(fetched.size(), 0);
    QVERIFY(!view.hasPicture());
    QVERIFY(!view.thumbnailShown());
    // Nothing told the user, nothing asked again.
    QVERIFY(camera.bridgeCalls->calls.isEmpty());
    // Leaves time for a second request, so that a retry would show up in the log.
    QTest::qWait(600);
    QCOMPARE(postviewGets(camera.sim).size(), 1);

    // The next picture is fetched as usual.
    camera.sim.setPostviewFault({});
    QTRY_COMPARE_WITH_TIMEOUT(camera.sim.cameraStatus(), QStringLiteral("IDLE"), 3000);
    QVERIFY(shoot(camera));
    QVERIFY(fetched.wait(5000));
    // Number 2 proves that this is the new picture and not a late result of the failed one.
    QCOMPARE(numberOf(fetched.at(0).at(0)), 2);
    QVERIFY(view.thumbnailShown());
    // Decoded at the size the screen draws it.
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const int side = PostviewView::drawnSide(screen->size(), screen->devicePixelRatio());
    // The 4:3 picture is fitted into a square of the drawn side: a side of 800, for example, gives
    // 800 x 600.
    QCOMPARE(view.image().size(), QSize(1024, 768).scaled(side, side, Qt::KeepAspectRatio));
}

// An answer may name any address, but the fetcher must follow it only to the connected camera
// itself. The test sends made-up answers through the device's signal and looks for requests at
// both simulators.
void TestPostview::onlyTheCameraHostIsAsked()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    camsim::SimulatorConfig otherConfig;
    otherConfig.address = QHostAddress(QStringLiteral("127.0.0.2"));
    // Without discovery this second simulator cannot be found and taken for the camera. It runs so
    // that a request sent to it would be logged.
    otherConfig.ssdpEnabled = false;
    camsim::CameraSimulator other(otherConfig);
    QVERIFY2(other.start(), qPrintable(other.errorString()));
    PostviewFetcher fetcher;
    fetcher.setDevice(camera.device.get());
    QSignalSpy fetched(&fetcher, &PostviewFetcher::pictureFetched);

    const QString elsewhere
        = QStringLiteral("http://127.0.0.2:%1/postview/pict1.jpg").arg(other.httpPort());
    // Right host and port but another scheme; the URL after it carries a user name and password.
    // Both are refused although they point at the camera's own address.
    const QString tls
        = QStringLiteral("https://127.0.0.1:%1/postview/pict1.jpg").arg(camera.sim.httpPort());
    const QString withUser
        = QStringLiteral("http://u:p@127.0.0.1:%1/postview/pict1.jpg").arg(camera.sim.httpPort());
    for (const QString &url : {elsewhere, tls, withUser}) {
        Q_EMIT camera.device->apiCallEvent(
            answer("actTakePicture", QByteArray(R"({"result": [[")") + url.toUtf8() + "\"]]}"));
        // A fetch would start within the signal's handler, so its state can be checked at once.
        // The URL is printed to show which case failed.
        QVERIFY2(!fetcher.isFetching(), qPrintable(url));
    }
    // A failed picture call has no postview, even when its answer names one.
    Q_EMIT camera.device->apiCallEvent(
        ApiCallEvent {"actTakePicture", false,
                      QJsonDocument::fromJson(QByteArray(R"({"error": [1, "x"], "result": [[")")
                                              + elsewhere.toUtf8() + "\"]]}")
                          .object()});
    QVERIFY(!fetcher.isFetching());
    // Gives a request that was started anyway time to reach a simulator's log.
    QTest::qWait(300);
    QVERIFY(postviewGets(other).isEmpty());
    QVERIFY(postviewGets(camera.sim).isEmpty());
    QCOMPARE(fetched.size(), 0);
}

// take() accepts bytes directly, so decoding is tested without a camera. Large pictures are
// reduced to the area they are drawn in: 4000 x 3000 into 1000 x 1000 gives 1000 x 750.
void TestPostview::decodedOnAWorkerAtTheDrawnSize()
{
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(large.save(&buffer, "JPEG"));
    PostviewFetcher fetcher;
    fetcher.setDrawnArea(QSizeF(1000, 1000));
    QSignalSpy fetched(&fetcher, &PostviewFetcher::pictureFetched);

    fetcher.take(jpeg, QStringLiteral("DSC0001.JPG"));
    // The answer's handler only hands the bytes over.
    QVERIFY(fetcher.isFetching());
    // The fetcher still counts as busy and no picture has come, which shows that take() returned
    // before the decoding was done.
    QCOMPARE(fetched.size(), 0);
    QVERIFY(fetched.wait(5000));
    QVERIFY(!fetcher.isFetching());
    const auto picture = fetched.at(0).at(0).value<PostviewFetcher::Picture>();
    QCOMPARE(picture.image.size(), QSize(1000, 750));
    // Only the shown image is reduced. The JPEG bytes stay as they came, so that saving can write
    // the full picture.
    QCOMPARE(picture.jpeg, jpeg);
    QCOMPARE(picture.fileName, QStringLiteral("DSC0001.JPG"));

    // Stopping drops the decode under way at once; nothing comes of it.
    fetcher.take(jpeg, QStringLiteral("DSC0002.JPG"));
    fetcher.forceStop();
    QVERIFY(!fetcher.isFetching());
    // Long enough for the dropped decode to finish if it were still running; its picture must not
    // be announced.
    QTest::qWait(500);
    QCOMPARE(fetched.size(), 1);
}

// The side is the longer edge of the screen times the pixel ratio, with an upper limit.
void TestPostview::drawnSide_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("side");
    QTest::newRow("desktop") << QSize(1920, 1080) << qreal(1) << 1920;
    // 851 x 2.75 is about 2340, which is cut to 2048. The small phone stays below the limit with
    // 480 x 2 = 960.
    QTest::newRow("phone, dense") << QSize(393, 851) << qreal(2.75) << 2048;
    QTest::newRow("small phone") << QSize(320, 480) << qreal(2) << 960;
    // A default QSize is invalid, as when there is no screen to ask, so a fixed side is used
    // instead.
    QTest::newRow("no screen") << QSize() << qreal(1) << int(PostviewView::SHOWN_SIDE);
}

void TestPostview::drawnSide()
{
    QFETCH(QSize, screen);
    QFETCH(qreal, ratio);
    QFETCH(int, side);
    QCOMPARE(PostviewView::drawnSide(screen, ratio), side);
}

// Follows one picture from the camera to the disk: nothing is written before Save, an existing
// file of the same name is kept, and a second Save does nothing.
void TestPostview::saveNamesAfterCameraAndNeverOverwrites()
{
    camsim::SimulatorConfig config;
    config.pictureDurationMs = 20;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    const QString folder = FixedValues::androidImageSaveDirectory();
    // Files from earlier runs would change the numbered name and the folder listings, so the test
    // starts with an empty folder.
    QDir(folder).removeRecursively();
    // A picture of the same name is already there, from another day.
    QVERIFY(QDir().mkpath(folder));
    QFile older(folder + "pict1.jpg");
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("older picture");
    older.close();

    PostviewView view;
    view.setDevice(camera.device.get());
    QSignalSpy fetched(view.fetcher(), &PostviewFetcher::pictureFetched);
    QVERIFY(shoot(camera));
    QVERIFY(fetched.wait(5000));
    QVERIFY(view.thumbnailShown());
    // Nothing is written until the user asks.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList {"pict1.jpg"});

    view.openFullScreen();
    QVERIFY(view.isFullScreen());
    QVERIFY(!view.thumbnailShown());
    view.save();
    // "pict1.jpg" is taken, so a number is put before the extension.
    QCOMPARE(view.savedPath(), folder + "pict1_1.jpg");
    QFile saved(view.savedPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file holds the camera's own bytes, not a new encoding of the reduced image on the
    // screen.
    QCOMPARE(saved.readAll(), fetched.at(0).at(0).value<PostviewFetcher::Picture>().jpeg);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("older picture"));
    // A second tap does not write a copy.
    view.save();
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList {"pict1.jpg", "pict1_1.jpg"}));

    QList<QString> functions;
    for (const auto &call : std::as_const(camera.bridgeCalls->calls))
        functions.append(call.first);
    // Two saves were asked for, yet there is one media scan and one toast, in that order. The
    // second save therefore tells the user nothing and does not scan again.
    QCOMPARE(functions, (QList<QString> {"MediaScannerConnectionScanFile", "ToastMakeText"}));
    QCOMPARE(camera.bridgeCalls->calls.at(0).second.value(0).toString(), view.savedPath());
    QCOMPARE(camera.bridgeCalls->calls.at(1).second.value(0).toString(),
             I18n::text("SAVE_CAPTURE_IMAGE_COMPLETE"));
}

// A picture that arrives while another is shown in full must not take its place, or Save would
// store one the user is not looking at. The new one appears when the full view closes.
void TestPostview::fullScreenKeepsItsPictureAndZoomIsBounded()
{
    camsim::SimulatorConfig config;
    config.pictureDurationMs = 20;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    PostviewView view;
    view.setDevice(camera.device.get());
    QSignalSpy fetched(view.fetcher(), &PostviewFetcher::pictureFetched);
    QVERIFY(shoot(camera));
    QVERIFY(fetched.wait(5000));
    view.openFullScreen();
    QTRY_COMPARE_WITH_TIMEOUT(camera.sim.cameraStatus(), QStringLiteral("IDLE"), 3000);
    // zoomBy() multiplies the current zoom and keeps it between 1 and MAX_ZOOM, so very large and
    // very small factors end at the limits.
    view.zoomBy(100);
    QCOMPARE(view.zoom(), PostviewView::MAX_ZOOM);
    view.zoomBy(0.0001);
    QCOMPARE(view.zoom(), 1.0);

    // The user looks at picture 1 (and may save it) while picture 2 comes.
    QVERIFY(shoot(camera));
    // Waits for the second picture to be fetched, so the old name on the next line shows that it
    // was held back and is not just late.
    QVERIFY(fetched.wait(5000));
    QCOMPARE(view.fileName(), QStringLiteral("pict1.jpg"));
    view.closeFullScreen();
    QCOMPARE(view.fileName(), QStringLiteral("pict2.jpg"));
    QVERIFY(view.thumbnailShown());
    // The thumbnail stays until the next picture, or until it is put away.
    QTest::qWait(500);
    QVERIFY(view.thumbnailShown());
    view.dismissThumbnail();
    QVERIFY(!view.thumbnailShown());
}

// The run keeps the pictures with the newest at index 0. The view moves through it, and each entry
// remembers whether and where it was saved.
void TestPostview::fullViewGoesBackThroughTheRun()
{
    camsim::SimulatorConfig config;
    config.pictureDurationMs = 20;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    PostviewView view;
    view.setDevice(camera.device.get());
    QSignalSpy fetched(view.fetcher(), &PostviewFetcher::pictureFetched);
    for (int i = 0; i < 3; ++i) {
        QTRY_COMPARE_WITH_TIMEOUT(camera.sim.cameraStatus(), QStringLiteral("IDLE"), 3000);
        QVERIFY(shoot(camera));
        // Each picture must be in before the next is taken, because pictures waiting behind a
        // running download replace one another and the run would come out short.
        QTRY_COMPARE_WITH_TIMEOUT(int(fetched.size()), i + 1, 5000);
    }
    QCOMPARE(view.runCount(), 3);
    // The newest shows, with the exposure the camera wrote into it.
    QCOMPARE(view.fileName(), QStringLiteral("pict3.jpg"));
    QVERIFY(view.exposureFields().contains(QStringLiteral("F4.0")));
    QVERIFY(view.exposureFields().contains(QStringLiteral("1/125")));

    view.showOlder(); // only in the full view
    QCOMPARE(view.runIndex(), 0);
    view.openFullScreen();
    QCOMPARE(view.runPositionLabel(), QStringLiteral("1 / 3"));
    view.showOlder();
    QCOMPARE(view.fileName(), QStringLiteral("pict2.jpg"));
    QCOMPARE(view.runPositionLabel(), QStringLiteral("2 / 3"));
    view.save();
    QVERIFY(view.isSaved());
    QVERIFY(view.savedPath().endsWith(QLatin1String("pict2.jpg")));
    view.showOlder();
    // The first call reaches pict1, the oldest; this one has nowhere to go and leaves the view
    // there.
    view.showOlder();
    QCOMPARE(view.fileName(), QStringLiteral("pict1.jpg"));
    QVERIFY(!view.isSaved());
    view.showNewer();
    QCOMPARE(view.fileName(), QStringLiteral("pict2.jpg"));
    QVERIFY(view.isSaved()); // each picture keeps its own save

    // A picture that comes meanwhile joins the run; the view stays on its picture.
    QTRY_COMPARE_WITH_TIMEOUT(camera.sim.cameraStatus(), QStringLiteral("IDLE"), 3000);
    QVERIFY(shoot(camera));
    QTRY_COMPARE_WITH_TIMEOUT(view.runCount(), 4, 5000);
    QCOMPARE(view.fileName(), QStringLiteral("pict2.jpg"));
    // The new picture takes index 0 and pushes the others back by one, so pict2 moves from place 2
    // of 3 to place 3 of 4 while it stays on the screen.
    QCOMPARE(view.runPositionLabel(), QStringLiteral("3 / 4"));
    // Closing the full view goes back to the newest picture, not to the one last looked at.
    view.closeFullScreen();
    QCOMPARE(view.fileName(), QStringLiteral("pict4.jpg"));
    QVERIFY(view.thumbnailShown());
}

// The run is bounded twice, by number of pictures and by bytes. The oldest go first, except for
// the picture open in the full view.
void TestPostview::runStaysWithinItsBound()
{
    PostviewView view;
    QImage shown(640, 480, QImage::Format_RGB32);
    shown.fill(Qt::darkGray);
    const QByteArray bytes(200 * 1024, 'j');
    // Five more than the bound, so captures 0 to 4 must drop out. The image is passed along with
    // the bytes, so each joins at once and the bytes need not be a real JPEG.
    for (int i = 0; i < PostviewView::MAX_RUN_PICTURES + 5; ++i)
        view.addSavedPicture(bytes, shown, QStringLiteral("/pictures/capture%1.jpg").arg(i));
    QCOMPARE(view.runCount(), PostviewView::MAX_RUN_PICTURES);
    QVERIFY(view.runBytes() <= PostviewView::MAX_RUN_BYTES);
    // A saved capture joins already saved, newest first.
    QCOMPARE(view.fileName(), QStringLiteral("capture%1.jpg").arg(PostviewView::MAX_RUN_PICTURES + 4));
    QVERIFY(view.isSaved());

    // Pictures so large that the bytes bound comes first; the one looked at stays.
    view.openFullScreen();
    for (int i = 0; i < 3; ++i)
        view.showOlder();
    const QString looked = view.fileName();
    // The JPEG bytes are the same 200 KB as before; the weight is in the image, where 4000 x 3000
    // pixels of 4 bytes are 48,000,000 bytes.
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(Qt::gray);
    for (int i = 0; i < 8; ++i)
        view.addSavedPicture(bytes, large, QStringLiteral("/pictures/large%1.jpg").arg(i));
    QVERIFY(view.runBytes() <= PostviewView::MAX_RUN_BYTES);
    // Fewer pictures than the number bound allows, so it was the bound on bytes that removed them.
    QVERIFY(view.runCount() < PostviewView::MAX_RUN_PICTURES);
    QCOMPARE(view.fileName(), looked);
}

void TestPostview::savedCaptureJoinsTheRun()
{
    PostviewView view;
    // A live view capture: its JPEG is decoded on the worker before it joins.
    const QByteArray jpeg = camsim::CameraSimulator::makeFrameJpeg(7, 0, QSize(640, 480), 80);
    // An empty image means that the view has to decode the bytes itself, so the picture joins
    // later and the test waits for it. The shown name is the last part of the path.
    view.addSavedPicture(jpeg, QImage(), QStringLiteral("/pictures/20270101_120000.jpg"));
    QTRY_COMPARE(view.runCount(), 1);
    QVERIFY(view.isSaved());
    QCOMPARE(view.fileName(), QStringLiteral("20270101_120000.jpg"));
    QCOMPARE(view.image().size(), QSize(640, 480));
    // Bytes that are no JPEG and come without a picture join nothing.
    view.addSavedPicture(QByteArray("not a picture"), QImage(), QStringLiteral("/pictures/x.jpg"));
    // The refusal happens in the background and gives no signal, so the test waits a little before
    // it looks at the count.
    QTest::qWait(200);
    QCOMPARE(view.runCount(), 1);
}

// Drives the picture with real mouse and wheel events through the window, so the window must be on
// the screen before the first one.
void TestPostview::pictureReadsTapDragAndWheel()
{
    PictureWindow fixture;
    QQuickWindow &window = fixture.window;
    PostviewPicture &picture = fixture.picture;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy tapped(&picture, &PostviewPicture::tapped);
    QSignalSpy zoomRequested(&picture, &PostviewPicture::zoomRequested);

    // Fitted exactly: nothing to move.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(&window, QPoint(160, 80));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(160, 80));
    QCOMPARE(picture.pan(), QPointF());
    // The pointer moved 60 x 30 before its release, which is too far for a tap even though the
    // picture could not follow.
    QCOMPARE(tapped.size(), 0);

    // At 1.5x it overhangs by 50 x 25 on each side: a drag moves it that far, no further.
    picture.setZoom(1.5);
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(1, 1)); // (0, 0) means the centre
    QTest::mouseMove(&window, QPoint(40, 20));
    QTest::mouseMove(&window, QPoint(199, 99));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(199, 99));
    QCOMPARE(picture.pan(), QPointF(50, 25));
    // The way back is 198 x 98, more than the 100 x 50 between the two limits, so the pan stops at
    // the opposite corner.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(199, 99));
    QTest::mouseMove(&window, QPoint(150, 60));
    QTest::mouseMove(&window, QPoint(1, 1));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(picture.pan(), QPointF(-50, -25));
    QCOMPARE(tapped.size(), 0);
    // Back to 1x: the picture is centred again.
    picture.setZoom(1);
    QCOMPARE(picture.pan(), QPointF());

    // A press released in place (a finger moves a little) is a tap.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(100, 50));
    // 4 across and 3 down is a distance of 5, still within what counts as a tap.
    QTest::mouseMove(&window, QPoint(104, 53));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(104, 53));
    QCOMPARE(tapped.size(), 1);

    // An angle delta of 120 is one notch of an ordinary wheel. The picture asks for the zoom step
    // through a signal, and the owner decides what to do with it.
    QWheelEvent up(QPointF(100, 50), QPointF(100, 50), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &up);
    QCOMPARE(zoomRequested.size(), 1);
    QCOMPARE(zoomRequested.at(0).at(0).toReal(), PostviewPicture::WHEEL_STEP);

    // The thumbnail's picture takes no input: the button around it does.
    picture.setInteractive(false);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 50));
    QCOMPARE(tapped.size(), 1);
}

// A swipe needs enough sideways travel, a mostly level path and no magnification. Moving the
// finger right goes to the older picture, moving it left to the newer one.
void TestPostview::pictureSwipes_data()
{
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("swipe"); // "older", "newer" or ""

    QTest::newRow("finger right: older") << 1.0 << QPoint(20, 50) << QPoint(120, 55) << "older";
    QTest::newRow("finger left: newer") << 1.0 << QPoint(180, 50) << QPoint(60, 45) << "newer";
    // 40 pixels sideways are not enough, while the 100 and 120 of the rows above are.
    QTest::newRow("too short") << 1.0 << QPoint(100, 50) << QPoint(140, 50) << "";
    // 60 across with 40 down is too slanted to be meant as a swipe.
    QTest::newRow("too steep") << 1.0 << QPoint(50, 20) << QPoint(110, 60) << "";
    QTest::newRow("magnified: pans instead") << 1.5 << QPoint(20, 50) << QPoint(150, 50) << "";
}

void TestPostview::pictureSwipes()
{
    QFETCH(qreal, zoom);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, swipe);
    PictureWindow fixture;
    QQuickWindow &window = fixture.window;
    PostviewPicture &picture = fixture.picture;
    picture.setZoom(zoom);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy swiped(&picture, &PostviewPicture::swiped);
    QSignalSpy tapped(&picture, &PostviewPicture::tapped);

    QTest::mousePress(&window, Qt::LeftButton, {}, from);
    // A stop halfway makes the drag arrive as several moves, as from a real finger.
    QTest::mouseMove(&window, (from + to) / 2);
    QTest::mouseMove(&window, to);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, to);
    QCOMPARE(tapped.size(), 0);
    QCOMPARE(swiped.size(), swipe.isEmpty() ? 0 : 1);
    // The signal's argument is true for older and false for newer.
    if (!swipe.isEmpty())
        QCOMPARE(swiped.at(0).at(0).toBool(), swipe == QLatin1String("older"));
    // When magnified, the same movement to the right has to shift the picture instead of being
    // lost.
    if (zoom > 1)
        QVERIFY(picture.pan().x() > 0);
}

QTEST_MAIN(TestPostview)
#include "tst_postview.moc"
