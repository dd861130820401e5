// Glass-to-glass age of the live view picture (the simulator's send time stamped in each
// JPEG against the frame swap that first shows it), and the CPU time and resident memory
// of the viewing process. The simulator runs in a child process, so its JPEG encoding
// is not counted.
//   liveview-measure [--seconds N] [--warmup-seconds W] [--burst-every-ms M] [--burst-count K]
//                    [--simd LEVEL] [--aids none|histogram|all]
//   liveview-measure --paired-aids [--window-seconds S] [--windows N] [--warmup-seconds W]
//   liveview-measure --decode-floor [--with-window] [--seconds N] [--warmup-seconds W]
// --paired-aids: the exposure aids' cost within one process against one stream. The aids
// are switched off and on in turns (off, histogram, off, all three, off, ...) and each
// window's CPU time is set against the mean of the two off windows beside it. The aids
// add a few tenths of a millisecond a second, less than separate runs differ from each
// other on a shared machine (their figures moved by 25 % from run to run); neighbouring
// windows of one run see the same load, and a steady drift over the three cancels out.
// --decode-floor: the floor of the live view's CPU, in the same conditions: this process
// does nothing but decode the simulator's pictures, full size with libjpeg-turbo's own
// API, ten a second on a worker that sleeps in between, as the display's worker does.
// (A picture decoded now and then costs more CPU than one of a tight loop.)
// --with-window: and a window of the live view's size that draws a frame at each of those
// ticks, with one pixel to change and nothing else: the least a live view that shows ten
// pictures a second can cost here, before it reads a byte or draws a picture.
// Networked: run it inside scripts/netns.sh. The child is the same program with --serve.
#include "CameraSimulator.h"
#include "DescriptionDocument.h"
#include "JpegFloor.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/LiveViewJpeg.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/LiveViewHistogram.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <array>
#include <csignal>
#include <functional>
#include <memory>
#include <ctime>
#include <sys/prctl.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

namespace {

// CPU seconds of the whole process, to the nanosecond (getrusage and /proc count in
// ticks on some kernels: too coarse for windows of a few seconds).
double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// CPU seconds of one thread of this process, to the nanosecond (schedstat: the clock
// ticks of stat would count a thread's few ms a second in steps of 10 ms).
double threadCpuSeconds(const QString &tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().split(' ').value(0).toDouble() / 1e9;
}

// The event thread (the process's first thread) alone.
double mainThreadCpuSeconds()
{
    return threadCpuSeconds(QString::number(::getpid()));
}

// Every thread by name (spaces made underscores): name -> CPU seconds.
QMap<QString, double> cpuByThread()
{
    QMap<QString, double> byName;
    for (const QString &tid :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        if (comm.open(QIODevice::ReadOnly)) {
            byName[QString::fromUtf8(comm.readAll().trimmed()).replace(QLatin1Char(' '),
                                                                         QLatin1Char('_'))]
                += threadCpuSeconds(tid);
        }
    }
    return byName;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

qint64 percentile(QList<qint64> values, double p)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min<qsizetype>(values.size() - 1,
                                      static_cast<qsizetype>(p * values.size()))];
}

int serve(int burstEveryMs, int burstCount)
{
    camsim::SimulatorConfig config;
    config.ssdpEnabled = false;
    config.needsStartRecMode = false;
    config.liveViewPaddingSize = 12;
    camsim::CameraSimulator sim(config);
    if (!sim.start())
        return 1;
    QTextStream(stdout) << sim.actionListUrl().toString() << Qt::endl;
    QTimer bursts;
    if (burstEveryMs > 0) {
        QObject::connect(&bursts, &QTimer::timeout, &sim, [&] {
            camsim::StreamFault fault;
            fault.kind = camsim::StreamFault::Kind::Burst;
            fault.count = burstCount;
            sim.setStreamFault(fault);
        });
        bursts.start(burstEveryMs);
    }
    return QCoreApplication::exec();
}

// One pixel whose colour changes on request: a frame that costs the window's own work only.
class Pixel : public QQuickItem
{
public:
    explicit Pixel(QQuickItem *parent) : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
        setSize(QSizeF(1, 1));
    }
    void change()
    {
        m_light = !m_light;
        update();
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = old ? static_cast<QSGSimpleRectNode *>(old)
                         : new QSGSimpleRectNode(QRectF(0, 0, 1, 1), Qt::black);
        node->setColor(m_light ? Qt::darkGray : Qt::black);
        return node;
    }

private:
    bool m_light = false;
};

// Ten full-size decodes a second on one pooled worker, nothing else (and with a window,
// a frame at each of them).
int decodeFloor(int warmupSeconds, int seconds, bool withWindow)
{
    std::unique_ptr<QQuickWindow> window;
    Pixel *pixel = nullptr;
    if (withWindow) {
        window = std::make_unique<QQuickWindow>();
        window->resize(360, 640);
        window->setColor(Qt::black);
        pixel = new Pixel(window->contentItem());
        window->show();
    }
    int swaps = 0;
    if (window)
        QObject::connect(window.get(), &QQuickWindow::frameSwapped, [&swaps] { ++swaps; });
    QList<QByteArray> frames;
    for (quint32 i = 0; i < 30; ++i)
        frames.append(camsim::CameraSimulator::makeFrameJpeg(i, 0, QSize(640, 480), 70));
    QThreadPool worker;
    worker.setMaxThreadCount(1);
    std::vector<unsigned char> pixels;
    int next = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const QByteArray jpeg = frames.at(next++ % frames.size());
        worker.start([&pixels, jpeg] { jpegfloor::decode(jpeg, 8, pixels); });
        if (pixel)
            pixel->change();
    });
    tick.start(100);
    double cpuAtStart = 0;
    QElapsedTimer clock;
    QTimer::singleShot(warmupSeconds * 1000, [&] {
        cpuAtStart = cpuSeconds();
        swaps = 0;
        clock.start();
    });
    QTimer::singleShot((warmupSeconds + seconds) * 1000, [&] {
        tick.stop();
        worker.waitForDone();
        const double elapsed = clock.elapsed() / 1000.0;
        QTextStream out(stdout);
        out << (withWindow ? "window_floor_cpu_ms_per_s " : "decode_floor_cpu_ms_per_s ")
            << (cpuSeconds() - cpuAtStart) * 1000 / elapsed << Qt::endl;
        if (withWindow)
            out << "window_frames_per_s " << swaps / elapsed << Qt::endl;
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Sync and swap on this thread: the picture swapped is the one the display offered.
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption serveOption(QStringLiteral("serve"));
    const QCommandLineOption decodeFloorOption(QStringLiteral("decode-floor"));
    const QCommandLineOption withWindow(QStringLiteral("with-window"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QString(), QStringLiteral("n"),
                                     QStringLiteral("20"));
    const QCommandLineOption warmup(QStringLiteral("warmup-seconds"), QString(),
                                    QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption burstEvery(QStringLiteral("burst-every-ms"), QString(),
                                        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption burstCount(QStringLiteral("burst-count"), QString(),
                                        QStringLiteral("n"), QStringLiteral("10"));
    // The widest instructions the decoder may use (LiveViewJpeg::limitSimd), to compare.
    const QCommandLineOption simd(QStringLiteral("simd"), QString(), QStringLiteral("level"),
                                  QStringLiteral("3"));
    // The exposure aids switched on for the run.
    const QCommandLineOption aids(QStringLiteral("aids"), QString(), QStringLiteral("which"),
                                  QStringLiteral("none"));
    const QCommandLineOption paired(QStringLiteral("paired-aids"));
    const QCommandLineOption windowSeconds(QStringLiteral("window-seconds"), QString(),
                                           QStringLiteral("s"), QStringLiteral("2"));
    // Windows with aids on; as many and one more with them off, between.
    const QCommandLineOption windows(QStringLiteral("windows"), QString(), QStringLiteral("n"),
                                     QStringLiteral("16"));
    parser.addOptions({serveOption, decodeFloorOption, withWindow, seconds, warmup, burstEvery, burstCount,
                       simd, aids, paired, windowSeconds, windows});
    parser.process(app);
    LiveViewJpeg::limitSimd(parser.value(simd).toInt());
    if (parser.isSet(decodeFloorOption))
        return decodeFloor(parser.value(warmup).toInt(), parser.value(seconds).toInt(),
                           parser.isSet(withWindow));
    if (parser.isSet(serveOption))
        return serve(parser.value(burstEvery).toInt(), parser.value(burstCount).toInt());

    QProcess camera;
    camera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The camera goes with the measurement, also when the measurement is killed.
    camera.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    camera.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--serve"), QStringLiteral("--burst-every-ms"),
                  parser.value(burstEvery), QStringLiteral("--burst-count"),
                  parser.value(burstCount)});
    if (!camera.waitForReadyRead(10000))
        return 1;
    const QByteArray actionList = camera.readLine().trimmed();
    const auto description = DeviceDescription::parse(camsim::DescriptionDocument::make(
        {}, QStringLiteral("measure"), QUrl::fromEncoded(actionList)));
    Device device(*description);

    QQuickWindow window;
    window.resize(360, 640);
    LiveView panel(window.contentItem());
    panel.setSize(QSizeF(360, 640));
    window.show();
    // The histogram drawn as the application draws it, on the event thread.
    LiveViewHistogram histogram;
    const bool pairedRun = parser.isSet(paired);
    if (pairedRun || parser.value(aids) != QLatin1String("none")) {
        panel.showOrHideHistogram();
        histogram.setParentItem(window.contentItem());
        histogram.setSize(QSizeF(120, 64));
        histogram.setPosition(QPointF(8, 400));
        histogram.setLiveView(&panel);
    }
    if (pairedRun)
        panel.showOrHideHistogram(); // off until the first window with aids
    if (parser.value(aids) == QLatin1String("all")) {
        panel.showOrHideClipping();
        panel.showOrHidePeaking();
    }
    panel.startLiveView(&device);

    bool measuring = false;
    quint32 lastShown = 0;
    QList<qint64> ages;
    QList<qint64> *ageSink = &ages;
    int oks = 0;
    QObject::connect(&panel, &LiveView::liveViewResponseStatusUpdate, &app,
                     [&](const QString &status) { oks += status == QLatin1String("OK"); });
    int frames = 0;
    std::function<void()> afterSwap;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        ++frames;
        LiveViewDisplay *display = panel.liveViewDisplay();
        const auto stamp = measuring && display->visibleLayer() >= 0
            ? camsim::CameraSimulator::readFrameStamp(
                display->layer(display->visibleLayer()).source)
            : std::nullopt;
        if (stamp && stamp->frameNumber != lastShown) {
            lastShown = stamp->frameNumber;
            ageSink->append(QDateTime::currentMSecsSinceEpoch() - stamp->sendTimeMs);
        }
        if (afterSwap)
            afterSwap();
    });

    QTextStream out(stdout);
    if (pairedRun) {
        enum State { OFF, HISTOGRAM, ALL, STATES };
        const char *names[STATES] = {"off", "histogram", "all"};
        const auto setAids = [&](int state) {
            const bool h = state != OFF;
            const bool marks = state == ALL;
            if (panel.histogramOn() != h)
                panel.showOrHideHistogram();
            if (panel.clippingOn() != marks)
                panel.showOrHideClipping();
            if (panel.peakingOn() != marks)
                panel.showOrHidePeaking();
        };
        struct Window
        {
            int state;
            double seconds;
            double cpu;
            QMap<QString, double> threads;
        };
        const int onWindows = std::max(2, parser.value(windows).toInt());
        // A window runs from one frame swap to another, a whole number of refresh ticks
        // apart: cut anywhere else, a window would hold one frame more or less (10 % at
        // a second).
        const int windowFrames
            = std::max(5, int(std::lround(parser.value(windowSeconds).toDouble() * 10)));
        // The aids apply to pictures decoded from the next tick on, which show two ticks
        // later: the first ticks after a switch belong to neither window.
        const int settleFrames = 3;
        const auto stateOf = [](int window) {
            return window % 2 == 0 ? OFF : ((window / 2) % 2 == 0 ? HISTOGRAM : ALL);
        };
        QList<Window> results;
        std::array<QList<qint64>, STATES> agesOf;
        Window begin {};
        QElapsedTimer windowClock;
        int windowIndex = 0;
        int windowSwaps = -1;
        bool armed = false;
        std::function<void(int)> next;
        next = [&](int window) {
            if (window > 2 * onWindows) {
                out << "paired_window_frames " << windowFrames << "\n"
                    << "paired_windows_on " << onWindows << "\n";
                std::array<QList<double>, STATES> cpu;
                std::array<double, STATES> seconds {};
                std::array<QMap<QString, QList<double>>, STATES> added;
                for (qsizetype i = 0; i < results.size(); ++i) {
                    const Window &w = results.at(i);
                    cpu[size_t(w.state)] << w.cpu / w.seconds;
                    out << "paired_window " << names[w.state] << " " << w.cpu / w.seconds * 1000;
                    for (auto it = w.threads.begin(); it != w.threads.end(); ++it)
                        out << " " << it.key() << "=" << it.value() / w.seconds * 1000;
                    out << "\n";
                    seconds[size_t(w.state)] += w.seconds;
                    if (w.state == OFF)
                        continue;
                    const Window &before = results.at(i - 1);
                    const Window &after = results.at(i + 1);
                    const double off = (before.cpu / before.seconds + after.cpu / after.seconds) / 2;
                    out << "paired_ratio " << names[w.state] << " " << w.cpu / w.seconds / off
                        << "\n";
                    for (auto it = w.threads.begin(); it != w.threads.end(); ++it) {
                        added[size_t(w.state)][it.key()]
                            << (it.value() / w.seconds
                                - (before.threads.value(it.key()) / before.seconds
                                   + after.threads.value(it.key()) / after.seconds)
                                    / 2)
                                * 1000;
                    }
                }
                for (int st = 0; st < STATES; ++st) {
                    const QList<qint64> &a = agesOf[size_t(st)];
                    out << "cpu_ms_per_s_" << names[st] << " " << median(cpu[size_t(st)]) * 1000
                        << "\n"
                        << "age_ms_median_" << names[st] << " " << percentile(a, 0.5) << "\n"
                        << "age_ms_p99_" << names[st] << " " << percentile(a, 0.99) << "\n"
                        << "pictures_shown_per_s_" << names[st] << " "
                        << a.size() / seconds[size_t(st)] << "\n";
                    for (auto it = added[size_t(st)].begin(); it != added[size_t(st)].end(); ++it)
                        out << "added_ms_per_s_" << names[st] << "[" << it.key() << "] "
                            << median(it.value()) << "\n";
                }
                out.flush();
                camera.kill();
                camera.waitForFinished();
                app.quit();
                return;
            }
            windowIndex = window;
            windowSwaps = -settleFrames;
            armed = true;
            setAids(stateOf(window));
        };
        afterSwap = [&] {
            if (!armed)
                return;
            if (++windowSwaps == 0) {
                const int state = stateOf(windowIndex);
                ageSink = &agesOf[size_t(state)];
                measuring = true;
                begin = Window {state, 0, cpuSeconds(), cpuByThread()};
                windowClock.start();
                return;
            }
            if (windowSwaps < windowFrames)
                return;
            measuring = false;
            armed = false;
            Window w = begin;
            w.seconds = windowClock.nsecsElapsed() / 1e9;
            w.cpu = cpuSeconds() - begin.cpu;
            const QMap<QString, double> threads = cpuByThread();
            for (auto it = threads.begin(); it != threads.end(); ++it)
                w.threads[it.key()] = it.value() - begin.threads.value(it.key());
            results.append(w);
            next(windowIndex + 1);
        };
        // A run whose frames stop ends instead of waiting for ever.
        QTimer::singleShot((parser.value(warmup).toInt() + (2 * onWindows + 1) * (windowFrames + settleFrames) / 3) * 1000, &app, [&] {
            out << "paired run: the frames stopped" << Qt::endl;
            app.exit(1);
        });
        QTimer::singleShot(parser.value(warmup).toInt() * 1000, &app, [&] { next(0); });
        return app.exec();
    }
    double cpuAtStart = 0;
    double mainCpuAtStart = 0;
    QMap<QString, double> threadsAtStart;
    long rssAtStart = 0;
    QElapsedTimer clock;
    QTimer rssSamples;
    QObject::connect(&rssSamples, &QTimer::timeout, &app, [&] {
        out << "rss_kb t=" << clock.elapsed() / 1000 << "s " << residentKb() << Qt::endl;
    });
    QTimer::singleShot(parser.value(warmup).toInt() * 1000, &app, [&] {
        measuring = true;
        oks = 0;
        frames = 0;
        cpuAtStart = cpuSeconds();
        mainCpuAtStart = mainThreadCpuSeconds();
        threadsAtStart = cpuByThread();
        rssAtStart = residentKb();
        clock.start();
        rssSamples.start(10000);
    });
    QTimer::singleShot(
        (parser.value(warmup).toInt() + parser.value(seconds).toInt()) * 1000, &app, [&] {
            const double elapsed = clock.elapsed() / 1000.0;
            const QMap<QString, double> threads = cpuByThread();
            for (auto it = threads.begin(); it != threads.end(); ++it) {
                out << "cpu_ms_per_s_thread[" << it.key() << "] "
                    << (it.value() - threadsAtStart.value(it.key())) * 1000 / elapsed << "\n";
            }
            out << "seconds " << elapsed << "\n"
                << "pictures_received_per_s " << oks / elapsed << "\n"
                << "pictures_shown_per_s " << ages.size() / elapsed << "\n"
                << "frames_per_s " << frames / elapsed << "\n"
                << "age_ms_median " << percentile(ages, 0.5) << "\n"
                << "age_ms_p99 " << percentile(ages, 0.99) << "\n"
                << "age_ms_max " << percentile(ages, 1.0) << "\n"
                << "cpu_ms_per_s " << (cpuSeconds() - cpuAtStart) * 1000 / elapsed << "\n"
                << "cpu_ms_per_s_event_thread "
                << (mainThreadCpuSeconds() - mainCpuAtStart) * 1000 / elapsed << "\n"
                << "rss_kb_start " << rssAtStart << "\n"
                << "rss_kb_end " << residentKb() << Qt::endl;
            camera.kill();
            camera.waitForFinished();
            app.quit();
        });
    return app.exec();
}
