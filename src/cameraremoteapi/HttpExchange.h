#pragma once
#include "cameraremoteapi/LinkClock.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>

class HttpExchange;

// Where an exchange's bytes travel: a TCP (or TLS) connection to the camera, or, when
// fuzzing, a stand-in that answers from the fuzz input. One request, then the answer.
class HttpTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Connects to the host and port of `url` and sends `request` once connected.
    virtual void open(const QUrl &url, const QByteArray &request) = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maxBytes) = 0;
    // Copies up to `maxBytes` of what waits to `to`; how many it copied. Spares a buffer
    // per read where only a few bytes come at a time.
    virtual qint64 readInto(char *to, qint64 maxBytes);
    // Hangs up at once; no signal follows.
    virtual void abort() = 0;
    // While held, bytes that arrive wait where they are, without a readyRead, until pull()
    // or until much has gathered; an end or a fault is still told at once. A transport
    // that cannot hold ignores this and reads as usual.
    virtual void setReadHold(bool) { }
    // Takes in every byte that waits now (readyRead, synchronously), held or not.
    virtual void pull() { }
    // Set before open(): the connection may stay silent for as long as the peer likes, so
    // the transport asks the peer now and then whether it is still there, and fails once
    // it is gone without a word (powered off, out of range). Ignored where it cannot.
    virtual void setProbeWhileSilent(bool) { }

    // What happens, told to the exchange the transport belongs to, at once. Plain calls
    // rather than signals: one exchange listens, and every call of the app makes a
    // transport, which then needs no connections. Nothing is told once the exchange has
    // let go.
    void connected();
    void readyRead();
    // The peer ended the connection; what it sent before may still be read.
    void closed();
    void failed(const QString &message);

private:
    friend class HttpExchange;
    HttpExchange *m_exchange = nullptr; // the parent, while it listens
};

// Makes the transport of every exchange started on this thread from now on (an empty
// factory: back to TCP), so that fuzzing can answer requests without a network.
using HttpTransportFactory = std::function<HttpTransport *(QObject *parent)>;
void setHttpTransportFactory(HttpTransportFactory factory);

// One HTTP/1.1 request to the camera on a connection of its own, and its answer read
// with every part bounded. Qt's client (6.4) takes a status line and headers of any
// length, a byte at a time, before any body limit or deadline of ours applies; here the
// status line, each header line, the header count and the body are capped, so whatever
// a peer sends costs bounded memory and time proportional to what it sent.
// "Connection: close", and nothing is ever sent twice: a call with an effect on the
// camera reaches it at most once.
//
//   connecting --> waiting --first byte--> status line --> headers --> body --> answered
//   body: Content-Length bytes, or chunks, or up to the end of the connection
//   any limit passed, a time-out, a malformed part, the connection lost early --> failed
class HttpExchange : public QObject
{
    Q_OBJECT
public:
    static constexpr int MAX_LINE_BYTES = 8 * 1024;
    static constexpr int MAX_HEADER_LINES = 100;
    // An exchange without an idle time-out asks its peer after this many seconds of
    // silence whether it is still there, again every PROBE_INTERVAL_S, and fails after
    // PROBE_COUNT unanswered: a camera gone without a word (its battery taken out while the
    // phone was out of range) is noticed within half a minute, not never.
    static constexpr int PROBE_IDLE_S = 10;
    static constexpr int PROBE_INTERVAL_S = 5;
    static constexpr int PROBE_COUNT = 3;

    enum class Method { Get, Post };

    // `maxBodyBytes` bounds the body kept; in streaming mode, the body read but not yet
    // taken from stream().
    HttpExchange(Method method, const QUrl &url, const QByteArray &body, qint64 maxBodyBytes,
                 QObject *parent = nullptr);
    ~HttpExchange() override;

    // Set before start(); 0 (the default) leaves each one out.
    // Fails when no byte comes or goes for `ms`, from the start on.
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }
    // Fails when the answer is not complete `ms` after the start.
    void setDeadline(int ms) { m_deadlineMs = ms; }
    // Fails when the answer is not complete `ms` after its first byte.
    void setAnswerDeadline(int ms) { m_answerDeadlineMs = ms; }
    // The body is handed on through stream() as it comes, never kept whole; answered()
    // then comes with an empty body once the answer has ended.
    void setStreaming(bool streaming);

    void start();
    // Hangs up without a signal; nothing more comes from this exchange.
    void abort();
    // A reader that takes the body at its own pace holds the bytes back between its
    // looks, so that they cost one wake-up per look rather than one per arrival; pull()
    // then hands on what has come (stream()->readyRead, synchronously).
    void setReadHold(bool hold);
    void pull();

    QUrl url() const { return m_url; }
    // The final status of the answer; 0 until its status line has come.
    int status() const { return m_status; }
    // Streaming mode: the body read so far and not yet taken, sequential; readyRead()
    // whenever more has come. There from setStreaming(true) on.
    QIODevice *stream() const;

Q_SIGNALS:
    // Exactly one of the two, once, unless aborted. Any HTTP status: see status().
    // A receiver that is done with the exchange deletes it later (deleteLater).
    void answered(const QByteArray &body);
    void failed(const QString &message);

protected:
    void timerEvent(QTimerEvent *event) override;
    // The outcome, told just before answered() or failed() goes out: a subclass that
    // takes it here needs no connection of its own (every call of the app makes one).
    virtual void onAnswered(const QByteArray &body) { Q_UNUSED(body); }
    virtual void onFailed(const QString &message) { Q_UNUSED(message); }

private:
    enum class Step {
        Idle,
        StatusLine,
        Headers,
        Body,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailer,
        Done
    };
    class BodyStream;

    friend class HttpTransport; // tells what happens

    void onConnected();
    void onReadyRead();
    void onClosed();
    // The next line, without its line end, as a view into m_in.
    bool takeLine(QByteArrayView *line);
    bool takeBody(qint64 take);
    bool advance();
    bool parseHeader(QByteArrayView line);
    void fail(const QString &message);
    void finish();
    void stopAll();

    const Method m_method;
    const QUrl m_url;
    const QByteArray m_requestBody;
    const qint64 m_maxBodyBytes;
    int m_idleTimeoutMs = 0;
    int m_deadlineMs = 0;
    int m_answerDeadlineMs = 0;
    bool m_readHold = false;

    HttpTransport *m_transport = nullptr; // a child
    std::unique_ptr<BodyStream> m_stream; // streaming mode only
    // Plain timers rather than QTimer objects: every call of the app makes an exchange.
    QBasicTimer m_idleTimer;
    QBasicTimer m_deadlineTimer;
    QBasicTimer m_answerDeadlineTimer;
    LinkElapsedTimer m_clock; // from the start
    qint64 m_activeAt = 0; // the last byte moved, on m_clock
    Step m_step = Step::Idle;
    QByteArray m_in; // received; m_in[m_at..] not yet taken
    qsizetype m_at = 0;
    qsizetype m_lineSearched = 0; // bytes from m_at on known to hold no line end
    QByteArray m_body;
    int m_status = 0;
    int m_headerLines = 0;
    bool m_chunked = false;
    qint64 m_remaining = -1; // of the body or the current chunk; -1: up to the end
};
