/*
 * Turns slider movement into a whole position and the grey that belongs to it. The constructor
 * takes the stored position after a range check, and onSliderChanged() then announces and stores
 * each new one, so there is no confirm step and close() only hides the panel.
 */
#include "MotionSensitivitySetting.h"

#include "I18n.h"
#include "Setting.h"

#include <cmath>

MotionSensitivitySetting::MotionSensitivitySetting(Setting *setting, QObject *parent)
    : QObject(parent)
    , m_setting(setting)
    , m_position(validPosition(setting->motionSensitivitySliderValue()))
{ }

int MotionSensitivitySetting::validPosition(int position)
{
    if (position < MIN_POSITION || position > MAX_POSITION)
        return Setting::DEFAULT_MOTION_SENSITIVITY_SLIDER_VALUE;
    return position;
}

quint32 MotionSensitivitySetting::getSensitivityFilterColor(int position)
{
    // Positions start at 1 and the array at 0: position 15 reads index 14, 0xFF040404.
    return sensitivityFilterColorList[validPosition(position) - 1];
}

QString MotionSensitivitySetting::caption() const
{
    return I18n::text(QStringLiteral("MOTION_SENSITIVITY"));
}

QString MotionSensitivitySetting::closeLabel() const
{
    return I18n::text(QStringLiteral("CLOSE"));
}

void MotionSensitivitySetting::onSliderChanged(qreal value)
{
    // NaN and infinities have no position, and NaN would pass through the clamp into lround().
    if (!std::isfinite(value))
        return;
    // Clamped first, then rounded: 15.7 gives 15, 7.5 gives 8. Small drags that round to the
    // current position stop at the next check.
    const int position = int(std::lround(qBound(qreal(MIN_POSITION), value, qreal(MAX_POSITION))));
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT motionSensitivitySliderValueChanged();
    Q_EMIT change(getSensitivityFilterColor(position));
    m_setting->setMotionSensitivitySliderValue(position);
}

void MotionSensitivitySetting::show()
{
    setVisible(true);
}

void MotionSensitivitySetting::close()
{
    setVisible(false);
}

void MotionSensitivitySetting::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT settingRootGroupVisibleChanged();
}
