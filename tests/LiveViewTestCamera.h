#pragma once
// The simulator with a Device on it, and a record of a live view's status reports, for
// the live view tests.
#include "CameraSimulator.h"
#include "DescriptionDocument.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/event/LiveViewResponseStatusEvent.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

inline qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

struct LiveViewTestCamera
{
    static camsim::SimulatorConfig defaultConfig()
    {
        camsim::SimulatorConfig config;
        config.ssdpEnabled = false;
        config.needsStartRecMode = false;
        config.liveViewPaddingSize = 12;
        return config;
    }

    explicit LiveViewTestCamera(const camsim::SimulatorConfig &config = defaultConfig())
        : sim(config)
    { }

    // Starts the simulator and makes a Device for its camera service.
    bool start()
    {
        if (!sim.start())
            return false;
        const auto description = DeviceDescription::parse(
            camsim::DescriptionDocument::make({}, QStringLiteral("test"), sim.actionListUrl()));
        if (!description)
            return false;
        device = std::make_unique<Device>(*description);
        return true;
    }

    // Live view requests in order of arrival: "startLiveview", "stopLiveview", or
    // "stream" for the GET of a stream, each with its arrival time.
    QList<std::pair<QString, qint64>> liveViewTraffic() const
    {
        QList<std::pair<QString, qint64>> traffic;
        for (const camsim::LogEntry &e : sim.log()) {
            if (e.apiMethod == QLatin1String("startLiveview")
                || e.apiMethod == QLatin1String("stopLiveview"))
                traffic.append({e.apiMethod, e.timeMs});
            else if (e.httpMethod == QLatin1String("GET")
                     && e.path.startsWith(QLatin1String("/liveview")))
                traffic.append({QStringLiteral("stream"), e.timeMs});
        }
        return traffic;
    }

    // The arrival time of the first `what` in liveViewTraffic() at or after `fromMs`.
    std::optional<qint64> firstTraffic(const QString &what, qint64 fromMs = 0) const
    {
        for (const auto &[name, ms] : liveViewTraffic()) {
            if (name == what && ms >= fromMs)
                return ms;
        }
        return std::nullopt;
    }

    camsim::CameraSimulator sim;
    std::unique_ptr<Device> device;
};

// Status reports as they came, with the frame in the frame buffer at each "OK".
struct StatusRecord
{
    struct Report
    {
        qint64 ms;
        QString status;
        std::optional<camsim::FrameStamp> frame;
    };

    template<typename Display> void watch(Display *display)
    {
        QObject::connect(display, &Display::liveViewResponseStatusUpdate, display,
                         [this, display](const QString &status) {
                             std::optional<camsim::FrameStamp> frame;
                             if (status == QLatin1String(LiveViewResponseStatusEvent::OK))
                                 frame = camsim::CameraSimulator::readFrameStamp(
                                     display->getJpegByteArray());
                             reports.append({nowMs(), status, frame});
                         });
    }

    QList<Report> since(qint64 fromMs, const char *status) const
    {
        QList<Report> found;
        for (const Report &r : reports) {
            if (r.ms >= fromMs && r.status == QLatin1String(status))
                found.append(r);
        }
        return found;
    }
    int oks(qint64 fromMs = 0) const
    {
        return static_cast<int>(since(fromMs, LiveViewResponseStatusEvent::OK).size());
    }
    qint64 lastOkMs() const
    {
        const auto found = since(0, LiveViewResponseStatusEvent::OK);
        return found.isEmpty() ? -1 : found.last().ms;
    }

    QList<Report> reports;
};
