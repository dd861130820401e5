#include "HttpExchange.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimerEvent>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif
#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#ifdef Q_OS_UNIX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace {

// Big reads: a live view stream brings about a megabyte a second.
constexpr qint64 READ_CHUNK = 64 * 1024;
// Arrivals up to this size are copied into the exchange's own buffer, which then needs no
// allocation per arrival; bigger ones are handed over as the socket's buffers, uncopied.
constexpr qint64 SMALL_READ = 2048;
// Held, the connection tells of bytes only once this many wait: far more than a live view
// brings between two looks, so it stays quiet, yet a flood is still read as it comes.
constexpr int HOLD_BYTES = 1024 * 1024;
// One pull takes at most this many reads (of READ_CHUNK); the rest waits for the next.
constexpr int MAX_PULL_READS = 64;

class TcpTransport : public HttpTransport
{
public:
    explicit TcpTransport(QObject *parent)
        : HttpTransport(parent)
    { }

    void open(const QUrl &url, const QByteArray &request) override
    {
        const bool tls = url.scheme() == QLatin1String("https");
#if QT_CONFIG(ssl)
        if (tls && QSslSocket::supportsSsl())
            m_socket = new QSslSocket(this);
#endif
        if (!m_socket) {
            if (tls) {
                QTimer::singleShot(0, this, [this] { failed(QStringLiteral("no TLS")); });
                return;
            }
            m_socket = new QTcpSocket(this);
        }
        // Qt's socket buffer would otherwise take all the kernel has at once.
        m_socket->setReadBufferSize(READ_CHUNK);
        connect(m_socket, &QTcpSocket::readyRead, this, &HttpTransport::readyRead);
        connect(m_socket, &QTcpSocket::disconnected, this, &HttpTransport::closed);
        connect(m_socket, &QTcpSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) {
                    if (error != QAbstractSocket::RemoteHostClosedError)
                        failed(m_socket->errorString());
                });
        const quint16 port = quint16(url.port(tls ? 443 : 80));
#if QT_CONFIG(ssl)
        if (auto *ssl = qobject_cast<QSslSocket *>(m_socket)) {
            connect(ssl, &QSslSocket::encrypted, this, [this, request] {
                if (m_probe)
                    probeWhileSilent();
                connected();
                m_socket->write(request);
            });
            ssl->connectToHostEncrypted(url.host(), port);
            return;
        }
#endif
        connect(m_socket, &QTcpSocket::connected, this, [this, request] {
#if defined(Q_OS_UNIX) && defined(SO_RCVLOWAT)
            if (m_hold)
                setLowWater(HOLD_BYTES); // asked for before there was a connection
#endif
            if (m_probe)
                probeWhileSilent();
            connected();
            m_socket->write(request);
        });
        m_socket->connectToHost(url.host(), port);
    }
    qint64 bytesAvailable() const override
    {
        return m_pulled.size() + (m_socket ? m_socket->bytesAvailable() : 0);
    }
    QByteArray read(qint64 maxBytes) override
    {
        if (!m_pulled.isEmpty()) { // taken from the kernel by pull(), before all Qt reads next
            if (maxBytes >= m_pulled.size())
                return std::exchange(m_pulled, QByteArray());
            QByteArray part = m_pulled.left(maxBytes);
            m_pulled.remove(0, maxBytes);
            return part;
        }
        return m_socket ? m_socket->read(maxBytes) : QByteArray();
    }
    qint64 readInto(char *to, qint64 maxBytes) override
    {
        if (!m_pulled.isEmpty()) {
            const qint64 n = std::min<qint64>(maxBytes, m_pulled.size());
            std::memcpy(to, m_pulled.constData(), size_t(n));
            m_pulled.remove(0, n);
            return n;
        }
        return m_socket ? std::max<qint64>(0, m_socket->read(to, maxBytes)) : 0;
    }
    void abort() override
    {
        if (!m_socket)
            return;
        m_socket->disconnect(this);
        m_socket->abort();
        m_pulled.clear();
    }
    // The kernel keeps the bytes and wakes no one below its low-water mark (an end or an
    // error still wakes at once), so Qt's socket, which reads only when woken, stays quiet.
    void setReadHold(bool hold) override
    {
#if defined(Q_OS_UNIX) && defined(SO_RCVLOWAT)
        if (!m_socket || m_hold == hold)
            return;
#if QT_CONFIG(ssl)
        if (qobject_cast<QSslSocket *>(m_socket))
            return; // the bytes on the wire are not the bytes read
#endif
        m_hold = hold;
        setLowWater(hold ? HOLD_BYTES : 1);
#else
        Q_UNUSED(hold);
#endif
    }
    // Held, the bytes are read from the kernel here until none are left, without a poll or
    // a change of the mark: a read that does not wait returns what is there whatever the
    // mark. An end or a fault is left in the kernel, where it wakes Qt's socket, which
    // tells of it the usual way.
    void pull() override
    {
#if defined(Q_OS_UNIX) && defined(SO_RCVLOWAT)
        if (!m_hold || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (m_socket->bytesAvailable() > 0) {
            readyRead(); // older bytes Qt's socket holds go first
            return;
        }
        const QPointer<TcpTransport> self = this;
        for (int i = 0; i < MAX_PULL_READS; ++i) {
            const qintptr fd = m_socket->socketDescriptor();
            if (fd < 0)
                return;
            QByteArray piece(READ_CHUNK, Qt::Uninitialized);
            const ssize_t got = ::recv(int(fd), piece.data(), size_t(READ_CHUNK), MSG_DONTWAIT);
            if (got <= 0)
                return;
            piece.resize(got);
            m_pulled = std::move(piece);
            readyRead(); // the reader takes it all, or aborts, or is done
            if (!self || !m_hold || !m_socket || !m_pulled.isEmpty())
                return;
        }
#endif
    }

    void setProbeWhileSilent(bool probe) override { m_probe = probe; }

private:
    // The kernel's keep-alive probes: a peer that is there answers them, whatever it is
    // doing; one that is gone leaves them unanswered, and the connection then fails.
    void probeWhileSilent()
    {
        m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#if defined(Q_OS_UNIX) && defined(TCP_KEEPIDLE) && defined(TCP_KEEPINTVL) && defined(TCP_KEEPCNT)
        const int fd = int(m_socket->socketDescriptor());
        if (fd < 0)
            return;
        const int idle = HttpExchange::PROBE_IDLE_S;
        const int interval = HttpExchange::PROBE_INTERVAL_S;
        const int count = HttpExchange::PROBE_COUNT;
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
#endif
    }
#if defined(Q_OS_UNIX) && defined(SO_RCVLOWAT)
    void setLowWater(int bytes)
    {
        const qintptr fd = m_socket->socketDescriptor();
        if (fd >= 0)
            ::setsockopt(int(fd), SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes);
    }
#endif

    QTcpSocket *m_socket = nullptr;
    QByteArray m_pulled;
    bool m_hold = false;
    bool m_probe = false;
};

// One factory per thread: setting it on one thread leaves the exchanges started on others as they
// were.
thread_local HttpTransportFactory transportFactory;

// What a request to `url` says of it: whether it is an http(s) address with a host, the
// request target and the Host header's value.
struct RequestHead
{
    QUrl url;
    bool web = false;
    QByteArray target;
    QByteArray host;
};

// The camera link sends every call to the same endpoint: the last address's head is kept,
// made again only for another address (URLs equal in every part give the same head).
const RequestHead &requestHead(const QUrl &url)
{
    thread_local RequestHead last;
    if (!last.url.isEmpty() && last.url == url)
        return last;
    RequestHead head;
    head.url = url;
    head.web = (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
    if (head.web) {
        head.target = url.path(QUrl::FullyEncoded).toUtf8();
        if (head.target.isEmpty())
            head.target = "/";
        if (url.hasQuery())
            head.target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
        head.host = url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toUtf8();
    }
    last = std::move(head);
    return last;
}

} // namespace

void setHttpTransportFactory(HttpTransportFactory factory)
{
    transportFactory = std::move(factory);
}

qint64 HttpTransport::readInto(char *to, qint64 maxBytes)
{
    const QByteArray piece = read(maxBytes);
    std::memcpy(to, piece.constData(), size_t(piece.size()));
    return piece.size();
}

void HttpTransport::connected()
{
    if (m_exchange)
        m_exchange->onConnected();
}

void HttpTransport::readyRead()
{
    if (m_exchange)
        m_exchange->onReadyRead();
}

void HttpTransport::closed()
{
    if (m_exchange)
        m_exchange->onClosed();
}

void HttpTransport::failed(const QString &message)
{
    if (m_exchange)
        m_exchange->fail(message);
}

// The body of a streamed answer, read but not yet taken: pieces of the received buffers,
// shared, not copied; a read copies straight into the reader's memory.
class HttpExchange::BodyStream : public QIODevice
{
public:
    // Unbuffered, so QIODevice does not read ahead into a buffer of its own: m_size then stays the
    // count of bytes the reader has not taken, which takeBody() holds against the limit.
    BodyStream() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void append(const QByteArray &buffer, qsizetype from, qsizetype size)
    {
        // The piece keeps a reference to the buffer, so the bytes survive when the exchange
        // replaces m_in.
        m_pieces.push_back(Piece {buffer, from, size});
        m_size += size;
    }
    qint64 size() const override { return m_size; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_size + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override { return take(data, maxSize); }
    qint64 skipData(qint64 maxSize) override { return take(nullptr, maxSize); }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Piece
    {
        QByteArray buffer;
        qsizetype from;
        qsizetype size;
    };

    // Removes up to maxSize bytes from the front, copying them unless `data` is null (a skip).
    // With pieces of 10 and 5 bytes, a take of 12 drops the first, uses 2 of the second and leaves
    // 3. An empty queue gives 0, meaning nothing for now, not an error.
    qint64 take(char *data, qint64 maxSize)
    {
        qint64 done = 0;
        while (done < maxSize && !m_pieces.empty()) {
            Piece &piece = m_pieces.front();
            const qint64 n = std::min<qint64>(maxSize - done, piece.size);
            if (data)
                std::memcpy(data + done, piece.buffer.constData() + piece.from, size_t(n));
            done += n;
            piece.from += n;
            piece.size -= n;
            if (piece.size == 0)
                m_pieces.pop_front();
        }
        m_size -= done;
        return done;
    }

    std::deque<Piece> m_pieces;
    qint64 m_size = 0;
};

HttpExchange::HttpExchange(Method method, const QUrl &url, const QByteArray &body,
                           qint64 maxBodyBytes, QObject *parent)
    : QObject(parent)
    , m_method(method)
    , m_url(url)
    , m_requestBody(body)
    , m_maxBodyBytes(maxBodyBytes)
{ }

void HttpExchange::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    if (id == m_idleTimer.timerId()) {
        // Bytes only move the moment the idle time counts from; a timer that fires early
        // re-arms for the rest, so a busy stream does not re-register a timer per read.
        m_idleTimer.stop();
        const qint64 left = m_idleTimeoutMs - (m_clock.elapsed() - m_activeAt);
        if (left > 0)
            m_idleTimer.start(int(left), this);
        else
            fail(QStringLiteral("no answer within %1 ms").arg(m_idleTimeoutMs));
    } else if (id == m_deadlineTimer.timerId()) {
        m_deadlineTimer.stop();
        fail(QStringLiteral("not done within %1 ms").arg(m_deadlineMs));
    } else if (id == m_answerDeadlineTimer.timerId()) {
        m_answerDeadlineTimer.stop();
        fail(QStringLiteral("answer not complete within its deadline"));
    } else {
        QObject::timerEvent(event);
    }
}

HttpExchange::~HttpExchange()
{
    abort();
}

void HttpExchange::setStreaming(bool streaming)
{
    // A repeated call with true keeps the existing stream, so a pointer from stream() and the
    // connections made to it stay valid.
    if (streaming && !m_stream)
        m_stream = std::make_unique<BodyStream>();
    else if (!streaming)
        m_stream.reset();
}

QIODevice *HttpExchange::stream() const
{
    return m_stream.get();
}

void HttpExchange::setReadHold(bool hold)
{
    m_readHold = hold;
    if (m_transport)
        m_transport->setReadHold(hold);
}

void HttpExchange::pull()
{
    if (m_transport && m_step != Step::Done)
        m_transport->pull();
}

void HttpExchange::start()
{
    if (m_step != Step::Idle)
        return;
    m_step = Step::StatusLine;
    if (m_deadlineMs > 0)
        m_deadlineTimer.start(m_deadlineMs, this);
    m_clock.start();
    if (m_idleTimeoutMs > 0)
        m_idleTimer.start(m_idleTimeoutMs, this);
    const RequestHead &head = requestHead(m_url);
    if (!head.web) {
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("not an http address")); });
        return;
    }
    // Built in one piece: every call of the app goes through here.
    const QByteArrayView verb(m_method == Method::Post ? "POST " : "GET ");
    constexpr QByteArrayView version(" HTTP/1.1\r\nHost: ");
    constexpr QByteArrayView close("\r\nConnection: close\r\n");
    constexpr QByteArrayView form(
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: ");
    char length[24];
    const qsizetype lengthSize = m_method == Method::Post
        ? std::to_chars(length, length + sizeof length, qint64(m_requestBody.size())).ptr - length
        : 0;
    QByteArray request;
    request.reserve(verb.size() + head.target.size() + version.size() + head.host.size()
                    + close.size() + (m_method == Method::Post ? form.size() + lengthSize + 2 : 0)
                    + 2 + m_requestBody.size());
    request.append(verb).append(head.target).append(version).append(head.host).append(close);
    if (m_method == Method::Post)
        request.append(form).append(length, lengthSize).append("\r\n");
    request.append("\r\n").append(m_requestBody);

    m_transport = transportFactory ? transportFactory(this) : new TcpTransport(this);
    m_transport->m_exchange = this;
    // Nothing else notices a peer that goes silent for good where silence is allowed.
    m_transport->setProbeWhileSilent(m_idleTimeoutMs <= 0);
    m_transport->open(m_url, request);
    if (m_readHold)
        m_transport->setReadHold(true);
}

void HttpExchange::abort()
{
    if (m_step == Step::Done)
        return;
    m_step = Step::Done;
    stopAll();
}

void HttpExchange::onConnected()
{
    m_activeAt = m_clock.elapsed();
}

void HttpExchange::onReadyRead()
{
    while (m_step != Step::Done && m_transport->bytesAvailable() > 0) {
        if (m_answerDeadlineMs > 0 && !m_answerDeadlineTimer.isActive())
            m_answerDeadlineTimer.start(m_answerDeadlineMs, this); // the first byte of the answer
        m_activeAt = m_clock.elapsed();
        const qint64 available = std::min(READ_CHUNK, m_transport->bytesAvailable());
        qint64 got = 0;
        if (available <= SMALL_READ && m_in.isDetached()) {
            // A few bytes (an answer that trickles in): behind what is left, which moves to
            // the start of the buffer, so the buffer is reused; it grows by doubling. What
            // is left is at most the start of one bounded line, so it stays small.
            const qsizetype kept = m_in.size() - m_at;
            if (m_at > 0 && kept > 0)
                std::memmove(m_in.data(), m_in.constData() + m_at, size_t(kept));
            m_in.resize(kept + available);
            got = std::clamp<qint64>(m_transport->readInto(m_in.data() + kept, available), 0,
                                     available);
            m_in.resize(kept + got);
        } else {
            // Exactly what is there: a socket then hands over its own buffer, not a copy.
            const QByteArray piece = m_transport->read(available);
            got = piece.size();
            if (m_at >= m_in.size()) {
                m_in = piece;
            } else {
                // What is left is at most the start of one bounded line: moved to the
                // front in place, so an answer that trickles in is not copied once per piece.
                m_in.remove(0, m_at);
                m_in.append(piece);
            }
        }
        m_at = 0;
        // A transport that says bytes wait but gives none is read again at its next notice,
        // not in a loop here.
        if (!advance() || got == 0)
            return;
    }
}

// Bytes may still be unread when the peer hangs up, so they are parsed first. If they complete the
// answer, the step is Done and the fail() below has no effect. Only a body without a known length
// may end this way; one cut short of its Content-Length fails.
void HttpExchange::onClosed()
{
    onReadyRead();
    if (m_step == Step::Body && m_remaining < 0)
        finish(); // the body ends with the connection
    else
        fail(QStringLiteral("connection closed before the whole answer"));
}

bool HttpExchange::takeLine(QByteArrayView *line)
{
    // Resumes where the last look ended, so a line that trickles in is searched once.
    const qsizetype left = m_in.size() - m_at;
    const char *from = m_in.constData() + m_at;
    const void *found = std::memchr(from + m_lineSearched, '\n', size_t(left - m_lineSearched));
    const qsizetype end = found ? static_cast<const char *>(found) - from : -1;
    if (end < 0 || end > MAX_LINE_BYTES) {
        m_lineSearched = left;
        if (end > MAX_LINE_BYTES || left > MAX_LINE_BYTES)
            fail(QStringLiteral("answer line beyond %1 bytes").arg(MAX_LINE_BYTES));
        return false;
    }
    m_lineSearched = 0;
    *line = QByteArrayView(from, end > 0 && from[end - 1] == '\r' ? end - 1 : end);
    m_at += end + 1;
    return true;
}

// Hands `take` bytes from m_in on, kept or streamed; false once failed.
bool HttpExchange::takeBody(qint64 take)
{
    if (m_stream) {
        // Only untaken bytes count. With a limit of 1000 and 900 waiting, 200 more fail the
        // exchange; had the reader taken 500 before, they would fit. A stream may thus run without
        // end as long as its reader keeps up.
        if (m_stream->size() + take > m_maxBodyBytes) {
            fail(QStringLiteral("answer not taken beyond %1 bytes").arg(m_maxBodyBytes));
            return false;
        }
        m_stream->append(m_in, m_at, take);
        // Moved on before the signal, so the parser's position is right whatever the reader does
        // in its slot.
        m_at += take;
        Q_EMIT m_stream->readyRead(); // the reader may abort this exchange
        return m_step != Step::Done;
    }
    if (m_body.size() + take > m_maxBodyBytes) {
        fail(QStringLiteral("answer beyond %1 bytes").arg(m_maxBodyBytes));
        return false;
    }
    // Applies when a received buffer holds nothing but body and is the first of it; later pieces
    // are appended.
    if (m_body.isEmpty() && m_at == 0 && take == m_in.size())
        m_body = m_in; // shared, not copied
    else
        m_body.append(m_in.constData() + m_at, take);
    m_at += take;
    return true;
}

bool HttpExchange::parseHeader(QByteArrayView line)
{
    if (++m_headerLines > MAX_HEADER_LINES) {
        fail(QStringLiteral("more than %1 header lines").arg(MAX_HEADER_LINES));
        return false;
    }
    if (m_step != Step::Headers)
        return true; // counted only
    const qsizetype colon = line.indexOf(':');
    // A line without a colon has an empty name (and the whole line as its value).
    const QByteArrayView name = colon < 0 ? QByteArrayView() : line.first(colon).trimmed();
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        if (!ok || length < 0 || (!m_stream && length > m_maxBodyBytes)) {
            fail(QStringLiteral("content length beyond the limit"));
            return false;
        }
        m_remaining = length;
    } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
        m_chunked = value.toByteArray().toLower().contains("chunked");
    }
    return true;
}

// Takes what it can of m_in; false once the answer is done or failed.
bool HttpExchange::advance()
{
    QByteArrayView line; // valid until m_in changes, which it does not in here
    for (;;) {
        switch (m_step) {
        case Step::StatusLine: {
            if (!takeLine(&line))
                return m_step != Step::Done;
            // "HTTP/1.x NNN", then the end or a blank and the reason.
            const QByteArrayView code = line.size() >= 12 ? line.sliced(9, 3) : QByteArrayView();
            const bool wellFormed = line.startsWith("HTTP/1.") && line.size() >= 12
                && line.at(8) == ' '
                && std::all_of(code.cbegin(), code.cend(),
                               [](char c) { return c >= '0' && c <= '9'; })
                && (line.size() == 12 || line.at(12) == ' ');
            if (!wellFormed) {
                fail(QStringLiteral("not an HTTP answer"));
                return false;
            }
            m_status = code.toInt();
            // Informational answers count against the same header line limit.
            if (m_status >= 100 && m_status < 200 && !parseHeader(QByteArrayView()))
                return false;
            m_chunked = false;
            m_remaining = -1;
            m_step = Step::Headers;
            break;
        }
        case Step::Headers: {
            if (!takeLine(&line))
                return m_step != Step::Done;
            if (!line.isEmpty()) {
                if (!parseHeader(line))
                    return false;
                break;
            }
            if (m_status >= 100 && m_status < 200)
                m_step = Step::StatusLine; // informational: the real answer follows
            else if (m_chunked)
                m_step = Step::ChunkSize;
            else if (m_remaining == 0) {
                finish();
                return false;
            } else
                m_step = Step::Body;
            break;
        }
        case Step::Body:
        case Step::ChunkData: {
            const qint64 available = m_in.size() - m_at;
            const qint64 take = m_remaining < 0 ? available : std::min(m_remaining, available);
            if (take > 0 && !takeBody(take))
                return false;
            if (m_remaining < 0)
                return true; // up to the end of the connection
            m_remaining -= take;
            if (m_remaining > 0)
                return true;
            if (m_step == Step::Body) {
                finish();
                return false;
            }
            m_step = Step::ChunkEnd;
            break;
        }
        case Step::ChunkSize: {
            if (!takeLine(&line))
                return m_step != Step::Done;
            const qsizetype extension = line.indexOf(';');
            const QByteArrayView digits = (extension < 0 ? line : line.first(extension)).trimmed();
            bool ok = false;
            // At most 15 hex digits: no overflow, and far beyond any limit anyway.
            const qint64 size = digits.size() <= 15 ? digits.toLongLong(&ok, 16) : -1;
            if (!ok || size < 0 || (!m_stream && m_body.size() + size > m_maxBodyBytes)) {
                fail(QStringLiteral("chunk size malformed or beyond the limit"));
                return false;
            }
            m_remaining = size;
            m_step = size == 0 ? Step::Trailer : Step::ChunkData;
            break;
        }
        case Step::ChunkEnd:
            if (!takeLine(&line))
                return m_step != Step::Done;
            if (!line.isEmpty()) {
                fail(QStringLiteral("chunk not ended by a line end"));
                return false;
            }
            m_step = Step::ChunkSize;
            break;
        case Step::Trailer:
            if (!takeLine(&line))
                return m_step != Step::Done;
            if (line.isEmpty()) {
                finish();
                return false;
            }
            if (!parseHeader(line))
                return false;
            break;
        case Step::Idle:
        case Step::Done:
            return false;
        }
    }
}

void HttpExchange::stopAll()
{
    m_idleTimer.stop();
    m_deadlineTimer.stop();
    m_answerDeadlineTimer.stop();
    if (m_transport) {
        m_transport->m_exchange = nullptr;
        m_transport->abort();
    }
}

void HttpExchange::fail(const QString &message)
{
    if (m_step == Step::Done)
        return;
    m_step = Step::Done;
    stopAll();
    onFailed(message);
    Q_EMIT failed(message);
}

void HttpExchange::finish()
{
    m_step = Step::Done;
    stopAll();
    onAnswered(m_body);
    Q_EMIT answered(m_body);
}
