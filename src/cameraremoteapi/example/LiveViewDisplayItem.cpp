#include "LiveViewDisplayItem.h"

#include "cameraremoteapi/LiveViewDisplay.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

class DisplayNode : public QSGNode
{
public:
    explicit DisplayNode(QQuickWindow *window)
        : background(window->createRectangleNode())
        , picture(window->createImageNode())
    {
        background->setColor(Qt::black);
        picture->setFiltering(QSGTexture::Linear);
        for (QSGRectangleNode *&line : lines) {
            line = window->createRectangleNode();
            line->setColor(QColor::fromRgba(LiveViewDisplayItem::GRID_LINE_COLOR));
        }
    }
    ~DisplayNode() override
    {
        // Children are re-attached at every update; detached ones are not deleted with
        // the node.
        for (QSGNode *child : std::initializer_list<QSGNode *>{background, picture, lines[0],
                                                               lines[1], lines[2], lines[3]}) {
            if (!child->parent())
                delete child;
        }
    }

    QSGRectangleNode *background;
    QSGImageNode *picture;
    std::array<QSGRectangleNode *, 4> lines{};
    std::unique_ptr<QSGTexture> texture;
    qint64 pictureKey = 0;
};

QRectF lineRect(const QLineF &line)
{
    const qreal half = LiveViewDisplayItem::GRID_LINE_WIDTH / 2;
    if (line.dy() == 0)
        return {line.x1(), line.y1() - half, line.dx(), 2 * half};
    return {line.x1() - half, line.y1(), 2 * half, line.dy()};
}

} // namespace

LiveViewDisplayItem::LiveViewDisplayItem(LiveViewDisplay *display, QQuickItem *parent)
    : QQuickItem(parent)
    , m_display(display)
{
    setFlag(ItemHasContents);
    connect(m_display, &LiveViewDisplay::displayChanged, this, &QQuickItem::update);
    connect(this, &QQuickItem::rotationChanged, this, &LiveViewDisplayItem::updateDisplayGeometry);
}

void LiveViewDisplayItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        updateDisplayGeometry();
}

void LiveViewDisplayItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if ((change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) && window())
        m_display->setDevicePixelRatio(window()->effectiveDevicePixelRatio());
}

void LiveViewDisplayItem::updateDisplayGeometry()
{
    m_display->setGeometry(size(), static_cast<int>(std::lround(rotation())));
}

QSGNode *LiveViewDisplayItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<DisplayNode *>(oldNode);
    if (!node)
        node = new DisplayNode(window());
    const QRectF bounds = boundingRect();
    node->removeAllChildNodes();
    node->background->setRect(bounds);
    node->appendChildNode(node->background);

    const int visible = m_display->visibleLayer();
    const QImage picture = visible >= 0 ? m_display->layer(visible).picture : QImage();
    const QRectF drawn = m_display->pictureRect(picture.size());
    const QRectF target = drawn.intersected(bounds);
    if (!target.isEmpty()) {
        if (!node->texture || node->pictureKey != picture.cacheKey()) {
            auto texture = std::unique_ptr<QSGTexture>(window()->createTextureFromImage(picture));
            node->picture->setTexture(texture.get());
            node->texture = std::move(texture);
            node->pictureKey = picture.cacheKey();
        }
        // Only the part inside the display is drawn (zoom cuts the overflow off).
        const qreal sx = picture.width() / drawn.width();
        const qreal sy = picture.height() / drawn.height();
        node->picture->setRect(target);
        node->picture->setSourceRect(QRectF((target.x() - drawn.x()) * sx,
                                            (target.y() - drawn.y()) * sy, target.width() * sx,
                                            target.height() * sy));
        node->appendChildNode(node->picture);
    } else {
        node->texture.reset();
        node->pictureKey = 0;
    }

    const LiveViewDisplay::Grid &grid = m_display->grid();
    const std::array<QLineF, 4> lines{grid.hLine1, grid.hLine2, grid.vLine1, grid.vLine2};
    for (int i = 0; i < 4; ++i) {
        const QRectF rect = lineRect(lines[i]).intersected(bounds);
        if (m_display->gridON() && !rect.isEmpty()) {
            node->lines[i]->setRect(rect);
            node->appendChildNode(node->lines[i]);
        }
    }
    return node;
}
