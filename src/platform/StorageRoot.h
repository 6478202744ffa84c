#pragma once

#include <QString>

namespace tavlin {

// The application's own folder: "<GenericDataLocation>/Tavlin", or "<temp>/Tavlin" when the
// data location cannot be determined. Nothing is created here; stores create what they use.
QString defaultStorageRoot();

} // namespace tavlin
