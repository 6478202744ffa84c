#pragma once

namespace tavlin {

// Which capability the service has switched off: approved-version publishing, generator result
// writing, or both.
enum class ScenarioGenerationServiceBlocker {
    approvedVersionCapability,
    resultWriteCapability,
    approvedVersionAndResultWriteCapabilities,
};

} // namespace tavlin
