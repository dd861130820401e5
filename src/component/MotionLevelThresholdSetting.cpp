/*
 * Keeps a threshold as four separate decimal digits for editing and joins them again on confirm().
 * The constructor splits the stored number, setDigit() changes one place, and the settings stay
 * untouched until confirm(). Hiding does not reset the digits, so a later show() presents them as
 * they were left.
 */
#include "MotionLevelThresholdSetting.h"

#include "I18n.h"
#include "Setting.h"

MotionLevelThresholdSetting::MotionLevelThresholdSetting(Setting *setting, QObject *parent)
    : QObject(parent)
    , m_setting(setting)
{
    // Padding guarantees the four characters the loop reads: 250 becomes "0250" and the digits 0,
    // 2, 5, 0.
    const QString digits = fourDigits(validThreshold(setting->motionLevelThreshold()));
    for (int i = 0; i < 4; ++i)
        m_digits[i] = digits.at(i).digitValue();
}

int MotionLevelThresholdSetting::validThreshold(int threshold)
{
    // Replaced by the default, not clamped as in fourDigits(): 12000 gives the default here but
    // "9999" there.
    if (threshold < 0 || threshold > MAX_THRESHOLD)
        return Setting::DEFAULT_MOTION_LEVEL_THRESHOLD;
    return threshold;
}

QString MotionLevelThresholdSetting::fourDigits(int value)
{
    return QStringLiteral("%1").arg(qBound(0, value, MAX_THRESHOLD), 4, 10, QLatin1Char('0'));
}

QString MotionLevelThresholdSetting::caption() const
{
    return I18n::text(QStringLiteral("MOTION_LEVEL_THRESHOLD"));
}

QString MotionLevelThresholdSetting::confirmLabel() const
{
    return I18n::text(QStringLiteral("OK"));
}

QStringList MotionLevelThresholdSetting::digitNames() const
{
    const QString name = caption();
    return {name + QStringLiteral(" ×1000"), name + QStringLiteral(" ×100"),
            name + QStringLiteral(" ×10"), name + QStringLiteral(" ×1")};
}

void MotionLevelThresholdSetting::setDigit(int place, int digit)
{
    if (place < 1 || place > 4 || digit < 0 || digit > 9)
        return;
    // Places count from the units, the array from the thousands: place 4 is index 0, place 1 is
    // index 3.
    int &target = m_digits[4 - place];
    if (target == digit)
        return;
    target = digit;
    Q_EMIT digitsChanged();
}

void MotionLevelThresholdSetting::confirm()
{
    // Digits 0, 2, 5, 0 give 250. The number is stored before selected is emitted, so a listener
    // that reads the settings finds the new value.
    const int threshold = m_digits[0] * 1000 + m_digits[1] * 100 + m_digits[2] * 10 + m_digits[3];
    m_setting->setMotionLevelThreshold(threshold);
    Q_EMIT selected(threshold);
    setVisible(false);
}

void MotionLevelThresholdSetting::show()
{
    setVisible(true);
}

void MotionLevelThresholdSetting::hide()
{
    setVisible(false);
}

void MotionLevelThresholdSetting::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT settingRootGroupVisibleChanged();
}
