#pragma once
#include <QObject>
#include <QString>

class HttpExchange;

// One remote-API request in flight, carrying the method key its outcome is reported under.
class ApiUrlLoader : public QObject
{
    Q_OBJECT
public:
    // Far above any answer a camera gives; a larger one is a failed request.
    static constexpr qint64 MAX_ANSWER_BYTES = 4 * 1024 * 1024;

    // Takes `exchange` over (going away hangs it up) and starts it.
    ApiUrlLoader(HttpExchange *exchange, const QString &apiMethodName, QObject *parent = nullptr);

    QString apiMethodName() const { return m_apiMethodName; }

Q_SIGNALS:
    // Exactly one of the two, once.
    void complete(ApiUrlLoader *loader, const QByteArray &body);
    void ioError(ApiUrlLoader *loader, const QString &message);

private:
    QString m_apiMethodName;
};
