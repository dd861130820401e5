#pragma once
// The time the camera link and the modes measure spans in. It is the monotonic clock
// (what QElapsedTimer reads), unless a SimulatedTime dispatcher runs this process's
// timers: then it is that dispatcher's simulated time, so that a span measured here
// agrees with the timers that fired meanwhile.
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <limits>

class LinkClock
{
public:
    static qint64 nsecs()
    {
        if (s_simulated.load(std::memory_order_relaxed))
            return s_simulatedNs.load(std::memory_order_relaxed);
        // The clock QElapsedTimer reads (CLOCK_MONOTONIC).
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static qint64 msecs() { return nsecs() / 1000000; }
    static bool isSimulated() { return s_simulated.load(std::memory_order_relaxed); }

private:
    friend class SimulatedTime;

    static std::atomic<bool> s_simulated;
    static std::atomic<qint64> s_simulatedNs;
};

// QElapsedTimer's interface on LinkClock.
class LinkElapsedTimer
{
public:
    void start() { m_startNs = LinkClock::nsecs(); }
    qint64 restart()
    {
        const qint64 now = LinkClock::nsecs();
        const qint64 elapsedMs = (now - m_startNs) / 1000000;
        m_startNs = now;
        return elapsedMs;
    }
    void invalidate() { m_startNs = INVALID; }
    bool isValid() const { return m_startNs != INVALID; }
    qint64 nsecsElapsed() const { return isValid() ? LinkClock::nsecs() - m_startNs : -1; }
    qint64 elapsed() const { return isValid() ? nsecsElapsed() / 1000000 : -1; }
    bool hasExpired(qint64 timeoutMs) const
    {
        return timeoutMs != -1 && quint64(elapsed()) > quint64(timeoutMs);
    }

private:
    static constexpr qint64 INVALID = std::numeric_limits<qint64>::min();
    qint64 m_startNs = INVALID;
};
