#pragma once
// A simulated camera, connected and polled, held by an application object, with a
// bridge that records its calls: what the shooting controls and modes are tested on.
#include "CameraSimulator.h"
#include "LinkTestSupport.h"
#include "SorvaneAndroid.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/Device.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

class RecordingExtension : public IntentExtension
{
public:
    QVariant call(const QString &function, const QVariantList &arguments) override
    {
        calls.append({function, arguments});
        return QVariant();
    }
    QList<QPair<QString, QVariantList>> calls;
};

class ControlsCamera
{
public:
    explicit ControlsCamera(camsim::SimulatorConfig config = {})
        : sim(withoutDiscovery(config))
    {
        auto extension = std::make_unique<RecordingExtension>();
        bridgeCalls = extension.get();
        bridge = std::make_unique<IntentANE>(std::move(extension));
        SorvaneAndroid::setIntentANE(bridge.get());
    }
    ~ControlsCamera() { SorvaneAndroid::setIntentANE(nullptr); }

    // Starts the simulator and brings a Device into polling; false with a message on failure.
    bool connect()
    {
        if (!inIsolatedNamespace())
            return fail("networked: run inside scripts/netns.sh");
        if (!sim.start())
            return fail(sim.errorString());
        const auto description = fetchDescription(sim.descriptionUrl());
        if (!description)
            return fail("no device description");
        device = std::make_unique<Device>(*description);
        QSignalSpy initialized(device.get(), &Device::initialized);
        device->init();
        if (!initialized.wait(10000))
            return fail("the Device did not initialise");
        app.setDevice(device.get());
        return true;
    }

    // The remote-API requests of `method` that arrived, waiting up to `timeoutMs` for
    // the `count`-th one.
    QList<camsim::LogEntry> waitForRequests(const QString &method, int count, int timeoutMs = 10000)
    {
        QSignalSpy received(&sim, &camsim::CameraSimulator::received);
        QDeadlineTimer deadline(timeoutMs);
        while (sim.apiRequests(method).size() < count && !deadline.hasExpired())
            received.wait(int(qMax<qint64>(1, deadline.remainingTime())));
        return sim.apiRequests(method);
    }

    // True when no request of `method` beyond the `count` seen arrives within `ms`.
    bool staysAt(const QString &method, int count, int ms = 600)
    {
        return waitForRequests(method, count + 1, ms).size() == count;
    }

    // Lets a getEvent answer that reports `changed` be merged before going on.
    template<typename Predicate> bool waitForStatus(Predicate changed, int timeoutMs = 10000)
    {
        QSignalSpy events(device.get(), &Device::apiCallEvent);
        QDeadlineTimer deadline(timeoutMs);
        while (!(device->status() && changed(*device->status())) && !deadline.hasExpired())
            events.wait(int(qMax<qint64>(1, deadline.remainingTime())));
        return device->status() && changed(*device->status());
    }

    // Replaces the status's list of available methods, as a getEvent answer would.
    void setAvailableApis(const QStringList &names)
    {
        device->status()->updateValues(QJsonArray {QJsonObject {
            {"type", "availableApiList"}, {"names", QJsonArray::fromStringList(names)}}});
    }

    QString error;
    camsim::CameraSimulator sim;
    SorvaneAndroid app;
    std::unique_ptr<Device> device;
    std::unique_ptr<IntentANE> bridge;
    RecordingExtension *bridgeCalls = nullptr;

private:
    static camsim::SimulatorConfig withoutDiscovery(camsim::SimulatorConfig config)
    {
        config.ssdpEnabled = false;
        config.needsStartRecMode = false;
        return config;
    }
    bool fail(const QString &message)
    {
        error = message;
        return false;
    }
};

#define CONNECT_CAMERA(camera) QVERIFY2((camera).connect(), qPrintable((camera).error))
