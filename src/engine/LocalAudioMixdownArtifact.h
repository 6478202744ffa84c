#pragma once

#include "engine/ArtifactRef.h"

#include <QUrl>

#include <optional>

namespace tavlin {

// A mixed file of the project's timeline audio.
struct LocalAudioMixdownArtifact
{
    ArtifactRef artifact;
    QUrl outputURL; // file URL

    bool operator==(const LocalAudioMixdownArtifact &) const = default;
};

struct LocalAudioMixdownState
{
    enum class Kind { mixing, ready, idle, preparing, failed };
    Kind kind = Kind::idle;
    double progress = 0;                               // mixing only
    std::optional<LocalAudioMixdownArtifact> artifact; // ready only
    bool sourcesWithoutAudio = false;                  // failed only: the sources hold no audio
    bool diskFull = false;                             // failed only: no room for the output

    static LocalAudioMixdownState mixing(double progress) { return {Kind::mixing, progress, {}}; }
    static LocalAudioMixdownState ready(LocalAudioMixdownArtifact artifact)
    {
        return {Kind::ready, 0, std::move(artifact)};
    }
    static LocalAudioMixdownState idle() { return {}; }
    static LocalAudioMixdownState preparing() { return {Kind::preparing, 0, {}}; }
    static LocalAudioMixdownState failed() { return {Kind::failed, 0, {}}; }
    static LocalAudioMixdownState failedWithoutAudio() { return {Kind::failed, 0, {}, true}; }
    static LocalAudioMixdownState failedForWantOfSpace() { return {Kind::failed, 0, {}, false, true}; }

    // The ready artifact, none in every other case.
    const LocalAudioMixdownArtifact *readyArtifact() const
    {
        return kind == Kind::ready && artifact ? &*artifact : nullptr;
    }

    bool operator==(const LocalAudioMixdownState &) const = default;
};

} // namespace tavlin
