#pragma once
#include <QImage>
#include <QPointer>
#include <QQuickItem>

class LiveView;

// The motion detector's difference picture (filteredImage): counted pixels in red, the
// rest transparent, drawn exactly over the live view's picture. It holds at most one
// picture; clear() lets go of it before the next one is made.
class MotionFilteredImage : public QQuickItem
{
    Q_OBJECT
public:
    explicit MotionFilteredImage(QQuickItem *parent = nullptr);

    void setLiveView(LiveView *liveView);
    void setPicture(const QImage &picture);
    void clear();
    const QImage &picture() const { return m_picture; }

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    QPointer<LiveView> m_liveView;
    QImage m_picture;
};
