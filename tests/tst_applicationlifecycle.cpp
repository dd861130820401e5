// Going to the background and coming back, as a desktop window tells it.
#include "component/ApplicationLifecycle.h"

#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

class TestApplicationLifecycle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsTheWindow_data();
    void followsTheWindow();
};

void TestApplicationLifecycle::followsTheWindow_data()
{
    // Both columns are names that apply() turns into window calls. Minimising is left in two ways,
    // as restoring and maximising end in different window states.
    QTest::addColumn<QString>("away");
    QTest::addColumn<QString>("back");
    QTest::newRow("minimised, restored") << "minimise"
                                         << "normal";
    QTest::newRow("minimised, maximised") << "minimise"
                                          << "maximise";
    QTest::newRow("hidden, shown") << "hide"
                                   << "show";
}

void TestApplicationLifecycle::followsTheWindow()
{
    QFETCH(QString, away);
    QFETCH(QString, back);
    QWindow window;
    window.resize(360, 640);
    window.show();
    // Made once the window has been shown, so that the spies count what apply() does and not the
    // first appearance.
    ApplicationLifecycle lifecycle(&window);
    QSignalSpy deactivated(&lifecycle, &ApplicationLifecycle::deactivate);
    QSignalSpy activated(&lifecycle, &ApplicationLifecycle::activate);
    // An unlisted name falls through to show(), so a new action needs a branch of its own.
    const auto apply = [&window](const QString &what) {
        if (what == "minimise")
            window.showMinimized();
        else if (what == "normal")
            window.showNormal();
        else if (what == "maximise")
            window.showMaximized();
        else if (what == "hide")
            window.hide();
        else
            window.show();
    };

    apply(away);
    // The window system may report the change later, so the test waits instead of comparing at
    // once.
    QTRY_COMPARE(deactivated.count(), 1);
    QVERIFY(lifecycle.isInBackground());
    apply(away); // once in the background, it stays there
    QCOMPARE(deactivated.count(), 1);
    QCOMPARE(activated.count(), 0);

    apply(back);
    QTRY_COMPARE(activated.count(), 1);
    QVERIFY(!lifecycle.isInBackground());
    // A whole trip away and back gives one signal in each direction, even with the repeated call.
    QCOMPARE(deactivated.count(), 1);
}

QTEST_MAIN(TestApplicationLifecycle)
#include "tst_applicationlifecycle.moc"
