/*
 * Turns presses into zoom calls on the device: a single-shot timer, started at the press, decides
 * between one single step and a start and stop pair. Up and leave both run through endPress, where
 * m_ended lets only the first of them act.
 */
#include "ZoomButton.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"

ZoomButton::ZoomButton(SorvaneAndroid *app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{
    m_longPressTimer.setSingleShot(true);
    m_longPressTimer.setInterval(LONG_PRESS_THRESHOLD_TIME);
    // The tap/hold boundary is what the user feels; keep it sharp.
    m_longPressTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_longPressTimer, &QTimer::timeout, this, &ZoomButton::onLongPress);
}

void ZoomButton::setZoomDirectionIsIn(bool in)
{
    if (m_zoomDirectionIsIn == in)
        return;
    m_zoomDirectionIsIn = in;
    Q_EMIT zoomDirectionIsInChanged();
}

void ZoomButton::pointerDown()
{
    qCDebug(lcView) << "ZoomButton.pointerDown";
    m_device = m_app->device();
    if (!m_device)
        return;
    m_pressed = true;
    m_ended = false;
    m_longPressTimer.start();
}

void ZoomButton::onLongPress()
{
    qCDebug(lcView) << "ZoomButton.onLongPress";
    // The QPointer reads null if the device was destroyed during the press.
    if (!m_device)
        return;
    if (m_zoomDirectionIsIn)
        m_device->actZoomInStart();
    else
        m_device->actZoomOutStart();
}

void ZoomButton::endPress()
{
    if (!m_pressed || m_ended)
        return;
    m_ended = true;
    if (!m_device)
        return;
    // Still running means the threshold was not reached: with 200 ms, a release after 150 ms is a
    // tap.
    if (m_longPressTimer.isActive()) {
        m_longPressTimer.stop();
        if (m_zoomDirectionIsIn)
            m_device->actZoomIn1Shot();
        else
            m_device->actZoomOut1Shot();
        return;
    }
    if (m_zoomDirectionIsIn)
        m_device->actZoomInStop();
    else
        m_device->actZoomOutStop();
}

void ZoomButton::forceStop()
{
    // Marking the press ended makes endPress return at once, so the dropped press sends no single
    // step.
    if (m_longPressTimer.isActive()) {
        m_longPressTimer.stop();
        m_ended = true;
    }
    endPress();
}
