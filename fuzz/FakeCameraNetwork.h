#pragma once
// A camera that is only the fuzz input: every request waits in a queue until the input
// answers it (or drops its connection), so the whole chain from the channel up runs on
// exactly the bytes a camera could send, the HTTP reader's included. Requests never leave
// the process: every exchange goes through a transport of this camera's.
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/HttpExchange.h"

#include <QByteArrayView>
#include <QList>

// One request waiting for its answer: the transport of one exchange.
class FakeRequest : public HttpTransport
{
    Q_OBJECT
public:
    explicit FakeRequest(QObject *parent)
        : HttpTransport(parent)
    { }
    ~FakeRequest() override;

    // Views of the request, valid as long as this request is.
    QByteArrayView requestBody() const { return QByteArrayView(m_request).sliced(m_bodyAt); }
    // The remote-API method named in the request body (UTF-8); empty for anything else.
    QByteArrayView method() const;
    bool isGet() const { return m_get; }
    bool isWaiting() const { return m_waiting; }
    // Neither answered in full nor hung up: waiting, or in the middle of a stream.
    bool isOpen() const { return m_open; }
    // Delivers `body` with HTTP status `status` in pieces of `piece` bytes, then closes.
    void answer(int status, QByteArrayView body, qsizetype piece);
    // `bytes` as they are, status line and headers included, then closes.
    void answerRaw(QByteArrayView bytes, qsizetype piece);
    // A streamed answer: the status line and headers come with the first piece, the body
    // lasts up to the end of the connection; end() closes it.
    void stream(const QByteArray &piece, int status = 200);
    void end();
    // The connection drops before the first byte of an answer.
    void drop();

    void open(const QUrl &url, const QByteArray &request) override;
    qint64 bytesAvailable() const override { return m_arrived - m_readAt; }
    QByteArray read(qint64 maxBytes) override;
    qint64 readInto(char *to, qint64 maxBytes) override;
    void abort() override;

    quint64 sequence = 0;

private:
    // The answer's bytes, kept (pieces are views of them), in pieces of `piece` bytes.
    void deliver(const QByteArray &bytes, qsizetype piece);
    // Lets m_answer up to `end` have arrived; false once the reader has hung up.
    bool arrive(qsizetype end);

    // The request as the exchange sent it (shared, not copied); its body from m_bodyAt on.
    QByteArray m_request;
    qsizetype m_bodyAt = 0;
    // The method: m_request's bytes from m_methodAt, or m_parsedMethod when it had to be
    // parsed out of the body.
    qsizetype m_methodAt = 0;
    qsizetype m_methodSize = 0;
    QByteArray m_parsedMethod;
    // Set while a readyRead is out: cleared by the destructor, which the reader may cause.
    bool *m_alive = nullptr;
    // The answer, delivered up to m_arrived and read up to m_readAt: pieces are views of
    // it until read, so an answer in many pieces is not copied once per piece.
    QByteArray m_answer;
    qsizetype m_arrived = 0;
    qsizetype m_readAt = 0;
    bool m_get = false;
    bool m_waiting = false; // sent, and nothing of an answer has come yet
    bool m_open = false; // neither hung up nor closed
    bool m_begun = false; // a streamed answer has its headers
};

class FakeCameraNetwork : public QObject
{
    Q_OBJECT
public:
    // Made once; every exchange on this thread then goes through it.
    static FakeCameraNetwork *install();
    // A camera whose endpoint this network answers.
    static DeviceDescription cameraDescription();
    // Runs what the answers set off: queued calls, zero timers, deferred deletes.
    static void settle();
    // The oldest pending request for `method` ("" matches any); nullptr when none.
    FakeRequest *oldest(QLatin1StringView method) const;
    // How many pending requests `predicate` holds for; no list is made for it.
    template<typename Predicate> int countPending(Predicate predicate) const
    {
        int count = 0;
        for (const auto &request : m_requests) {
            if (request->isWaiting() && predicate(std::as_const(*request)))
                ++count;
        }
        return count;
    }
    // The oldest pending GET (a stream or a document); nullptr when none.
    FakeRequest *oldestGet() const;
    int requestCount() const { return m_requestCount; }

private:
    friend class FakeRequest;
    void add(FakeRequest *request);
    void remove(FakeRequest *request);

    // Every request there is, oldest first: each one leaves the list as it goes away.
    QList<FakeRequest *> m_requests;
    int m_requestCount = 0;
};
