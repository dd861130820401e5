#include "FakeCameraNetwork.h"

#include "cameraremoteapi/LinkClock.h"
#include "cameraremoteapi/SimulatedTime.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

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

FakeRequest::~FakeRequest()
{
    if (m_alive)
        *m_alive = false;
    FakeCameraNetwork::install()->remove(this);
}

void FakeRequest::open(const QUrl &, const QByteArray &request)
{
    m_request = request;
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    m_get = request.startsWith("GET ");
    m_bodyAt = headEnd < 0 ? request.size() : headEnd + 4;
    const QByteArrayView body = requestBody();
    // The Device writes the method first, as a plain JSON text (a name never needs escapes);
    // anything else is parsed in full.
    constexpr QByteArrayView prefix("{\"method\": \"");
    const qsizetype end = body.startsWith(prefix) ? body.indexOf('"', prefix.size()) : -1;
    if (end > 0 && !body.first(end).contains('\\')) {
        m_methodAt = m_bodyAt + prefix.size();
        m_methodSize = end - prefix.size();
    } else {
        m_parsedMethod = QJsonDocument::fromJson(body.toByteArray())
                             .object()
                             .value(QLatin1String("method"))
                             .toString()
                             .toUtf8();
    }
    m_waiting = true;
    m_open = true;
    if (traced)
        trace("request", sequence, request);
    // As a socket does: connected only once the caller has returned.
    QTimer::singleShot(0, this, [this] {
        if (m_open)
            connected();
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

qint64 FakeRequest::readInto(char *to, qint64 maxBytes)
{
    const qsizetype n = qsizetype(qBound<qint64>(0, maxBytes, m_arrived - m_readAt));
    std::memcpy(to, m_answer.constData() + m_readAt, size_t(n));
    m_readAt += n;
    return n;
}

void FakeRequest::abort()
{
    if (traced && m_open)
        trace("hung up", sequence);
    m_open = false;
    m_waiting = false;
}

QByteArrayView FakeRequest::method() const
{
    return m_methodSize > 0 ? QByteArrayView(m_request).sliced(m_methodAt, m_methodSize)
                            : QByteArrayView(m_parsedMethod);
}

bool FakeRequest::arrive(qsizetype end)
{
    if (!m_open)
        return false;
    m_waiting = false;
    m_arrived = end;
    // The reader may hang up and let go of this transport meanwhile.
    bool alive = true;
    bool *const outer = std::exchange(m_alive, &alive);
    readyRead();
    if (!alive) {
        if (outer)
            *outer = false;
        return false;
    }
    m_alive = outer;
    return m_open;
}

void FakeRequest::answer(int status, QByteArrayView body, qsizetype piece)
{
    if (!m_waiting)
        return;
    // Made in one piece, with the numbers written in place.
    char code[24], length[24];
    const qsizetype codeSize = std::to_chars(code, code + sizeof code, status).ptr - code;
    const qsizetype lengthSize
        = std::to_chars(length, length + sizeof length, qint64(body.size())).ptr - length;
    constexpr QByteArrayView version("HTTP/1.1 ");
    constexpr QByteArrayView headers(" Status\r\nContent-Type: application/json\r\nContent-Length: ");
    constexpr QByteArrayView end("\r\n\r\n");
    QByteArray bytes;
    bytes.reserve(version.size() + codeSize + headers.size() + lengthSize + end.size()
                  + body.size());
    bytes.append(version).append(code, codeSize).append(headers).append(length, lengthSize);
    bytes.append(end).append(body);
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
    closed();
}

// Closes a request that has had no bytes yet; one already being answered is left alone.
void FakeRequest::drop()
{
    if (m_waiting)
        end();
}

FakeRequest *FakeCameraNetwork::oldest(QLatin1StringView method) const
{
    // Asked after every moment at which timers fire: no list is made for it. The app's
    // method names are ASCII, so their bytes are their Latin-1 text.
    const QByteArrayView name(method.data(), method.size());
    for (FakeRequest *request : m_requests) {
        if (request->isWaiting() && (name.isEmpty() || request->method() == name))
            return request;
    }
    return nullptr;
}

FakeRequest *FakeCameraNetwork::oldestGet() const
{
    for (FakeRequest *request : m_requests) {
        if (request->isGet() && request->isOpen())
            return request;
    }
    return nullptr;
}

void FakeCameraNetwork::add(FakeRequest *request)
{
    request->sequence = ++m_requestCount;
    m_requests.append(request);
}

void FakeCameraNetwork::remove(FakeRequest *request)
{
    m_requests.removeOne(request);
}

FakeCameraNetwork *FakeCameraNetwork::install()
{
    // Built once and not deleted, so the pointer the factory captured stays valid; later calls
    // return the same network.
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
