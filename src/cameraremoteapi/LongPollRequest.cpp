/*
 * Sends one POST over a plain TCP socket and parses the HTTP answer as it arrives. Socket signals
 * drive it: received bytes gather in m_in, and advance() runs a state machine over m_step that
 * takes whole lines or pieces of body from that buffer, leaving an unfinished line for the next
 * read. m_remaining counts down the body or the current chunk. The exchange ends in finish() or
 * fail(), which set Step::Done, cut the signals and the socket, and emit last.
 */
#include "LongPollRequest.h"

#include <algorithm>

namespace {

constexpr qint64 READ_CHUNK = 64 * 1024;

} // namespace

LongPollRequest::LongPollRequest(const QUrl &url, const QByteArray &body, qint64 maxBodyBytes,
                                 QObject *parent)
    : QObject(parent)
    , m_maxBodyBytes(maxBodyBytes)
{
    m_answerDeadline.setSingleShot(true);
    m_answerDeadline.setInterval(ANSWER_DEADLINE);
    connect(&m_answerDeadline, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("answer not complete within its deadline")); });
    // Qt's socket buffer would otherwise take all the kernel has at once.
    m_socket.setReadBufferSize(READ_CHUNK);
    connect(&m_socket, &QTcpSocket::readyRead, this, &LongPollRequest::onReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &LongPollRequest::onDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                // A close by the peer is no failure yet: it may be the regular end of a body
                // without a length, which onDisconnected() decides.
                if (error != QAbstractSocket::RemoteHostClosedError)
                    fail(m_socket.errorString());
            });
    if (url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
        // Nobody can be connected to failed() while the constructor still runs, so the report
        // waits for the event loop.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("not an http address")); });
        return;
    }
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    // An explicit port stays in the Host value, user info does not. "Connection: close" asks the
    // peer to close after its answer, which is also what ends a body sent with neither a length
    // nor chunks.
    const QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: "
        + url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toUtf8()
        + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // Captured by copy, as the local is gone by the time the connection stands.
    connect(&m_socket, &QTcpSocket::connected, this, [this, request] { m_socket.write(request); });
    m_socket.connectToHost(url.host(), quint16(url.port(80)));
}

LongPollRequest::~LongPollRequest()
{
    // Signals are cut first: abort() can emit disconnected, which would run onDisconnected() and
    // emit failed() from an object being destroyed.
    m_socket.disconnect(this);
    m_socket.abort();
}

void LongPollRequest::onReadyRead()
{
    // Parsing after every read keeps m_in small: body bytes move out at once and an unfinished
    // line may not pass MAX_LINE_BYTES, so it holds at most that plus one READ_CHUNK, 72 KiB.
    while (m_step != Step::Done && m_socket.bytesAvailable() > 0) {
        if (!m_answerDeadline.isActive())
            m_answerDeadline.start(); // the first byte of the answer
        m_in += m_socket.read(READ_CHUNK);
        if (!advance())
            return;
    }
}

void LongPollRequest::onDisconnected()
{
    // Bytes that came before the close may still be unread, so they are parsed first. If they
    // complete the answer, m_step is Done and the fail() below does nothing.
    onReadyRead();
    if (m_step == Step::Body && m_remaining < 0)
        finish(); // the body ends with the connection
    else
        fail(QStringLiteral("connection closed before the whole answer"));
}

// Moves the next line from m_in to *line without its LF or CR LF. False means either that more
// bytes are needed or that the line was too long and fail() has run; callers tell the two apart by
// m_step.
bool LongPollRequest::takeLine(QByteArray *line)
{
    // Resumes where the last look ended, so a line that trickles in is searched once.
    const qsizetype end = m_in.indexOf('\n', m_lineSearched);
    // The cap covers a finished line and one still growing: a line feed at index 8193 fails, and
    // so do 8193 bytes without one.
    if (end < 0 || end > MAX_LINE_BYTES) {
        if (end > MAX_LINE_BYTES || m_in.size() > MAX_LINE_BYTES)
            fail(QStringLiteral("answer line beyond %1 bytes").arg(MAX_LINE_BYTES));
        m_lineSearched = m_in.size();
        return false;
    }
    m_lineSearched = 0;
    *line = m_in.left(end);
    if (line->endsWith('\r'))
        line->chop(1);
    m_in.remove(0, end + 1);
    return true;
}

// Takes what it can of m_in; false once the answer is done or failed.
bool LongPollRequest::advance()
{
    QByteArray line;
    for (;;) {
        switch (m_step) {
        case Step::StatusLine: {
            if (!takeLine(&line))
                return m_step != Step::Done;
            // "HTTP/1.x NNN", then the end or a blank and the reason.
            const QByteArray code = line.mid(9, 3);
            // In "HTTP/1.1 200 OK" the code sits at index 9 to 11 and a blank at 12. "HTTP/1.1
            // 200" passes with exactly 12 characters, "HTTP/1.1 2000" does not. The size test must
            // come before the at() calls.
            const bool wellFormed = line.startsWith("HTTP/1.") && line.size() >= 12
                && line.at(8) == ' '
                && std::all_of(code.cbegin(), code.cend(),
                               [](char c) { return c >= '0' && c <= '9'; })
                && (line.size() == 12 || line.at(12) == ' ');
            if (!wellFormed) {
                fail(QStringLiteral("not an HTTP answer"));
                return false;
            }
            const int status = code.toInt();
            m_informational = status >= 100 && status < 200;
            // Framing starts afresh with each status line, so headers of a 1xx answer cannot
            // affect the real one.
            m_headerLines = 0;
            m_chunked = false;
            m_remaining = -1;
            m_step = Step::Headers;
            break;
        }
        case Step::Headers: {
            if (!takeLine(&line))
                return m_step != Step::Done;
            if (line.isEmpty()) {
                // The framing is chosen only at the blank line, so header order does not matter.
                // Chunked wins over a Content-Length, whose count the first chunk size overwrites.
                // With neither header, m_remaining is still -1.
                if (m_informational)
                    m_step = Step::StatusLine;
                else if (m_chunked)
                    m_step = Step::ChunkSize;
                else if (m_remaining == 0) {
                    finish();
                    return false;
                } else
                    m_step = Step::Body;
                break;
            }
            if (++m_headerLines > MAX_HEADER_LINES) {
                fail(QStringLiteral("more than %1 header lines").arg(MAX_HEADER_LINES));
                return false;
            }
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool ok = false;
                const qint64 length = value.toLongLong(&ok);
                if (!ok || length < 0 || length > m_maxBodyBytes) {
                    fail(QStringLiteral("content length beyond the limit"));
                    return false;
                }
                m_remaining = length;
            } else if (name == "transfer-encoding") {
                m_chunked = value.toLower().contains("chunked");
            }
            break;
        }
        case Step::Body:
        case Step::ChunkData: {
            const qint64 take
                = m_remaining < 0 ? m_in.size() : std::min<qint64>(m_remaining, m_in.size());
            // Checked before appending, since a body without a length announces no size that could
            // be refused earlier.
            if (m_body.size() + take > m_maxBodyBytes) {
                fail(QStringLiteral("answer beyond %1 bytes").arg(m_maxBodyBytes));
                return false;
            }
            m_body += m_in.left(take);
            m_in.remove(0, take);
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
            // Sizes are hexadecimal and may carry an extension: "1a;x=y" gives 26. The sum with
            // the body so far is tested here, so an oversized chunk is refused before its data is
            // taken.
            const qsizetype extension = line.indexOf(';');
            const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
            bool ok = false;
            // At most 15 hex digits: no overflow, and far beyond any limit anyway.
            const qint64 size = digits.size() <= 15 ? digits.toLongLong(&ok, 16) : -1;
            if (!ok || size < 0 || m_body.size() + size > m_maxBodyBytes) {
                fail(QStringLiteral("chunk size malformed or beyond the limit"));
                return false;
            }
            m_remaining = size;
            m_step = size == 0 ? Step::Trailer : Step::ChunkData;
            break;
        }
        // The line end after the chunk data is not counted in the chunk size, so it must come out
        // here as an empty line.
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
            // The count carries on from the headers, so headers and trailer share one limit.
            if (++m_headerLines > MAX_HEADER_LINES) {
                fail(QStringLiteral("more than %1 header lines").arg(MAX_HEADER_LINES));
                return false;
            }
            break;
        case Step::Done:
            return false;
        }
    }
}

// Does nothing once the exchange is over, which keeps the outcome to a single signal. takeLine()
// still touches members after this returns, so a receiver has to delete the object with
// deleteLater(), not directly.
void LongPollRequest::fail(const QString &message)
{
    if (m_step == Step::Done)
        return;
    m_step = Step::Done;
    m_answerDeadline.stop();
    m_socket.disconnect(this);
    m_socket.abort();
    Q_EMIT failed(message);
}

// Has no check for Done: callers reach it only from a step that is still live.
void LongPollRequest::finish()
{
    m_step = Step::Done;
    m_answerDeadline.stop();
    m_socket.disconnect(this);
    m_socket.abort();
    Q_EMIT answered(m_body);
}
