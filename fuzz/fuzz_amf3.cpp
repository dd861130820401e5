// The settings file: any bytes as the AMF 3 decoder meets them. What decodes must write
// back and read again as the same value, since the file keeps members it does not know.
#include "FuzzSupport.h"
#include "component/Amf3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const std::optional<Amf3Value> value = Amf3::decode(fuzz::bytes(data, size));
    if (!value)
        return 0;
    const QByteArray written = Amf3::encode(*value);
    FUZZ_CHECK(!written.isEmpty());
    const std::optional<Amf3Value> again = Amf3::decode(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *value);
    FUZZ_CHECK(Amf3::encode(*again) == written);
    // What a save does to a settings object: change one member, write it all.
    if (Amf3Object *object = value->object()) {
        object->setMember(QStringLiteral("smartWatchModelName"), Amf3Value::string("x"));
        FUZZ_CHECK(Amf3::decode(Amf3::encode(*value)).has_value());
    }
    return 0;
}
