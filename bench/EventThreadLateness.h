#pragma once
// How long the event thread is held: a precise timer due every PERIOD_MS measures how
// late each of its ticks comes. Whatever holds the thread (a decode, a parse, a burst of
// answers) shows as one late tick; the longest is the longest stall. A tick more than a
// period late starts the schedule again from then, so one stall counts once.
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

class EventThreadLateness : public QObject
{
public:
    static constexpr int PERIOD_MS = 4;

    explicit EventThreadLateness(QObject *parent = nullptr)
        : QObject(parent)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(PERIOD_MS);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 late = qMax<qint64>(0, now - m_dueNs);
            m_latenessUs.append(late / 1000);
            m_dueNs = late > PERIOD_MS * 1000000LL ? now + PERIOD_MS * 1000000LL
                                                   : m_dueNs + PERIOD_MS * 1000000LL;
        });
    }

    // Starts (again) from nothing.
    void start()
    {
        m_latenessUs.clear();
        m_clock.start();
        m_dueNs = PERIOD_MS * 1000000LL;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    int ticks() const { return int(m_latenessUs.size()); }
    // The lateness at quantile `q` (0..1; 1: the longest stall), in milliseconds.
    double quantileMs(double q) const
    {
        if (m_latenessUs.isEmpty())
            return -1;
        QList<qint64> sorted = m_latenessUs;
        std::sort(sorted.begin(), sorted.end());
        const qsizetype at = std::min<qsizetype>(sorted.size() - 1, qsizetype(q * sorted.size()));
        return sorted.at(at) / 1000.0;
    }
    double longestStallMs() const { return quantileMs(1.0); }

    // "<prefix>stall_ms_max", "<prefix>lateness_ms_p99", "<prefix>lateness_ms_median",
    // one per line.
    void report(QTextStream &out, const QString &prefix = QString()) const
    {
        out << prefix << "stall_ms_max " << longestStallMs() << "\n"
            << prefix << "lateness_ms_p99 " << quantileMs(0.99) << "\n"
            << prefix << "lateness_ms_median " << quantileMs(0.5) << "\n"
            << prefix << "lateness_ticks " << ticks() << Qt::endl;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_dueNs = 0;
    QList<qint64> m_latenessUs;
};
