/*
 * Defines the two logging categories; by default they pass warnings and above.
 */
#include "PlatformLogging.h"

Q_LOGGING_CATEGORY(lcBridge, "sorvane.bridge", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSetting, "sorvane.setting", QtWarningMsg)
