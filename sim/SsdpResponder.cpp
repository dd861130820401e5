/*
 * Answers SSDP searches on one network interface through two UDP sockets: one shares the SSDP port
 * and hears the multicast group, the other sends the answers. Each datagram heard is first
 * announced by a signal, then checked, and a matching search is answered at once or after a set
 * delay. The location has to be set before the start, because the answering socket binds to the
 * address it names. A failed start leaves both sockets closed and a reason in the error string.
 */
#include "SsdpResponder.h"

#include "SimLogging.h"

#include <QNetworkInterface>
#include <QTimer>

namespace camsim {

namespace {
const QHostAddress SSDP_GROUP(QStringLiteral("239.255.255.250"));
} // namespace

SsdpResponder::SsdpResponder(QObject *parent)
    : QObject(parent)
{ }

bool SsdpResponder::start(const QHostAddress &interfaceAddress, QString *errorString)
{
    // A second start begins afresh: the old sockets are closed before new ones are bound.
    stop();
    QNetworkInterface iface;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            // The group is joined by interface, not by address, so the interface that holds the
            // address has to be found first.
            if (e.ip() == interfaceAddress)
                iface = i;
        }
    }
    if (!iface.isValid()) {
        *errorString = QStringLiteral("no interface holds %1").arg(interfaceAddress.toString());
        return false;
    }
    m_socket = std::make_unique<QUdpSocket>();
    if (!m_socket->bind(QHostAddress::AnyIPv4, SSDP_PORT,
                        QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
        || !m_socket->joinMulticastGroup(SSDP_GROUP, iface)) {
        *errorString = QStringLiteral("SSDP on %1: %2")
                           .arg(interfaceAddress.toString(), m_socket->errorString());
        // Reset only after its error text has been read.
        m_socket.reset();
        return false;
    }
    m_answerSocket = std::make_unique<QUdpSocket>();
    const QHostAddress own(m_location.host());
    // Port 0 lets the system pick a free port; only the sender address matters to the answer.
    if (!m_answerSocket->bind(own, 0)) {
        *errorString = QStringLiteral("SSDP answers from %1: %2")
                           .arg(m_location.host(), m_answerSocket->errorString());
        m_socket.reset();
        m_answerSocket.reset();
        return false;
    }
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &SsdpResponder::readDatagrams);
    qCDebug(lcSim) << "SSDP listening on" << iface.name();
    return true;
}

void SsdpResponder::stop()
{
    m_socket.reset();
    m_answerSocket.reset();
}

void SsdpResponder::setAnswer(const QUrl &location, const QString &uuid)
{
    m_location = location;
    m_uuid = uuid;
}

QByteArray SsdpResponder::answerTo(const QByteArray &datagram) const
{
    const QList<QByteArray> lines = datagram.split('\n');
    // The first line has to be a request such as "M-SEARCH * HTTP/1.1"; the announcements and
    // answers of other devices fall out here.
    if (m_style == SsdpAnswerStyle::Silent || lines.isEmpty()
        || !lines.first().startsWith("M-SEARCH "))
        return {};
    QByteArray st;
    bool discover = false;
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        // Splits at the first colon only, so "ST: urn:a:b" keeps "urn:a:b" as its value. Lines
        // without a colon, such as the request line, are skipped.
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        // Header names match in any case, values only exactly. If a header is repeated, the last
        // one counts.
        const QByteArray name = line.left(colon).trimmed().toUpper();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "ST")
            st = value;
        else if (name == "MAN")
            discover = value == "\"ssdp:discover\"";
    }
    if (!discover || (st != SERVICE_TYPE.toLatin1() && st != "ssdp:all"))
        return {};
    QByteArray a = "HTTP/1.1 200 OK\r\n"
                   "CACHE-CONTROL: max-age=1800\r\n"
                   "EXT:\r\n";
    // A style that is neither of these two gets an answer without any location line.
    if (m_style == SsdpAnswerStyle::Normal)
        a += "LOCATION: " + m_location.toEncoded() + "\r\n";
    else if (m_style == SsdpAnswerStyle::LowerCaseLocation)
        a += "Location: " + m_location.toEncoded() + "\r\n";
    // ST names the service type even when the search asked for ssdp:all.
    a += "SERVER: Linux/3.0 UPnP/1.0 SimCam/1.0\r\n"
         "ST: "
        + SERVICE_TYPE.toLatin1()
        + "\r\n"
          "USN: uuid:"
        + m_uuid.toLatin1() + "::" + SERVICE_TYPE.toLatin1()
        + "\r\n"
          "\r\n";
    return a;
}

void SsdpResponder::readDatagrams()
{
    // The socket is tested on every round because a slot connected to received may call stop.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram();
        Q_EMIT received(d);
        const QByteArray answer = answerTo(d.data());
        if (answer.isEmpty())
            continue;
        const QHostAddress to = d.senderAddress();
        const quint16 port = static_cast<quint16>(d.senderPort());
        // Holds copies, so a delayed answer keeps the text and the receiver it had when the search
        // came in. The answer socket may be gone by then, hence the test.
        const auto send = [this, answer, to, port] {
            if (m_answerSocket)
                m_answerSocket->writeDatagram(answer, to, port);
        };
        // With this as context, a pending answer is dropped when the responder is destroyed.
        if (m_delayMs > 0)
            QTimer::singleShot(m_delayMs, this, send);
        else
            send();
    }
}

} // namespace camsim
