/*
 * Turns pointer events on a drawn watch screen into URL-encoded messages for a WatchLink, and
 * keeps the latest picture the link delivers along with a running count. A press opens a gesture,
 * and moves, the long-press timer and the release then settle what it was through a few shared
 * flags. Everything outgoing passes through send(), which records a message only once the link has
 * accepted it. Captions come from a built-in table in English and Japanese.
 */
#include "WatchCompanion.h"

#include <QHash>
#include <QLocale>
#include <QUrlQuery>

namespace {
// The first entry of LANGUAGE wins, cut to two characters: "ja_JP:en" gives "ja". When it is unset
// or empty, the system locale's name is cut the same way.
QString language()
{
    const QByteArray fromEnvironment = qgetenv("LANGUAGE");
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment).section(QLatin1Char(':'), 0, 0).left(2);
    return QLocale::system().name().left(2);
}
} // namespace

// An unknown model name falls back to MN2 here, whereas setModelName ignores one. The link is
// neither checked nor owned, so it must not be null and must outlive this object.
WatchCompanion::WatchCompanion(WatchLink *link, const QString &modelName, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_modelName(modelName == QLatin1String(SMART_WATCH_SW2) ? QLatin1String(SMART_WATCH_SW2)
                                                              : QLatin1String(SMART_WATCH_MN2))
{
    m_longPressTimer.setSingleShot(true);
    m_longPressTimer.setInterval(LONG_PRESS_TIME);
    connect(&m_longPressTimer, &QTimer::timeout, this, &WatchCompanion::onLongPress);
    connect(m_link, &WatchLink::connectedChanged, this, &WatchCompanion::connectedChanged);
    connect(m_link, &WatchLink::connectedChanged, this, &WatchCompanion::statusTextChanged);
    // Picture and count are both updated before the signal, so a listener reads a matching pair.
    connect(m_link, &WatchLink::pictureReceived, this, [this](const QImage &picture) {
        m_picture = picture;
        ++m_picturesReceived;
        Q_EMIT pictureChanged();
    });
}

QString WatchCompanion::text(const QString &key)
{
    static const QHash<QString, QPair<QString, QString>> texts {
        {QStringLiteral("TITLE"),
         {QStringLiteral("Sorvane watch"), QStringLiteral("Sorvane ウォッチ")}},
        {QStringLiteral("MODEL"),
         {QStringLiteral("Watch model"), QStringLiteral("ウォッチの機種")}},
        {QStringLiteral("SMART_WATCH_MN2"),
         {QStringLiteral("MN2 (128 × 128)"), QStringLiteral("MN2（128 × 128）")}},
        {QStringLiteral("SMART_WATCH_SW2"),
         {QStringLiteral("SW2 (220 × 176)"), QStringLiteral("SW2（220 × 176）")}},
        {QStringLiteral("SCREEN"),
         {QStringLiteral("Watch screen: click to shoot, drag up or down to zoom"),
          QStringLiteral("ウォッチ画面：クリックで撮影、上下にドラッグでズーム")}},
        {QStringLiteral("CONNECTED"), {QStringLiteral("Connected"), QStringLiteral("接続済み")}},
        {QStringLiteral("WAITING"),
         {QStringLiteral("Waiting for the application…"), QStringLiteral("アプリを待っています…")}},
        {QStringLiteral("PICTURES"), {QStringLiteral("pictures"), QStringLiteral("枚受信")}},
        {QStringLiteral("MODEL_NOTE"),
         {QStringLiteral("The application's own \"Send to\" sizes the pictures; this only sizes "
                         "this screen."),
          QStringLiteral("画像の大きさはアプリの「出力先」で決まります。ここではこの画面の大きさだけを選びます。")}},
    };
    // An unknown key yields a pair of empty strings, hence an empty caption. The table is built
    // once, but the language is looked up on every call.
    const auto entry = texts.value(key);
    return language() == QLatin1String("ja") ? entry.second : entry.first;
}

void WatchCompanion::setModelName(const QString &modelName)
{
    if (modelName != QLatin1String(SMART_WATCH_MN2) && modelName != QLatin1String(SMART_WATCH_SW2))
        return;
    if (m_modelName == modelName)
        return;
    m_modelName = modelName;
    Q_EMIT modelNameChanged();
}

QSize WatchCompanion::screenSize() const
{
    return m_modelName == QLatin1String(SMART_WATCH_MN2) ? QSize(128, 128) : QSize(220, 176);
}

QString WatchCompanion::statusText() const
{
    return isConnected() ? text(QStringLiteral("CONNECTED")) : text(QStringLiteral("WAITING"));
}

QString WatchCompanion::readableMessage(const QString &message)
{
    QStringList lines;
    const auto items = QUrlQuery(message).queryItems(QUrl::FullyDecoded);
    for (const auto &item : items)
        lines.append(item.first + QLatin1String(": ") + item.second);
    return lines.join(QLatin1Char('\n'));
}

// Without a touch point both coordinates are left out, as for swipes. A press at (10, 20) on the
// SW2 gives
// "actionType=TOUCH_ACTION_PRESS&smartWatchModelName=SMART_WATCH_SW2&touchPointX=10&touchPointY=20".
QString WatchCompanion::encodeMessage(const QString &actionType, const QString &modelName,
                                      std::optional<QPoint> touchPoint)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("actionType"), actionType);
    query.addQueryItem(QStringLiteral("smartWatchModelName"), modelName);
    if (touchPoint) {
        query.addQueryItem(QStringLiteral("touchPointX"), QString::number(touchPoint->x()));
        query.addQueryItem(QStringLiteral("touchPointY"), QString::number(touchPoint->y()));
    }
    return query.toString(QUrl::FullyEncoded);
}

// Rounds, then clamps to the last pixel: on the 220 x 176 screen (219.7, -3) becomes (219, 0).
QPoint WatchCompanion::watchPoint(qreal x, qreal y) const
{
    const QSize size = screenSize();
    return {qBound(0, qRound(x), size.width() - 1), qBound(0, qRound(y), size.height() - 1)};
}

void WatchCompanion::send(const char *actionType, std::optional<QPoint> touchPoint)
{
    const QString message = encodeMessage(QLatin1String(actionType), m_modelName, touchPoint);
    // A message the link did not take leaves the last message as it was.
    if (!m_link->sendMessage(message))
        return;
    m_lastMessage = message;
    Q_EMIT lastMessageChanged();
}

void WatchCompanion::pointerPressed(qreal x, qreal y)
{
    m_pressed = true;
    // Clears what the previous gesture left behind; neither release nor cancel resets these two
    // flags.
    m_longPressed = false;
    m_swiping = false;
    m_pressPoint = {x, y};
    m_longPressTimer.start();
    send("TOUCH_ACTION_PRESS", watchPoint(x, y));
}

void WatchCompanion::pointerMoved(qreal x, qreal y)
{
    if (!m_pressed || m_swiping)
        return;
    const QPointF moved = QPointF(x, y) - m_pressPoint;
    // The larger axis decides: a move of (10, 15) is no swipe yet, (3, -16) is. Once set, the
    // swipe holds until the next press even if the pointer returns, and after a long press no
    // swipe can begin.
    if (qMax(qAbs(moved.x()), qAbs(moved.y())) >= SWIPE_DISTANCE && !m_longPressed) {
        m_swiping = true;
        m_longPressTimer.stop();
    }
}

void WatchCompanion::onLongPress()
{
    if (!m_pressed || m_swiping)
        return;
    m_longPressed = true;
    // Reports where the press began, not the small drift since.
    send("TOUCH_ACTION_LONGPRESS", watchPoint(m_pressPoint.x(), m_pressPoint.y()));
}

void WatchCompanion::pointerReleased(qreal x, qreal y)
{
    if (!m_pressed)
        return;
    // Lets a last jump that came without a move event still count as a swipe. It has to run before
    // m_pressed is cleared, because pointerMoved ignores a pointer that is not down.
    pointerMoved(x, y);
    m_pressed = false;
    m_longPressTimer.stop();
    if (m_swiping) {
        const QPointF moved = QPointF(x, y) - m_pressPoint;
        // Measured from press to release, with y growing downwards; a tie goes to the vertical, so
        // (20, -20) is a swipe up.
        const char *direction = qAbs(moved.y()) >= qAbs(moved.x())
            ? (moved.y() < 0 ? "SWIPE_DIRECTION_UP" : "SWIPE_DIRECTION_DOWN")
            : (moved.x() < 0 ? "SWIPE_DIRECTION_LEFT" : "SWIPE_DIRECTION_RIGHT");
        send(direction, std::nullopt);
    } else if (!m_longPressed) {
        send("TOUCH_ACTION_RELEASE", watchPoint(x, y));
    }
}

// Ends the gesture without sending anything; a release that still follows is ignored because
// m_pressed is already false.
void WatchCompanion::pointerCancelled()
{
    m_pressed = false;
    m_longPressTimer.stop();
}
