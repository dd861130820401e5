/*
 * Turns typed calls into calls by name on an IntentExtension, and its answers back into bool,
 * qint32 or an optional text. Each typed method packs its arguments in a fixed order and goes
 * through the private call(), the one place that deals with a missing extension. Events come the
 * other way without any translation, since the extension's signal is connected straight to the
 * wrapper's own.
 */
#include "IntentANE.h"

#include "IntentExtension.h"
#include "component/PlatformLogging.h"

namespace {
// An absent text becomes an invalid QVariant instead of being left out, so the arguments after it
// keep their positions.
QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}
} // namespace

IntentANE::IntentANE(std::unique_ptr<IntentExtension> extension, QObject *parent)
    : QObject(parent)
    , m_extension(std::move(extension))
{
    // A null extension is accepted: the wrapper stays usable, and its calls then give false, 0 or
    // absent.
    if (m_extension)
        connect(m_extension.get(), &IntentExtension::statusEvent, this, &IntentANE::statusEvent);
    else
        qCWarning(lcBridge) << "IntentANE: extension" << EXTENSION_ID << "could not be opened";
}

// Defined here, where IntentExtension is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it.
IntentANE::~IntentANE() = default;

QVariant IntentANE::call(const char *function, const QVariantList &arguments)
{
    // The same invalid QVariant stands for a function without a result, so the typed methods need
    // no check of their own: toBool() turns it into false.
    if (!m_extension)
        return QVariant();
    qCDebug(lcBridge) << "IntentANE.call" << function;
    return m_extension->call(QLatin1String(function), arguments);
}

void IntentANE::callViewFile(const QString &mimeType, const QString &filePath)
{
    call("ViewFile", {mimeType, filePath});
}

void IntentANE::callSendText(const QString &text)
{
    call("SendText", {text});
}

void IntentANE::callSendEmail(const QString &subject, const QString &messageBody,
                              const QString &mimeType, const QString &filePath,
                              const QString &fileName)
{
    call("SendEmail", {subject, messageBody, mimeType, filePath, fileName});
}

void IntentANE::callContentResolverInsertImage(const QString &title, const QString &displayName,
                                               qint32 dateTaken, const QString &mimeType,
                                               const QString &data)
{
    call("ContentResolverInsertImage", {title, displayName, dateTaken, mimeType, data});
}

void IntentANE::callMediaScannerConnectionScanFile(const QString &pathsCSV,
                                                   const QString &mimeTypeCSV)
{
    call("MediaScannerConnectionScanFile", {pathsCSV, mimeTypeCSV});
}

bool IntentANE::callLaunchCamera()
{
    return call("LaunchCamera").toBool();
}

void IntentANE::callToastMakeText(const QString &text, bool toastLengthIsLong)
{
    call("ToastMakeText", {text, toastLengthIsLong});
}

void IntentANE::callSetVolumeKeyListener()
{
    call("SetVolumeKeyListener");
}

void IntentANE::callBroadCastBitmap(const QImage &picture, const QString &action,
                                    bool useReceiverPermission)
{
    // The order is part of the contract with the extension, which reads arguments by position:
    // picture 0, action 1, permission flag 2.
    call("BroadCastBitmap", {picture, action, useReceiverPermission});
}

void IntentANE::callRegisterStringBroadcastReceiver(const QString &action,
                                                    const std::optional<QString> &name)
{
    // Without a name the list has one entry, and an extension reading position 1 with value(1)
    // gets an invalid QVariant.
    QVariantList arguments {action};
    if (name)
        arguments.append(*name);
    call("RegisterStringBroadcastReceiver", arguments);
}

bool IntentANE::callIsAirplaneModeOn()
{
    return call("IsAirplaneModeOn").toBool();
}

bool IntentANE::callIsWifiEnabled()
{
    return call("IsWifiEnabled").toBool();
}

std::optional<QString> IntentANE::callGetCurrentWifiSSID(bool removeDoubleQuotationIfExist)
{
    const QVariant result = call("GetCurrentWifiSSID", {removeDoubleQuotationIfExist});
    // An empty text is not absent: it passes both checks and comes back as an optional that holds
    // it.
    if (!result.isValid() || result.isNull())
        return std::nullopt;
    return result.toString();
}

void IntentANE::callRegisterWifiStateBroadcastReceiver()
{
    call("RegisterWifiStateBroadcastReceiver");
}

bool IntentANE::callChangeWifiState(bool enable)
{
    return call("ChangeWifiState", {enable}).toBool();
}

void IntentANE::callRegisterNetworkStateBroadcastReceiver()
{
    call("RegisterNetworkStateBroadcastReceiver");
}

bool IntentANE::callEnableNetworkBySSID(const QString &ssid)
{
    return call("EnableNetworkBySSID", {ssid}).toBool();
}

void IntentANE::callEnableNetworkAll(const std::optional<QString> &withoutThisSSID)
{
    // No excluded SSID is expressed by an empty list, not by an invalid entry.
    call("EnableNetworkAll", withoutThisSSID ? QVariantList {*withoutThisSSID} : QVariantList {});
}

bool IntentANE::callChangeStreamMusicVolume(bool raise)
{
    return call("ChangeStreamMusicVolume", {raise}).toBool();
}

void IntentANE::callShowAlertDialog(const std::optional<QString> &title,
                                    const std::optional<QString> &message,
                                    const std::optional<QString> &positiveButtonLabel,
                                    const std::optional<QString> &neutralButtonLabel,
                                    const std::optional<QString> &negativeButtonLabel,
                                    bool cancelable, const std::optional<QString> &theme)
{
    // Seven entries are sent whatever is absent, so cancelable stays at position 5 and the theme
    // at position 6.
    call("ShowAlertDialog",
         {optionalText(title), optionalText(message), optionalText(positiveButtonLabel),
          optionalText(neutralButtonLabel), optionalText(negativeButtonLabel), cancelable,
          optionalText(theme)});
}

qint32 IntentANE::callGetAPILevel()
{
    const QVariant result = call("GetAPILevel");
    return result.isValid() ? result.toInt() : 0;
}
