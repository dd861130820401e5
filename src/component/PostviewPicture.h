#pragma once
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Draws a postview picture fitted into the item (letterboxed), magnified by `zoom`
// around the centre and moved by panBy(), never so far that an edge comes inside.
// When `interactive`, it reads the pointer itself: a press released in place is tapped(),
// a drag pans, a quick sideways drag over a picture that has no width to pan is swiped()
// (towards the older pictures when the finger moves right), and the wheel and
// pinchScaled() ask for a new zoom (zoomRequested), which the owner bounds and binds back
// to `zoom`.
class PostviewPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(bool interactive READ isInteractive WRITE setInteractive NOTIFY interactiveChanged)
    // How far the picture's centre is moved from the item's.
    Q_PROPERTY(QPointF pan READ pan NOTIFY panChanged)
public:
    explicit PostviewPicture(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    bool isInteractive() const { return m_interactive; }
    QPointF pan() const { return m_pan; }
    void setInteractive(bool interactive);
    static constexpr qreal TAP_SLOP = 12; // pixels a tap may move
    static constexpr qreal WHEEL_STEP = 1.25; // zoom per wheel notch
    // A swipe moves at least this far sideways (or a sixth of the width, if more), at
    // least twice as far as it moves up or down.
    static constexpr qreal SWIPE_DISTANCE = 48;

    void paint(QPainter *painter) override;

public Q_SLOTS:
    void panBy(qreal dx, qreal dy);
    // A pinch gesture's scale since it began (1 at its start).
    void pinchStarted();
    void pinchScaled(qreal scale);

Q_SIGNALS:
    void imageChanged();
    void zoomChanged();
    void interactiveChanged();
    void panChanged();
    void tapped();
    void swiped(bool towardsOlder);
    void zoomRequested(qreal zoom);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // A quick second press (a drag right after a drag) starts the same way.
    void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRectF fittedRect() const;
    void clampPan();
    void clampPanQuietly();

    QImage m_image;
    qreal m_zoom = 1;
    QPointF m_pan;
    bool m_interactive = false;
    QPointF m_pressAt;
    QPointF m_lastAt;
    bool m_dragged = false;
    qreal m_pinchBaseZoom = 1;
};
