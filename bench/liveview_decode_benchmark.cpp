// The live view's decode of one picture against the floor: libjpeg-turbo decoding the
// same JPEG straight into one reused 32-bit buffer, at full size and at half size (what
// a display that draws the picture at 320 x 240 or less decodes). The portrait case
// (decoded at full size, scaled to 360 x 270) is shown against the full-size floor.
#include "CameraSimulator.h"
#include "JpegFloor.h"
#include "cameraremoteapi/LiveViewDisplay.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

const QByteArray &frameJpeg()
{
    static const QByteArray jpeg
        = camsim::CameraSimulator::makeFrameJpeg(7, 0, QSize(640, 480), 70);
    return jpeg;
}

void BM_JpegFloor(benchmark::State &state)
{
    const QByteArray &jpeg = frameJpeg();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        if (!jpegfloor::decode(jpeg, int(state.range(0)), pixels))
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_JpegFloor)->ArgName("scale_num")->Arg(8)->Arg(4);

// What the display runs on its worker for a layer, full size.
void BM_LiveViewDecode(benchmark::State &state)
{
    const QByteArray &jpeg = frameJpeg();
    const std::atomic<bool> cancelled {false};
    for (auto _ : state) {
        const QImage picture = LiveViewDisplay::decodeJpeg(jpeg, cancelled);
        if (picture.isNull())
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_LiveViewDecode);

// As the display decodes for a portrait `display`, into the picture it
// decoded last time; the picture comes out at `drawn`.
void decodeForDisplay(benchmark::State &state, QSizeF display, QSize drawn)
{
    const QByteArray &jpeg = frameJpeg();
    const std::atomic<bool> cancelled {false};
    QImage picture;
    for (auto _ : state) {
        picture = LiveViewDisplay::decodeJpeg(jpeg, display, false, std::move(picture), cancelled);
        if (picture.size() != drawn)
            state.SkipWithError("not at the drawn size");
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// 320 x 480: the picture drawn 320 x 240, decoded at 1/2.
void BM_LiveViewDecodeDrawn(benchmark::State &state)
{
    decodeForDisplay(state, QSizeF(320, 480), QSize(320, 240));
}
BENCHMARK(BM_LiveViewDecodeDrawn);

// 360 x 640: decoded at full size, scaled as the rows come to the 360 x 270 it is drawn at.
void BM_LiveViewDecodePortrait(benchmark::State &state)
{
    decodeForDisplay(state, QSizeF(360, 640), QSize(360, 270));
}
BENCHMARK(BM_LiveViewDecodePortrait);

} // namespace

int main(int argc, char **argv)
{
    // Image format plug-ins are found through the application.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
