// Where the live view and the rotate button go, and the taps on the live view's buttons.
#include "RootView.h"

#include "cameraremoteapi/example/LiveView.h"
#include "component/ModeButton.h"
#include "component/RotateLiveViewButton.h"
#include "event/ModeEvent.h"

// Stretches the live view over the whole area and puts the rotate button back in its corner on a
// resize, except in W_LIVEVIEW_CAPTURE, whose mode does its own placing. The size is stored first,
// because placeLiveView() needs it again when the live view is made or that mode is left.
void RootView::resize(qreal width, qreal height)
{
    m_width = width;
    m_height = height;
    if (m_modeButton)
        m_modeButton->resize(width, height);
    if (m_state == QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE))
        return;
    placeLiveView();
    setRotateButtonPosition({ROTATE_BUTTON_MARGIN, ROTATE_BUTTON_MARGIN});
}

void RootView::placeLiveView()
{
    if (!m_liveView)
        return;
    m_liveViewCaptureGroup->setSize({m_width, m_height});
    m_liveView->setPosition({0, 0});
    m_liveView->setSize({m_width, m_height});
}

void RootView::onRotateButtonClicked()
{
    if (m_rotateLiveViewButton)
        m_rotateLiveViewButton->click();
    if (m_liveView)
        m_liveView->rotateClockWise();
}

void RootView::onGridButtonClicked()
{
    if (m_liveView)
        m_liveView->showOrHideGrid();
}

void RootView::setRotateButtonPosition(const QPointF &position)
{
    // QPointF compares with a small tolerance, so a minute shift emits nothing.
    if (m_rotateButtonPosition == position)
        return;
    m_rotateButtonPosition = position;
    Q_EMIT rotateButtonPositionChanged();
}
