#pragma once
#include <QImage>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>

// The watch's end of the application's broadcast socket: a local socket client that
// takes every picture line and sends watch messages. It connects again every
// RECONNECT_INTERVAL while the application is not there.
//
// Lines, one compact JSON object each, ended by "\n":
//   in:  {"action": PICTURE_ACTION, "width": w, "height": h, "png": "<base64>"}
//   out: {"action": MESSAGE_ACTION, "extras": {"data": "<URL-encoded pairs>"}}
class WatchLink : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *PICTURE_ACTION = "com.velinhart.zevu.SorvaneAndroid.SEND_BITMAP";
    static constexpr const char *MESSAGE_ACTION = "com.velinhart.smartwatchsorvane.SEND_STRING";
    static constexpr const char *DEFAULT_SERVER_NAME = "sorvane-broadcast";
    static constexpr int RECONNECT_INTERVAL = 1000;
    // A watch picture is a few ten kilobytes; a longer line is no picture of ours.
    static constexpr qint64 MAX_LINE_BYTES = 4 * 1024 * 1024;
    static constexpr int MAX_PICTURE_SIDE = 1024;

    // The socket in the runtime folder under the application's server name.
    static QString defaultServerPath();

    explicit WatchLink(const QString &serverPath, QObject *parent = nullptr);
    ~WatchLink() override;

    void start();
    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    QString serverPath() const { return m_serverPath; }
    // Sends one watch message (URL-encoded pairs); false when not connected.
    bool sendMessage(const QString &data);

    // The picture of a picture line, or a null one for anything else.
    static QImage parsePictureLine(const QByteArray &line);

Q_SIGNALS:
    void connectedChanged();
    void pictureReceived(const QImage &picture);

private:
    void tryConnect();
    void readLines();
    void onDisconnected();

    QString m_serverPath;
    QLocalSocket m_socket;
    QTimer m_reconnectTimer;
};
