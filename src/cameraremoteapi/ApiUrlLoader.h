#pragma once
#include <QObject>
#include <QString>

class LongPollRequest;
class QNetworkReply;

// One remote-API request in flight, carrying the method key its outcome is reported under.
class ApiUrlLoader : public QObject
{
    Q_OBJECT
public:
    // Far above any answer a camera gives; a larger one is a failed request.
    static constexpr qint64 MAX_ANSWER_BYTES = 4 * 1024 * 1024;

    ApiUrlLoader(QNetworkReply *reply, const QString &apiMethodName, QObject *parent = nullptr);
    // The long poll, on its own bounded exchange.
    ApiUrlLoader(LongPollRequest *request, const QString &apiMethodName, QObject *parent = nullptr);
    ~ApiUrlLoader() override;

    QString apiMethodName() const { return m_apiMethodName; }

Q_SIGNALS:
    // Exactly one of the two, once.
    void complete(ApiUrlLoader *loader, const QByteArray &body);
    void ioError(ApiUrlLoader *loader, const QString &message);

private:
    QNetworkReply *m_reply = nullptr;
    QString m_apiMethodName;
};
