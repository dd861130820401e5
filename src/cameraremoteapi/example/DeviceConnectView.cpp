/*
 * Drives one camera search at a time, from discovery through initialisation to the hand-over of
 * the Device. startConnect() replaces the parts of the last run and starts a client; its result
 * leads either to a new Device, whose initialized signal ends in ready(), or to the not-found
 * state. m_forceStopped is shared by all the handlers: once it is set, a late result is dropped
 * until the next startConnect() clears it.
 */
#include "DeviceConnectView.h"

#include "UiLogging.h"
#include "UniversalProgressBar.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/SSDPClient.h"
#include "component/I18n.h"

DeviceConnectView::DeviceConnectView(QObject *parent)
    : QObject(parent)
    , m_progressBar(new UniversalProgressBar(this))
    , m_connectingLabel(I18n::text(QStringLiteral("CONNECTING_CAMERA")))
    , m_notFoundLabel(I18n::text(QStringLiteral("CAMERA_NOT_FOUND")))
    , m_connectWifiLabel(I18n::text(QStringLiteral("CONNECT_CAMERA_WIFI")))
    , m_restartRemoteLabel(I18n::text(QStringLiteral("CAMERA_LEFT_REMOTE_SHOOTING")))
    , m_cancelButtonLabel(I18n::text(QStringLiteral("CANCEL")))
    , m_connectButtonLabel(I18n::text(QStringLiteral("CONNECT")))
{ }

DeviceConnectView::~DeviceConnectView() = default;

void DeviceConnectView::startConnect()
{
    qCDebug(lcView) << "DeviceConnectView.startConnect";
    m_forceStopped = false;
    setLeftRemoteShooting(false);
    setCameraName(QString());
    setViewState(CONNECTING);
    // The previous run has been stopped already (cancel, its own NOT_FOUND or forceStop);
    // whoever still points at its Device sees it go.
    if (m_device)
        m_device->deleteLater();
    // deleteLater() leaves the old object alive until the event loop gets to it, so the pointer is
    // cleared by hand; device() would otherwise still return the last camera during the new
    // search.
    m_device = nullptr;
    stopListeningToClient();
    if (m_ssdpClient)
        m_ssdpClient->deleteLater();
    m_ssdpClient = new SSDPClient(this);
    // Connected before start(), so that a result reported from within that call is not missed.
    m_ssdpConnection
        = connect(m_ssdpClient, &SSDPClient::ssdpEvent, this, &DeviceConnectView::onSSDPEvent);
    m_ssdpClient->start();
}

void DeviceConnectView::onSSDPEvent(const SSDPEvent &event)
{
    // Any type other than FOUND, even an empty one, counts as not found.
    if (event.type == QLatin1String(SSDPEvent::FOUND))
        onSSDPFound(event);
    else
        onSSDPNotFound();
}

void DeviceConnectView::onSSDPFound(const SSDPEvent &event)
{
    qCDebug(lcView) << "DeviceConnectView.onSSDPFound";
    // forceStop() also cuts the connection; the flag turns away a result that gets here
    // regardless, before a Device is made for it.
    if (m_forceStopped) {
        forceStop();
        return;
    }
    // One result is enough for a run: a second one would replace the Device being initialised.
    stopListeningToClient();
    setCameraName(event.deviceDescriptionXML.friendlyName());
    m_device = new Device(event.deviceDescriptionXML, this);
    m_initializedConnection
        = connect(m_device, &Device::initialized, this, &DeviceConnectView::onDeviceInitialized);
    m_device->init();
}

void DeviceConnectView::setCameraName(const QString &name)
{
    if (m_cameraName == name)
        return;
    m_cameraName = name;
    Q_EMIT cameraNameChanged();
}

void DeviceConnectView::onSSDPNotFound()
{
    qCDebug(lcView) << "DeviceConnectView.onSSDPNotFound";
    if (m_forceStopped) {
        forceStop();
        return;
    }
    stopListeningToClient();
    setViewState(NOT_FOUND);
}

void DeviceConnectView::onDeviceInitialized()
{
    qCDebug(lcView) << "DeviceConnectView.onDeviceInitialized";
    if (m_forceStopped) {
        forceStop();
        return;
    }
    // Cut first, so that a repeated initialized signal cannot hand the same Device on twice.
    disconnect(m_initializedConnection);
    // Set ahead of ready(), so its receivers already find the view connected.
    setViewState(CONNECTED);
    Q_EMIT ready(m_device);
}

void DeviceConnectView::cancelConnect()
{
    qCDebug(lcView) << "DeviceConnectView.cancelConnect";
    forceStop();
    setViewState(CANCELED);
}

// Ends in the same state as a cancel but with the other advice. The label is switched before the
// state, so the text is right when the button appears.
void DeviceConnectView::showConnectButton()
{
    forceStop();
    setLeftRemoteShooting(true);
    setViewState(CANCELED);
}

QString DeviceConnectView::connectWifiLabel() const
{
    return m_leftRemoteShooting ? m_restartRemoteLabel : m_connectWifiLabel;
}

void DeviceConnectView::setLeftRemoteShooting(bool left)
{
    if (m_leftRemoteShooting == left)
        return;
    m_leftRemoteShooting = left;
    Q_EMIT connectWifiLabelChanged();
}

void DeviceConnectView::forceStop()
{
    qCDebug(lcView) << "DeviceConnectView.forceStop";
    // Set before anything is stopped, because the Device is still connected while its forceStop()
    // runs.
    m_forceStopped = true;
    if (m_ssdpClient) {
        stopListeningToClient();
        m_ssdpClient->forceStop();
    }
    if (m_device) {
        m_device->forceStop();
        disconnect(m_initializedConnection);
    }
}

void DeviceConnectView::resize(qreal width, qreal height)
{
    // A 500 by 1000 portrait window gives 500, a 1000 by 500 one gives 600. A square counts as
    // landscape.
    const qreal messageWidth = height > width ? width : width * LANDSCAPE_MESSAGE_WIDTH_RATIO;
    if (qFuzzyCompare(m_messageWidth, messageWidth))
        return;
    m_messageWidth = messageWidth;
    Q_EMIT messageWidthChanged();
}

void DeviceConnectView::stopListeningToClient()
{
    // May be called repeatedly: for a connection already gone, disconnect() just returns false.
    disconnect(m_ssdpConnection);
}

void DeviceConnectView::setViewState(const char *state)
{
    if (m_viewState == QLatin1String(state))
        return;
    m_viewState = QLatin1String(state);
    qCDebug(lcView) << "DeviceConnectView.viewState" << m_viewState;
    // The bar belongs to "connecting"; left running behind the other states it would keep
    // the window redrawing for nothing.
    if (m_viewState == QLatin1String(CONNECTING))
        m_progressBar->startAnimation();
    else
        m_progressBar->stopAnimation();
    // Comes last, so listeners find the new state and the bar already in step; the three "shown"
    // properties depend on this signal too.
    Q_EMIT viewStateChanged();
}
