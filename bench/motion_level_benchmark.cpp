// The motion level of one frame pair (the motion detector's per-frame work on the GUI
// thread), with and without the difference picture, against the floor of a plain pass
// over the same bytes: both frames read and one frame-sized picture written (memcpy of
// each frame into one reused buffer). Frames are two pictures of the simulator's moving
// scene, 200 ms apart at 30 fps, decoded as the mode gets them.
#include "CameraSimulator.h"
#include "cameraremoteapi/JpegDecoder.h"
#include "component/MotionSensitivitySetting.h"
#include "mode/MotionDetectorMode.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

struct FramePair
{
    QImage current;
    QImage previous;
};

const FramePair &framePair(int width, int height)
{
    static QHash<QPair<int, int>, FramePair> pairs;
    const QPair<int, int> key {width, height};
    if (!pairs.contains(key)) {
        const auto picture = [&](quint32 frame) {
            return JpegDecoder::decodeNow(camsim::CameraSimulator::makeSceneJpeg(
                camsim::SimulatorConfig::Scene::MovingObject, frame, 0, QSize(width, height), 70));
        };
        pairs.insert(key, {picture(7), picture(1)});
    }
    return pairs[key];
}

void BM_MotionLevel(benchmark::State &state)
{
    const FramePair &pair = framePair(int(state.range(0)), int(state.range(1)));
    const bool visualize = state.range(2) != 0;
    const quint32 grey = MotionSensitivitySetting::getSensitivityFilterColor(11);
    QImage difference;
    int level = 0;
    for (auto _ : state) {
        level = MotionDetectorMode::getMotionLevel(pair.current, pair.previous, grey,
                                                   visualize ? &difference : nullptr);
        benchmark::DoNotOptimize(level);
        benchmark::DoNotOptimize(difference.constBits());
    }
    state.counters["level"] = level;
    state.SetBytesProcessed(state.iterations() * pair.current.sizeInBytes() * 2);
}
BENCHMARK(BM_MotionLevel)
    ->ArgNames({"w", "h", "visualize"})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1024, 768, 0})
    ->Args({1024, 768, 1});

// The floor: every byte of both frames read, one frame-sized picture written.
void BM_PlainPass(benchmark::State &state)
{
    const FramePair &pair = framePair(int(state.range(0)), int(state.range(1)));
    const size_t bytes = size_t(pair.current.sizeInBytes());
    QImage out(pair.current.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::memcpy(out.bits(), pair.previous.constBits(), bytes);
        benchmark::ClobberMemory();
        std::memcpy(out.bits(), pair.current.constBits(), bytes);
        benchmark::DoNotOptimize(out.constBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(bytes) * 2);
}
BENCHMARK(BM_PlainPass)->ArgNames({"w", "h"})->Args({640, 480})->Args({1024, 768});

} // namespace

int main(int argc, char **argv)
{
    // Image format plugins (JPEG) are found through the application.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
