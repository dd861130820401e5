/*
 * Steps a direction string through a fixed cycle of four values and signals only real changes.
 */
#include "RotateLiveViewButton.h"

#include "cameraremoteapi/example/LiveView.h"

RotateLiveViewButton::RotateLiveViewButton(QObject *parent)
    : QObject(parent)
    , m_currentRotationDirection(QLatin1String(LiveView::ROTATION_NORMAL))
{ }

void RotateLiveViewButton::click()
{
    static const char *const clockwise[]
        = {LiveView::ROTATION_NORMAL, LiveView::ROTATION_RIGHT, LiveView::ROTATION_UPSIDE_DOWN,
           LiveView::ROTATION_LEFT};
    for (int i = 0; i < 4; ++i) {
        // The modulo closes the circle: ROTATION_LEFT at index 3 leads to (3 + 1) % 4 = 0,
        // ROTATION_NORMAL.
        if (m_currentRotationDirection == QLatin1String(clockwise[i]))
            return setCurrentRotationDirection(QLatin1String(clockwise[(i + 1) % 4]));
    }
    // Reached only when the direction matches no table entry; the cycle then starts afresh.
    rotateToNormal();
}

void RotateLiveViewButton::rotateToNormal()
{
    setCurrentRotationDirection(QLatin1String(LiveView::ROTATION_NORMAL));
}

void RotateLiveViewButton::setCurrentRotationDirection(const QString &direction)
{
    if (m_currentRotationDirection == direction)
        return;
    m_currentRotationDirection = direction;
    Q_EMIT currentRotationDirectionChanged();
}
