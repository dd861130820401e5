/*
 * Tests the live view panel at increasing depth: plain geometry and state, then a single packet
 * passed to the display's readStream() from memory, then a simulated camera streaming into a shown
 * window whose pixels are grabbed. Qt Test runs initTestCase() first, which picks the renderer the
 * pixel checks rely on, and then the private slots in order, calling a slot once per row of its
 * matching _data() table. The helpers at the top are shared: turn() brings a panel to a rotation
 * and scale mode, PanelWindow puts one on screen, and near(), minChannel() and isColour() do the
 * tolerant comparisons. Tests that wait for visibleLayer() to become non-negative do so before
 * they read a layer, since that value is the layer index.
 */
#include "LiveViewTestCamera.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/LiveViewWaitingAnimation.h"
#include "component/RotateLiveViewButton.h"

#include <QBuffer>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// References the statically linked QML plugin so that the linker keeps it; without it the "import
// Sorvane" in rotateButtonSkin() could not be resolved.
Q_IMPORT_QML_PLUGIN(SorvanePlugin)

namespace {

enum class Scale { LetterBox, Zoom };

// The tolerance is absolute, so table values rounded to two decimals can be off by up to 0.005 and
// those rounded to four, such as -246.6667, match easily.
bool near(qreal a, qreal b)
{
    return std::abs(a - b) < 0.01;
}

bool near(const QRectF &a, const QRectF &b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width())
        && near(a.height(), b.height());
}

QString text(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The lowest channel is high only when all three are, so a pale grid line scores high while a
// saturated colour stays low: the scene background (30, 40, 70) gives 30.
int minChannel(QRgb c)
{
    return std::min({qRed(c), qGreen(c), qBlue(c)});
}

// The tolerance applies to each channel separately and is inclusive, which leaves room for JPEG
// loss and blending.
bool isColour(QRgb c, QColor expected, int tolerance)
{
    return std::abs(qRed(c) - expected.red()) <= tolerance
        && std::abs(qGreen(c) - expected.green()) <= tolerance
        && std::abs(qBlue(c) - expected.blue()) <= tolerance;
}

// The simulator's picture background.
const QColor SCENE_BACKGROUND(30, 40, 70);

// Turns are relative to the panel's current rotation, so callers start from a fresh panel; three
// turns end at -90, not 270. The scale mode is set in both branches, so no test depends on the
// panel's default.
void turn(LiveView &panel, int turns, Scale scale)
{
    for (int i = 0; i < turns; ++i)
        panel.rotateClockWise();
    if (scale == Scale::Zoom)
        panel.setLiveViewScaleModeToZoom();
    else
        panel.setLiveViewScaleModeToLetterBox();
}

// A portrait window that the live view panel fills, as on a phone; shown, not yet exposed.
struct PanelWindow
{
    // Member order matters: the panel is built from window.contentItem(), so the window must exist
    // first, and reverse destruction removes the panel while its parent item is still alive.
    QQuickWindow window;
    LiveView panel {window.contentItem()};

    // The panel gets its size by hand because nothing here ties it to the window. show() returns
    // before the window is on screen, so a test waits for exposure before it grabs pixels.
    PanelWindow()
    {
        window.resize(360, 640);
        panel.setSize(QSizeF(360, 640));
        window.show();
    }
};

} // namespace

// QTest::addColumn<Scale>() refuses a type that is not declared to the meta-type system. The macro
// specialises a global template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Scale)

class TestLiveView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rotationAndSizing_data();
    void rotationAndSizing();
    void gridOperations();
    void gridOnPictureThirds_data();
    void gridOnPictureThirds();
    void waitingAnimationWalks();
    void rotateButtonKeepsStepWithPanel();
    void rotateButtonSkin_data();
    void rotateButtonSkin();
    void showsSimulatorPicture_data();
    void showsSimulatorPicture();
    void screenFollowsEachNewPicture();
    void aidsFollowTurnAndScale_data();
    void aidsFollowTurnAndScale();
};

void TestLiveView::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip all the test functions, so this condition
    // gates the whole run.
    QVERIFY2(qEnvironmentVariable("SORVANE_IN_NETNS") == QLatin1String("1"),
             "run inside scripts/netns.sh");
    // The graphics API must be chosen before the first window sets up its scene graph. Software
    // rendering avoids differences between graphics drivers, which matters to
    // screenFollowsEachNewPicture() because it compares pixels exactly.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void TestLiveView::rotationAndSizing_data()
{
    QTest::addColumn<QStringList>("steps"); // "cw", "normal", "WxH" (resize)
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSizeF>("displaySize");
    // A quarter turn swaps the display's own width and height; a half turn does not. The swap uses
    // the current panel size, so a 500 x 300 panel at 90 expects a 300 x 500 display.
    const QSizeF plain(360, 640), turned(640, 360);
    QTest::newRow("no turn") << QStringList() << 0 << plain;
    QTest::newRow("one turn") << QStringList {"cw"} << 90 << turned;
    QTest::newRow("two turns") << QStringList {"cw", "cw"} << 180 << plain;
    QTest::newRow("three turns") << QStringList {"cw", "cw", "cw"} << -90 << turned;
    QTest::newRow("four turns") << QStringList {"cw", "cw", "cw", "cw"} << 0 << plain;
    QTest::newRow("resize at 90") << QStringList {"cw", "500x300"} << 90 << QSizeF(300, 500);
    QTest::newRow("resize, then turn") << QStringList {"800x480", "cw"} << 90 << QSizeF(480, 800);
    QTest::newRow("normal from 180") << QStringList {"cw", "cw", "normal"} << 0 << plain;
    QTest::newRow("normal from -90") << QStringList {"cw", "cw", "cw", "normal"} << 0 << plain;
    QTest::newRow("normal from 90") << QStringList {"cw", "normal"} << 0 << plain;
}

void TestLiveView::rotationAndSizing()
{
    QFETCH(QStringList, steps);
    QFETCH(int, angle);
    QFETCH(QSizeF, displaySize);
    LiveView panel;
    panel.setSize(QSizeF(360, 640));
    // Any step other than the two keywords is read as a size: "800x480" splits at the x into width
    // 800 and height 480. Steps run in order, so a resize can come before or after a turn.
    for (const QString &step : steps) {
        if (step == QLatin1String("cw"))
            panel.rotateClockWise();
        else if (step == QLatin1String("normal"))
            panel.rotateToNormal();
        else
            panel.setSize(
                QSizeF(step.section('x', 0, 0).toDouble(), step.section('x', 1).toDouble()));
    }
    QCOMPARE(panel.displayRotation(), angle);
    QQuickItem *display = panel.displayItem();
    QCOMPARE(display->size(), displaySize);
    // Turned about its centre, the display covers the panel exactly.
    const QRectF covered = display->mapRectToItem(&panel, display->boundingRect());
    // After one turn the 640 x 360 display, centred on (180, 320), would span -140 to 500 across
    // and 140 to 500 down if it were not rotated. Turning it 90 degrees about that centre maps it
    // to 0 to 360 by 0 to 640, the panel's rectangle.
    QVERIFY2(near(covered, QRectF(QPointF(), panel.size())), qPrintable(text(covered)));
    QCOMPARE(panel.liveViewDisplay()->rotation(), angle);
    QCOMPARE(panel.liveViewDisplay()->size(), displaySize);
}

void TestLiveView::gridOperations()
{
    LiveView panel;
    QSignalSpy changed(&panel, &LiveView::gridONChanged);
    // The grid starts hidden, so this call changes nothing and must not emit the signal.
    panel.hideGrid();
    QVERIFY(!panel.gridON());
    QCOMPARE(changed.size(), 0);
    panel.showOrHideGrid();
    QVERIFY(panel.gridON());
    panel.showOrHideGrid();
    QVERIFY(!panel.gridON());
    panel.showOrHideGrid();
    panel.hideGrid();
    QVERIFY(!panel.gridON());
    // Show, hide, show, hide: four real changes, and the redundant hide at the start adds none.
    QCOMPARE(changed.size(), 4);
}

void TestLiveView::gridOnPictureThirds_data()
{
    // A 640 x 480 picture on a 360 x 640 panel; the expected picture is in the display's
    // own units.
    QTest::addColumn<int>("turns");
    QTest::addColumn<Scale>("scale");
    QTest::addColumn<qreal>("devicePixelRatio");
    QTest::addColumn<QRectF>("picture");
    // Letterbox takes the smaller of the two ratios: min(360/640, 640/480) = 0.5625 gives 360 x
    // 270, centred at y = (640 - 270) / 2 = 185.
    QTest::newRow("0, letterbox") << 0 << Scale::LetterBox << 1.0 << QRectF(0, 185, 360, 270);
    // The turned display is 640 x 360, so the ratio is min(1, 0.75) = 0.75: 480 x 360, centred at
    // x = 80.
    QTest::newRow("90, letterbox") << 1 << Scale::LetterBox << 1.0 << QRectF(80, 0, 480, 360);
    QTest::newRow("180, letterbox") << 2 << Scale::LetterBox << 1.0 << QRectF(0, 185, 360, 270);
    QTest::newRow("-90, letterbox") << 3 << Scale::LetterBox << 1.0 << QRectF(80, 0, 480, 360);
    // Zoom takes the larger ratio, max(0.5625, 1.3333), which gives 853.33 x 640; the overhang is
    // split evenly, so x = (360 - 853.33) / 2 = -246.67.
    QTest::newRow("0, zoom") << 0 << Scale::Zoom << 1.0 << QRectF(-246.6667, 0, 853.3333, 640);
    QTest::newRow("90, zoom") << 1 << Scale::Zoom << 1.0 << QRectF(0, -60, 640, 480);
    // The density rows expect the same rectangles as density 1, because the geometry is in item
    // units and not in device pixels.
    QTest::newRow("90, letterbox, density 2")
        << 1 << Scale::LetterBox << 2.0 << QRectF(80, 0, 480, 360);
    QTest::newRow("-90, zoom, density 1.5") << 3 << Scale::Zoom << 1.5 << QRectF(0, -60, 640, 480);
}

void TestLiveView::gridOnPictureThirds()
{
    QFETCH(int, turns);
    QFETCH(Scale, scale);
    QFETCH(qreal, devicePixelRatio);
    QFETCH(QRectF, picture);
    LiveView panel;
    panel.setSize(QSizeF(360, 640));
    LiveViewDisplay *display = panel.liveViewDisplay();
    // The density is set before the picture is read, so it is already in force when the picture is
    // decoded.
    display->setDevicePixelRatio(devicePixelRatio);
    panel.showOrHideGrid();

    // One picture, fed as the stream would; refresh ticks bring it to the top.
    QByteArray packet = camsim::CameraSimulator::makePacket(
        1, camsim::CameraSimulator::makeFrameJpeg(1, 0, QSize(640, 480), 70), 4);
    // QBuffer works on the byte array it is pointed at, so packet has to outlive stream.
    QBuffer stream(&packet);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    display->readStream(&stream);
    // QTRY_VERIFY runs the event loop while it polls, which lets the display's timed work go on; a
    // plain QVERIFY straight after readStream() would not give it that chance.
    QTRY_VERIFY(display->visibleLayer() >= 0);

    // The grid follows a turn and a change of scale mode.
    turn(panel, turns, scale);
    // No second picture is fed after the turn, so the rectangle and the grid must follow from the
    // new geometry alone.
    const QRectF drawn
        = display->pictureRect(display->layer(display->visibleLayer()).picture.size());
    QVERIFY2(near(drawn, picture), qPrintable(text(drawn)));
    const LiveViewDisplay::Grid &grid = display->grid();
    const qreal x = picture.x(), y = picture.y(), w = picture.width(), h = picture.height();
    // For the first row, with h = 270, the horizontal lines lie at y = 185 + 90 = 275 and 365, and
    // with w = 360 the vertical ones at x = 120 and 240. End points and direction are compared
    // too: lines span the picture, not the display, so in zoom they reach beyond the item.
    const QList<std::pair<QLineF, QLineF>> expected {
        {grid.hLine1, QLineF(x, y + h / 3, x + w, y + h / 3)},
        {grid.hLine2, QLineF(x, y + 2 * h / 3, x + w, y + 2 * h / 3)},
        {grid.vLine1, QLineF(x + w / 3, y, x + w / 3, y + h)},
        {grid.vLine2, QLineF(x + 2 * w / 3, y, x + 2 * w / 3, y + h)},
    };
    for (const auto &[line, want] : expected) {
        QVERIFY2(near(line.x1(), want.x1()) && near(line.y1(), want.y1())
                     && near(line.x2(), want.x2()) && near(line.y2(), want.y2()),
                 qPrintable(QStringLiteral("(%1, %2)-(%3, %4)")
                                .arg(line.x1())
                                .arg(line.y1())
                                .arg(line.x2())
                                .arg(line.y2())));
    }
}

void TestLiveView::waitingAnimationWalks()
{
    using A = LiveViewWaitingAnimation;
    const QColor normal = QColor::fromRgb(A::NORMAL_COLOR),
                 lit = QColor::fromRgb(A::HIGHLIGHT_COLOR);
    // square counts from 1. The answer is true only if that square is lit and the other three have
    // the normal colour, so a trail of lit squares fails.
    const auto lights = [&](const A &a, int square) {
        const QColor colours[] = {a.rect1Color(), a.rect2Color(), a.rect3Color(), a.rect4Color()};
        for (int i = 0; i < 4; ++i) {
            if (colours[i] != (i + 1 == square ? lit : normal))
                return false;
        }
        return true;
    };
    // No startAnimation() call precedes the waits, so a newly built animation must already be
    // visible and running.
    A animation;
    QVERIFY(animation.isVisible());
    QSignalSpy colours(&animation, &A::rectColorsChanged);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(colours.wait(2000));
    QVERIFY(lights(animation, 1));
    QVERIFY(colours.wait(2000));
    QVERIFY(lights(animation, 2));
    // Two steps must take at least 1100 ms together, so an average below 550 ms fails; the
    // two-second waits bound the slow side.
    QVERIFY2(clock.elapsed() >= 1100, qPrintable(QString::number(clock.elapsed())));

    // Stopping hides the item and silences the signal but keeps the place: square 2 stays lit, and
    // the restart goes on with square 3 instead of beginning again.
    animation.stopAnimation();
    QVERIFY(!animation.isVisible());
    QVERIFY(!colours.wait(1500));
    QVERIFY(lights(animation, 2));
    animation.startAnimation();
    QVERIFY(animation.isVisible());
    QVERIFY(colours.wait(2000));
    QVERIFY(lights(animation, 3));
}

void TestLiveView::rotateButtonKeepsStepWithPanel()
{
    // The owner turns the panel on the button's click; both go round together.
    LiveView panel;
    panel.setSize(QSizeF(360, 640));
    RotateLiveViewButton button;
    QSignalSpy changed(&button, &RotateLiveViewButton::currentRotationDirectionChanged);
    QCOMPARE(button.currentRotationDirection(), QLatin1String(LiveView::ROTATION_NORMAL));
    // The order of the clockwise cycle. Left is -90, matching the value the panel reports after
    // three turns.
    const std::pair<const char *, int> cycle[] = {{LiveView::ROTATION_RIGHT, 90},
                                                  {LiveView::ROTATION_UPSIDE_DOWN, 180},
                                                  {LiveView::ROTATION_LEFT, -90},
                                                  {LiveView::ROTATION_NORMAL, 0}};
    for (const auto &[name, angle] : cycle) {
        // Nothing connects the button to the panel here; the test makes both calls itself, as an
        // owner would, and checks that they agree after each step.
        button.click();
        panel.rotateClockWise();
        QCOMPARE(button.currentRotationDirection(), QLatin1String(name));
        QCOMPARE(panel.displayRotation(), angle);
    }
    QCOMPARE(changed.size(), 4);
    button.click();
    button.rotateToNormal();
    button.rotateToNormal();
    QCOMPARE(button.currentRotationDirection(), QLatin1String(LiveView::ROTATION_NORMAL));
    // The extra click is the fifth change and the first rotateToNormal() the sixth; the second
    // finds the button already at normal and must stay silent.
    QCOMPARE(changed.size(), 6);
}

void TestLiveView::rotateButtonSkin_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("litMark"); // 0 top, 1 right, 2 bottom, 3 left
    QTest::addColumn<QColor>("litColour");
    // The accent 0x33B5E5; disabled, the whole face at 38 % over black.
    const QColor lit(51, 181, 229), dim(19, 69, 87);
    QTest::newRow("normal") << "ROTATION_NORMAL" << true << 0 << lit;
    QTest::newRow("right") << "ROTATION_RIGHT" << true << 1 << lit;
    QTest::newRow("upside down") << "ROTATION_UPSIDE_DOWN" << true << 2 << lit;
    QTest::newRow("left") << "ROTATION_LEFT" << true << 3 << lit;
    // The dimmed accent is 0.38 times each channel: 51 gives 19, 181 gives 69 and 229 gives 87.
    QTest::newRow("disabled") << "ROTATION_RIGHT" << false << 1 << dim;
}

void TestLiveView::rotateButtonSkin()
{
    QFETCH(QString, direction);
    QFETCH(bool, enabled);
    QFETCH(int, litMark);
    QFETCH(QColor, litColour);
    // The engine is declared before the component and the skin, so it is destroyed after them; QML
    // objects must not outlive their engine.
    QQmlEngine engine;
    // The module's QML files live under qrc:/Sorvane.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Sorvane\nRotateLiveViewButtonSkin { width: 48; height: 48 }",
        QUrl());
    // create() hands ownership to the caller and returns null on failure, in which case the
    // component's error string explains why.
    std::unique_ptr<QQuickItem> skin(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(skin, qPrintable(component.errorString()));
    skin->setProperty("direction", direction);
    skin->setEnabled(enabled);
    QQuickWindow window;
    // The disabled colour is calculated over black, so the window behind the face must be black.
    window.setColor(Qt::black);
    window.resize(48, 48);
    // setParentItem() sets only the visual parent; the unique_ptr stays the owner.
    skin->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grabWindow();
    // One sample point per mark, about 12 pixels from the centre of the 48 x 48 face, in the order
    // of litMark: top, right, bottom, left.
    const QPoint marks[] = {{24, 11}, {36, 24}, {24, 36}, {11, 24}};
    // The lit mark must have the expected colour and the other three must be close to neutral. Red
    // and blue differ by 178 in the accent and by 68 in its dimmed form, so a limit of 6 catches
    // either on a wrong mark.
    for (int i = 0; i < 4; ++i) {
        const QRgb pixel = image.pixel(marks[i]);
        if (i == litMark)
            QVERIFY2(isColour(pixel, litColour, 8), qPrintable(QColor(pixel).name()));
        else
            QVERIFY2(std::abs(qRed(pixel) - qBlue(pixel)) < 6, qPrintable(QColor(pixel).name()));
    }
}

void TestLiveView::showsSimulatorPicture_data()
{
    // On a 360 x 640 window: where the 640 x 480 picture lands, and where its thirds are.
    QTest::addColumn<int>("turns");
    QTest::addColumn<Scale>("scale");
    QTest::addColumn<QRectF>("picture");
    QTest::addColumn<QList<qreal>>("gridX");
    QTest::addColumn<QList<qreal>>("gridY");
    QTest::newRow("letterbox") << 0 << Scale::LetterBox << QRectF(0, 185, 360, 270)
                               << QList<qreal> {120, 240} << QList<qreal> {275, 365};
    // The display's picture (80, 0, 480 x 360) becomes (0, 80, 360 x 480) in the window after a
    // quarter turn, so the horizontal thirds fall at 80 + 160 = 240 and at 400.
    QTest::newRow("letterbox, turned right") << 1 << Scale::LetterBox << QRectF(0, 80, 360, 480)
                                             << QList<qreal> {120, 240} << QList<qreal> {240, 400};
    // A third of 853.33 is 284.44, so the vertical lines fall at -246.67 + 284.44 = 37.78 and at
    // 322.22.
    QTest::newRow("zoom") << 0 << Scale::Zoom << QRectF(-246.67, 0, 853.33, 640)
                          << QList<qreal> {37.78, 322.22} << QList<qreal> {213.33, 426.67};
}

void TestLiveView::showsSimulatorPicture()
{
    QFETCH(int, turns);
    QFETCH(Scale, scale);
    QFETCH(QRectF, picture);
    QFETCH(QList<qreal>, gridX);
    QFETCH(QList<qreal>, gridY);
    // Declared before the window fixture, so the panel is destroyed before the camera whose device
    // it was given as a raw pointer.
    LiveViewTestCamera camera;
    QVERIFY(camera.start());
    PanelWindow fixture;
    QQuickWindow &window = fixture.window;
    LiveView &panel = fixture.panel;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    turn(panel, turns, scale);
    panel.showOrHideGrid();
    panel.startLiveView(camera.device.get());
    LiveViewDisplay *display = panel.liveViewDisplay();
    QTRY_VERIFY_WITH_TIMEOUT(display->visibleLayer() >= 0, 10000);
    // A stamp readable in the visible layer's source ties the picture to the simulator.
    QVERIFY(
        camsim::CameraSimulator::readFrameStamp(display->layer(display->visibleLayer()).source));

    // In zoom the picture overhangs the window, so this clips it to the full 360 x 640; the two
    // bar checks below then do not apply.
    const QRectF onScreen = picture.intersected(QRectF(0, 0, 360, 640));
    // Returns false at the first mismatch. The comma expressions store the reason in why and then
    // yield false. Image pixels are addressed in window units, which presumes a device pixel ratio
    // of 1.
    const auto check = [&](const QImage &image, QString *why) {
        const auto at = [&](qreal x, qreal y) {
            return image.pixel(qBound(0, qRound(x), 359), qBound(0, qRound(y), 639));
        };
        // Bars around a letterboxed picture stay black.
        if (onScreen.top() > 8 && minChannel(at(180, onScreen.top() / 2)) > 16)
            return *why = QStringLiteral("top bar not black"), false;
        if (onScreen.bottom() < 632 && minChannel(at(180, (onScreen.bottom() + 640) / 2)) > 16)
            return *why = QStringLiteral("bottom bar not black"), false;
        // The scene's background shows in the picture's corners (its moving bar may hide
        // two of them).
        const QRectF inner = onScreen.adjusted(8, 8, -8, -8);
        int background = 0;
        for (const QPointF &p :
             {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
            background += isColour(at(p.x(), p.y()), SCENE_BACKGROUND, 24) ? 1 : 0;
        if (background < 2)
            return *why = QStringLiteral("no picture in the corners"), false;
        // Grid lines on the thirds, bright on the line and not beside it, sampled near
        // both ends of each line.
        const auto lineAt = [&](bool vertical, qreal pos, qreal along) {
            // offset runs across the line and along follows it, so one test serves both
            // directions.
            const auto px = [&](qreal offset) {
                return vertical ? at(pos + offset, along) : at(along, pos + offset);
            };
            // A line can fall between pixels, as at x = 37.78, so the brightest of three
            // neighbours counts. The pixels six away on both sides must be darker, or a broad
            // bright area would pass as a line.
            const int onLine = std::max({minChannel(px(-1)), minChannel(px(0)), minChannel(px(1))});
            return onLine >= 140 && minChannel(px(-6)) < 120 && minChannel(px(6)) < 120;
        };
        for (qreal x : gridX) {
            for (qreal y : {onScreen.top() + 10, onScreen.bottom() - 10}) {
                if (!lineAt(true, x, y))
                    return *why = QStringLiteral("no vertical line at %1, %2").arg(x).arg(y), false;
            }
        }
        for (qreal y : gridY) {
            // lineAt() takes the position across the line first, hence y before x here.
            for (qreal x : {onScreen.left() + 10, onScreen.right() - 10}) {
                if (!lineAt(false, y, x))
                    return *why = QStringLiteral("no horizontal line at %1, %2").arg(x).arg(y),
                           false;
            }
        }
        return true;
    };
    // The scene moves; some frame has its bar and digits clear of the places looked at.
    QSignalSpy changed(display, &LiveViewDisplay::displayChanged);
    QString why;
    bool shown = false;
    // Up to 30 grabs, with a wait of at most a second for the next display change between them.
    // The result of the wait is ignored because the next grab decides; why keeps the latest
    // reason.
    for (int i = 0; i < 30 && !shown; ++i) {
        shown = check(window.grabWindow(), &why);
        if (!shown)
            changed.wait(1000);
    }
    QVERIFY2(shown, qPrintable(why));
}

// The screen shows the visible layer's picture itself, pixel for pixel, picture after
// picture: a drawing that kept an earlier picture, or blurred or shifted it, fails.
void TestLiveView::screenFollowsEachNewPicture()
{
    const QRect picture(0, 185, 360, 270); // letterboxed, decoded at the size it is drawn
    LiveViewTestCamera camera;
    QVERIFY(camera.start());
    PanelWindow fixture;
    QQuickWindow &window = fixture.window;
    LiveView &panel = fixture.panel;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    panel.startLiveView(camera.device.get());
    LiveViewDisplay *display = panel.liveViewDisplay();
    QTRY_VERIFY_WITH_TIMEOUT(display->visibleLayer() >= 0, 10000);
    // Precondition for comparing pixel for pixel: the decoded picture already has the drawn size,
    // so no scaling comes between layer and screen.
    QCOMPARE(display->layer(display->visibleLayer()).picture.size(), picture.size());

    QSignalSpy changed(display, &LiveViewDisplay::displayChanged);
    QList<qint64> seen;
    QImage previous;
    int differing = 0;
    for (int i = 0; i < 60 && seen.size() < 5; ++i) {
        const QImage shown = window.grabWindow();
        // Read straight after the grab, with no event loop run by the test in between, so that
        // both refer to the same picture.
        const QImage layer = display->layer(display->visibleLayer()).picture;
        // The cache key identifies the image's content, so a picture still on top from the last
        // round is not counted twice.
        if (!seen.contains(layer.cacheKey())) {
            seen.append(layer.cacheKey());
            // Every third row and column is compared, 90 x 120 = 10800 points per picture.
            for (int y = 0; y < picture.height(); y += 3) {
                for (int x = 0; x < picture.width(); x += 3) {
                    const QRgb want = layer.pixel(x, y);
                    const QRgb got = shown.pixel(picture.x() + x, picture.y() + y);
                    QVERIFY2(qRed(want) == qRed(got) && qGreen(want) == qGreen(got)
                                 && qBlue(want) == qBlue(got),
                             qPrintable(QStringLiteral("picture %1 differs at %2, %3")
                                            .arg(seen.size())
                                            .arg(x)
                                            .arg(y)));
                }
            }
            // Five pictures give four successive pairs, of which at least three must differ; the
            // first picture has no predecessor and adds nothing.
            differing += !previous.isNull() && previous != layer;
            // copy() is deep, so previous shares no pixel data with the layer.
            previous = layer.copy();
        }
        changed.wait(1000);
    }
    QCOMPARE(seen.size(), 5);
    QVERIFY2(differing >= 3, "the pictures compared were the same"); // the scene moves
}

void TestLiveView::aidsFollowTurnAndScale_data()
{
    QTest::addColumn<int>("turns");
    QTest::addColumn<Scale>("scale");
    QTest::newRow("letterbox") << 0 << Scale::LetterBox;
    QTest::newRow("letterbox, turned right") << 1 << Scale::LetterBox;
    QTest::newRow("letterbox, upside down") << 2 << Scale::LetterBox;
    QTest::newRow("zoom") << 0 << Scale::Zoom;
    QTest::newRow("zoom, turned left") << 3 << Scale::Zoom;
}

// A white patch on grey: where it lands on the screen, after the turn and the scaling,
// the zebra and the peaking edges are drawn, and nowhere else.
void TestLiveView::aidsFollowTurnAndScale()
{
    QFETCH(int, turns);
    QFETCH(Scale, scale);
    PanelWindow fixture;
    QQuickWindow &window = fixture.window;
    LiveView &panel = fixture.panel;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    turn(panel, turns, scale);
    // Both aids are switched on before the packet is read; aids.valid is checked once the picture
    // is on top.
    panel.showOrHideClipping();
    panel.showOrHidePeaking();
    LiveViewDisplay *display = panel.liveViewDisplay();

    // The patch's corners, as fractions of the picture.
    const QRectF patch(0.3, 0.25, 0.1, 0.1);
    // On this image the patch covers 64 x 48 pixels from (192, 120). It lies off centre, so a
    // wrong turn moves it elsewhere.
    QImage scene(640, 480, QImage::Format_RGB32);
    scene.fill(QColor(128, 128, 128));
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&scene);
        p.fillRect(QRectF(patch.x() * 640, patch.y() * 480, patch.width() * 640,
                          patch.height() * 480),
                   Qt::white);
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(scene.save(&out, "JPG", 95));
    QByteArray packet = camsim::CameraSimulator::makePacket(1, jpeg, 4);
    QBuffer stream(&packet);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    display->readStream(&stream);
    QTRY_VERIFY(display->visibleLayer() >= 0);
    QVERIFY(display->layer(display->visibleLayer()).aids.valid);

    // Picture fractions to window pixels, as the display item draws them.
    const QRectF drawn
        = display->pictureRect(display->layer(display->visibleLayer()).picture.size());
    const QSizeF size = display->size();
    // At a quarter turn the display's size is the panel's with the sides swapped, so it is swapped
    // back to find the panel's centre.
    const bool quarter = display->rotation() == 90 || display->rotation() == -90;
    const QSizeF parent = quarter ? size.transposed() : size;
    // The calls take effect on a point in reverse order: move the display's centre to the origin,
    // rotate, then move to the panel's centre. Letterboxed and turned right, the patch's top left
    // is (224, 90) in the display, (-96, -90) from its centre, (90, -96) after the turn and (270,
    // 224) in the window.
    QTransform toWindow;
    toWindow.translate(parent.width() / 2, parent.height() / 2);
    toWindow.rotate(display->rotation());
    toWindow.translate(-size.width() / 2, -size.height() / 2);
    const auto onScreen = [&](QPointF f) {
        return toWindow.map(QPointF(drawn.x() + f.x() * drawn.width(),
                                    drawn.y() + f.y() * drawn.height()));
    };
    // Rotation can swap corners: in that example the bottom right lands at (234, 272), left of the
    // top left, so normalized() is needed for a positive width.
    const QRectF patchOnScreen
        = QRectF(onScreen(patch.topLeft()), onScreen(patch.bottomRight())).normalized();
    // The patch's centre reflected through the picture's centre, at fractions (0.65, 0.7). A patch
    // drawn half a turn wrong would land here, where plain grey is expected.
    const QPointF mirrored = onScreen(QPointF(1, 1) - patch.center());

    const QImage image = window.grabWindow();
    const auto grey = [&](QPointF p) {
        return qGreen(image.pixel(p.toPoint()));
    };
    // Over the patch: zebra, black at 55 % over white or white; beside it the plain grey.
    int zebraDark = 0, zebraLight = 0;
    // Walks across the patch at mid height, keeping 4 pixels off either side so that the peaking
    // tint on the edges is not sampled.
    for (qreal x = patchOnScreen.left() + 4; x < patchOnScreen.right() - 4; x += 1) {
        const int g = grey(QPointF(x, patchOnScreen.center().y()));
        // Black at 55 % over white leaves 255 x 0.45, about 115, in the middle of this range. More
        // than three pixels of each kind are required, so a flat fill fails.
        zebraDark += g >= 100 && g <= 125;
        zebraLight += g >= 245;
    }
    QVERIFY2(zebraDark > 3 && zebraLight > 3, qPrintable(text(patchOnScreen)));
    QVERIFY2(std::abs(grey(mirrored) - 128) < 10, qPrintable(text(patchOnScreen)));
    // Peaking only along the patch's edges (a picture the renderer enlarges, in zoom, mixes
    // the tint with its neighbours: any pink counts).
    int inside = 0, outside = 0;
    // Edges may be tinted slightly outside the patch, hence the margin of 3 pixels. This local
    // rectangle hides the near() functions from here on.
    const QRectF near = patchOnScreen.adjusted(-3, -3, 3, 3);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Pink means that red and blue both stand clearly above green. Grey, black and white
            // have nearly equal channels and do not count.
            if (qRed(c) - qGreen(c) >= 60 && qBlue(c) - qGreen(c) >= 40)
                ++(near.contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside);
        }
    }
    QVERIFY2(inside > 20 && outside == 0,
             qPrintable(QStringLiteral("%1 inside, %2 outside").arg(inside).arg(outside)));
}

// Supplies main(). The class uses Q_OBJECT in a source file and not in a header, so its moc output
// has to be included after it.
QTEST_MAIN(TestLiveView)
#include "tst_liveview.moc"
