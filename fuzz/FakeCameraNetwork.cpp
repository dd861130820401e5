#include "FakeCameraNetwork.h"

#include "cameraremoteapi/LinkClock.h"
#include "cameraremoteapi/SimulatedTime.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

namespace {

// SORVANE_FUZZ_VERBOSE: every request as it leaves, at its simulated time, and every
// hang-up, so that two builds' wire traffic can be compared.
const bool traced = qEnvironmentVariableIsSet("SORVANE_FUZZ_VERBOSE");

void trace(const char *what, quint64 sequence, QByteArrayView bytes = {})
{
    // From the first one on: the simulated clock starts at the real clock's present.
    const qint64 now = LinkClock::msecs();
    static const qint64 origin = now;
    std::fprintf(stderr, "fake network: %s #%llu at %lld ms: %s\n", what,
                 static_cast<unsigned long long>(sequence), static_cast<long long>(now - origin),
                 bytes.toByteArray().toPercentEncoding(" /:{}[]\",").constData());
}

} // namespace

void FakeRequest::open(const QUrl &, const QByteArray &request)
{
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    m_get = request.startsWith("GET ");
    m_requestBody = headEnd < 0 ? QByteArray() : request.mid(headEnd + 4);
    // The Device writes the method first, as a plain JSON text (a name never needs escapes);
    // anything else is parsed in full.
    static const QByteArray prefix = "{\"method\": \"";
    const qsizetype end = m_requestBody.startsWith(prefix)
        ? m_requestBody.indexOf('"', prefix.size())
        : -1;
    if (end > 0 && !m_requestBody.left(end).contains('\\'))
        m_method = QString::fromUtf8(m_requestBody.sliced(prefix.size(), end - prefix.size()));
    else
        m_method = QJsonDocument::fromJson(m_requestBody)
                       .object()
                       .value(QLatin1String("method"))
                       .toString();
    m_waiting = true;
    m_open = true;
    if (traced)
        trace("request", sequence, request);
    // As a socket does: connected only once the caller has returned.
    QTimer::singleShot(0, this, [this] {
        if (m_open)
            Q_EMIT connected();
    });
}

QByteArray FakeRequest::read(qint64 maxBytes)
{
    const qsizetype n = qsizetype(qBound<qint64>(0, maxBytes, m_arrived - m_readAt));
    // All of it at once: shared, as a socket hands over its own buffer.
    const QByteArray taken = m_readAt == 0 && n == m_answer.size()
        ? m_answer
        : QByteArray(m_answer.constData() + m_readAt, n);
    m_readAt += n;
    return taken;
}

void FakeRequest::abort()
{
    if (traced && m_open)
        trace("hung up", sequence);
    m_open = false;
    m_waiting = false;
}

bool FakeRequest::arrive(qsizetype end)
{
    if (!m_open)
        return false;
    m_waiting = false;
    m_arrived = end;
    // The reader may hang up and let go of this transport meanwhile.
    const QPointer<FakeRequest> self(this);
    Q_EMIT readyRead();
    return self && m_open;
}

void FakeRequest::answer(int status, QByteArrayView body, qsizetype piece)
{
    if (!m_waiting)
        return;
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(status)
        + " Status\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n";
    QByteArray bytes;
    bytes.reserve(head.size() + body.size());
    bytes.append(head).append(body);
    deliver(bytes, piece);
}

void FakeRequest::answerRaw(QByteArrayView bytes, qsizetype piece)
{
    if (m_waiting)
        deliver(bytes.toByteArray(), piece);
}

void FakeRequest::deliver(const QByteArray &bytes, qsizetype piece)
{
    m_answer = bytes;
    m_arrived = 0;
    m_readAt = 0;
    // One arrival per piece, as the socket gives them.
    piece = qMax<qsizetype>(1, piece);
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        if (!arrive(qMin(bytes.size(), at + piece)))
            return;
    }
    end();
}

void FakeRequest::stream(const QByteArray &piece, int status)
{
    if (!m_open)
        return;
    if (m_readAt == m_arrived) {
        // All read: what a long stream brought so far is not kept.
        m_answer.clear();
        m_arrived = m_readAt = 0;
    }
    if (!m_begun) {
        m_begun = true;
        m_answer += "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n\r\n";
    }
    m_answer += piece;
    arrive(m_answer.size());
}

void FakeRequest::end()
{
    if (!m_open)
        return; // hung up by the reader
    m_open = false;
    m_waiting = false;
    Q_EMIT closed();
}

void FakeRequest::drop()
{
    if (m_waiting)
        end();
}

QList<FakeRequest *> FakeCameraNetwork::pending() const
{
    QList<FakeRequest *> open;
    for (const auto &request : m_requests) {
        if (request && request->isWaiting())
            open.append(request);
    }
    return open;
}

FakeRequest *FakeCameraNetwork::oldest(const QString &method) const
{
    // Asked after every moment at which timers fire: no list is made for it.
    for (const auto &request : m_requests) {
        if (request && request->isWaiting() && (method.isEmpty() || request->method() == method))
            return request;
    }
    return nullptr;
}

FakeRequest *FakeCameraNetwork::oldest(QLatin1StringView method) const
{
    for (const auto &request : m_requests) {
        if (request && request->isWaiting() && (method.isEmpty() || request->method() == method))
            return request;
    }
    return nullptr;
}

FakeRequest *FakeCameraNetwork::oldestGet() const
{
    for (const auto &request : m_requests) {
        if (request && request->isGet() && request->isOpen())
            return request;
    }
    return nullptr;
}

void FakeCameraNetwork::add(FakeRequest *request)
{
    request->sequence = ++m_requestCount;
    forget();
    m_requests.append(request);
}

void FakeCameraNetwork::forget()
{
    m_requests.removeIf([](const QPointer<FakeRequest> &r) { return r.isNull(); });
}

FakeCameraNetwork *FakeCameraNetwork::install()
{
    static FakeCameraNetwork *network = [] {
        auto *n = new FakeCameraNetwork;
        setHttpTransportFactory([n](QObject *parent) {
            auto *request = new FakeRequest(parent);
            n->add(request);
            return request;
        });
        return n;
    }();
    return network;
}

DeviceDescription FakeCameraNetwork::cameraDescription()
{
    install();
    static const QByteArray xml = QByteArray(R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
 <device>
  <av:X_ScalarWebAPI_DeviceInfo xmlns:av="urn:schemas-sony-com:av">
   <av:X_ScalarWebAPI_ServiceList>
    <av:X_ScalarWebAPI_Service>
     <av:X_ScalarWebAPI_ServiceType>camera</av:X_ScalarWebAPI_ServiceType>
     <av:X_ScalarWebAPI_ActionList_URL>http://127.0.0.1:9/sony</av:X_ScalarWebAPI_ActionList_URL>
    </av:X_ScalarWebAPI_Service>
   </av:X_ScalarWebAPI_ServiceList>
  </av:X_ScalarWebAPI_DeviceInfo>
 </device>
</root>)");
    return *DeviceDescription::parse(xml);
}

void FakeCameraNetwork::settle()
{
    if (SimulatedTime *time = SimulatedTime::instance())
        return time->settle();
    // A few rounds: connect, answer, the reactions to it, deferred deletes.
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
