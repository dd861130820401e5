#pragma once
// An event dispatcher that runs its thread's timers in simulated time, for the fuzz
// harness and for tests: a timer fires when the simulated clock reaches its due time,
// and where a real event loop would sleep, the clock jumps to the next due timer, so
// seconds of retries, time-outs and series take no real time at all. LinkClock reads
// the same clock, so the spans the code measures agree with the timers that fired.
// Timers fire in the order of their due times (those due at the same moment in the
// order they were started), with the clock standing at each one's due time.
//
// It has no sockets: a thread it runs sends nothing (the fuzz harness and such tests
// put a fake transport under every exchange). Install it before the application
// object is made; every other thread keeps a real dispatcher and the real clock for
// its timers.
#include <QAbstractEventDispatcher>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class SimulatedTime : public QAbstractEventDispatcher
{
    Q_OBJECT
public:
    // Makes the main thread's dispatcher one of these (before QCoreApplication).
    static SimulatedTime *install();
    // The installed one, or nullptr.
    static SimulatedTime *instance();

    qint64 nowNs() const;
    // Runs what is due now: posted events, deferred deletes and due timers, a few rounds.
    void settle();
    // Lets `ms` of simulated time pass: every timer due meanwhile fires in order.
    void advance(qint64 ms);
    // Lets time pass until `done` holds, checked after each moment at which timers fired,
    // or `ms` have passed; true when done held.
    bool advanceUntil(qint64 ms, const std::function<bool()> &done);
    // The due time of the earliest timer; -1 when none runs.
    qint64 nextDueNs() const;
    int timerCount() const { return int(m_timers.size()); }

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier *) override { }
    void unregisterSocketNotifier(QSocketNotifier *) override { }
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                       QObject *object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject *object) override;
    QList<TimerInfo> registeredTimers(QObject *object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;

private:
    SimulatedTime();
    ~SimulatedTime() override;

    struct Timer
    {
        int id;
        qint64 intervalMs;
        Qt::TimerType type;
        QObject *object;
        qint64 dueNs;
        quint64 order; // when it was (re)started: breaks ties between equal due times
    };

    // Due to fire: when, and the order it was started in, of timer `id`.
    struct Due
    {
        qint64 dueNs;
        quint64 order;
        int id;
    };

    void setNow(qint64 ns);
    // Where timer `id` is in m_timers, or would go.
    std::vector<Timer>::iterator position(int id);
    // The timer `id`, or m_timers.end().
    std::vector<Timer>::iterator find(int id);
    bool runPosted();
    // Fires each timer due now once; false when none was.
    bool fireDue();

    // By id: a list rather than a tree, so that starting a timer allocates nothing (a
    // thread runs a few dozen at most).
    std::vector<Timer> m_timers;
    std::vector<Due> m_due; // kept between rounds of fireDue()
    quint64 m_order = 0;
    std::atomic<bool> m_woken {true};
    std::atomic<bool> m_interrupted {false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
