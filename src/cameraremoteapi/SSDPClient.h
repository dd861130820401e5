#pragma once
#include "cameraremoteapi/event/SSDPEvent.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class HttpExchange;
class QUdpSocket;

// Finds one camera: one M-SEARCH per local IPv4 address, the first answer's LOCATION,
// then the device description fetched and parsed. LOCATION must name the host the answer
// came from, and so must the description's remote-API endpoint; anything else is no camera.
//
//   start --> searching (address 1..n, SSDP_TIMEOUT each) --datagram--> fetching
//   fetching --parsed--> FOUND;  any failure, or no answer on the last address --> NOT_FOUND
//   any --forceStop--> stopped (nothing more is reported)
//
// Exactly one ssdpEvent() per run unless the run is force-stopped first. With no local
// address at all, NOT_FOUND comes before start() returns, so connect before starting.
class SSDPClient : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *SSDP_ADDRESS = "239.255.255.250";
    static constexpr quint16 SSDP_PORT = 1900;
    static constexpr int SSDP_TIMEOUT = 5000;
    static constexpr int DEVICE_DESCRIPTION_URL_LOAD_TIMEOUT = 8000;
    // The whole description must be there by then, however it trickles in.
    static constexpr int DEVICE_DESCRIPTION_DEADLINE = 2 * DEVICE_DESCRIPTION_URL_LOAD_TIMEOUT;
    // Descriptions are a few kilobytes; a larger one does not describe a camera. The
    // bound also keeps its parsing on the event thread to a few milliseconds.
    static constexpr qint64 MAX_DESCRIPTION_BYTES = 64 * 1024;
    static constexpr const char *SEARCH_TARGET = "urn:schemas-sony-com:service:ScalarWebAPI:1";

    using AddressSource = std::function<QStringList()>;

    // `addressSource` replaces the platform's interface list (tests only).
    explicit SSDPClient(QObject *parent = nullptr, AddressSource addressSource = {});
    ~SSDPClient() override;

    void start();
    void forceStop();
    bool isForceStopped() const { return m_forceStopped; }

    // The active interfaces' IPv4 addresses, in the order they are tried.
    static QStringList getLocalAddressList();
    // "10." addresses first, each group in its order; equal neighbours dropped.
    static QStringList orderAddresses(const QStringList &addresses);
    static QByteArray searchDatagram();
    // The description address of an answer; nullopt when it names none.
    static std::optional<QString> parseLocation(const QByteArray &datagram);

Q_SIGNALS:
    void ssdpEvent(const SSDPEvent &event);

private:
    void mSearch();
    void onDatagramSocketData();
    void onDatagramSocketClose();
    void onDatagramSocketIOError();
    void onTimeoutTimerTime();
    void onDeviceDescriptionUrlLoadComplete(HttpExchange *exchange, const QByteArray &body);
    void onDeviceDescriptionUrlLoaderIOError(HttpExchange *exchange, const QString &message);
    void closeSocket();
    void abandonDescriptionRequest();
    void reportNotFound();

    AddressSource m_addressSource;
    QStringList m_localAddressList;
    int m_currentAddressIndex = 0;
    QUdpSocket *m_socket = nullptr;
    QTimer m_timeoutTimer;
    QString m_deviceDescriptionLocation;
    QHostAddress m_cameraAddress; // where the answer came from
    QPointer<HttpExchange> m_descriptionRequest;
    bool m_forceStopped = false;
};
