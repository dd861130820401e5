/*
 * Gives the application typed methods for phone services in place of function names and variant
 * lists. A caller makes a request through one of the call methods and, where the outcome comes
 * later, as with a volume key press, listens to statusEvent and compares its code and level with
 * the text constants here. The extension is held by a unique_ptr, so it does not outlive the
 * wrapper.
 */
#pragma once
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

class IntentExtension;

// The one wrapper around the application's native extension for phone services.
// Calls go to the extension by function name; its status events come back as
// statusEvent(code, level). A call that returns nothing counts as false / 0 / absent.
class IntentANE : public QObject
{
    Q_OBJECT
public:
    // Names the extension in the warning that is logged when none could be opened.
    static constexpr const char *EXTENSION_ID = "com.velinhart.ane.intent";

    // Volume key codes are texts, not numbers, and arrive as the code of a statusEvent whose level
    // is one of the ACTION_ texts below.
    static constexpr const char *KEYCODE_VOLUME_UP = "KEYCODE_VOLUME_UP";
    static constexpr const char *KEYCODE_VOLUME_DOWN = "KEYCODE_VOLUME_DOWN";
    static constexpr const char *ACTION_DOWN = "ACTION_DOWN";
    static constexpr const char *ACTION_UP = "ACTION_UP";
    static constexpr const char *ACTION_MULTIPLE = "ACTION_MULTIPLE";
    static constexpr const char *WIFI_STATE_CHANGED_ACTION = "WIFI_STATE_CHANGED_ACTION";
    static constexpr const char *NETWORK_STATE_CHANGED_ACTION = "NETWORK_STATE_CHANGED_ACTION";
    static constexpr const char *ALERT_DIALOG_BUTTON_ONCLICK = "ALERT_DIALOG_BUTTON_ONCLICK";
    static constexpr const char *ALERT_DIALOG_BUTTON_TYPE_POSITIVE
        = "ALERT_DIALOG_BUTTON_TYPE_POSITIVE";
    static constexpr const char *ALERT_DIALOG_BUTTON_TYPE_NEUTRAL
        = "ALERT_DIALOG_BUTTON_TYPE_NEUTRAL";
    static constexpr const char *ALERT_DIALOG_BUTTON_TYPE_NEGATIVE
        = "ALERT_DIALOG_BUTTON_TYPE_NEGATIVE";
    static constexpr const char *THEME_HOLO_DARK = "THEME_HOLO_DARK";
    static constexpr const char *THEME_HOLO_LIGHT = "THEME_HOLO_LIGHT";
    static constexpr const char *THEME_TRADITIONAL = "THEME_TRADITIONAL";
    static constexpr const char *THEME_DEVICE_DEFAULT_DARK = "THEME_DEVICE_DEFAULT_DARK";
    static constexpr const char *THEME_DEVICE_DEFAULT_LIGHT = "THEME_DEVICE_DEFAULT_LIGHT";

    // Takes ownership of the extension; nullptr stands for one that could not be opened.
    explicit IntentANE(std::unique_ptr<IntentExtension> extension, QObject *parent = nullptr);
    // Must stay out of line, because the extension's type is incomplete in this header.
    ~IntentANE() override;

    // The wrapper keeps ownership. The pointer is null when no extension could be opened, so test
    // it before connecting to it.
    IntentExtension *extension() const { return m_extension.get(); }

    void callViewFile(const QString &mimeType, const QString &filePath);
    void callSendText(const QString &text);
    void callSendEmail(const QString &subject, const QString &messageBody, const QString &mimeType,
                       const QString &filePath, const QString &fileName);
    void callContentResolverInsertImage(const QString &title, const QString &displayName,
                                        qint32 dateTaken, const QString &mimeType,
                                        const QString &data);
    void callMediaScannerConnectionScanFile(const QString &pathsCSV, const QString &mimeTypeCSV);
    // False covers both a missing extension and a camera application that could not be started.
    bool callLaunchCamera();
    void callToastMakeText(const QString &text, bool toastLengthIsLong);
    void callSetVolumeKeyListener();
    // DesktopIntentExtension does not read the permission flag and sends to its socket clients
    // either way.
    void callBroadCastBitmap(const QImage &picture, const QString &action,
                             bool useReceiverPermission = true);
    // On a desktop, events for an action registered without a name carry a null code and only the
    // action as level.
    void callRegisterStringBroadcastReceiver(const QString &action,
                                             const std::optional<QString> &name = std::nullopt);
    bool callIsAirplaneModeOn();
    bool callIsWifiEnabled();
    // DesktopIntentExtension has no result for this, so a desktop caller gets nullopt and must be
    // ready for it.
    std::optional<QString> callGetCurrentWifiSSID(bool removeDoubleQuotationIfExist = true);
    void callRegisterWifiStateBroadcastReceiver();
    // DesktopIntentExtension answers false whatever is asked for, so false does not tell that
    // Wi-Fi is now off.
    bool callChangeWifiState(bool enable);
    void callRegisterNetworkStateBroadcastReceiver();
    bool callEnableNetworkBySSID(const QString &ssid);
    void callEnableNetworkAll(const std::optional<QString> &withoutThisSSID = std::nullopt);
    // The default lowers the volume; raising it has to be asked for.
    bool callChangeStreamMusicVolume(bool raise = false);
    // Nothing is returned, so the caller cannot learn from this call which button was chosen.
    void callShowAlertDialog(const std::optional<QString> &title = std::nullopt,
                             const std::optional<QString> &message = std::nullopt,
                             const std::optional<QString> &positiveButtonLabel = std::nullopt,
                             const std::optional<QString> &neutralButtonLabel = std::nullopt,
                             const std::optional<QString> &negativeButtonLabel = std::nullopt,
                             bool cancelable = false,
                             const std::optional<QString> &theme = std::nullopt);
    // 0 stands for a system other than Android and for a missing answer, so a test such as
    // callGetAPILevel() >= 1 fails in both cases.
    qint32 callGetAPILevel();

Q_SIGNALS:
    // Re-dispatched unchanged from the extension. An absent code or level is a null QString.
    void statusEvent(const QString &code, const QString &level);

private:
    // The name is read as Latin-1, and an invalid QVariant comes back when there is no extension.
    QVariant call(const char *function, const QVariantList &arguments = {});

    std::unique_ptr<IntentExtension> m_extension;
};
