#pragma once
// A camera that is only the fuzz input: every request waits in a queue until the input
// answers it (or drops its connection), so the whole chain from the channel up runs on
// exactly the bytes a camera could send, the HTTP reader's included. Requests never leave
// the process: every exchange goes through a transport of this camera's.
#include "cameraremoteapi/DeviceDescription.h"
#include "cameraremoteapi/HttpExchange.h"

#include <QList>
#include <QPointer>

// One request waiting for its answer: the transport of one exchange.
class FakeRequest : public HttpTransport
{
    Q_OBJECT
public:
    explicit FakeRequest(QObject *parent)
        : HttpTransport(parent)
    { }

    QByteArray requestBody() const { return m_requestBody; }
    // The remote-API method named in the request body; empty for anything else.
    QString method() const { return m_method; }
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
    void abort() override;

    quint64 sequence = 0;

private:
    // The answer's bytes, kept (pieces are views of them), in pieces of `piece` bytes.
    void deliver(const QByteArray &bytes, qsizetype piece);
    // Lets m_answer up to `end` have arrived; false once the reader has hung up.
    bool arrive(qsizetype end);

    QByteArray m_requestBody;
    QString m_method;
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
    // Requests sent and not yet answered, oldest first.
    QList<FakeRequest *> pending() const;
    // The oldest pending request for `method` ("" matches any); nullptr when none.
    FakeRequest *oldest(const QString &method) const;
    FakeRequest *oldest(QLatin1StringView method) const;
    // How many pending requests `predicate` holds for; no list is made for it.
    template<typename Predicate> int countPending(Predicate predicate) const
    {
        int count = 0;
        for (const auto &request : m_requests) {
            if (request && request->isWaiting() && predicate(std::as_const(*request)))
                ++count;
        }
        return count;
    }
    // The oldest pending GET (a stream or a document); nullptr when none.
    FakeRequest *oldestGet() const;
    int requestCount() const { return m_requestCount; }
    // Lets go of the requests that are gone (the guards that watched them).
    void forget();

private:
    void add(FakeRequest *request);

    QList<QPointer<FakeRequest>> m_requests;
    int m_requestCount = 0;
};
