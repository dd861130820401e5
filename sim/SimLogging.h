#pragma once
#include <QLoggingCategory>

// Quiet by default; QT_LOGGING_RULES="sorvane.sim.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcSim)
