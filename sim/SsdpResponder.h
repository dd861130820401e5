#pragma once
// The camera's SSDP side: listens on 239.255.255.250:1900 on one interface and answers an
// M-SEARCH for its service type (or ssdp:all) by unicast to the sender, from the address
// its LOCATION names, as a camera answers from its own. Several responders share the port
// (address reuse), as several cameras on one network would.
#include "CameraSimulator.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace camsim {

class SsdpResponder : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 SSDP_PORT = 1900;
    static inline const QString SERVICE_TYPE
        = QStringLiteral("urn:schemas-sony-com:service:ScalarWebAPI:1");

    explicit SsdpResponder(QObject *parent = nullptr);

    bool start(const QHostAddress &interfaceAddress, QString *errorString);
    void stop();
    void setAnswer(const QUrl &location, const QString &uuid);
    void setStyle(SsdpAnswerStyle style) { m_style = style; }
    void setDelayMs(int ms) { m_delayMs = ms; }

Q_SIGNALS:
    void received(const QNetworkDatagram &datagram);

private:
    // The answer to a search datagram, empty when it must not be answered.
    QByteArray answerTo(const QByteArray &datagram) const;
    void readDatagrams();

    std::unique_ptr<QUdpSocket> m_socket;
    std::unique_ptr<QUdpSocket> m_answerSocket; // bound to the address LOCATION names
    QUrl m_location;
    QString m_uuid;
    SsdpAnswerStyle m_style = SsdpAnswerStyle::Normal;
    int m_delayMs = 0;
};

} // namespace camsim
