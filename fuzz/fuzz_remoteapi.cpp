// Remote-API answers through the whole chain the application runs: the channel, the
// Device's initialisation and polling, DeviceStatus, and the normal mode's labels and
// pickers, with the user's taps in between. Nothing goes on a network: a fake transport
// holds every request until the input answers it, and the answer's bytes go through the
// HTTP reader as a camera's would.
//
// The input is a list of records separated by lines "---":
//   <method>[ <status>[ <piece>]]\n<body>   answers the oldest waiting request for
//                                           <method> ("*": any) with that HTTP status
//                                           (200) in pieces of <piece> bytes (all)
//   <method> raw[ <piece>]\n<bytes>          answers with <bytes> as they are, status
//                                           line and headers included
//   !<method>                               drops the connection of that request
//   @<control>[ <number>]                   the user works a control (see controls())
// A record for a request that is not waiting is skipped. Retries wait on real timers,
// which an input never waits for: a failed step ends what that input can reach.
#include "FakeCameraNetwork.h"
#include "FuzzSupport.h"
#include "SorvaneAndroid.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/EVButton.h"
#include "component/ExposureModeButton.h"
#include "component/ISOButton.h"
#include "component/MobileShootButton.h"
#include "component/WBButton.h"
#include "event/VolumeButtonEvent.h"
#include "mode/NormalMode.h"

#include <QDeadlineTimer>
#include <QHash>
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>

namespace {

class SilentExtension : public IntentExtension
{
public:
    QVariant call(const QString &, const QVariantList &) override { return QVariant(); }
};

using Control = std::function<void(int)>;

// What one connection run holds: the application object, the modes that follow the
// camera's status, and the Device.
struct Run
{
    Run(const DeviceDescription &description)
        : normal(&app)
        , device(description)
    {
        QObject::connect(&device, &Device::initialized, &device, [this] {
            app.setDevice(&device);
            normal.enableShootButton();
        });
    }
    ~Run()
    {
        normal.forceStop();
        device.forceStop();
        app.setDevice(nullptr);
    }

    // The controls the user can work, by name; a mode added here adds its own.
    QHash<QString, Control> controls()
    {
        auto picker = [](PickerButton *button) {
            // A tap opens the list (or asks the camera for it); a number then picks.
            return [button](int item) {
                if (!button->isPopupOpen())
                    button->onButtonTapped();
                if (item < 0)
                    button->onPopupClosed();
                else if (item < 1000)
                    button->selectItem(item);
                else
                    button->selectNone();
            };
        };
        auto zoom = [](ZoomButton *button) {
            return [button](int hold) {
                button->pointerDown();
                if (hold <= 0)
                    button->pointerUp();
            };
        };
        return {
            {"shoot",
             [this](int) {
                 normal.shootButton()->click();
             }},
            {"zoomin", zoom(normal.zoomInButton())},
            {"zoomout", zoom(normal.zoomOutButton())},
            {"zoomend",
             [this](int) {
                 normal.zoomInButton()->pointerUp();
                 normal.zoomOutButton()->pointerUp();
             }},
            {"exposure", picker(normal.exposureModeButton())},
            {"ev", picker(normal.evButton())},
            {"iso", picker(normal.isoButton())},
            {"wb", picker(normal.wbButton())},
            {"parts",
             [this](int) {
                 normal.onDisplayPartsButtonTapped();
             }},
            {"resize",
             [this](int w) {
                 normal.resize(qBound(1, w, 4000), 600);
             }},
            {"volume",
             [this](int key) {
                 static const char *const types[] = {VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN,
                                                     VolumeButtonEvent::VOLUME_UP_BUTTON_UP,
                                                     VolumeButtonEvent::VOLUME_DOWN_BUTTON_DOWN,
                                                     VolumeButtonEvent::VOLUME_DOWN_BUTTON_UP};
                 normal.onVolumeButtonEvent(QLatin1String(types[qBound(0, key, 3)]));
             }},
        };
    }

    // What the screen reads after every change: the labels and the pickers' lists.
    void readScreen() const
    {
        Q_UNUSED((normal.currentExposureModeLabel().size()
                  + normal.currentExposureCompensationLabel().size()
                  + normal.currentISOLabel().size()));
        for (PickerButton *button : {static_cast<PickerButton *>(normal.exposureModeButton()),
                                     static_cast<PickerButton *>(normal.evButton()),
                                     static_cast<PickerButton *>(normal.isoButton()),
                                     static_cast<PickerButton *>(normal.wbButton())}) {
            Q_UNUSED(button->itemList().size());
            Q_UNUSED(button->currentItemIndex());
        }
    }

    SorvaneAndroid app;
    NormalMode normal;
    Device device;
};

// Device::MIN_POLL_SPACING where the Device has one, else 0.
template<typename D, typename = void> struct PollSpacing
{
    static constexpr int value = 0;
};
template<typename D> struct PollSpacing<D, std::void_t<decltype(D::MIN_POLL_SPACING)>>
{
    static constexpr int value = D::MIN_POLL_SPACING;
};
// Waiting for spaced polls is bounded per input, so that no input takes long.
constexpr int MAX_POLL_WAIT_PER_INPUT = 2000;

FakeRequest *waitForPoll(const FakeCameraNetwork &network, const QDeadlineTimer &budget)
{
    if (PollSpacing<Device>::value == 0)
        return nullptr;
    QDeadlineTimer deadline(PollSpacing<Device>::value + 50);
    while (!deadline.hasExpired() && !budget.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        FakeCameraNetwork::settle();
        if (FakeRequest *request = network.oldest(QLatin1String(ApiCallEvent::GET_EVENT)))
            return request;
    }
    return nullptr;
}

int number(const QByteArray &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp(true);
    static FakeCameraNetwork *network = [] {
        auto *n = FakeCameraNetwork::install();
        SorvaneAndroid::setIntentANE(new IntentANE(std::make_unique<SilentExtension>()));
        return n;
    }();
    static const DeviceDescription description = FakeCameraNetwork::cameraDescription();

    const QList<QByteArray> records = fuzz::bytes(data, size).split('\n');
    auto run = std::make_unique<Run>(description);
    const QHash<QString, Control> controls = run->controls();
    run->device.init();
    FakeCameraNetwork::settle();

    QDeadlineTimer pollWaitLeft(MAX_POLL_WAIT_PER_INPUT);
    // Records are cut at lines "---"; split by line to keep bodies as they were.
    QList<QByteArray> record;
    auto take = [&] {
        if (record.isEmpty())
            return;
        const QByteArray head = record.first();
        const QByteArray body = record.mid(1).join('\n');
        record.clear();
        if (head.startsWith('@')) {
            const QList<QByteArray> words = head.mid(1).split(' ');
            const auto control = controls.constFind(QString::fromLatin1(words.value(0)));
            if (control != controls.constEnd())
                (*control)(number(words.value(1), -1));
        } else if (head.startsWith('!')) {
            const QByteArray method = head.mid(1).trimmed();
            if (FakeRequest *request
                = network->oldest(method == "*" ? QString() : QString::fromLatin1(method)))
                request->drop();
        } else {
            const QList<QByteArray> words = head.split(' ');
            const QByteArray method = words.value(0);
            const QString name = method == "*" ? QString() : QString::fromLatin1(method);
            FakeRequest *request = network->oldest(name);
            // Where the Device spaces its polls, the next one comes after a short wait.
            if (!request && name == QLatin1String(ApiCallEvent::GET_EVENT))
                request = waitForPoll(*network, pollWaitLeft);
            if (request && words.value(1) == "raw")
                request->answerRaw(body, number(words.value(2), body.size()));
            else if (request)
                request->answer(number(words.value(1), 200), body,
                                number(words.value(2), body.size()));
        }
        FakeCameraNetwork::settle();
        run->readScreen();
        if (const DeviceStatus *status = run->device.status())
            FUZZ_CHECK(status->retainedBytes() <= DeviceStatus::MAX_RETAINED_BYTES);
        // A camera holds one long poll per client, and its answers must not pile up
        // requests of the application's own (the user's taps may: each is one call).
        const QList<FakeRequest *> waiting = network->pending();
        const auto count = [&waiting](auto predicate) {
            return std::count_if(waiting.begin(), waiting.end(), predicate);
        };
        FUZZ_CHECK(count([](FakeRequest *r) { return r->requestBody().contains("[true]"); }) <= 1);
        FUZZ_CHECK(count([](FakeRequest *r) {
                       return r->method().startsWith(QLatin1String("get"))
                           || r->method() == QLatin1String("startRecMode");
                   })
                   <= 8);
    };
    for (const QByteArray &line : records) {
        if (line == "---")
            take();
        else
            record.append(line);
    }
    take();
    run.reset();
    FakeCameraNetwork::settle();
    return 0;
}
