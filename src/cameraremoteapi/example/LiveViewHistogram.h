#pragma once
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <array>

class LiveView;

// The luminance histogram of the picture the live view shows, as the decode worker
// counted it: 128 columns over the item's width, each the height of its share against
// the tallest inner column (the two ends, where clipped pixels pile up, are cut at the
// top instead of flattening the rest). Says whether highlights or shadows are clipped.
class LiveViewHistogram : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LiveView *liveView READ liveView WRITE setLiveView NOTIFY liveViewChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // A histogram of the picture shown is there to draw.
    Q_PROPERTY(bool counted READ counted NOTIFY countedChanged)
    Q_PROPERTY(bool highlightsClipped READ highlightsClipped NOTIFY clippedChanged)
    Q_PROPERTY(bool shadowsClipped READ shadowsClipped NOTIFY clippedChanged)
public:
    static constexpr int COLUMNS = 128;
    // The share of the picture at a clipped level that counts as clipping: 1 in 1000.
    static constexpr int CLIPPED_PER_MILLE = 1;

    explicit LiveViewHistogram(QQuickItem *parent = nullptr);

    LiveView *liveView() const { return m_liveView; }
    void setLiveView(LiveView *view);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool counted() const { return m_counted; }
    bool highlightsClipped() const { return m_highlightsClipped; }
    bool shadowsClipped() const { return m_shadowsClipped; }
    // Column heights, 0 to 1 (for tests).
    const std::array<float, COLUMNS> &columns() const { return m_columns; }

Q_SIGNALS:
    void liveViewChanged();
    void colorChanged();
    void countedChanged();
    void clippedChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    void readPicture();

    LiveView *m_liveView = nullptr;
    QMetaObject::Connection m_displayConnection;
    QColor m_color {255, 255, 255, 204};
    bool m_counted = false;
    bool m_highlightsClipped = false;
    bool m_shadowsClipped = false;
    qint64 m_pictureKey = 0;
    std::array<float, COLUMNS> m_columns {};
};
