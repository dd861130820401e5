// Every mode screen, laid out over the live view with the root view's own buttons, at
// phone and desktop sizes in both orientations and both languages: no two controls
// overlap, each lies wholly on screen, and each has an accessible name.
#include "CameraSimulator.h"
#include "SorvaneAndroid.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/Device.h"
#include "component/PostviewView.h"
#include "view/RootView.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

namespace {

class QuietExtension : public IntentExtension
{
public:
    QVariant call(const QString &, const QVariantList &) override { return QVariant(); }
};

struct Control
{
    QString what;
    QRectF rect;
    QString accessibleName;
};

bool isControl(const QQuickItem *item)
{
    const QByteArray type = item->metaObject()->className();
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickLabel")
        || type.startsWith("ZoomButtonSkin") || type.startsWith("ModeLabel");
}

QString accessibleName(QQuickItem *item)
{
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
    if (isControl(item)) {
        const QString text = item->property("text").toString();
        out.append({QStringLiteral("%1 \"%2\"").arg(item->metaObject()->className(), text),
                    item->mapRectToScene(QRectF(0, 0, item->width(), item->height())),
                    item->inherits("QQuickLabel")
                            || QByteArray(item->metaObject()->className()).startsWith("ModeLabel")
                        ? text
                        : accessibleName(item)});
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
    if (inherits(item, typePrefix))
        out.append(item);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        findAll(child, typePrefix, out);
}

// Each picker's list, opened: on screen and over no other control.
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
    if (qEnvironmentVariable("SORVANE_IN_NETNS") != QLatin1String("1"))
        QSKIP("networked: run inside scripts/netns.sh");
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
    for (const QString &mode : std::as_const(modeNames)) {
        if (modes.value(mode).screen.isEmpty())
            continue;
        view->onModeSelected(mode);
        for (const QSize &portrait : sizes) {
            for (const QSize &size : {portrait, portrait.transposed()}) {
                // One side at a time, as a window manager resizes.
                screen->setWidth(size.width());
                QTest::qWait(20);
                window.resize(size);
                screen->setSize(size);
                QTest::qWait(60);
                QList<Control> controls;
                collect(screen, controls);
                const QString where = QStringLiteral("%1 %2 at %3x%4")
                                          .arg(language, mode)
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
                    QVERIFY2(!a.accessibleName.trimmed().isEmpty(),
                             qPrintable(where + ": no accessible name: " + a.what));
                    for (int j = i + 1; j < controls.size(); ++j) {
                        const Control &b = controls.at(j);
                        const QRectF both = a.rect.intersected(b.rect);
                        QVERIFY2(both.width() < 1 || both.height() < 1,
                                 qPrintable(where + ": " + a.what + " " + text(a.rect)
                                            + " overlaps " + b.what + " " + text(b.rect)));
                    }
                }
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
                checkPopups(window, screen, controls, where);
                if (QTest::currentTestFailed())
                    return;
                ++screensChecked;
            }
        }
    }
    QVERIFY(screensChecked > 0);
    object.reset();
    view.reset();
    SorvaneAndroid::setIntentANE(nullptr);
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
