#pragma once

namespace tavlin {

// A documented refusal of a story-summary request poll. It carries no text: callers word it.
enum class AudioStorySummaryRequestFailure {
    sourceChanged,
    superseded,
    interrupted,
    generationFailed,
    resultEmpty,
    unavailable,
};

} // namespace tavlin
