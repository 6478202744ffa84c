#pragma once

#include <QtQml/qqmlextensionplugin.h>

// Registers the static plugin of the Tavlin.Ui module; included once per translation unit, so a
// unity batch of tests imports it once.
Q_IMPORT_QML_PLUGIN(Tavlin_UiPlugin)
