#pragma once
#include "IntentExtension.h"

#include <QImage>
#include <QList>
#include <QPair>

class QLocalServer;
class QLocalSocket;

// Stand-in for the phone's native side on a desktop.
//
// Volume keys: once "SetVolumeKeyListener" was called, the media volume keys and, as their
// stand-ins on a keyboard, Page Up / Page Down become status events (code
// "KEYCODE_VOLUME_UP" / "KEYCODE_VOLUME_DOWN"; level "ACTION_DOWN", "ACTION_UP", or
// "ACTION_MULTIPLE" for an auto-repeated press) and no longer reach any window.
//
// Broadcasts, for a smart-watch companion on the same machine: a local socket at
// <runtime folder>/<serverName> that only the same user can open (receivers "holding the
// permission" are exactly its clients).
//
// "LaunchCamera" starts the first of CAMERA_APPLICATIONS found on the PATH, detached, and
// returns whether it started; false when none is installed. It starts with the first broadcast
// call. Every message is one line of compact UTF-8 JSON ended by "\n":
//   client -> application: {"action": "<action>", "extras": {"<name>": "<text>", ...}}
//   application -> every client: {"action": "<action>", "width": <int>, "height": <int>,
//                                 "png": "<the picture as PNG, base64>"}
// An incoming line whose action was registered by "RegisterStringBroadcastReceiver"
// (action, name) gives the status event level = action, code = the extra `name` (absent
// when missing or not a text). Other lines are ignored; a client whose line exceeds
// MAX_LINE_BYTES is closed, a client that stops reading misses pictures rather than
// piling them up, and clients beyond MAX_CLIENTS are closed at once.
class DesktopIntentExtension : public IntentExtension
{
    Q_OBJECT
    Q_PROPERTY(qreal musicVolume READ musicVolume NOTIFY musicVolumeChanged)
public:
    static constexpr const char *BROADCAST_SERVER_NAME = "sorvane-broadcast";
    static constexpr int TOAST_SHORT_MS = 2000;
    static constexpr int TOAST_LONG_MS = 3500;
    static constexpr int MUSIC_VOLUME_STEPS = 15;
    static constexpr qint64 MAX_LINE_BYTES = 64 * 1024;
    static constexpr qint64 MAX_PENDING_BYTES = 4 * 1024 * 1024;
    // Each client may hold MAX_PENDING_BYTES; more clients than a desk has watches are
    // turned away, so connecting many cannot grow the memory.
    static constexpr int MAX_CLIENTS = 8;
    static constexpr const char *CAMERA_APPLICATIONS[]
        = {"snapshot", "cheese", "kamoso", "guvcview", "webcamoid"};

    explicit DesktopIntentExtension(const QString &serverName
                                    = QLatin1String(BROADCAST_SERVER_NAME),
                                    QObject *parent = nullptr);
    ~DesktopIntentExtension() override;

    QVariant call(const QString &function, const QVariantList &arguments) override;

    // Where clients connect; empty until the first broadcast call started the server.
    QString broadcastServerPath() const;
    int broadcastReceiverCount() const override { return int(m_clients.size()); }
    bool broadcastChannelTaken() const override { return m_channelTaken; }
    // 0..1 in steps of 1 / MUSIC_VOLUME_STEPS, for the application's own sound output;
    // every change request shows the new level briefly (toastRequested).
    qreal musicVolume() const { return qreal(m_musicVolumeStep) / MUSIC_VOLUME_STEPS; }

Q_SIGNALS:
    // The shell shows `text` in its window for `durationMs` (TOAST_SHORT_MS or TOAST_LONG_MS).
    void toastRequested(const QString &text, int durationMs);
    void musicVolumeChanged();
    // A media scan request; a desktop has no gallery to update.
    void scanRequested(const QString &pathsCsv, const QString &mimeTypesCsv);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setVolumeKeyListener();
    void registerStringReceiver(const QVariantList &arguments);
    bool changeMusicVolume(bool raise);
    bool launchCamera();
    bool startBroadcastServer();
    void acceptClients();
    void readClient(QLocalSocket *client);
    void receiveLine(const QByteArray &line);
    void broadcastBitmap(const QImage &picture, const QString &action);

    QString m_serverName;
    QLocalServer *m_server = nullptr;
    bool m_serverTried = false;
    bool m_channelTaken = false;
    QList<QLocalSocket *> m_clients;
    QList<QPair<QString, QString>> m_stringReceivers; // action, extra name (null: none)
    int m_musicVolumeStep = MUSIC_VOLUME_STEPS;
    bool m_keyListenerSet = false;
};
