// The device description as fetched from the address an SSDP answer gave: any document,
// large and deep ones too (up to the 1 MiB the client accepts).
#include "FuzzSupport.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/SSDPClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    if (size > size_t(SSDPClient::MAX_DESCRIPTION_BYTES))
        return 0; // the client abandons such an answer unread
    const auto description = DeviceDescription::parse(fuzz::bytes(data, size));
    if (!description)
        return 0;
    const auto endpoint = description->cameraEndpointUrl();
    if (endpoint)
        FUZZ_CHECK(endpoint->endsWith(QLatin1String("/camera")));
    // A Device is made from every description found; it reads its endpoint from it.
    Device device(*description);
    FUZZ_CHECK(device.getCameraEndpointURL() == endpoint);
    return 0;
}
