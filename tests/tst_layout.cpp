// Every mode screen, laid out over the live view with the root view's own buttons, at
// phone and desktop sizes in both orientations and both languages: no two controls
// overlap, each lies wholly on screen and has an accessible name, and no status text is
// cut off.
#include "CameraSimulator.h"
#include "SorvaneAndroid.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/Device.h"
#include "component/IntervalTimerSetting.h"
#include "component/PostviewView.h"
#include "mode/IntervalMode.h"
#include "mode/ModeView.h"
#include "view/RootView.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <algorithm>
#include <memory>

// Pulls the statically linked QML plugin into the binary, so its types are registered when the
// engine loads the module.
Q_IMPORT_QML_PLUGIN(SorvanePlugin)

namespace {

// Another instance holds the watch channel: the smart watch screen shows its longest text.
class QuietExtension : public IntentExtension
{
public:
    QVariant call(const QString &, const QVariantList &) override { return QVariant(); }
    bool broadcastChannelTaken() const override { return true; }
};

struct Control
{
    QString what;
    QRectF rect;
    QString accessibleName;
    bool panel = false;
    bool truncated = false;
};

// A panel or plate of the screen's own (a series' status, the banner, a prompt, a toast):
// it takes room as a control does, and what it holds is its own business.
bool isPanel(const QQuickItem *item)
{
    const QByteArray type = item->metaObject()->className();
    return type.startsWith("Panel_QMLTYPE") || type.startsWith("Plate_QMLTYPE");
}

// Qt Quick's C++ classes are matched by inheritance. Types written in QML get a class name with a
// generated suffix, so those are matched by prefix.
bool isControl(const QQuickItem *item)
{
    const QByteArray type = item->metaObject()->className();
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickLabel")
        || type.startsWith("ZoomButtonSkin") || type.startsWith("ModeLabel");
}

QString accessibleName(QQuickItem *item)
{
    // Accessible is an attached property, and its name resolves only through the imports of the
    // item's own QML context. An item without a context yields an empty name, which the caller's
    // name check then reports.
    QQmlContext *context = qmlContext(item);
    if (!context)
        return {};
    return QQmlProperty(item, QStringLiteral("Accessible.name"), context).read().toString();
}

// The visible controls under `item`; a control's own inner parts are not counted again.
void collect(QQuickItem *item, QList<Control> &out)
{
    if (!item->isVisible() || qFuzzyIsNull(item->opacity()))
        return;
    if (isPanel(item)) {
        out.append({QStringLiteral("%1 %2").arg(item->metaObject()->className(), item->objectName()),
                    item->mapRectToScene(QRectF(0, 0, item->width(), item->height())), QString(),
                    true});
        return;
    }
    if (isControl(item)) {
        const QString text = item->property("text").toString();
        out.append({QStringLiteral("%1 \"%2\"").arg(item->metaObject()->className(), text),
                    item->mapRectToScene(QRectF(0, 0, item->width(), item->height())),
                    item->inherits("QQuickLabel")
                            || QByteArray(item->metaObject()->className()).startsWith("ModeLabel")
                        ? text
                        : accessibleName(item),
                    false, item->property("truncated").toBool()});
        return;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, out);
}

QString text(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool inherits(const QObject *object, const char *typePrefix)
{
    // Climbs from the object's actual class to QObject and compares prefixes at each step, so a
    // type derived from a QML type is found despite the generated suffix. QObject::inherits would
    // need the exact name.
    for (const QMetaObject *m = object->metaObject(); m; m = m->superClass()) {
        if (QByteArray(m->className()).startsWith(typePrefix))
            return true;
    }
    return false;
}

void findAll(QQuickItem *item, const char *typePrefix, QList<QQuickItem *> &out)
{
    if (!item->isVisible())
        return;
    // Unlike collect, the walk goes on below a match, and a parent is listed before its
    // descendants. Items that are not visible are left out, which is how a closed popup drops from
    // the result.
    if (inherits(item, typePrefix))
        out.append(item);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        findAll(child, typePrefix, out);
}

QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// Every text on a panel or plate stays inside it and inside its own box (a text that is
// neither elided nor wrapped draws past its box when it is too long).
void checkPanelTexts(QQuickItem *item, const QString &where, QRectF panel = {})
{
    if (!item->isVisible() || qFuzzyIsNull(item->opacity()))
        return;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (isPanel(item))
        panel = rect;
    if (!panel.isNull() && item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
        const QString what = where + ": text \"" + item->property("text").toString() + "\" "
            + text(rect);
        QVERIFY2(panel.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect),
                 qPrintable(what + " outside its panel " + text(panel)));
        const bool fits = item->property("elide").toInt() != 0
            || item->property("wrapMode").toInt() != 0
            || item->property("contentWidth").toReal() <= item->width() + 1;
        QVERIFY2(fits, qPrintable(what + " wider than its box"));
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        checkPanelTexts(child, where, panel);
        if (QTest::currentTestFailed())
            return;
    }
}

// Each picker's list, opened: on screen and over no other control.
// What a screen reader hears an item called.
QString spokenName(QQuickItem *item)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
    return face ? face->text(QAccessible::Name) : QString();
}

// A pop-up's container is named for a screen reader, as what it holds is.
void checkNamed(QQuickItem *popup, const QString &what)
{
    QVERIFY2(!spokenName(popup).trimmed().isEmpty(), qPrintable(what + ": container unnamed"));
}

void checkPopups(QQuickWindow &window, QQuickItem *screen, const QList<Control> &controls,
                 const QString &where)
{
    QList<QQuickItem *> pickers;
    findAll(screen, "PickerSkin", pickers);
    const QRectF bounds(0, 0, window.width(), window.height());
    for (QQuickItem *face : std::as_const(pickers)) {
        auto *picker = face->property("picker").value<QObject *>();
        QVERIFY(picker);
        QMetaObject::invokeMethod(picker, "onButtonTapped");
        QList<QQuickItem *> lists;
        QTRY_VERIFY_WITH_TIMEOUT((lists.clear(),
                                  findAll(window.contentItem(), "QQuickPopupItem", lists),
                                  !lists.isEmpty()),
                                 2000);
        QTest::qWait(50);
        const QRectF list = lists.constFirst()->mapRectToScene(
            QRectF(0, 0, lists.constFirst()->width(), lists.constFirst()->height()));
        const QString what
            = where + ": list of " + face->property("text").toString() + " " + text(list);
        QVERIFY2(bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(list),
                 qPrintable(what + " off screen"));
        checkNamed(lists.constFirst(), what);
        for (const Control &c : controls) {
            const QRectF both = list.intersected(c.rect);
            QVERIFY2(both.width() < 1 || both.height() < 1,
                     qPrintable(what + " covers " + c.what + " " + text(c.rect)));
        }
        QMetaObject::invokeMethod(picker, "onPopupClosed");
        QTRY_VERIFY_WITH_TIMEOUT((lists.clear(),
                                  findAll(window.contentItem(), "QQuickPopupItem", lists),
                                  lists.isEmpty()),
                                 2000);
    }
    // The exposure aids' menu, where its switch shows.
    QQuickItem *aids = findNamed(screen, QStringLiteral("exposureAidsButton"));
    if (!aids || !aids->isVisible())
        return;
    const QPoint middle = aids->mapToScene(QPointF(aids->width() / 2, aids->height() / 2)).toPoint();
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, middle);
    QList<QQuickItem *> menus;
    QTRY_VERIFY_WITH_TIMEOUT((menus.clear(), findAll(window.contentItem(), "QQuickPopupItem", menus),
                              !menus.isEmpty()),
                             2000);
    QTest::qWait(50);
    const QRectF menu = menus.constFirst()->mapRectToScene(
        QRectF(0, 0, menus.constFirst()->width(), menus.constFirst()->height()));
    QVERIFY2(bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(menu),
             qPrintable(where + ": exposure aids menu off screen " + text(menu)));
    checkNamed(menus.constFirst(), where + ": exposure aids menu");
    QTest::keyClick(&window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT((menus.clear(), findAll(window.contentItem(), "QQuickPopupItem", menus),
                              menus.isEmpty()),
                             2000);
}

// The mode list, opened: on screen, whole rows only, three at least (or all it has).
void checkModeList(QQuickWindow &window, QObject *button, const QString &where)
{
    if (!button)
        return;
    QMetaObject::invokeMethod(button, "open");
    QList<QQuickItem *> lists;
    QTRY_VERIFY_WITH_TIMEOUT((lists.clear(), findAll(window.contentItem(), "QQuickPopupItem", lists),
                              !lists.isEmpty()),
                             2000);
    QTest::qWait(50);
    QQuickItem *popup = lists.constFirst();
    const QRectF rect = popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height()));
    const QString what = where + ": mode list " + text(rect);
    QVERIFY2(QRectF(0, 0, window.width(), window.height()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect),
             qPrintable(what + " off screen"));
    const qreal rows = (popup->height() - 8) / 48;
    QVERIFY2(qFuzzyCompare(rows, std::round(rows)) && rows >= 3,
             qPrintable(what + QStringLiteral(": %1 rows").arg(rows)));
    checkNamed(popup, what);
    QMetaObject::invokeMethod(button, "close");
    QTRY_VERIFY_WITH_TIMEOUT((lists.clear(), findAll(window.contentItem(), "QQuickPopupItem", lists),
                              lists.isEmpty()),
                             2000);
}

// A mode's setting panels (interval picker, sensitivity, threshold), opened: on screen.
void checkPanels(QQuickWindow &window, QObject *mode, const QString &where)
{
    struct Opener
    {
        const char *open;
        const char *setting;
        const char *close;
    };
    const Opener openers[] {{"onSettingButtonTapped", "intervalTimerSetting", "confirm"},
                            {"onSensitivityButtonTapped", "motionSensitivitySetting", "close"},
                            {"onThresholdButtonTapped", "motionLevelThresholdSetting", "confirm"}};
    for (const Opener &o : openers) {
        if (mode->metaObject()->indexOfMethod(QByteArray(o.open) + "()") < 0)
            continue;
        QMetaObject::invokeMethod(mode, o.open);
        QList<QQuickItem *> panels;
        QTRY_VERIFY_WITH_TIMEOUT((panels.clear(),
                                  findAll(window.contentItem(), "QQuickPopupItem", panels),
                                  !panels.isEmpty()),
                                 2000);
        QTest::qWait(50);
        QQuickItem *panel = panels.constFirst();
        const QRectF rect = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        QVERIFY2(QRectF(0, 0, window.width(), window.height()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect),
                 qPrintable(where + ": panel " + o.setting + " off screen " + text(rect)));
        checkNamed(panel, where + ": panel " + o.setting);
        auto *setting = mode->property(o.setting).value<QObject *>();
        QVERIFY(setting);
        QMetaObject::invokeMethod(setting, o.close);
        QTRY_VERIFY_WITH_TIMEOUT((panels.clear(),
                                  findAll(window.contentItem(), "QQuickPopupItem", panels),
                                  panels.isEmpty()),
                                 2000);
    }
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void controlsFitWithoutOverlap_data();
    void controlsFitWithoutOverlap();
};

void TestLayout::initTestCase()
{
    // A skip in initTestCase skips all the test functions, so nothing here opens a connection
    // outside the script.
    if (qEnvironmentVariable("SORVANE_IN_NETNS") != QLatin1String("1"))
        QSKIP("networked: run inside scripts/netns.sh");
    // Sends QStandardPaths to separate test locations, away from the user's own settings and
    // files.
    QStandardPaths::setTestModeEnabled(true);
}

void TestLayout::controlsFitWithoutOverlap_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("ja") << "ja";
}

void TestLayout::controlsFitWithoutOverlap()
{
    QFETCH(QString, language);
    qputenv("LANGUAGE", language.toUtf8());
    IntentANE bridge(std::make_unique<QuietExtension>());
    SorvaneAndroid::setIntentANE(&bridge);
    camsim::CameraSimulator sim;
    QVERIFY(sim.start());
    SorvaneAndroid app;
    const RootView::ModeFactories modes = RootView::defaultModes();
    auto view = std::make_unique<RootView>(&app, modes);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Sorvane/view/RootViewScreen.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    QQuickWindow window;
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{"rootView", QVariant::fromValue(view.get())}}));
    auto *screen = qobject_cast<QQuickItem *>(object.get());
    QVERIFY2(screen, qPrintable(component.errorString()));
    screen->setParentItem(window.contentItem());
    screen->setTransformOrigin(QQuickItem::TopLeft);
    window.resize(360, 640);
    screen->setSize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    view->start();
    QTRY_COMPARE_WITH_TIMEOUT(view->state(), QStringLiteral("NORMAL"), 20000);
    // The pickers show once the camera's lists have come.
    QTRY_VERIFY_WITH_TIMEOUT(!sim.apiRequests("getEvent").isEmpty(), 10000);
    QTest::qWait(500);
    // The picture just taken stays in its corner through every size.
    view->device()->actTakePicture();
    QTRY_VERIFY_WITH_TIMEOUT(view->postview()->thumbnailShown(), 10000);

    const QList<QSize> sizes {{320, 480}, {360, 640}, {480, 800}, {800, 1280}, {1080, 1920}};
    QStringList modeNames = modes.keys();
    modeNames.sort();
    int screensChecked = 0;
    // Where to keep a picture of each screen, for looking at them (empty: none).
    const QString shots = qEnvironmentVariable("SORVANE_LAYOUT_SHOTS");
    // Lays the screen out at every size in both orientations and checks it; `state` names
    // what is showing beyond the screen at rest.
    const auto checkSizes = [&](const QString &mode, const QString &state, bool openLists) {
        for (const QSize &portrait : sizes) {
            for (const QSize &size : {portrait, portrait.transposed()}) {
                // A large window draws everything a quarter larger, as the application's
                // window does: the screen is laid out at the smaller size and scaled.
                const bool expanded = std::min(size.width(), size.height()) >= 720;
                const qreal factor = expanded ? 1.25 : 1.0;
                const QSizeF logical = QSizeF(size) / factor;
                screen->setProperty("expanded", expanded);
                screen->setScale(factor);
                // One side at a time, as a window manager resizes.
                screen->setWidth(logical.width());
                QTest::qWait(20);
                window.resize(size);
                screen->setSize(logical);
                QTest::qWait(60);
                // Laid out and drawn at the new size before anything is measured or
                // opened: a list takes its place from the screen as it opens.
                QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
                window.update();
                QVERIFY(drawn.wait(5000));
                if (!shots.isEmpty()) {
                    window.grabWindow().save(QStringLiteral("%1/%2-%3%4-%5x%6.png")
                                                 .arg(shots, language, mode.toLower(),
                                                      state.isEmpty() ? QString() : "-" + state)
                                                 .arg(size.width())
                                                 .arg(size.height()));
                }
                QList<Control> controls;
                collect(screen, controls);
                const QString where = QStringLiteral("%1 %2%3 at %4x%5")
                                          .arg(language, mode,
                                               state.isEmpty() ? QString() : " (" + state + ")")
                                          .arg(size.width())
                                          .arg(size.height());
                // The normal mode has four pickers, three shooting buttons, the display
                // button, four labels and the root view's three buttons.
                QVERIFY2(controls.size() >= (mode == QLatin1String("NORMAL") ? 15 : 1),
                         qPrintable(where + ": controls missing"));
                const QRectF bounds(0, 0, size.width(), size.height());
                for (int i = 0; i < controls.size(); ++i) {
                    const Control &a = controls.at(i);
                    QVERIFY2(bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(a.rect),
                             qPrintable(where + ": off screen: " + a.what + " " + text(a.rect)));
                    QVERIFY2(a.panel || !a.accessibleName.trimmed().isEmpty(),
                             qPrintable(where + ": no accessible name: " + a.what));
                    // A status text gives way only where its zone is too narrow for it.
                    QVERIFY2(!a.truncated,
                             qPrintable(where + ": cut off: " + a.what + " " + text(a.rect)));
                    // Everything tappable is a whole touch target (48 at 160 dpi).
                    if (!a.panel && !a.what.startsWith("QQuickLabel") && !a.what.startsWith("ModeLabel")
                        && !a.what.startsWith("ValueLabel")) {
                        QVERIFY2(a.rect.width() >= 47.5 && a.rect.height() >= 47.5,
                                 qPrintable(where + ": smaller than a touch target: " + a.what + " "
                                            + text(a.rect)));
                    }
                    for (int j = i + 1; j < controls.size(); ++j) {
                        const Control &b = controls.at(j);
                        const QRectF both = a.rect.intersected(b.rect);
                        QVERIFY2(both.width() < 1 || both.height() < 1,
                                 qPrintable(where + ": " + a.what + " " + text(a.rect)
                                            + " overlaps " + b.what + " " + text(b.rect)));
                    }
                }
                checkPanelTexts(screen, where);
                if (QTest::currentTestFailed())
                    return;
                // The shutter stays where the thumb finds it: at the bottom in portrait,
                // at the right edge in landscape.
                for (const Control &c : std::as_const(controls)) {
                    if (!c.what.startsWith("ShootButtonSkin"))
                        continue;
                    const bool portrait = size.width() < size.height();
                    QVERIFY2(portrait ? c.rect.bottom() > size.height() - 40
                                      : c.rect.right() > size.width() - 40,
                             qPrintable(where + ": shutter away from its edge " + text(c.rect)));
                }
                if (openLists) {
                    checkPopups(window, screen, controls, where);
                    if (QTest::currentTestFailed())
                        return;
                    checkModeList(window, view->property("modeButton").value<QObject *>(), where);
                    if (QTest::currentTestFailed())
                        return;
                    checkPanels(window, view->mode(mode), where);
                }
                if (QTest::currentTestFailed())
                    return;
                ++screensChecked;
            }
        }
    };

    for (const QString &mode : std::as_const(modeNames)) {
        if (modes.value(mode).screen.isEmpty())
            continue;
        view->onModeSelected(mode);
        checkSizes(mode, QString(), true);
        if (QTest::currentTestFailed())
            return;
        // A running series shows its status in the status zone, the count-down to the
        // next picture with it (the longest interval has the widest count-down).
        if (mode == QLatin1String("INTERVAL")) {
            auto *interval = qobject_cast<IntervalMode *>(view->mode(mode));
            QVERIFY(interval);
            interval->onSettingButtonTapped();
            IntervalTimerSetting *setting = interval->intervalTimerSetting();
            setting->setSelectedIndex(int(setting->choices().size()) - 1);
            setting->confirm();
            auto *start = interval->property("shootButton").value<QObject *>();
            QMetaObject::invokeMethod(start, "click");
            QTRY_VERIFY_WITH_TIMEOUT(interval->property("intervalShootStatusGroupVisible").toBool(),
                                     10000);
            QQuickItem *countdown = findNamed(screen, QStringLiteral("intervalCountdown"));
            QVERIFY(countdown);
            QTRY_VERIFY_WITH_TIMEOUT(countdown->isVisible(), 10000);
            // The grid, on with it, adds no control and moves none.
            view->onGridButtonClicked();
            checkSizes(mode, QStringLiteral("series"), false);
            view->onGridButtonClicked();
            QMetaObject::invokeMethod(start, "click");
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Out of Program Auto the bracketing mode offers to switch back, in the middle band,
    // beneath the labels and the camera's readout and over no button.
    view->onModeSelected(QStringLiteral("BRACKETING"));
    view->device()->setExposureMode(QStringLiteral("Aperture"));
    QQuickItem *message = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((message = findNamed(screen, QStringLiteral("exposureModeMessage")))
                                 && message->isVisible(),
                             10000);
    checkSizes(QStringLiteral("BRACKETING"), QStringLiteral("message"), false);
    if (QTest::currentTestFailed())
        return;
    // The camera stops answering: the banner takes the top of the middle band in every
    // mode, under its labels; the camera stays out of Program Auto, so the bracketing
    // message shows under the banner.
    sim.setStreamFault({camsim::StreamFault::Kind::Stall});
    camsim::ApiFault silent;
    silent.kind = camsim::ApiFault::Kind::NoAnswer;
    sim.setApiFault(QStringLiteral("*"), silent);
    QTRY_VERIFY_WITH_TIMEOUT(view->cameraNotAnswering(), 20000);
    for (const QString &mode : {QStringLiteral("NORMAL"), QStringLiteral("INTERVAL"),
                                QStringLiteral("MOTION_DETECTOR"), QStringLiteral("BRACKETING"),
                                QStringLiteral("SMART_WATCH")}) {
        view->onModeSelected(mode);
        if (mode == QLatin1String("BRACKETING")) {
            QTRY_VERIFY_WITH_TIMEOUT((message = findNamed(screen, QStringLiteral("exposureModeMessage")))
                                         && message->isVisible(),
                                     10000);
        }
        checkSizes(mode, QStringLiteral("banner"), false);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(screensChecked > 0);
    object.reset();
    view.reset();
    SorvaneAndroid::setIntentANE(nullptr);
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
