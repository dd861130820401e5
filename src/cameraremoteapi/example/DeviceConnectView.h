#pragma once
#include "UniversalProgressBar.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/SSDPClient.h"
#include "cameraremoteapi/event/SSDPEvent.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The connection screen: runs discovery, initialises the camera it found and hands the
// ready Device on with ready(). Each run has its own SSDPClient and Device.
//
//   connecting --NOT_FOUND--> notFound ----startConnect----> connecting
//   connecting --INITIALIZED--> connected (ready() follows at once)
//   connecting --cancelConnect / showConnectButton--> canceled --startConnect--> ...
//
// forceStop() silences the current run without changing the view state; a stopped run
// never reports anything. The screen never searches again by itself.
class DeviceConnectView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(QString viewState READ viewState NOTIFY viewStateChanged)
    Q_PROPERTY(qreal messageWidth READ messageWidth NOTIFY messageWidthChanged)
    Q_PROPERTY(UniversalProgressBar *progressBar READ progressBar CONSTANT)
    Q_PROPERTY(QString connectingLabel READ connectingLabel CONSTANT)
    Q_PROPERTY(QString notFoundLabel READ notFoundLabel CONSTANT)
    // What to do before tapping Connect: join the camera's network, or, once the camera
    // has left remote shooting, start remote shooting on it again.
    Q_PROPERTY(QString connectWifiLabel READ connectWifiLabel NOTIFY connectWifiLabelChanged)
    Q_PROPERTY(QString cancelButtonLabel READ cancelButtonLabel CONSTANT)
    Q_PROPERTY(QString connectButtonLabel READ connectButtonLabel CONSTANT)
    // What the view state shows: the connecting message, bar and cancel button; the
    // not-found message; the Wi-Fi message and the connect button.
    // The camera found (its description's friendly name); empty until one is found.
    Q_PROPERTY(QString cameraName READ cameraName NOTIFY cameraNameChanged)
    Q_PROPERTY(bool connectingShown READ isConnectingShown NOTIFY viewStateChanged)
    Q_PROPERTY(bool notFoundShown READ isNotFoundShown NOTIFY viewStateChanged)
    Q_PROPERTY(bool connectButtonShown READ isConnectButtonShown NOTIFY viewStateChanged)
public:
    static constexpr const char *CONNECTING = "connecting";
    static constexpr const char *CANCELED = "canceled";
    static constexpr const char *NOT_FOUND = "notFound";
    static constexpr const char *CONNECTED = "connected";
    static constexpr qreal LANDSCAPE_MESSAGE_WIDTH_RATIO = 0.6;

    explicit DeviceConnectView(QObject *parent = nullptr);
    ~DeviceConnectView() override;

    QString viewState() const { return m_viewState; }
    qreal messageWidth() const { return m_messageWidth; }
    QString cameraName() const { return m_cameraName; }
    UniversalProgressBar *progressBar() const { return m_progressBar; }
    QString connectingLabel() const { return m_connectingLabel; }
    QString notFoundLabel() const { return m_notFoundLabel; }
    QString connectWifiLabel() const;
    QString cancelButtonLabel() const { return m_cancelButtonLabel; }
    QString connectButtonLabel() const { return m_connectButtonLabel; }
    bool isConnectingShown() const { return m_viewState == QLatin1String(CONNECTING); }
    bool isNotFoundShown() const { return m_viewState == QLatin1String(NOT_FOUND); }
    bool isConnectButtonShown() const
    {
        return m_viewState == QLatin1String(CANCELED) || m_viewState == QLatin1String(NOT_FOUND);
    }

    // The current run's parts; nullptr before the run got that far.
    SSDPClient *ssdpClient() const { return m_ssdpClient; }
    Device *device() const { return m_device; }

public Q_SLOTS:
    void startConnect();
    void showConnectButton();
    void cancelConnect();
    void forceStop();
    void resize(qreal width, qreal height);

Q_SIGNALS:
    void ready(Device *device);
    void viewStateChanged();
    void messageWidthChanged();
    void connectWifiLabelChanged();
    void cameraNameChanged();

private:
    void onSSDPEvent(const SSDPEvent &event);
    void onSSDPFound(const SSDPEvent &event);
    void onSSDPNotFound();
    void onDeviceInitialized();
    void stopListeningToClient();
    void setViewState(const char *state);

    QString m_viewState = QLatin1String(CONNECTING);
    QPointer<SSDPClient> m_ssdpClient;
    QPointer<Device> m_device;
    QMetaObject::Connection m_ssdpConnection;
    QMetaObject::Connection m_initializedConnection;
    bool m_forceStopped = false;
    QString m_cameraName;
    void setCameraName(const QString &name);
    qreal m_messageWidth = 0;
    UniversalProgressBar *m_progressBar;
    const QString m_connectingLabel;
    const QString m_notFoundLabel;
    const QString m_connectWifiLabel;
    const QString m_restartRemoteLabel;
    bool m_leftRemoteShooting = false;
    void setLeftRemoteShooting(bool left);
    const QString m_cancelButtonLabel;
    const QString m_connectButtonLabel;
};
