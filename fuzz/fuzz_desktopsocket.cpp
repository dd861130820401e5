// The desktop extension's broadcast socket: whatever a local client writes, in pieces,
// read as lines and handed on as watch messages to the root view's decoder.
// The input is what the client writes; its first byte chooses the size of the writes.
#include "FuzzSupport.h"
#include "ane/intent/DesktopIntentExtension.h"
#include "ane/intent/IntentANE.h"
#include "cameraremoteapi/Device.h"
#include "view/RootView.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr const char *DONE_ACTION = "fuzz.DONE";

struct Peer
{
    Peer()
    {
        // The server lives in the runtime folder; give it one of its own.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QObject::connect(&extension, &IntentExtension::statusEvent, &extension,
                         [this](const QString &code, const QString &level) {
                             if (level == QLatin1String(DONE_ACTION)) {
                                 done = true;
                                 return;
                             }
                             if (level == QLatin1String(RootView::SMART_WATCH_SEND_STRING))
                                 Q_UNUSED(RootView::decodeSmartWatchMessage(code));
                         });
        extension.call(QStringLiteral("RegisterStringBroadcastReceiver"),
                       {QLatin1String(RootView::SMART_WATCH_SEND_STRING),
                        QLatin1String(RootView::SMART_WATCH_EXTRA_NAME)});
        extension.call(QStringLiteral("RegisterStringBroadcastReceiver"),
                       {QLatin1String(DONE_ACTION), QStringLiteral("x")});
        FUZZ_CHECK(!extension.broadcastServerPath().isEmpty());
    }

    // A connected client; a new one after the server closed the last.
    QLocalSocket *client()
    {
        if (socket && socket->state() == QLocalSocket::ConnectedState)
            return socket.get();
        socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(extension.broadcastServerPath());
        FUZZ_CHECK(socket->waitForConnected(5000));
        return socket.get();
    }

    QTemporaryDir folder;
    DesktopIntentExtension extension {QStringLiteral("fuzz-broadcast")};
    std::unique_ptr<QLocalSocket> socket;
    bool done = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp(true);
    static Peer *peer = new Peer;
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] * 64;
    const QByteArray lines = fuzz::bytes(data + 1, size - 1);
    QLocalSocket *client = peer->client();
    for (qsizetype at = 0; at < lines.size(); at += piece) {
        client->write(lines.mid(at, piece));
        client->flush();
        QCoreApplication::processEvents();
    }
    // A line of our own after the input tells when the server has read all of it.
    peer->done = false;
    client->write("\n{\"action\":\"fuzz.DONE\",\"extras\":{\"x\":\"\"}}\n");
    client->flush();
    QDeadlineTimer deadline(10000);
    while (!peer->done && client->state() == QLocalSocket::ConnectedState) {
        FUZZ_CHECK(!deadline.hasExpired());
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return 0;
}
