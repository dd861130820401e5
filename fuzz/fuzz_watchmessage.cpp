// A smart watch broadcast's "data" extra: URL-encoded pairs from the watch's companion.
#include "FuzzSupport.h"
#include "cameraremoteapi/Device.h"
#include "view/RootView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const QString message = QString::fromUtf8(fuzz::bytes(data, size));
    const auto event = RootView::decodeSmartWatchMessage(message);
    if (event)
        FUZZ_CHECK(!event->type.isEmpty());
    return 0;
}
