// Spacing of the interval mode's picture requests as the camera receives them: a series
// at a fixed interval and one at the minimum interval, each against the schedule the
// mode promises. Fixed interval: each request one interval after the previous request;
// the total drift is how far the last request is from first + (n - 1) intervals.
// Minimum interval: each request at the previous picture's answer, or at the idle
// check (every 500 ms) that first found the camera idle. The camera runs in a child
// process with its own event loop and stamps each arrival with the monotonic clock.
//   interval-measure [--interval-seconds 5] [--shots 20] [--liveview]
// --liveview runs the live view in a window meanwhile, as the application does.
// Networked: run it inside scripts/netns.sh. The child is the same program with --serve.
#include "CameraSimulator.h"
#include "DescriptionDocument.h"
#include "SorvaneAndroid.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/example/LiveView.h"
#include "component/IntervalTimerSetting.h"
#include "mode/IntervalMode.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

namespace {

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int serve()
{
    camsim::SimulatorConfig config;
    config.ssdpEnabled = false;
    config.needsStartRecMode = false;
    camsim::CameraSimulator sim(config);
    if (!sim.start())
        return 1;
    QTextStream out(stdout);
    out << sim.actionListUrl().toString() << Qt::endl;
    QObject::connect(&sim, &camsim::CameraSimulator::received, [&out](const camsim::LogEntry &e) {
        if (e.apiMethod == QLatin1String("actTakePicture"))
            out << "request " << QString::number(nowMs(), 'f', 3) << Qt::endl;
    });
    return QCoreApplication::exec();
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double worst(const QList<double> &values)
{
    double w = 0;
    for (double v : values)
        w = std::max(w, std::abs(v));
    return w;
}

QList<double> absolute(QList<double> values)
{
    for (double &v : values)
        v = std::abs(v);
    return values;
}

class Measurement : public QObject
{
public:
    Measurement(QProcess &camera, SorvaneAndroid &app, IntervalMode &mode)
        : m_camera(camera)
        , m_mode(mode)
    {
        connect(&camera, &QProcess::readyReadStandardOutput, this, [this] {
            while (m_camera.canReadLine()) {
                const QList<QByteArray> fields = m_camera.readLine().trimmed().split(' ');
                if (fields.size() == 2 && fields[0] == "request")
                    m_requests.append(fields[1].toDouble());
            }
        });
        connect(app.device(), &Device::apiCallEvent, this, [this](const ApiCallEvent &event) {
            if (event.type == QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE)) {
                m_answers.append(nowMs());
                m_idleChecks.append(0);
                m_answerSucceeded.append(event.success);
                m_failures += !event.success;
            }
        });
        // Each 500 ms wait after an answer; the request goes at the end of the last one.
        connect(&mode.waitIdleTimer(), &QTimer::timeout, this, [this] {
            if (!m_idleChecks.isEmpty())
                ++m_idleChecks.last();
        });
    }

    // Runs a series until `shots` requests arrived; false on a time-out.
    bool run(double seconds, int shots)
    {
        m_requests.clear();
        m_answers.clear();
        m_idleChecks.clear();
        m_answerSucceeded.clear();
        m_failures = 0;
        IntervalTimerSetting *setting = m_mode.intervalTimerSetting();
        m_mode.onSettingButtonTapped();
        setting->setSelectedIndex(setting->choices().indexOf(IntervalTime(seconds)));
        setting->confirm();
        m_mode.onShootButtonTapped();
        QDeadlineTimer deadline(qint64((std::max(seconds, 1.0) * shots + 30) * 1000));
        while (m_requests.size() < shots && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        m_mode.onShootButtonTapped();
        // The last request's answer, and the camera idle again, before anything else.
        QDeadlineTimer settle(1500);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return m_requests.size() >= shots;
    }

    void reportFixed(QTextStream &out, double seconds, int shots) const
    {
        const double interval = seconds * 1000;
        QList<double> errors;
        for (int i = 1; i < shots; ++i)
            errors.append(m_requests[i] - m_requests[i - 1] - interval);
        const double drift = m_requests[shots - 1] - m_requests[0] - (shots - 1) * interval;
        out << "fixed_interval_s " << seconds << "\n"
            << "fixed_shots " << shots << "\n"
            << "fixed_spacing_error_ms_median " << median(absolute(errors)) << "\n"
            << "fixed_spacing_error_ms_worst " << worst(errors) << "\n"
            << "fixed_spacing_error_ms_mean " << (drift / (shots - 1)) << "\n"
            << "fixed_total_drift_ms " << drift << "\n"
            << "fixed_failed_pictures " << m_failures << Qt::endl;
    }

    void reportMinimum(QTextStream &out, int shots) const
    {
        QList<double> errors;
        QList<double> periods;
        for (int i = 1; i < shots && i - 1 < m_answers.size(); ++i) {
            // A failed picture is asked again after the retry delay.
            const double expected = m_answers[i - 1]
                + (m_answerSucceeded[i - 1] ? m_idleChecks[i - 1] * IntervalMode::WAIT_IDLE_TIME
                                            : IntervalMode::SHOOT_RETRY_DELAY_TIME);
            errors.append(m_requests[i] - expected);
            periods.append(m_requests[i] - m_requests[i - 1]);
        }
        out << "minimum_shots " << shots << "\n"
            << "minimum_period_ms_median " << median(periods) << "\n"
            << "minimum_error_ms_median " << median(absolute(errors)) << "\n"
            << "minimum_error_ms_worst " << worst(errors) << "\n"
            << "minimum_failed_pictures " << m_failures << Qt::endl;
    }

private:
    QProcess &m_camera;
    IntervalMode &m_mode;
    QList<double> m_requests; // the camera's arrival times
    QList<double> m_answers; // the answers' arrival times here
    QList<int> m_idleChecks; // after each answer, the 500 ms waits for the camera to be idle
    QList<bool> m_answerSucceeded;
    int m_failures = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption serveOption(QStringLiteral("serve"));
    const QCommandLineOption secondsOption(QStringLiteral("interval-seconds"), QString(),
                                           QStringLiteral("s"), QStringLiteral("5"));
    const QCommandLineOption shotsOption(QStringLiteral("shots"), QString(), QStringLiteral("n"),
                                         QStringLiteral("20"));
    const QCommandLineOption liveViewOption(QStringLiteral("liveview"));
    parser.addOptions({serveOption, secondsOption, shotsOption, liveViewOption});
    parser.process(app);
    if (parser.isSet(serveOption))
        return serve();
    const double seconds = parser.value(secondsOption).toDouble();
    const int shots = parser.value(shotsOption).toInt();
    if (IntervalTimerSetting().choices().indexOf(IntervalTime(seconds)) < 1 || shots < 2) {
        QTextStream(stderr) << "interval-measure: --interval-seconds must be a choice of the "
                               "picker other than the minimum, --shots at least 2"
                            << Qt::endl;
        return 2;
    }

    QProcess camera;
    camera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    camera.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    camera.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!camera.waitForReadyRead(10000))
        return 1;
    const QByteArray actionList = camera.readLine().trimmed();
    const auto description = DeviceDescription::parse(camsim::DescriptionDocument::make(
        {}, QStringLiteral("measure"), QUrl::fromEncoded(actionList)));
    Device device(*description);
    QSignalSpy initialized(&device, &Device::initialized);
    device.init();
    if (!initialized.wait(10000))
        return 1;
    SorvaneAndroid application;
    application.setDevice(&device);

    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<LiveView> panel;
    if (parser.isSet(liveViewOption)) {
        window = std::make_unique<QQuickWindow>();
        window->resize(360, 640);
        panel = std::make_unique<LiveView>(window->contentItem());
        panel->setSize(QSizeF(360, 640));
        window->show();
        panel->startLiveView(&device);
    }

    IntervalMode mode(&application);
    Measurement measurement(camera, application, mode);
    QTextStream out(stdout);
    out << "liveview " << (parser.isSet(liveViewOption) ? "on" : "off") << Qt::endl;
    int rc = 0;
    if (measurement.run(seconds, shots))
        measurement.reportFixed(out, seconds, shots);
    else
        rc = 1;
    if (measurement.run(0, shots))
        measurement.reportMinimum(out, shots);
    else
        rc = 1;
    panel.reset();
    window.reset();
    camera.kill();
    camera.waitForFinished();
    return rc;
}
