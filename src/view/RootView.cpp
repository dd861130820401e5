#include "RootView.h"

#include "ModeScreenModel.h"
#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "ane/intent/DesktopIntentExtension.h"
#include "ane/intent/IntentANE.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceStatus.h"
#include "cameraremoteapi/event/ApiCallEvent.h"
#include "cameraremoteapi/example/DeviceConnectView.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/LiveViewWaitingAnimation.h"
#include "component/Alert.h"
#include "component/I18n.h"
#include "component/ModeButton.h"
#include "component/PostviewView.h"
#include "component/RotateLiveViewButton.h"
#include "component/ScreenControl.h"
#include "component/Toast.h"
#include "component/TouchFocus.h"
#include "event/ModeEvent.h"
#include "event/VolumeButtonEvent.h"
#include "mode/LiveViewCaptureMode.h"
#include "mode/BracketingMode.h"
#include "mode/IntervalMode.h"
#include "mode/MotionDetectorMode.h"
#include "mode/NormalMode.h"
#include "mode/SmartWatchMode.h"
#include "mode/PhoneCameraMode.h"
#include "mode/WLiveViewCaptureMode.h"

#include <QLocale>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// What a state shows besides its mode screen.
struct StateParts
{
    bool liveView = false;
    bool cameraSprite = false;
    bool rotateButton = false; // made, and shown unless rotateButtonHidden
    bool rotateButtonHidden = false;
    bool gridButton = false;
    bool gridButtonHidden = false;
    bool modeButton = false;
};

StateParts partsOf(const QString &state)
{
    StateParts p;
    if (state == QLatin1String(ModeEvent::DEVICE_RECONNECT))
        return p;
    p.modeButton = true;
    if (state == QLatin1String(ModeEvent::PHONE_CAMERA))
        return p;
    p.liveView = p.rotateButton = p.gridButton = true;
    if (state == QLatin1String(ModeEvent::MOTION_DETECTOR)) {
        p.rotateButtonHidden = p.gridButtonHidden = true;
    } else if (state == QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE)) {
        p.cameraSprite = true;
        p.gridButton = false;
    }
    return p;
}

// Calls `name` on `target` if it has a slot or invokable of that name taking `arg`.
bool invokeIfPresent(QObject *target, const char *name,
                     QGenericArgument arg = QGenericArgument(nullptr))
{
    if (!target)
        return false;
    const int argc = arg.name() ? 1 : 0;
    const QMetaObject *meta = target->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal || method.name() != name
            || method.parameterCount() != argc)
            continue;
        if (argc == 1 && method.parameterTypes().constFirst() != arg.name())
            continue;
        return argc ? method.invoke(target, Qt::DirectConnection, arg)
                    : method.invoke(target, Qt::DirectConnection);
    }
    return false;
}

void setPropertyIfPresent(QObject *target, const char *name, QObject *value)
{
    if (target->metaObject()->indexOfProperty(name) >= 0)
        target->setProperty(name, QVariant::fromValue(value));
}

void connectIfPresent(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    const int signalIndex = sender->metaObject()->indexOfSignal(signal);
    if (signalIndex < 0)
        return;
    QObject::connect(sender, sender->metaObject()->method(signalIndex), receiver,
                     receiver->metaObject()->method(receiver->metaObject()->indexOfSlot(slot)));
}

bool isModeName(const QString &name)
{
    for (const char *mode :
         {ModeEvent::NORMAL, ModeEvent::LIVEVIEW_CAPTURE, ModeEvent::W_LIVEVIEW_CAPTURE,
          ModeEvent::INTERVAL, ModeEvent::MOTION_DETECTOR, ModeEvent::BRACKETING,
          ModeEvent::SMART_WATCH, ModeEvent::DEVICE_RECONNECT, ModeEvent::PHONE_CAMERA}) {
        if (name == QLatin1String(mode))
            return true;
    }
    return false;
}

bool isTouchType(const QString &type)
{
    return type == QLatin1String(SmartWatchEvent::TOUCH_ACTION_PRESS)
        || type == QLatin1String(SmartWatchEvent::TOUCH_ACTION_LONGPRESS)
        || type == QLatin1String(SmartWatchEvent::TOUCH_ACTION_RELEASE);
}

qint32 touchPoint(const QUrlQuery &query, const char *name)
{
    bool ok = false;
    const int value = query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded).toInt(&ok);
    return ok ? value : -1;
}

} // namespace

RootView::ModeFactories RootView::defaultModes()
{
    return {
        {QLatin1String(ModeEvent::NORMAL),
         {[](SorvaneAndroid *app, QObject *parent) { return new NormalMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/NormalModeScreen.qml"))}},
        {QLatin1String(ModeEvent::SMART_WATCH),
         {[](SorvaneAndroid *app, QObject *parent) { return new SmartWatchMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/SmartWatchModeScreen.qml"))}},
        {QLatin1String(ModeEvent::LIVEVIEW_CAPTURE),
         {[](SorvaneAndroid *app, QObject *parent) { return new LiveViewCaptureMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/LiveViewCaptureModeScreen.qml"))}},
        {QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE),
         {[](SorvaneAndroid *app, QObject *parent) {
              return new WLiveViewCaptureMode(app, parent);
          },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/WLiveViewCaptureModeScreen.qml"))}},
        {QLatin1String(ModeEvent::PHONE_CAMERA),
         {[](SorvaneAndroid *app, QObject *parent) { return new PhoneCameraMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/PhoneCameraModeScreen.qml"))}},
        {QLatin1String(ModeEvent::BRACKETING),
         {[](SorvaneAndroid *app, QObject *parent) { return new BracketingMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/BracketingModeScreen.qml"))}},
        {QLatin1String(ModeEvent::INTERVAL),
         {[](SorvaneAndroid *app, QObject *parent) { return new IntervalMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/IntervalModeScreen.qml"))}},
        {QLatin1String(ModeEvent::MOTION_DETECTOR),
         {[](SorvaneAndroid *app, QObject *parent) { return new MotionDetectorMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/MotionDetectorModeScreen.qml"))}},
    };
}

RootView::RootView(SorvaneAndroid *app, ModeFactories modes, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_modeFactories(std::move(modes))
    , m_state(QLatin1String(ModeEvent::DEVICE_RECONNECT))
    , m_toast(new Toast(this))
    , m_modeScreens(new ModeScreenModel(this))
    , m_postview(new PostviewView(this))
{
    // The accent and the title are properties the view binds to (themeColorLight, title).
    const QString language = SorvaneAndroid::deviceLanguage();
    I18n::setDeviceLanguage(language);
    QLocale::setDefault(QLocale(language));
    // Only now: the alert takes its caption from the bundle.
    m_alertGroup = new Alert(this);
    // It follows the state and the parts as they are made, and reads the camera from the
    // application at the moment of use.
    m_touchFocus = new TouchFocus(app, this);
    connect(this, &RootView::stateChanged, m_touchFocus,
            [this] { m_touchFocus->setState(m_state); });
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

    m_zoomBarHide.setSingleShot(true);
    m_zoomBarHide.setInterval(ZOOM_BAR_SHOWN_MS);
    connect(&m_zoomBarHide, &QTimer::timeout, this, &RootView::zoomPositionChanged);
    m_silenceCheck.setInterval(CAMERA_SILENCE_MS / 4);
    connect(&m_silenceCheck, &QTimer::timeout, this, &RootView::checkCameraSilence);
}

RootView::~RootView() = default;

void RootView::start()
{
    setState(QLatin1String(ModeEvent::DEVICE_RECONNECT));
}

QString RootView::title() const
{
    return QStringLiteral(SORVANE_APP_NAME " ver. " SORVANE_APP_VERSION);
}

void RootView::setState(const QString &state)
{
    createPartsFor(state);
    if (m_state != state) {
        qCDebug(lcView) << "RootView.state" << state;
        m_state = state;
        Q_EMIT stateChanged();
    }
    Q_EMIT shownPartsChanged();
}

void RootView::createPartsFor(const QString &state)
{
    const StateParts parts = partsOf(state);
    bool created = false;
    if (state == QLatin1String(ModeEvent::DEVICE_RECONNECT) && !m_deviceConnectView) {
        m_deviceConnectView = new DeviceConnectView(this);
        connect(m_deviceConnectView, &DeviceConnectView::ready, this, &RootView::onReady);
        Q_EMIT partsChanged();
        m_deviceConnectView->startConnect();
    }
    if (parts.liveView && !m_liveView) {
        createLiveViewParts();
        created = true;
    }
    if (parts.cameraSprite && !m_cameraSprite) {
        m_cameraSprite = new QQuickItem(m_liveViewCaptureGroup);
        m_cameraSprite->setObjectName(QStringLiteral("cameraSpriteForWLiveViewCapture"));
        created = true;
    }
    if (parts.rotateButton && !m_rotateLiveViewButton) {
        m_rotateLiveViewButton = new RotateLiveViewButton(this);
        created = true;
    }
    if (parts.modeButton && !m_modeButton) {
        m_modeButton = new ModeButton(m_app, ModeButton::phoneOffersCamera(), this);
        m_modeButton->resize(m_width, m_height);
        connect(m_modeButton, &ModeButton::modeSelected, this, &RootView::onModeSelected);
        created = true;
    }
    if (created)
        Q_EMIT partsChanged();
    if (!m_modes.contains(state))
        createMode(state);
}

void RootView::createLiveViewParts()
{
    m_liveViewCaptureGroup = new QQuickItem();
    m_liveViewCaptureGroup->setObjectName(QStringLiteral("liveViewCaptureGroup"));
    m_liveViewCaptureGroup->setParent(this);
    m_liveView = new LiveView(m_liveViewCaptureGroup);
    placeLiveView();
    // Starts by itself.
    m_waitingAnimation = new LiveViewWaitingAnimation(this);
}

QObject *RootView::createMode(const QString &state)
{
    const auto factory = m_modeFactories.constFind(state);
    if (factory == m_modeFactories.constEnd())
        return nullptr;
    QObject *mode = factory->create(m_app, this);
    m_modes.insert(state, mode);
    connectIfPresent(mode, "alertRequested(QString,bool)", this, "showAlert(QString,bool)");
    connectIfPresent(mode, "showHidePartsRequested(bool)", this, "onShowHideParts(bool)");
    connectIfPresent(mode, "rotateButtonPositionRequested(QPointF)", this,
                     "setRotateButtonPosition(QPointF)");
    setPropertyIfPresent(mode, "liveView", m_liveView);
    setPropertyIfPresent(mode, "modeButton", m_modeButton);
    setPropertyIfPresent(mode, "cameraSprite", m_cameraSprite);
    if (!factory->screen.isEmpty())
        m_modeScreens->append(state, mode, factory->screen);
    return mode;
}

bool RootView::callMode(const QString &state, const char *method)
{
    return invokeIfPresent(m_modes.value(state), method);
}

void RootView::onReady(Device *device)
{
    qCDebug(lcView) << "RootView.onReady";
    m_device = device;
    m_app->setDevice(device);
    connect(device, &Device::needToInitialize, this, &RootView::onNeedToInitialize,
            Qt::UniqueConnection);
    connect(device, &Device::apiCallEvent, this, &RootView::onDeviceAnswer, Qt::UniqueConnection);
    m_postview->setDevice(device);
    noteCameraAnswered();
    m_silenceCheck.start();

    setState(QLatin1String(ModeEvent::NORMAL));
    callMode(QLatin1String(ModeEvent::NORMAL), "enableShootButton");
    m_modeButton->setEnabled(true);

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
    if (status == QLatin1String("OK"))
        noteCameraAnswered();
    if (!m_waitingAnimation)
        return;
    if (status == QLatin1String("OK"))
        m_waitingAnimation->stopAnimation();
    else
        m_waitingAnimation->startAnimation();
}

void RootView::onModeSelected(const QString &mode)
{
    qCDebug(lcView) << "RootView.onModeSelected" << mode;
    if (!isModeName(mode))
        return;
    m_app->screenControl()->withdrawKeepScreenOn();
    if (m_device)
        m_device->cancelHalfPressShutter();
    if (mode == m_state)
        return;

    if (mode == QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE)) {
        m_app->screenControl()->lockLandscape();
    } else {
        m_app->screenControl()->freeOrientation();
        callMode(QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE), "forceStop");
        if (m_liveView)
            m_liveView->setLiveViewScaleModeToLetterBox();
        placeLiveView();
    }
    if (mode != QLatin1String(ModeEvent::SMART_WATCH))
        callMode(QLatin1String(ModeEvent::SMART_WATCH), "forceStop");
    if (mode != QLatin1String(ModeEvent::MOTION_DETECTOR))
        callMode(QLatin1String(ModeEvent::MOTION_DETECTOR), "forceStop");
    if (mode != QLatin1String(ModeEvent::NORMAL)) {
        callMode(QLatin1String(ModeEvent::NORMAL), "forceStop");
        setPartsHidden(false);
    }
    if (mode != QLatin1String(ModeEvent::BRACKETING)) {
        callMode(QLatin1String(ModeEvent::BRACKETING), "forceStop");
        setPartsHidden(false);
    }

    setState(mode);

    if (mode == QLatin1String(ModeEvent::NORMAL)
        || mode == QLatin1String(ModeEvent::LIVEVIEW_CAPTURE)
        || mode == QLatin1String(ModeEvent::BRACKETING)
        || mode == QLatin1String(ModeEvent::SMART_WATCH)) {
        callMode(mode, "enableShootButton");
    } else if (mode == QLatin1String(ModeEvent::MOTION_DETECTOR)) {
        if (m_liveView) {
            m_liveView->rotateToNormal();
            m_liveView->hideGrid();
        }
        if (m_rotateLiveViewButton)
            m_rotateLiveViewButton->rotateToNormal();
        callMode(mode, "init");
    } else if (mode == QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE)) {
        if (m_liveView)
            m_liveView->hideGrid();
        if (QObject *w = m_modes.value(mode)) {
            setPropertyIfPresent(w, "liveView", m_liveView);
            setPropertyIfPresent(w, "rotateLiveViewButton", m_rotateLiveViewButton);
            setPropertyIfPresent(w, "liveViewCaptureGroup", m_liveViewCaptureGroup);
        }
        callMode(mode, "startSmartPhoneCamera");
        callMode(mode, "updateCameraSizeAndPositions");
        if (m_liveView)
            m_liveView->setLiveViewScaleModeToZoom();
        callMode(mode, "enableShootButton");
    } else if (mode == QLatin1String(ModeEvent::INTERVAL)) {
        callMode(mode, "showDefaultParts");
    } else if (mode == QLatin1String(ModeEvent::PHONE_CAMERA)) {
        callMode(mode, "launchPhoneCamera");
    } else if (mode == QLatin1String(ModeEvent::DEVICE_RECONNECT)) {
        reconnect();
    }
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
    setState(QLatin1String(ModeEvent::DEVICE_RECONNECT));
    m_deviceConnectView->startConnect();
}

void RootView::onNeedToInitialize()
{
    qCDebug(lcView) << "RootView.onNeedToInitialize";
    fullStop();
    setState(QLatin1String(ModeEvent::DEVICE_RECONNECT));
    m_deviceConnectView->showConnectButton();
}

void RootView::fullStop()
{
    qCDebug(lcView) << "RootView.fullStop";
    m_silenceCheck.stop();
    setCameraNotAnswering(false);
    m_zoomPosition = -1;
    m_zoomBarHide.stop();
    Q_EMIT zoomPositionChanged();
    m_app->screenControl()->withdrawKeepScreenOn();
    m_alertGroup->hide();
    forceStopModes();
    setRotateButtonPosition({ROTATE_BUTTON_MARGIN, ROTATE_BUTTON_MARGIN});
    m_app->screenControl()->freeOrientation();
    m_postview->forceStop();
    if (m_device)
        m_device->forceStop();
    if (m_deviceConnectView)
        m_deviceConnectView->forceStop();
    if (m_liveView)
        m_liveView->forceStop();
}

void RootView::forceStopModes()
{
    for (const char *mode :
         {ModeEvent::NORMAL, ModeEvent::W_LIVEVIEW_CAPTURE, ModeEvent::INTERVAL,
          ModeEvent::MOTION_DETECTOR, ModeEvent::SMART_WATCH, ModeEvent::BRACKETING})
        callMode(QLatin1String(mode), "forceStop");
}

void RootView::resize(qreal width, qreal height)
{
    m_width = width;
    m_height = height;
    if (m_modeButton)
        m_modeButton->resize(width, height);
    if (m_state == QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE))
        return;
    placeLiveView();
    setRotateButtonPosition({ROTATE_BUTTON_MARGIN, ROTATE_BUTTON_MARGIN});
}

void RootView::placeLiveView()
{
    if (!m_liveView)
        return;
    m_liveViewCaptureGroup->setSize({m_width, m_height});
    m_liveView->setPosition({0, 0});
    m_liveView->setSize({m_width, m_height});
}

void RootView::onRotateButtonClicked()
{
    if (m_rotateLiveViewButton)
        m_rotateLiveViewButton->click();
    if (m_liveView)
        m_liveView->rotateClockWise();
}

void RootView::onGridButtonClicked()
{
    if (m_liveView)
        m_liveView->showOrHideGrid();
}

void RootView::showAlert(const QString &message, bool showCloseButton)
{
    m_alertGroup->show(message, showCloseButton);
}

void RootView::onShowHideParts(bool hide)
{
    setPartsHidden(hide);
}

void RootView::setPartsHidden(bool hidden)
{
    if (m_partsHidden == hidden)
        return;
    m_partsHidden = hidden;
    Q_EMIT shownPartsChanged();
}

void RootView::setRotateButtonPosition(const QPointF &position)
{
    if (m_rotateButtonPosition == position)
        return;
    m_rotateButtonPosition = position;
    Q_EMIT rotateButtonPositionChanged();
}

bool RootView::liveViewShown() const
{
    return partsOf(m_state).liveView;
}

bool RootView::cameraSpriteShown() const
{
    return partsOf(m_state).cameraSprite;
}

bool RootView::rotateButtonShown() const
{
    const StateParts parts = partsOf(m_state);
    return parts.rotateButton && !parts.rotateButtonHidden && !m_partsHidden;
}

bool RootView::gridButtonShown() const
{
    const StateParts parts = partsOf(m_state);
    return parts.gridButton && !parts.gridButtonHidden && !m_partsHidden;
}

bool RootView::modeButtonShown() const
{
    return partsOf(m_state).modeButton && !m_partsHidden;
}

std::optional<SmartWatchEvent> RootView::decodeSmartWatchMessage(const QString &message)
{
    // Every pair must be name=value with a name, and every escape complete.
    static const QRegularExpression pair(QStringLiteral("^[^=&]+=[^=&]*$"));
    static const QRegularExpression badEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (message.isEmpty() || badEscape.match(message).hasMatch())
        return std::nullopt;
    for (const QString &item : message.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        if (!pair.match(item).hasMatch())
            return std::nullopt;
    }
    // Form encoding: a blank travels as "+", a plus sign as "%2B".
    QString encoded = message;
    const QUrlQuery query(encoded.replace(QLatin1Char('+'), QLatin1String("%20")));
    SmartWatchEvent event;
    event.type = query.queryItemValue(QStringLiteral("actionType"), QUrl::FullyDecoded);
    if (event.type.isEmpty())
        return std::nullopt;
    event.smartWatchModelName
        = query.queryItemValue(QStringLiteral("smartWatchModelName"), QUrl::FullyDecoded);
    if (isTouchType(event.type)) {
        event.touchPointX = touchPoint(query, "touchPointX");
        event.touchPointY = touchPoint(query, "touchPointY");
    }
    return event;
}

void RootView::onBridgeStatus(const QString &code, const QString &level)
{
    if (code.isNull() || level.isNull())
        return;
    if (level == QLatin1String(SMART_WATCH_SEND_STRING)) {
        const std::optional<SmartWatchEvent> event = decodeSmartWatchMessage(code);
        if (!event) {
            qCDebug(lcView) << "RootView: malformed watch message ignored";
            return;
        }
        if (m_state == QLatin1String(ModeEvent::SMART_WATCH))
            invokeIfPresent(m_modes.value(m_state), "onSmartWatchEvent",
                            Q_ARG(SmartWatchEvent, *event));
        return;
    }
    if (level == QLatin1String(IntentANE::WIFI_STATE_CHANGED_ACTION)
        || level == QLatin1String(IntentANE::NETWORK_STATE_CHANGED_ACTION))
        return;
    if (level == QLatin1String(IntentANE::ACTION_MULTIPLE))
        return;
    const bool up = code == QLatin1String(IntentANE::KEYCODE_VOLUME_UP);
    const bool down = level == QLatin1String(IntentANE::ACTION_DOWN);
    const char *type = up
        ? (down ? VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN : VolumeButtonEvent::VOLUME_UP_BUTTON_UP)
        : (down ? VolumeButtonEvent::VOLUME_DOWN_BUTTON_DOWN
                : VolumeButtonEvent::VOLUME_DOWN_BUTTON_UP);
    static const QStringList keyStates {
        QLatin1String(ModeEvent::NORMAL), QLatin1String(ModeEvent::LIVEVIEW_CAPTURE),
        QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE), QLatin1String(ModeEvent::MOTION_DETECTOR),
        QLatin1String(ModeEvent::SMART_WATCH)};
    if (keyStates.contains(m_state))
        invokeIfPresent(m_modes.value(m_state), "onVolumeButtonEvent",
                        Q_ARG(QString, QLatin1String(type)));
}

QString RootView::cameraNotAnsweringLabel() const
{
    return I18n::text(QStringLiteral("CAMERA_NOT_ANSWERING"));
}

QString RootView::reconnectLabel() const
{
    return I18n::text(QStringLiteral("RECONNECT"));
}

void RootView::reconnectFromBanner()
{
    qCDebug(lcView) << "RootView.reconnectFromBanner";
    onModeSelected(QLatin1String(ModeEvent::DEVICE_RECONNECT));
}

void RootView::onDeviceAnswer(const ApiCallEvent &event)
{
    if (!event.success)
        return;
    noteCameraAnswered();
    if (event.type == QLatin1String(ApiCallEvent::GET_EVENT)
        || event.type == QLatin1String(ApiCallEvent::GET_EVENT_SNAPSHOT))
        updateZoomPosition();
}

void RootView::updateZoomPosition()
{
    const DeviceStatus *status = m_device ? m_device->status() : nullptr;
    const auto text = status ? status->zoomPosition() : std::nullopt;
    bool ok = false;
    const int position = text ? text->toInt(&ok) : -1;
    const int known = ok && position >= 0 && position <= 100 ? position : -1;
    if (known == m_zoomPosition)
        return;
    // The first position is where the lens already was: nothing moved, nothing to show.
    const bool moved = m_zoomPosition >= 0 && known >= 0;
    m_zoomPosition = known;
    if (moved)
        m_zoomBarHide.start();
    else
        m_zoomBarHide.stop();
    Q_EMIT zoomPositionChanged();
}

void RootView::noteCameraAnswered()
{
    m_sinceAnswer.start();
    setCameraNotAnswering(false);
}

void RootView::checkCameraSilence()
{
    if (m_sinceAnswer.isValid() && m_sinceAnswer.hasExpired(CAMERA_SILENCE_MS))
        setCameraNotAnswering(true);
}

void RootView::setCameraNotAnswering(bool notAnswering)
{
    if (m_cameraNotAnswering == notAnswering)
        return;
    qCDebug(lcView) << "RootView.cameraNotAnswering" << notAnswering;
    m_cameraNotAnswering = notAnswering;
    Q_EMIT cameraNotAnsweringChanged();
}
