/*
 * Feeds XML documents to DeviceDescription::parse and checks what is accepted and what is read
 * from it. Small helpers build the documents: service() makes one entry, describe() wraps entries
 * in the expected element path, and others add depth, attributes or another encoding. Data rows
 * pair a document with its expected result, and the test of the same name parses it. A refused
 * document gives an empty result, while an accepted one may still lack a camera endpoint or a
 * name.
 */
#include "cameraremoteapi/DeviceDescription.h"

#include <QFile>
#include <QStringEncoder>
#include <QtTest>

class TestDeviceDescription : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void endpoint_data();
    void endpoint();
    void recordedFiles_data();
    void recordedFiles();
    void notWellFormed_data();
    void notWellFormed();
    void limits_data();
    void limits();
    void encoding_data();
    void encoding();
    void friendlyName_data();
    void friendlyName();
};

// Puts the services four elements deep: root, device, device info, service list. The second
// argument lands in the root's start tag next to the default namespace, which lets the limit rows
// add attributes there; a caller who replaces it must declare the av prefix itself if the document
// is to use it.
static QByteArray describe(const QByteArray &services,
                           const QByteArray &avDeclOnRoot = "xmlns:av=\"urn:schemas-sony-com:av\"")
{
    return "<root xmlns=\"urn:schemas-upnp-org:device-1-0\" " + avDeclOnRoot
        + "><device><av:X_ScalarWebAPI_DeviceInfo><av:X_ScalarWebAPI_ServiceList>" + services
        + "</av:X_ScalarWebAPI_ServiceList></av:X_ScalarWebAPI_DeviceInfo></device></root>";
}

// Type and URL are inserted unescaped, so they must already be valid XML text. The av prefix is
// bound by the surrounding document.
static QByteArray service(const QByteArray &type, const QByteArray &url)
{
    return "<av:X_ScalarWebAPI_Service><av:X_ScalarWebAPI_ServiceType>" + type
        + "</av:X_ScalarWebAPI_ServiceType><av:X_ScalarWebAPI_ActionList_URL>" + url
        + "</av:X_ScalarWebAPI_ActionList_URL></av:X_ScalarWebAPI_Service>";
}

void TestDeviceDescription::endpoint_data()
{
    QTest::addColumn<QByteArray>("xml");
    // The endpoint is the service's URL, a slash and the word camera. A null string stands for no
    // endpoint, which differs from an empty one.
    QTest::addColumn<QString>("expected"); // null: no endpoint

    QTest::newRow("guide before camera")
        << describe(service("guide", "http://h/g") + service("camera", "http://h/c"))
        << "http://h/c/camera";
    // Document order decides between services of the same type.
    QTest::newRow("two cameras, first wins")
        << describe(service("camera", "http://a/x") + service("camera", "http://b/y"))
        << "http://a/x/camera";
    QTest::newRow("no camera") << describe(service("guide", "http://h/g")) << QString();
    QTest::newRow("empty list") << describe("") << QString();
    // The slash is added without looking at the end of the URL, so one that ends in a slash gives
    // two in a row.
    QTest::newRow("trailing slash kept")
        << describe(service("camera", "http://h/sony/")) << "http://h/sony//camera";
    // Names are matched by namespace, not by prefix: x is bound to the same URI as av. The entry
    // itself is a plain e element, so its own name does not matter.
    QTest::newRow("other prefix, same namespace") << QByteArray(
        "<r xmlns=\"urn:schemas-upnp-org:device-1-0\" xmlns:av=\"urn:schemas-sony-com:av\" "
        "xmlns:x=\"urn:schemas-sony-com:av\"><device><x:X_ScalarWebAPI_DeviceInfo>"
        "<x:X_ScalarWebAPI_ServiceList><e><x:X_ScalarWebAPI_ServiceType>camera"
        "</x:X_ScalarWebAPI_ServiceType><x:X_ScalarWebAPI_ActionList_URL>http://p/q"
        "</x:X_ScalarWebAPI_ActionList_URL></e></x:X_ScalarWebAPI_ServiceList>"
        "</x:X_ScalarWebAPI_DeviceInfo></device></r>")
                                                  << "http://p/q/camera";
    // Without a prefix the vendor elements fall into the root's default namespace and do not
    // match.
    QTest::newRow("vendor element in wrong namespace") << QByteArray(
        "<root xmlns=\"urn:schemas-upnp-org:device-1-0\" xmlns:av=\"urn:schemas-sony-com:av\">"
        "<device><X_ScalarWebAPI_DeviceInfo><X_ScalarWebAPI_ServiceList>"
        "<e><X_ScalarWebAPI_ServiceType>camera</X_ScalarWebAPI_ServiceType>"
        "<X_ScalarWebAPI_ActionList_URL>http://h</X_ScalarWebAPI_ActionList_URL></e>"
        "</X_ScalarWebAPI_ServiceList></X_ScalarWebAPI_DeviceInfo></device></root>")
                                                       << QString();
    // Here the vendor block is right but its parent is not: o:device belongs to urn:other, so the
    // path to the service list breaks at the device.
    QTest::newRow("device outside the default namespace") << QByteArray(
        "<root xmlns=\"urn:schemas-upnp-org:device-1-0\" xmlns:av=\"urn:schemas-sony-com:av\" "
        "xmlns:o=\"urn:other\"><o:device><av:X_ScalarWebAPI_DeviceInfo>"
        "<av:X_ScalarWebAPI_ServiceList>"
        + service("camera", "http://h")
        + "</av:X_ScalarWebAPI_ServiceList></av:X_ScalarWebAPI_DeviceInfo></o:device></root>")
                                                          << QString();
}

void TestDeviceDescription::endpoint()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    const auto description = DeviceDescription::parse(xml);
    // Rows without an endpoint must parse too; a missing camera service is not a parse failure.
    QVERIFY(description);
    const auto endpoint = description->cameraEndpointUrl();
    // Compares presence first, so the value is read only when there is one.
    QCOMPARE(endpoint.has_value(), !expected.isNull());
    if (endpoint)
        QCOMPARE(*endpoint, expected);
}

void TestDeviceDescription::recordedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("name");
    QTest::newRow("prefix on the root") << "root-prefix.xml"
                                        << "http://10.0.0.1:8080/sony/camera" << "SIM-CAM 1";
    QTest::newRow("prefix on the vendor block, one line")
        << "vendor-block-prefix.xml"
        << "http://192.168.122.1:10000/sony//camera" << "SIM-CAM 2";
}

void TestDeviceDescription::recordedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(QString, name);
    // The data directory is a string literal macro, joined to the subdirectory at compile time.
    QFile f(QStringLiteral(SORVANE_TEST_DATA "/description/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const auto description = DeviceDescription::parse(f.readAll());
    QVERIFY(description);
    // A missing endpoint becomes an empty string here and shows up as a plain mismatch.
    QCOMPARE(description->cameraEndpointUrl().value_or(QString()), expected);
    QCOMPARE(description->services().size(), 2);
    QCOMPARE(description->friendlyName(), name);
}

// The html row fails because br is never closed before the body ends, the text row because it has
// no root element.
void TestDeviceDescription::notWellFormed_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("html") << QByteArray("<html><body>404<br></body></html>");
    QTest::newRow("unclosed") << QByteArray("<root><device>");
    QTest::newRow("text") << QByteArray("not xml at all");
}

void TestDeviceDescription::notWellFormed()
{
    QFETCH(QByteArray, xml);
    QVERIFY(!DeviceDescription::parse(xml));
}

// Depth 2 gives <a><a></a></a> when closed and <a><a> when not, so the closed form is well formed
// at any depth of 1 or more.
static QByteArray nested(int depth, bool closed)
{
    return QByteArray("<a>").repeated(depth) + (closed ? QByteArray("</a>").repeated(depth) : "");
}

// Replaces % in the form with the running number, so a%='>' becomes a0='>', a1='>' and so on. The
// numbers keep the names distinct, since a repeated attribute name would be an XML error in its
// own right.
static QByteArray attributes(int count, const char *form)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += QByteArray(" ") + QByteArray(form).replace("%", QByteArray::number(i));
    return list;
}

void TestDeviceDescription::limits_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("accepted");
    // Used by the rows built on describe(), so an accepted one must yield the same endpoint, which
    // limits() checks.
    const QByteArray camera = service("camera", "http://h/c");
    // Real descriptions sit well inside the limits, with a side branch or not.
    QTest::newRow("side branch 28 deep")
        << describe(camera + "<x>" + nested(23, true) + "</x>") << true;
    // Four levels from describe(), one for x and 35 nested make 40; the row above has 4 + 1 + 23 =
    // 28.
    QTest::newRow("side branch 40 deep")
        << describe(camera + "<x>" + nested(35, true) + "</x>") << false;
    // Freeing a tree this deep used to take one stack frame per level.
    QTest::newRow("100000 open elements") << nested(100000, false) << false;
    // Well formed, unlike the row above, so a syntax error cannot be what refuses it.
    QTest::newRow("100000 closed elements") << nested(100000, true) << false;
    // The rest of the document is acceptable, so the DOCTYPE alone is the reason to refuse it.
    QTest::newRow("doctype") << "<!DOCTYPE root>" + describe(camera) << false;
    // Entity b stands for ten times a, or 100 characters, which shows how nested entities multiply
    // their size.
    QTest::newRow("entities") << QByteArray("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                            "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>")
                              << false;
    // Quotes, an equals sign and the word DOCTYPE inside a comment must not count as markup.
    QTest::newRow("xml declaration and comment")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- a=1 'b' <!DOCTYPE -->" + describe(camera)
        << true;
    // The two namespace declarations count as attributes: 2 + 62 = 64. The quoted > in the values
    // must not be taken for the end of the tag.
    QTest::newRow("64 attributes")
        << describe(camera, "xmlns:av=\"urn:schemas-sony-com:av\"" + attributes(62, "a%='>'"))
        << true;
    // One more than the row above, 2 + 63 = 65, and no longer accepted.
    QTest::newRow("65 attributes")
        << describe(camera, "xmlns:av=\"urn:schemas-sony-com:av\"" + attributes(63, "a%=\"\""))
        << false;
    QTest::newRow("100000 namespace declarations")
        << describe(camera, attributes(100000, "xmlns:p%=\"urn:p\"")) << false;
    // The document has seven elements of its own, four from describe() and three from service(),
    // so this row holds 1007 and the next 1107.
    QTest::newRow("1000 elements") << describe(camera + QByteArray("<x/>").repeated(1000)) << true;
    QTest::newRow("1100 elements") << describe(camera + QByteArray("<x/>").repeated(1100)) << false;
}

// What no camera sends counts as no description, found quickly and without a crash.
void TestDeviceDescription::limits()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, accepted);
    const auto description = DeviceDescription::parse(xml);
    QCOMPARE(description.has_value(), accepted);
    if (description)
        QCOMPARE(description->cameraEndpointUrl().value_or(QString()),
                 QString("http://h/c/camera"));
}

// Writes a byte-order mark unless the caller passes empty flags.
static QByteArray encoded(const QString &text, QStringEncoder::Encoding encoding,
                          QStringEncoder::Flags flags = QStringEncoder::Flag::WriteBom)
{
    return QStringEncoder(encoding, flags).encode(text);
}

void TestDeviceDescription::encoding_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("accepted");
    const QByteArray camera = describe(service("camera", "http://h/c"));
    // Puts an XML declaration with the given attributes in front of the camera document, whose
    // bytes stay the same whatever encoding is named.
    auto declared = [&camera](const QByteArray &declaration) {
        return "<?xml version=\"1.0\" " + declaration + "?>\n" + camera;
    };
    // What cameras send: UTF-8 or ASCII, declared or not.
    QTest::newRow("nothing declared") << camera << true;
    QTest::newRow("encoding=\"UTF-8\"") << declared("encoding=\"UTF-8\"") << true;
    QTest::newRow("encoding='utf-8'") << declared("encoding='utf-8'") << true;
    QTest::newRow("encoding = \"Utf-8\" standalone")
        << declared("encoding = \"Utf-8\" standalone=\"yes\"") << true;
    // ASCII is a subset of UTF-8, so the bytes read the same under either name.
    QTest::newRow("encoding=\"us-ascii\"") << declared("encoding=\"us-ascii\"") << true;
    QTest::newRow("UTF-8 byte-order mark")
        << "\xEF\xBB\xBF" + declared("encoding=\"utf-8\"") << true;
    // Blank space may come first because there is no XML declaration, which would have to open the
    // document.
    QTest::newRow("blank lines before the root") << "\r\n\t\n" + camera << true;

    // A camera's document in another encoding: the markup is counted in bytes, so none is
    // read at all.
    const QString text = QString::fromUtf8(camera);
    QTest::newRow("UTF-16 with byte-order mark") << encoded(text, QStringEncoder::Utf16LE) << false;
    QTest::newRow("UTF-16 without byte-order mark")
        << encoded(text, QStringEncoder::Utf16LE, {}) << false;
    QTest::newRow("UTF-16 big-endian") << encoded(text, QStringEncoder::Utf16BE) << false;
    QTest::newRow("UTF-32") << encoded(text, QStringEncoder::Utf32LE) << false;
    QTest::newRow("UTF-7 byte-order mark") << "+/v8" + camera << false;
    QStringEncoder ebcdic("IBM037");
    // Not every Qt build can encode IBM037. Without this check the row could be refused for bytes
    // that are not IBM037 at all.
    QVERIFY(ebcdic.isValid());
    QTest::newRow("IBM037") << "<?xml version=\"1.0\" encoding=\"IBM037\"?>"
            + QByteArray(ebcdic.encode(text))
                            << false;
    // Each byte is readable ASCII here, so the declared name is enough to refuse the document.
    QTest::newRow("IBM037 declared, ASCII text") << declared("encoding=\"IBM037\"") << false;
    QTest::newRow("ISO-8859-1") << declared("encoding='ISO-8859-1'") << false;
    // An accepted first name must not hide the second one.
    QTest::newRow("UTF-8 then another")
        << declared("encoding=\"utf-8\" encoding=\"IBM037\"") << false;
    QTest::newRow("unquoted name") << declared("encoding=IBM037") << false;
    QTest::newRow("declaration in capitals")
        << "<?XML version=\"1.0\" encoding=\"UTF-16\"?>" + camera << false;
    // The length is given because a plain literal would end at the zero byte; the eight bytes
    // include it.
    QTest::newRow("byte 0 in a comment") << camera + QByteArray("<!--\0-->", 8) << false;
    // A character whose UTF-16 form holds a quote byte: to a byte count, every later value
    // then quotes the names and '=' between them, and the 100 attributes are not seen.
    QString hidden = QStringLiteral("<r a=\"") + QChar(0x2200) + QLatin1Char('"');
    // In little-endian order U+2200 is the bytes 00 22, and 22 is the quote. A byte count
    // therefore sees three quotes in the first attribute instead of two and stays one off for the
    // hundred that follow.
    for (int i = 0; i < 100; ++i)
        hidden += QStringLiteral(" a%1=\"\"").arg(i);
    QTest::newRow("UTF-16 attributes behind a quote byte")
        << encoded(hidden + QStringLiteral("/>"), QStringEncoder::Utf16LE) << false;
}

void TestDeviceDescription::encoding()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, accepted);
    const auto description = DeviceDescription::parse(xml);
    QCOMPARE(description.has_value(), accepted);
    if (description)
        QCOMPARE(description->cameraEndpointUrl().value_or(QString()),
                 QString("http://h/c/camera"));
}

// The name goes on screen: one line, no control characters, of a length a label takes.
void TestDeviceDescription::friendlyName_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("name");
    // The document has no services, so the name must be readable without a camera endpoint.
    const auto with = [](const QByteArray &inner) {
        return "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>" + inner
            + "</device></root>";
    };
    QTest::newRow("none") << with("") << QString();
    // Space at both ends goes, and the run of space, tab and space inside becomes a single space.
    QTest::newRow("spaces and lines folded")
        << with("<friendlyName>\n  My \t camera\n</friendlyName>") << "My camera";
    // The reference is legal XML, so the document parses. The character is removed without leaving
    // a space, hence AB.
    QTest::newRow("control characters dropped")
        << with("<friendlyName>A&#x9F;B</friendlyName>") << "AB";
    // The cut leaves exactly MAX_FRIENDLY_NAME characters, with no mark to show that the name was
    // longer.
    QTest::newRow("long name cut")
        << with("<friendlyName>" + QByteArray(500, 'x') + "</friendlyName>")
        << QString(DeviceDescription::MAX_FRIENDLY_NAME, 'x');
    // The prefix binds this element to urn:other, so the name stays empty although the local name
    // fits.
    QTest::newRow("other namespace ignored")
        << with("<n:friendlyName xmlns:n=\"urn:other\">Not it</n:friendlyName>") << QString();
}

void TestDeviceDescription::friendlyName()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, name);
    const auto description = DeviceDescription::parse(xml);
    QVERIFY(description);
    QCOMPARE(description->friendlyName(), name);
}

// Parsing needs no window system, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestDeviceDescription)
#include "tst_devicedescription.moc"
