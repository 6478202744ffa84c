#pragma once

#include <QStringView>

class QTextStream;

namespace tavlin {

// `Tavlin --check-installation`: whether this copy of the application accepts what it carries in
// its resource folder, as it would when used: the engine and its tools pass their manifest and the
// engine answers a ping, both help libraries load, the connector packages pass the installer's
// checks, and the main window's views compile. One line per item on `out`; returns the exit
// status, 0 when every item passed. Needs the application object, not a window.
inline constexpr QStringView installationCheckOption = u"--check-installation";
int checkInstallation(QTextStream &out);

} // namespace tavlin
