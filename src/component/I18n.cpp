/*
 * Looks texts up by key in JSON resources, walking the locales of the chain in order and taking
 * the first hit. The chain and the parsed bundles live in function-local statics, so all callers
 * share them, and a bundle is read once, at its first use. Changing the language swaps the chain
 * and leaves the cache alone.
 */
#include "I18n.h"

#include "PlatformLogging.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QStringList &chain()
{
    static QStringList c {QStringLiteral("en_US")};
    return c;
}
} // namespace

void I18n::setDeviceLanguage(const QString &language)
{
    chain() = QStringList {language == QLatin1String("ja") ? QStringLiteral("ja_JP")
                                                           : QStringLiteral("en_US")};
}

QStringList I18n::localeChain()
{
    return chain();
}

const QHash<QString, QString> &I18n::bundle(const QString &locale)
{
    static QHash<QString, QHash<QString, QString>> cache;
    auto it = cache.find(locale);
    if (it != cache.end())
        return *it;
    // Stays empty when the resource cannot be opened and is cached all the same, so such a locale
    // warns once and then simply has no keys.
    QHash<QString, QString> texts;
    QFile file(QStringLiteral(":/i18n/%1.json").arg(locale));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto member = object.begin(); member != object.end(); ++member)
            texts.insert(member.key(), member.value().toString());
    } else {
        qCWarning(lcSetting) << "I18n: no bundle for" << locale;
    }
    return *cache.insert(locale, texts);
}

std::optional<QString> I18n::find(const QString &key)
{
    for (const QString &locale : chain()) {
        const auto &texts = bundle(locale);
        auto it = texts.constFind(key);
        if (it != texts.constEnd())
            return *it;
    }
    return std::nullopt;
}

QString I18n::text(const QString &key)
{
    return find(key).value_or(key);
}

QStringList I18n::keys(const QString &locale)
{
    return bundle(locale).keys();
}
