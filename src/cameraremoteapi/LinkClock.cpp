/*
 * Holds the process-wide clock state, starting on monotonic time.
 */
#include "LinkClock.h"

std::atomic<bool> LinkClock::s_simulated {false};
// Ignored by nsecs() while s_simulated is false.
std::atomic<qint64> LinkClock::s_simulatedNs {0};
