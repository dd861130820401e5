#pragma once
#include "IntentExtension.h"

// Stand-in for the phone's native side on a desktop.
class DesktopIntentExtension : public IntentExtension
{
    Q_OBJECT
public:
    explicit DesktopIntentExtension(QObject *parent = nullptr);
    QVariant call(const QString &function, const QVariantList &arguments) override;
};
