// Every pop-up and panel of the mode screens, opened with a tap over the live view with
// the root view's own buttons: a tap on any button outside it presses nothing; it closes
// a panel that may be dismissed (and Escape does too), and leaves one that waits for its
// confirm button open.
#include "CameraSimulator.h"
#include "SorvaneAndroid.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "view/RootView.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

// Runs the root view's screen in a shown window against a simulated camera. initTestCase builds
// one bridge, simulator, application, view and window that all the table's rows share, so a row
// has to leave each panel closed for the next one. A row switches mode and window size, lists the
// visible buttons, opens one panel through its opener, then taps the centre of each button that
// the panel does not cover while a spy on each button watches for presses. Panels, pickers and
// buttons are found by walking the visual item tree and comparing class names.
Q_IMPORT_QML_PLUGIN(SorvanePlugin)

namespace {

// Replies to each call with an invalid QVariant, so nothing of the platform runs behind the
// bridge. The IntentANE takes ownership of it.
class QuietExtension : public IntentExtension
{
public:
    QVariant call(const QString &, const QVariantList &) override { return QVariant(); }
};

bool inherits(const QObject *object, const char *typePrefix)
{
    // QML types have generated class names with a suffix after the type's name, so only the start
    // is compared. Climbing the superclasses lets "QQuickAbstractButton" match any control derived
    // from it.
    for (const QMetaObject *m = object->metaObject(); m; m = m->superClass()) {
        if (QByteArray(m->className()).startsWith(typePrefix))
            return true;
    }
    return false;
}

void findAll(QQuickItem *item, const char *typePrefix, QList<QQuickItem *> &out)
{
    // Skipping the item skips its whole subtree. That matters for opacity, which is the item's own
    // value: a child of a transparent parent still reports 1.
    if (!item->isVisible() || qFuzzyIsNull(item->opacity()))
        return;
    if (inherits(item, typePrefix))
        out.append(item);
    // A match does not end the walk, so nested matches are listed too, parents before their
    // children.
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        findAll(child, typePrefix, out);
}

QQuickItem *findNamed(QQuickItem *item, const QString &objectName)
{
    // Unlike findAll(), this looks at visibility alone and stops at the first match, depth first.
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findNamed(child, objectName))
            return found;
    }
    return nullptr;
}

bool popupOpened(const QQuickItem *popupItem)
{
    // The popup item is the QObject child of its popup, and the opened property belongs to the
    // popup. An item without a parent counts as not open.
    const QObject *popup = popupItem->parent();
    return popup && popup->property("opened").toBool();
}

QPoint centre(QQuickItem *item)
{
    // Scene coordinates are what mouseClick() expects for the window. The result is rounded to
    // whole pixels: a 45 x 45 item at the scene's origin gives (23, 23).
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QString accessibleName(QQuickItem *item)
{
    // An attached property is looked up through the imports of the item's QML context; an item
    // created without one yields an empty name.
    QQmlContext *context = qmlContext(item);
    return context
        ? QQmlProperty(item, QStringLiteral("Accessible.name"), context).read().toString()
        : QString();
}

} // namespace

class TestOverlayTaps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tapOutsidePressesNothing_data();
    void tapOutsidePressesNothing();

private:
    QList<QQuickItem *> openPanels() const;
    QQuickItem *opener(const QString &name) const;

    std::unique_ptr<IntentANE> m_bridge;
    std::unique_ptr<camsim::CameraSimulator> m_sim;
    std::unique_ptr<SorvaneAndroid> m_app;
    std::unique_ptr<RootView> m_view;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_object;
    // The same object as m_object, seen as an item; m_object owns it.
    QQuickItem *m_screen = nullptr;
};

void TestOverlayTaps::initTestCase()
{
    // Skipping here skips the whole test, and the members stay null, which cleanupTestCase()
    // tolerates.
    if (qEnvironmentVariable("SORVANE_IN_NETNS") != QLatin1String("1"))
        QSKIP("networked: run inside scripts/netns.sh");
    QStandardPaths::setTestModeEnabled(true);
    // Set before the application is built, because the buttons are checked by their English
    // accessible names.
    qputenv("LANGUAGE", "en");
    m_bridge = std::make_unique<IntentANE>(std::make_unique<QuietExtension>());
    // Only a raw pointer is handed over: m_bridge has to outlive its use and the pointer is
    // cleared in cleanupTestCase().
    SorvaneAndroid::setIntentANE(m_bridge.get());
    m_sim = std::make_unique<camsim::CameraSimulator>();
    QVERIFY(m_sim->start());
    m_app = std::make_unique<SorvaneAndroid>();
    m_view = std::make_unique<RootView>(m_app.get(), RootView::defaultModes());

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(m_engine.get(),
                            QUrl(QStringLiteral("qrc:/Sorvane/view/RootViewScreen.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    m_window = std::make_unique<QQuickWindow>();
    m_object.reset(
        component.createWithInitialProperties({{"rootView", QVariant::fromValue(m_view.get())}}));
    // The cast of a null object is null, so the check below covers both a failed creation and a
    // root that is no item.
    m_screen = qobject_cast<QQuickItem *>(m_object.get());
    QVERIFY2(m_screen, qPrintable(component.errorString()));
    // This sets the visual parent only; ownership stays with m_object.
    m_screen->setParentItem(m_window->contentItem());
    m_window->resize(360, 640);
    // The window does not resize the screen by itself, so each row sets both sizes.
    m_screen->setSize(m_window->size());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    m_view->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_view->state(), QStringLiteral("NORMAL"), 20000);
    // The pickers open once the camera's lists have come.
    QTRY_VERIFY_WITH_TIMEOUT(!m_sim->apiRequests("getEvent").isEmpty(), 10000);
    // The log shows only that getEvent was asked; the extra time lets its answer reach the
    // controls.
    QTest::qWait(500);
}

void TestOverlayTaps::cleanupTestCase()
{
    // Taken down in the reverse of the order of building, so the QML objects go while their
    // window, engine and view still exist.
    m_object.reset();
    m_window.reset();
    m_engine.reset();
    m_view.reset();
    m_app.reset();
    m_sim.reset();
    SorvaneAndroid::setIntentANE(nullptr);
}

QList<QQuickItem *> TestOverlayTaps::openPanels() const
{
    QList<QQuickItem *> panels;
    // Searched from the window's content item, because open popups sit in an overlay beside the
    // screen, not inside it.
    findAll(m_window->contentItem(), "QQuickPopupItem", panels);
    return panels;
}

// What opens the panel: a control by object name, the first picker or the mode button.
QQuickItem *TestOverlayTaps::opener(const QString &name) const
{
    QList<QQuickItem *> found;
    if (name == QLatin1String("picker"))
        findAll(m_screen, "PickerSkin", found);
    else if (name == QLatin1String("modeButton"))
        findAll(m_screen, "ModeButtonScreen", found);
    else if (QQuickItem *item = findNamed(m_screen, name))
        found.append(item);
    // Null when nothing visible matches; the caller checks it.
    return found.value(0);
}

void TestOverlayTaps::tapOutsidePressesNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("dismissable");

    for (const QSize size : {QSize(360, 640), QSize(640, 360)}) {
        // Makes the row names unique, for example "mode list 360x640".
        const QByteArray at
            = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        QTest::newRow("normal picker " + at) << "NORMAL" << size << "picker" << true;
        QTest::newRow("mode list " + at) << "NORMAL" << size << "modeButton" << true;
        QTest::newRow("bracketing type " + at) << "BRACKETING" << size << "picker" << true;
        QTest::newRow("interval picker " + at) << "INTERVAL" << size << "settingButton" << false;
        QTest::newRow("motion sensitivity " + at)
            << "MOTION_DETECTOR" << size << "sensitivityButton" << true;
        QTest::newRow("motion threshold " + at)
            << "MOTION_DETECTOR" << size << "thresholdButton" << false;
    }
}

void TestOverlayTaps::tapOutsidePressesNothing()
{
    QFETCH(QString, mode);
    QFETCH(QSize, size);
    QFETCH(QString, opener);
    QFETCH(bool, dismissable);

    m_view->onModeSelected(mode);
    m_window->resize(size);
    m_screen->setSize(size);
    QTRY_COMPARE(m_view->state(), mode);
    QTest::qWait(200);
    // Shows that the row before closed its panel.
    QVERIFY(openPanels().isEmpty());

    // Every button on screen, the root view's mode button included (and its rotate and
    // grid buttons, in the modes that show them).
    QList<QQuickItem *> buttons;
    // Collected before the panel opens, so the panel's own buttons are not in the list. The names
    // below keep the same indexes.
    findAll(m_screen, "QQuickAbstractButton", buttons);
    QStringList names;
    for (QQuickItem *b : std::as_const(buttons))
        names << accessibleName(b);
    QVERIFY2(names.contains(QLatin1String("Mode")), qPrintable(names.join(", ")));
    if (mode == QLatin1String("NORMAL") || mode == QLatin1String("INTERVAL")) {
        QVERIFY2(names.contains(QLatin1String("Rotate live view"))
                     && names.contains(QLatin1String("Framing grid")),
                 qPrintable(names.join(", ")));
    }

    // A failed QVERIFY inside the lambda leaves only the lambda, so callers have to ask
    // currentTestFailed() afterwards.
    auto open = [&] {
        QQuickItem *face = this->opener(opener);
        QVERIFY2(face, qPrintable(opener));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre(face));
        QTRY_VERIFY_WITH_TIMEOUT(!openPanels().isEmpty(), 2000);
        // Measured only once its enter transition is over; until then it is smaller.
        QTRY_VERIFY_WITH_TIMEOUT(popupOpened(openPanels().constLast()), 2000);
    };
    open();
    if (QTest::currentTestFailed())
        return;

    // The spies are made after open(), so the press on the opener itself is not counted.
    std::vector<std::unique_ptr<QSignalSpy>> pressed;
    for (QQuickItem *b : std::as_const(buttons))
        pressed.push_back(std::make_unique<QSignalSpy>(b, SIGNAL(pressed())));

    int tapped = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        QQuickItem *target = buttons.at(i);
        const QPoint at = centre(target);
        // Asked again on each round, since a dismissable panel has been closed and reopened in
        // between.
        const QList<QQuickItem *> panels = openPanels();
        QVERIFY(!panels.isEmpty());
        const QQuickItem *panel = panels.constLast();
        if (panel->contains(panel->mapFromScene(at)))
            continue; // under the panel itself, not outside it
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at);
        ++tapped;
        QTest::qWait(50);
        // All spies are checked, not just the target's, because the tap could reach a different
        // button.
        for (size_t j = 0; j < pressed.size(); ++j) {
            QVERIFY2(pressed[j]->isEmpty(),
                     qPrintable("a tap on " + names.at(i) + " pressed " + names.at(int(j))));
        }
        if (dismissable) {
            QTRY_VERIFY2_WITH_TIMEOUT(openPanels().isEmpty(), qPrintable(names.at(i)), 2000);
            // Reopening presses the opener, which may be one of the watched buttons, so the spies
            // are cleared before the next tap.
            open();
            if (QTest::currentTestFailed())
                return;
            for (auto &spy : pressed)
                spy->clear();
        } else {
            QVERIFY2(!openPanels().isEmpty(), qPrintable("closed by a tap on " + names.at(i)));
        }
    }
    // The threshold panel leaves only two buttons outside it in a small portrait window.
    QVERIFY(tapped >= 2);

    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTest::qWait(50);
    if (dismissable) {
        QTRY_VERIFY_WITH_TIMEOUT(openPanels().isEmpty(), 2000);
    } else {
        // It waits for its confirm button, which closes it.
        QVERIFY(!openPanels().isEmpty());
        QQuickItem *confirm = nullptr;
        for (QQuickItem *panel : openPanels()) {
            if (!confirm)
                confirm = findNamed(panel, QStringLiteral("confirmButton"));
        }
        QVERIFY(confirm);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre(confirm));
        QTRY_VERIFY_WITH_TIMEOUT(openPanels().isEmpty(), 2000);
    }
}

QTEST_MAIN(TestOverlayTaps)
#include "tst_overlaytaps.moc"
