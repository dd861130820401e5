// The live view stream: any bytes, arriving in pieces of any size, on the stream the
// reader opens after startLiveview, with the reader's restarts (stopLiveview, a new
// startLiveview, a new stream) answered as a camera would; what is left of the input
// goes on on the new stream. The first two input bytes choose the piece sizes; the rest
// is the stream. Every JPEG the reader completes is decoded as the picture layers do
// (within the live view's limits, at a small drawn size).
// Nothing goes on a network (FakeCameraNetwork).
#include "FakeCameraNetwork.h"
#include "FuzzSupport.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/LiveViewDisplay.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp(true);
    FakeCameraNetwork *network = FakeCameraNetwork::install();
    if (size < 2)
        return 0;
    // Piece sizes cycle through a few: tiny, header-sized, whole-packet-sized.
    const qsizetype pieces[] = {1 + data[0] % 16, 1 + data[0] * 8, 1 + data[1] * 64, 1 << 20};
    const QByteArray stream = fuzz::bytes(data + 2, size - 2);
    const QByteArray started = R"({"result":["http://127.0.0.1:9/liveview/stream"],"id":1})";
    const QByteArray stopped = R"({"result":[0],"id":1})";

    Device device(FakeCameraNetwork::cameraDescription());
    LiveViewDisplay display;
    int pictures = 0;
    QObject::connect(&display, &LiveViewDisplay::liveViewResponseStatusUpdate, &display,
                     [&pictures](const QString &status) { pictures += status == "OK"; });
    display.init(&device);
    display.startLiveView();
    QByteArray lastDecoded;
    qsizetype at = 0;
    for (int round = 0;; ++round) {
        FakeCameraNetwork::settle();
        if (FakeRequest *stop = network->oldest(QLatin1StringView("stopLiveview")))
            stop->answer(200, stopped, stopped.size());
        if (FakeRequest *start = network->oldest(QLatin1StringView("startLiveview"))) {
            start->answer(200, started, started.size());
            continue;
        }
        FakeRequest *reply = network->oldestGet();
        if (!reply)
            break; // the reader waits on its retry timer: as far as this input goes
        if (at >= stream.size()) {
            reply->end(); // the camera ends the stream
            FakeCameraNetwork::settle();
            break;
        }
        const qsizetype piece = pieces[(round + data[1]) % 4];
        reply->stream(stream.mid(at, piece));
        at = qMin(at + piece, stream.size());
        const QByteArray &jpeg = display.getJpegByteArray();
        if (!jpeg.isEmpty() && jpeg != lastDecoded) {
            lastDecoded = jpeg;
            const std::atomic<bool> never {false};
            Q_UNUSED(
                LiveViewDisplay::decodeJpeg(jpeg, QSizeF(64, 48), false, QImage(), never).isNull());
        }
    }
    qDebug("fuzz_liveview: %d pictures, %lld of %lld bytes read", pictures, qint64(at),
           qint64(stream.size()));
    display.forceStop();
    device.forceStop();
    FakeCameraNetwork::settle();
    return 0;
}
