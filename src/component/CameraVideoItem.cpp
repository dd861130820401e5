/*
 * Turns each valid frame from the sink into an image and asks for a repaint; the scene graph then
 * calls updatePaintNode(), which uploads the image as a texture. The two halves share only
 * m_picture, which Qt makes safe to read there by blocking the item's thread during that call.
 */
#include "CameraVideoItem.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

namespace {
class PictureNode : public QSGNode
{
public:
    explicit PictureNode(QQuickWindow *window)
        : image(window->createImageNode())
    {
        image->setFiltering(QSGTexture::Linear);
        // The node deletes its old texture when a new one is set, so textures do not pile up frame
        // by frame.
        image->setOwnsTexture(true);
        appendChildNode(image);
    }
    QSGImageNode *image;
    qint64 pictureKey = -1;
};
} // namespace

CameraVideoItem::CameraVideoItem(QQuickItem *parent)
    : QQuickItem(parent)
    , m_sink(new QVideoSink(this))
{
    setFlag(ItemHasContents);
    setObjectName(QStringLiteral("cameraVideo"));
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &CameraVideoItem::onVideoFrameChanged);
}

CameraVideoItem::~CameraVideoItem() = default;

// A camera backend may deliver from its own thread; the connection then queues the frame
// to this item's thread, so the picture is only ever touched here.
void CameraVideoItem::onVideoFrameChanged(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    m_picture = frame.toImage();
    update();
}

QSGNode *CameraVideoItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<PictureNode *>(oldNode);
    if (!node)
        node = new PictureNode(window());
    // A repaint without a new frame, such as after a resize, reuses the texture. The texture test
    // forces the first upload, black if no frame has come.
    if (node->pictureKey != m_picture.cacheKey() || !node->image->texture()) {
        QImage picture = m_picture;
        if (picture.isNull()) {
            picture = QImage(1, 1, QImage::Format_RGB32);
            picture.fill(Qt::black);
        }
        node->image->setTexture(window()->createTextureFromImage(picture));
        node->pictureKey = m_picture.cacheKey();
    }
    node->image->setRect(boundingRect());
    return node;
}
