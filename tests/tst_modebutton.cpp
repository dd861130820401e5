// The mode selector: which modes it offers, and what a choice does.
#include "SorvaneAndroid.h"
#include "component/I18n.h"
#include "component/ModeButton.h"

#include <QtTest>

// buildList() is tested on its own with a made-up set of supported calls; the later tests use a
// real button on an app without a camera, whose list then has six entries with INTERVAL at index
// 2.
class TestModeButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void entries_data();
    void entries();
    void labelsAreLocalised_data();
    void labelsAreLocalised();
    void noCameraNoBracketing();
    void choosing();
    void listWidth();
};

// Qt Test runs this before the other functions, and a failure here keeps them from running.
void TestModeButton::initTestCase()
{
    // The phone-camera condition is read from the machine: none here.
    QVERIFY2(!ModeButton::phoneOffersCamera(), "this machine offers a camera");
}

void TestModeButton::entries_data()
{
    QTest::addColumn<QStringList>("supported");
    QTest::addColumn<bool>("phoneCamera");
    QTest::addColumn<QStringList>("modes");

    // BRACKETING needs setExposureMode together with at least one of setExposureCompensation,
    // setIsoSpeedRate and setWhiteBalance. The rows try each of the three pairs, then
    // setExposureMode without a partner and the partners without setExposureMode.
    const QStringList withBracketing {"NORMAL",          "LIVEVIEW_CAPTURE", "INTERVAL",
                                      "MOTION_DETECTOR", "BRACKETING",       "SMART_WATCH",
                                      "DEVICE_RECONNECT"};
    QStringList without = withBracketing;
    without.removeAll("BRACKETING");

    QTest::newRow("exposure mode and compensation")
        << QStringList {"setExposureMode", "setExposureCompensation"} << false << withBracketing;
    QTest::newRow("exposure mode and ISO")
        << QStringList {"setExposureMode", "setIsoSpeedRate"} << false << withBracketing;
    QTest::newRow("exposure mode and white balance")
        << QStringList {"setExposureMode", "setWhiteBalance"} << false << withBracketing;
    QTest::newRow("exposure mode alone") << QStringList {"setExposureMode"} << false << without;
    QTest::newRow("settings without exposure mode")
        << QStringList {"setExposureCompensation", "setIsoSpeedRate", "setWhiteBalance"} << false
        << without;
    QTest::newRow("nothing") << QStringList() << false << without;
    // A phone camera adds two modes to the seven: W_LIVEVIEW_CAPTURE right after LIVEVIEW_CAPTURE,
    // and PHONE_CAMERA before DEVICE_RECONNECT. The comparison is ordered, so their places matter.
    QTest::newRow("phone camera") << QStringList {"setExposureMode", "setIsoSpeedRate"} << true
                                  << QStringList {
                                         "NORMAL",      "LIVEVIEW_CAPTURE", "W_LIVEVIEW_CAPTURE",
                                         "INTERVAL",    "MOTION_DETECTOR",  "BRACKETING",
                                         "SMART_WATCH", "PHONE_CAMERA",     "DEVICE_RECONNECT"};
}

void TestModeButton::entries()
{
    QFETCH(QStringList, supported);
    QFETCH(bool, phoneCamera);
    QStringList modes;
    // The lambda answers for the camera: a call is supported exactly when the row names it.
    for (const ModeButton::Entry &entry : ModeButton::buildList(
             [&](const QString &name) { return supported.contains(name); }, phoneCamera))
        modes.append(entry.value);
    QTEST(modes, "modes");
}

void TestModeButton::labelsAreLocalised_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("Japanese") << "ja";
}

void TestModeButton::labelsAreLocalised()
{
    QFETCH(QString, language);
    I18n::setDeviceLanguage(language);
    const auto entries = ModeButton::buildList([](const QString &) { return true; }, true);
    // The labels are already stored in the entries, so the language can be reset before the
    // checks; a failing check returns from the function and would otherwise leave Japanese set for
    // later tests.
    I18n::setDeviceLanguage("en");
    const QString locale = language == "ja" ? "ja_JP" : "en_US";
    for (const ModeButton::Entry &entry : entries) {
        QVERIFY2(I18n::keys(locale).contains(entry.value), qPrintable(entry.value));
        // Each mode value is also its message key. A key without a text comes back as itself, so a
        // label equal to the value would mean the text is missing.
        QVERIFY(!entry.label.isEmpty() && entry.label != entry.value);
    }
}

void TestModeButton::noCameraNoBracketing()
{
    SorvaneAndroid app; // no camera connected yet
    ModeButton button(&app, false);
    QStringList modes;
    for (const ModeButton::Entry &entry : button.entries())
        modes.append(entry.value);
    QVERIFY(!modes.contains("BRACKETING"));
    QCOMPARE(modes.size(), 6);
}

void TestModeButton::choosing()
{
    SorvaneAndroid app;
    ModeButton button(&app, false);
    QSignalSpy selected(&button, &ModeButton::modeSelected);
    button.open();
    QVERIFY(button.isCalloutOpen());

    // A tap that selects nothing does nothing.
    button.chooseEntry(-1);
    // Valid indexes run from 0 to size() - 1, so this one lies just past the end, as -1 lies just
    // before the start.
    button.chooseEntry(int(button.entries().size()));
    QCOMPARE(selected.count(), 0);
    QVERIFY(button.isCalloutOpen());

    button.chooseEntry(2);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toString(), QStringLiteral("INTERVAL"));
    QCOMPARE(button.selectedIndex(), -1);
    QVERIFY(!button.isCalloutOpen());
    // Nothing stays selected, so the same entry can be chosen again at once.
    button.open();
    button.chooseEntry(2);
    QCOMPARE(selected.count(), 2);

    // A disabled selector does not open, and closes when disabled.
    button.open();
    button.setEnabled(false);
    QVERIFY(!button.isCalloutOpen());
    button.open();
    QVERIFY(!button.isCalloutOpen());
}

void TestModeButton::listWidth()
{
    SorvaneAndroid app;
    ModeButton button(&app, false);
    // The list takes 0.8 of the shorter side: 0.8 × 360 = 288 upright, and 0.8 × 480 = 384 when
    // the width is the longer side.
    button.resize(360, 640);
    QCOMPARE(button.listWidth(), 288.0);
    button.resize(800, 480);
    QCOMPARE(button.listWidth(), 384.0);
}

QTEST_MAIN(TestModeButton)
#include "tst_modebutton.moc"
