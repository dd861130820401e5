#pragma once
#include <QImage>
#include <QQuickItem>

class QVideoFrame;
class QVideoSink;

// The video picture of the phone's camera: draws the newest frame of its sink stretched
// over the whole item, whatever the frame's aspect ratio (the side-by-side capture
// fills its half exactly, neither cropped nor letterboxed). Black until a frame comes.
class CameraVideoItem : public QQuickItem
{
    Q_OBJECT
public:
    explicit CameraVideoItem(QQuickItem *parent = nullptr);
    ~CameraVideoItem() override;

    QVideoSink *videoSink() const { return m_sink; }
    QImage currentPicture() const { return m_picture; }

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    void onVideoFrameChanged(const QVideoFrame &frame);

    QVideoSink *m_sink;
    QImage m_picture;
};
