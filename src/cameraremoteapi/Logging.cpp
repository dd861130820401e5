/*
 * Defines the three logging categories, each silent below warning level by default.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcDevice, "sorvane.device", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSsdp, "sorvane.ssdp", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLiveView, "sorvane.liveview", QtWarningMsg)
