// Throughput of the live view reader on a recorded stream, against a plain copy of the
// same bytes packet by packet into one reused buffer (what the reader cannot do without).
#include "CameraSimulator.h"
#include "cameraremoteapi/LiveViewDisplay.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

struct RecordedStream
{
    QByteArray bytes;
    QList<std::pair<qsizetype, qsizetype>> packets; // offset, size
};

// 60 different frames of the simulator's scene, 640 x 480, as the camera sends them.
const RecordedStream &recordedStream()
{
    static const RecordedStream stream = [] {
        RecordedStream s;
        for (quint32 frame = 1; frame <= 60; ++frame) {
            const QByteArray packet = camsim::CameraSimulator::makePacket(
                static_cast<quint16>(frame),
                camsim::CameraSimulator::makeFrameJpeg(frame, 0, QSize(640, 480), 70), 12);
            s.packets.append({s.bytes.size(), packet.size()});
            s.bytes += packet;
        }
        return s;
    }();
    return stream;
}

void BM_LiveViewParse(benchmark::State &state)
{
    const RecordedStream &stream = recordedStream();
    LiveViewDisplay display;
    // The application listens to every status report.
    int reports = 0;
    QObject::connect(&display, &LiveViewDisplay::liveViewResponseStatusUpdate, &display,
                     [&reports](const QString &status) { reports += !status.isEmpty(); });
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(stream.bytes);
        buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        display.readStream(&buffer);
        benchmark::DoNotOptimize(display.getJpegByteArray().constData());
        if (buffer.bytesAvailable() != 0 || display.getJpegByteArray().isEmpty())
            state.SkipWithError("stream not taken whole");
    }
    benchmark::DoNotOptimize(reports);
    state.SetBytesProcessed(state.iterations() * stream.bytes.size());
    state.counters["packets/s"]
        = benchmark::Counter(static_cast<double>(state.iterations() * stream.packets.size()),
                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveViewParse);

void BM_PlainCopy(benchmark::State &state)
{
    const RecordedStream &stream = recordedStream();
    QByteArray target;
    for (auto _ : state) {
        for (const auto &[offset, size] : stream.packets) {
            target.resize(size);
            std::memcpy(target.data(), stream.bytes.constData() + offset, size);
            benchmark::DoNotOptimize(target.constData());
        }
    }
    state.SetBytesProcessed(state.iterations() * stream.bytes.size());
}
BENCHMARK(BM_PlainCopy);

} // namespace

int main(int argc, char **argv)
{
    // The reader starts its refresh timer, which needs an event dispatcher.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
