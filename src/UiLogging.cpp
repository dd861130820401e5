/*
 * Defines the two logging categories, with messages below warning level off by default.
 */
#include "UiLogging.h"

Q_LOGGING_CATEGORY(lcView, "sorvane.view", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMode, "sorvane.mode", QtWarningMsg)
