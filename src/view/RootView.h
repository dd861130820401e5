#pragma once
#include "cameraremoteapi/LinkClock.h"
#include "event/SmartWatchEvent.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class Alert;
class Device;
class DeviceConnectView;
class LiveView;
class LiveViewWaitingAnimation;
class ModeButton;
class ModeScreenModel;
class ModeView;
class PostviewView;
class RotateLiveViewButton;
class SorvaneAndroid;
class Toast;
class TimeLapse;
class TouchFocus;
class ValueStrip;
struct ApiCallEvent;

// The application's one view: a state machine of screens, whose state names are the
// mode names. Parts are made the first time a state shows them and kept for the run;
// an operation on a part that does not exist yet is skipped.
//
//   DEVICE_RECONNECT --READY--> NORMAL --modeSelected(M)--> M  (any mode state, any order)
//   any mode state --modeSelected(DEVICE_RECONNECT)--> DEVICE_RECONNECT, discovery again
//   any --NEED_TO_INITIALIZE--> DEVICE_RECONNECT with the connect button, no discovery
//   any --deactivate--> full stop, state kept;  any --activate--> DEVICE_RECONNECT, discovery
//
// Modes are ModeViews made through the factory table given at construction; which of
// their operations the root view calls, and when, is the state switch in onModeSelected.
// The definitions are split by concern: RootView.cpp (construction and lifecycle),
// RootViewModeTable.cpp, RootViewStateSwitch.cpp, RootViewLayout.cpp,
// RootViewKeyRouting.cpp and RootViewSilenceWatch.cpp.
class RootView : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("cameraremoteapi/example/DeviceConnectView.h")
    Q_MOC_INCLUDE("cameraremoteapi/example/LiveView.h")
    Q_MOC_INCLUDE("cameraremoteapi/example/LiveViewWaitingAnimation.h")
    Q_MOC_INCLUDE("component/Alert.h")
    Q_MOC_INCLUDE("component/ModeButton.h")
    Q_MOC_INCLUDE("component/RotateLiveViewButton.h")
    Q_MOC_INCLUDE("component/Toast.h")
    Q_MOC_INCLUDE("view/ModeScreenModel.h")
    Q_MOC_INCLUDE("component/PostviewView.h")
    Q_MOC_INCLUDE("component/TouchFocus.h")
    Q_MOC_INCLUDE("component/ValueStrip.h")
    Q_MOC_INCLUDE("timelapse/TimeLapse.h")
    QML_ELEMENT
    QML_UNCREATABLE("Built by main")
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QColor themeColorLight READ themeColorLight CONSTANT)
    Q_PROPERTY(Alert *alertGroup READ alertGroup CONSTANT)
    Q_PROPERTY(Toast *toast READ toast CONSTANT)
    Q_PROPERTY(ModeScreenModel *modeScreens READ modeScreens CONSTANT)
    // The picture the camera took last, from whichever mode shot it.
    Q_PROPERTY(PostviewView *postview READ postview CONSTANT)
    // A tap on the live view picture focuses there, where the state and camera allow.
    Q_PROPERTY(TouchFocus *touchFocus READ touchFocus CONSTANT)
    // What the camera reports of itself (shutter speed, aperture, focus, card, battery).
    Q_PROPERTY(ValueStrip *valueStrip READ valueStrip CONSTANT)
    // The postviews of the interval series, as a movie.
    Q_PROPERTY(TimeLapse *timeLapse READ timeLapse CONSTANT)
    Q_PROPERTY(DeviceConnectView *deviceConnectView READ deviceConnectView NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *liveViewCaptureGroup READ liveViewCaptureGroup NOTIFY partsChanged)
    Q_PROPERTY(LiveView *liveView READ liveView NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *cameraSpriteForWLiveViewCapture READ cameraSpriteForWLiveViewCapture
                   NOTIFY partsChanged)
    Q_PROPERTY(LiveViewWaitingAnimation *liveViewWaitingAnimation READ liveViewWaitingAnimation
                   NOTIFY partsChanged)
    Q_PROPERTY(
        RotateLiveViewButton *rotateLiveViewButton READ rotateLiveViewButton NOTIFY partsChanged)
    Q_PROPERTY(ModeButton *modeButton READ modeButton NOTIFY partsChanged)
    Q_PROPERTY(bool liveViewShown READ liveViewShown NOTIFY shownPartsChanged)
    Q_PROPERTY(bool cameraSpriteShown READ cameraSpriteShown NOTIFY shownPartsChanged)
    Q_PROPERTY(bool rotateButtonShown READ rotateButtonShown NOTIFY shownPartsChanged)
    Q_PROPERTY(bool gridButtonShown READ gridButtonShown NOTIFY shownPartsChanged)
    Q_PROPERTY(bool modeButtonShown READ modeButtonShown NOTIFY shownPartsChanged)
    // Neither a camera answer nor a live view picture for CAMERA_SILENCE_MS while a
    // mode runs; the view offers a reconnect, and it clears by itself on the next answer.
    Q_PROPERTY(bool cameraNotAnswering READ cameraNotAnswering NOTIFY cameraNotAnsweringChanged)
    Q_PROPERTY(QString cameraNotAnsweringLabel READ cameraNotAnsweringLabel CONSTANT)
    Q_PROPERTY(QString reconnectLabel READ reconnectLabel CONSTANT)
    // The lens position the camera reports (0 wide .. 100 tele), shown for a moment
    // after each change; -1 while unknown.
    Q_PROPERTY(int zoomPosition READ zoomPosition NOTIFY zoomPositionChanged)
    Q_PROPERTY(bool zoomBarShown READ zoomBarShown NOTIFY zoomPositionChanged)
    Q_PROPERTY(QPointF rotateButtonPosition READ rotateButtonPosition WRITE setRotateButtonPosition
                   NOTIFY rotateButtonPositionChanged)
public:
    static constexpr QRgb THEME_COLOR_LIGHT = 0x33B5E5;
    static constexpr qreal ROTATE_BUTTON_MARGIN = 4;
    static constexpr int CAMERA_SILENCE_MS = 4000;
    static constexpr int ZOOM_BAR_SHOWN_MS = 2000;
    static constexpr const char *SMART_WATCH_SEND_STRING
        = "com.velinhart.smartwatchsorvane.SEND_STRING";
    static constexpr const char *SMART_WATCH_EXTRA_NAME = "data";

    struct ModeFactory
    {
        std::function<ModeView *(SorvaneAndroid *app, QObject *parent)> create;
        QUrl screen; // its look, laid over the live view; empty: none
    };
    using ModeFactories = QHash<QString, ModeFactory>;

    // The modes built so far, by state name.
    static ModeFactories defaultModes();

    // Runs the initialisation (look, title, messages, bridge); start() shows the
    // connection screen and starts discovery.
    RootView(SorvaneAndroid *app, ModeFactories modes, QObject *parent = nullptr);
    ~RootView() override;
    void start();

    // A watch message of URL-encoded pairs; nullopt when malformed or without actionType.
    static std::optional<SmartWatchEvent> decodeSmartWatchMessage(const QString &message);

    QString state() const { return m_state; }
    QString title() const;
    QColor themeColorLight() const { return QColor(THEME_COLOR_LIGHT); }
    Alert *alertGroup() const { return m_alertGroup; }
    Toast *toast() const { return m_toast; }
    ModeScreenModel *modeScreens() const { return m_modeScreens; }
    PostviewView *postview() const { return m_postview; }
    TouchFocus *touchFocus() const { return m_touchFocus; }
    ValueStrip *valueStrip() const { return m_valueStrip; }
    TimeLapse *timeLapse() const { return m_timeLapse; }
    DeviceConnectView *deviceConnectView() const { return m_deviceConnectView; }
    QQuickItem *liveViewCaptureGroup() const { return m_liveViewCaptureGroup; }
    LiveView *liveView() const { return m_liveView; }
    QQuickItem *cameraSpriteForWLiveViewCapture() const { return m_cameraSprite; }
    LiveViewWaitingAnimation *liveViewWaitingAnimation() const { return m_waitingAnimation; }
    RotateLiveViewButton *rotateLiveViewButton() const { return m_rotateLiveViewButton; }
    ModeButton *modeButton() const { return m_modeButton; }
    ModeView *mode(const QString &state) const { return m_modes.value(state); }
    Device *device() const;

    bool liveViewShown() const;
    bool cameraSpriteShown() const;
    bool rotateButtonShown() const;
    bool gridButtonShown() const;
    bool modeButtonShown() const;
    bool partsHidden() const { return m_partsHidden; }
    QPointF rotateButtonPosition() const { return m_rotateButtonPosition; }
    bool cameraNotAnswering() const { return m_cameraNotAnswering; }
    int zoomPosition() const { return m_zoomPosition; }
    bool zoomBarShown() const { return m_zoomBarHide.isActive(); }
    QString cameraNotAnsweringLabel() const;
    QString reconnectLabel() const;

public Q_SLOTS:
    void setRotateButtonPosition(const QPointF &position);
    void onModeSelected(const QString &mode);
    void activate();
    void deactivate();
    void resize(qreal width, qreal height);
    void onRotateButtonClicked();
    void onGridButtonClicked();
    void showAlert(const QString &message, bool showCloseButton = true);
    void onShowHideParts(bool hide);
    // The short message at the end of a series: how many pictures it took.
    void onSeriesEnded(int pictures);
    // The banner's button: the same reconnect as the mode list's entry.
    void reconnectFromBanner();

Q_SIGNALS:
    void stateChanged();
    void partsChanged();
    void shownPartsChanged();
    void rotateButtonPositionChanged();
    void cameraNotAnsweringChanged();
    void zoomPositionChanged();

private:
    void setState(const QString &state);
    void createPartsFor(const QString &state);
    void createLiveViewParts();
    ModeView *createMode(const QString &state);
    ModeView *modeOf(const QString &state) const;
    void onReady(Device *device);
    void onNeedToInitialize();
    void onLiveViewStatus(const QString &status);
    void onBridgeStatus(const QString &code, const QString &level);
    void reconnect();
    void fullStop();
    void forceStopModes();
    void placeLiveView();
    void setPartsHidden(bool hidden);
    void onDeviceAnswer(const ApiCallEvent &event);
    void noteCameraAnswered();
    void checkCameraSilence();
    void setCameraNotAnswering(bool notAnswering);
    void updateZoomPosition();

    SorvaneAndroid *m_app;
    ModeFactories m_modeFactories;
    QString m_state;
    QPointer<Device> m_device;
    Alert *m_alertGroup = nullptr;
    Toast *m_toast;
    ModeScreenModel *m_modeScreens;
    PostviewView *m_postview;
    TouchFocus *m_touchFocus = nullptr;
    ValueStrip *m_valueStrip;
    TimeLapse *m_timeLapse;
    DeviceConnectView *m_deviceConnectView = nullptr;
    QQuickItem *m_liveViewCaptureGroup = nullptr;
    LiveView *m_liveView = nullptr;
    QQuickItem *m_cameraSprite = nullptr;
    LiveViewWaitingAnimation *m_waitingAnimation = nullptr;
    RotateLiveViewButton *m_rotateLiveViewButton = nullptr;
    ModeButton *m_modeButton = nullptr;
    QHash<QString, ModeView *> m_modes;
    ModeView *m_absentMode; // stands in for a mode not made yet: does nothing
    bool m_listensToLiveViewStatus = false;
    QString m_liveViewStatus; // the last one, so the log shows changes only
    bool m_partsHidden = false;
    QPointF m_rotateButtonPosition {ROTATE_BUTTON_MARGIN, ROTATE_BUTTON_MARGIN};
    qreal m_width = 0;
    qreal m_height = 0;
    // A coarse periodic check against the time of the last answer, so the 30 pictures a
    // second only store a time stamp.
    QTimer m_silenceCheck;
    LinkElapsedTimer m_sinceAnswer;
    bool m_cameraNotAnswering = false;
    int m_zoomPosition = -1;
    QTimer m_zoomBarHide;
};
