#pragma once
// An HTTP client that sends nothing: every request waits in a queue until the fuzz
// input answers it (or drops its connection), so the whole chain from the channel up
// runs on exactly the bytes a camera could send, without a network.
#include "cameraremoteapi/DeviceDescription.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

class FakeReply : public QNetworkReply
{
    Q_OBJECT
public:
    FakeReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
              const QByteArray &requestBody, QObject *parent);

    QByteArray requestBody() const { return m_requestBody; }
    // The remote-API method named in the request body; empty for anything else.
    QString method() const { return m_method; }
    // Delivers `body` with HTTP status `status` in pieces of `piece` bytes, then finishes.
    void answer(int status, const QByteArray &body, qsizetype piece);
    // A streamed answer: the status and headers come with the first piece; end() closes it.
    void stream(const QByteArray &piece, int status = 200);
    void end();
    // The connection drops before the first byte of an answer.
    void drop();

    void abort() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void finish(NetworkError error, const QString &message);
    void begin(int status, qint64 length);

    bool m_begun = false;
    int m_status = 0;
    QByteArray m_requestBody;
    QString m_method;
    QByteArray m_body;
    qint64 m_read = 0;
};

class FakeCameraNetwork : public QNetworkAccessManager
{
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;
    // Made once and put in place of the application's client.
    static FakeCameraNetwork *install();
    // A camera whose endpoint this client answers (on loopback, should a request ever
    // get past it).
    static DeviceDescription cameraDescription();
    // Runs what the answers set off: queued calls, zero timers, deferred deletes.
    static void settle();
    // Requests sent and not yet answered, oldest first.
    QList<FakeReply *> pending() const;
    // The oldest pending request for `method` ("" matches any); nullptr when none.
    FakeReply *oldest(const QString &method) const;
    // The oldest pending GET (a stream or a document); nullptr when none.
    FakeReply *oldestGet() const;
    int requestCount() const { return m_requestCount; }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    QList<QPointer<FakeReply>> m_replies;
    int m_requestCount = 0;
};
