#pragma once

namespace tavlin {

// Why no asset identity could be derived. It carries no text: callers word it.
enum class TimelineAssetIdentityError { invalidLocator, invalidKey, persistenceFailed };

} // namespace tavlin
