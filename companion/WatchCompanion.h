#pragma once
#include "WatchLink.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A smart watch on the desktop: shows each picture the application broadcasts and turns
// the mouse on its screen into the watch's touches and swipes.
//
//   press: TOUCH_ACTION_PRESS at once; held LONG_PRESS_TIME without moving:
//   TOUCH_ACTION_LONGPRESS; let go: TOUCH_ACTION_RELEASE unless it was a long press or a
//   swipe. Moved SWIPE_DISTANCE or more (watch pixels): a swipe in the main direction of
//   the drag, sent on letting go. Touch points are in watch pixels, (0, 0) top left.
class WatchCompanion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by main")
    Q_PROPERTY(QString modelName READ modelName WRITE setModelName NOTIFY modelNameChanged)
    Q_PROPERTY(QSize screenSize READ screenSize NOTIFY modelNameChanged)
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)
    Q_PROPERTY(int picturesReceived READ picturesReceived NOTIFY pictureChanged)
    Q_PROPERTY(QString lastMessage READ lastMessage NOTIFY lastMessageChanged)
    // The last message as a person reads it: its fields, one "name: value" a line.
    Q_PROPERTY(QString lastMessageText READ lastMessageText NOTIFY lastMessageChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
public:
    static constexpr const char *SMART_WATCH_MN2 = "SMART_WATCH_MN2";
    static constexpr const char *SMART_WATCH_SW2 = "SMART_WATCH_SW2";
    static constexpr int LONG_PRESS_TIME = 600;
    static constexpr qreal SWIPE_DISTANCE = 16;

    WatchCompanion(WatchLink *link, const QString &modelName, QObject *parent = nullptr);

    QString modelName() const { return m_modelName; }
    void setModelName(const QString &modelName);
    QSize screenSize() const;
    bool isConnected() const { return m_link->isConnected(); }
    int picturesReceived() const { return m_picturesReceived; }
    QImage picture() const { return m_picture; }
    QString lastMessage() const { return m_lastMessage; }
    QString lastMessageText() const { return readableMessage(m_lastMessage); }
    static QString readableMessage(const QString &message);
    QString statusText() const;

    // The watch message of one touch or swipe, as URL-encoded pairs.
    static QString encodeMessage(const QString &actionType, const QString &modelName,
                                 std::optional<QPoint> touchPoint);

    // A caption in the device language ("ja" or English).
    static QString text(const QString &key);
    Q_INVOKABLE QString caption(const QString &key) const { return text(key); }

public Q_SLOTS:
    // Pointer positions in watch pixels.
    void pointerPressed(qreal x, qreal y);
    void pointerMoved(qreal x, qreal y);
    void pointerReleased(qreal x, qreal y);
    void pointerCancelled();

Q_SIGNALS:
    void modelNameChanged();
    void connectedChanged();
    void pictureChanged();
    void lastMessageChanged();
    void statusTextChanged();

private:
    void send(const char *actionType, std::optional<QPoint> touchPoint);
    void onLongPress();
    QPoint watchPoint(qreal x, qreal y) const;

    WatchLink *m_link;
    QString m_modelName;
    QImage m_picture;
    int m_picturesReceived = 0;
    QString m_lastMessage;
    QTimer m_longPressTimer;
    bool m_pressed = false;
    bool m_longPressed = false;
    bool m_swiping = false;
    QPointF m_pressPoint;
};
