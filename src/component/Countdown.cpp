/*
 * Works out the time left from an elapsed-time clock instead of counting ticks, so late ticks add
 * up to no error. start() resets the clock, and tick() refreshes the label and arms the next tick
 * until no time is left. At 0:00 it still counts as running until stop().
 */
#include "Countdown.h"

#include <cmath>

Countdown::Countdown(QObject *parent)
    : QObject(parent)
{
    m_tick.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, &Countdown::tick);
}

void Countdown::start(int dueInMs, int totalMs)
{
    m_dueInMs = qMax(0, dueInMs);
    // The total is never below the time due, which keeps the fraction left at 1 or less.
    m_totalMs = qMax(m_dueInMs, totalMs);
    m_since.start();
    if (!m_running) {
        m_running = true;
        Q_EMIT runningChanged();
    }
    Q_EMIT restarted();
    tick();
}

void Countdown::stop()
{
    m_tick.stop();
    if (m_running) {
        m_running = false;
        Q_EMIT runningChanged();
    }
    if (!m_label.isEmpty()) {
        m_label.clear();
        Q_EMIT labelChanged();
    }
}

int Countdown::remainingMs() const
{
    if (!m_running)
        return 0;
    return int(qMax<qint64>(0, m_dueInMs - m_since.elapsed()));
}

qreal Countdown::fractionLeft() const
{
    return m_running && m_totalMs > 0 ? qreal(remainingMs()) / m_totalMs : 0;
}

QString Countdown::format(int seconds)
{
    seconds = qMax(0, seconds);
    const int h = seconds / 3600;
    const int m = seconds / 60 % 60;
    const int s = seconds % 60;
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
    return QStringLiteral("%1:%2").arg(m).arg(ss);
}

void Countdown::tick()
{
    const int left = remainingMs();
    // Rounded up: 3400 ms left shows 0:04, and the next tick is set for 400 ms later, when 0:03 is
    // due.
    const QString label = format(int(std::ceil(left / 1000.0)));
    if (label != m_label) {
        m_label = label;
        Q_EMIT labelChanged();
    }
    // Wakes only when the shown second changes.
    if (left > 0)
        m_tick.start(left % 1000 == 0 ? 1000 : left % 1000);
}
