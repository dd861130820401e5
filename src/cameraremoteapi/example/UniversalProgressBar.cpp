/*
 * Works out the block's size, path and pace from the bar and screen sizes, and switches visibility
 * and motion together.
 */
#include "UniversalProgressBar.h"

UniversalProgressBar::UniversalProgressBar(QObject *parent)
    : QObject(parent)
{ }

void UniversalProgressBar::startAnimation()
{
    setVisible(true);
    setPlaying(true);
}

void UniversalProgressBar::stopAnimation()
{
    setVisible(false);
    setPlaying(false);
}

void UniversalProgressBar::resize(qreal barWidth, qreal barHeight, qreal screenWidth,
                                  qreal screenHeight)
{
    // A running animation is stopped before its values change and started again after them. A bar
    // 400 wide gives a block 40 wide that travels to 360.
    const bool wasPlaying = m_playing;
    if (wasPlaying)
        stopAnimation();
    m_blockWidth = barWidth * BLOCK_WIDTH_RATIO;
    m_blockHeight = barHeight;
    m_motionTo = barWidth - m_blockWidth;
    m_duration = screenWidth < screenHeight ? PORTRAIT_DURATION : LANDSCAPE_DURATION;
    Q_EMIT geometryChanged();
    // After the first call, a bar that was stopped stays stopped through a resize.
    if (wasPlaying || !m_sized)
        startAnimation();
    m_sized = true;
}

void UniversalProgressBar::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT visibleChanged();
}

void UniversalProgressBar::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}
