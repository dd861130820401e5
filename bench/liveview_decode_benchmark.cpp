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

std::vector<uchar> lumaOf(const QByteArray &jpeg)
{
    const std::atomic<bool> cancelled {false};
    const QImage picture
        = LiveViewDisplay::decodeJpeg(jpeg, QSizeF(360, 640), false, QImage(), cancelled);
    std::vector<uchar> out(size_t(picture.width()) * size_t(picture.height()) + 32);
    for (int y = 0; y < picture.height(); ++y) {
        LiveViewAids::lumaOfRgb(reinterpret_cast<const uint *>(picture.constScanLine(y)),
                                picture.width(), out.data() + size_t(y) * size_t(picture.width()));
    }
    return out;
}

// The luminance of the portrait picture (360 x 270), as the aids read it.
const std::vector<uchar> &portraitLuma()
{
    static const std::vector<uchar> luma = lumaOf(frameJpeg());
    return luma;
}

// The same of the simulator's bright scene: clipped highlights over a good part of it.
const std::vector<uchar> &brightLuma()
{
    static const std::vector<uchar> luma = lumaOf(camsim::CameraSimulator::makeSceneJpeg(
        camsim::SimulatorConfig::Scene::Bright, 7, 0, QSize(640, 480), 70));
    return luma;
}
constexpr int AID_W = 360;
constexpr int AID_H = 270;

// The floors of the aids: a memory pass over the luminance as fast as this processor
// runs one (the widest instructions the aids use), reading every byte and writing one per
// pixel (what marking does), or reading the rows the histogram counts.
#ifdef __SSE2__
__attribute__((target("avx2"))) void copyPass(const uchar *__restrict in, uchar *__restrict out,
                                              size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = uchar(in[i] ^ 1);
}
__attribute__((target("avx2"))) quint64 readPass(const uchar *__restrict in, size_t stride,
                                                 int width, int height)
{
    quint64 sum = 0;
    for (int y = 0; y < height; ++y) {
        const uchar *row = in + size_t(y) * stride;
        quint32 rowSum = 0;
        for (int x = 0; x < width; ++x)
            rowSum += row[x];
        sum += rowSum;
    }
    return sum;
}
#else
void copyPass(const uchar *__restrict in, uchar *__restrict out, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = uchar(in[i] ^ 1);
}
quint64 readPass(const uchar *__restrict in, size_t stride, int width, int height)
{
    quint64 sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sum += in[size_t(y) * stride + size_t(x)];
    return sum;
}
#endif

// range 1: every row read and a byte written per pixel; 2: every other row read.
void BM_AidMemoryPass(benchmark::State &state)
{
    const std::vector<uchar> &luma = portraitLuma();
    std::vector<uchar> out(luma.size());
    const int step = int(state.range(0));
    for (auto _ : state) {
        if (step == 1) {
            copyPass(luma.data(), out.data(), size_t(AID_W) * AID_H);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        } else {
            benchmark::DoNotOptimize(readPass(luma.data(), size_t(AID_W) * size_t(step), AID_W,
                                              AID_H / step));
        }
    }
}
BENCHMARK(BM_AidMemoryPass)->ArgName("rows")->Arg(1)->Arg(LiveViewAids::HISTOGRAM_ROW_STEP);

// Each aid alone and all three, as the decoder runs them (aid: 0 histogram, 1 clipping,
// 2 peaking, 3 clipping and peaking, 4 all three), drawn into the picture; scene 0 the
// live view's picture, 1 the bright scene.
void BM_Aid(benchmark::State &state)
{
    const std::vector<uchar> &luma = state.range(1) ? brightLuma() : portraitLuma();
    LiveViewAids::Request request;
    const int which = int(state.range(0));
    request.histogram = which == 0 || which == 4;
    request.clipping = which == 1 || which >= 3;
    request.peaking = which >= 2;
    std::vector<uchar> rowMask(AID_W + 32);
    std::array<quint32, 256> bins {};
    QImage picture(AID_W, AID_H, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    LiveViewAids::Counts counts;
    for (auto _ : state) {
        counts = LiveViewAids::run(luma.data(), AID_W, request, 4, 3, picture, rowMask.data(),
                                   bins.data());
        benchmark::DoNotOptimize(counts);
        benchmark::DoNotOptimize(bins.data());
        benchmark::DoNotOptimize(picture.constBits());
    }
    // How much of the picture is marked: drawing a mark costs more than finding one.
    state.counters["highlights"] = counts.highlights;
    state.counters["shadows"] = counts.shadows;
    state.counters["edges"] = counts.edges;
}
BENCHMARK(BM_Aid)->ArgNames({"aid", "scene"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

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
