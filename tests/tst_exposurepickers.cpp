/*
 * Drives the exposure pickers (compensation, ISO, white balance and exposure mode) against a
 * simulated camera and checks what they list, what a choice sends and how they treat odd offers. A
 * test that needs a camera sets up its configuration, connects, and only then creates a picker on
 * the camera's app. The compensation, ISO and exposure mode lists come from the device status and
 * are there at once, while the white balance list arrives with the answer to a request and has to
 * be waited for. Some tests put a new status straight into the device, and a picker shows it only
 * after its update method is called.
 */
#include "ControlsTestSupport.h"
#include "cameraremoteapi/DeviceUtil.h"
#include "component/EVButton.h"
#include "component/ExposureModeButton.h"
#include "component/I18n.h"
#include "component/ISOButton.h"
#include "component/WBButton.h"

using camsim::ApiFault;

namespace {

QStringList labels(const PickerButton &picker)
{
    QStringList list;
    for (const PickerItem &item : picker.items())
        list.append(item.label);
    return list;
}

QStringList values(const PickerButton &picker)
{
    QStringList list;
    for (const PickerItem &item : picker.items())
        list.append(item.value);
    return list;
}

// Gives -1 when no item has this value, so a caller must check the result before selecting with
// it.
int indexOfValue(const PickerButton &picker, const QString &value)
{
    return values(picker).indexOf(value);
}

// Waits for the list of a picker that fills it from an answer.
bool waitForItems(PickerButton &picker)
{
    // A list that is already there returns at once without running the event loop. Otherwise the
    // wait processes events for up to ten seconds, and false means that no list came.
    QSignalSpy changed(&picker, &PickerButton::itemListChanged);
    return !picker.items().isEmpty() || changed.wait(10000);
}

// Any kind other than "ev", "iso" or "wb" gives the exposure mode picker; the data rows call it
// "mode".
std::unique_ptr<PickerButton> makePicker(const QString &kind, SorvaneAndroid *app)
{
    if (kind == "ev")
        return std::make_unique<EVButton>(app);
    if (kind == "iso")
        return std::make_unique<ISOButton>(app);
    if (kind == "wb")
        return std::make_unique<WBButton>(app);
    return std::make_unique<ExposureModeButton>(app);
}

// Builds a status answer that changes the compensation range only. The 25 nulls put the object at
// index 25, the slot the status reads it from, and a null leaves a slot as it was. The current
// value is always 0, so a range used here should include it.
QJsonArray evStatus(int max, int min, int step)
{
    QJsonArray result;
    for (int i = 0; i < 25; ++i)
        result.append(QJsonValue::Null);
    result.append(QJsonObject {{"type", "exposureCompensation"},
                               {"currentExposureCompensation", 0},
                               {"maxExposureCompensation", max},
                               {"minExposureCompensation", min},
                               {"stepIndexOfExposureCompensation", step}});
    return result;
}

// The same pattern for ISO: 29 nulls put the object at index 29, and the other slots of the status
// keep what they held.
QJsonArray isoStatus(const QStringList &candidates)
{
    QJsonArray result;
    for (int i = 0; i < 29; ++i)
        result.append(QJsonValue::Null);
    result.append(QJsonObject {{"type", "isoSpeedRate"},
                               {"currentIsoSpeedRate", "AUTO"},
                               {"isoSpeedRateCandidates", QJsonArray::fromStringList(candidates)}});
    return result;
}

} // namespace

class TestExposurePickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createEVLabel_data();
    void createEVLabel();
    void localisedNames_data();
    void localisedNames();
    void evList_data();
    void evList();
    void isoList();
    void whiteBalanceList();
    void whiteBalanceAskedOnceForTwoPickers();
    void exposureModeList();
    void openListNotReplaced_data();
    void openListNotReplaced();
    void choose_data();
    void choose();
    void emptyListTapAsksAgain();
    void evRangeOutOfReach_data();
    void evRangeOutOfReach();
    void oversizedOffer_data();
    void oversizedOffer();
    void longLabelsCut();
};

// The label is the index divided by 3 for step "1" and by 2 for step "2", with one decimal and a
// sign. Index -2 in thirds is -0.67 and shows as "-0.7"; index 5 is 1.67 and shows as "+1.7". Zero
// carries no sign, and any other step text, the empty one included, gives an empty label.
void TestExposurePickers::createEVLabel_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("stepIndex");
    QTest::addColumn<QString>("label");
    QTest::newRow("third up") << 3 << "1"
                              << "+1.0";
    QTest::newRow("two thirds down") << -2 << "1"
                                     << "-0.7";
    QTest::newRow("one third") << 1 << "1"
                               << "+0.3";
    QTest::newRow("two thirds") << 2 << "1"
                                << "+0.7";
    QTest::newRow("five thirds") << 5 << "1"
                                 << "+1.7";
    QTest::newRow("third max") << 9 << "1"
                               << "+3.0";
    QTest::newRow("third min") << -9 << "1"
                               << "-3.0";
    QTest::newRow("half") << 1 << "2"
                          << "+0.5";
    QTest::newRow("three halves down") << -3 << "2"
                                       << "-1.5";
    QTest::newRow("zero thirds") << 0 << "1"
                                 << "0.0";
    QTest::newRow("zero halves") << 0 << "2"
                                 << "0.0";
    QTest::newRow("step 0") << 3 << "0"
                            << "";
    QTest::newRow("step 3") << 3 << "3"
                            << "";
    QTest::newRow("no step") << 3 << ""
                             << "";
}

void TestExposurePickers::createEVLabel()
{
    QFETCH(int, index);
    QFETCH(QString, stepIndex);
    QFETCH(QString, label);
    QCOMPARE(EVButton::createEVLabel(index, stepIndex), label);
}

// The key is a prefix followed by the mode in capitals, where each blank and each colon becomes an
// underscore. The colon and blank after "Fluorescent" therefore give two underscores in a row,
// while brackets and the minus sign stay.
void TestExposurePickers::localisedNames_data()
{
    QTest::addColumn<bool>("whiteBalance");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("key"); // empty: the bundle has none, the mode comes back
    QTest::newRow("wb blank") << true << "Auto WB"
                              << "WHITE_BALANCE_MODE_AUTO_WB";
    QTest::newRow("wb colon and blanks") << true << "Fluorescent: Warm White (-1)"
                                         << "WHITE_BALANCE_MODE_FLUORESCENT__WARM_WHITE_(-1)";
    QTest::newRow("wb unknown") << true << "Moonlight"
                                << "";
    QTest::newRow("exposure blank") << false << "Program Auto"
                                    << "EXPOSURE_MODE_PROGRAM_AUTO";
    QTest::newRow("exposure one word") << false << "Manual"
                                       << "EXPOSURE_MODE_MANUAL";
    QTest::newRow("exposure unknown") << false << "Scene Selection Plus"
                                      << "";
}

void TestExposurePickers::localisedNames()
{
    QFETCH(bool, whiteBalance);
    QFETCH(QString, mode);
    QFETCH(QString, key);
    const QString name = whiteBalance ? WBButton::geti18nWhiteBalanceMode(mode)
                                      : ExposureModeButton::geti18nExposureMode(mode);
    if (key.isEmpty()) {
        QCOMPARE(name, mode);
    } else {
        // Has to come before the comparison, which dereferences the result of the lookup. On
        // failure it also names the missing key.
        QVERIFY2(I18n::find(key), qPrintable("bundle lacks " + key));
        QCOMPARE(name, *I18n::find(key));
    }
}

// Lists run from the highest index down to the lowest, both included, so 9 to -9 gives 19 entries.
void TestExposurePickers::evList_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("thirds") << 9 << -9 << 1
                            << QStringList {"+3.0", "+2.7", "+2.3", "+2.0", "+1.7", "+1.3", "+1.0",
                                            "+0.7", "+0.3", "0.0",  "-0.3", "-0.7", "-1.0", "-1.3",
                                            "-1.7", "-2.0", "-2.3", "-2.7", "-3.0"};
    QTest::newRow("halves") << 4 << -4 << 2 << QStringList {"+2.0", "+1.5", "+1.0", "+0.5", "0.0",
                                                            "-0.5", "-1.0", "-1.5", "-2.0"};
    // A step without a known fraction still gives one entry per index, 1, 0 and -1, but with blank
    // labels. Step 0 in the next row gives no entries at all.
    QTest::newRow("unknown step") << 1 << -1 << 5 << QStringList {"", "", ""};
    QTest::newRow("step 0: no list") << 3 << -3 << 0 << QStringList {};
}

void TestExposurePickers::evList()
{
    QFETCH(int, max);
    QFETCH(int, min);
    QFETCH(int, step);
    QFETCH(QStringList, labels);
    camsim::SimulatorConfig config;
    config.maxExposureCompensation = max;
    config.minExposureCompensation = min;
    config.stepIndexOfExposureCompensation = step;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    EVButton picker(&camera.app);
    // The fetched column `labels` hides the helper of the same name here, hence the qualified
    // call.
    QCOMPARE(::labels(picker), labels);
    QStringList indices;
    // The value of an item is its index as text, not the label: "+3.0" goes with "9" when the step
    // is a third. No values are expected when the row expects no list.
    for (int index = max; index >= min && !labels.isEmpty(); --index)
        indices.append(QString::number(index));
    QCOMPARE(values(picker), indices);
    // Holds for the step 0 row too: an empty list does not hide the button.
    QVERIFY(picker.isVisible());
}

void TestExposurePickers::isoList()
{
    camsim::SimulatorConfig config;
    config.isoSpeedRateCandidates = QStringList {"AUTO", "100", "200", "400", "800", "1600"};
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    ISOButton picker(&camera.app);
    QCOMPARE(labels(picker), config.isoSpeedRateCandidates);
    QCOMPARE(values(picker), config.isoSpeedRateCandidates);
    QVERIFY(picker.isVisible());
}

void TestExposurePickers::whiteBalanceList()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    WBButton picker(&camera.app);
    // Refreshes and taps before the answer do not ask again.
    picker.showOrHide();
    picker.onButtonTapped();
    QVERIFY(waitForItems(picker));
    QStringList expected = camsim::SimulatorConfig().whiteBalanceModes;
    // The camera offers this mode, but the picker leaves it out of its list.
    expected.removeAll("Color Temperature");
    QCOMPARE(values(picker), expected);
    QCOMPARE(labels(picker).first(), *I18n::find("WHITE_BALANCE_MODE_AUTO_WB"));
    // Creating the picker sent this single request; the refresh and the tap above added none.
    QCOMPARE(camera.sim.apiRequests("getAvailableWhiteBalance").size(), 1);
    // Without a size the list has no width; at 400 by 700 it is 320 wide.
    QCOMPARE(picker.listWidth(), 0.0);
    picker.resize(400, 700);
    QCOMPARE(picker.listWidth(), 320.0);
}

void TestExposurePickers::whiteBalanceAskedOnceForTwoPickers()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    // The normal and the bracketing mode each have one: the answer to the first one's
    // request fills both, and each answer would otherwise leave one more request waiting.
    WBButton first(&camera.app);
    WBButton second(&camera.app);
    QVERIFY(waitForItems(first));
    // The second picker sends no request of its own, so it can only be filled by the answer to the
    // first one's.
    QVERIFY(waitForItems(second));
    QCOMPARE(values(second), values(first));
    QCOMPARE(camera.sim.apiRequests("getAvailableWhiteBalance").size(), 1);
    // A request still marked as waiting would mean that the second picker had asked as well.
    QVERIFY(!camera.device->isWaitingFor(QLatin1String(ApiCallEvent::GET_AVAILABLE_WHITE_BALANCE)));
}

void TestExposurePickers::exposureModeList()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    ExposureModeButton picker(&camera.app);
    QVERIFY(picker.isVisible());
    // The values stay as the camera names them, since they are what is sent back; only the labels
    // are translated.
    QCOMPARE(values(picker), (QStringList {"Program Auto", "Manual", "Intelligent Auto"}));
    QCOMPARE(labels(picker).first(), *I18n::find("EXPOSURE_MODE_PROGRAM_AUTO"));
}

// The new ranges differ clearly from the lists shown first. For compensation, 2 to -2 in halves
// gives five entries, "+1.0" to "-1.0".
void TestExposurePickers::openListNotReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonArray>("change");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("ev") << "ev" << evStatus(2, -2, 2)
                        << QStringList {"+1.0", "+0.5", "0.0", "-0.5", "-1.0"};
    QTest::newRow("iso") << "iso" << isoStatus({"AUTO", "6400"}) << QStringList {"AUTO", "6400"};
}

// A choice is passed on as an index into the list. If the list changed under an open pop-up, the
// same index could stand for another value, so a refresh has to leave it alone until the pop-up is
// closed.
void TestExposurePickers::openListNotReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QJsonArray, change);
    QFETCH(QStringList, after);
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    auto picker = makePicker(kind, &camera.app);
    const QStringList before = labels(*picker);
    QVERIFY(!before.isEmpty());
    // The update methods belong to the concrete pickers. The casts hold because makePicker created
    // that very type for the kind, and the data has rows for "ev" and "iso" only.
    auto update = [&] {
        if (kind == "ev")
            static_cast<EVButton *>(picker.get())->updateEVList();
        else
            static_cast<ISOButton *>(picker.get())->updateIsoList();
    };

    picker->onButtonTapped();
    QVERIFY(picker->isPopupOpen());
    // The status answer arrives while the list is open, and is seen by the next refresh.
    camera.device->status()->updateValues(change);
    update();
    QCOMPARE(labels(*picker), before);
    // Closing lifts the block, and the refresh that follows takes the range or candidates already
    // waiting in the status.
    picker->onPopupClosed();
    update();
    QCOMPARE(labels(*picker), after);
}

// The parameters are compared as exact JSON text, so types matter: compensation goes out as a
// number, ISO as a string, and white balance with two further arguments, false and -1. Choosing
// the value that is already current sends nothing.
void TestExposurePickers::choose_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("params"); // empty: nothing is sent
    QTest::addColumn<bool>("refused");

    QTest::newRow("wb") << "wb"
                        << "Daylight"
                        << "setWhiteBalance" << QByteArray("[\"Daylight\",false,-1]") << false;
    QTest::newRow("ev") << "ev"
                        << "-3"
                        << "setExposureCompensation" << QByteArray("[-3]") << false;
    QTest::newRow("iso") << "iso"
                         << "800"
                         << "setIsoSpeedRate" << QByteArray("[\"800\"]") << false;
    QTest::newRow("exposure mode") << "mode"
                                   << "Manual"
                                   << "setExposureMode" << QByteArray("[\"Manual\"]") << false;
    QTest::newRow("wb current") << "wb"
                                << "Auto WB"
                                << "setWhiteBalance" << QByteArray() << false;
    QTest::newRow("ev current") << "ev"
                                << "0"
                                << "setExposureCompensation" << QByteArray() << false;
    QTest::newRow("iso current") << "iso"
                                 << "AUTO"
                                 << "setIsoSpeedRate" << QByteArray() << false;
    QTest::newRow("exposure mode current") << "mode"
                                           << "Program Auto"
                                           << "setExposureMode" << QByteArray() << false;
    QTest::newRow("wb refused") << "wb"
                                << "Shade"
                                << "setWhiteBalance" << QByteArray("[\"Shade\",false,-1]") << true;
    QTest::newRow("iso refused") << "iso"
                                 << "100"
                                 << "setIsoSpeedRate" << QByteArray("[\"100\"]") << true;
}

void TestExposurePickers::choose()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, method);
    QFETCH(QByteArray, params);
    QFETCH(bool, refused);
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    // The fault covers the setter alone, so the request that fills the white balance list is still
    // answered normally.
    if (refused)
        camera.sim.setApiFault(method, ApiFault {ApiFault::Kind::ErrorAnswer});
    auto picker = makePicker(kind, &camera.app);
    // Matters for white balance, whose list is empty until the answer arrives; the other kinds
    // pass straight through.
    QVERIFY(waitForItems(*picker));
    QSignalSpy alerts(picker.get(), &PickerButton::alertRequested);

    picker->onButtonTapped();
    QVERIFY(picker->isPopupOpen());
    const int index = indexOfValue(*picker, value);
    // Keeps -1 from reaching selectItem when the simulator does not offer the value.
    QVERIFY(index >= 0);
    picker->selectItem(index);
    QVERIFY(!picker->isPopupOpen());

    // Nothing may be sent, so there is no request or alert left to check after this.
    if (params.isEmpty()) {
        QVERIFY(camera.staysAt(method, 0));
        return;
    }
    const auto requests = camera.waitForRequests(method, 1);
    QCOMPARE(requests.size(), 1);
    // The whole body is compared, which also covers the method name and not just the parameters.
    QCOMPARE(requests.first().bytes, Device::requestBody(method, QString::fromUtf8(params)));
    if (refused) {
        QVERIFY(alerts.wait(10000));
        QCOMPARE(alerts.first().at(0).toString(), I18n::text("JUST_NO_RESPONSE_FROM_DEVICE"));
    } else {
        // An accepted choice must raise no alert. This waits out the full half second each time,
        // as the absence of a signal can only be seen by waiting.
        QVERIFY(!alerts.wait(500));
    }
}

void TestExposurePickers::emptyListTapAsksAgain()
{
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    ApiFault fault {ApiFault::Kind::ErrorAnswer};
    // Only the first request fails; the one caused by the tap below gets a normal answer.
    fault.times = 1;
    camera.sim.setApiFault("getAvailableWhiteBalance", fault);
    // The spy is set up before the picker, because creating the picker already sends the request
    // whose failure is awaited.
    QSignalSpy outcomes(camera.device.get(), &Device::apiCallEvent);
    WBButton picker(&camera.app);
    // The failure has to be in before the tap: while a request is still under way, a tap does not
    // send another.
    QVERIFY(QTest::qWaitFor(
        [&] { return !eventsOf(outcomes, "getAvailableWhiteBalance").isEmpty(); }, 10000));
    QVERIFY(picker.items().isEmpty());

    // No items: the tap keeps the pop-up shut and asks the camera again.
    picker.onButtonTapped();
    QVERIFY(!picker.isPopupOpen());
    QVERIFY(waitForItems(picker));
    // One request from creating the picker and one from the tap.
    QCOMPARE(camera.sim.apiRequests("getAvailableWhiteBalance").size(), 2);
    picker.onButtonTapped();
    QVERIFY(picker.isPopupOpen());
    picker.selectNone();
    QVERIFY(!picker.isPopupOpen());
}

// The cap is 1000 entries with both ends counted: 500 to -499 is exactly 1000, while 500 to -500
// is 1001. In the first row the width does not fit a signed 64-bit number, so it cannot simply be
// subtracted and compared. The range "beyond int" is only two entries wide and is turned down for
// its values, not its size.
void TestExposurePickers::evRangeOutOfReach_data()
{
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("min");
    QTest::addColumn<int>("count"); // -1: the previous list stays
    QTest::newRow("width overflows") << "9223372036854775807"
                                     << "-1" << -1;
    QTest::newRow("both ends extreme") << "9223372036854775807"
                                       << "-9223372036854775808" << -1;
    QTest::newRow("beyond int") << "3000000000"
                                << "2999999999" << -1;
    QTest::newRow("reversed") << "-3"
                              << "3" << -1;
    QTest::newRow("one too wide") << "500"
                                  << "-500" << -1;
    QTest::newRow("widest") << "500"
                            << "-499" << 1000;
}

// The range arrives as text, so any number fits in it; none may build a list beyond the cap.
void TestExposurePickers::evRangeOutOfReach()
{
    QFETCH(QString, max);
    QFETCH(QString, min);
    QFETCH(int, count);
    ControlsCamera camera;
    CONNECT_CAMERA(camera);
    EVButton picker(&camera.app);
    const QStringList before = labels(picker);
    // The simulator's default range, 9 to -9, so a list that is kept can be told from one that was
    // emptied.
    QCOMPARE(before.size(), 19);
    QJsonArray result = evStatus(0, 0, 1);
    // This is a copy; the changed object has to be written back into the array below to take
    // effect.
    QJsonObject slot = result.at(25).toObject();
    slot["maxExposureCompensation"] = max;
    slot["minExposureCompensation"] = min;
    result[25] = slot;
    // The status accepts the answer, so turning the range down is left to the picker.
    QVERIFY(camera.device->status()->updateValues(result));
    picker.updateEVList();
    // An unusable range leaves the old list in place rather than clearing or shortening it.
    if (count < 0)
        QCOMPARE(labels(picker), before);
    else
        QCOMPARE(picker.items().size(), count);
}

void TestExposurePickers::oversizedOffer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("kept");
    for (const char *kind : {"iso", "mode", "wb"}) {
        QTest::addRow("%s at the cap", kind) << kind << PickerButton::MAX_ITEM_COUNT << true;
        QTest::addRow("%s beyond", kind) << kind << PickerButton::MAX_ITEM_COUNT + 1 << false;
    }
}

void TestExposurePickers::oversizedOffer()
{
    QFETCH(QString, kind);
    QFETCH(int, count);
    QFETCH(bool, kept);
    QStringList offer;
    for (int i = 0; i < count; ++i)
        offer.append(QString::number(i));
    camsim::SimulatorConfig config;
    // All three offers get the same list, so one configuration serves whichever kind the row
    // names.
    config.isoSpeedRateCandidates = config.exposureModeCandidates = config.whiteBalanceModes
        = offer;
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    auto picker = makePicker(kind, &camera.app);
    // Waits for the answer and not for items, because an offer beyond the cap leaves the list
    // empty and waitForItems would run into its timeout.
    if (kind == "wb") {
        QSignalSpy outcomes(camera.device.get(), &Device::apiCallEvent);
        QVERIFY(QTest::qWaitFor(
            [&] { return !eventsOf(outcomes, "getAvailableWhiteBalance").isEmpty(); }, 10000));
    }
    // An offer of one too many is dropped whole, not cut down to the cap.
    QCOMPARE(picker->items().size(), kept ? count : 0);
    QCOMPARE(picker->itemList().size(), picker->items().size());
}

// A camera text of any length reaches the list cut for display; the value sent stays whole.
void TestExposurePickers::longLabelsCut()
{
    // A character outside ASCII that takes one UTF-16 unit but three bytes in UTF-8, so a limit
    // counted in bytes would give a different length.
    const QString longName(10000, QChar(0x3042));
    camsim::SimulatorConfig config;
    config.isoSpeedRateCandidates = QStringList {"AUTO", longName};
    ControlsCamera camera(config);
    CONNECT_CAMERA(camera);
    ISOButton picker(&camera.app);
    QCOMPARE(values(picker), config.isoSpeedRateCandidates);
    QCOMPARE(labels(picker).first(), QString("AUTO"));
    const QString shown = labels(picker).last();
    // The limit includes the closing ellipsis: the label is the first MAX_DISPLAY_TEXT_LENGTH - 1
    // characters of the name plus that one character.
    QCOMPARE(shown.size(), DeviceUtil::MAX_DISPLAY_TEXT_LENGTH);
    QVERIFY(longName.startsWith(shown.chopped(1)));
    QCOMPARE(shown.back(), QChar(0x2026));
    // The list handed out as maps must carry the cut label as well, not the full name.
    QCOMPARE(picker.itemList().last().toMap().value("label").toString(), shown);
}

QTEST_GUILESS_MAIN(TestExposurePickers)
#include "tst_exposurepickers.moc"
