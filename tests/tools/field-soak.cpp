// A bad day at the tripod: the real application (root view, its modes, its window) runs
// one series mode after another against the simulated camera while a seeded schedule
// makes the camera fail in every way it can: each remote-API fault on the methods a
// series uses, each live view stream fault, postview faults, a Wi-Fi drop, a slow camera,
// the camera gone and back, its owner taking it out of remote shooting.
//   field-soak [--seconds N] [--phase-seconds P] [--seed S] [--verbose]
// Per mode it prints one verdict line; the run fails (exit 1) on a stall of the event
// thread, a picture the camera took that the application neither counted nor reported
// as failed, a success counted for a picture the camera never took, no recovery once
// the camera is back, or resident memory that keeps growing from round to round.
// Networked: run it inside scripts/netns.sh.
#include "../PlatformTestFolders.h"
#include "CameraSimulator.h"
#include "SorvaneAndroid.h"
#include "ane/intent/DesktopIntentExtension.h"
#include "ane/intent/IntentANE.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/PostviewFetcher.h"
#include "component/PostviewView.h"
#include "cameraremoteapi/example/DeviceConnectView.h"
#include "cameraremoteapi/example/LiveView.h"
#include "component/AutoBracketingButton.h"
#include "component/BracketingTypeButton.h"
#include "component/CaptureButton.h"
#include "component/IntervalShootButton.h"
#include "component/IntervalTimerSetting.h"
#include "component/MotionDetectorShootButton.h"
#include "component/I18n.h"
#include "mode/BracketingMode.h"
#include "mode/IntervalMode.h"
#include "mode/LiveViewCaptureMode.h"
#include "mode/MotionDetectorMode.h"
#include "view/RootView.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <functional>
#include <type_traits>
#include <utility>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

using camsim::ApiFault;
using camsim::CameraSimulator;
using camsim::PostviewFault;
using camsim::StreamFault;

namespace {

constexpr int STALL_LIMIT_MS = 500;
constexpr int RECOVERY_LIMIT_MS = 30000;
constexpr qint64 GROWTH_LIMIT_KB = 64 * 1024;
// Phases this long end with a quiet spell: QUIET_MS without failures, from QUIET_AFTER_MS
// after the last fault.
constexpr int QUIET_FROM_PHASE_MS = 20000;
constexpr int QUIET_AFTER_MS = 16000;
constexpr int QUIET_MS = 8000;
bool g_verbose = false;

qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

void note(const QString &line)
{
    if (g_verbose)
        std::fprintf(stderr, "  %s\n", qPrintable(line));
}

// The camera runs on a thread of its own, so that what it costs (making frames and
// postviews) is not charged to the application's event thread, which the watchdog times.
class SimThread
{
public:
    explicit SimThread(const camsim::SimulatorConfig &config)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        run([&] { m_sim = new CameraSimulator(config); });
    }
    ~SimThread()
    {
        run([&] { delete m_sim; });
        m_thread.quit();
        m_thread.wait();
    }
    // Runs `f` on the camera's thread and waits for it; the time it took is a deliberate
    // block of the event thread, not a stall of the application.
    template<typename F> auto call(F f) -> decltype(f(std::declval<CameraSimulator &>()))
    {
        using R = decltype(f(std::declval<CameraSimulator &>()));
        QElapsedTimer t;
        t.start();
        if constexpr (std::is_void_v<R>) {
            run([&] { f(*m_sim); });
            m_blockedMs += t.elapsed();
        } else {
            R r {};
            run([&] { r = f(*m_sim); });
            m_blockedMs += t.elapsed();
            return r;
        }
    }
    qint64 takeBlockedMs() { return std::exchange(m_blockedMs, 0); }

private:
    void run(const std::function<void()> &f)
    {
        QMetaObject::invokeMethod(&m_context, f, Qt::BlockingQueuedConnection);
    }
    QThread m_thread;
    QObject m_context;
    CameraSimulator *m_sim = nullptr;
    qint64 m_blockedMs = 0;
};

// Ticks every 20 ms on the event thread and keeps the longest gap between two ticks.
class Watchdog : public QObject
{
public:
    explicit Watchdog(SimThread *sim)
        : m_sim(sim)
    {
        m_timer.setInterval(20);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_since.restart() - m_sim->takeBlockedMs();
            if (gap > m_worst) {
                m_worst = gap;
                m_worstWhere = m_where;
            }
            m_phaseWorst = qMax(m_phaseWorst, gap);
            if (gap > STALL_LIMIT_MS)
                ++m_stalls;
        });
        m_since.start();
        m_timer.start();
    }
    void beginPhase(const QString &where)
    {
        m_where = where;
        m_phaseWorst = 0;
    }
    qint64 phaseWorst() const { return m_phaseWorst; }
    qint64 worst() const { return m_worst; }
    QString worstWhere() const { return m_worstWhere; }
    int stalls() const { return m_stalls; }

private:
    SimThread *m_sim;
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_worst = 0;
    qint64 m_phaseWorst = 0;
    QString m_where = QStringLiteral("start-up");
    QString m_worstWhere;
    int m_stalls = 0;
};

// Lets the event loop run until `done` holds or `ms` have passed.
bool waitFor(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    tick.start();
    loop.exec();
    return done();
}

void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

// What goes wrong with the camera, one kind at a time; the schedule deals them from a
// shuffled deck so a run goes through every kind before it repeats one.
struct Fault
{
    enum class What {
        Api,
        Stream,
        Postview,
        WifiDrop,
        SlowCamera,
        Gone,
        LeavesRemote,
        Restart, // the photographer stops the series and starts it again at once
    } what;
    QString method;
    ApiFault api;
    StreamFault stream;
    PostviewFault postview;
    QString describe() const
    {
        switch (what) {
        case What::Api:
            return QStringLiteral("api %1 kind %2 delay %3 times %4")
                .arg(method)
                .arg(int(api.kind))
                .arg(api.delayMs)
                .arg(api.times);
        case What::Stream:
            return QStringLiteral("stream kind %1").arg(int(stream.kind));
        case What::Postview:
            return QStringLiteral("postview kind %1").arg(int(postview.kind));
        case What::WifiDrop:
            return QStringLiteral("wifi drop");
        case What::SlowCamera:
            return QStringLiteral("slow camera");
        case What::Gone:
            return QStringLiteral("camera gone");
        case What::LeavesRemote:
            return QStringLiteral("camera leaves remote shooting");
        case What::Restart:
            return QStringLiteral("series stopped and started again");
        }
        return QString();
    }
};

struct Tally
{
    int counted = 0; // successes the application counted
    int failed = 0; // failures it reported
    int cutOff = 0; // picture requests a stop the rules call for left unanswered
    int restarts = 0; // series the soak started again (as the user would)
};

class Soak : public QObject
{
public:
    Soak(SimThread *sim, RootView *view, DesktopIntentExtension *desktop, quint32 seed,
         int phaseSeconds)
        : m_sim(sim)
        , m_view(view)
        , m_random(seed)
        , m_phaseMs(phaseSeconds * 1000)
        , m_watchdog(sim)
    {
        connect(desktop, &DesktopIntentExtension::toastRequested, this,
                [this](const QString &text, int) { onToast(text); });
        connect(view->postview()->fetcher(), &PostviewFetcher::pictureFetched, this,
                [this](const PostviewFetcher::Picture &picture) {
                    m_lastPostview = CameraSimulator::readPostviewNumber(picture.jpeg).value_or(0);
                });
    }

    bool connectFirst()
    {
        m_view->start();
        return waitFor([this] { return m_view->state() == QLatin1String("NORMAL"); }, 30000);
    }

    bool runPhase(const QString &mode, int round);
    int stalls() const { return m_watchdog.stalls(); }
    const Watchdog &watchdog() const { return m_watchdog; }
    QStringList coverage() const { return m_dealt; }

private:
    void onToast(const QString &text)
    {
        note(QStringLiteral("toast: ") + text);
        if (text == I18n::text(QStringLiteral("NO_RESPONSE_FROM_DEVICE")))
            ++m_tally.failed;
        else if (text == I18n::text(QStringLiteral("SAVE_CAPTURE_IMAGE_COMPLETE")))
            ++m_captureSaved;
        else if (text == I18n::text(QStringLiteral("SAVE_CAPTURE_IMAGE_FAIL")))
            ++m_captureFailed;
    }

    QList<Fault> deck(const QString &mode);
    Fault deal(const QString &mode);
    void inject(const Fault &f, int holdMs, bool clearAfter);
    void clearFaults();
    bool enterMode(const QString &mode);
    void startSeries(const QString &mode);
    bool seriesRunning(const QString &mode) const;
    void keepSeriesGoing(const QString &mode);
    bool stopSeries(const QString &mode);
    void stopNow(const QString &mode);
    quint32 appFrame() const
    {
        LiveView *lv = m_view->liveView();
        if (!lv)
            return 0;
        const auto stamp = CameraSimulator::readFrameStamp(lv->getJpegByteArray());
        return stamp ? stamp->frameNumber : 0;
    }
    Device *device() const { return m_view->device(); }
    bool pictureInFlight() const
    {
        return device() && !device()->isForceStopped()
            && device()->isWaitingFor(QStringLiteral("actTakePicture"));
    }
    template<typename M> M *modeAs(const QString &name) const
    {
        return qobject_cast<M *>(m_view->mode(name));
    }
    void watchMode(const QString &name);

    SimThread *m_sim;
    RootView *m_view;
    QRandomGenerator m_random;
    int m_phaseMs;
    Watchdog m_watchdog;
    QHash<QString, QList<Fault>> m_decks;
    QStringList m_dealt;
    QSet<QString> m_watched;
    Tally m_tally;
    int m_captureSaved = 0;
    int m_captureFailed = 0;
    int m_capturesAsked = 0;
    int m_progress = 0; // pictures counted or captures saved: the series goes on
    QString m_phaseMode;
    QElapsedTimer m_sinceFault;
    int m_expectedEnds = 0; // full stops the rules call for, not yet seen
    bool m_wasRunning = false;
    bool m_bracketingAlerted = false;
    bool m_bracketingStoppedByUs = false;
    int m_bracketingSteps = 0;
    int m_bracketingCounted = 0;
    int m_bracketingSeries = 0;
    int m_lastPostview = 0; // the number of the picture whose postview came last
    QStringList m_problems;
};

QList<Fault> Soak::deck(const QString &mode)
{
    QStringList methods {QStringLiteral("getEvent"), QStringLiteral("startLiveview"),
                         QStringLiteral("stopLiveview")};
    if (mode == QLatin1String("INTERVAL") || mode == QLatin1String("MOTION_DETECTOR"))
        methods << QStringLiteral("actTakePicture") << QStringLiteral("actTakePicture")
                << QStringLiteral("setShootMode");
    if (mode == QLatin1String("BRACKETING"))
        methods << QStringLiteral("actTakePicture") << QStringLiteral("setExposureCompensation")
                << QStringLiteral("setIsoSpeedRate");
    QList<Fault> out;
    for (const QString &method : methods) {
        for (int k = 0; k <= int(ApiFault::Kind::DropBeforeAnswer); ++k) {
            Fault f {Fault::What::Api, method, {}, {}, {}};
            f.api.kind = ApiFault::Kind(k);
            f.api.errorCode = 40401; // "Camera Not Ready"
            f.api.errorText = QStringLiteral("Camera Not Ready");
            out.append(f);
        }
    }
    for (int k = int(StreamFault::Kind::BadCommonHeader); k <= int(StreamFault::Kind::NoFirstData);
         ++k) {
        Fault f {Fault::What::Stream, {}, {}, {}, {}};
        f.stream.kind = StreamFault::Kind(k);
        f.stream.count = 20;
        f.stream.chunkBytes = 97;
        out.append(f);
    }
    if (mode != QLatin1String("LIVEVIEW_CAPTURE")) {
        for (int k = int(PostviewFault::Kind::Delay); k <= int(PostviewFault::Kind::ManyScans); ++k) {
            Fault f {Fault::What::Postview, {}, {}, {}, {}};
            f.postview.kind = PostviewFault::Kind(k);
            f.postview.delayMs = 3000;
            f.postview.bytes = 9 * 1024 * 1024;
            out.append(f);
        }
    }
    for (auto what : {Fault::What::WifiDrop, Fault::What::SlowCamera, Fault::What::Gone,
                      Fault::What::Gone})
        out.append(Fault {what, {}, {}, {}, {}});
    out.append(Fault {Fault::What::LeavesRemote, {}, {}, {}, {}});
    if (mode != QLatin1String("LIVEVIEW_CAPTURE")) {
        for (int i = 0; i < 3; ++i)
            out.append(Fault {Fault::What::Restart, {}, {}, {}, {}});
    }
    // Fisher-Yates with the run's generator, so a seed gives the same run.
    for (qsizetype i = out.size() - 1; i > 0; --i)
        out.swapItemsAt(i, m_random.bounded(int(i + 1)));
    return out;
}

Fault Soak::deal(const QString &mode)
{
    QList<Fault> &d = m_decks[mode];
    if (d.isEmpty())
        d = deck(mode);
    Fault f = d.takeLast();
    if (f.what == Fault::What::Api) {
        static const int times[] = {1, 2, 3, -1};
        f.api.times = times[m_random.bounded(4)];
        // Delays on both sides of the call's 10 s and the live view start's 5 s time-out.
        static const int delays[] = {300, 1500, 4000, 6000, 11000};
        f.api.delayMs = delays[m_random.bounded(5)];
    }
    m_dealt.append(mode + QLatin1Char(' ') + f.describe());
    return f;
}

void Soak::clearFaults()
{
    m_sinceFault.start();
    m_sim->call([](CameraSimulator &s) {
        s.clearApiFaults();
        s.setStreamFault(StreamFault());
        s.setPostviewFault(PostviewFault());
        s.setPictureConfirmMs(-1);
    });
}

void Soak::inject(const Fault &f, int holdMs, bool clearAfter)
{
    note(QStringLiteral("fault: %1 for %2 ms").arg(f.describe()).arg(clearAfter ? holdMs : -1));
    switch (f.what) {
    case Fault::What::Api:
        m_sim->call([&](CameraSimulator &s) { s.setApiFault(f.method, f.api); });
        break;
    case Fault::What::Stream:
        m_sim->call([&](CameraSimulator &s) { s.setStreamFault(f.stream); });
        break;
    case Fault::What::Postview:
        m_sim->call([&](CameraSimulator &s) { s.setPostviewFault(f.postview); });
        break;
    case Fault::What::WifiDrop:
        m_sim->call([](CameraSimulator &s) {
            // Calls get no answer; the long poll, which waits for ever by the rules, loses
            // its connection, as a real one does once the camera gives up on it.
            ApiFault silent;
            silent.kind = ApiFault::Kind::NoAnswer;
            s.setApiFault(QStringLiteral("*"), silent);
            ApiFault lost;
            lost.kind = ApiFault::Kind::CloseConnection;
            s.setApiFault(QStringLiteral("getEvent"), lost);
            s.setStreamFault({StreamFault::Kind::Stall});
        });
        break;
    case Fault::What::SlowCamera:
        m_sim->call([](CameraSimulator &s) {
            ApiFault slow;
            slow.kind = ApiFault::Kind::Delay;
            slow.delayMs = 2500;
            s.setApiFault(QStringLiteral("*"), slow);
            s.setPictureConfirmMs(2000);
        });
        break;
    case Fault::What::Gone:
        m_sim->call([](CameraSimulator &s) { s.stop(); });
        pause(holdMs);
        if (!m_sim->call([](CameraSimulator &s) { return s.start(); }))
            m_problems.append(QStringLiteral("the simulator could not start again"));
        return;
    case Fault::What::Restart:
        if (m_view->state() == m_phaseMode && seriesRunning(m_phaseMode)) {
            // A picture still out when the series stops is nobody's, by the rules.
            if (pictureInFlight())
                ++m_tally.cutOff;
            stopNow(m_phaseMode);
            startSeries(m_phaseMode);
            m_wasRunning = seriesRunning(m_phaseMode);
        }
        pause(holdMs);
        return;
    case Fault::What::LeavesRemote:
        ++m_expectedEnds;
        // The full stop drops the answer of a picture still out: nobody's, by the rules.
        if (pictureInFlight())
            ++m_tally.cutOff;
        m_sim->call([](CameraSimulator &s) { s.leaveRemoteShooting(); });
        // The rules: the application stops and offers to connect; the user taps it.
        if (!waitFor([this] { return m_view->state() == QLatin1String("DEVICE_RECONNECT"); },
                     RECOVERY_LIMIT_MS)) {
            m_problems.append(QStringLiteral("leaving remote shooting did not reach the connect "
                                             "screen"));
            return;
        }
        ++m_tally.restarts;
        m_view->deviceConnectView()->startConnect();
        return;
    }
    if (!clearAfter)
        return;
    pause(holdMs);
    clearFaults();
    if (f.what == Fault::What::Api && f.method == QLatin1String("getEvent")
        && f.api.kind == ApiFault::Kind::NoAnswer) {
        // The long poll may be held for ever by the rules, so a camera that swallowed one
        // is back only once it drops that connection: it restarts.
        m_sim->call([](CameraSimulator &s) { s.stop(); });
        pause(300);
        m_sim->call([](CameraSimulator &s) { s.start(); });
    }
}

void Soak::watchMode(const QString &name)
{
    if (m_watched.contains(name))
        return;
    ModeView *mode = m_view->mode(name);
    if (!mode)
        return;
    m_watched.insert(name);
    connect(mode, &ModeView::alertRequested, this, [this](const QString &message, bool) {
        note(QStringLiteral("alert: ") + message);
        if (message == I18n::text(QStringLiteral("JUST_NO_RESPONSE_FROM_DEVICE")))
            ++m_tally.failed;
    });
    if (auto *interval = qobject_cast<IntervalMode *>(mode)) {
        connect(interval, &IntervalMode::statusChanged, this, [this, interval, last = 0]() mutable {
            const int now = interval->shootSuccessCount();
            if (now > last) {
                m_tally.counted += now - last;
                m_progress += now - last;
            }
            last = now;
        });
    } else if (auto *motion = qobject_cast<MotionDetectorMode *>(mode)) {
        connect(motion, &MotionDetectorMode::shootSuccessCountLabelChanged, this,
                [this, motion, last = 0]() mutable {
                    const int now = motion->shootSuccessCountLabel().toInt();
                    if (now > last) {
                        m_tally.counted += now - last;
                        m_progress += now - last;
                    }
                    last = now;
                });
    } else if (auto *bracketing = qobject_cast<BracketingMode *>(mode)) {
        // A series ends after its last step, on a failure (with its alert) or when stopped.
        // Counted as the series counts them, step by step: a full stop ends a series
        // without its end message, and its pictures count all the same.
        connect(bracketing, &ModeView::seriesStarted, this, [this] {
            m_bracketingAlerted = m_bracketingStoppedByUs = false;
            ++m_bracketingSeries;
            m_bracketingSteps = 0;
            m_bracketingCounted = 0;
        });
        connect(bracketing, &BracketingMode::stepChanged, this, [this, bracketing] {
            const QStringList parts = bracketing->stepLabel().split(QStringLiteral(" / "));
            if (parts.size() != 2)
                return;
            m_bracketingSteps = parts.at(1).toInt();
            // Step k starts once k - 1 pictures are in.
            const int done = parts.at(0).toInt() - 1;
            if (done > m_bracketingCounted) {
                m_tally.counted += done - m_bracketingCounted;
                m_progress += done - m_bracketingCounted;
                m_bracketingCounted = done;
            }
        });
        connect(bracketing, &ModeView::alertRequested, this,
                [this] { m_bracketingAlerted = true; });
        connect(bracketing, &ModeView::seriesEnded, this, [this](int pictures) {
            if (pictures > m_bracketingCounted) {
                m_tally.counted += pictures - m_bracketingCounted;
                m_progress += pictures - m_bracketingCounted;
            }
            m_bracketingCounted = pictures;
            // A failure's alert follows its end within the same event.
            const int steps = m_bracketingSteps;
            const bool byUs = m_bracketingStoppedByUs;
            QTimer::singleShot(0, this, [this, pictures, steps, byUs, series = m_bracketingSeries] {
                const bool alerted = m_bracketingAlerted || m_bracketingSeries != series;
                if (!alerted && !byUs && pictures < steps)
                    m_problems.append(QStringLiteral("a bracketing series ended after %1 of %2 "
                                                     "pictures without an alert")
                                          .arg(pictures)
                                          .arg(steps));
            });
        });
    } else if (auto *capture = qobject_cast<LiveViewCaptureMode *>(mode)) {
        connect(capture, &LiveViewCaptureMode::captureFinished, this, [this](const QString &path) {
            if (path.isEmpty())
                return;
            ++m_progress;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || !CameraSimulator::readFrameStamp(file.readAll()))
                m_problems.append(QStringLiteral("a capture saved no live view frame: ") + path);
            file.close();
            file.remove(); // the soak keeps the disk as it found it
        });
    }
}

bool Soak::enterMode(const QString &mode)
{
    if (m_view->state() == QLatin1String("DEVICE_RECONNECT")
        && !waitFor([this] { return m_view->state() == QLatin1String("NORMAL"); },
                    RECOVERY_LIMIT_MS))
        return false;
    m_view->onModeSelected(mode);
    watchMode(mode);
    return m_view->state() == mode;
}

void Soak::startSeries(const QString &mode)
{
    if (m_view->state() != mode)
        return;
    if (auto *interval = modeAs<IntervalMode>(mode)) {
        if (interval->shootButton()->isStarted())
            return;
        // Mostly the minimum interval, the busiest; sometimes 5 s.
        interval->intervalTimerSetting()->open(interval->currentIntervalTime());
        interval->intervalTimerSetting()->setSelectedIndex(m_random.bounded(10) < 7 ? 0 : 1);
        interval->intervalTimerSetting()->confirm();
        interval->shootButton()->click();
    } else if (auto *bracketing = modeAs<BracketingMode>(mode)) {
        if (bracketing->shootButton()->isStarted())
            return;
        const int type = m_random.bounded(4);
        if (type >= 2 && device() && device()->status()
            && device()->status()->currentIsoSpeedRate() == QLatin1String("AUTO"))
            device()->setIsoSpeedRate(QStringLiteral("400"));
        bracketing->bracketingTypeButton()->selectItem(type);
        bracketing->shootButton()->click();
    } else if (auto *motion = modeAs<MotionDetectorMode>(mode)) {
        if (!motion->shootButton()->isStarted())
            motion->shootButton()->click();
    } else if (auto *capture = modeAs<LiveViewCaptureMode>(mode)) {
        if (capture->captureButton()->isEnabled()) {
            ++m_capturesAsked;
            capture->captureButton()->click();
        }
    }
}

bool Soak::seriesRunning(const QString &mode) const
{
    if (auto *interval = modeAs<IntervalMode>(mode))
        return interval->shootButton()->isStarted();
    if (auto *bracketing = modeAs<BracketingMode>(mode))
        return bracketing->shootButton()->isStarted();
    if (auto *motion = modeAs<MotionDetectorMode>(mode))
        return motion->shootButton()->isStarted();
    return true;
}

// A series that the rules end (a failed bracketing step, a reconnect) is started again,
// as the photographer would; the live view capture is a tap a second.
void Soak::keepSeriesGoing(const QString &mode)
{
    if (m_view->state() == QLatin1String("NORMAL") && m_view->device()) {
        if (!enterMode(mode))
            return;
    }
    if (m_view->state() != mode)
        return;
    const bool running = seriesRunning(mode);
    // The interval and motion detector series end only when stopped: by the user, or by
    // the full stop of a camera that left remote shooting.
    const bool endsOnlyWhenStopped
        = mode == QLatin1String("INTERVAL") || mode == QLatin1String("MOTION_DETECTOR");
    if (endsOnlyWhenStopped && m_wasRunning && !running) {
        if (m_expectedEnds > 0)
            --m_expectedEnds;
        else
            m_problems.append(QStringLiteral("the series ended by itself"));
    }
    if (!running || mode == QLatin1String("LIVEVIEW_CAPTURE")) {
        if (mode != QLatin1String("LIVEVIEW_CAPTURE"))
            ++m_tally.restarts;
        startSeries(mode);
    }
    m_wasRunning = seriesRunning(mode);
}

void Soak::stopNow(const QString &mode)
{
    m_wasRunning = false;
    m_bracketingStoppedByUs = true;
    if (auto *interval = modeAs<IntervalMode>(mode))
        interval->shootButton()->click();
    else if (auto *bracketing = modeAs<BracketingMode>(mode))
        bracketing->shootButton()->click();
    else if (auto *motion = modeAs<MotionDetectorMode>(mode))
        motion->shootButton()->click();
}

bool Soak::stopSeries(const QString &mode)
{
    // The last request's answer first: a stop while it is out would leave its picture
    // to no one, which the rules allow but the tally could not tell from a lost one.
    if (!waitFor([this] { return !pictureInFlight(); }, 25000))
        m_problems.append(QStringLiteral("a picture request stayed unanswered for 25 s"));
    if (seriesRunning(mode) && mode != QLatin1String("LIVEVIEW_CAPTURE"))
        stopNow(mode);
    if (pictureInFlight())
        ++m_tally.cutOff;
    // What the camera still owes arrives (or fails) before the tally is made.
    waitFor([this] { return !pictureInFlight(); }, 25000);
    pause(300);
    return !seriesRunning(mode) || mode == QLatin1String("LIVEVIEW_CAPTURE");
}

bool Soak::runPhase(const QString &mode, int round)
{
    const QString where = QStringLiteral("%1 round %2").arg(mode).arg(round);
    m_watchdog.beginPhase(where);
    m_phaseMode = mode;
    m_tally = Tally();
    m_problems.clear();
    m_progress = 0;
    m_captureSaved = m_captureFailed = m_capturesAsked = 0;
    const int faultsBefore = m_dealt.size();
    const int picturesBefore = m_sim->call([](CameraSimulator &s) { return s.picturesTaken(); });
    m_sim->call([&](CameraSimulator &s) {
        s.clearLog(); // the log is the camera's memory, not the application's
        s.setLiveViewScene(mode == QLatin1String("MOTION_DETECTOR")
                               ? camsim::SimulatorConfig::Scene::MovingObject
                               : camsim::SimulatorConfig::Scene::Counter);
    });
    bool ok = enterMode(mode);
    if (!ok)
        m_problems.append(QStringLiteral("could not enter the mode"));
    m_expectedEnds = 0;
    startSeries(mode);
    m_wasRunning = seriesRunning(mode);

    // Faults, one after another, each held a while and then cleared.
    QElapsedTimer phase;
    phase.start();
    QTimer keepGoing;
    keepGoing.setInterval(1000);
    connect(&keepGoing, &QTimer::timeout, this, [&] { keepSeriesGoing(mode); });
    keepGoing.start();
    while (ok && phase.elapsed() < m_phaseMs) {
        // Now and then two at once: a fault that only sets up is left on under the next.
        const Fault f = deal(mode);
        const bool swallowsPoll = f.what == Fault::What::Api
            && f.method == QLatin1String("getEvent") && f.api.kind == ApiFault::Kind::NoAnswer;
        const bool layered = (f.what == Fault::What::Api && !swallowsPoll)
            || f.what == Fault::What::Stream || f.what == Fault::What::Postview;
        if (layered && m_random.bounded(3) == 0) {
            inject(f, 0, false);
            continue;
        }
        const bool long_ = f.what == Fault::What::Gone || f.what == Fault::What::WifiDrop;
        inject(f, long_ ? 1000 + m_random.bounded(14000) : 500 + m_random.bounded(4500), true);
        pause(300 + m_random.bounded(1500));
    }
    clearFaults();

    // The camera is back: the live view and the series go on by themselves.
    QElapsedTimer recovery;
    recovery.start();
    const quint32 appFrameAtCalm = appFrame();
    const bool back = waitFor(
        [&] {
            return m_view->state() == mode && appFrame() > appFrameAtCalm
                && !m_view->cameraNotAnswering();
        },
        RECOVERY_LIMIT_MS);
    if (!back)
        m_problems.append(QStringLiteral("no live view or no answer %1 s after the camera was "
                                         "back (state %2, frame %3 -> %4, banner %5)")
                              .arg(RECOVERY_LIMIT_MS / 1000)
                              .arg(m_view->state())
                              .arg(appFrameAtCalm)
                              .arg(appFrame())
                              .arg(m_view->cameraNotAnswering()));
    const int progressAtCalm = m_progress;
    if (!waitFor([&] { return m_progress > progressAtCalm; }, RECOVERY_LIMIT_MS))
        m_problems.append(QStringLiteral("the series did not go on within %1 s of the camera's "
                                         "return")
                              .arg(RECOVERY_LIMIT_MS / 1000));
    const qint64 recoveredMs = recovery.elapsed();
    if (m_phaseMs >= QUIET_FROM_PHASE_MS) {
        // Once every call made under a fault has had its outcome (10 s time-outs, the
        // postview's 15 s deadline), a camera that answers everything sees no failure.
        pause(int(qMax<qint64>(0, QUIET_AFTER_MS - m_sinceFault.elapsed())));
        const int failedBefore = m_tally.failed + m_captureFailed;
        pause(QUIET_MS);
        if (m_tally.failed + m_captureFailed > failedBefore)
            m_problems.append(QStringLiteral("%1 failure(s) reported while the camera answered "
                                             "everything")
                                  .arg(m_tally.failed + m_captureFailed - failedBefore));
    }
    keepGoing.stop();
    if (!stopSeries(mode))
        m_problems.append(QStringLiteral("the series did not stop"));
    m_view->onModeSelected(QStringLiteral("NORMAL"));

    // The newest picture's postview comes, whatever the faults did to the ones before.
    const int newest = m_sim->call([](CameraSimulator &s) { return s.picturesTaken(); });
    if (mode != QLatin1String("LIVEVIEW_CAPTURE") && newest > picturesBefore
        && !waitFor([&] { return m_lastPostview >= newest; }, RECOVERY_LIMIT_MS))
        m_problems.append(QStringLiteral("the newest picture's postview (%1) did not come; the "
                                         "last was %2")
                              .arg(newest)
                              .arg(m_lastPostview));

    const int taken
        = m_sim->call([](CameraSimulator &s) { return s.picturesTaken(); }) - picturesBefore;
    if (mode != QLatin1String("LIVEVIEW_CAPTURE")) {
        if (m_tally.counted > taken)
            m_problems.append(QStringLiteral("%1 pictures counted but the camera took %2")
                                  .arg(m_tally.counted)
                                  .arg(taken));
        if (taken > m_tally.counted + m_tally.failed + m_tally.cutOff)
            m_problems.append(QStringLiteral("the camera took %1 pictures; counted %2, failures "
                                             "reported %3, cut off by a stop %4")
                                  .arg(taken)
                                  .arg(m_tally.counted)
                                  .arg(m_tally.failed)
                                  .arg(m_tally.cutOff));
    } else if (m_captureSaved + m_captureFailed != m_capturesAsked) {
        m_problems.append(QStringLiteral("%1 captures asked, %2 saved, %3 failed")
                              .arg(m_capturesAsked)
                              .arg(m_captureSaved)
                              .arg(m_captureFailed));
    }
    if (m_watchdog.phaseWorst() > STALL_LIMIT_MS)
        m_problems.append(QStringLiteral("the event thread stalled for %1 ms")
                              .arg(m_watchdog.phaseWorst()));

    const bool pass = m_problems.isEmpty();
    QString detail = mode == QLatin1String("LIVEVIEW_CAPTURE")
        ? QStringLiteral("captures %1 saved %2 failed %3")
              .arg(m_capturesAsked)
              .arg(m_captureSaved)
              .arg(m_captureFailed)
        : QStringLiteral("camera took %1 counted %2 failed %3 cut-off %4 restarts %5")
              .arg(taken)
              .arg(m_tally.counted)
              .arg(m_tally.failed)
              .arg(m_tally.cutOff)
              .arg(m_tally.restarts);
    note(QStringLiteral("phase end: state %1, running %2").arg(m_view->state()).arg(seriesRunning(mode)));
    std::printf("%-28s %s  faults %lld  %s  recovered %lld ms  worst gap %lld ms  rss %lld MiB\n",
                qPrintable(where), pass ? "PASS" : "FAIL", qint64(m_dealt.size() - faultsBefore),
                qPrintable(detail), recoveredMs, m_watchdog.phaseWorst(), residentKb() / 1024);
    for (const QString &p : std::as_const(m_problems))
        std::printf("    %s\n", qPrintable(p));
    if (!pass) {
        for (qsizetype i = faultsBefore; i < m_dealt.size(); ++i)
            std::printf("    fault %s\n", qPrintable(m_dealt.at(i)));
    }
    std::fflush(stdout);
    return pass;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariable("SORVANE_IN_NETNS") != QLatin1String("1")) {
        std::fprintf(stderr, "field-soak: networked, run it inside scripts/netns.sh\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PlatformTestFolders folders;
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("Time under faults, in all."),
                                           QStringLiteral("n"), QStringLiteral("120"));
    const QCommandLineOption phaseOption(QStringLiteral("phase-seconds"),
                                         QStringLiteral("Time under faults per mode."),
                                         QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Schedule seed."),
                                        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Print every fault, toast and alert."));
    const QCommandLineOption modesOption(QStringLiteral("modes"),
                                         QStringLiteral("Modes to run, comma-separated."),
                                         QStringLiteral("list"),
                                         QStringLiteral("INTERVAL,BRACKETING,MOTION_DETECTOR,"
                                                        "LIVEVIEW_CAPTURE"));
    parser.addOptions({secondsOption, phaseOption, seedOption, verboseOption, modesOption});
    parser.process(application);
    g_verbose = parser.isSet(verboseOption);
    const int seconds = qMax(1, parser.value(secondsOption).toInt());
    const int phaseSeconds = qMax(1, parser.value(phaseOption).toInt());
    const quint32 seed = parser.value(seedOption).toUInt();
    if (!folders.isValid()) {
        std::fprintf(stderr, "field-soak: no temporary home\n");
        return 2;
    }

    camsim::SimulatorConfig config;
    config.httpPort = 0; // kept across the camera's stop and start
    SimThread sim(config);
    if (!sim.call([](CameraSimulator &s) { return s.start(); })) {
        std::fprintf(stderr, "field-soak: the simulator did not start\n");
        return 2;
    }

    auto extension = std::make_unique<DesktopIntentExtension>();
    DesktopIntentExtension *desktop = extension.get();
    IntentANE bridge(std::move(extension));
    SorvaneAndroid::setIntentANE(&bridge);
    int failures = 0;
    {
        SorvaneAndroid app;
        RootView rootView(&app, RootView::defaultModes());
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setInitialProperties({{QStringLiteral("rootView"), QVariant::fromValue(&rootView)},
                                     {QStringLiteral("dp"), 1.0}});
        engine.load(QUrl(QStringLiteral("qrc:/Sorvane/view/Main.qml")));
        if (engine.rootObjects().isEmpty()) {
            std::fprintf(stderr, "field-soak: no window\n");
            return 2;
        }
        Soak soak(&sim, &rootView, desktop, seed, phaseSeconds);
        if (!soak.connectFirst()) {
            std::fprintf(stderr, "field-soak: the camera was never ready\n");
            return 1;
        }
        const QStringList modes = parser.value(modesOption).split(QLatin1Char(','));
        const int rounds = qMax(1, seconds / (phaseSeconds * int(modes.size())));
        const qint64 rssStart = residentKb();
        qint64 rssAfterFirst = 0;
        for (int round = 1; round <= rounds; ++round) {
            for (const QString &mode : modes) {
                if (!soak.runPhase(mode, round))
                    ++failures;
            }
            if (round == 1)
                rssAfterFirst = residentKb();
        }
        const qint64 rssEnd = residentKb();
#if defined(__SANITIZE_ADDRESS__)
        const bool memoryChecked = false; // the sanitizer holds freed memory back
#else
        const bool memoryChecked = rounds > 1;
#endif
        const bool memoryOk = !memoryChecked || rssEnd - rssAfterFirst <= GROWTH_LIMIT_KB;
        if (!memoryOk)
            ++failures;
        std::printf("memory: rss at start %lld MiB, after round 1 %lld MiB, at end %lld MiB%s\n",
                    rssStart / 1024, rssAfterFirst / 1024, rssEnd / 1024,
                    memoryChecked ? (memoryOk ? "" : "  FAIL: grows from round to round")
                                  : "  (not judged)");
        const QStringList dealt = soak.coverage();
        std::printf("field-soak: %s  seed %u  %d round(s) of %d s per mode  %lld faults  worst "
                    "gap %lld ms (%s)\n",
                    failures == 0 ? "PASS" : "FAIL", seed, rounds, phaseSeconds,
                    qint64(dealt.size()), soak.watchdog().worst(),
                    qPrintable(soak.watchdog().worstWhere()));
        std::fflush(stdout);
        rootView.deactivate();
        pause(200);
    }
    SorvaneAndroid::setIntentANE(nullptr);
    return failures == 0 ? 0 : 1;
}
