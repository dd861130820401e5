/*
 * Drives the four colours from one repeating timer: a tick while visible paints the square the
 * counter names, then moves the counter on. Hiding only makes the ticks return early, so the
 * counter keeps its place.
 */
#include "LiveViewWaitingAnimation.h"

LiveViewWaitingAnimation::LiveViewWaitingAnimation(QObject *parent)
    : QObject(parent)
{
    m_rectColors.fill(QColor::fromRgb(NORMAL_COLOR));
    m_animationTimer.setInterval(ANIMATION_INTERVAL);
    connect(&m_animationTimer, &QTimer::timeout, this, &LiveViewWaitingAnimation::onAnimationTimer);
    startAnimation();
}

void LiveViewWaitingAnimation::startAnimation()
{
    if (!m_animationTimer.isActive())
        m_animationTimer.start();
    setVisible(true);
}

// The timer runs on; its ticks change nothing while hidden.
void LiveViewWaitingAnimation::stopAnimation()
{
    setVisible(false);
}

void LiveViewWaitingAnimation::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT visibleChanged();
}

void LiveViewWaitingAnimation::onAnimationTimer()
{
    if (!m_visible)
        return;
    std::array<QColor, 4> colors;
    colors.fill(QColor::fromRgb(NORMAL_COLOR));
    // The number counts from 1 and the array from 0, so the first tick lights index 0.
    colors[m_highlightRectNumber - 1] = QColor::fromRgb(HIGHLIGHT_COLOR);
    if (colors != m_rectColors) {
        m_rectColors = colors;
        Q_EMIT rectColorsChanged();
    }
    // Names the square for the next tick; after 4 comes 4 % 4 + 1 = 1.
    m_highlightRectNumber = m_highlightRectNumber % 4 + 1;
    Q_EMIT highlightRectNumberChanged();
}
