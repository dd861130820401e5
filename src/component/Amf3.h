#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

struct Amf3Array;
struct Amf3Object;
struct Amf3Vector;
struct Amf3Dictionary;

// One AMF 3 value of any kind. Arrays, objects, vectors and dictionaries are shared
// between copies, as objects are in the format itself: a copy is the same object, and
// the encoder writes a reference when it meets that object again. A value must not
// contain itself.
class Amf3Value
{
public:
    enum class Type {
        Undefined,
        Null,
        Boolean,
        Integer,
        Double,
        String,
        XmlDocument,
        Date,
        Array,
        Object,
        Xml,
        ByteArray,
        VectorInt,
        VectorUInt,
        VectorDouble,
        VectorObject,
        Dictionary,
    };

    Amf3Value() = default; // undefined
    static Amf3Value null();
    static Amf3Value boolean(bool value);
    static Amf3Value integer(qint32 value);
    static Amf3Value number(double value);
    static Amf3Value string(const QString &text);
    static Amf3Value xmlDocument(const QString &text);
    static Amf3Value xml(const QString &text);
    static Amf3Value date(double msSinceEpoch);
    static Amf3Value byteArray(const QByteArray &bytes);
    static Amf3Value array(Amf3Array array);
    static Amf3Value object(Amf3Object object);
    // `type` is one of the four vector types.
    static Amf3Value vector(Type type, Amf3Vector vector);
    static Amf3Value dictionary(Amf3Dictionary dictionary);

    Type type() const { return m_type; }
    bool toBool() const;
    qint32 toInt() const;
    double toDouble() const; // double or date (ms since the epoch)
    QString toString() const; // string, XML or XML document
    QByteArray toByteArray() const;
    // The shared parts; nullptr for values of other types.
    Amf3Array *array() const;
    Amf3Object *object() const;
    Amf3Vector *vector() const;
    Amf3Dictionary *dictionary() const;
    // Identity of a shared part, for reference tables; nullptr for the others.
    const void *identity() const;

private:
    using Data = std::variant<std::monostate, bool, qint32, double, QString, QByteArray,
                              std::shared_ptr<Amf3Array>, std::shared_ptr<Amf3Object>,
                              std::shared_ptr<Amf3Vector>, std::shared_ptr<Amf3Dictionary>>;
    Amf3Value(Type type, Data data)
        : m_type(type)
        , m_data(std::move(data))
    { }

    Type m_type = Type::Undefined;
    Data m_data;
};

struct Amf3Member
{
    QString name;
    Amf3Value value;
};

struct Amf3Array
{
    QList<Amf3Member> associative; // names are never empty
    QList<Amf3Value> dense;
};

struct Amf3Object
{
    QString className; // empty: anonymous
    bool dynamic = true;
    QList<Amf3Member> sealed; // in the order of the class traits
    QList<Amf3Member> dynamicMembers; // names are never empty

    // Sealed first, then dynamic; nullptr when absent.
    const Amf3Value *member(const QString &name) const;
    // Replaces the member in place, or appends it as a dynamic one (the object becomes dynamic).
    void setMember(const QString &name, const Amf3Value &value);
};

struct Amf3Vector
{
    bool fixed = false;
    QString objectTypeName; // object vectors only; empty for any type
    // The one list that matches the vector's type is used.
    QList<qint32> ints;
    QList<quint32> uints;
    QList<double> doubles;
    QList<Amf3Value> objects;
};

struct Amf3Dictionary
{
    bool weakKeys = false;
    QList<std::pair<Amf3Value, Amf3Value>> entries;
};

// Deep comparison; NaN equals NaN so that a decoded value equals its source.
bool operator==(const Amf3Value &a, const Amf3Value &b);
inline bool operator!=(const Amf3Value &a, const Amf3Value &b)
{
    return !(a == b);
}
bool operator==(const Amf3Member &a, const Amf3Member &b);
bool operator==(const Amf3Array &a, const Amf3Array &b);
bool operator==(const Amf3Object &a, const Amf3Object &b);
bool operator==(const Amf3Vector &a, const Amf3Vector &b);
bool operator==(const Amf3Dictionary &a, const Amf3Dictionary &b);

namespace Amf3 {
// Nesting deeper than this is refused both ways, so hostile input cannot exhaust the stack.
constexpr int MAX_DEPTH = 100;

// References let a few bytes name a value many times; the value written out in full,
// every reference expanded, may not be larger than this (in bytes of texts and data, one
// per value besides).
constexpr qint64 MAX_DECODED_SIZE = 16 * 1024 * 1024;

// Decodes exactly one value filling all of `bytes`. Fails (nullopt, reason in `error`)
// on truncated or trailing data, bad references, cycles, externalizable objects, nesting
// deeper than MAX_DEPTH, counted through references, and a value that expanded would
// pass MAX_DECODED_SIZE.
std::optional<Amf3Value> decode(const QByteArray &bytes, QString *error = nullptr);
// Empty when the value cannot be written: an empty member name, a text or count beyond
// the format's 2^28 - 1, or nesting deeper than MAX_DEPTH. What a value shares (parts,
// and texts and bytes held by the same buffer) is written once and then referred to, so
// the output stays in proportion to what was decoded.
QByteArray encode(const Amf3Value &value);
} // namespace Amf3
