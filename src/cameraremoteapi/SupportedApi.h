#pragma once
#include <QJsonArray>
#include <QString>

// The camera's method list from the getMethodTypes answer ("results").
class SupportedApi
{
public:
    SupportedApi() = default;
    explicit SupportedApi(const QJsonArray &results)
        : m_results(results)
    { }

    bool isSupported(const QString &name) const;
    QJsonArray results() const { return m_results; }

private:
    QJsonArray m_results;
};
