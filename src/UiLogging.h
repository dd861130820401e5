/*
 * Declares the two logging categories so that several sources can share them.
 */
#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcView)
Q_DECLARE_LOGGING_CATEGORY(lcMode)
