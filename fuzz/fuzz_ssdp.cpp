// A datagram on the SSDP search socket: whatever answers the search.
#include "FuzzSupport.h"
#include "cameraremoteapi/SSDPClient.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const std::optional<QString> location = SSDPClient::parseLocation(fuzz::bytes(data, size));
    if (location) {
        // What the client does next: fetch it.
        const QUrl url(*location);
        Q_UNUSED(url.isValid());
    }
    return 0;
}
