// Construction, the camera's arrival, and the full stops and reconnects of the lifecycle.
#include "RootView.h"

#include "ModeScreenModel.h"
#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "ane/intent/DesktopIntentExtension.h"
#include "ane/intent/IntentANE.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/example/DeviceConnectView.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/LiveViewWaitingAnimation.h"
#include "component/Alert.h"
#include "component/I18n.h"
#include "component/ModeButton.h"
#include "component/PostviewView.h"
#include "component/ScreenControl.h"
#include "component/Toast.h"
#include "component/TouchFocus.h"
#include "component/ValueStrip.h"
#include "event/ModeEvent.h"
#include "mode/ModeView.h"
#include "timelapse/TimeLapse.h"

#include <QLocale>

namespace {

// Builds the helpers that live as long as the root view, then carries it through a camera's
// connection, loss and return. start() enters the connect state, whose view reports a camera
// through ready; onReady() hands that camera to the helpers, enters NORMAL and starts the live
// view. activate(), onNeedToInitialize() and reconnect() go through fullStop() before the connect
// state, so no round begins on top of a running one. Parts made on demand survive these rounds,
// which is why repeated connections need guarding.
class AbsentMode : public ModeView
{
public:
    AbsentMode(SorvaneAndroid *app, QObject *parent)
        : ModeView(app, parent)
    { }
};

} // namespace

RootView::RootView(SorvaneAndroid *app, ModeFactories modes, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_modeFactories(std::move(modes))
    , m_state(QLatin1String(ModeEvent::DEVICE_RECONNECT))
    , m_toast(new Toast(this))
    , m_modeScreens(new ModeScreenModel(this))
    , m_postview(new PostviewView(this))
    , m_valueStrip(new ValueStrip(this))
    , m_timeLapse(new TimeLapse(this))
    , m_absentMode(new AbsentMode(app, this))
{
    // The accent and the title are properties the view binds to (themeColorLight, title).
    const QString language = SorvaneAndroid::deviceLanguage();
    I18n::setDeviceLanguage(language);
    QLocale::setDefault(QLocale(language));
    // Only now: the alert takes its caption from the bundle.
    m_alertGroup = new Alert(this);
    // It follows the state and the parts as they are made, and reads the camera from the
    // application at the moment of use.
    // An interval series keeps its postviews (the modes that keep one say so).
    connect(m_postview->fetcher(), &PostviewFetcher::pictureFetched, m_timeLapse,
            [this](const PostviewFetcher::Picture &picture) { m_timeLapse->addPostview(picture.jpeg); });
    m_touchFocus = new TouchFocus(app, this);
    connect(this, &RootView::stateChanged, m_touchFocus,
            [this] { m_touchFocus->setState(m_state); });
    // partsChanged also fires when only the connect view has been made, so both pointers can be
    // null here first and real later.
    connect(this, &RootView::partsChanged, m_touchFocus, [this] {
        m_touchFocus->setLiveView(m_liveView);
        m_touchFocus->setModeButton(m_modeButton);
    });

    IntentANE *bridge = SorvaneAndroid::getIntentANE();
    connect(bridge, &IntentANE::statusEvent, this, &RootView::onBridgeStatus);
    bridge->callSetVolumeKeyListener();
    bridge->callRegisterStringBroadcastReceiver(QLatin1String(SMART_WATCH_SEND_STRING),
                                                QLatin1String(SMART_WATCH_EXTRA_NAME));
    if (auto *desktop = qobject_cast<DesktopIntentExtension *>(bridge->extension()))
        connect(desktop, &DesktopIntentExtension::toastRequested, m_toast, &Toast::show);

    // zoomBarShown() is this timer's active flag. A single-shot timer is already inactive when it
    // emits timeout, so the signal makes the view read false. A restart while it runs gives the
    // bar its full 2000 ms again.
    m_zoomBarHide.setSingleShot(true);
    m_zoomBarHide.setInterval(ZOOM_BAR_SHOWN_MS);
    connect(&m_zoomBarHide, &QTimer::timeout, this, &RootView::zoomPositionChanged);
    // One check every 1000 ms, so the banner appears about 4 to 5 seconds after the last answer.
    m_silenceCheck.setInterval(CAMERA_SILENCE_MS / 4);
    connect(&m_silenceCheck, &QTimer::timeout, this, &RootView::checkCameraSilence);
}

RootView::~RootView() = default;

void RootView::start()
{
    // m_state already holds this value, so no stateChanged follows; the call matters because it
    // creates the connect view, and that creation starts discovery.
    setState(QLatin1String(ModeEvent::DEVICE_RECONNECT));
}

QString RootView::title() const
{
    return QStringLiteral(SORVANE_APP_NAME " ver. " SORVANE_APP_VERSION);
}

Device *RootView::device() const
{
    return m_device;
}

void RootView::onReady(Device *device)
{
    qCDebug(lcView) << "RootView.onReady";
    m_device = device;
    m_app->setDevice(device);
    // The same Device may arrive again after a reconnect; unique connections keep its answers from
    // being handled twice.
    connect(device, &Device::needToInitialize, this, &RootView::onNeedToInitialize,
            Qt::UniqueConnection);
    connect(device, &Device::apiCallEvent, this, &RootView::onDeviceAnswer, Qt::UniqueConnection);
    m_postview->setDevice(device);
    m_valueStrip->setDevice(device);
    // Restarts the clock before the timer runs, or a time left from the previous connection could
    // count as silence at the first check.
    noteCameraAnswered();
    m_silenceCheck.start();

    // Must come before the lines below: on the first arrival it makes the live view, the mode
    // button and the NORMAL mode they use.
    setState(QLatin1String(ModeEvent::NORMAL));
    modeOf(QLatin1String(ModeEvent::NORMAL))->enableShootButton();
    m_modeButton->setEnabled(true);

    // The live view outlasts a connection while onReady() runs for each one; without the flag
    // every reconnect would add another call per status.
    if (!m_listensToLiveViewStatus) {
        connect(m_liveView, &LiveView::liveViewResponseStatusUpdate, this,
                &RootView::onLiveViewStatus);
        m_listensToLiveViewStatus = true;
    }
    m_liveView->setLiveViewScaleModeToLetterBox();
    placeLiveView();
    m_liveView->startLiveView(device);
    setRotateButtonPosition({ROTATE_BUTTON_MARGIN, ROTATE_BUTTON_MARGIN});
}

void RootView::onLiveViewStatus(const QString &status)
{
    if (status != m_liveViewStatus)
        qCDebug(lcView) << "RootView.onLiveViewStatus" << status;
    m_liveViewStatus = status;
    // A picture counts as an answer, so a camera that streams but has no call to reply to does not
    // raise the banner.
    if (status == QLatin1String("OK"))
        noteCameraAnswered();
    if (!m_waitingAnimation)
        return;
    if (status == QLatin1String("OK"))
        m_waitingAnimation->stopAnimation();
    else
        m_waitingAnimation->startAnimation();
}

void RootView::activate()
{
    qCDebug(lcView) << "RootView.activate";
    reconnect();
}

void RootView::deactivate()
{
    qCDebug(lcView) << "RootView.deactivate";
    fullStop();
}

void RootView::reconnect()
{
    fullStop();
    // Makes the connect view if needed, so the pointer used next is valid.
    setState(QLatin1String(ModeEvent::DEVICE_RECONNECT));
    m_deviceConnectView->startConnect();
}

void RootView::onNeedToInitialize()
{
    qCDebug(lcView) << "RootView.onNeedToInitialize";
    fullStop();
    setState(QLatin1String(ModeEvent::DEVICE_RECONNECT));
    // The connect view exists by now, since a Device reaches the root view only through its ready
    // signal.
    m_deviceConnectView->showConnectButton();
}

// Keeps m_state and m_device; callers that want the connect screen set the state afterwards. It
// can run before a camera or live view exists, and twice in a row when activate() follows
// deactivate().
void RootView::fullStop()
{
    qCDebug(lcView) << "RootView.fullStop";
    m_silenceCheck.stop();
    setCameraNotAnswering(false);
    // With -1 the next camera's first position counts as a starting point, not as a move.
    m_zoomPosition = -1;
    m_zoomBarHide.stop();
    Q_EMIT zoomPositionChanged();
    m_app->screenControl()->withdrawKeepScreenOn();
    m_alertGroup->hide();
    forceStopModes();
    setRotateButtonPosition({ROTATE_BUTTON_MARGIN, ROTATE_BUTTON_MARGIN});
    m_app->screenControl()->freeOrientation();
    m_postview->forceStop();
    m_valueStrip->setDevice(nullptr);
    m_timeLapse->forceStop();
    if (m_device)
        m_device->forceStop();
    if (m_deviceConnectView)
        m_deviceConnectView->forceStop();
    if (m_liveView)
        m_liveView->forceStop();
}

void RootView::forceStopModes()
{
    // Includes the interval mode, which onModeSelected() spares: a full stop ends a running series
    // too.
    for (const char *mode :
         {ModeEvent::NORMAL, ModeEvent::W_LIVEVIEW_CAPTURE, ModeEvent::INTERVAL,
          ModeEvent::MOTION_DETECTOR, ModeEvent::SMART_WATCH, ModeEvent::BRACKETING})
        modeOf(QLatin1String(mode))->forceStop();
}

void RootView::showAlert(const QString &message, bool showCloseButton)
{
    m_alertGroup->show(message, showCloseButton);
}

void RootView::onSeriesEnded(int pictures)
{
    qCDebug(lcView) << "RootView.onSeriesEnded" << pictures;
    // The translated text needs a %1, which takes the number of pictures.
    if (IntentANE *bridge = SorvaneAndroid::getIntentANE())
        bridge->callToastMakeText(I18n::text(QStringLiteral("SERIES_COMPLETE")).arg(pictures), false);
}
