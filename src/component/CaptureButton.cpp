/*
 * Passes a click on as tapped() only while enabled; it starts disabled, and click() itself leaves
 * that state alone.
 */
#include "CaptureButton.h"

#include "I18n.h"

CaptureButton::CaptureButton(QObject *parent)
    : QObject(parent)
    , m_label(I18n::text(QStringLiteral("CAPTURE")))
{ }

void CaptureButton::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

void CaptureButton::click()
{
    if (m_enabled)
        Q_EMIT tapped();
}
