#pragma once

namespace tavlin {

// A failed timeline delivery. It carries no text: callers word it.
enum class FCPXMLDeliveryError { invalidPayload, invalidFilename, invalidDestination, writeFailed };

} // namespace tavlin
