#include "WatchScreen.h"

#include <QPainter>

WatchScreen::WatchScreen(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setFillColor(Qt::black);
}

void WatchScreen::setCompanion(WatchCompanion *companion)
{
    if (m_companion == companion)
        return;
    disconnect(m_pictureConnection);
    m_companion = companion;
    if (companion)
        m_pictureConnection
            = connect(companion, &WatchCompanion::pictureChanged, this, [this] { update(); });
    Q_EMIT companionChanged();
    update();
}

void WatchScreen::paint(QPainter *painter)
{
    if (!m_companion)
        return;
    const QImage picture = m_companion->picture();
    if (picture.isNull())
        return;
    // A picture of another model's size shows at its own size from the top left, as a
    // real watch would show a wrong-sized bitmap.
    const QSize screen = m_companion->screenSize();
    const qreal scale = width() / screen.width();
    painter->drawImage(QRectF(0, 0, picture.width() * scale, picture.height() * scale), picture);
}
