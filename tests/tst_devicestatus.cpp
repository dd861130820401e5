#include "cameraremoteapi/DeviceStatus.h"

#include <QJsonDocument>
#include <QtTest>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps its own count (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// Bytes the process holds from the allocator now.
static qint64 allocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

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
    void retainedBytesBounded();
    void keptValueSharesNothing();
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
    QTest::newRow("most slots") << filled(DeviceStatus::MAX_SLOT_COUNT, null) << true;
    QTest::newRow("one slot too many") << filled(DeviceStatus::MAX_SLOT_COUNT + 1, null) << false;
    QTest::newRow("long text") << at2(QString(DeviceStatus::MAX_VALUE_SIZE - 1, 'x')) << true;
    QTest::newRow("text too long") << at2(QString(DeviceStatus::MAX_VALUE_SIZE, 'x')) << false;
    QTest::newRow("object too large")
        << at2(QJsonObject {{"a", QString(DeviceStatus::MAX_VALUE_SIZE / 2, 'x')},
                            {"b", QString(DeviceStatus::MAX_VALUE_SIZE / 2, 'x')}})
        << false;
    QTest::newRow("most items") << at2(filled(DeviceStatus::MAX_ITEM_COUNT, 1)) << true;
    QTest::newRow("one item too many") << at2(filled(DeviceStatus::MAX_ITEM_COUNT + 1, 1)) << false;
    QTest::newRow("deepest") << at2(nested(DeviceStatus::MAX_VALUE_DEPTH)) << true;
    QTest::newRow("too deep") << at2(nested(DeviceStatus::MAX_VALUE_DEPTH + 1)) << false;
    // Each value well inside its limit, the answer as a whole beyond what may be kept.
    auto from2 = [](int count, const QJsonValue &value) {
        QJsonArray list = filled(2 + count, value);
        list[0] = list[1] = QJsonValue::Null;
        return list;
    };
    const QString large(30000, 'x');
    QTest::newRow("30 slots of 30000 characters") << from2(30, large) << true;
    QTest::newRow("40 slots of 30000 characters") << from2(40, large) << false;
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

// `count` slots: null, `text` (null if there is none), then objects holding `pad`.
static QByteArray answerJson(int count, const QByteArray &text, const QByteArray &pad)
{
    QByteArray json = "[null," + (text.isNull() ? QByteArray("null") : "\"" + text + "\"");
    for (int i = 2; i < count; ++i)
        json += R"(,{"type":"pad","pad":")" + pad + "\"}";
    return json + "]";
}

// Answers that each bring one new large slot: the status keeps no more than its bound,
// refuses what would pass it, and takes answers again once they replace what it keeps.
void TestDeviceStatus::retainedBytesBounded()
{
    DeviceStatus status;
    const QString large(15000, 'x');
    int refused = 0;
    for (int n = 0; n < 400; ++n) {
        QJsonArray result = filled(1 + n % 255 + 1, QJsonValue::Null);
        result[1 + n % 255] = large + QString::number(n);
        const qsizetype before = status.retainedBytes();
        if (!status.updateValues(result)) {
            ++refused;
            QCOMPARE(status.retainedBytes(), before);
        }
        QVERIFY2(status.retainedBytes() <= DeviceStatus::MAX_RETAINED_BYTES,
                 qPrintable(QString::number(status.retainedBytes())));
    }
    QVERIFY(refused > 100);
    QVERIFY(status.retainedBytes() > DeviceStatus::MAX_RETAINED_BYTES / 2);

    // Slot 1 replaced by a short text frees what it kept: the status is as small as one
    // that holds the other slots only, and a new large slot fits again.
    QJsonArray shorter = filled(2, QJsonValue::Null);
    shorter[1] = "x";
    QVERIFY(status.updateValues(shorter));
    DeviceStatus reference;
    for (int i = 1; i < status.slotCount(); ++i) {
        QJsonArray one = filled(i + 1, QJsonValue::Null);
        one[i] = *status.slot(i);
        QVERIFY(reference.updateValues(one));
    }
    QCOMPARE(status.retainedBytes(), reference.retainedBytes());
    QJsonArray again = filled(2, QJsonValue::Null);
    again[1] = large;
    QVERIFY(status.updateValues(again));
}

// A short text kept from an answer must not keep the rest of that answer: taken out of
// a parsed array, it shares the array's storage with every other value in it.
void TestDeviceStatus::keptValueSharesNothing()
{
    DeviceStatus status;
    const qint64 before = allocatedBytes();
    // 30 slots of 30 KB beside a short text in slot 1.
    QVERIFY(status.updateValues(array(answerJson(32, "kept", QByteArray(30000, 'a')))));
    // The next answer replaces every large slot and leaves slot 1 as it was.
    QVERIFY(status.updateValues(array(answerJson(32, QByteArray(), "b"))));
    const qint64 held = allocatedBytes() - before;
    QCOMPARE(status.slot(1)->toString(), QString("kept"));
    QCOMPARE(status.slot(2)->toObject().value("pad").toString(), QString("b"));
    // The first answer took some 900 KB; what is kept now takes a few.
    QVERIFY2(held < 100 * 1024, qPrintable(QString::number(held)));

    // A member named twice: the parser keeps the last, and the bytes of the first stay in
    // the object's storage. The kept copy holds what the object holds, no more.
    DeviceStatus repeated;
    const qint64 start = allocatedBytes();
    QVERIFY(repeated.updateValues(
        array("[null,{\"pad\":\"" + QByteArray(600000, 'a') + "\",\"pad\":\"b\"}]")));
    const qint64 kept = allocatedBytes() - start;
    QCOMPARE(repeated.slot(1)->toObject().value("pad").toString(), QString("b"));
    QVERIFY2(kept < 100 * 1024, qPrintable(QString::number(kept)));
}

QTEST_GUILESS_MAIN(TestDeviceStatus)
#include "tst_devicestatus.moc"
