#include "LiveViewDisplayItem.h"

#include "cameraremoteapi/LiveViewDisplay.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <array>
#include <cmath>
#include <memory>

namespace {

// The software renderer draws the picture straight from the decoded image: a texture
// there is a pixmap copy of it, made anew (and allocated) for every picture.
class PaintedPictureNode : public QSGRenderNode
{
public:
    explicit PaintedPictureNode(QQuickWindow *window)
        : m_window(window)
    { }

    void set(const QImage &picture, const QRectF &target, const QRectF &source)
    {
        if (picture.cacheKey() == m_picture.cacheKey() && target == m_target
            && source == m_source)
            return;
        m_picture = picture; // shared: the decoder writes into no picture held here
        m_target = target;
        m_source = source;
        markDirty(QSGNode::DirtyMaterial);
    }

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(m_window->rendererInterface()->getResource(
            m_window, QSGRendererInterface::PainterResource));
        if (!painter || m_picture.isNull() || m_target.isEmpty())
            return;
        // The clip is in window coordinates: set before the node's own transform.
        if (state->clipRegion() && !state->clipRegion()->isEmpty())
            painter->setClipRegion(*state->clipRegion(), Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform(), false);
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(m_target, m_picture, m_source);
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
    QRectF rect() const override { return m_target; }

private:
    QQuickWindow *m_window;
    QImage m_picture;
    QRectF m_target;
    QRectF m_source;
};

// Its children stay attached for its whole life (parts not shown get an empty rect):
// the software renderer misplaces nodes that are re-attached under a turned item.
class DisplayNode : public QSGNode
{
public:
    explicit DisplayNode(QQuickWindow *window)
        : background(window->createRectangleNode())
    {
        background->setColor(Qt::black);
        appendChildNode(background);
        if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
            painted = new PaintedPictureNode(window);
            appendChildNode(painted);
        } else {
            picture = window->createImageNode();
            QImage blank(1, 1, QImage::Format_RGB32);
            blank.fill(Qt::black);
            texture.reset(window->createTextureFromImage(blank));
            picture->setTexture(texture.get());
            picture->setFiltering(QSGTexture::Linear);
            appendChildNode(picture);
        }
        // Each line's dark casing goes under all the lines, so it reads on a white scene.
        for (QSGRectangleNode *&casing : casings) {
            casing = window->createRectangleNode();
            casing->setColor(QColor::fromRgba(LiveViewDisplayItem::GRID_CASING_COLOR));
            appendChildNode(casing);
        }
        for (QSGRectangleNode *&line : lines) {
            line = window->createRectangleNode();
            line->setColor(QColor::fromRgba(LiveViewDisplayItem::GRID_LINE_COLOR));
            appendChildNode(line);
        }
    }

    QSGRectangleNode *background;
    // One of the two: painted with the software renderer, a texture with the others.
    QSGImageNode *picture = nullptr;
    PaintedPictureNode *painted = nullptr;
    std::array<QSGRectangleNode *, 4> lines {};
    std::array<QSGRectangleNode *, 4> casings {};
    std::unique_ptr<QSGTexture> texture;
    qint64 pictureKey = 0;
};

// A line one unit wide, laid on whole device pixels so that it stays sharp.
QRectF lineRect(const QLineF &line, qreal devicePixelRatio)
{
    const auto snap = [devicePixelRatio](qreal at) {
        return std::floor(at * devicePixelRatio) / devicePixelRatio;
    };
    const qreal width = LiveViewDisplayItem::GRID_LINE_WIDTH;
    if (line.dy() == 0)
        return {line.x1(), snap(line.y1()), line.dx(), width};
    return {snap(line.x1()), line.y1(), width, line.dy()};
}

// The software renderer repaints a node whose rect is set, even to the same rect: the
// whole display, around the picture too, at every new picture.
template<typename Node> void setRect(Node *node, const QRectF &rect)
{
    if (node->rect() != rect)
        node->setRect(rect);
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
    setRect(node->background, bounds);

    const int visible = m_display->visibleLayer();
    const QImage picture = visible >= 0 ? m_display->layer(visible).picture : QImage();
    const qreal ratio = window()->effectiveDevicePixelRatio();
    QRectF drawn = m_display->pictureRect(picture.size());
    // On whole device pixels: a picture that comes at the size it is drawn is then copied
    // to the screen as it is, not filtered (nor blurred by half a pixel).
    drawn.moveTopLeft(
        QPointF(std::round(drawn.x() * ratio) / ratio, std::round(drawn.y() * ratio) / ratio));
    const QRectF target = drawn.intersected(bounds);
    // Only the part inside the display is drawn (zoom cuts the overflow off).
    QRectF source;
    if (!target.isEmpty()) {
        const qreal sx = picture.width() / drawn.width();
        const qreal sy = picture.height() / drawn.height();
        source = QRectF((target.x() - drawn.x()) * sx, (target.y() - drawn.y()) * sy,
                        target.width() * sx, target.height() * sy);
    }
    if (node->painted) {
        node->painted->set(target.isEmpty() ? QImage() : picture, target, source);
    } else {
        if (!target.isEmpty()) {
            if (node->pictureKey != picture.cacheKey()) {
                auto texture
                    = std::unique_ptr<QSGTexture>(window()->createTextureFromImage(picture));
                node->picture->setTexture(texture.get());
                node->texture = std::move(texture);
                node->pictureKey = picture.cacheKey();
            }
            if (node->picture->sourceRect() != source)
                node->picture->setSourceRect(source);
        }
        setRect(node->picture, target);
    }

    const LiveViewDisplay::Grid &grid = m_display->grid();
    const std::array<QLineF, 4> lines {grid.hLine1, grid.hLine2, grid.vLine1, grid.vLine2};
    for (int i = 0; i < 4; ++i) {
        const QRectF line = m_display->gridON() ? lineRect(lines[i], ratio) : QRectF();
        setRect(node->lines[i], line.intersected(bounds));
        const qreal c = LiveViewDisplayItem::GRID_CASING_WIDTH;
        const QRectF casing = line.isNull() ? QRectF()
            : line.height() <= LiveViewDisplayItem::GRID_LINE_WIDTH ? line.adjusted(0, -c, 0, c)
                                                                    : line.adjusted(-c, 0, c, 0);
        setRect(node->casings[i], casing.intersected(bounds));
    }
    return node;
}
