/*
 * Defines the logging categories shared by the application's areas. Each has QtInfoMsg as its
 * default threshold, so debug messages stay off until a logging rule enables them, while info and
 * above get through.
 */
#include "platform/LogCategories.h"

Q_LOGGING_CATEGORY(lcApp, "pro.tavlin.Tavlin.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAPI, "pro.tavlin.Tavlin.api", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSession, "pro.tavlin.Tavlin.session", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModel, "pro.tavlin.Tavlin.model", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEngine, "pro.tavlin.Tavlin.engine", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMedia, "pro.tavlin.Tavlin.media", QtInfoMsg)
Q_LOGGING_CATEGORY(lcContent, "pro.tavlin.Tavlin.content", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConnectors, "pro.tavlin.Tavlin.connectors", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "pro.tavlin.Tavlin.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUI, "pro.tavlin.Tavlin.ui", QtInfoMsg)
