#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The narrow interface to the native side: call a function by name, receive status
// events. An Android implementation or the desktop stand-in sits behind it.
class IntentExtension : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // An invalid QVariant means the function returned nothing.
    virtual QVariant call(const QString &function, const QVariantList &arguments) = 0;
    // Receivers of broadcasts connected now; -1 where the platform cannot tell.
    virtual int broadcastReceiverCount() const { return -1; }
    // Broadcasts cannot go out: another running instance holds their channel.
    virtual bool broadcastChannelTaken() const { return false; }

Q_SIGNALS:
    void statusEvent(const QString &code, const QString &level);
    // broadcastReceiverCount or broadcastChannelTaken may have changed.
    void broadcastReceiversChanged();
};

#include <memory>
// The extension of the platform the application runs on; nullptr when none can be opened.
std::unique_ptr<IntentExtension> createPlatformIntentExtension();
