/*
 * Reads AMF3 bytes into a tree of Amf3Value and writes such a tree back. Decoder and Encoder each
 * walk the tree recursively, one marker byte per value, and number strings, traits and objects in
 * the order they are met, because the format refers to earlier ones by index. Both sides must
 * count alike, or references would name the wrong value. The decoder also limits nesting depth and
 * expanded size, and its first failure ends the whole decode. Containers sit behind shared
 * pointers, which is how a reference and its target remain one value and how the encoder
 * recognises them again.
 */
#include "Amf3.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The byte in front of a value that tells its type. The four vector markers must stay consecutive,
// since the encoder computes them from the value's type.
enum Marker : quint8 {
    UNDEFINED_MARKER = 0x00,
    NULL_MARKER = 0x01,
    FALSE_MARKER = 0x02,
    TRUE_MARKER = 0x03,
    INTEGER_MARKER = 0x04,
    DOUBLE_MARKER = 0x05,
    STRING_MARKER = 0x06,
    XML_DOC_MARKER = 0x07,
    DATE_MARKER = 0x08,
    ARRAY_MARKER = 0x09,
    OBJECT_MARKER = 0x0A,
    XML_MARKER = 0x0B,
    BYTE_ARRAY_MARKER = 0x0C,
    VECTOR_INT_MARKER = 0x0D,
    VECTOR_UINT_MARKER = 0x0E,
    VECTOR_DOUBLE_MARKER = 0x0F,
    VECTOR_OBJECT_MARKER = 0x10,
    DICTIONARY_MARKER = 0x11,
};

// The largest number a U29 can carry: 29 bits set.
constexpr quint32 U29_MAX = 0x1FFFFFFF;
// Integers outside this signed 29-bit range do not fit the integer marker and are written as
// doubles.
constexpr qint32 INT29_MIN = -(1 << 28);
constexpr qint32 INT29_MAX = (1 << 28) - 1;
// Lengths and counts share a U29 with a flag bit.
constexpr qint64 MAX_LENGTH = (1 << 28) - 1;

// The layout of an object: class name, fixed member names and whether free members follow. It is
// sent once and then referred to by index, so objects of one class repeat only their values.
struct Traits
{
    QString className;
    QStringList sealedNames;
    bool dynamic = false;
};

// NaN counts as equal to NaN here, unlike with plain ==, so that a value holding NaN equals its
// own copy. 0.0 and -0.0 are equal as well.
bool sameDouble(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Reads one value from a byte array. Each read method returns nothing on failure, and its callers
// pass that straight up, so the tables may be left half filled: a decoder is good for one
// decodeAll call.
class Decoder
{
public:
    explicit Decoder(const QByteArray &bytes)
        : m_bytes(bytes)
    { }

    std::optional<Amf3Value> decodeAll()
    {
        // The root has depth 0. Bytes left over after it make the input invalid, even though the
        // value itself was read.
        std::optional<Amf3Value> value = readValue(0);
        if (value && m_pos != m_bytes.size())
            return fail("trailing bytes after the value");
        return value;
    }

    QString error;

private:
    // Keeps only the first reason, with the position reached by then. The nullopt it returns
    // converts to any optional, so a caller can fail and return in one statement.
    std::nullopt_t fail(const char *reason)
    {
        if (error.isEmpty())
            error = QString::fromLatin1("%1 at byte %2").arg(QLatin1String(reason)).arg(m_pos);
        return std::nullopt;
    }

    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    // Counts `size` towards the value as it would be written out in full, every reference
    // expanded; false when that passes MAX_DECODED_SIZE. A charge is a slot's weight
    // (within the limit) or bytes of the input, so the sum cannot overflow.
    bool charge(qint64 size)
    {
        m_expanded += size;
        if (m_expanded <= Amf3::MAX_DECODED_SIZE)
            return true;
        fail("decoded value too large");
        return false;
    }

    std::optional<quint8> readByte()
    {
        if (remaining() < 1)
            return fail("truncated");
        return quint8(m_bytes.at(m_pos++));
    }

    // Reads 1 to 4 bytes, high bits first. The first three give 7 bits each, with the top bit
    // saying that another follows; the fourth gives all 8, which makes 29. For example 0x82 0x2C
    // gives (2 << 7) | 44 = 300.
    std::optional<quint32> readU29()
    {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::optional<quint8> byte = readByte();
            if (!byte)
                return std::nullopt;
            if (i == 3)
                return (value << 8) | *byte;
            value = (value << 7) | (*byte & 0x7F);
            if (!(*byte & 0x80))
                return value;
        }
        return value;
    }

    std::optional<QByteArray> readRaw(qint64 length)
    {
        // Checked against the input before anything is copied, so a huge claimed length costs no
        // memory.
        if (length > remaining())
            return fail("truncated");
        const QByteArray raw = m_bytes.mid(m_pos, length);
        m_pos += length;
        return raw;
    }

    template<typename T> std::optional<T> readBigEndian()
    {
        if (remaining() < qsizetype(sizeof(T)))
            return fail("truncated");
        const T value = qFromBigEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return value;
    }

    std::optional<double> readDouble()
    {
        const std::optional<quint64> bits = readBigEndian<quint64>();
        if (!bits)
            return std::nullopt;
        double value;
        // The bits were read as an integer to get the byte order right; copying them over keeps
        // every pattern, NaN included.
        std::memcpy(&value, &*bits, sizeof value);
        return value;
    }

    // UTF-8-vr: an inline text or a reference to the string table.
    std::optional<QString> readText()
    {
        const std::optional<quint32> header = readU29();
        if (!header)
            return std::nullopt;
        // The low bit tells the two forms apart: clear, the rest is a table index; set, the rest
        // is a length in UTF-8 bytes. Header 7 announces 3 bytes inline, header 6 names string 3.
        if (!(*header & 1)) {
            const quint32 index = *header >> 1;
            if (index >= quint32(m_strings.size()))
                return fail("string reference out of range");
            // A reference is charged for the text it stands for, not for the byte or so it takes
            // in the input.
            if (!charge(m_strings.at(index).size()))
                return std::nullopt;
            return m_strings.at(index);
        }
        const std::optional<QByteArray> raw = readRaw(*header >> 1);
        if (!raw || !charge(raw->size()))
            return std::nullopt;
        const QString text = QString::fromUtf8(*raw);
        // The empty text never gets an index. Giving it one would shift all later string
        // references.
        if (!text.isEmpty())
            m_strings.append(text);
        return text;
    }

    // A header whose low bit is clear refers to a value that the object table holds.
    // The named value brings its whole height along: nesting is counted through
    // references, or a few bytes could build a value too deep to free.
    std::optional<Amf3Value> readObjectReference(quint32 header, int depth)
    {
        const quint32 index = header >> 1;
        if (index >= quint32(m_objects.size()))
            return fail("object reference out of range");
        // The target is still being read, so its slot holds just a placeholder: the value would
        // contain itself.
        if (m_inProgress.at(index))
            return fail("cyclic reference");
        // If the target reaches 3 levels below itself and is named at depth 5, the result reaches
        // level 8, and that is what the limit is checked against.
        const int reach = depth + m_heights.at(index);
        if (reach > Amf3::MAX_DEPTH)
            return fail("nesting too deep");
        // The marker before the reference is already charged and the weight leaves it out, so a
        // reference costs exactly as much as the value written out again.
        if (!charge(m_weights.at(index)))
            return std::nullopt;
        m_deepest = std::max(m_deepest, reach);
        return m_objects.at(index);
    }

    // Reserves the table slot before the contents are read, as encoders number objects in
    // the order they start.
    qsizetype beginObject(int depth)
    {
        // The table lists grow together and share one index, while m_starts and m_open are stacks
        // of the objects still open. The placeholder is replaced in endObject.
        m_objects.append(Amf3Value());
        m_inProgress.append(true);
        m_heights.append(0);
        m_weights.append(0);
        m_starts.append(m_expanded);
        m_open.append({m_deepest, depth});
        // Measuring starts afresh at the object's own level; the level reached outside it waits in
        // m_open.
        m_deepest = depth;
        return m_objects.size() - 1;
    }

    // Closes the innermost open object, so calls must nest exactly as those to beginObject do.
    // Take an array at depth 0 holding an array at depth 1 that holds a number at depth 2: the
    // inner one gets height 2 - 1 = 1, the outer one 2 - 0 = 2.
    Amf3Value endObject(qsizetype slot, Amf3Value value)
    {
        const auto [outerDeepest, depth] = m_open.takeLast();
        m_heights[slot] = m_deepest - depth;
        m_weights[slot] = m_expanded - m_starts.takeLast();
        // What the inner object reached counts for the one around it too.
        m_deepest = std::max(outerDeepest, m_deepest);
        m_objects[slot] = value;
        m_inProgress[slot] = false;
        return value;
    }

    // Every value the object table numbers starts with a U29 header: a reference to an
    // earlier value, or the value inline, read by `readInline` from the header on.
    template<typename ReadInline>
    std::optional<Amf3Value> readReferencable(int depth, ReadInline readInline)
    {
        // The caller has already consumed the marker. Types read without this method, such as
        // strings and numbers, take no slot in the object table.
        const std::optional<quint32> header = readU29();
        if (!header)
            return std::nullopt;
        if (!(*header & 1))
            return readObjectReference(*header, depth);
        const qsizetype slot = beginObject(depth);
        const std::optional<Amf3Value> value = readInline(*header);
        if (!value)
            return std::nullopt;
        return endObject(slot, *value);
    }

    // Both XML types differ only in the factory passed as `make`. Their text takes an object slot
    // and never enters the string table.
    std::optional<Amf3Value> readTextValue(int depth, Amf3Value (*make)(const QString &))
    {
        return readReferencable(depth, [&](quint32 header) -> std::optional<Amf3Value> {
            const std::optional<QByteArray> raw = readRaw(header >> 1);
            if (!raw || !charge(raw->size()))
                return std::nullopt;
            return make(QString::fromUtf8(*raw));
        });
    }

    std::optional<Amf3Value> readValue(int depth)
    {
        // Tested before the marker is read, so the recursion stops at a fixed depth whatever the
        // input holds.
        if (depth > Amf3::MAX_DEPTH)
            return fail("nesting too deep");
        m_deepest = std::max(m_deepest, depth);
        const std::optional<quint8> marker = readByte();
        // Every value weighs at least 1, so even long lists of nulls, or references to them, add
        // up towards the size limit.
        if (!marker || !charge(1))
            return std::nullopt;
        switch (*marker) {
        case UNDEFINED_MARKER:
            return Amf3Value();
        case NULL_MARKER:
            return Amf3Value::null();
        case FALSE_MARKER:
            return Amf3Value::boolean(false);
        case TRUE_MARKER:
            return Amf3Value::boolean(true);
        // The 29 bits hold a signed number: 0x1FFFFFFF has bit 28 set and becomes 536870911 -
        // 536870912 = -1.
        case INTEGER_MARKER: {
            const std::optional<quint32> u29 = readU29();
            if (!u29)
                return std::nullopt;
            // Sign-extend the 29-bit two's complement.
            const qint32 value = (*u29 & 0x10000000) ? qint32(*u29) - (1 << 29) : qint32(*u29);
            return Amf3Value::integer(value);
        }
        case DOUBLE_MARKER: {
            const std::optional<double> value = readDouble();
            if (!value)
                return std::nullopt;
            return Amf3Value::number(*value);
        }
        case STRING_MARKER: {
            const std::optional<QString> text = readText();
            if (!text)
                return std::nullopt;
            return Amf3Value::string(*text);
        }
        case XML_DOC_MARKER:
            return readTextValue(depth, &Amf3Value::xmlDocument);
        case XML_MARKER:
            return readTextValue(depth, &Amf3Value::xml);
        case DATE_MARKER:
            // Only the low bit of a date's header matters; the time follows as a double.
            return readReferencable(depth, [&](quint32) -> std::optional<Amf3Value> {
                const std::optional<double> ms = readDouble();
                if (!ms)
                    return std::nullopt;
                return Amf3Value::date(*ms);
            });
        case BYTE_ARRAY_MARKER:
            return readReferencable(depth, [&](quint32 header) -> std::optional<Amf3Value> {
                const std::optional<QByteArray> raw = readRaw(header >> 1);
                if (!raw || !charge(raw->size()))
                    return std::nullopt;
                return Amf3Value::byteArray(*raw);
            });
        case ARRAY_MARKER:
            return readReferencable(depth,
                                    [&](quint32 header) { return readArray(header, depth); });
        case OBJECT_MARKER:
            return readReferencable(depth,
                                    [&](quint32 header) { return readObject(header, depth); });
        case VECTOR_INT_MARKER:
            return readReferencable(depth, [&](quint32 header) {
                return readVector(Amf3Value::Type::VectorInt, header, depth);
            });
        case VECTOR_UINT_MARKER:
            return readReferencable(depth, [&](quint32 header) {
                return readVector(Amf3Value::Type::VectorUInt, header, depth);
            });
        case VECTOR_DOUBLE_MARKER:
            return readReferencable(depth, [&](quint32 header) {
                return readVector(Amf3Value::Type::VectorDouble, header, depth);
            });
        case VECTOR_OBJECT_MARKER:
            return readReferencable(depth, [&](quint32 header) {
                return readVector(Amf3Value::Type::VectorObject, header, depth);
            });
        case DICTIONARY_MARKER:
            return readReferencable(depth,
                                    [&](quint32 header) { return readDictionary(header, depth); });
        default:
            // Steps back so that the error gives the position of the marker itself.
            --m_pos;
            return fail("unknown marker");
        }
    }

    // Name-value pairs up to the empty name that closes them.
    bool readNamedMembers(int depth, QList<Amf3Member> &members)
    {
        for (;;) {
            // Names come from the string table like any other text. An empty one can only arrive
            // inline, as header 1, because the table holds no empty text.
            const std::optional<QString> name = readText();
            if (!name)
                return false;
            if (name->isEmpty())
                return true;
            const std::optional<Amf3Value> value = readValue(depth + 1);
            if (!value)
                return false;
            members.append({*name, *value});
        }
    }

    std::optional<Amf3Value> readArray(quint32 header, int depth)
    {
        // The header carries the count of the dense part, but the named members come first in the
        // input and must be read first.
        Amf3Array array;
        if (!readNamedMembers(depth, array.associative))
            return std::nullopt;
        // No reserve from the count: hostile input could claim far more than it holds.
        for (quint32 i = 0, count = header >> 1; i < count; ++i) {
            // Each value takes at least one byte, so a count larger than the input ends in a
            // truncation error.
            const std::optional<Amf3Value> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            array.dense.append(*value);
        }
        return Amf3Value::array(std::move(array));
    }

    std::optional<Traits> readTraits(quint32 header)
    {
        // The caller has seen bit 0 set. Bit 1 clear means a traits reference with the index from
        // bit 2 up. Otherwise bit 2 marks an externalizable class, bit 3 a dynamic one, and the
        // count of sealed names starts at bit 4: header 27 is 16 + 8 + 3, new traits, dynamic,
        // with one sealed name.
        if ((header & 0x3) == 0x1) {
            const quint32 index = header >> 2;
            if (index >= quint32(m_traits.size()))
                return fail("traits reference out of range");
            return m_traits.at(index);
        }
        if (header & 0x4)
            return fail("externalizable objects are not supported");
        Traits traits;
        traits.dynamic = header & 0x8;
        const std::optional<QString> className = readText();
        if (!className)
            return std::nullopt;
        traits.className = *className;
        for (quint32 i = 0, count = header >> 4; i < count; ++i) {
            const std::optional<QString> name = readText();
            if (!name)
                return std::nullopt;
            traits.sealedNames.append(*name);
        }
        // Entered before the caller reads any member value, because an object nested in those
        // values may already refer to these traits.
        m_traits.append(traits);
        return traits;
    }

    std::optional<Amf3Value> readObject(quint32 header, int depth)
    {
        const std::optional<Traits> traits = readTraits(header);
        if (!traits)
            return std::nullopt;
        Amf3Object object;
        object.className = traits->className;
        object.dynamic = traits->dynamic;
        // Sealed values carry no names in the input; their order alone ties them to the traits.
        for (const QString &name : traits->sealedNames) {
            const std::optional<Amf3Value> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            object.sealed.append({name, *value});
        }
        if (object.dynamic && !readNamedMembers(depth, object.dynamicMembers))
            return std::nullopt;
        return Amf3Value::object(std::move(object));
    }

    // Only the object vector has a type name, and its items are full values with markers. The
    // other three hold bare big-endian numbers of 4 or 8 bytes.
    std::optional<Amf3Value> readVector(Amf3Value::Type type, quint32 header, int depth)
    {
        const quint32 count = header >> 1;
        const std::optional<quint8> fixed = readByte();
        if (!fixed)
            return std::nullopt;
        Amf3Vector vector;
        vector.fixed = *fixed != 0;
        if (type == Amf3Value::Type::VectorObject) {
            const std::optional<QString> typeName = readText();
            if (!typeName)
                return std::nullopt;
            vector.objectTypeName = *typeName;
            for (quint32 i = 0; i < count; ++i) {
                const std::optional<Amf3Value> item = readValue(depth + 1);
                if (!item)
                    return std::nullopt;
                vector.objects.append(*item);
            }
        } else {
            const qint64 itemSize = type == Amf3Value::Type::VectorDouble ? 8 : 4;
            // Covers all items at once, so the reads in the loop below cannot fail and are
            // dereferenced unchecked. Keep this test ahead of the loop. The product is taken in 64
            // bits, where a 28-bit count times 8 cannot overflow.
            if (qint64(count) * itemSize > remaining())
                return fail("truncated");
            if (!charge(qint64(count) * itemSize))
                return std::nullopt;
            for (quint32 i = 0; i < count; ++i) {
                if (type == Amf3Value::Type::VectorInt)
                    vector.ints.append(qint32(*readBigEndian<quint32>()));
                else if (type == Amf3Value::Type::VectorUInt)
                    vector.uints.append(*readBigEndian<quint32>());
                else
                    vector.doubles.append(*readDouble());
            }
        }
        return Amf3Value::vector(type, std::move(vector));
    }

    std::optional<Amf3Value> readDictionary(quint32 header, int depth)
    {
        const std::optional<quint8> weakKeys = readByte();
        if (!weakKeys)
            return std::nullopt;
        Amf3Dictionary dictionary;
        dictionary.weakKeys = *weakKeys != 0;
        // Keys can be values of any type, containers too, so the pairs go into a list in input
        // order and duplicates are kept.
        for (quint32 i = 0, count = header >> 1; i < count; ++i) {
            const std::optional<Amf3Value> key = readValue(depth + 1);
            if (!key)
                return std::nullopt;
            const std::optional<Amf3Value> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            dictionary.entries.append({*key, *value});
        }
        return Amf3Value::dictionary(std::move(dictionary));
    }

    // A reference, not a copy: the bytes must outlive the decoder.
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    // Inline texts in the order they were read; the position is the index used by references.
    // Member names, class names and string values all share it.
    QList<QString> m_strings;
    QList<Traits> m_traits;
    QList<Amf3Value> m_objects;
    QList<bool> m_inProgress;
    QList<int> m_heights; // per table slot: how far its contents reach below it
    QList<qint64> m_weights; // per table slot: its size written out in full
    QList<qint64> m_starts; // per open object: the expanded size when it began
    qint64 m_expanded = 0;
    // The deepest level reached inside the innermost open object, and for each open
    // object the level outside it and its own.
    int m_deepest = 0;
    // First the level outside, then the object's own depth, innermost object last.
    QList<std::pair<int, int>> m_open;
};

// Writes one value tree into `bytes`. It keeps the tables a decoder would build from the output,
// so their numbering must match step by step. The tree must not change meanwhile, since buffers
// and containers are recognised by address. A false result leaves partial output in `bytes`, which
// has to be thrown away.
class Encoder
{
    using Buffer = std::pair<const void *, qsizetype>;

public:
    bool writeValue(const Amf3Value &value, int depth)
    {
        if (depth > Amf3::MAX_DEPTH)
            return false;
        using Type = Amf3Value::Type;
        switch (value.type()) {
        case Type::Undefined:
            writeByte(UNDEFINED_MARKER);
            return true;
        case Type::Null:
            writeByte(NULL_MARKER);
            return true;
        case Type::Boolean:
            writeByte(value.toBool() ? TRUE_MARKER : FALSE_MARKER);
            return true;
        case Type::Integer: {
            const qint32 number = value.toInt();
            // Beyond 29 bits the number goes out as a double, which holds any 32-bit integer
            // exactly. 268435456 is the first positive one, and it decodes as type Double, not
            // Integer.
            if (number < INT29_MIN || number > INT29_MAX) {
                writeByte(DOUBLE_MARKER);
                writeDouble(number);
            } else {
                writeByte(INTEGER_MARKER);
                // Masking keeps the low 29 bits of the two's complement: -1 becomes 0x1FFFFFFF,
                // which the decoder turns back into -1.
                writeU29(quint32(number) & U29_MAX);
            }
            return true;
        }
        case Type::Double:
            writeByte(DOUBLE_MARKER);
            writeDouble(value.toDouble());
            return true;
        case Type::String:
            writeByte(STRING_MARKER);
            return writeText(value.toString());
        case Type::XmlDocument:
        case Type::Xml: {
            writeByte(value.type() == Type::Xml ? XML_MARKER : XML_DOC_MARKER);
            // Texts of XML take an object slot, not a string-table entry.
            const QString text = value.toString();
            return writeDataReferenceOr(value.type(), {text.constData(), text.size()},
                                        [&] { return writeBytesWithLength(text.toUtf8()); });
        }
        case Type::Date:
            writeByte(DATE_MARKER);
            // A date is written inline each time, as it has no buffer or container to be
            // recognised by. It still uses up an object number, because the decoder gives it a
            // slot.
            ++m_objectCount;
            writeU29(1);
            writeDouble(value.toDouble());
            return true;
        case Type::ByteArray: {
            writeByte(BYTE_ARRAY_MARKER);
            const QByteArray raw = value.toByteArray();
            return writeDataReferenceOr(value.type(), {raw.constData(), raw.size()},
                                        [&] { return writeBytesWithLength(raw); });
        }
        case Type::Array:
            writeByte(ARRAY_MARKER);
            return writeReferenceOr(value, [&] { return writeArray(*value.array(), depth); });
        case Type::Object:
            writeByte(OBJECT_MARKER);
            return writeReferenceOr(value, [&] { return writeObject(*value.object(), depth); });
        case Type::VectorInt:
        case Type::VectorUInt:
        case Type::VectorDouble:
        case Type::VectorObject:
            // Relies on the vector types in Amf3Value::Type standing in the same order as their
            // markers.
            writeByte(quint8(VECTOR_INT_MARKER + int(value.type()) - int(Type::VectorInt)));
            return writeReferenceOr(
                value, [&] { return writeVector(value.type(), *value.vector(), depth); });
        case Type::Dictionary:
            writeByte(DICTIONARY_MARKER);
            return writeReferenceOr(value,
                                    [&] { return writeDictionary(*value.dictionary(), depth); });
        }
        return false;
    }

    QByteArray bytes;

private:
    void writeByte(quint8 byte) { bytes.append(char(byte)); }

    // The counterpart of readU29, using the fewest bytes: 300 becomes 0x82 0x2C. The value must
    // not exceed U29_MAX, so callers check or mask first. In the four-byte form the last byte
    // carries 8 bits, hence the shifts by 22, 15 and 8 instead of multiples of 7.
    void writeU29(quint32 value)
    {
        if (value < 0x80) {
            writeByte(value);
        } else if (value < 0x4000) {
            writeByte(0x80 | (value >> 7));
            writeByte(value & 0x7F);
        } else if (value < 0x200000) {
            writeByte(0x80 | (value >> 14));
            writeByte(0x80 | ((value >> 7) & 0x7F));
            writeByte(value & 0x7F);
        } else {
            writeByte(0x80 | (value >> 22));
            writeByte(0x80 | ((value >> 15) & 0x7F));
            writeByte(0x80 | ((value >> 8) & 0x7F));
            writeByte(value & 0xFF);
        }
    }

    template<typename T> void writeBigEndian(T value)
    {
        char raw[sizeof(T)];
        qToBigEndian(value, raw);
        bytes.append(raw, sizeof raw);
    }

    void writeDouble(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        writeBigEndian(bits);
    }

    bool writeCount(qint64 count)
    {
        // One of the 29 bits is the inline flag, which leaves 28 for the count. A count of 3 is
        // written as 7.
        if (count > MAX_LENGTH)
            return false;
        writeU29(quint32(count << 1) | 1);
        return true;
    }

    bool writeBytesWithLength(const QByteArray &raw)
    {
        if (!writeCount(raw.size()))
            return false;
        bytes.append(raw);
        return true;
    }

    // A text held by a buffer met before is found by the buffer, so a shared text is
    // hashed once, not at every place that names it.
    bool writeText(const QString &text)
    {
        // Header 1 means inline with length 0. It is not entered in the tables, just as the
        // decoder skips it.
        if (text.isEmpty()) {
            writeU29(1);
            return true;
        }
        const Buffer buffer {text.constData(), text.size()};
        auto known = m_stringBuffers.constFind(buffer);
        if (known == m_stringBuffers.constEnd()) {
            // An equal text may sit in another buffer. It is found by content once, and its buffer
            // is remembered for the next time.
            const auto byText = m_strings.constFind(text);
            if (byText != m_strings.constEnd())
                known = m_stringBuffers.insert(buffer, *byText);
        }
        if (known != m_stringBuffers.constEnd()) {
            writeU29(quint32(*known) << 1);
            return true;
        }
        // The length written is that of the UTF-8 form, which can differ from the number of QChars
        // in the text.
        if (!writeBytesWithLength(text.toUtf8()))
            return false;
        // Both tables get the same index. The size is taken before the insertion into m_strings,
        // so the first text gets 0.
        m_stringBuffers.insert(buffer, m_strings.size());
        m_strings.insert(text, m_strings.size());
        return true;
    }

    // Texts of XML and byte arrays that a decoded value shares are held by one buffer:
    // written once, then referred to.
    template<typename WriteInline>
    bool writeDataReferenceOr(Amf3Value::Type type, Buffer buffer, WriteInline writeInline)
    {
        const auto known = m_dataBuffers.constFind(buffer);
        // The type must match too, as a reference has to name a value of the type its marker
        // states. Empty data has no contents that an address could stand for and is written
        // inline.
        if (buffer.second > 0 && known != m_dataBuffers.constEnd() && known->first == type) {
            writeU29(quint32(known->second) << 1);
            return true;
        }
        if (buffer.second > 0)
            m_dataBuffers.insert(buffer, {type, m_objectCount});
        // Counted before the contents are written and for empty data too, since the decoder
        // reserves a slot in either case.
        ++m_objectCount;
        return writeInline();
    }

    // An empty name would be read as the end of the member list, so such a member makes the
    // encoding fail.
    bool writeMemberName(const QString &name) { return !name.isEmpty() && writeText(name); }

    template<typename WriteInline>
    bool writeReferenceOr(const Amf3Value &value, WriteInline writeInline)
    {
        // Containers are matched by address, not by content: two equal but separate arrays are
        // both written in full, and each gets its own number.
        const auto known = m_objects.constFind(value.identity());
        if (known != m_objects.constEnd()) {
            writeU29(quint32(*known) << 1);
            return true;
        }
        // The number is taken before the contents, so an outer container gets a lower one than
        // those inside it, as in beginObject.
        m_objects.insert(value.identity(), m_objectCount++);
        return writeInline();
    }

    bool writeArray(const Amf3Array &array, int depth)
    {
        if (!writeCount(array.dense.size()))
            return false;
        for (const Amf3Member &member : array.associative) {
            if (!writeMemberName(member.name) || !writeValue(member.value, depth + 1))
                return false;
        }
        // The empty name that ends the named members. It is needed even when there are none.
        writeU29(1);
        for (const Amf3Value &item : array.dense) {
            if (!writeValue(item, depth + 1))
                return false;
        }
        return true;
    }

    bool writeObject(const Amf3Object &object, int depth)
    {
        // Two objects share traits only if class name, dynamic flag and sealed names in order all
        // agree. The first two have fixed places in the key, so a member called "d" cannot be
        // mistaken for the flag.
        QStringList key {object.className, object.dynamic ? QStringLiteral("d") : QString()};
        for (const Amf3Member &member : object.sealed)
            key.append(member.name);
        const auto known = m_traits.constFind(key);
        if (known != m_traits.constEnd()) {
            // Traits 2 give (2 << 2) | 1 = 9: an inline object whose traits are a reference.
            writeU29((quint32(*known) << 2) | 0x1);
        } else {
            // Four flag bits leave 25 for the number of sealed names.
            if (object.sealed.size() > (U29_MAX >> 4))
                return false;
            // Entered before the member values are written, so that a nested object with the same
            // layout can already refer to it.
            m_traits.insert(key, m_traits.size());
            writeU29((quint32(object.sealed.size()) << 4) | (object.dynamic ? 0x8 : 0) | 0x3);
            if (!writeText(object.className))
                return false;
            for (const Amf3Member &member : object.sealed) {
                // Sealed names are counted rather than ended by an empty one, so an empty name is
                // allowed here.
                if (!writeText(member.name))
                    return false;
            }
        }
        for (const Amf3Member &member : object.sealed) {
            if (!writeValue(member.value, depth + 1))
                return false;
        }
        // Without the flag no dynamic part is written at all, not even its end mark, because the
        // decoder would not look for one.
        if (!object.dynamic)
            return true;
        for (const Amf3Member &member : object.dynamicMembers) {
            if (!writeMemberName(member.name) || !writeValue(member.value, depth + 1))
                return false;
        }
        writeU29(1);
        return true;
    }

    bool writeVector(Amf3Value::Type type, const Amf3Vector &vector, int depth)
    {
        using Type = Amf3Value::Type;
        const qsizetype count = type == Type::VectorInt ? vector.ints.size()
            : type == Type::VectorUInt                  ? vector.uints.size()
            : type == Type::VectorDouble                ? vector.doubles.size()
                                                        : vector.objects.size();
        if (!writeCount(count))
            return false;
        writeByte(vector.fixed ? 1 : 0);
        switch (type) {
        case Type::VectorInt:
            for (qint32 item : vector.ints)
                writeBigEndian(quint32(item));
            return true;
        case Type::VectorUInt:
            for (quint32 item : vector.uints)
                writeBigEndian(item);
            return true;
        case Type::VectorDouble:
            for (double item : vector.doubles)
                writeDouble(item);
            return true;
        // Only the object vector gets here, as writeValue passes no type but the four vector ones.
        default:
            if (!writeText(vector.objectTypeName))
                return false;
            for (const Amf3Value &item : vector.objects) {
                if (!writeValue(item, depth + 1))
                    return false;
            }
            return true;
        }
    }

    bool writeDictionary(const Amf3Dictionary &dictionary, int depth)
    {
        if (!writeCount(dictionary.entries.size()))
            return false;
        writeByte(dictionary.weakKeys ? 1 : 0);
        for (const auto &[key, value] : dictionary.entries) {
            if (!writeValue(key, depth + 1) || !writeValue(value, depth + 1))
                return false;
        }
        return true;
    }

    // Text to string index; m_stringBuffers is a shortcut to the same numbers by address and
    // length.
    QHash<QString, int> m_strings;
    QHash<Buffer, int> m_stringBuffers;
    QHash<Buffer, std::pair<Amf3Value::Type, int>> m_dataBuffers;
    QMap<QStringList, int> m_traits;
    QHash<const void *, int> m_objects;
    // Counts containers, dates, XML texts and byte arrays together, so it cannot be replaced by
    // the size of m_objects.
    int m_objectCount = 0;
};

} // namespace

Amf3Value Amf3Value::null()
{
    return Amf3Value(Type::Null, {});
}

Amf3Value Amf3Value::boolean(bool value)
{
    return Amf3Value(Type::Boolean, value);
}

Amf3Value Amf3Value::integer(qint32 value)
{
    return Amf3Value(Type::Integer, value);
}

Amf3Value Amf3Value::number(double value)
{
    return Amf3Value(Type::Double, value);
}

Amf3Value Amf3Value::string(const QString &text)
{
    return Amf3Value(Type::String, text);
}

Amf3Value Amf3Value::xmlDocument(const QString &text)
{
    return Amf3Value(Type::XmlDocument, text);
}

Amf3Value Amf3Value::xml(const QString &text)
{
    return Amf3Value(Type::Xml, text);
}

Amf3Value Amf3Value::date(double msSinceEpoch)
{
    return Amf3Value(Type::Date, msSinceEpoch);
}

Amf3Value Amf3Value::byteArray(const QByteArray &bytes)
{
    return Amf3Value(Type::ByteArray, bytes);
}

// The container is placed behind a shared pointer, so copies of the value refer to the same array
// and a change through one shows in all.
Amf3Value Amf3Value::array(Amf3Array array)
{
    return Amf3Value(Type::Array, std::make_shared<Amf3Array>(std::move(array)));
}

Amf3Value Amf3Value::object(Amf3Object object)
{
    return Amf3Value(Type::Object, std::make_shared<Amf3Object>(std::move(object)));
}

Amf3Value Amf3Value::vector(Type type, Amf3Vector vector)
{
    // The range test needs the four vector types to be neighbours in the enum. Vectors of all four
    // share one C++ type, so only `type` tells which list is in use.
    Q_ASSERT(type >= Type::VectorInt && type <= Type::VectorObject);
    return Amf3Value(type, std::make_shared<Amf3Vector>(std::move(vector)));
}

Amf3Value Amf3Value::dictionary(Amf3Dictionary dictionary)
{
    return Amf3Value(Type::Dictionary, std::make_shared<Amf3Dictionary>(std::move(dictionary)));
}

bool Amf3Value::toBool() const
{
    const bool *value = std::get_if<bool>(&m_data);
    return value && *value;
}

qint32 Amf3Value::toInt() const
{
    const qint32 *value = std::get_if<qint32>(&m_data);
    return value ? *value : 0;
}

// Serves dates as well, whose milliseconds are stored as a double.
double Amf3Value::toDouble() const
{
    const double *value = std::get_if<double>(&m_data);
    return value ? *value : 0.0;
}

// Serves strings and both XML types, which only type() tells apart.
QString Amf3Value::toString() const
{
    const QString *value = std::get_if<QString>(&m_data);
    return value ? *value : QString();
}

QByteArray Amf3Value::toByteArray() const
{
    const QByteArray *value = std::get_if<QByteArray>(&m_data);
    return value ? *value : QByteArray();
}

// Gives null when the value holds something else. The pointer stays owned by the value, so it must
// not be deleted or kept beyond the last value sharing it.
template<typename T, typename Data> static T *sharedPart(const Data &data)
{
    const std::shared_ptr<T> *part = std::get_if<std::shared_ptr<T>>(&data);
    return part ? part->get() : nullptr;
}

// Returns a changeable array from a const value: edits reach every value that shares it.
Amf3Array *Amf3Value::array() const
{
    return sharedPart<Amf3Array>(m_data);
}

Amf3Object *Amf3Value::object() const
{
    return sharedPart<Amf3Object>(m_data);
}

Amf3Vector *Amf3Value::vector() const
{
    return sharedPart<Amf3Vector>(m_data);
}

Amf3Dictionary *Amf3Value::dictionary() const
{
    return sharedPart<Amf3Dictionary>(m_data);
}

// The address of the shared container, or null for types without one. Equal addresses mean the
// same container, which the encoder uses to write references and operator== to skip a comparison.
const void *Amf3Value::identity() const
{
    if (const void *part = array())
        return part;
    if (const void *part = object())
        return part;
    if (const void *part = vector())
        return part;
    return dictionary();
}

// Sealed members are searched first, so they win over a dynamic one of the same name. The pointer
// leads into the member list and may dangle once that list changes.
const Amf3Value *Amf3Object::member(const QString &name) const
{
    for (const QList<Amf3Member> *members : {&sealed, &dynamicMembers}) {
        for (const Amf3Member &member : *members) {
            if (member.name == name)
                return &member.value;
        }
    }
    return nullptr;
}

// Replaces the value where the name already exists, keeping its place and sealed status, so the
// traits stay as they were.
void Amf3Object::setMember(const QString &name, const Amf3Value &value)
{
    for (QList<Amf3Member> *members : {&sealed, &dynamicMembers}) {
        for (Amf3Member &member : *members) {
            if (member.name == name) {
                member.value = value;
                return;
            }
        }
    }
    // Without this flag the encoder would leave the new member out.
    dynamic = true;
    dynamicMembers.append({name, value});
}

// Types must match exactly, so Integer 1 and Double 1.0 differ. Containers are compared by
// content, member by member.
bool operator==(const Amf3Value &a, const Amf3Value &b)
{
    using Type = Amf3Value::Type;
    if (a.type() != b.type())
        return false;
    // A shared container equals itself, so its contents need no walk. The null test matters:
    // values without a container all have a null identity and would otherwise look equal.
    if (a.identity() && a.identity() == b.identity())
        return true;
    switch (a.type()) {
    case Type::Undefined:
    case Type::Null:
        return true;
    case Type::Boolean:
        return a.toBool() == b.toBool();
    case Type::Integer:
        return a.toInt() == b.toInt();
    case Type::Double:
    case Type::Date:
        return sameDouble(a.toDouble(), b.toDouble());
    case Type::String:
    case Type::XmlDocument:
    case Type::Xml:
        return a.toString() == b.toString();
    case Type::ByteArray:
        return a.toByteArray() == b.toByteArray();
    case Type::Array:
        return *a.array() == *b.array();
    case Type::Object:
        return *a.object() == *b.object();
    case Type::VectorInt:
    case Type::VectorUInt:
    case Type::VectorDouble:
    case Type::VectorObject:
        return *a.vector() == *b.vector();
    case Type::Dictionary:
        return *a.dictionary() == *b.dictionary();
    }
    return false;
}

bool operator==(const Amf3Member &a, const Amf3Member &b)
{
    return a.name == b.name && a.value == b.value;
}

// Order counts: the same named members in another order make the arrays unequal.
bool operator==(const Amf3Array &a, const Amf3Array &b)
{
    return a.associative == b.associative && a.dense == b.dense;
}

bool operator==(const Amf3Object &a, const Amf3Object &b)
{
    return a.className == b.className && a.dynamic == b.dynamic && a.sealed == b.sealed
        && a.dynamicMembers == b.dynamicMembers;
}

// Doubles go through sameDouble so that NaN items match. The form of std::equal with both ends
// also reports lists of different length as unequal.
bool operator==(const Amf3Vector &a, const Amf3Vector &b)
{
    return a.fixed == b.fixed && a.objectTypeName == b.objectTypeName && a.ints == b.ints
        && a.uints == b.uints && a.objects == b.objects
        && std::equal(a.doubles.cbegin(), a.doubles.cend(), b.doubles.cbegin(), b.doubles.cend(),
                      sameDouble);
}

// Entries are compared in order, so the same pairs listed differently are not equal.
bool operator==(const Amf3Dictionary &a, const Amf3Dictionary &b)
{
    return a.weakKeys == b.weakKeys && a.entries == b.entries;
}

// `error` may be null and is written only on failure, so a text left there by an earlier call
// survives a success.
std::optional<Amf3Value> Amf3::decode(const QByteArray &bytes, QString *error)
{
    Decoder decoder(bytes);
    std::optional<Amf3Value> value = decoder.decodeAll();
    if (!value && error)
        *error = decoder.error;
    return value;
}

QByteArray Amf3::encode(const Amf3Value &value)
{
    Encoder encoder;
    // An empty result means failure, such as nesting too deep or an empty member name. It cannot
    // be confused with success, which yields at least a marker byte.
    if (!encoder.writeValue(value, 0))
        return QByteArray();
    return encoder.bytes;
}
