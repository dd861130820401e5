#include "SorvaneAndroid.h"
#include "mode/NormalMode.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

// The normal mode's screen and the faces it uses load without a QML warning, and turning
// the screen moves the picker faces instead of adding to them.
class TestNormalModeScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }
    void loadsAndTurns();
};

// Faces in the item tree (delegates have no QObject parent inside it).
static int facesOf(const QQuickItem *item, const char *type)
{
    int count = 0;
    for (const QMetaObject *m = item->metaObject(); m && !count; m = m->superClass())
        count = QByteArray(m->className()).startsWith(type) ? 1 : 0;
    for (const QQuickItem *child : item->childItems())
        count += facesOf(child, type);
    return count;
}

void TestNormalModeScreen::loadsAndTurns()
{
    SorvaneAndroid app;
    NormalMode mode(&app);
    QQmlEngine engine;
    engine.addImportPath("qrc:/");
    QQmlComponent component(&engine, QUrl("qrc:/Sorvane/mode/NormalModeScreen.qml"));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{"mode", QVariant::fromValue(&mode)}}));
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *screen = qobject_cast<QQuickItem *>(object.get());
    QVERIFY(screen);

    for (const QSizeF size : {QSizeF(360, 640), QSizeF(640, 360), QSizeF(360, 640)}) {
        screen->setSize(size);
        QCOMPARE(mode.viewState(),
                 QString(size.width() < size.height() ? "portrait" : "landscape"));
        QCOMPARE(facesOf(screen, "PickerSkin"), 4);
        QCOMPARE(facesOf(screen, "ZoomButtonSkin"), 2);
        QCOMPARE(facesOf(screen, "ShootButtonSkin"), 1);
    }
}

QTEST_MAIN(TestNormalModeScreen)
#include "tst_normalmodescreen.moc"
