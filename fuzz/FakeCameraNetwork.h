#pragma once
// A camera that is only the fuzz input: every request waits in a queue until the input
// answers it (or drops its connection), so the whole chain from the channel up runs on
// exactly the bytes a camera could send. Requests made through the application's HTTP
// client never leave the process; a request on a connection of its own (a raw socket to
// the endpoint) reaches a server of this camera on loopback.
#include "cameraremoteapi/DeviceDescription.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// One request waiting for its answer, whichever way it came.
class FakeRequest
{
public:
    virtual ~FakeRequest() = default;
    QByteArray requestBody() const { return m_requestBody; }
    // The remote-API method named in the request body; empty for anything else.
    QString method() const { return m_method; }
    virtual bool isWaiting() const = 0;
    // Delivers `body` with HTTP status `status` in pieces of `piece` bytes, then finishes.
    virtual void answer(int status, const QByteArray &body, qsizetype piece) = 0;
    // `bytes` as they are, status line and headers included, where the request came on a
    // connection of its own; elsewhere as a body with status 200.
    virtual void answerRaw(const QByteArray &bytes, qsizetype piece) = 0;
    // The connection drops before the first byte of an answer.
    virtual void drop() = 0;

    quint64 sequence = 0;

protected:
    void setRequestBody(const QByteArray &body);

private:
    QByteArray m_requestBody;
    QString m_method;
};

class FakeReply : public QNetworkReply, public FakeRequest
{
    Q_OBJECT
public:
    FakeReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
              const QByteArray &requestBody, QObject *parent);

    bool isWaiting() const override { return isRunning(); }
    void answer(int status, const QByteArray &body, qsizetype piece) override;
    void answerRaw(const QByteArray &bytes, qsizetype piece) override { answer(200, bytes, piece); }
    // A streamed answer: the status and headers come with the first piece; end() closes it.
    void stream(const QByteArray &piece, int status = 200);
    void end();
    void drop() override;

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
    QByteArray m_body;
    qint64 m_read = 0;
};

// A request that came to the camera's loopback server on a connection of its own.
class FakeConnection : public QObject, public FakeRequest
{
    Q_OBJECT
public:
    FakeConnection(QTcpSocket *socket, QObject *parent);

    // The whole request has come and nothing was answered yet.
    bool isWaiting() const override;
    void answer(int status, const QByteArray &body, qsizetype piece) override;
    void answerRaw(const QByteArray &bytes, qsizetype piece) override;
    void drop() override;

Q_SIGNALS:
    void requestComplete();

private:
    void onReadyRead();

    QPointer<QTcpSocket> m_socket;
    QByteArray m_in;
    bool m_complete = false;
    bool m_answered = false;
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
    QList<FakeRequest *> pending() const;
    // The oldest pending request for `method` ("" matches any); nullptr when none.
    FakeRequest *oldest(const QString &method) const;
    // The oldest pending GET (a stream or a document); nullptr when none.
    FakeReply *oldestGet() const;
    int requestCount() const { return m_requestCount; }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    void acceptConnections();

    QList<QPointer<FakeReply>> m_replies;
    QList<QPointer<FakeConnection>> m_connections;
    QTcpServer m_server;
    int m_requestCount = 0;
};
