#pragma once
// Helpers shared by the networked camera-link tests.
#include "CameraSimulator.h"
#include "DescriptionDocument.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/HttpExchange.h"

#include <QSignalSpy>
#include <QUrl>
#include <memory>
#include <optional>

inline bool inIsolatedNamespace()
{
    return qEnvironmentVariable("SORVANE_IN_NETNS") == QLatin1String("1");
}

// The description as the camera serves it (not through discovery).
inline std::optional<DeviceDescription> fetchDescription(const QUrl &url)
{
    HttpExchange exchange(HttpExchange::Method::Get, url, {}, 1024 * 1024);
    QSignalSpy answered(&exchange, &HttpExchange::answered);
    exchange.start();
    if (!answered.wait(5000))
        return std::nullopt;
    return DeviceDescription::parse(answered.at(0).at(0).toByteArray());
}

// A simulated camera on the namespace's loopback, started.
inline std::unique_ptr<camsim::CameraSimulator> startSimulator(camsim::SimulatorConfig config = {})
{
    auto sim = std::make_unique<camsim::CameraSimulator>(config);
    if (!sim->start())
        qWarning() << "simulator:" << sim->errorString();
    return sim;
}

// A Device for the simulated camera, made from the description it serves.
inline std::unique_ptr<Device> deviceFor(const camsim::CameraSimulator &sim)
{
    const auto description = fetchDescription(sim.descriptionUrl());
    return description ? std::make_unique<Device>(*description) : nullptr;
}

// A description whose camera service lives at `actionListUrl`.
inline DeviceDescription describeCameraAt(const QUrl &actionListUrl)
{
    return *DeviceDescription::parse(
        camsim::DescriptionDocument::make({}, QStringLiteral("test"), actionListUrl));
}

// The outcomes of `key` that a spy on Device::apiCallEvent has seen.
inline QList<ApiCallEvent> eventsOf(const QSignalSpy &spy, const QString &key)
{
    QList<ApiCallEvent> events;
    for (const QList<QVariant> &arguments : spy) {
        const auto event = arguments.at(0).value<ApiCallEvent>();
        if (event.type == key)
            events.append(event);
    }
    return events;
}
