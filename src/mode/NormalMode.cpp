/*
 * Runs plain remote shooting by adding a shutter button and an exposure-mode picker to the picker
 * handling of the base class. Alerts from both buttons leave through the mode's own alert signal.
 * Entering the mode resets the shutter and starts listening for status again, and a forced stop
 * ends both listening and zooming.
 */
#include "NormalMode.h"

#include "UiLogging.h"
#include "component/ExposureModeButton.h"
#include "component/I18n.h"
#include "component/MobileShootButton.h"
#include "event/VolumeButtonEvent.h"

NormalMode::NormalMode(SorvaneAndroid *app, QObject *parent)
    : PickerModeView(app, "NORMAL", parent)
    , m_shootButton(new MobileShootButton(app, this))
    , m_exposureModeButton(new ExposureModeButton(app, this))
{
    m_exposureModeButton->setCaption(I18n::text(QStringLiteral("EXPOSURE_MODE")));
    connect(m_shootButton, &MobileShootButton::alertRequested, this, &ModeView::alertRequested);
    connect(m_exposureModeButton, &PickerButton::alertRequested, this, &ModeView::alertRequested);
    placePickers();
    listenForStatus();
}

void NormalMode::enableShootButton()
{
    qCDebug(lcMode) << "NormalMode.enableShootButton";
    m_shootButton->reset();
    listenForStatus();
    showHiddenParts();
    // Filled from the status already held, so the labels need not wait for the next answer.
    updateLabels();
}

void NormalMode::forceStop()
{
    qCDebug(lcMode) << "NormalMode.forceStop";
    stopListeningForStatus();
    stopZooming();
}

void NormalMode::onVolumeButtonEvent(const QString &type)
{
    // One event type passes, so other volume events never reach the shutter.
    if (type != QLatin1String(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN))
        return;
    qCDebug(lcMode) << "NormalMode.onVolumeUpButtonDown";
    if (m_shootButton->isEnabled())
        m_shootButton->click();
}

void NormalMode::setLeadVisible(bool visible)
{
    m_exposureModeButton->setVisible(visible);
}

void NormalMode::resizeLead(qreal width, qreal height)
{
    m_exposureModeButton->resize(width, height);
}
