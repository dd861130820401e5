/*
 * Defines the log category behind the simulator's qCDebug calls, enabled from warnings upwards.
 */
#include "SimLogging.h"

Q_LOGGING_CATEGORY(lcSim, "sorvane.sim", QtWarningMsg)
