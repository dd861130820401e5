// The smart watch's picture path, step by step and whole: decode a live view frame,
// scale it onto the watch picture with a mark, encode the picture as PNG (what the
// desktop bridge sends; a phone's bridge hands the pixels over instead). The mode
// produces one picture every 300 ms, so the whole path must stay far below that.
#include "CameraSimulator.h"
#include "mode/SmartWatchMode.h"

#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

const QByteArray &frameJpeg(int width, int height)
{
    static QHash<int, QByteArray> frames;
    auto &jpeg = frames[width * 10000 + height];
    if (jpeg.isEmpty())
        jpeg = camsim::CameraSimulator::makeFrameJpeg(7, 0, QSize(width, height), 70);
    return jpeg;
}

QSize modelSize(int model)
{
    return SmartWatchMode::pictureSize(model == 0 ? QStringLiteral("SMART_WATCH_MN2")
                                                  : QStringLiteral("SMART_WATCH_SW2"));
}

QByteArray encodePng(const QImage &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

void BM_Decode(benchmark::State &state)
{
    const QByteArray &jpeg = frameJpeg(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SmartWatchMode::decodeFrame(jpeg));
}

void BM_ComposeWithMark(benchmark::State &state)
{
    const QImage frame = SmartWatchMode::decodeFrame(frameJpeg(640, 480));
    const QSize target = modelSize(int(state.range(0)));
    const QImage mark = SmartWatchMode::makeMark(true, target);
    for (auto _ : state)
        benchmark::DoNotOptimize(SmartWatchMode::composePicture(frame, target, {&mark}));
}

void BM_EncodePng(benchmark::State &state)
{
    const QSize target = modelSize(int(state.range(0)));
    const QImage picture
        = SmartWatchMode::composePicture(SmartWatchMode::decodeFrame(frameJpeg(640, 480)), target);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodePng(picture));
}

// The whole path of one picture, 640 x 480 frame.
void BM_WholePath(benchmark::State &state)
{
    const QByteArray &jpeg = frameJpeg(640, 480);
    const QSize target = modelSize(int(state.range(0)));
    const QImage mark = SmartWatchMode::makeMark(false, target);
    for (auto _ : state) {
        const QImage picture
            = SmartWatchMode::composePicture(SmartWatchMode::decodeFrame(jpeg), target, {&mark});
        benchmark::DoNotOptimize(encodePng(picture));
    }
}

} // namespace

BENCHMARK(BM_Decode)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeWithMark)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Fonts and image plug-ins need an application object; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
