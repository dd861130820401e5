/*
 * Checks the AMF3 reader and writer against hand-written bytes and against each other. Small
 * builders turn literals into Amf3Value graphs, so that a data row can show the wire form next to
 * the value it stands for. Some tests ask for exact bytes, others only that a value survives being
 * read, written and read again. Others hand over damaged, too deep or hugely expanding input,
 * which must give no value and an error text. References count strings, objects and traits in
 * order of first appearance, so adding an item to a row can shift later references.
 */
#include "component/Amf3.h"

#include <QtTest>

Q_DECLARE_METATYPE(Amf3Value)

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Each call makes a separate array. To get a shared one, which is written once and then
// referenced, put the same Amf3Value in two places.
Amf3Value array(QList<Amf3Value> dense, QList<Amf3Member> associative = {})
{
    Amf3Array a;
    a.dense = std::move(dense);
    a.associative = std::move(associative);
    return Amf3Value::array(std::move(a));
}

Amf3Value anonymous(QList<Amf3Member> members)
{
    Amf3Object o;
    o.dynamicMembers = std::move(members);
    return Amf3Value::object(std::move(o));
}

// The dynamic flag is passed on even when false. With one sealed member the traits are 1 << 4 | 3
// = 13 in hex, and 1B once the dynamic bit 8 is added.
Amf3Value typed(const QString &className, QList<Amf3Member> sealed, bool dynamic = false,
                QList<Amf3Member> dynamicMembers = {})
{
    Amf3Object o;
    o.className = className;
    o.sealed = std::move(sealed);
    o.dynamic = dynamic;
    o.dynamicMembers = std::move(dynamicMembers);
    return Amf3Value::object(std::move(o));
}

Amf3Value integer(qint32 v)
{
    return Amf3Value::integer(v);
}

Amf3Value text(const char *s)
{
    return Amf3Value::string(QString::fromUtf8(s));
}

// The depth counts the arrays, not the null inside: 0 gives the bare null and 2 gives [[null]].
Amf3Value nestedArrays(int depth)
{
    Amf3Value value = Amf3Value::null();
    for (int i = 0; i < depth; ++i)
        value = array({value});
    return value;
}
} // namespace

class TestAmf3 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void knownBytes_data();
    void knownBytes();
    void integersOutsideTwentyNineBits_data();
    void integersOutsideTwentyNineBits();
    void foreignEncodingKeepsValue_data();
    void foreignEncodingKeepsValue();
    void everyTypeRoundTrips();
    void hostileInputFails_data();
    void hostileInputFails();
    void depthLimit();
    void unwritableValue();
    void decodedSizeLimit_data();
    void decodedSizeLimit();
    void sharedDataWrittenOnce_data();
    void sharedDataWrittenOnce();
};

// Both ways: the bytes decode to the value and the value encodes to exactly these bytes.
void TestAmf3::knownBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Amf3Value>("value");

    QTest::newRow("undefined") << hex("00") << Amf3Value();
    QTest::newRow("null") << hex("01") << Amf3Value::null();
    QTest::newRow("false") << hex("02") << Amf3Value::boolean(false);
    QTest::newRow("true") << hex("03") << Amf3Value::boolean(true);
    // Lengths, counts and integers use seven bits per byte, with the high bit set while more bytes
    // follow: 128 is 81 00. The rows sit on both sides of each value at which another byte is
    // needed.
    QTest::newRow("int 0") << hex("04 00") << integer(0);
    QTest::newRow("int 127") << hex("04 7F") << integer(127);
    QTest::newRow("int 128") << hex("04 81 00") << integer(128);
    QTest::newRow("int 16383") << hex("04 FF 7F") << integer(16383);
    QTest::newRow("int 16384") << hex("04 81 80 00") << integer(16384);
    QTest::newRow("int 2^21-1") << hex("04 FF FF 7F") << integer((1 << 21) - 1);
    // The fourth byte carries eight bits, which makes 29 in all. Here the only set bit, number 21,
    // lands in the second byte as 40, so C0 with its continuation bit.
    QTest::newRow("int 2^21") << hex("04 80 C0 80 00") << integer(1 << 21);
    QTest::newRow("int 2^28-1") << hex("04 BF FF FF FF") << integer((1 << 28) - 1);
    // Negative values are two's complement in 29 bits: -1 is all ones, and -2^28 is the sign bit
    // alone, which ends up as 40 in the first byte.
    QTest::newRow("int -1") << hex("04 FF FF FF FF") << integer(-1);
    QTest::newRow("int -2^28") << hex("04 C0 80 80 00") << integer(-(1 << 28));
    QTest::newRow("double") << hex("05 3FF8000000000000") << Amf3Value::number(1.5);
    // The low bit of a length says that the data follows inline: five bytes give 5 << 1 | 1 = 0B.
    // With the bit clear, the rest is a reference number.
    QTest::newRow("string") << hex("06 0B 68656C6C6F") << text("hello");
    QTest::newRow("empty string") << hex("06 01") << text("");
    QTest::newRow("utf-8 string") << hex("06 05 C3A9") << text("\xC3\xA9");
    // The repeated text becomes a reference; the empty one is never referenced.
    QTest::newRow("string reference") << hex("09 09 01 06 05 6162 06 00 06 01 06 01")
                                      << array({text("ab"), text("ab"), text(""), text("")});
    QTest::newRow("xml document") << hex("07 09 3C612F3E") << Amf3Value::xmlDocument("<a/>");
    QTest::newRow("xml") << hex("0B 09 3C612F3E") << Amf3Value::xml("<a/>");
    QTest::newRow("date") << hex("08 01 4271F71FB04CB000") << Amf3Value::date(1234567890123.0);
    QTest::newRow("byte array") << hex("0C 07 010203") << Amf3Value::byteArray("\x01\x02\x03");
    // The named part comes before the dense one, and the empty name 01 ends it. The leading 03
    // counts only the single dense item.
    QTest::newRow("dense and associative array")
        << hex("09 03 03 6B 06 03 76 01 04 01") << array({integer(1)}, {{"k", text("v")}});
    QTest::newRow("anonymous dynamic object")
        << hex("0A 0B 01 03 61 04 01 01") << anonymous({{"a", integer(1)}});
    // In the second object 01 is an inline object using traits 0, and 00 is string 0, the name "a"
    // read in the first.
    QTest::newRow("member names and traits referenced")
        << hex("09 05 01 0A 0B 01 03 61 04 01 01 0A 01 00 04 02 01")
        << array({anonymous({{"a", integer(1)}}), anonymous({{"a", integer(2)}})});
    QTest::newRow("typed objects share traits")
        << hex("09 05 01 0A 13 03 50 03 78 04 01 0A 01 04 02")
        << array({typed("P", {{"x", integer(1)}}), typed("P", {{"x", integer(2)}})});
    QTest::newRow("sealed and dynamic members")
        << hex("0A 1B 03 50 03 78 04 01 03 79 04 02 01")
        << typed("P", {{"x", integer(1)}}, true, {{"y", integer(2)}});
    // The enclosing array takes object slot 0, so the repeated object is slot 1, written as 1 << 1
    // = 02.
    const Amf3Value shared = anonymous({});
    QTest::newRow("object reference")
        << hex("09 05 01 0A 0B 01 01 0A 02") << array({shared, shared});
    // The date takes object slot 1, so the repeated object is slot 2.
    QTest::newRow("dates count as objects")
        << hex("09 07 01 08 01 0000000000000000 0A 0B 01 01 0A 04")
        << array({Amf3Value::date(0), shared, shared});
    Amf3Vector ints;
    ints.ints = {1, -1};
    QTest::newRow("int vector") << hex("0D 05 00 00000001 FFFFFFFF")
                                << Amf3Value::vector(Amf3Value::Type::VectorInt, ints);
    Amf3Vector uints;
    uints.fixed = true;
    uints.uints = {0xFFFFFFFFu};
    QTest::newRow("fixed uint vector")
        << hex("0E 03 01 FFFFFFFF") << Amf3Value::vector(Amf3Value::Type::VectorUInt, uints);
    Amf3Vector doubles;
    doubles.doubles = {1.5};
    QTest::newRow("double vector") << hex("0F 03 00 3FF8000000000000")
                                   << Amf3Value::vector(Amf3Value::Type::VectorDouble, doubles);
    Amf3Vector objects;
    objects.objectTypeName = "P";
    objects.objects = {integer(1), text("a")};
    QTest::newRow("object vector") << hex("10 05 00 03 50 04 01 06 03 61")
                                   << Amf3Value::vector(Amf3Value::Type::VectorObject, objects);
    Amf3Dictionary dictionary;
    dictionary.entries = {{text("k"), integer(1)}};
    QTest::newRow("dictionary") << hex("11 03 00 06 03 6B 04 01")
                                << Amf3Value::dictionary(dictionary);
    Amf3Dictionary weak;
    weak.weakKeys = true;
    weak.entries = {{anonymous({}), Amf3Value::boolean(true)}};
    QTest::newRow("weak object keys")
        << hex("11 03 01 0A 0B 01 01 03") << Amf3Value::dictionary(weak);
}

void TestAmf3::knownBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Amf3Value, value);
    QString error;
    const std::optional<Amf3Value> decoded = Amf3::decode(bytes, &error);
    QVERIFY2(decoded, qPrintable(error));
    QVERIFY(*decoded == value);
    // Encodes the row's value and not the decoded one, so each direction is judged against the
    // table alone. Hex text makes a mismatch readable.
    QCOMPARE(Amf3::encode(value).toHex(' '), bytes.toHex(' '));
}

// Integers outside -2^28 to 2^28 - 1 do not fit in 29 bits and are written as doubles under marker
// 05. For 2^28 the exponent field is 1023 + 28, which is 41B in hex.
void TestAmf3::integersOutsideTwentyNineBits_data()
{
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("2^28") << (1 << 28) << hex("05 41B0000000000000");
    QTest::newRow("-2^28-1") << -(1 << 28) - 1 << hex("05 C1B0000001000000");
    QTest::newRow("int max") << std::numeric_limits<qint32>::max() << hex("05 41DFFFFFFFC00000");
    QTest::newRow("int min") << std::numeric_limits<qint32>::min() << hex("05 C1E0000000000000");
}

void TestAmf3::integersOutsideTwentyNineBits()
{
    QFETCH(qint32, number);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Amf3::encode(integer(number)).toHex(' '), bytes.toHex(' '));
    const std::optional<Amf3Value> decoded = Amf3::decode(bytes);
    QVERIFY(decoded);
    // Compared as a double, because that is what the bytes hold; the integer type is lost on the
    // way.
    QCOMPARE(decoded->toDouble(), double(number));
}

// Other encoders may skip references; the value must survive even where the bytes change.
void TestAmf3::foreignEncodingKeepsValue_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("repeated inline text") << hex("09 05 01 06 05 6162 06 05 6162");
    QTest::newRow("repeated inline traits")
        << hex("09 05 01 0A 13 03 50 03 78 04 01 0A 13 03 50 03 78 04 02");
    QTest::newRow("two equal objects") << hex("09 05 01 0A 0B 01 01 0A 0B 01 01");
    QTest::newRow("repeated date by reference") << hex("09 05 01 08 01 0000000000000000 08 02");
    // The bytes give "a" twice, with 1 and then 2. The test does not settle which one counts, only
    // that what was decoded stays the same when written and read again.
    QTest::newRow("duplicate member names") << hex("0A 0B 01 03 61 04 01 03 61 04 02 01");
}

void TestAmf3::foreignEncodingKeepsValue()
{
    QFETCH(QByteArray, bytes);
    const std::optional<Amf3Value> decoded = Amf3::decode(bytes);
    QVERIFY(decoded);
    const QByteArray ours = Amf3::encode(*decoded);
    QVERIFY(!ours.isEmpty());
    const std::optional<Amf3Value> again = Amf3::decode(ours);
    QVERIFY(again);
    QVERIFY(*again == *decoded);
}

// A graph with every kind of value, shared parts and repeated texts and traits.
static Amf3Value everyType()
{
    const Amf3Value shared = typed("P", {{"x", integer(7)}}, true, {{"note", text("shared")}});
    Amf3Vector ints;
    ints.ints = {0, std::numeric_limits<qint32>::min()};
    Amf3Vector uints;
    uints.uints = {0, 0xFFFFFFFFu};
    Amf3Vector doubles;
    doubles.fixed = true;
    // NaN never equals itself under a plain comparison, so the round trip needs an Amf3Value
    // equality that accepts it. A lost sign on -0.0 would pass a plain comparison, yet shows in
    // the comparison of bytes.
    doubles.doubles = {-0.0, std::numeric_limits<double>::quiet_NaN()};
    Amf3Vector objects;
    objects.objectTypeName = "P";
    objects.objects = {shared, Amf3Value::null()};
    Amf3Dictionary dictionary;
    dictionary.entries = {{shared, text("by object")}, {integer(3), Amf3Value()}};
    return anonymous({
        {"undefined", Amf3Value()},
        {"null", Amf3Value::null()},
        {"flags", array({Amf3Value::boolean(false), Amf3Value::boolean(true)})},
        {"integers", array({integer(-(1 << 28)), integer((1 << 28) - 1)})},
        {"double", Amf3Value::number(-1e300)},
        {"texts", array({text("shared"), text(""), text("\xE6\x97\xA5\xE6\x9C\xAC")})},
        {"xml", Amf3Value::xml("<a b='1'/>")},
        {"xmlDocument", Amf3Value::xmlDocument("<doc/>")},
        {"date", Amf3Value::date(-86400000.0)},
        {"bytes", Amf3Value::byteArray(QByteArray("\0\xFF", 2))},
        {"array", array({shared, shared}, {{"shared", shared}})},
        {"object", shared},
        {"sibling", typed("P", {{"x", integer(8)}}, true)},
        {"ints", Amf3Value::vector(Amf3Value::Type::VectorInt, ints)},
        {"uints", Amf3Value::vector(Amf3Value::Type::VectorUInt, uints)},
        {"doubles", Amf3Value::vector(Amf3Value::Type::VectorDouble, doubles)},
        {"objects", Amf3Value::vector(Amf3Value::Type::VectorObject, objects)},
        {"dictionary", Amf3Value::dictionary(dictionary)},
        {"sealedOnly", typed("Q", {{"a", integer(1)}, {"b", text("shared")}})},
    });
}

void TestAmf3::everyTypeRoundTrips()
{
    const Amf3Value value = everyType();
    const QByteArray bytes = Amf3::encode(value);
    QVERIFY(!bytes.isEmpty());
    QString error;
    const std::optional<Amf3Value> decoded = Amf3::decode(bytes, &error);
    QVERIFY2(decoded, qPrintable(error));
    QVERIFY(*decoded == value);
    // Writing the decoded graph again gives the same bytes only if member order and sharing both
    // came through.
    QCOMPARE(Amf3::encode(*decoded).toHex(' '), bytes.toHex(' '));
    // Shared parts stay shared, so they are written once.
    const Amf3Object &root = *decoded->object();
    QCOMPARE(root.member("object")->identity(),
             root.member("array")->array()->dense.at(1).identity());
    // The root object is closed by the very last byte, so no shorter prefix is a complete value
    // and each must be refused.
    for (qsizetype length = 0; length < bytes.size(); ++length)
        QVERIFY2(!Amf3::decode(bytes.left(length)), qPrintable(QString::number(length)));
}

void TestAmf3::hostileInputFails_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unknown marker") << hex("12");
    QTest::newRow("truncated integer") << hex("04 81");
    QTest::newRow("truncated string") << hex("06 0B 6865");
    QTest::newRow("truncated double") << hex("05 3FF8");
    QTest::newRow("string reference out of range") << hex("06 02");
    QTest::newRow("object reference out of range") << hex("0A 02");
    QTest::newRow("traits reference out of range") << hex("0A 01");
    // 07 sets the externalizable bit: such a class defines its own body format, which a general
    // reader cannot follow.
    QTest::newRow("externalizable") << hex("0A 07 03 50");
    // The inner 09 00 names slot 0, the outer array itself, which is still being read.
    QTest::newRow("cycle") << hex("09 03 01 09 00");
    QTest::newRow("trailing bytes") << hex("01 01");
    // The count decodes to 2^28 - 1 items with two bytes left, so a reader that reserved memory by
    // the count alone would ask for far too much.
    QTest::newRow("dense count beyond data") << hex("09 FF FF FF FF 01 01");
    QTest::newRow("vector count beyond data") << hex("0F FF FF FF FF 00 3FF8000000000000");
    QTest::newRow("dictionary count beyond data") << hex("11 FF FF FF FF 00 01 01");
    QTest::newRow("byte array beyond data") << hex("0C FF FF FF FF 00");
    QTest::newRow("object without member end") << hex("0A 0B 01 03 61 04 01");
    // 100000 arrays in about 300 kB: a reader that recursed without a limit could run out of
    // stack.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += hex("09 03 01");
    QTest::newRow("deep nesting") << deep + hex("01");
}

void TestAmf3::hostileInputFails()
{
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(!Amf3::decode(bytes, &error));
    QVERIFY(!error.isEmpty());
}

void TestAmf3::depthLimit()
{
    const QByteArray atLimit = Amf3::encode(nestedArrays(Amf3::MAX_DEPTH));
    QVERIFY(!atLimit.isEmpty());
    QVERIFY(Amf3::decode(atLimit));
    QVERIFY(Amf3::encode(nestedArrays(Amf3::MAX_DEPTH + 1)).isEmpty());
    // encode() refuses to write this depth, so the extra level is put in front by hand. That
    // shifts no reference, as a plain chain of arrays has none.
    QVERIFY(!Amf3::decode(hex("09 03 01") + atLimit));

    // A reference carries the height of what it names: the first copy of `shared` is
    // written out, the second becomes a reference deep inside another chain.
    const auto sharedInChain = [](int sharedDepth, int chainDepth) {
        const Amf3Value shared = nestedArrays(sharedDepth);
        Amf3Value chain = shared;
        for (int i = 0; i < chainDepth; ++i)
            chain = array({chain});
        return Amf3::encode(array({shared, chain}));
    };
    // One outer array, MAX_DEPTH - 51 in the chain and 50 in the shared part add up to exactly
    // MAX_DEPTH; the second case has one more.
    const QByteArray within = sharedInChain(50, Amf3::MAX_DEPTH - 51);
    QVERIFY(within.size() < 400);
    QVERIFY(Amf3::decode(within));
    const QByteArray beyond = sharedInChain(50, Amf3::MAX_DEPTH - 50);
    QVERIFY(beyond.size() < 400);
    QString error;
    QVERIFY(!Amf3::decode(beyond, &error));
    QVERIFY2(error.startsWith(QStringLiteral("nesting too deep")), qPrintable(error));
}

// On the wire an empty name ends the member list, so a member with that name cannot be written.
// encode() reports this as empty bytes.
void TestAmf3::unwritableValue()
{
    QVERIFY(Amf3::encode(anonymous({{"", integer(1)}})).isEmpty());
    QVERIFY(Amf3::encode(array({}, {{"", integer(1)}})).isEmpty());
}

namespace {
// Separate from the encoder under test, for values below 2^29. The four-byte form comes first
// since its last byte holds eight bits and so its shifts differ: 22, 15 and 8 instead of 14 and 7.
QByteArray u29(quint32 value)
{
    QByteArray bytes;
    if (value >= 0x200000)
        return bytes + char(0x80 | (value >> 22)) + char(0x80 | ((value >> 15) & 0x7F))
            + char(0x80 | ((value >> 8) & 0x7F)) + char(value & 0xFF);
    if (value >= 0x4000)
        bytes += char(0x80 | (value >> 14));
    if (value >= 0x80)
        bytes += char(0x80 | ((value >> 7) & 0x7F));
    return bytes + char(value & 0x7F);
}

// An array whose first item is `size` bytes of data under `marker`, followed by `refs`
// references to it: strings refer to string-table entry 0, the others to object slot 1.
QByteArray namedManyTimes(char marker, int size, int refs)
{
    QByteArray bytes = "\x09" + u29(quint32(refs + 1) << 1 | 1) + "\x01";
    bytes += marker + u29(quint32(size) << 1 | 1) + QByteArray(size, 'x');
    // The length is given because "\x00" taken as a C string would be empty.
    const QByteArray ref = marker + QByteArray(marker == '\x06' ? "\x00" : "\x02", 1);
    return bytes + ref.repeated(refs);
}
} // namespace

void TestAmf3::decodedSizeLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    const int size = 64 * 1024;
    // With the first copy this names MAX_DECODED_SIZE / size - 1 blocks, leaving at least one
    // block of room for anything else that is counted. Four more references make it + 3, which is
    // over the limit by the data alone.
    const int fits = int(Amf3::MAX_DECODED_SIZE / size) - 2;
    for (const auto &[name, marker] :
         {std::pair("string", '\x06'), std::pair("xml", '\x0B'), std::pair("xml document", '\x07'),
          std::pair("byte array", '\x0C')}) {
        QTest::addRow("%s named within the limit", name)
            << namedManyTimes(marker, size, fits) << true;
        QTest::addRow("%s named beyond the limit", name)
            << namedManyTimes(marker, size, fits + 4) << false;
    }
    // Each level names the one below twice: 2^40 items from a few hundred bytes.
    Amf3Value doubling = text("x");
    for (int i = 0; i < 40; ++i)
        doubling = array({doubling, doubling});
    QTest::newRow("doubling arrays") << Amf3::encode(doubling) << false;
}

// References let a small file stand for a huge value; reading stops at a bound.
void TestAmf3::decodedSizeLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QVERIFY(bytes.size() < 1024 * 1024);
    QString error;
    QCOMPARE(Amf3::decode(bytes, &error).has_value(), accepted);
    if (!accepted)
        QVERIFY2(error.startsWith("decoded value too large"), qPrintable(error));
}

void TestAmf3::sharedDataWrittenOnce_data()
{
    QTest::addColumn<char>("marker");
    QTest::newRow("string") << '\x06';
    QTest::newRow("xml") << '\x0B';
    QTest::newRow("xml document") << '\x07';
    QTest::newRow("byte array") << '\x0C';
}

// What a file names many times is written back once and referred to, never in full at
// every place: the output stays the size of the input.
void TestAmf3::sharedDataWrittenOnce()
{
    QFETCH(char, marker);
    // 401 times 32 KiB is over 13 million bytes when written in full; the input takes 33576.
    const QByteArray bytes = namedManyTimes(marker, 32 * 1024, 400);
    const std::optional<Amf3Value> decoded = Amf3::decode(bytes);
    QVERIFY(decoded);
    const QByteArray written = Amf3::encode(*decoded);
    QCOMPARE(written.size(), bytes.size());
    QCOMPARE(Amf3::decode(written), decoded);
}

QTEST_GUILESS_MAIN(TestAmf3)
#include "tst_amf3.moc"
