/*
 * Defines the logging category lcCore, with debug messages off by default.
 */
#include "core/CoreLog.h"

Q_LOGGING_CATEGORY(lcCore, "pro.tavlin.Tavlin.core", QtInfoMsg)
