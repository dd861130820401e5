/*
 * Backs an overlay in which one interval is picked by row. open() preselects a row and shows the
 * overlay, the view moves the index, and confirm() hides it and reports the chosen time.
 */
#include "IntervalTimerSetting.h"

#include "UiLogging.h"
#include "component/I18n.h"

IntervalTimerSetting::IntervalTimerSetting(QObject *parent)
    : QObject(parent)
    , m_choices(IntervalTime::choices())
{
    // Row i labels choice i, in the language set at construction.
    m_labels.reserve(m_choices.size());
    for (const IntervalTime &time : m_choices)
        m_labels.append(time.timeLabel());
}

void IntervalTimerSetting::setSelectedIndex(int index)
{
    // The list spins within its rows; anything else from the view is ignored.
    if (index < 0 || index >= m_choices.size() || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

QString IntervalTimerSetting::confirmLabel() const
{
    return I18n::text(QStringLiteral("OK"));
}

QString IntervalTimerSetting::title() const
{
    return I18n::text(QStringLiteral("INTERVAL_TIME"));
}

void IntervalTimerSetting::open(const IntervalTime &current)
{
    qCDebug(lcView) << "IntervalTimerSetting.open";
    // A time outside the list, such as 90 seconds, gives -1 and leaves the earlier row selected.
    const int index = m_choices.indexOf(current);
    if (index >= 0)
        setSelectedIndex(index);
    setVisible(true);
}

void IntervalTimerSetting::confirm()
{
    if (!m_visible)
        return;
    qCDebug(lcView) << "IntervalTimerSetting.onOkButtonTapped" << selectedTime().seconds();
    IntervalTimeEvent event;
    event.selectedTime = selectedTime();
    // Hidden before the signal, so a listener that reopens the overlay is not undone; a second
    // confirm() then does nothing.
    setVisible(false);
    Q_EMIT intervalTimeSelected(event);
}

void IntervalTimerSetting::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT settingRootGroupVisibleChanged();
}
