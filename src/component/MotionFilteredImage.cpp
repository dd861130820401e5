/*
 * Draws a picture over the live view through the Qt Quick scene graph. The setters store their
 * input and call update(); updatePaintNode() later turns that state into a texture and a
 * rectangle. A picture without a live view, or the reverse, draws nothing.
 */
#include "MotionFilteredImage.h"

#include "cameraremoteapi/example/LiveView.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <memory>

namespace {

class PictureNode : public QSGNode
{
public:
    explicit PictureNode(QQuickWindow *window)
        : image(window->createImageNode())
    {
        // The node frees its texture when a new one is set or the node is destroyed.
        image->setOwnsTexture(true);
        // Nearest filtering keeps single marked pixels sharp when the picture is scaled, without
        // blending them into transparent neighbours.
        image->setFiltering(QSGTexture::Nearest);
        appendChildNode(image);
    }
    QSGImageNode *image;
    qint64 pictureKey = 0;
};

} // namespace

MotionFilteredImage::MotionFilteredImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setObjectName(QStringLiteral("filteredImage"));
}

void MotionFilteredImage::setLiveView(LiveView *liveView)
{
    if (m_liveView == liveView)
        return;
    // The old display must be cut off, or its moves would go on triggering repaints here.
    if (m_liveView)
        disconnect(m_liveView->liveViewDisplay(), nullptr, this, nullptr);
    m_liveView = liveView;
    // The live view's picture may move (a resize, another letterbox); the overlay follows.
    if (m_liveView)
        connect(m_liveView->liveViewDisplay(), &LiveViewDisplay::displayChanged, this,
                &QQuickItem::update);
    update();
}

void MotionFilteredImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void MotionFilteredImage::clear()
{
    if (m_picture.isNull())
        return;
    m_picture = QImage();
    update();
}

QSGNode *MotionFilteredImage::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<PictureNode *>(oldNode);
    QQuickItem *display = m_liveView ? m_liveView->displayItem() : nullptr;
    if (m_picture.isNull() || !display) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new PictureNode(window());
    // The cache key changes with the image's content, so a mere move of the live view skips the
    // upload and only sets a new rectangle.
    if (node->pictureKey != m_picture.cacheKey() || !node->image->texture()) {
        node->image->setTexture(window()->createTextureFromImage(m_picture));
        node->pictureKey = m_picture.cacheKey();
    }
    const QRectF drawn = m_liveView->liveViewDisplay()->pictureRect(m_picture.size());
    // The rectangle is in the display item's coordinates and has to be mapped into this item's
    // own.
    node->image->setRect(display->mapRectToItem(this, drawn));
    node->image->setSourceRect(QRectF(QPointF(0, 0), m_picture.size()));
    return node;
}
