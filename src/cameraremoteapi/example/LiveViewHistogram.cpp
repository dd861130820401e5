/*
 * Turns the bin counts of the visible layer into column heights and clipping flags, then draws the
 * heights as one flat-coloured mesh. A change of view or a displayChanged signal leads to
 * readPicture, which stores its results in members and asks for a repaint. The scene graph later
 * calls updatePaintNode, which works from those members alone and never touches the display.
 */
#include "LiveViewHistogram.h"

#include "LiveView.h"
#include "cameraremoteapi/LiveViewAids.h"
#include "cameraremoteapi/LiveViewDisplay.h"

#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <algorithm>
#include <numeric>

LiveViewHistogram::LiveViewHistogram(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void LiveViewHistogram::setLiveView(LiveView *view)
{
    if (m_liveView == view)
        return;
    // Otherwise the previous view's display would go on triggering readPicture. On the first call
    // the connection is still empty and this does nothing.
    disconnect(m_displayConnection);
    m_liveView = view;
    if (view) {
        m_displayConnection = connect(view->liveViewDisplay(), &LiveViewDisplay::displayChanged,
                                      this, &LiveViewHistogram::readPicture);
    }
    // Shows the new view's current picture without waiting for its next signal; a null view clears
    // the columns.
    readPicture();
    Q_EMIT liveViewChanged();
}

void LiveViewHistogram::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void LiveViewHistogram::readPicture()
{
    LiveViewDisplay *display = m_liveView ? m_liveView->liveViewDisplay() : nullptr;
    const int visible = display ? display->visibleLayer() : -1;
    const LiveViewDisplay::Layer *layer = visible >= 0 ? &display->layer(visible) : nullptr;
    const bool counted = layer && layer->aids.valid && layer->aids.histogram
        && layer->aids.pixels > 0;
    // Key 0 stands for nothing counted, so repeated signals without a histogram also stop at the
    // comparison below.
    const qint64 key = counted ? layer->picture.cacheKey() : 0;
    if (counted == m_counted && key == m_pictureKey)
        return;
    m_pictureKey = key;
    bool highlights = false;
    bool shadows = false;
    if (counted) {
        const auto &bins = layer->aids.bins;
        const quint64 counted = std::accumulate(bins.begin(), bins.end(), quint64(0));
        // The division rounds down: 500000 counted pixels need 500, but 900 would need 0 and an
        // empty range would pass as clipped, hence the minimum of 1.
        const quint64 enough = std::max<quint64>(1, counted * CLIPPED_PER_MILLE / 1000);
        highlights = std::accumulate(bins.begin() + LiveViewAids::HIGHLIGHT_LEVEL, bins.end(),
                                     quint64(0))
            >= enough;
        // The end iterator is exclusive, so the + 1 takes in SHADOW_LEVEL itself.
        shadows = std::accumulate(bins.begin(), bins.begin() + LiveViewAids::SHADOW_LEVEL + 1,
                                  quint64(0))
            >= enough;
        constexpr int perColumn = 256 / COLUMNS;
        std::array<quint32, COLUMNS> sums {};
        for (int c = 0; c < COLUMNS; ++c) {
            for (int i = 0; i < perColumn; ++i)
                sums[size_t(c)] += bins[size_t(c * perColumn + i)];
        }
        // At least 1, so a picture with pixels only in the end columns causes no division by zero.
        // With a tallest of 400, an inner 100 gives 0.25 and an end column of 1000 is cut from 2.5
        // to 1.
        const quint32 tallest
            = std::max<quint32>(1, *std::max_element(sums.begin() + 1, sums.end() - 1));
        for (size_t c = 0; c < sums.size(); ++c)
            m_columns[c] = std::min(1.0f, float(sums[c]) / float(tallest));
    } else {
        m_columns.fill(0);
    }
    if (counted != m_counted) {
        m_counted = counted;
        Q_EMIT countedChanged();
    }
    if (highlights != m_highlightsClipped || shadows != m_shadowsClipped) {
        m_highlightsClipped = highlights;
        m_shadowsClipped = shadows;
        Q_EMIT clippedChanged();
    }
    update();
}

QSGNode *LiveViewHistogram::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGGeometryNode *>(oldNode);
    if (!node) {
        node = new QSGGeometryNode;
        // Two triangles per column, drawn on whole device pixels by the renderer.
        auto *geometry
            = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), COLUMNS * 6);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGFlatColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    auto *material = static_cast<QSGFlatColorMaterial *>(node->material());
    if (material->color() != m_color) {
        material->setColor(m_color);
        node->markDirty(QSGNode::DirtyMaterial);
    }
    QSGGeometry::Point2D *v = node->geometry()->vertexDataAsPoint2D();
    const float w = float(width()) / COLUMNS;
    const float h = float(height());
    for (int c = 0; c < COLUMNS; ++c) {
        const float left = c * w;
        const float right = left + w;
        // y grows downwards: a column of 0.25 in an item 100 high starts at 75.
        const float top = h * (1 - m_columns[size_t(c)]);
        QSGGeometry::Point2D *q = v + c * 6;
        q[0].set(left, top);
        q[1].set(right, top);
        q[2].set(left, h);
        q[3].set(right, top);
        q[4].set(right, h);
        q[5].set(left, h);
    }
    // The vertices were rewritten in place, which the renderer only notices through this mark.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
