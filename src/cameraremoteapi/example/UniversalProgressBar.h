#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The connection screen's indeterminate progress bar: a block one tenth of the bar wide
// travels from the bar's left end to its right end, over and over. Its face
// (UniversalProgressBarScreen.qml) runs the animation from these values.
class UniversalProgressBar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the connection screen")
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(qreal blockWidth READ blockWidth NOTIFY geometryChanged)
    Q_PROPERTY(qreal blockHeight READ blockHeight NOTIFY geometryChanged)
    Q_PROPERTY(qreal motionFrom READ motionFrom NOTIFY geometryChanged)
    Q_PROPERTY(qreal motionTo READ motionTo NOTIFY geometryChanged)
    Q_PROPERTY(int duration READ duration NOTIFY geometryChanged)
public:
    static constexpr int PORTRAIT_DURATION = 1500;
    static constexpr int LANDSCAPE_DURATION = 2000;
    static constexpr qreal BLOCK_WIDTH_RATIO = 0.1;

    explicit UniversalProgressBar(QObject *parent = nullptr);

    bool isVisible() const { return m_visible; }
    bool isPlaying() const { return m_playing; }
    qreal blockWidth() const { return m_blockWidth; }
    qreal blockHeight() const { return m_blockHeight; }
    qreal motionFrom() const { return 0; }
    qreal motionTo() const { return m_motionTo; }
    int duration() const { return m_duration; }

public Q_SLOTS:
    void startAnimation();
    void stopAnimation();
    // The bar's own size and the application screen's; the first call also starts the
    // animation, since it can only run once its sizes are known.
    void resize(qreal barWidth, qreal barHeight, qreal screenWidth, qreal screenHeight);

Q_SIGNALS:
    void visibleChanged();
    void playingChanged();
    void geometryChanged();

private:
    void setVisible(bool visible);
    void setPlaying(bool playing);

    bool m_visible = false;
    bool m_playing = false;
    bool m_sized = false;
    qreal m_blockWidth = 0;
    qreal m_blockHeight = 0;
    qreal m_motionTo = 0;
    int m_duration = PORTRAIT_DURATION;
};
