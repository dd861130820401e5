#pragma once
#include <QLoggingCategory>

// Quiet by default; QT_LOGGING_RULES="sorvane.*.debug=true" turns them on.
Q_DECLARE_LOGGING_CATEGORY(lcDevice)
Q_DECLARE_LOGGING_CATEGORY(lcSsdp)
Q_DECLARE_LOGGING_CATEGORY(lcLiveView)
