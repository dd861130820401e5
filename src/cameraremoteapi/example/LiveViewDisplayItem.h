#pragma once
#include <QQuickItem>

class LiveViewDisplay;

// Draws a LiveViewDisplay: a black background, the visible layer's picture letterboxed
// or zoomed (the overflow cut off), and the framing grid over it. Tells the display its
// size, turn and screen density, from which the display places picture and grid.
class LiveViewDisplayItem : public QQuickItem
{
    Q_OBJECT
public:
    static constexpr qreal GRID_LINE_WIDTH = 1.0;
    static constexpr QRgb GRID_LINE_COLOR = 0x99FFFFFF;
    // A black half-transparent band one unit wide on each side of every line.
    static constexpr QRgb GRID_CASING_COLOR = 0x80000000;
    static constexpr qreal GRID_CASING_WIDTH = 1;

    explicit LiveViewDisplayItem(LiveViewDisplay *display, QQuickItem *parent = nullptr);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void updateDisplayGeometry();

    LiveViewDisplay *m_display;
};
