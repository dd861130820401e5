/*
 * Couples a live view display, which runs the stream, with a child item that draws it, and keeps
 * that item turned and sized to fit the panel. The angle is stored only as the item's rotation;
 * whatever changes the angle or the panel's size goes through applySizingRule(). Exposure aids are
 * kept here as choices and reach the display through applyExposureAids(), masked by what the
 * screen allows.
 */
#include "LiveView.h"

#include "LiveViewDisplayItem.h"
#include "UiLogging.h"

#include <QtGlobal>
#include <cmath>
#include <cstring>

namespace {

int angleOf(const char *name)
{
    if (std::strcmp(name, LiveView::ROTATION_RIGHT) == 0)
        return 90;
    if (std::strcmp(name, LiveView::ROTATION_UPSIDE_DOWN) == 0)
        return 180;
    if (std::strcmp(name, LiveView::ROTATION_LEFT) == 0)
        return -90;
    // ROTATION_NORMAL and any unknown name end up here.
    return 0;
}

} // namespace

// m_liveViewDisplay is declared before m_displayItem, so it is already built when the item
// receives its address.
LiveView::LiveView(QQuickItem *parent)
    : QQuickItem(parent)
    , m_displayItem(new LiveViewDisplayItem(&m_liveViewDisplay, this))
{
    connect(&m_liveViewDisplay, &LiveViewDisplay::liveViewResponseStatusUpdate, this,
            &LiveView::liveViewResponseStatusUpdate);
    connect(&m_liveViewDisplay, &LiveViewDisplay::gridONChanged, this, &LiveView::gridONChanged);
}

// The display item is a child item and goes with the panel; it must not outlive the
// display it draws.
LiveView::~LiveView()
{
    // Left to the base class, the child would be deleted only after the member m_liveViewDisplay
    // is gone.
    delete m_displayItem;
}

QQuickItem *LiveView::displayItem() const
{
    return m_displayItem;
}

int LiveView::displayRotation() const
{
    // The item keeps its rotation as a floating-point number; rounding gives the whole degrees the
    // comparisons below rely on.
    return static_cast<int>(std::lround(m_displayItem->rotation()));
}

void LiveView::startLiveView(Device *device)
{
    qCDebug(lcView) << "LiveView.startLiveView";
    applySizingRule();
    m_liveViewDisplay.init(device);
    m_liveViewDisplay.startLiveView();
}

void LiveView::forceStop()
{
    m_liveViewDisplay.forceStop();
}

void LiveView::rotateClockWise()
{
    switch (displayRotation()) {
    case 0:
        return rotate(ROTATION_RIGHT);
    case 90:
        return rotate(ROTATION_UPSIDE_DOWN);
    case 180:
        return rotate(ROTATION_LEFT);
    // Takes -90, the last quarter turn, back to 0.
    default:
        return rotate(ROTATION_NORMAL);
    }
}

void LiveView::rotateToNormal()
{
    rotate(ROTATION_NORMAL);
}

void LiveView::rotate(const char *name)
{
    const int before = displayRotation();
    // Absolute, about the display's own centre (the item's default transform origin).
    m_displayItem->setRotation(angleOf(name));
    // Has to follow setRotation(), since it reads the new angle from the item.
    applySizingRule();
    if (displayRotation() != before)
        Q_EMIT displayRotationChanged();
}

void LiveView::applySizingRule()
{
    const qreal w = width(), h = height();
    const int angle = displayRotation();
    if (angle == 90 || angle == -90) {
        // Turned about its centre, an h-by-w display placed like this covers the panel.
        m_displayItem->setSize(QSizeF(h, w));
        // For a 400 by 300 panel the item is 300 by 400 at (50, -50). Its centre is then (200,
        // 150), the panel's own, and once turned it spans 400 by 300 from (0, 0).
        m_displayItem->setPosition(QPointF((w - h) / 2, (h - w) / 2));
    } else {
        m_displayItem->setSize(QSizeF(w, h));
        m_displayItem->setPosition(QPointF(0, 0));
    }
}

void LiveView::setLiveViewScaleModeToLetterBox()
{
    m_liveViewDisplay.setJpegScaleModeToLetterBox();
}

void LiveView::setLiveViewScaleModeToZoom()
{
    m_liveViewDisplay.setJpegScaleModeToZoom();
}

void LiveView::showOrHideGrid()
{
    // No signal is sent here: gridONChanged is passed on from the display.
    m_liveViewDisplay.setGridON(!m_liveViewDisplay.gridON());
}

void LiveView::hideGrid()
{
    m_liveViewDisplay.setGridON(false);
}

void LiveView::showOrHideHistogram()
{
    // The choice flips even while the aids are not allowed, and shows once they are.
    m_histogramOn = !m_histogramOn;
    applyExposureAids();
}

void LiveView::showOrHideClipping()
{
    m_clippingOn = !m_clippingOn;
    applyExposureAids();
}

void LiveView::showOrHidePeaking()
{
    m_peakingOn = !m_peakingOn;
    applyExposureAids();
}

void LiveView::setExposureAidsAllowed(bool allowed)
{
    if (m_exposureAidsAllowed == allowed)
        return;
    m_exposureAidsAllowed = allowed;
    applyExposureAids();
}

void LiveView::setExposureAidsSwitchShown(bool shown)
{
    if (m_exposureAidsSwitchShown == shown)
        return;
    m_exposureAidsSwitchShown = shown;
    // Only the switch is affected, so the display's aids are not set again.
    Q_EMIT exposureAidsChanged();
}

void LiveView::applyExposureAids()
{
    const bool on = m_exposureAidsAllowed;
    // With the histogram chosen but aids not allowed, the display gets three times false while
    // m_histogramOn stays true.
    m_liveViewDisplay.setExposureAids(on && m_histogramOn, on && m_clippingOn, on && m_peakingOn);
    Q_EMIT exposureAidsChanged();
}

void LiveView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move needs nothing, as the item's position is relative to the panel.
    if (newGeometry.size() != oldGeometry.size())
        applySizingRule();
}
