/*
 * Checks the bridge between the application and a native extension that is called by function name
 * with a list of arguments. A recording extension takes the place of the real one: IntentANE turns
 * each typed call into a name and a QVariantList, the recorder notes them and answers from a
 * table, and the bridge turns the answer back into a typed result. The tests cover outgoing calls,
 * missing answers, given answers and events coming back. The bridge owns its extension, so tests
 * that look at the recorder later keep a plain pointer taken before the move.
 */
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"

#include <QSignalSpy>
#include <QtTest>
#include <functional>

using Operation = std::function<void(IntentANE &)>;
// Lets a std::function be a column of a test data table, which stores its values as QVariant. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Operation)

namespace {
// Records every call in order and answers from a table (nothing for a function not in it).
class RecordingExtension : public IntentExtension
{
public:
    struct Call
    {
        QString function;
        QVariantList arguments;
    };

    // A call is noted even when no answer is set. QHash::value then gives an invalid QVariant,
    // which is how "nothing returned" reaches the bridge.
    QVariant call(const QString &function, const QVariantList &arguments) override
    {
        calls.append({function, arguments});
        return answers.value(function);
    }

    QList<Call> calls;
    // Keyed by function name alone, so the arguments of a call do not change its answer.
    QHash<QString, QVariant> answers;
};

// Filled by position in callEveryResult. The bool fields share one type, so a swapped pair would
// still compile and only make failures misleading.
struct Results
{
    bool launchCamera, airplaneMode, wifiEnabled, changeWifi, enableBySSID, musicVolume;
    std::optional<QString> ssid;
    qint32 apiLevel;
};

// Keep the calls in the order of the fields of Results. A new bool result needs a field there, a
// call here and a name in the list of answersPassThrough.
Results callEveryResult(IntentANE &bridge)
{
    return {bridge.callLaunchCamera(),
            bridge.callIsAirplaneModeOn(),
            bridge.callIsWifiEnabled(),
            bridge.callChangeWifiState(true),
            bridge.callEnableNetworkBySSID("cam"),
            bridge.callChangeStreamMusicVolume(true),
            bridge.callGetCurrentWifiSSID(),
            bridge.callGetAPILevel()};
}
} // namespace

class TestIntentANE : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void callsReachExtension_data();
    void callsReachExtension();
    void nothingReturnedIsFailure();
    void answersPassThrough();
    void statusEventsRedispatched();
};

// Each row pairs an operation with the function name and the exact argument list the extension
// must receive. Rows that leave arguments out pin down the default values of the bridge.
void TestIntentANE::callsReachExtension_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QVariantList>("arguments");

    // The pixels are never set. That does no harm: the operation and the expected list hold copies
    // of this same image, so they compare equal.
    const QImage picture(128, 128, QImage::Format_RGB32);
    // An invalid QVariant marks an optional argument that was not given but keeps its place in the
    // list.
    const QVariant absent;
    QTest::newRow("view file") << Operation([](IntentANE &b) {
        b.callViewFile("image/png", "/p.png");
    }) << "ViewFile" << QVariantList {"image/png", "/p.png"};
    QTest::newRow("send text") << Operation([](IntentANE &b) { b.callSendText("t"); }) << "SendText"
                               << QVariantList {"t"};
    QTest::newRow("send email") << Operation([](IntentANE &b) {
        b.callSendEmail("s", "m", "text/plain", "/f", "n");
    }) << "SendEmail" << QVariantList {"s", "m", "text/plain", "/f", "n"};
    QTest::newRow("insert image") << Operation([](IntentANE &b) {
        b.callContentResolverInsertImage("t", "d", 1700000000, "image/jpeg", "/x.jpg");
    }) << "ContentResolverInsertImage"
                                  << QVariantList {"t", "d", 1700000000, "image/jpeg", "/x.jpg"};
    QTest::newRow("media scan") << Operation([](IntentANE &b) {
        b.callMediaScannerConnectionScanFile("/a.jpg", "image/jpeg");
    }) << "MediaScannerConnectionScanFile"
                                << QVariantList {"/a.jpg", "image/jpeg"};
    QTest::newRow("launch camera") << Operation([](IntentANE &b) { b.callLaunchCamera(); })
                                   << "LaunchCamera" << QVariantList {};
    QTest::newRow("toast") << Operation([](IntentANE &b) { b.callToastMakeText("hi", false); })
                           << "ToastMakeText" << QVariantList {"hi", false};
    QTest::newRow("volume keys") << Operation([](IntentANE &b) { b.callSetVolumeKeyListener(); })
                                 << "SetVolumeKeyListener" << QVariantList {};
    // The picture is captured by value because the operation runs after this function has
    // returned.
    QTest::newRow("bitmap, permission by default")
        << Operation([picture](IntentANE &b) { b.callBroadCastBitmap(picture, "act"); })
        << "BroadCastBitmap" << QVariantList {picture, "act", true};
    QTest::newRow("bitmap without permission")
        << Operation([picture](IntentANE &b) { b.callBroadCastBitmap(picture, "act", false); })
        << "BroadCastBitmap" << QVariantList {picture, "act", false};
    QTest::newRow("string receiver") << Operation([](IntentANE &b) {
        b.callRegisterStringBroadcastReceiver("act", QString("data"));
    }) << "RegisterStringBroadcastReceiver"
                                     << QVariantList {"act", "data"};
    // Here a missing name shortens the list to one entry, instead of sending an absent value as
    // the alert dialog does.
    QTest::newRow("string receiver without name")
        << Operation([](IntentANE &b) { b.callRegisterStringBroadcastReceiver("act"); })
        << "RegisterStringBroadcastReceiver" << QVariantList {"act"};
    QTest::newRow("airplane mode") << Operation([](IntentANE &b) { b.callIsAirplaneModeOn(); })
                                   << "IsAirplaneModeOn" << QVariantList {};
    QTest::newRow("wifi enabled") << Operation([](IntentANE &b) { b.callIsWifiEnabled(); })
                                  << "IsWifiEnabled" << QVariantList {};
    // The default sends true, asking for the name without its quotes; the next row sends false.
    QTest::newRow("ssid, quotes removed by default")
        << Operation([](IntentANE &b) { b.callGetCurrentWifiSSID(); }) << "GetCurrentWifiSSID"
        << QVariantList {true};
    QTest::newRow("ssid as is") << Operation([](IntentANE &b) { b.callGetCurrentWifiSSID(false); })
                                << "GetCurrentWifiSSID" << QVariantList {false};
    QTest::newRow("wifi state receiver")
        << Operation([](IntentANE &b) { b.callRegisterWifiStateBroadcastReceiver(); })
        << "RegisterWifiStateBroadcastReceiver" << QVariantList {};
    QTest::newRow("change wifi") << Operation([](IntentANE &b) { b.callChangeWifiState(false); })
                                 << "ChangeWifiState" << QVariantList {false};
    QTest::newRow("network state receiver")
        << Operation([](IntentANE &b) { b.callRegisterNetworkStateBroadcastReceiver(); })
        << "RegisterNetworkStateBroadcastReceiver" << QVariantList {};
    QTest::newRow("enable by ssid")
        << Operation([](IntentANE &b) { b.callEnableNetworkBySSID("cam"); })
        << "EnableNetworkBySSID" << QVariantList {"cam"};
    // Without a name the list is empty; with one, as in the next row, the name is its only entry.
    QTest::newRow("enable all") << Operation([](IntentANE &b) { b.callEnableNetworkAll(); })
                                << "EnableNetworkAll" << QVariantList {};
    QTest::newRow("enable all but one")
        << Operation([](IntentANE &b) { b.callEnableNetworkAll(QString("cam")); })
        << "EnableNetworkAll" << QVariantList {"cam"};
    // The default sends false, which lowers the volume; true raises it.
    QTest::newRow("music volume, lower by default")
        << Operation([](IntentANE &b) { b.callChangeStreamMusicVolume(); })
        << "ChangeStreamMusicVolume" << QVariantList {false};
    QTest::newRow("music volume up")
        << Operation([](IntentANE &b) { b.callChangeStreamMusicVolume(true); })
        << "ChangeStreamMusicVolume" << QVariantList {true};
    // Seven entries even when nothing is given: five absent, then false, then absent.
    QTest::newRow("alert dialog defaults")
        << Operation([](IntentANE &b) { b.callShowAlertDialog(); }) << "ShowAlertDialog"
        << QVariantList {absent, absent, absent, absent, absent, false, absent};
    // The fourth argument is left out in the middle, so "No" must still arrive as the fifth entry.
    // The theme constant travels as its text.
    QTest::newRow("alert dialog") << Operation([](IntentANE &b) {
        b.callShowAlertDialog("T", "M", "OK", std::nullopt, "No", true, IntentANE::THEME_HOLO_DARK);
    }) << "ShowAlertDialog" << QVariantList {"T", "M", "OK", absent, "No", true, "THEME_HOLO_DARK"};
    QTest::newRow("api level") << Operation([](IntentANE &b) { b.callGetAPILevel(); })
                               << "GetAPILevel" << QVariantList {};
}

void TestIntentANE::callsReachExtension()
{
    QFETCH(Operation, operation);
    QFETCH(QString, function);
    QFETCH(QVariantList, arguments);
    auto extension = std::make_unique<RecordingExtension>();
    // Valid for as long as the bridge lives, since the bridge takes over the extension on the next
    // line.
    RecordingExtension *recorder = extension.get();
    IntentANE bridge(std::move(extension));

    operation(bridge);
    // Exactly one call: neither the constructor nor the operation may send anything more. This
    // check also guards the first() calls below, which need a non-empty list.
    QCOMPARE(recorder->calls.size(), 1);
    QCOMPARE(recorder->calls.first().function, function);
    QCOMPARE(recorder->calls.first().arguments, arguments);
}

// Two ways to get no answer must look the same to callers: an extension that returns nothing, and
// no extension at all. Both give false, no SSID and API level 0.
void TestIntentANE::nothingReturnedIsFailure()
{
    IntentANE silent(std::make_unique<RecordingExtension>());
    // The warning comes from constructing the bridge with a null extension, so it has to be
    // expected before that line.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be opened"));
    IntentANE unopened(nullptr);
    for (IntentANE *bridge : {&silent, &unopened}) {
        const Results r = callEveryResult(*bridge);
        QVERIFY(!r.launchCamera && !r.airplaneMode && !r.wifiEnabled && !r.changeWifi
                && !r.enableBySSID && !r.musicVolume);
        // No SSID is reported as an empty optional, not as an empty string.
        QCOMPARE(r.ssid, std::nullopt);
        QCOMPARE(r.apiLevel, 0);
        // The operations without a result run quietly too.
        bridge->callToastMakeText("t", true);
        bridge->callSetVolumeKeyListener();
    }
}

void TestIntentANE::answersPassThrough()
{
    auto extension = std::make_unique<RecordingExtension>();
    // Each function behind a bool field of Results answers true, so a result that ignores its
    // answer shows as false.
    for (const char *function :
         {"LaunchCamera", "IsAirplaneModeOn", "IsWifiEnabled", "ChangeWifiState",
          "EnableNetworkBySSID", "ChangeStreamMusicVolume"})
        extension->answers.insert(function, true);
    extension->answers.insert("GetCurrentWifiSSID", "Camera-Net");
    extension->answers.insert("GetAPILevel", 19);
    IntentANE bridge(std::move(extension));
    const Results r = callEveryResult(bridge);
    QVERIFY(r.launchCamera && r.airplaneMode && r.wifiEnabled && r.changeWifi && r.enableBySSID
            && r.musicVolume);
    QCOMPARE(r.ssid, std::optional<QString>("Camera-Net"));
    QCOMPARE(r.apiLevel, 19);
}

// Events sent by the extension must come out of the bridge unchanged and in order.
void TestIntentANE::statusEventsRedispatched()
{
    auto extension = std::make_unique<RecordingExtension>();
    RecordingExtension *recorder = extension.get();
    IntentANE bridge(std::move(extension));
    // The signals are counted without running an event loop, so the bridge has to pass them on at
    // once.
    QSignalSpy spy(&bridge, &IntentANE::statusEvent);

    Q_EMIT recorder->statusEvent(IntentANE::KEYCODE_VOLUME_UP, IntentANE::ACTION_DOWN);
    Q_EMIT recorder->statusEvent("actionType=SWIPE_DIRECTION_UP",
                                 "com.velinhart.smartwatchsorvane.SEND_STRING");
    // A null code must stay null; the last check uses isNull because isEmpty would also accept an
    // empty string.
    Q_EMIT recorder->statusEvent(QString(), IntentANE::ACTION_UP);
    QCOMPARE(spy.size(), 3);
    // The constants are compared with their literal text, so changing a constant's value fails
    // here. The extra parentheses keep the commas of the list from splitting the macro's
    // arguments.
    QCOMPARE(spy.at(0), (QVariantList {"KEYCODE_VOLUME_UP", "ACTION_DOWN"}));
    QCOMPARE(spy.at(1),
             (QVariantList {"actionType=SWIPE_DIRECTION_UP",
                            "com.velinhart.smartwatchsorvane.SEND_STRING"}));
    QVERIFY(spy.at(2).at(0).toString().isNull());
}

QTEST_GUILESS_MAIN(TestIntentANE)
#include "tst_intentane.moc"
