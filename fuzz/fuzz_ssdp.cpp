// A datagram on the SSDP search socket: whatever answers the search.
#include "FuzzSupport.h"
#include "cameraremoteapi/DeviceUtil.h"
#include "cameraremoteapi/SSDPClient.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const std::optional<QString> location = SSDPClient::parseLocation(fuzz::bytes(data, size));
    if (location) {
        // What the client does next: fetch it, when it names the host that answered.
        static const QHostAddress sender(QStringLiteral("10.0.0.1"));
        const QUrl url(*location);
        if (DeviceUtil::namesHost(url, sender))
            FUZZ_CHECK(
                DeviceUtil::hostAddress(url)->isEqual(sender, QHostAddress::ConvertV4MappedToIPv4));
    }
    return 0;
}
