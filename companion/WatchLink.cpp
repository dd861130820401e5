/*
 * Keeps a local socket connected, cuts what arrives into lines and emits the picture of each line
 * that parses as one; outgoing messages use the same socket. start() makes the first attempt, and
 * after a failure or a disconnection a single-shot timer leads back to tryConnect().
 */
#include "WatchLink.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

QString WatchLink::defaultServerPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/')
        + QLatin1String(DEFAULT_SERVER_NAME);
}

WatchLink::WatchLink(const QString &serverPath, QObject *parent)
    : QObject(parent)
    , m_serverPath(serverPath)
{
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(RECONNECT_INTERVAL);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &WatchLink::tryConnect);
    connect(&m_socket, &QLocalSocket::connected, this, &WatchLink::connectedChanged);
    connect(&m_socket, &QLocalSocket::readyRead, this, &WatchLink::readLines);
    connect(&m_socket, &QLocalSocket::disconnected, this, &WatchLink::onDisconnected);
    // A failed attempt does not report a disconnection, so the retry is started here. An error
    // that leaves the socket in another state starts none.
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this] {
        if (m_socket.state() == QLocalSocket::UnconnectedState)
            m_reconnectTimer.start();
    });
}

WatchLink::~WatchLink()
{
    // Closing the socket reports a disconnection, which must not restart the timer
    // that is already gone.
    disconnect(&m_socket, nullptr, this, nullptr);
}

void WatchLink::start()
{
    tryConnect();
}

void WatchLink::tryConnect()
{
    if (m_socket.state() != QLocalSocket::UnconnectedState)
        return;
    m_socket.connectToServer(m_serverPath);
}

void WatchLink::onDisconnected()
{
    Q_EMIT connectedChanged();
    m_reconnectTimer.start();
}

bool WatchLink::sendMessage(const QString &data)
{
    if (!isConnected())
        return false;
    const QJsonObject message {
        {QLatin1String("action"), QLatin1String(MESSAGE_ACTION)},
        {QLatin1String("extras"), QJsonObject {{QLatin1String("data"), data}}}};
    // Compact JSON escapes line breaks inside strings, so the appended one is the only one and
    // ends the message. True means handed to the socket, not received.
    m_socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    return true;
}

void WatchLink::readLines()
{
    // The second condition catches a line that grows past the limit without an end, which
    // canReadLine() alone would let pile up. The extra bytes leave room for the line break after a
    // line of full length.
    while (m_socket.canReadLine() || m_socket.bytesAvailable() > MAX_LINE_BYTES) {
        const QByteArray line = m_socket.readLine(MAX_LINE_BYTES + 2);
        if (!line.endsWith('\n')) {
            qWarning("sorvane-watch: a line beyond %lld bytes; connecting again", MAX_LINE_BYTES);
            // The rest of the long line could not be told from a new one, so the connection is
            // given up.
            m_socket.abort();
            m_reconnectTimer.start();
            return;
        }
        const QImage picture = parsePictureLine(line);
        if (!picture.isNull())
            Q_EMIT pictureReceived(picture);
    }
}

QImage WatchLink::parsePictureLine(const QByteArray &line)
{
    // Invalid JSON gives an empty object, which fails the action check below.
    const QJsonObject message = QJsonDocument::fromJson(line).object();
    if (message.value(QLatin1String("action")).toString() != QLatin1String(PICTURE_ACTION))
        return QImage();
    // A bad character empties the whole result, so the reader finds no valid size.
    const QByteArray png
        = QByteArray::fromBase64(message.value(QLatin1String("png")).toString().toLatin1(),
                                 QByteArray::AbortOnBase64DecodingErrors);
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    // The size comes from the PNG header, so it is checked before the pixels are decoded.
    const QSize size = reader.size();
    // The size the line announces must be the picture's, and a watch's screen is small.
    if (!size.isValid() || size.isEmpty() || size.width() > MAX_PICTURE_SIDE
        || size.height() > MAX_PICTURE_SIDE
        || size.width() != message.value(QLatin1String("width")).toInt()
        || size.height() != message.value(QLatin1String("height")).toInt())
        return QImage();
    return reader.read();
}
