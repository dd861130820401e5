/*
 * Checks how a DeviceStatus reads, merges and limits the slots of a getEvent result, with JSON
 * given in the test and no camera or network. A slot is found by its position in the array, so the
 * test data pads with nulls up to the wanted index. The accessor cases build a status once and
 * read it, while the merge cases feed a series of answers to one object and look at what remains.
 * The limit cases try values at and just beyond each constant and expect a refused answer to
 * change nothing.
 */
#include "cameraremoteapi/DeviceStatus.h"

#include <QJsonDocument>
#include <QtTest>

// Text that does not parse gives an empty array, so a typing error in test data shows up as
// missing values and not as a parse error.
static QJsonArray array(const char *json)
{
    return QJsonDocument::fromJson(json).array();
}

class TestDeviceStatus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void accessors_data();
    void accessors();
    void merge();
    void availableApiList();
    void limits_data();
    void limits();
};

void TestDeviceStatus::accessors_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<QString>("expected"); // null: none

    // The 25 leading nulls put the object in slot 25, where the exposure compensation accessors
    // look for it.
    const QByteArray ev = R"([null,null,null,null,null,null,null,null,null,null,null,null,null,
        null,null,null,null,null,null,null,null,null,null,null,null,
        {"type":"exposureCompensation","currentExposureCompensation":-3,
         "maxExposureCompensation":9,"minExposureCompensation":-9,
         "stepIndexOfExposureCompensation":1}])";
    QTest::newRow("number as text") << ev << "currentExposureCompensation"
                                    << "-3";
    QTest::newRow("step index") << ev << "stepIndexOfExposureCompensation"
                                << "1";
    // An array too short to reach the slot must give no value. The expected QString() is null,
    // which differs from an empty text.
    QTest::newRow("before slot 25 filled")
        << QByteArray("[null]") << "currentExposureCompensation" << QString();
    QTest::newRow("camera status")
        << QByteArray(R"([null,{"type":"cameraStatus","cameraStatus":"IDLE"}])") << "cameraStatus"
        << "IDLE";
    QTest::newRow("missing member")
        << QByteArray(R"([null,{"type":"cameraStatus"}])") << "cameraStatus" << QString();
    QTest::newRow("bool") << QByteArray(
        R"([null,null,null,{"type":"liveviewStatus","liveviewStatus":true}])")
                          << "liveviewStatus"
                          << "true";
    QByteArray modes = "[";
    // Eighteen nulls put the object in slot 18.
    for (int i = 0; i < 18; ++i)
        modes += "null,";
    modes += R"({"type":"exposureMode","currentExposureMode":"Program Auto",
        "exposureModeCandidates":["Program Auto","Aperture","Shutter"]}])";
    QTest::newRow("list joined") << modes << "exposureModeCandidates"
                                 << "Program Auto,Aperture,Shutter";
    QTest::newRow("fraction") << QByteArray(
        R"([null,null,{"type":"zoomInformation","zoomPosition":12.5}])")
                              << "zoomPosition"
                              << "12.5";
}

void TestDeviceStatus::accessors()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, accessor);
    QFETCH(QString, expected);
    const DeviceStatus status(array(result));
    // A data row can only name its accessor, so every accessor used is called here and the result
    // looked up by name. Each of them therefore also meets the arrays made for the others and has
    // to cope with short ones.
    const QHash<QString, std::optional<QString>> values {
        {"cameraStatus", status.cameraStatus()},
        {"zoomPosition", status.zoomPosition()},
        {"liveviewStatus", status.liveviewStatus()},
        {"exposureModeCandidates", status.exposureModeCandidates()},
        {"currentExposureCompensation", status.currentExposureCompensation()},
        {"stepIndexOfExposureCompensation", status.stepIndexOfExposureCompensation()},
    };
    // For an unknown name value() would return an empty optional, and a misspelt row that expects
    // no value would pass unnoticed.
    QVERIFY(values.contains(accessor));
    const auto value = values.value(accessor);
    QCOMPARE(value.has_value(), !expected.isNull());
    if (value)
        QCOMPARE(*value, expected);
}

void TestDeviceStatus::merge()
{
    DeviceStatus status(array(R"([{"type":"availableApiList","names":["getEvent"]},
        {"type":"cameraStatus","cameraStatus":"IDLE"},
        {"type":"zoomInformation","zoomPosition":0}])"));
    // Null keeps the old slot; a shorter answer keeps the slots beyond its end.
    status.updateValues(array(R"([null,null])"));
    QCOMPARE(status.cameraStatus().value_or(""), QString("IDLE"));
    QCOMPARE(status.zoomPosition().value_or(""), QString("0"));
    // Three slots remain although the answer had two.
    QCOMPARE(status.slotCount(), 3);
    // A slot is replaced whole: a member left out is gone.
    status.updateValues(array(R"([null,{"type":"cameraStatus"}])"));
    QVERIFY(!status.cameraStatus());
    // The list grows with a longer answer, and never shrinks.
    status.updateValues(array(R"([null,null,null,null,{"x":1}])"));
    // Four nulls and one object make five slots, two more than before.
    QCOMPARE(status.slotCount(), 5);
    // An empty answer is the extreme case of a short one: it changes no slot and removes none.
    status.updateValues(QJsonArray());
    QCOMPARE(status.slotCount(), 5);
}

void TestDeviceStatus::availableApiList()
{
    DeviceStatus status;
    // Without any answer there is no list yet, so no method counts as available.
    QVERIFY(!status.isApiAvailable("getEvent"));
    status.updateValues(
        array(R"([{"type":"availableApiList","names":["getEvent","startRecMode"]}])"));
    QVERIFY(status.isApiAvailable("startRecMode"));
    // Slot 0 null keeps the list.
    status.updateValues(array(R"([null,{"type":"cameraStatus","cameraStatus":"IDLE"}])"));
    QVERIFY(status.isApiAvailable("startRecMode"));
    status.updateValues(
        array(R"([{"type":"availableApiList","names":["getEvent","stopRecMode"]}])"));
    // A new list replaces the old one and is not added to it. Otherwise a method the camera has
    // withdrawn would still look available.
    QVERIFY(!status.isApiAvailable("startRecMode"));
    QCOMPARE(status.availableApiList(), QStringList({"getEvent", "stopRecMode"}));
    // A single text is split at commas.
    status.updateValues(array(R"([{"type":"availableApiList","names":"a,b"}])"));
    QCOMPARE(status.availableApiList(), QStringList({"a", "b"}));
}

// Wraps a number in as many arrays as asked: depth 0 gives 1, depth 2 gives [[1]].
static QJsonValue nested(int depth)
{
    QJsonValue value = 1;
    for (int i = 0; i < depth; ++i)
        value = QJsonArray {value};
    return value;
}

static QJsonArray filled(qsizetype count, const QJsonValue &value)
{
    QJsonArray list;
    for (qsizetype i = 0; i < count; ++i)
        list.append(value);
    return list;
}

void TestDeviceStatus::limits_data()
{
    QTest::addColumn<QJsonArray>("result");
    QTest::addColumn<bool>("accepted");
    const QJsonValue null = QJsonValue::Null;
    // The value under test sits in slot 2, beside the slots the test reads.
    auto at2 = [null](const QJsonValue &value) {
        return QJsonArray {null, null, value};
    };
    // Each limit is tested in pairs, the largest accepted value and the next one up, so a limit
    // moved by one in either direction is noticed.
    QTest::newRow("most slots") << filled(DeviceStatus::MAX_SLOT_COUNT, null) << true;
    QTest::newRow("one slot too many") << filled(DeviceStatus::MAX_SLOT_COUNT + 1, null) << false;
    // The limit is already reached by a text of MAX_VALUE_SIZE characters, so the longest one
    // accepted here is one character shorter.
    QTest::newRow("long text") << at2(QString(DeviceStatus::MAX_VALUE_SIZE - 1, 'x')) << true;
    QTest::newRow("text too long") << at2(QString(DeviceStatus::MAX_VALUE_SIZE, 'x')) << false;
    // Each text alone would pass at half the limit. It is their sum, together with the keys, that
    // goes beyond it.
    QTest::newRow("object too large")
        << at2(QJsonObject {{"a", QString(DeviceStatus::MAX_VALUE_SIZE / 2, 'x')},
                            {"b", QString(DeviceStatus::MAX_VALUE_SIZE / 2, 'x')}})
        << false;
    QTest::newRow("most items") << at2(filled(DeviceStatus::MAX_ITEM_COUNT, 1)) << true;
    QTest::newRow("one item too many") << at2(filled(DeviceStatus::MAX_ITEM_COUNT + 1, 1)) << false;
    QTest::newRow("deepest") << at2(nested(DeviceStatus::MAX_VALUE_DEPTH)) << true;
    QTest::newRow("too deep") << at2(nested(DeviceStatus::MAX_VALUE_DEPTH + 1)) << false;
}

// An answer beyond a camera's is refused whole and leaves the status as it was, so a
// sequence of answers cannot park ever more data in it.
void TestDeviceStatus::limits()
{
    QFETCH(QJsonArray, result);
    QFETCH(bool, accepted);
    DeviceStatus status(array(R"([{"names":["getEvent"]},{"cameraStatus":"IDLE"}])"));
    QCOMPARE(DeviceStatus::accepts(result), accepted);
    // Slot 0 gets a recognisable method name, so that an accepted answer leaves a trace and a
    // refused one can be shown to have left none. The limits are still decided by the other slots.
    QJsonArray withNames = result;
    withNames[0] = QJsonObject {{"names", QJsonArray {"setIsoSpeedRate"}}};
    QCOMPARE(status.updateValues(withNames), accepted);
    // An accepted answer lengthens the list to its own size, and a refused one leaves the two
    // slots from the start.
    QCOMPARE(status.slotCount(), accepted ? result.size() : 2);
    QCOMPARE(status.isApiAvailable("setIsoSpeedRate"), accepted);
    // Holds either way: slot 1 is null in the accepted rows, which keeps the old value, and a
    // refused answer is not merged.
    QCOMPARE(status.cameraStatus().value_or(""), QString("IDLE"));
}

QTEST_GUILESS_MAIN(TestDeviceStatus)
#include "tst_devicestatus.moc"
