/*
 * Lets other sources log through the two shared categories.
 */
#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBridge)
Q_DECLARE_LOGGING_CATEGORY(lcSetting)
