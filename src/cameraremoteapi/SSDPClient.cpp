/*
 * Searches for a camera as a chain of event-loop callbacks around one socket, one timer and one
 * description request. start() takes the address list and mSearch() sends a datagram from the
 * current address; an answer, a time-out or a socket error then decides the next step. Only a
 * time-out moves on to another address, while a failed bind, a failed send or an unusable answer
 * ends the run. m_forceStopped is shared by all steps: once it is set, callbacks clean up and
 * report nothing. forceStop() sets it, so code that wants to continue must clear it again.
 */
#include "SSDPClient.h"

#include "DeviceUtil.h"
#include "HttpExchange.h"
#include "Logging.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QUdpSocket>

namespace {

// Gives an invalid interface when none holds the address; mSearch() then leaves the socket's
// multicast interface as it is.
QNetworkInterface interfaceHolding(const QHostAddress &address)
{
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip() == address)
                return iface;
        }
    }
    return {};
}

} // namespace

SSDPClient::SSDPClient(QObject *parent, AddressSource addressSource)
    : QObject(parent)
    , m_addressSource(addressSource ? std::move(addressSource) : &SSDPClient::getLocalAddressList)
{
    m_timeoutTimer.setSingleShot(true);
    m_timeoutTimer.setInterval(SSDP_TIMEOUT);
    connect(&m_timeoutTimer, &QTimer::timeout, this, &SSDPClient::onTimeoutTimerTime);
}

SSDPClient::~SSDPClient()
{
    forceStop();
}

QStringList SSDPClient::getLocalAddressList()
{
    qCDebug(lcSsdp) << "SSDPClient.getLocalAddressList";
    QStringList addresses;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses.append(entry.ip().toString());
        }
    }
    return orderAddresses(addresses);
}

QStringList SSDPClient::orderAddresses(const QStringList &addresses)
{
    // A camera's own access point hands out 10.x addresses as a rule: try those first.
    QStringList ordered;
    QStringList others;
    for (const QString &address : addresses)
        (address.startsWith(QLatin1String("10.")) ? ordered : others).append(address);
    ordered += others;
    QStringList result;
    for (const QString &address : ordered) {
        if (result.isEmpty() || result.last() != address)
            result.append(address);
    }
    return result;
}

QByteArray SSDPClient::searchDatagram()
{
    // MX lets a device delay its answer by up to 3 seconds, which fits inside SSDP_TIMEOUT. The
    // empty line at the end closes the header block and must stay.
    return QByteArray("M-SEARCH * HTTP/1.1\r\n") + "HOST: " + SSDP_ADDRESS + ':'
        + QByteArray::number(SSDP_PORT) + "\r\n" + "MAN: \"ssdp:discover\"\r\n" + "MX: 3\r\n"
        + "ST: " + SEARCH_TARGET + "\r\n" + "\r\n";
}

std::optional<QString> SSDPClient::parseLocation(const QByteArray &datagram)
{
    static const QRegularExpression locationLine(QStringLiteral("^LOCATION:.*"));
    const QStringList lines = QString::fromUtf8(datagram).split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        if (!locationLine.match(line).hasMatch())
            continue;
        const qsizetype at = line.indexOf(QLatin1String("http"));
        if (at < 0)
            return std::nullopt;
        return line.mid(at).trimmed();
    }
    return std::nullopt;
}

void SSDPClient::start()
{
    // A run still in progress is given up rather than left running beside the new one.
    forceStop();
    // forceStop() has just set this; left set, mSearch() would stop at once.
    m_forceStopped = false;
    m_currentAddressIndex = 0;
    // Read once per run, so an interface that comes up later is not searched until the next
    // start().
    m_localAddressList = m_addressSource();
    mSearch();
}

void SSDPClient::forceStop()
{
    // Set before the teardown, so whatever runs from here on finds the run ended. Calling this
    // again is harmless, since each part below copes with having nothing to stop.
    m_forceStopped = true;
    m_timeoutTimer.stop();
    closeSocket();
    abandonDescriptionRequest();
}

void SSDPClient::mSearch()
{
    qCDebug(lcSsdp) << "SSDPClient.mSearch";
    if (m_forceStopped) {
        forceStop();
        return;
    }
    closeSocket();
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &SSDPClient::onDatagramSocketData);
    connect(m_socket, &QUdpSocket::errorOccurred, this, &SSDPClient::onDatagramSocketIOError);
    connect(m_socket, &QUdpSocket::disconnected, this, &SSDPClient::onDatagramSocketClose);
    // The time-out handler checks the index before it searches again, so this catches an empty
    // list.
    if (m_currentAddressIndex >= m_localAddressList.size()) {
        reportNotFound();
        return;
    }
    const QHostAddress local(m_localAddressList.at(m_currentAddressIndex));
    // A null address would bind to every interface; only the one address is meant.
    if (local.protocol() != QAbstractSocket::IPv4Protocol || !m_socket->bind(local, 0)) {
        reportNotFound(); // the error signal may have reported already
        return;
    }
    // Binding fixes the source address, but the system may still send multicast through its
    // default interface. Naming the interface makes the search leave on the network this address
    // belongs to.
    const QNetworkInterface iface = interfaceHolding(local);
    if (iface.isValid())
        m_socket->setMulticastInterface(iface);
    const QByteArray datagram = searchDatagram();
    const qint64 sent
        = m_socket->writeDatagram(datagram, QHostAddress(QLatin1String(SSDP_ADDRESS)), SSDP_PORT);
    if (m_forceStopped)
        return; // the socket's error signal has ended the run
    // A datagram that was not sent whole can bring no answer, so the run ends here instead of
    // waiting for the time-out.
    if (sent != datagram.size()) {
        reportNotFound();
        return;
    }
    qCDebug(lcSsdp).noquote() << "SSDPClient.localAddress " + m_socket->localAddress().toString();
    qCDebug(lcSsdp).noquote() << "SSDPClient.localPort " + QString::number(m_socket->localPort());
    m_timeoutTimer.start();
}

void SSDPClient::onDatagramSocketData()
{
    qCDebug(lcSsdp) << "SSDPClient.onDatagramSocketData";
    if (m_forceStopped) {
        forceStop();
        return;
    }
    if (!m_socket || !m_socket->hasPendingDatagrams())
        return;
    // The datagram is an object of its own, so its data and sender stay readable after the socket
    // is closed below.
    const QNetworkDatagram datagram = m_socket->receiveDatagram();
    // Only the first answer counts; later ones, from any camera, are never read.
    m_timeoutTimer.stop();
    closeSocket();
    const auto location = parseLocation(datagram.data());
    if (!location) {
        qCDebug(lcSsdp) << "SSDPClient.onDatagramSocketData no LOCATION";
        reportNotFound();
        return;
    }
    // Whatever answers first must not send the application to some other host.
    if (!DeviceUtil::namesHost(QUrl(*location), datagram.senderAddress())) {
        qCDebug(lcSsdp).noquote() << "SSDPClient.onDatagramSocketData LOCATION not on "
                + datagram.senderAddress().toString();
        reportNotFound();
        return;
    }
    // Kept for the second host check, when the description has arrived and names its endpoint.
    m_cameraAddress = datagram.senderAddress();
    m_deviceDescriptionLocation = *location;
    auto *exchange = new HttpExchange(HttpExchange::Method::Get, QUrl(m_deviceDescriptionLocation),
                                      {}, MAX_DESCRIPTION_BYTES, this);
    exchange->setIdleTimeout(DEVICE_DESCRIPTION_URL_LOAD_TIMEOUT);
    exchange->setDeadline(DEVICE_DESCRIPTION_DEADLINE);
    connect(exchange, &HttpExchange::answered, this, [this, exchange](const QByteArray &body) {
        onDeviceDescriptionUrlLoadComplete(exchange, body);
    });
    connect(exchange, &HttpExchange::failed, this, [this, exchange](const QString &message) {
        onDeviceDescriptionUrlLoaderIOError(exchange, message);
    });
    // Set before start(), because both handlers ignore an exchange that is not the current one.
    m_descriptionRequest = exchange;
    exchange->start();
}

// Logs only. closeSocket() cuts the signal connections before it closes, so the client's own
// closing does not come through here.
void SSDPClient::onDatagramSocketClose()
{
    qCDebug(lcSsdp) << "SSDPClient.onDatagramSocketClose";
}

// Can run inside bind() or writeDatagram(), so mSearch() must expect the run to be over, and
// m_socket to be null, when those calls return.
void SSDPClient::onDatagramSocketIOError()
{
    qCDebug(lcSsdp).noquote() << "SSDPClient.onDatagramSocketIOError "
            + (m_socket ? m_socket->errorString() : QString());
    if (m_forceStopped) {
        forceStop();
        return;
    }
    reportNotFound();
}

void SSDPClient::onTimeoutTimerTime()
{
    qCDebug(lcSsdp) << "SSDPClient.onTimeoutTimerTime";
    if (m_forceStopped) {
        forceStop();
        return;
    }
    // With two addresses, the first time-out makes this 1 and searches again; the second makes it
    // 2 and reports NOT_FOUND, about 10 seconds after start().
    ++m_currentAddressIndex;
    if (m_currentAddressIndex < m_localAddressList.size()) {
        forceStop();
        // forceStop() cleared away the old socket but also marked the run as ended; this lets the
        // same run go on.
        m_forceStopped = false;
        mSearch();
    } else {
        reportNotFound();
    }
}

void SSDPClient::onDeviceDescriptionUrlLoadComplete(HttpExchange *exchange, const QByteArray &body)
{
    if (exchange != m_descriptionRequest)
        return;
    // An HTTP error status counts as a failed request, whatever page comes with it.
    if (exchange->status() >= 400) {
        // m_descriptionRequest must still be set here, since the error handler compares the
        // exchange with it and does the clean-up itself.
        onDeviceDescriptionUrlLoaderIOError(
            exchange, QStringLiteral("HTTP status %1").arg(exchange->status()));
        return;
    }
    // Cleared first, so the forceStop() calls below do not abort an exchange that has already
    // finished.
    m_descriptionRequest = nullptr;
    exchange->deleteLater();
    if (m_forceStopped) {
        forceStop();
        return;
    }
    qCDebug(lcSsdp) << "SSDPClient.onDeviceDescriptionUrlLoadComplete";
    const auto description = DeviceDescription::parse(body);
    const auto endpoint = description ? description->cameraEndpointUrl() : std::nullopt;
    // A description without an endpoint still counts as found; an endpoint is refused only when it
    // names a host other than the one that answered.
    if (!description || (endpoint && !DeviceUtil::namesHost(QUrl(*endpoint), m_cameraAddress))) {
        reportNotFound();
        return;
    }
    Q_EMIT ssdpEvent(SSDPEvent {QLatin1String(SSDPEvent::FOUND), *description});
    forceStop();
}

void SSDPClient::onDeviceDescriptionUrlLoaderIOError(HttpExchange *exchange, const QString &message)
{
    if (exchange != m_descriptionRequest)
        return;
    // The exchange is over, so it is released here and forceStop() finds no request to abort.
    m_descriptionRequest = nullptr;
    exchange->deleteLater();
    if (m_forceStopped) {
        forceStop();
        return;
    }
    qCDebug(lcSsdp).noquote() << "SSDPClient.onDeviceDescriptionUrlLoaderIOError " + message;
    reportNotFound();
}

void SSDPClient::closeSocket()
{
    if (!m_socket)
        return;
    // Disconnected before closing, so a signal raised by close() cannot re-enter the client.
    m_socket->disconnect(this);
    m_socket->close();
    // Possibly inside one of its own signals.
    m_socket->deleteLater();
    m_socket = nullptr;
}

void SSDPClient::abandonDescriptionRequest()
{
    if (!m_descriptionRequest)
        return;
    HttpExchange *exchange = m_descriptionRequest;
    // Cleared before the abort, so a report raised by it fails the comparison in the handlers.
    m_descriptionRequest = nullptr;
    exchange->abort();
    exchange->deleteLater();
}

void SSDPClient::reportNotFound()
{
    // One report per run: a second failure of the same run finds the client stopped.
    if (m_forceStopped)
        return;
    // Stopped before the signal goes out, so a handler may call start() at once and keep its new
    // run.
    forceStop();
    Q_EMIT ssdpEvent(SSDPEvent {QLatin1String(SSDPEvent::NOT_FOUND), {}});
}
