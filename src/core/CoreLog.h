/*
 * Declares the logging category lcCore for sources that log through it.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)
