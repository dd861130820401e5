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
//   +<ms>                                   that much time passes (at most a minute)
// Every timer runs in simulated time (SimulatedTime): nothing waits for a clock. An
// answer for a request that is not waiting lets time pass until one is, for as long as
// a retry, a poll's spacing or a series' step takes (WAIT_FOR_REQUEST_MS), and is
// skipped when none comes.
#include "FakeCameraNetwork.h"
#include "FuzzSupport.h"
#include "SorvaneAndroid.h"
#include "ane/intent/IntentANE.h"
#include "ane/intent/IntentExtension.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/SimulatedTime.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/AutoBracketingButton.h"
#include "component/BracketingTypeButton.h"
#include "component/EVButton.h"
#include "component/ExposureModeButton.h"
#include "component/ISOButton.h"
#include "component/IntervalShootButton.h"
#include "component/IntervalTime.h"
#include "component/IntervalTimerSetting.h"
#include "component/MobileShootButton.h"
#include "component/ModeButton.h"
#include "component/MotionDetectorShootButton.h"
#include "component/WBButton.h"
#include "event/VolumeButtonEvent.h"
#include "mode/BracketingMode.h"
#include "mode/IntervalMode.h"
#include "mode/MotionDetectorMode.h"
#include "mode/NormalMode.h"

#include <QHash>
#include <QImage>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

class SilentExtension : public IntentExtension
{
public:
    QVariant call(const QString &, const QVariantList &) override { return QVariant(); }
};

struct Run;
// Built once for the process, not per input: each takes the input's Run.
using Control = std::function<void(Run &, int)>;

// What one connection run holds: the application object, the modes that follow the
// camera's status, and the Device. One mode is shown at a time, as in the root view: a
// control of another mode first switches to it (the root view's stops and starts), unless
// a running series holds the mode selector. The bracketing, interval and motion detector
// modes are built when first shown (building all three for every input would cost most
// of the time).
struct Run
{
    enum class Shown { Normal, Bracketing, Interval, Motion };

    Run(const DeviceDescription &description)
        : normal(&app)
        , device(description)
    {
        QObject::connect(&device, &Device::initialized, &device, [this] {
            app.setDevice(&device);
            enable();
        });
    }
    ~Run()
    {
        if (motionMode)
            motionMode->forceStop();
        if (intervalMode)
            intervalMode->forceStop();
        if (bracketingMode)
            bracketingMode->forceStop();
        normal.forceStop();
        device.forceStop();
        app.setDevice(nullptr);
    }

    // The shown mode's start once the camera is there.
    void enable()
    {
        if (!app.device())
            return;
        if (shown == Shown::Normal)
            normal.enableShootButton();
        else if (shown == Shown::Bracketing)
            bracketingMode->enableShootButton();
    }
    // Switches to `mode` as the mode selector does; false while a series holds it.
    bool show(Shown mode)
    {
        if (mode == shown)
            return true;
        if ((shown == Shown::Bracketing && bracketingMode->shootButton()->isStarted())
            || (shown == Shown::Interval && intervalMode->shootButton()->isStarted()))
            return false;
        if (shown == Shown::Motion)
            motionMode->forceStop();
        else if (shown == Shown::Normal)
            normal.forceStop();
        else if (shown == Shown::Bracketing)
            bracketingMode->forceStop();
        shown = mode;
        if (mode == Shown::Bracketing && !bracketingMode) {
            bracketingMode = std::make_unique<BracketingMode>(&app);
            bracketingMode->resize(360, 640);
        } else if (mode == Shown::Interval && !intervalMode) {
            intervalMode = std::make_unique<IntervalMode>(&app);
        } else if (mode == Shown::Motion && !motionMode) {
            motionMode = std::make_unique<MotionDetectorMode>(&app);
        }
        if (mode == Shown::Motion)
            motionMode->init();
        else if (mode == Shown::Interval)
            intervalMode->showDefaultParts();
        enable();
        return true;
    }
    // A control of one mode: it acts once that mode is shown.
    template<typename F> static Control on(Shown mode, F act)
    {
        return [mode, act](Run &run, int number) {
            if (run.show(mode))
                act(run, number);
        };
    }

    // A decoded live view frame for the motion detector: against the one before, about
    // `level` hundredths of a percent of its pixels changed.
    void motionFrame(int level)
    {
        constexpr int PIXELS = 100 * 100;
        // Copied from patterns made once: a loop over the pixels here would cost the
        // fuzzer a comparison callback per pixel.
        static const auto pattern = [](quint32 colour) {
            return std::vector<quint32>(PIXELS, colour);
        };
        static const std::vector<quint32> background[2] = {pattern(0xFF101010u),
                                                           pattern(0xFF000000u)};
        static const std::vector<quint32> moved[2] = {pattern(0xFF000000u),
                                                      pattern(0xFFFFFFFFu)};
        QImage frame(100, 100, QImage::Format_RGB32);
        const int changed = qBound(0, level, PIXELS);
        auto *pixels = reinterpret_cast<quint32 *>(frame.bits());
        std::memcpy(pixels, moved[motionToggle].data(), size_t(changed) * sizeof(quint32));
        std::memcpy(pixels + changed, background[motionToggle].data() + changed,
                    size_t(PIXELS - changed) * sizeof(quint32));
        motionToggle = !motionToggle;
        motionMode->onFrameDecoded(frame);
    }

    // The controls the user can work, by name; a mode added here adds its own.
    static const QHash<QByteArray, Control> &controls()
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
        using S = Shown;
        static const QHash<QByteArray, Control> table {
            {"shoot", on(S::Normal, [](Run &r, int) { r.normal.shootButton()->click(); })},
            {"zoomin", on(S::Normal, [zoom](Run &r, int hold) { zoom(r.normal.zoomInButton())(hold); })},
            {"zoomout", on(S::Normal, [zoom](Run &r, int hold) { zoom(r.normal.zoomOutButton())(hold); })},
            {"zoomend", on(S::Normal,
                           [](Run &r, int) {
                               r.normal.zoomInButton()->pointerUp();
                               r.normal.zoomOutButton()->pointerUp();
                           })},
            {"exposure", on(S::Normal, [picker](Run &r, int i) { picker(r.normal.exposureModeButton())(i); })},
            {"ev", on(S::Normal, [picker](Run &r, int i) { picker(r.normal.evButton())(i); })},
            {"iso", on(S::Normal, [picker](Run &r, int i) { picker(r.normal.isoButton())(i); })},
            {"wb", on(S::Normal, [picker](Run &r, int i) { picker(r.normal.wbButton())(i); })},
            {"parts", on(S::Normal, [](Run &r, int) { r.normal.onDisplayPartsButtonTapped(); })},
            {"resize", on(S::Normal, [](Run &r, int w) { r.normal.resize(qBound(1, w, 4000), 600); })},
            {"volume", on(S::Normal,
                          [](Run &r, int key) {
                              static const char *const types[]
                                  = {VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN,
                                     VolumeButtonEvent::VOLUME_UP_BUTTON_UP,
                                     VolumeButtonEvent::VOLUME_DOWN_BUTTON_DOWN,
                                     VolumeButtonEvent::VOLUME_DOWN_BUTTON_UP};
                              r.normal.onVolumeButtonEvent(QLatin1String(types[qBound(0, key, 3)]));
                          })},
            // Bracketing: a type by its index in the list, the shutter, the camera's
            // exposure mode set to "Program Auto", the EV and ISO pickers.
            {"bktype", on(S::Bracketing,
                          [](Run &r, int index) {
                              BracketingTypeButton *button = r.bracketingMode->bracketingTypeButton();
                              button->onButtonTapped();
                              if (index >= 0 && index < 1000)
                                  button->selectItem(index);
                              else
                                  button->onPopupClosed();
                          })},
            {"bkshoot", on(S::Bracketing, [](Run &r, int) { r.bracketingMode->onShootButtonTapped(); })},
            {"bkauto", on(S::Bracketing, [](Run &r, int) { r.bracketingMode->onSetProgramAutoTapped(); })},
            {"bkev", on(S::Bracketing, [picker](Run &r, int i) { picker(r.bracketingMode->evButton())(i); })},
            {"bkiso", on(S::Bracketing, [picker](Run &r, int i) { picker(r.bracketingMode->isoButton())(i); })},
            // Interval: a time by its index among the choices, start / stop.
            {"ivtime", on(S::Interval,
                          [](Run &r, int index) {
                              r.intervalMode->onSettingButtonTapped();
                              r.intervalMode->intervalTimerSetting()->setSelectedIndex(index);
                              r.intervalMode->intervalTimerSetting()->confirm();
                          })},
            {"ivshoot", on(S::Interval, [](Run &r, int) { r.intervalMode->onShootButtonTapped(); })},
            // Motion detector: start / stop, and a frame of about that motion level.
            {"mdshoot", on(S::Motion, [](Run &r, int) { r.motionMode->onShootButtonTapped(); })},
            {"mdframe", on(S::Motion, [](Run &r, int level) { r.motionFrame(level); })},
        };
        return table;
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
    std::unique_ptr<BracketingMode> bracketingMode;
    std::unique_ptr<IntervalMode> intervalMode;
    std::unique_ptr<MotionDetectorMode> motionMode;
    Shown shown = Shown::Normal;
    bool motionToggle = false;
};

// Long enough for a step the link or a mode takes by itself: a retry (500 ms), a poll's
// spacing, a series' idle or completion check; longer ones (a picture's retry delay, an
// interval, a time-out) come with records "+<ms>". Each skipped record then costs little.
constexpr qint64 WAIT_FOR_REQUEST_MS = 1000;
constexpr qint64 MAX_TIME_PASSING_MS = 60000;

int number(QByteArrayView text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

// The `index`th of the words that single spaces part in `line`; null when there are
// fewer. Found in place: no list of words is made for each record.
QByteArrayView word(QByteArrayView line, int index)
{
    for (qsizetype start = 0;; --index) {
        const qsizetype space = line.sliced(start).indexOf(' ');
        const qsizetype end = space < 0 ? line.size() : start + space;
        if (index == 0)
            return line.sliced(start, end - start);
        if (space < 0)
            return QByteArrayView();
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Before the application object: its thread's timers then run in simulated time.
    static SimulatedTime *const simulated = SimulatedTime::install();
    fuzz::setUp(true);
    static FakeCameraNetwork *network = [] {
        auto *n = FakeCameraNetwork::install();
        SorvaneAndroid::setIntentANE(new IntentANE(std::make_unique<SilentExtension>()));
        return n;
    }();
    static const DeviceDescription description = FakeCameraNetwork::cameraDescription();

    // Read in place: the transport copies what it delivers.
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    auto run = std::make_unique<Run>(description);
    const QHash<QByteArray, Control> &controls = Run::controls();
    run->device.init();
    FakeCameraNetwork::settle();

    // One record: its first line and the lines after it, as they stand in the input.
    auto take = [&](QByteArrayView record) {
        const qsizetype headEnd = record.indexOf('\n');
        const QByteArrayView head = headEnd < 0 ? record : record.first(headEnd);
        const QByteArrayView body = headEnd < 0 ? QByteArrayView() : record.sliced(headEnd + 1);
        if (head.startsWith('@')) {
            const QByteArrayView name = word(head.sliced(1), 0);
            const auto control
                = controls.constFind(QByteArray::fromRawData(name.data(), name.size()));
            if (control != controls.constEnd())
                (*control)(*run, number(word(head.sliced(1), 1), -1));
        } else if (head.startsWith('+')) {
            simulated->advance(
                qBound(0, number(head.sliced(1).trimmed(), 0), int(MAX_TIME_PASSING_MS)));
        } else if (head.startsWith('!')) {
            const QByteArrayView method = head.sliced(1).trimmed();
            if (FakeRequest *request = network->oldest(
                    method == "*" ? QLatin1StringView() : QLatin1StringView(method)))
                request->drop();
        } else {
            const QByteArrayView method = word(head, 0);
            const QLatin1StringView name
                = method == "*" ? QLatin1StringView() : QLatin1StringView(method);
            FakeRequest *request = network->oldest(name);
            if (!request
                && simulated->advanceUntil(WAIT_FOR_REQUEST_MS,
                                      [&] { return network->oldest(name) != nullptr; }))
                request = network->oldest(name);
            if (request && word(head, 1) == "raw")
                request->answerRaw(body, number(word(head, 2), body.size()));
            else if (request)
                request->answer(number(word(head, 1), 200), body,
                                number(word(head, 2), body.size()));
        }
        FakeCameraNetwork::settle();
        run->readScreen();
        if (const DeviceStatus *status = run->device.status())
            FUZZ_CHECK(status->retainedBytes() <= DeviceStatus::MAX_RETAINED_BYTES);
        // A camera holds one long poll per client, and its answers must not pile up
        // requests of the application's own (the user's taps may: each is one call).
        FUZZ_CHECK(network->countPending([](const FakeRequest &r) {
            return r.requestBody().contains("[true]");
        }) <= 1);
        FUZZ_CHECK(network->countPending([](const FakeRequest &r) {
            return r.method().startsWith("get") || r.method() == "startRecMode";
        }) <= 8);
    };
    // Records are cut at lines "---" (a line: up to a line end, or the input's end); a
    // record of no lines is none. Found in place: no list of lines is made.
    const QByteArrayView text(input);
    qsizetype recordStart = 0, recordEnd = -1; // recordEnd: the end of its last line
    for (qsizetype lineStart = 0;;) {
        const qsizetype found = text.sliced(lineStart).indexOf('\n');
        const qsizetype lineEnd = found < 0 ? text.size() : lineStart + found;
        if (text.sliced(lineStart, lineEnd - lineStart) == "---") {
            if (recordEnd >= 0)
                take(text.sliced(recordStart, recordEnd - recordStart));
            recordStart = lineEnd + 1;
            recordEnd = -1;
        } else {
            recordEnd = lineEnd;
        }
        if (found < 0)
            break;
        lineStart = lineEnd + 1;
    }
    if (recordEnd >= 0)
        take(text.sliced(recordStart, recordEnd - recordStart));
    run.reset();
    FakeCameraNetwork::settle();
    return 0;
}
