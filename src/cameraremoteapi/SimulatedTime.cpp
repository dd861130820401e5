#include "SimulatedTime.h"

#include "LinkClock.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

namespace {

SimulatedTime *installed = nullptr;

// A moment at which timers keep falling due (a timer of 0 ms restarted at every firing)
// is left after this many rounds, as if a round took a millisecond: time goes on.
constexpr int MAX_ROUNDS_AT_ONE_MOMENT = 1000;

} // namespace

SimulatedTime::SimulatedTime()
{
    // From the real clock's present on, so that times measured before stay plausible.
    LinkClock::s_simulatedNs.store(LinkClock::nsecs(), std::memory_order_relaxed);
    LinkClock::s_simulated.store(true, std::memory_order_relaxed);
}

SimulatedTime::~SimulatedTime()
{
    if (installed == this) {
        installed = nullptr;
        LinkClock::s_simulated.store(false, std::memory_order_relaxed);
    }
}

SimulatedTime *SimulatedTime::install()
{
    if (!installed) {
        installed = new SimulatedTime;
        QCoreApplication::setEventDispatcher(installed);
    }
    return installed;
}

SimulatedTime *SimulatedTime::instance()
{
    return installed;
}

qint64 SimulatedTime::nowNs() const
{
    return LinkClock::s_simulatedNs.load(std::memory_order_relaxed);
}

void SimulatedTime::setNow(qint64 ns)
{
    if (ns > nowNs())
        LinkClock::s_simulatedNs.store(ns, std::memory_order_relaxed);
}

std::vector<SimulatedTime::Timer>::iterator SimulatedTime::position(int id)
{
    return std::lower_bound(m_timers.begin(), m_timers.end(), id,
                            [](const Timer &timer, int id) { return timer.id < id; });
}

std::vector<SimulatedTime::Timer>::iterator SimulatedTime::find(int id)
{
    const auto it = position(id);
    return it != m_timers.end() && it->id == id ? it : m_timers.end();
}

qint64 SimulatedTime::nextDueNs() const
{
    qint64 next = -1;
    for (const Timer &timer : m_timers) {
        if (next < 0 || timer.dueNs < next)
            next = timer.dueNs;
    }
    return next;
}

void SimulatedTime::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                  QObject *object)
{
    const Timer timer {timerId, qMax<qint64>(0, interval), timerType, object,
                       nowNs() + qMax<qint64>(0, interval) * 1000000, ++m_order};
    const auto it = position(timerId);
    if (it != m_timers.end() && it->id == timerId)
        *it = timer;
    else
        m_timers.insert(it, timer);
}

bool SimulatedTime::unregisterTimer(int timerId)
{
    const auto it = find(timerId);
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    return true;
}

bool SimulatedTime::unregisterTimers(QObject *object)
{
    const auto end = std::remove_if(m_timers.begin(), m_timers.end(),
                                    [object](const Timer &timer) { return timer.object == object; });
    const bool any = end != m_timers.end();
    m_timers.erase(end, m_timers.end());
    return any;
}

QList<QAbstractEventDispatcher::TimerInfo> SimulatedTime::registeredTimers(QObject *object) const
{
    QList<TimerInfo> list;
    for (const Timer &timer : m_timers) {
        if (timer.object == object)
            list.append(TimerInfo(timer.id, int(timer.intervalMs), timer.type));
    }
    return list;
}

int SimulatedTime::remainingTime(int timerId)
{
    const auto it = find(timerId);
    if (it == m_timers.end())
        return -1;
    return int(qMax<qint64>(0, (it->dueNs - nowNs() + 999999) / 1000000));
}

void SimulatedTime::wakeUp()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken.store(true);
    }
    m_wake.notify_one();
}

void SimulatedTime::interrupt()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_interrupted.store(true);
    }
    m_wake.notify_one();
}

bool SimulatedTime::runPosted()
{
    if (!m_woken.exchange(false))
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}

bool SimulatedTime::fireDue()
{
    const qint64 now = nowNs();
    // All due at or before now; in the list the last round left, so that a round does not
    // allocate one (a handler that runs a round of its own makes its own).
    std::vector<Due> due;
    due.swap(m_due);
    due.clear();
    for (const Timer &timer : m_timers) {
        if (timer.dueNs <= now)
            due.push_back({timer.dueNs, timer.order, timer.id});
    }
    if (due.empty()) {
        m_due.swap(due);
        return false;
    }
    std::sort(due.begin(), due.end(), [](const Due &a, const Due &b) {
        return a.dueNs != b.dueNs ? a.dueNs < b.dueNs : a.order < b.order;
    });
    for (const Due &entry : due) {
        // An earlier one may have stopped, restarted or replaced it.
        const auto it = find(entry.id);
        if (it == m_timers.end() || it->order != entry.order)
            continue;
        // Nothing of it is touched once its event is out: a handler may start timers.
        Timer &timer = *it;
        // A repeating timer stays on its schedule; a single-shot QTimer stops itself.
        timer.dueNs = qMax(timer.dueNs + timer.intervalMs * 1000000, now);
        timer.order = ++m_order;
        QObject *object = timer.object;
        QTimerEvent event(entry.id);
        QCoreApplication::sendEvent(object, &event);
    }
    if (m_due.capacity() == 0)
        m_due.swap(due);
    return true;
}

bool SimulatedTime::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    m_interrupted.store(false);
    Q_EMIT awake();
    bool did = runPosted();
    const bool timers = !(flags & QEventLoop::X11ExcludeTimers);
    if (timers)
        did = fireDue() || did;
    if (did || !(flags & QEventLoop::WaitForMoreEvents) || m_interrupted.load())
        return did;
    // Where a real loop would sleep: the next timer is due at once.
    if (timers && !m_timers.empty()) {
        setNow(nextDueNs());
        return fireDue();
    }
    // Nothing will ever fire here: only another thread can wake this one.
    Q_EMIT aboutToBlock();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_woken.load() || m_interrupted.load(); });
    }
    Q_EMIT awake();
    return runPosted();
}

void SimulatedTime::settle()
{
    for (int round = 0; round < MAX_ROUNDS_AT_ONE_MOMENT && processEvents(QEventLoop::AllEvents);
         ++round) {
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool SimulatedTime::advanceUntil(qint64 ms, const std::function<bool()> &done)
{
    const qint64 target = nowNs() + qMax<qint64>(0, ms) * 1000000;
    settle();
    int rounds = 0;
    qint64 lastNs = nowNs();
    while (!(done && done())) {
        const qint64 next = nextDueNs();
        if (next < 0 || next > target || nowNs() > target)
            break;
        setNow(next);
        if (nowNs() == lastNs && ++rounds >= MAX_ROUNDS_AT_ONE_MOMENT) {
            setNow(lastNs + 1000000);
            rounds = 0;
        } else if (nowNs() != lastNs) {
            rounds = 0;
        }
        lastNs = nowNs();
        fireDue();
        settle();
    }
    if (done && done())
        return true;
    setNow(target);
    settle();
    return done && done();
}

void SimulatedTime::advance(qint64 ms)
{
    advanceUntil(ms, nullptr);
}
