#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The message bundle "i18n": texts looked up by key along the locale chain
// ("ja_JP" then "en_US" for a Japanese phone, "en_US" otherwise).
class I18n
{
public:
    static constexpr const char *BUNDLE = "i18n";

    // Sets the chain from the device language ("ja", "en", ...).
    static void setDeviceLanguage(const QString &language);
    static QStringList localeChain();
    // The text of `key`, or nullopt when no locale of the chain has it.
    static std::optional<QString> find(const QString &key);
    // The text of `key`, or the key itself when missing (never empty for a known key).
    static QString text(const QString &key);
    // Every key of one locale's bundle, for completeness checks.
    static QStringList keys(const QString &locale);

private:
    static const QHash<QString, QString> &bundle(const QString &locale);
};
