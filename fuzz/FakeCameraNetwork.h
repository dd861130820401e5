#pragma once
// An HTTP client that sends nothing: every request waits in a queue until the fuzz
// input answers it (or drops its connection), so the whole chain from the channel up
// runs on exactly the bytes a camera could send, without a network.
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
    // The connection drops before the first byte of an answer.
    void drop();

    void abort() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void finish(NetworkError error, const QString &message);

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
    // Requests sent and not yet answered, oldest first.
    QList<FakeReply *> pending() const;
    // The oldest pending request for `method` ("" matches any); nullptr when none.
    FakeReply *oldest(const QString &method) const;
    int requestCount() const { return m_requestCount; }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    QList<QPointer<FakeReply>> m_replies;
    int m_requestCount = 0;
};
