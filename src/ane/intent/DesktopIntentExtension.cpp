#include "DesktopIntentExtension.h"

DesktopIntentExtension::DesktopIntentExtension(QObject *parent) : IntentExtension(parent) { }

QVariant DesktopIntentExtension::call(const QString &function, const QVariantList &arguments)
{
    Q_UNUSED(function)
    Q_UNUSED(arguments)
    return QVariant();
}

std::unique_ptr<IntentExtension> createPlatformIntentExtension()
{
    return std::make_unique<DesktopIntentExtension>();
}
