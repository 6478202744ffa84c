#pragma once

namespace tavlin {

// How a home or project operation failed, as the home screens and the project header show it.
enum class WebsiteHomeFailure { session, unavailable, videoUnavailable, unsupportedProjectKind };

} // namespace tavlin
