/*
 * Paints an image scaled to the item and turns pointer input into pans or into signals for the
 * owner. How far the scaled image overhangs the item sets the pan range, so zoom and geometry
 * changes clamp the pan again, while a new image resets it. Press, move and release share the
 * press point, the last point and a drag flag that tells a tap from a drag. Wheel and pinch leave
 * the zoom alone and ask for a new one.
 */
#include "PostviewPicture.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

PostviewPicture::PostviewPicture(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PostviewPicture::setImage(const QImage &image)
{
    // Copies that share the same pixels have the same key, so setting the same picture again keeps
    // the user's pan.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    const bool moved = !m_pan.isNull();
    m_pan = {};
    if (moved)
        Q_EMIT panChanged();
    update();
    Q_EMIT imageChanged();
}

void PostviewPicture::setZoom(qreal zoom)
{
    if (qFuzzyCompare(zoom, m_zoom) || zoom <= 0)
        return;
    m_zoom = zoom;
    // A smaller zoom leaves less overhang, so a pan that was allowed before may now be too far.
    clampPan();
    update();
    Q_EMIT zoomChanged();
}

void PostviewPicture::panBy(qreal dx, qreal dy)
{
    const QPointF before = m_pan;
    m_pan += QPointF(dx, dy);
    // Clamped without a signal, so a move and its correction are announced once, and a drag
    // against the edge not at all.
    clampPanQuietly();
    if (m_pan != before) {
        update();
        Q_EMIT panChanged();
    }
}

void PostviewPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    clampPan();
}

QRectF PostviewPicture::fittedRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    // A 600x300 image in a 300x200 item at zoom 2 is fitted into 600x400 and becomes 600x300.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size() * m_zoom, Qt::KeepAspectRatio);
    QRectF rect(QPointF(), fitted);
    rect.moveCenter(QPointF(width() / 2, height() / 2) + m_pan);
    return rect;
}

void PostviewPicture::clampPan()
{
    const QPointF before = m_pan;
    clampPanQuietly();
    if (m_pan != before)
        Q_EMIT panChanged();
}

void PostviewPicture::clampPanQuietly()
{
    if (m_image.isNull()) {
        m_pan = {};
        return;
    }
    // Must match the size in fittedRect(). A 600x300 result in a 300x200 item allows 150 sideways
    // and 50 up or down.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size() * m_zoom, Qt::KeepAspectRatio);
    // Half of what overhangs the item on each axis; no overhang, no movement.
    const qreal maxX = std::max<qreal>(0, (fitted.width() - width()) / 2);
    const qreal maxY = std::max<qreal>(0, (fitted.height() - height()) / 2);
    m_pan = {qBound(-maxX, m_pan.x(), maxX), qBound(-maxY, m_pan.y(), maxY)};
}

void PostviewPicture::paint(QPainter *painter)
{
    const QRectF target = fittedRect();
    if (target.isEmpty())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}

void PostviewPicture::setInteractive(bool interactive)
{
    if (interactive == m_interactive)
        return;
    m_interactive = interactive;
    setAcceptedMouseButtons(interactive ? Qt::LeftButton : Qt::NoButton);
    Q_EMIT interactiveChanged();
}

void PostviewPicture::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = m_lastAt = event->position();
    m_dragged = false;
    event->accept();
}

void PostviewPicture::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    // The flag stays set until the next press, so a drag that returns to its start is not a tap.
    if ((at - m_pressAt).manhattanLength() > TAP_SLOP)
        m_dragged = true;
    if (m_dragged)
        panBy(at.x() - m_lastAt.x(), at.y() - m_lastAt.y());
    // Followed even before the drag counts, so the first pan does not jump by the slop already
    // covered.
    m_lastAt = at;
    event->accept();
}

void PostviewPicture::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragged) {
        Q_EMIT tapped();
        return;
    }
    // A magnified picture that overhangs sideways is panned by the same drag instead.
    const QPointF moved = event->position() - m_pressAt;
    const bool pansSideways = fittedRect().width() > width() + 0.5;
    // An item 600 wide needs 100 pixels sideways; one 240 wide needs 48, as its sixth is only 40.
    if (!pansSideways && std::abs(moved.x()) >= std::max(SWIPE_DISTANCE, width() / 6)
        && std::abs(moved.x()) >= 2 * std::abs(moved.y()))
        Q_EMIT swiped(moved.x() > 0);
}

void PostviewPicture::wheelEvent(QWheelEvent *event)
{
    if (!m_interactive) {
        event->ignore();
        return;
    }
    const int notches = event->angleDelta().y();
    if (notches != 0)
        Q_EMIT zoomRequested(notches > 0 ? m_zoom * WHEEL_STEP : m_zoom / WHEEL_STEP);
    event->accept();
}

void PostviewPicture::pinchStarted()
{
    // The scale counts from the gesture's start, so it must multiply this zoom; using the current
    // one would compound each step.
    m_pinchBaseZoom = m_zoom;
}

void PostviewPicture::pinchScaled(qreal scale)
{
    if (scale > 0)
        Q_EMIT zoomRequested(m_pinchBaseZoom * scale);
}
