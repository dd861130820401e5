// The live view's decode of one picture against the floor: libjpeg-turbo decoding the
// same JPEG straight into one reused 32-bit buffer, at full size and at half size (what
// a display that draws the picture at 320 x 240 or less decodes). The portrait case
// (decoded at full size, scaled to 360 x 270) is shown against the full-size floor.
#include "CameraSimulator.h"
#include "JpegFloor.h"
#include "cameraremoteapi/LiveViewAids.h"
#include "cameraremoteapi/LiveViewDisplay.h"

#include <QCoreApplication>
#include <array>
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

// The portrait decode again, with every exposure aid on: what they add per picture.
void BM_LiveViewDecodePortraitAids(benchmark::State &state)
{
    const QByteArray &jpeg = frameJpeg();
    const std::atomic<bool> cancelled {false};
    LiveViewAids::Request aids;
    aids.histogram = aids.clipping = aids.peaking = true;
    LiveViewAids::Result found;
    QImage picture;
    for (auto _ : state) {
        picture = LiveViewDisplay::decodeJpeg(jpeg, QSizeF(360, 640), false, std::move(picture),
                                              cancelled, aids, &found);
        if (!found.valid)
            state.SkipWithError("no aids");
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_LiveViewDecodePortraitAids);

// The luminance of the portrait picture (360 x 270), as the aids read it.
const std::vector<uchar> &portraitLuma()
{
    static const std::vector<uchar> luma = [] {
        const std::atomic<bool> cancelled {false};
        const QImage picture
            = LiveViewDisplay::decodeJpeg(frameJpeg(), QSizeF(360, 640), false, QImage(), cancelled);
        std::vector<uchar> out(size_t(picture.width()) * size_t(picture.height()) + 32);
        for (int y = 0; y < picture.height(); ++y) {
            LiveViewAids::lumaOfRgb(reinterpret_cast<const uint *>(picture.constScanLine(y)),
                                    picture.width(), out.data() + size_t(y) * size_t(picture.width()));
        }
        return out;
    }();
    return luma;
}
constexpr int AID_W = 360;
constexpr int AID_H = 270;

// The floor of each aid: one pass that reads every luminance byte and writes one byte
// per pixel, as the mask does.
void BM_AidMemoryPass(benchmark::State &state)
{
    const std::vector<uchar> &luma = portraitLuma();
    std::vector<uchar> out(luma.size());
    for (auto _ : state) {
        for (size_t i = 0; i < size_t(AID_W * AID_H); ++i)
            out[i] = uchar(luma[i] ^ 1);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AidMemoryPass);

void BM_AidHistogram(benchmark::State &state)
{
    const std::vector<uchar> &luma = portraitLuma();
    std::array<quint32, 256> bins {};
    for (auto _ : state) {
        // Every other row, as the decoder counts it.
        LiveViewAids::histogram(luma.data(), AID_W * LiveViewAids::HISTOGRAM_ROW_STEP, AID_W,
                                AID_H / LiveViewAids::HISTOGRAM_ROW_STEP, bins.data());
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(BM_AidHistogram);

// Marking (range 0: clipping, 1: peaking, 2: both) and drawing the marks into the picture.
void BM_AidMarks(benchmark::State &state)
{
    const std::vector<uchar> &luma = portraitLuma();
    std::vector<uchar> mask(luma.size());
    const bool clipping = state.range(0) != 1;
    const bool peaking = state.range(0) != 0;
    QImage picture(AID_W, AID_H, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    for (auto _ : state) {
        const LiveViewAids::Counts counts = LiveViewAids::marks(
            luma.data(), AID_W, AID_W, AID_H, clipping, peaking, mask.data(), AID_W, 3);
        LiveViewAids::paint(picture, mask.data(), AID_W, 4, false);
        benchmark::DoNotOptimize(counts);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_AidMarks)->ArgName("aid")->Arg(0)->Arg(1)->Arg(2);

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
