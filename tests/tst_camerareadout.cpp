// The camera's own readout (pictures left, aperture, shutter speed, focus mode, battery)
// found by entry type wherever a camera puts it, and unknown whenever a value is missing,
// of the wrong type, empty, absurdly long or out of range.
#include "cameraremoteapi/CameraReadout.h"

#include <QJsonDocument>
#include <QtTest>

// Turns JSON replies into a DeviceStatus, reads a CameraReadout from it and compares its five
// optional values with those of a table row. Declaring the optional types to Qt's meta-type system
// lets the table's columns and QFETCH carry them.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestCameraReadout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEntriesByType_data();
    void readsEntriesByType();
};

void TestCameraReadout::readsEntriesByType_data()
{
    // Each row must stream its values in this column order and with exactly these types.
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<std::optional<int>>("picturesLeft");
    QTest::addColumn<std::optional<QString>>("fNumber");
    QTest::addColumn<std::optional<QString>>("shutterSpeed");
    QTest::addColumn<std::optional<QString>>("focusMode");
    QTest::addColumn<std::optional<int>>("battery");
    // Typed empty values: a bare std::nullopt has a type of its own and would not match the
    // columns.
    const std::optional<int> noNumber;
    const std::optional<QString> noText;

    // Null places are skipped, and the storage entry is found one list deeper than the others. The
    // battery's 3 of 4 becomes 75 percent.
    QTest::newRow("all, as a camera places them")
        << QByteArray(R"([null, null, null, null, null, null, null, null, null, null,
            [{"type":"storageInformation","storageID":"Memory Card 1","recordTarget":true,
              "numberOfRecordableImages":1234}],
            null,
            {"type":"fNumber","currentFNumber":"5.6","fNumberCandidates":["4.0","5.6"]},
            {"type":"focusMode","currentFocusMode":"AF-S"},
            {"type":"shutterSpeed","currentShutterSpeed":"1/250"},
            {"type":"batteryInfo","batteryInfo":[{"batteryID":"1","levelNumer":3,"levelDenom":4}]}])")
        << std::optional<int>(1234) << std::optional<QString>("5.6")
        << std::optional<QString>("1/250") << std::optional<QString>("AF-S")
        << std::optional<int>(75);
    // Here the battery levels stand in the entry itself, without an inner list, and 1 of 3 gives
    // 33. Of two cards the one marked as record target counts; its 0 is a known value and must not
    // turn into unknown.
    QTest::newRow("other places, entries as list elements, a long speed")
        << QByteArray(R"([[{"type":"shutterSpeed","currentShutterSpeed":"30\""}],
            {"type":"batteryInfo","levelNumer":1,"levelDenom":3},
            [{"type":"storageInformation","recordTarget":false,"numberOfRecordableImages":5},
             {"type":"storageInformation","recordTarget":true,"numberOfRecordableImages":0}]])")
        << std::optional<int>(0) << noText << std::optional<QString>("30\"") << noText
        << std::optional<int>(33);
    // A valid reply holding only an unrelated entry leaves all five values unknown.
    QTest::newRow("nothing reported") << QByteArray(R"([{"type":"cameraStatus","cameraStatus":"IDLE"}])")
                                      << noNumber << noText << noText << noText << noNumber;
    // Nothing is converted: "12" in quotes is no number, 5.6 without quotes is no text, and a list
    // holding one good text is not opened.
    QTest::newRow("wrong types")
        << QByteArray(R"([[{"type":"storageInformation","numberOfRecordableImages":"12"}],
            {"type":"fNumber","currentFNumber":5.6},
            {"type":"focusMode","currentFocusMode":["AF-S"]},
            {"type":"shutterSpeed","currentShutterSpeed":null},
            {"type":"batteryInfo","batteryInfo":[{"levelNumer":"1","levelDenom":"2"}]}])")
        << noNumber << noText << noText << noText << noNumber;
    QTest::newRow("empty, too long, control characters")
        << QByteArray(R"([{"type":"fNumber","currentFNumber":"   "},
            {"type":"focusMode","currentFocusMode":"AF-S AF-S AF-S AF-S"},
            {"type":"shutterSpeed","currentShutterSpeed":"1/2\u0000"}])")
        << noNumber << noText << noText << noText << noNumber;
    // None of the three batteries may give a percentage: the first would divide by zero, the
    // second would be 175 percent and the third has a fractional level.
    QTest::newRow("out of range")
        << QByteArray(R"([[{"type":"storageInformation","numberOfRecordableImages":-1}],
            {"type":"batteryInfo","batteryInfo":[{"levelNumer":5,"levelDenom":0},
                                                 {"levelNumer":7,"levelDenom":4},
                                                 {"levelNumer":1.5,"levelDenom":4}]}])")
        << noNumber << noText << noText << noText << noNumber;
    // Without a record target there is no telling whether 5 or 9 applies, so neither the first
    // card nor the sum is reported.
    QTest::newRow("several cards, none marked: unknown")
        << QByteArray(R"([[{"type":"storageInformation","numberOfRecordableImages":5},
                          {"type":"storageInformation","numberOfRecordableImages":9}]])")
        << noNumber << noText << noText << noText << noNumber;
    // 1e12 is a whole number but lies far beyond the 2,147,483,647 a 32-bit int can hold, so it
    // has to be refused before it is narrowed.
    QTest::newRow("too many pictures for any card")
        << QByteArray(R"([[{"type":"storageInformation","numberOfRecordableImages":1e12}]])")
        << noNumber << noText << noText << noText << noNumber;
}

void TestCameraReadout::readsEntriesByType()
{
    QFETCH(QByteArray, result);
    QFETCH(std::optional<int>, picturesLeft);
    QFETCH(std::optional<QString>, fNumber);
    QFETCH(std::optional<QString>, shutterSpeed);
    QFETCH(std::optional<QString>, focusMode);
    QFETCH(std::optional<int>, battery);
    const QJsonDocument document = QJsonDocument::fromJson(result);
    // A typing error in a row's JSON would give a null document, and the rows that expect only
    // unknown values would then pass for the wrong reason.
    QVERIFY(document.isArray());
    const CameraReadout readout = CameraReadout::from(DeviceStatus(document.array()));
    // Comparing optionals checks presence as well as value, so an unknown count and a count of 0
    // are different.
    QCOMPARE(readout.picturesLeft, picturesLeft);
    QCOMPARE(readout.fNumber, fNumber);
    QCOMPARE(readout.shutterSpeed, shutterSpeed);
    QCOMPARE(readout.focusMode, focusMode);
    QCOMPARE(readout.batteryPercent, battery);
}

// No application object is needed: the readout is computed in plain calls, without signals or an
// event loop.
QTEST_APPLESS_MAIN(TestCameraReadout)
#include "tst_camerareadout.moc"
