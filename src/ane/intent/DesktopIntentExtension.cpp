/*
 * Stands in on a desktop for the phone functions the application calls by name: each call is
 * dispatched on its name and is carried out here, reported by a signal, or answered with a fixed
 * result. Broadcasts travel over a local socket as one JSON object per line: lines from clients
 * become status events for the registered receivers, and pictures go out to the connected clients.
 * The socket server is opened by the first call that needs it and is tried only once, so a failure
 * leaves broadcasts off for the life of the object. Volume keys are caught by an event filter on
 * the application, installed on request.
 */
#include "DesktopIntentExtension.h"

#include "IntentANE.h"
#include "component/I18n.h"
#include "component/PlatformLogging.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

namespace {
// The key code of the phone's volume key that `key` stands for, or nullptr.
const char *volumeKeyCode(int key)
{
    // Page Up and Page Down stand in for keyboards without volume keys.
    switch (key) {
    case Qt::Key_VolumeUp:
    case Qt::Key_PageUp:
        return IntentANE::KEYCODE_VOLUME_UP;
    case Qt::Key_VolumeDown:
    case Qt::Key_PageDown:
        return IntentANE::KEYCODE_VOLUME_DOWN;
    default:
        return nullptr;
    }
}

// Functions that have nothing to do here and return nothing (absent SSID, no dialog, ...).
const QStringList NO_RESULT_ON_A_DESKTOP {
    QStringLiteral("GetCurrentWifiSSID"),
    QStringLiteral("ViewFile"),
    QStringLiteral("SendText"),
    QStringLiteral("SendEmail"),
    QStringLiteral("ContentResolverInsertImage"),
    QStringLiteral("RegisterWifiStateBroadcastReceiver"),
    QStringLiteral("RegisterNetworkStateBroadcastReceiver"),
    QStringLiteral("EnableNetworkAll"),
    QStringLiteral("ShowAlertDialog"),
};

// Any network interface that is up and is not the loopback counts, so a wired connection answers
// true as well.
bool isWifiEnabled()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return std::any_of(interfaces.cbegin(), interfaces.cend(), [](const QNetworkInterface &i) {
        return i.flags().testFlag(QNetworkInterface::IsUp)
            && !i.flags().testFlag(QNetworkInterface::IsLoopBack);
    });
}
} // namespace

DesktopIntentExtension::DesktopIntentExtension(const QString &serverName, QObject *parent)
    : IntentExtension(parent)
    , m_serverName(serverName)
{ }

DesktopIntentExtension::~DesktopIntentExtension()
{
    // The application object may already be gone when this one is destroyed, so it is looked up
    // again.
    if (m_keyListenerSet && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

// Missing arguments do no harm: value() gives an invalid QVariant past the end of the list, which
// converts to an empty text, false or a null picture. Functions without a result return an invalid
// QVariant.
QVariant DesktopIntentExtension::call(const QString &function, const QVariantList &arguments)
{
    qCDebug(lcBridge) << "DesktopIntentExtension.call" << function;
    if (function == QLatin1String("SetVolumeKeyListener")) {
        setVolumeKeyListener();
    } else if (function == QLatin1String("ToastMakeText")) {
        Q_EMIT toastRequested(arguments.value(0).toString(),
                              arguments.value(1).toBool() ? TOAST_LONG_MS : TOAST_SHORT_MS);
    } else if (function == QLatin1String("RegisterStringBroadcastReceiver")) {
        registerStringReceiver(arguments);
    } else if (function == QLatin1String("BroadCastBitmap")) {
        // Every client of the same-user socket counts as holding the receiver permission.
        if (startBroadcastServer())
            broadcastBitmap(arguments.value(0).value<QImage>(), arguments.value(1).toString());
    } else if (function == QLatin1String("MediaScannerConnectionScanFile")) {
        // No media library here: the request is recorded, nothing else.
        qCDebug(lcBridge) << "DesktopIntentExtension.MediaScannerConnectionScanFile"
                          << arguments.value(0).toString() << arguments.value(1).toString();
        Q_EMIT scanRequested(arguments.value(0).toString(), arguments.value(1).toString());
    } else if (function == QLatin1String("ChangeStreamMusicVolume")) {
        return changeMusicVolume(arguments.value(0).toBool());
    } else if (function == QLatin1String("LaunchCamera")) {
        return launchCamera();
    } else if (function == QLatin1String("IsWifiEnabled")) {
        return isWifiEnabled();
    } else if (function == QLatin1String("IsAirplaneModeOn")
               || function == QLatin1String("ChangeWifiState")
               || function == QLatin1String("EnableNetworkBySSID")) {
        // A plain false, not an empty result: no airplane mode is reported, and a request to
        // change the network counts as not carried out.
        return false;
    } else if (function == QLatin1String("GetAPILevel")) {
        return 0; // not an Android system
    } else if (!NO_RESULT_ON_A_DESKTOP.contains(function)) {
        // Reached only for names that are neither handled above nor listed as having no result.
        // The caller still gets an empty result, so a misspelt name shows up only in the log.
        qCWarning(lcBridge) << "DesktopIntentExtension: unknown function" << function;
    }
    return QVariant();
}

bool DesktopIntentExtension::launchCamera()
{
    // Only these fixed names, looked up on the PATH, started without arguments.
    for (const char *name : CAMERA_APPLICATIONS) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(name));
        if (program.isEmpty())
            continue;
        const bool started = QProcess::startDetached(program, {});
        qCDebug(lcBridge) << "DesktopIntentExtension.LaunchCamera" << program << started;
        // The first program found decides. If it cannot be started, the remaining names are not
        // tried.
        return started;
    }
    qCDebug(lcBridge) << "DesktopIntentExtension.LaunchCamera: no camera application found";
    return false;
}

// Empty until the server is listening, and it stays empty if it could not be opened.
QString DesktopIntentExtension::broadcastServerPath() const
{
    return m_server ? m_server->fullServerName() : QString();
}

void DesktopIntentExtension::setVolumeKeyListener()
{
    // A second request changes nothing. Without an application object nothing is marked as set, so
    // a later call can still succeed.
    if (m_keyListenerSet || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_keyListenerSet = true;
}

// Sees the events of all objects in the application. Key presses and releases that stand for a
// volume key become status events and are consumed, so no control reacts to them as well;
// everything else goes on to the base class.
bool DesktopIntentExtension::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return IntentExtension::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const char *code = volumeKeyCode(key->key());
    if (!code)
        return IntentExtension::eventFilter(watched, event);
    // A held key repeats press and release; only the presses tell the phone's story.
    if (event->type() == QEvent::KeyPress) {
        Q_EMIT statusEvent(QLatin1String(code),
                           QLatin1String(key->isAutoRepeat() ? IntentANE::ACTION_MULTIPLE
                                                             : IntentANE::ACTION_DOWN));
    } else if (!key->isAutoRepeat()) {
        // The releases between repeats are not reported, but they are consumed like the others. A
        // held key thus gives one ACTION_DOWN, then an ACTION_MULTIPLE for each repeat, and a
        // single ACTION_UP at the end.
        Q_EMIT statusEvent(QLatin1String(code), QLatin1String(IntentANE::ACTION_UP));
    }
    return true;
}

// Moves the level by one step and keeps it between 0 and MUSIC_VOLUME_STEPS. At either end the
// level stays and musicVolumeChanged is not emitted, but the message still appears, so the key
// press gets a visible reply.
bool DesktopIntentExtension::changeMusicVolume(bool raise)
{
    const int step = qBound(0, m_musicVolumeStep + (raise ? 1 : -1), int(MUSIC_VOLUME_STEPS));
    if (step != m_musicVolumeStep) {
        m_musicVolumeStep = step;
        Q_EMIT musicVolumeChanged();
    }
    // A phone shows its volume bar; here the level is shown as a short message.
    Q_EMIT toastRequested(QStringLiteral("%1 %2 / %3")
                              .arg(I18n::text(QStringLiteral("MEDIA_VOLUME")))
                              .arg(step)
                              .arg(int(MUSIC_VOLUME_STEPS)),
                          TOAST_SHORT_MS);
    return true;
}

// Remembers an action and, optionally, the name of the extra whose text is to be passed on. The
// same pair is kept only once, because receiveLine emits one event per entry and a double entry
// would report every broadcast twice.
void DesktopIntentExtension::registerStringReceiver(const QVariantList &arguments)
{
    const QString action = arguments.value(0).toString();
    if (action.isEmpty())
        return;
    const QVariant name = arguments.value(1);
    // A null name means that no extra was asked for; receiveLine tests for exactly this.
    const QPair<QString, QString> receiver {action, name.isValid() ? name.toString() : QString()};
    if (!m_stringReceivers.contains(receiver))
        m_stringReceivers.append(receiver);
    // The result is not needed: the receiver stays registered even when the server cannot be
    // opened.
    startBroadcastServer();
}

// Returns whether the server is listening. Only the first call does the work; later calls repeat
// its outcome, also when it was a failure.
bool DesktopIntentExtension::startBroadcastServer()
{
    if (m_serverTried)
        return m_server != nullptr;
    m_serverTried = true;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        qCWarning(lcBridge) << "DesktopIntentExtension: no runtime folder; broadcasts are off";
        return false;
    }
    const QString path = folder + QLatin1Char('/') + m_serverName;
    {
        // A live server means another instance runs; a dead one left only its socket file.
        QLocalSocket probe;
        probe.connectToServer(path);
        // Blocks the caller for up to half a second. This has to come before removeServer, which
        // would otherwise take the socket file away from a running instance.
        if (probe.waitForConnected(500)) {
            qCWarning(lcBridge) << "DesktopIntentExtension:" << path
                                << "is in use by another instance; broadcasts are off";
            m_channelTaken = true;
            Q_EMIT broadcastReceiversChanged();
            return false;
        }
    }
    // A socket file left by a program that ended badly would make listen fail.
    QLocalServer::removeServer(path);
    auto *server = new QLocalServer(this);
    // Limits access to the same user. It has to be set before listen, which creates the socket
    // with these rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qCWarning(lcBridge) << "DesktopIntentExtension: cannot listen on" << path
                            << server->errorString();
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &DesktopIntentExtension::acceptClients);
    m_server = server;
    qCDebug(lcBridge) << "DesktopIntentExtension.startBroadcastServer" << path;
    return true;
}

void DesktopIntentExtension::acceptClients()
{
    while (QLocalSocket *client = m_server->nextPendingConnection()) {
        // The client is turned away before any signal is connected, so its disconnect does not
        // touch the list.
        if (m_clients.size() >= MAX_CLIENTS) {
            qCWarning(lcBridge) << "DesktopIntentExtension: too many clients; one turned away";
            client->abort();
            client->deleteLater();
            continue;
        }
        m_clients.append(client);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readClient(client); });
        // Runs when the client leaves and also when readClient aborts it. Deletion is deferred
        // because the socket may still be in use further up the call stack.
        connect(client, &QLocalSocket::disconnected, this, [this, client] {
            m_clients.removeOne(client);
            client->deleteLater();
            Q_EMIT broadcastReceiversChanged();
        });
        Q_EMIT broadcastReceiversChanged();
    }
}

// Handles all complete lines that have arrived and leaves an unfinished one in the buffer until
// more comes. The second condition stops a client that sends on and on without a newline: once
// more than MAX_LINE_BYTES are waiting, the read below finds no line end and the client is closed.
void DesktopIntentExtension::readClient(QLocalSocket *client)
{
    while (client->canReadLine() || client->bytesAvailable() > MAX_LINE_BYTES) {
        // Room for the newline; Qt keeps one byte of the size for a terminating zero.
        const QByteArray line = client->readLine(MAX_LINE_BYTES + 2);
        if (!line.endsWith('\n')) {
            qCWarning(lcBridge)
                << "DesktopIntentExtension: closing a client whose line is too long";
            client->abort();
            return;
        }
        receiveLine(line);
    }
}

// Turns one line into status events. For {"action":"A","extras":{"k":"v"}}, a receiver registered
// for A with the name k gets the text "v", and one without a name gets an empty text. A line that
// is not JSON has no action and is ignored.
void DesktopIntentExtension::receiveLine(const QByteArray &line)
{
    const QJsonObject message = QJsonDocument::fromJson(line).object();
    const QString action = message.value(QLatin1String("action")).toString();
    if (action.isEmpty()) {
        qCDebug(lcBridge) << "DesktopIntentExtension: ignored line" << line.left(80);
        return;
    }
    const QJsonObject extras = message.value(QLatin1String("extras")).toObject();
    // A listener may register more receivers while it handles the event.
    const QList<QPair<QString, QString>> receivers = m_stringReceivers;
    for (const auto &[registered, name] : receivers) {
        if (registered != action)
            continue;
        const QJsonValue extra = name.isNull() ? QJsonValue() : extras.value(name);
        // An extra that is missing or is not text is passed on as an empty string; the event
        // itself is still sent.
        Q_EMIT statusEvent(extra.isString() ? extra.toString() : QString(), action);
    }
}

void DesktopIntentExtension::broadcastBitmap(const QImage &picture, const QString &action)
{
    // Saves the encoding when nobody listens. This is also the case when the same call has only
    // just opened the server.
    if (picture.isNull() || m_clients.isEmpty())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        qCWarning(lcBridge) << "DesktopIntentExtension: cannot encode the picture";
        return;
    }
    const QJsonObject message {
        {QLatin1String("action"), action},
        {QLatin1String("width"), picture.width()},
        {QLatin1String("height"), picture.height()},
        {QLatin1String("png"), QString::fromLatin1(png.toBase64())},
    };
    // Compact JSON contains no line breaks, so the added newline marks the end of the message
    // without doubt. The PNG data travels as base64 because JSON holds only text.
    const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    for (QLocalSocket *client : std::as_const(m_clients)) {
        // A client that reads too slowly misses this picture instead of making the buffer grow
        // without end. The test looks at what is already waiting, so the limit may be passed by
        // one message.
        if (client->bytesToWrite() <= MAX_PENDING_BYTES)
            client->write(line);
    }
}

// Gives the rest of the program this class as its platform extension, under the default server
// name. The caller owns the result.
std::unique_ptr<IntentExtension> createPlatformIntentExtension()
{
    return std::make_unique<DesktopIntentExtension>();
}
